// Clean-ups that wait for the display server's answers, such as destroying a closed message box,
// hold up the window shown right after them: the server is busy with the window manager taking
// the closed window down, and the next window's first frame would wait behind them. They run
// once the next window shown has drawn its first frame instead.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <vector>

namespace toolkit {

class AfterNextFrame : public QObject {
public:
    // Needs a QApplication; the application object owns the one instance.
    AfterNextFrame();
    // Whatever is still waiting runs now: nothing is left undone at the end.
    ~AfterNextFrame() override;
    AfterNextFrame(const AfterNextFrame&) = delete;
    AfterNextFrame& operator=(const AfterNextFrame&) = delete;

    // Runs `work` after the first frame of the next window shown, or at once without an instance.
    static void run(std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runPending();

    std::vector<std::function<void()>> pending_;
    QPointer<QWindow> awaited_;
    bool runScheduled_ = false;
};

} // namespace toolkit

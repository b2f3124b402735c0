// The dialog window every form of the program derives from. It gives Qt dialogs the behaviour
// the forms are designed for: a fixed client size (or a sizeable frame), centred at the first
// showing and kept where and as large as it was afterwards, modal showing with a result, an
// activation hook once per showing, the close box as Cancel, Enter/Escape for the default and
// cancel buttons, and focus that comes back to where it was.
#pragma once

#include "toolkit/Handler.h"
#include "toolkit/Look.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

namespace toolkit {

class Button;

enum class ModalResult { None = 0, OK = 1, Cancel = 2, Abort = 3, Yes = 6, No = 7, All = 8 };

enum class Frame {
    Fixed,    // single border, system menu and minimise box
    Sizeable, // resizable border, minimise and maximise boxes
};

// A window's size with the window manager's frame and title bar, which differ from one desktop to
// the next: the client area gets what the frame leaves of it.
struct OuterSize {
    QSize size;
};

class Form : public QDialog {
    Q_OBJECT

public:
    // `clientSize` is the size of the area inside the frame.
    Form(const QString& caption, QSize clientSize, const Font& font = {}, Frame frame = Frame::Fixed);
    Form(const QString& caption, OuterSize outerSize, const Font& font = {}, Frame frame = Frame::Fixed);

    // Shows the form application-modal and waits until it closes. Returns Cancel at once, without
    // showing anything, once the program is ending.
    ModalResult showModal();
    bool isShowingModally() const { return showingModally_; }

    // A result other than None ends the showing once the handler that set it has run.
    void setModalResult(ModalResult result);
    void done(int result) override;

    // The button Enter presses when the focus is not on a button, and the one Escape presses.
    void setDefaultButton(Button* button);
    void setCancelButton(Button* button);
    Button* defaultButton() const;
    Button* cancelButton() const;

    // Runs once each time the form is shown, on its first expose, just before its first frame is
    // drawn: the user sees what the handler fills in from the first picture on, and cannot act
    // before it has run. An error it raises is shown once that frame is out.
    void onActivate(Handler handler) { activate_ = std::move(handler); }

    // Runs the handler once the first frame of this showing is out: for work that waits (printing)
    // and should not keep the player from seeing the form.
    void whenDrawn(Handler handler);

    // What a screen reader says of the form when it appears, after the form's longer lines: what
    // it leaves out there (a short topic, a question in a group box's caption) and how the form is
    // used. Each text is a sentence of its own.
    void setIntroduction(const QStringList& texts);

    // The tab stops inside one container (the form or a group box), in their layout table's
    // order. The first showing chains them into the form's keyboard order, a group box's own
    // stops right after the box.
    void setTabStops(QWidget* container, const QList<QWidget*>& controls);

    // Creates the native window and draws the form once into a throwaway picture, while the
    // program waits for input: the first showing then finds its window made, its controls
    // polished and their glyphs rasterised, and has its first frame out sooner. Pictures stay
    // undecoded until the form is shown.
    void prepareFirstShowing();

    // Closes the form like its close box: the main window ends the program, any other form ends
    // its modal showing with Cancel.
    void closeForm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMainForm() const;
    void activate();
    void applyTabStops();
    QList<QWidget*> tabChain(QWidget* container) const;
    QWidget* firstTabStop() const;

    ModalResult modalResult_ = ModalResult::None;
    bool showingModally_ = false;
    bool shownBefore_ = false;
    Frame frame_;
    QSize outerSize_; // invalid unless given
    Handler activate_;
    QPointer<Button> defaultButton_;
    QPointer<Button> cancelButton_;
    QHash<QWidget*, QList<QWidget*>> tabStops_;
};

} // namespace toolkit

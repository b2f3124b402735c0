// Message and error boxes on QMessageBox, centred on the screen like every window of the program.
#include "toolkit/MessageBox.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Placement.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace toolkit {

namespace {

class Box : public QMessageBox {
public:
    Box(QMessageBox::Icon icon, const QString& text)
        : QMessageBox(icon, Application::title(), text, QMessageBox::Ok, QApplication::activeModalWidget()) {
        setTextFormat(Qt::PlainText);
        QAbstractButton* ok = button(QMessageBox::Ok);
        ok->setText(QStringLiteral("OK"));
        setDefaultButton(static_cast<QPushButton*>(ok));
        setEscapeButton(ok);
        // Wrap long texts at half the screen width.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setMaximumWidth(screenArea().width() / 2);
        // A screen reader names the error icon instead of announcing a nameless picture, and says
        // what it shows with the button that has the focus, after the message.
        auto* iconLabel = findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        if (iconLabel && icon == QMessageBox::Critical) {
            iconLabel->setAccessibleName(QStringLiteral("Fehler"));
            ok->setAccessibleDescription(iconLabel->accessibleName());
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }

private:
    static QRect screenArea() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
};

void showBox(QMessageBox::Icon icon, const QString& text) {
    Application* app = Application::instance();
    if (app && app->isEnding())
        return;
    // Its parent may go while it is open and take it along.
    const QPointer<Box> box = new Box(icon, text);
    if (app)
        app->enterModal(box);
    box->exec();
    if (app)
        app->leaveModal(box);
    delete box.data();
}

} // namespace

void showMessage(const QString& text) {
    showBox(QMessageBox::NoIcon, text);
}

void showError(const QString& text) {
    showBox(QMessageBox::Critical, withFullStop(text));
}

QString withFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() > u'.')
        return text + u'.';
    return text;
}

} // namespace toolkit

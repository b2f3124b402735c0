// Message and error boxes on QMessageBox, centred on the screen like every window of the program.
#include "toolkit/MessageBox.h"

#include "toolkit/Application.h"
#include "toolkit/Placement.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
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
        fitToText();
        centreOnScreen(this);
    }
    // Qt sizes the box again whenever its layout asks, wrapping at 500 px whatever the screen.
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            fitToText();
        return handled;
    }

private:
    // The text wraps at half the screen's width; the box is as large as its text and never
    // narrower than its caption needs.
    void fitToText() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int wrapWidth = (screen ? screen->geometry().width() : 1024) / 2;
        const int lineWidth = label->fontMetrics().size(0, label->text()).width() +
                              label->contentsMargins().left() + label->contentsMargins().right();
        const bool wraps = lineWidth > wrapWidth;
        if (label->wordWrap() != wraps)
            label->setWordWrap(wraps);
        label->setFixedWidth(qMin(lineWidth, wrapWidth));
        const int width = qMax(layout()->totalMinimumSize().width(), captionRoom());
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
    }

    // The window manager centres the caption in the title bar between the frame's buttons and
    // cuts it short where it does not fit: room for the caption in the desktop's title font (bold,
    // as most draw it) and for three buttons, each one and a half lines wide, on either side.
    int captionRoom() const {
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(windowTitle()) + 6 * (metrics.height() * 3 / 2);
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

// Form behaviour on QDialog.
#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/FirstFrame.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Placement.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>

namespace toolkit {

namespace {

// A screen reader keeps the states it read of a window while the window was hidden, and Qt 6.4
// tells it of no change but "showing" when the window is shown: reading the window whole would
// find nothing on it. At its first showing the form and its controls meet the screen reader as
// new objects, with the states they have now.
void renewAccessibles(QWidget* widget) {
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        renewAccessibles(child);
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

Form::Form(const QString& caption, QSize clientSize, const Font& font, Frame frame) : frame_(frame) {
    setWindowTitle(caption);
    applyFont(this, font);
    if (frame == Frame::Fixed) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        setFixedSize(clientSize);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        setSizeGripEnabled(false);
        resize(clientSize);
    }
    if (Application* app = Application::instance())
        app->registerForm(this);
}

Form::Form(const QString& caption, OuterSize outerSize, const Font& font, Frame frame)
    : Form(caption, outerSize.size, font, frame) {
    outerSize_ = outerSize.size;
}

ModalResult Form::showModal() {
    Application* app = Application::instance();
    if (app && app->isEnding())
        return ModalResult::Cancel;
    modalResult_ = ModalResult::None;
    showingModally_ = true;
    if (app)
        app->enterModal(this);
    exec();
    if (app)
        app->leaveModal(this);
    showingModally_ = false;
    return modalResult_;
}

void Form::prepareFirstShowing() {
    winId();
    // Drawn at the pixel ratio the back buffer will have, so that the same glyphs are cached.
    const qreal ratio = devicePixelRatioF();
    QImage scratch(size() * ratio, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    render(&scratch);
}

void Form::setModalResult(ModalResult result) {
    modalResult_ = result;
    // A message box the ending handler shows gives the form back its activation when it closes,
    // and a screen reader announces the form then and again when it is shown next (a retry).
    // Installed now, the filter comes before the screen reader's and keeps that activation from
    // it: each showing is announced once.
    if (result != ModalResult::None && showingModally_)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    // The form is activated all the same, by the event as the program's own, which the screen
    // reader's filter passes over.
    if (watched == this && event->type() == QEvent::WindowActivate && event->spontaneous()) {
        QCoreApplication::sendEvent(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Form::done(int result) {
    modalResult_ = ModalResult(result);
    QDialog::done(result);
}

void Form::setDefaultButton(Button* button) {
    defaultButton_ = button;
    button->setDefault(true);
}

void Form::setCancelButton(Button* button) {
    cancelButton_ = button;
}

Button* Form::defaultButton() const {
    return defaultButton_;
}

Button* Form::cancelButton() const {
    return cancelButton_;
}

void Form::setTabStops(QWidget* container, const QList<QWidget*>& controls) {
    tabStops_[container] = controls;
}

void Form::setIntroduction(const QStringList& texts) {
    QStringList sentences;
    for (const QString& text : texts) {
        QString sentence = text.simplified();
        if (!sentence.isEmpty() && sentence.back().isLetterOrNumber())
            sentence += u'.';
        sentences << sentence;
    }
    setAccessibleDescription(sentences.join(u' '));
}

void Form::closeForm() {
    if (isMainForm()) {
        if (Application* app = Application::instance())
            app->end();
        else
            hide();
        return;
    }
    if (isVisible())
        done(int(ModalResult::Cancel));
}

bool Form::isMainForm() const {
    const Application* app = Application::instance();
    return app && app->mainForm() == this;
}

// Enter is handled here, not by Qt's autoDefault: with it, Enter in a field did not press the
// default button (tst_form's keys), and a form without one takes its first button as the default.
void Form::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* focused = qobject_cast<Button*>(focusWidget()))
            focused->press();
        else if (defaultButton_)
            defaultButton_->press();
        return;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        if (cancelButton_)
            cancelButton_->press();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    event->accept();
    closeForm();
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!shownBefore_) {
        shownBefore_ = true;
        renewAccessibles(this);
        applyTabStops();
        centreOnScreen(this, outerSize_);
        if (QWidget* first = firstTabStop())
            first->setFocus(Qt::OtherFocusReason);
    }
    // Later showings: Qt gives the focus back to the control that had it (focusWidget()).
    atFirstFrame(this, FrameMoment::BeforeDrawn, [this] { activate(); });
}

void Form::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    qApp->removeEventFilter(this);
    // A hidden form keeps no picture of itself: the next showing repaints it whole anyway, and
    // two dozen forms' back buffers would otherwise stay in memory for the whole run.
    if (!event->spontaneous() && isWindow())
        if (QBackingStore* store = backingStore())
            store->resize(QSize(1, 1));
}

void Form::whenDrawn(Handler handler) {
    atFirstFrame(this, FrameMoment::AfterDrawn, [handler = std::move(handler)] { runHandler(handler); });
}

void Form::activate() {
    // The error box is a window of its own: it waits until the frame it interrupts is drawn.
    if (const std::optional<QString> failure = handlerFailure(activate_))
        whenDrawn([text = *failure] { showError(text); });
}

void Form::applyTabStops() {
    const QList<QWidget*> chain = tabChain(this);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

QList<QWidget*> Form::tabChain(QWidget* container) const {
    QList<QWidget*> chain;
    for (QWidget* control : tabStops_.value(container)) {
        chain.append(control);
        if (tabStops_.contains(control))
            chain.append(tabChain(control));
    }
    return chain;
}

QWidget* Form::firstTabStop() const {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}

} // namespace toolkit

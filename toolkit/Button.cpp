// Standard and plain buttons.
#include "toolkit/Button.h"

#include "toolkit/Controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QStyle>

namespace toolkit {

namespace {

struct KindTraits {
    ModalResult result;
    QStyle::StandardPixmap picture;
    const char16_t* caption;
};

KindTraits traitsOf(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::OK:
        return {ModalResult::OK, QStyle::SP_DialogOkButton, u"OK"};
    case ButtonKind::Cancel:
        return {ModalResult::Cancel, QStyle::SP_DialogCancelButton, u"Abbrechen"};
    case ButtonKind::Yes:
        return {ModalResult::Yes, QStyle::SP_DialogYesButton, u"&Ja"};
    case ButtonKind::No:
        return {ModalResult::No, QStyle::SP_DialogNoButton, u"&Nein"};
    case ButtonKind::Abort:
        // Fusion draws no picture of its own for Abort and All; these are the closest it has.
        return {ModalResult::Abort, QStyle::SP_BrowserStop, u"Abbruch"};
    case ButtonKind::All:
        return {ModalResult::All, QStyle::SP_DialogApplyButton, u"&Alle"};
    case ButtonKind::Plain:
        break;
    }
    return {ModalResult::None, QStyle::SP_CustomBase, u""};
}

// One picture per kind for the whole program: the theme lookup and the decoding are the same
// for every button of a kind. Freed with the application, while its pixmaps can still go.
QIcon pictureOf(ButtonKind kind, const QWidget* button) {
    static QHash<ButtonKind, QIcon>* pictures = nullptr;
    if (!pictures) {
        pictures = new QHash<ButtonKind, QIcon>;
        qAddPostRoutine([] {
            delete pictures;
            pictures = nullptr;
        });
    }
    auto found = pictures->find(kind);
    if (found == pictures->end())
        found =
            pictures->insert(kind, button->style()->standardIcon(traitsOf(kind).picture, nullptr, button));
    return *found;
}

} // namespace

Button::Button(QWidget* parent, ButtonKind kind, const QString& caption, const QRect& geometry)
    : QPushButton(parent), kind_(kind) {
    const KindTraits traits = traitsOf(kind);
    setText(caption.isEmpty() ? QString::fromUtf16(traits.caption) : caption);
    setGeometry(geometry);
    // Enter is the form's business, not the focused button's own default handling.
    setAutoDefault(false);
    if (Form* owner = form()) {
        if ((kind == ButtonKind::OK || kind == ButtonKind::Yes) && !owner->defaultButton())
            owner->setDefaultButton(this);
        if ((kind == ButtonKind::Cancel || kind == ButtonKind::No) && !owner->cancelButton())
            owner->setCancelButton(this);
    }
    connect(this, &QPushButton::clicked, this, &Button::run);
}

void Button::press() {
    if (isEnabled() && isVisible())
        click();
}

bool Button::event(QEvent* event) {
    // Qt's accelerator animates the click and lands ~100 ms later; press at once instead.
    if (event->type() == QEvent::Shortcut) {
        press();
        return true;
    }
    return QPushButton::event(event);
}

void Button::paintEvent(QPaintEvent* event) {
    if (!pictureResolved_) {
        pictureResolved_ = true;
        if (kind_ != ButtonKind::Plain)
            setIcon(pictureOf(kind_, this));
    }
    QPushButton::paintEvent(event);
}

void Button::keyPressEvent(QKeyEvent* event) {
    const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
    const bool backward = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
    if ((!forward && !backward) || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // The arrows step through every control that can take the focus, tab stop or not, so that
    // options nobody has chosen yet (no tab stops) are reachable from the keyboard. Landing on
    // an option chooses it, as the arrows do within a group of options.
    QWidget* form = window();
    for (QWidget* next = forward ? nextInFocusChain() : previousInFocusChain(); next && next != this;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next->focusPolicy() == Qt::NoFocus || !next->isEnabled() || !next->isVisibleTo(form) ||
            !form->isAncestorOf(next))
            continue;
        next->setFocus(Qt::TabFocusReason);
        if (auto* option = qobject_cast<RadioButton*>(next); option && !option->isChecked())
            option->click();
        return;
    }
}

void Button::run() {
    Form* owner = form();
    const ModalResult result = traitsOf(kind_).result;
    if (owner && result != ModalResult::None)
        owner->setModalResult(result);
    if (!runHandler(click_)) {
        // The error has been shown; the form stays open in the state the handler reached.
        if (owner && result != ModalResult::None)
            owner->setModalResult(ModalResult::None);
        return;
    }
    if (owner && result != ModalResult::None && owner->isShowingModally() && owner->isVisible())
        owner->done(int(result));
}

Form* Button::form() const {
    return qobject_cast<Form*>(window());
}

} // namespace toolkit

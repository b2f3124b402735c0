// Labels, pictures, group boxes, check boxes and radio buttons.
#include "toolkit/Controls.h"

#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>

namespace toolkit {

Label::Label(QWidget* parent, QPoint topLeft, const QString& text, const std::optional<Font>& font)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    if (font)
        applyFont(this, *font);
    move(topLeft);
    setCaption(text);
}

void Label::setCaption(const QString& text) {
    setText(text);
    adjustSize();
}

Picture::Picture(QWidget* parent, const QRect& frame, const QString& resource, Transparency transparency)
    : QLabel(parent), resource_(resource), naturalSize_(QImageReader(resource).size()),
      transparency_(transparency) {
    setGeometry(frame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    render(devicePixelRatioF());
}

void Picture::render(qreal devicePixelRatio) {
    renderedRatio_ = devicePixelRatio;
    // At ratio 1 the plain rendering is drawn as it is; only other ratios need the "@2x" one,
    // which QIcon finds beside it and picks (scaled if the ratio is neither 1 nor 2).
    QPixmap pixmap = devicePixelRatio == 1.0 ? QPixmap(resource_)
                                             : QIcon(resource_).pixmap(naturalSize_, devicePixelRatio);
    if (transparency_ == Transparency::WhiteIsTransparent)
        pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    setPixmap(pixmap);
}

bool Picture::event(QEvent* event) {
    // A window can first show, or move, on a screen of another pixel ratio than the one the
    // picture was made on.
    if ((event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal) &&
        devicePixelRatioF() != renderedRatio_)
        render(devicePixelRatioF());
    return QLabel::event(event);
}

GroupBox::GroupBox(QWidget* parent, const QRect& geometry, const QString& caption,
                   const std::optional<Font>& font)
    : QGroupBox(caption, parent) {
    if (font)
        applyFont(this, *font);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}

CheckBox::CheckBox(QWidget* parent, const QRect& geometry, const QString& caption)
    : QCheckBox(caption, parent) {
    setGeometry(geometry);
    connect(this, &QCheckBox::clicked, this, [this] { runHandler(click_); });
}

RadioButton::RadioButton(QWidget* parent, const QRect& geometry, const QString& caption)
    : QRadioButton(caption, parent) {
    setGeometry(geometry);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QRadioButton::clicked, this, [this] { runHandler(click_); });
}

QList<RadioButton*> RadioButton::group() const {
    return parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly);
}

void RadioButton::updateTabStops() const {
    for (RadioButton* button : group())
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioButton::checkStateSet() {
    QRadioButton::checkStateSet();
    updateTabStops();
}

void RadioButton::nextCheckState() {
    QRadioButton::nextCheckState();
    updateTabStops();
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    updateTabStops();
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    QList<RadioButton*> candidates;
    for (RadioButton* button : group()) {
        if (button == this || (button->isEnabled() && button->isVisibleTo(window())))
            candidates.append(button);
    }
    const qsizetype here = candidates.indexOf(this);
    const qsizetype count = candidates.size();
    RadioButton* next = candidates.at((here + step + count) % count);
    if (next != this) {
        next->setFocus(Qt::TabFocusReason);
        next->click();
    }
}

void setHint(QWidget* control, const QString& hint) {
    control->setToolTip(hint);
}

} // namespace toolkit

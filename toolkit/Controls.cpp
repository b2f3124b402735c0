// Labels, pictures, group boxes, check boxes and radio buttons.
#include "toolkit/Controls.h"

#include "toolkit/Edit.h"
#include "toolkit/TextAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>
#include <algorithm>

namespace toolkit {

namespace {

// White becomes transparent, whatever the format the file decoded to.
void clearWhite(QImage& image) {
    const QRgb white = qRgb(255, 255, 255);
    if (image.colorCount() > 0) {
        for (int index = 0; index < image.colorCount(); ++index)
            if (image.color(index) == white)
                image.setColor(index, qRgba(0, 0, 0, 0));
        return;
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), white, qRgba(0, 0, 0, 0));
    }
}

// A picture is a graphic to a screen reader from the start, not only once it has been decoded.
class PictureAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit PictureAccessible(Picture* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ImageInterface ? static_cast<QAccessibleImageInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return widget()->accessibleDescription(); }
    QSize imageSize() const override { return static_cast<const Picture*>(widget())->naturalSize(); }
    QPoint imagePosition() const override { return rect().topLeft(); }
};

// A label as a screen reader knows it: by its whole text when it runs on in other labels, and a
// line that goes on with another's text as part of that one's name (a label for it), so that
// it is not read twice when the window appears. Its text, which reading the window line by line
// reads, is its own line.
class LabelAccessible : public TextAccessible {
public:
    explicit LabelAccessible(Label* label) : TextAccessible(label, QAccessible::StaticText) {}
    using TextAccessible::text;

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->wholeText();
        return QAccessibleWidget::text(kind);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        // A text that starts in a group box carries the box's caption itself.
        if (label()->startsText())
            relations.removeIf([this](const auto& relation) {
                return relation.second == QAccessible::Label &&
                       relation.first->object() == widget()->parent();
            });
        if ((match & QAccessible::Labelled) && label()->continues())
            relations.append(
                {QAccessible::queryAccessibleInterface(label()->continues()), QAccessible::Labelled});
        return relations;
    }

protected:
    QString readable() const override { return label()->text(); }

private:
    const Label* label() const { return static_cast<const Label*>(widget()); }
};

// A group box's caption is a line of text on the window: reading the window line by line reads
// it where it stands. To the controls in it the box is what it is to any screen reader, their
// label.
class GroupBoxAccessible : public TextAccessible {
public:
    explicit GroupBoxAccessible(GroupBox* box) : TextAccessible(box, QAccessible::Grouping) {}
    using TextAccessible::text;

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return readable();
        return QAccessibleWidget::text(kind);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled)
            for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(control))
                    relations.append({labelled, QAccessible::Labelled});
        return relations;
    }

protected:
    QString readable() const override {
        return static_cast<const QGroupBox*>(widget())->title().simplified();
    }
};

// Some questions lay their options over a group box on the form instead of into it. To a screen
// reader such an option is still labelled by the group's caption, the question, as an option
// inside a group box is; otherwise a blind player would never hear what is asked. The rest is
// what every radio button tells a screen reader: its text, its state and its one action.
class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(RadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(u'&');
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name != toggleAction())
            return QAccessibleWidget::doAction(name);
        if (widget()->isEnabled()) {
            button()->setFocus();
            button()->click();
        }
    }
    // An option inside a group box that the focus enters from outside is read with the box, its
    // container, already: labelled by the box as well, it would say the question twice.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        if (!button()->reachedWithinGroup())
            relations.removeIf([this](const auto& relation) {
                return relation.second == QAccessible::Label &&
                       relation.first->object() == widget()->parent() &&
                       qobject_cast<const QGroupBox*>(widget()->parent());
            });
        if (match & QAccessible::Label)
            if (GroupBox* group = groupUnder())
                relations.append({QAccessible::queryAccessibleInterface(group), QAccessible::Label});
        return relations;
    }

private:
    RadioButton* button() const { return static_cast<RadioButton*>(widget()); }
    GroupBox* groupUnder() const {
        const QList<GroupBox*> siblings =
            widget()->parentWidget()->findChildren<GroupBox*>(Qt::FindDirectChildrenOnly);
        const auto under = std::find_if(siblings.begin(), siblings.end(), [this](const GroupBox* group) {
            return group->geometry().contains(widget()->geometry());
        });
        return under == siblings.end() ? nullptr : *under;
    }
};

QAccessibleInterface* controlAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new LabelAccessible(static_cast<Label*>(object));
    if (className == QLatin1String(GroupBox::staticMetaObject.className()))
        return new GroupBoxAccessible(static_cast<GroupBox*>(object));
    if (className == QLatin1String(Picture::staticMetaObject.className()))
        return new PictureAccessible(static_cast<Picture*>(object));
    if (className == QLatin1String(RadioButton::staticMetaObject.className()))
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
    if (className == QLatin1String(Edit::staticMetaObject.className()))
        return editAccessible(static_cast<Edit*>(object));
    return nullptr;
}

} // namespace

// Before the first label, picture, group box, radio button or edit field answers a screen reader.
void installControlAccessibles() {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(controlAccessible);
        return true;
    }();
}

Label::Label(QWidget* parent, QPoint topLeft, const QString& text, const std::optional<Font>& font)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    installControlAccessibles();
    if (font)
        applyFont(this, *font, text);
    move(topLeft);
    setCaption(text);
}

void Label::setCaption(const QString& text) {
    setText(text);
    adjustSize();
    // The whole text has changed with this line.
    if (continues_) {
        QAccessibleEvent changed(continues_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void Label::runsOnIn(std::initializer_list<Label*> continuations) {
    for (Label* line : continuations) {
        continuations_ << line;
        line->continues_ = this;
    }
}

bool Label::startsText() const {
    return !continuations_.isEmpty();
}

QString Label::wholeText() const {
    if (!startsText())
        return text();
    QString whole = text().simplified();
    if (const auto* group = qobject_cast<const QGroupBox*>(parent()))
        whole.prepend(group->title().simplified() + u' ');
    for (const Label* line : continuations_) {
        const QString next = line->text().simplified();
        // A word broken at the line's end is one word again; a hyphen before a capital is part of
        // the word ("Hans-Jörg").
        const bool broken = whole.size() > 1 && whole.back() == u'-' && whole.at(whole.size() - 2).isLetter();
        if (broken && !next.isEmpty() && next.front().isLower())
            whole.chop(1);
        else if (!broken)
            whole += u' ';
        whole += next;
    }
    return whole;
}

Picture::Picture(QWidget* parent, const QRect& frame, const QString& resource, Transparency transparency)
    : QLabel(parent), resource_(resource), naturalSize_(QImageReader(resource).size()),
      transparency_(transparency) {
    setGeometry(frame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    installControlAccessibles();
}

void Picture::render(qreal devicePixelRatio) {
    renderedRatio_ = devicePixelRatio;
    // At ratio 1 the plain rendering is drawn as it is; only other ratios need the "@2x" one,
    // which QIcon finds beside it and picks (scaled if the ratio is neither 1 nor 2). Read as an
    // image, not a pixmap by name, so that no second copy stays behind in Qt's pixmap cache.
    QImage image = devicePixelRatio == 1.0
                       ? QImage(resource_)
                       : QIcon(resource_).pixmap(naturalSize_, devicePixelRatio).toImage();
    if (transparency_ == Transparency::WhiteIsTransparent)
        clearWhite(image);
    setPixmap(QPixmap::fromImage(std::move(image)));
}

bool Picture::event(QEvent* event) {
    // Decoded when first shown, not before: a window that is never opened costs no picture. A
    // window can also show, or move, on a screen of another pixel ratio than the one the picture
    // was made for.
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
    installControlAccessibles();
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
    installControlAccessibles();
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

void RadioButton::focusOutEvent(QFocusEvent* event) {
    reachedWithinGroup_ = false;
    // The focus has already moved on.
    if (auto* next = qobject_cast<RadioButton*>(QApplication::focusWidget()); next && group().contains(next))
        next->reachedWithinGroup_ = true;
    QRadioButton::focusOutEvent(event);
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

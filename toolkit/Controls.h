// The simple controls of the forms: self-sizing labels, unscaled pictures, group boxes, check
// boxes and radio buttons with the keyboard rules the dialogs are designed for.
#pragma once

#include "toolkit/Handler.h"
#include "toolkit/Look.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <initializer_list>
#include <optional>

namespace toolkit {

// One line of plain text that sizes itself to its text and keeps its left edge.
class Label : public QLabel {
    Q_OBJECT

public:
    Label(QWidget* parent, QPoint topLeft, const QString& text,
          const std::optional<Font>& font = std::nullopt);
    void setCaption(const QString& text);

    // A text that runs on over the labels of the next lines is read whole by a screen reader,
    // from this label (words broken at a line's end joined again, unless an accessible name says
    // it otherwise); the lines that go on with it are not read again on their own. Screen
    // readers leave out short lines of a dialog, taking them for the captions of fields, and the
    // lines in a group box, taking them for parts of the box: a text that runs on in a group box
    // is read with the box's caption ahead of it.
    void runsOnIn(std::initializer_list<Label*> continuations);
    // The whole text, as a screen reader reads it from here.
    QString wholeText() const;
    // Whether a text that runs on over other labels starts here.
    bool startsText() const;
    // The label whose text this line goes on with, if any.
    Label* continues() const { return continues_; }

private:
    QList<Label*> continuations_;
    Label* continues_ = nullptr;
};

enum class Transparency { Opaque, WhiteIsTransparent };

// A picture drawn at its natural size at the top-left corner of its frame. Its size is that of
// the plain rendering in logical pixels; on a screen with more device pixels per logical pixel it
// draws the rendering named "<name>@2x" beside it, so that it stays sharp. It is decoded when
// first shown: a window that is never opened holds no picture. A screen reader knows it by its
// accessible name, which the form sets to say what it shows.
class Picture : public QLabel {
    Q_OBJECT

public:
    Picture(QWidget* parent, const QRect& frame, const QString& resource,
            Transparency transparency = Transparency::Opaque);
    // In logical pixels; known before the picture is decoded, which it is when first shown.
    QSize naturalSize() const { return naturalSize_; }

protected:
    bool event(QEvent* event) override;

private:
    void render(qreal devicePixelRatio);

    QString resource_;
    QSize naturalSize_;
    Transparency transparency_;
    qreal renderedRatio_ = 0;
};

// A frame with a caption that groups controls; never takes the focus.
class GroupBox : public QGroupBox {
    Q_OBJECT

public:
    GroupBox(QWidget* parent, const QRect& geometry, const QString& caption,
             const std::optional<Font>& font = std::nullopt);
};

class CheckBox : public QCheckBox {
    Q_OBJECT

public:
    CheckBox(QWidget* parent, const QRect& geometry, const QString& caption);
    void onClick(Handler handler) { click_ = std::move(handler); }

protected:
    // The whole control reacts to the mouse, not only the box and the caption's text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Handler click_;
};

// Radio buttons that share a parent form one group. Only the selected one is a tab stop; the
// arrow keys move through the group (wrapping), select and click. A group with nothing selected
// is reached from a button with the arrow keys (see Button).
class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    RadioButton(QWidget* parent, const QRect& geometry, const QString& caption);
    void onClick(Handler handler) { click_ = std::move(handler); }
    // Whether the focus came to this option from another option of its group.
    bool reachedWithinGroup() const { return reachedWithinGroup_; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    QList<RadioButton*> group() const;
    void updateTabStops() const;

    Handler click_;
    bool reachedWithinGroup_ = false;
};

// Makes the toolkit's own accessibles known to Qt; each control calls it before it is shown.
void installControlAccessibles();

// Sets the hint shown as a tool tip while the mouse rests on the control.
void setHint(QWidget* control, const QString& hint);

} // namespace toolkit

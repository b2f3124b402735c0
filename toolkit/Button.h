// Push buttons. A standard button has a kind (OK, Cancel, Yes, No, Abort, All) that gives it a
// picture and a modal result: pressing it sets the result, runs the click handler, then closes a
// modally shown form. OK and Yes make it the form's default button, Cancel and No its cancel
// button. A plain button only runs its handler. On any button the arrow keys move the focus to
// the next control that can take it, tab stop or not (choosing an option they land on).
#pragma once

#include "toolkit/Form.h"
#include "toolkit/Handler.h"

#include <QPushButton>

namespace toolkit {

enum class ButtonKind { Plain, OK, Cancel, Yes, No, Abort, All };

class Button : public QPushButton {
    Q_OBJECT

public:
    // An empty caption on a standard button shows its kind's caption ("&Ja", "&Nein", ...).
    Button(QWidget* parent, ButtonKind kind, const QString& caption, const QRect& geometry);

    void onClick(Handler handler) { click_ = std::move(handler); }
    ButtonKind kind() const { return kind_; }
    // Presses the button as Enter, Escape or its accelerator would: nothing while disabled.
    void press();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void run();
    Form* form() const;

    ButtonKind kind_;
    Handler click_;
    // The kind's picture is looked up when the button is first drawn, not when it is built.
    bool pictureResolved_ = false;
};

} // namespace toolkit

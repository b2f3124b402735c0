// Push buttons. A standard button has a kind (OK, Cancel, Yes, No, Abort, All) that gives it a
// picture and a modal result: pressing it sets the result, runs the click handler, then closes a
// modally shown form. OK and Yes make it the form's default button, Cancel and No its cancel
// button. A plain button only runs its handler.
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

private:
    void run();
    Form* form() const;

    ButtonKind kind_;
    Handler click_;
};

} // namespace toolkit

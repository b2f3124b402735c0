// The membership notice that follows the congratulations: join the association.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

// Takes the shared quiz state by reference and writes only its step, when OK is pressed.
class TFWerbung : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFWerbung(QuizState& state);

    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Label* Label6;
    toolkit::Label* Label7;
    toolkit::Label* Label1;
    toolkit::Label* Label8;
    toolkit::Label* Label9;
    toolkit::Button* BtnOK;

private:
    void BtnOKClick();

    // A reference: the QuizState given to the constructor must outlive this form.
    QuizState& state_;
};

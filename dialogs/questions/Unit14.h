// Question 14: a sausage name in dialect and once more in standard German; three tries.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFFrage14 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage14(QuizState& state);

    toolkit::Label* Label4;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label6;
    toolkit::Label* Label7;
    toolkit::Label* Label5;
    toolkit::Label* Label8;
    toolkit::Label* Label9;
    toolkit::Label* Label10;
    toolkit::Label* Label11;
    toolkit::Edit* EUffschnidd;
    toolkit::Button* BtnOK;
    toolkit::Label* Label12;
    toolkit::Edit* EAufschnitt;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label13;

private:
    void EUffschniddChange();
    void EAufschnittChange();
    void BtnOKClick();
    void BtnAufgebenClick();

    // A change of one field trims the other one, never the field being typed in.
    void trimOtherField(toolkit::Edit* changed, toolkit::Edit* other);

    QuizState& state_;
};

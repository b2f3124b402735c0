// Question 11: the Free State that claims the anthem was stolen from it; three tries.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFFrage11 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage11(QuizState& state);

    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Button* BtnOK;
    toolkit::Edit* ESachsen;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label6;

private:
    void ESachsenChange();
    void BtnOKClick();
    void BtnAufgebenClick();

    QuizState& state_;
};

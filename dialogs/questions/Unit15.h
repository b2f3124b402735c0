// Question 15, the last: the Baden town where the A-Klasse is built; three tries and a near miss.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFFrage15 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage15(QuizState& state);

    toolkit::Label* Label4;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label5;
    toolkit::Label* Label7;
    toolkit::Label* Label6;
    toolkit::Label* Label8;
    toolkit::Label* Label9;
    toolkit::Label* Label10;
    toolkit::Button* BtnOK;
    toolkit::Edit* ERastatt;
    toolkit::Button* BitBtn2;
    toolkit::Label* Label11;

private:
    void ERastattChange();
    void BtnOKClick();
    void BitBtn2Click();

    QuizState& state_;
};

// Question 4: the town missing from a verse of the anthem, typed into the gap; one try.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFFrage4 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage4(QuizState& state);

    toolkit::Label* Label9;
    toolkit::Label* Label10;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Edit* EMannheim;
    toolkit::Label* Label7;
    toolkit::Label* Label6;
    toolkit::Label* Label8;
    toolkit::Button* BtnOk;
    toolkit::Button* BBAbbrechen;
    toolkit::Label* Label11;

private:
    void EMannheimChange();
    void BtnOkClick();
    void BBAbbrechenClick();

    QuizState& state_;
};

// Question 13: the missing word of the folk saying about Swabians and Badeners; three tries.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

// Form for question 13. Label6 to Label9 are created inside GroupBox1, not directly on the form.
// state_ is a reference, so the QuizState passed to the constructor has to outlive the form.
class TFFrage13 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage13(QuizState& state);

    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Edit* EDenken;
    toolkit::GroupBox* GroupBox1;
    toolkit::Label* Label6;
    toolkit::Label* Label7;
    toolkit::Label* Label8;
    toolkit::Label* Label9;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label10;

private:
    void EDenkenChange();
    void BtnOKClick();
    void BtnAufgebenClick();

    QuizState& state_;
};

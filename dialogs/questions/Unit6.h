// Question 6: which countries border Baden? Seven check boxes, any number ticked.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

// Unlike the single-choice questions, this dialog keeps no answer field: BtnOKClick reads the
// seven check boxes directly, so their states at the moment OK is pressed are the answer.
class TFFrage6 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage6(QuizState& state);

    toolkit::GroupBox* GroupBox1;
    toolkit::CheckBox* CBFrankreich;
    toolkit::CheckBox* CBLiechtenstein;
    toolkit::CheckBox* CBSchwaben;
    toolkit::CheckBox* CBOesterreich;
    toolkit::CheckBox* CBPolen;
    toolkit::CheckBox* CBLuxemburg;
    toolkit::CheckBox* CBSchweiz;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label3;

private:
    void CBFrankreichClick();
    void CBLiechtensteinClick();
    void CBSchwabenClick();
    void CBOesterreichClick();
    void CBPolenClick();
    void CBLuxemburgClick();
    void CBSchweizClick();
    void BtnOKClick();
    void BtnAufgebenClick();

    // A reference: the QuizState passed in must outlive the dialog, which writes Schritt into it.
    QuizState& state_;
};

// Question 2: the capital of Baden, chosen from four towns.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

// Form for question 2. state_ refers to the caller's QuizState, which has to outlive the form.
class TFFrage2 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage2(QuizState& state);

    toolkit::GroupBox* RadioGroup1;
    toolkit::RadioButton* RBBerlin;
    toolkit::RadioButton* RBStuttgart;
    toolkit::RadioButton* RBKarlsruhe;
    toolkit::RadioButton* RBFreiburg;
    toolkit::Label* Label2;
    toolkit::Label* Label1;
    // Disabled by the constructor until one of the radio buttons is clicked.
    toolkit::Button* BtnOK;
    toolkit::Button* BitBtn2;
    toolkit::Label* Label3;

private:
    void RBBerlinClick();
    void RBStuttgartClick();
    void RBKarlsruheClick();
    void RBFreiburgClick();
    void BtnOKClick();
    void BitBtn2Click();

    QuizState& state_;
    // Values: 0 Berlin, 1 Stuttgart, 2 Karlsruhe, 3 Freiburg. The value is used as the index into
    // outcomes in BtnOKClick.
    uint8_t Wahl2 = 0; // the option clicked last; kept across retries
};

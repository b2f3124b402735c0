// Question 9: what a "Wagges" is, chosen from five meanings.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

// Holds the answer in Wahl9 only; the group, five options, two buttons and three labels are public
// pointers set by the constructor.
class TFFrage9 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage9(QuizState& state);

    toolkit::GroupBox* GroupBox1;
    toolkit::RadioButton* RBElsass;
    toolkit::RadioButton* RBMann;
    toolkit::RadioButton* RBdick;
    toolkit::RadioButton* RBEssen;
    toolkit::RadioButton* RBSchwabe;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label3;

private:
    void RBElsassClick();
    void RBMannClick();
    void RBdickClick();
    void RBEssenClick();
    void RBSchwabeClick();
    void BtnOKClick();
    void BtnAufgebenClick();

    // A reference, so the QuizState given to the constructor must outlive the dialog.
    QuizState& state_;
    // Stays within 0 to 4, the size of the outcome table.
    uint8_t Wahl9 = 0; // the option clicked last
};

// Question 5: Baden's arch-enemy, chosen from four.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

// One dialog per question: the public control pointers are set in the constructor, the handlers
// are private, and the answer lives in Wahl5 until OK is pressed.
class TFFrage5 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage5(QuizState& state);

    toolkit::GroupBox* RadioGroup1;
    toolkit::RadioButton* RBKommunist;
    toolkit::RadioButton* RBKapitalist;
    toolkit::RadioButton* RBSchwabe;
    toolkit::RadioButton* RBAnarchist;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAbbrechen;
    toolkit::Label* Label3;

private:
    void RBKommunistClick();
    void RBKapitalistClick();
    void RBSchwabeClick();
    void RBAnarchistClick();
    void BtnOKClick();
    void BtnAbbrechenClick();

    // A reference, so the QuizState given to the constructor must outlive the dialog.
    QuizState& state_;
    uint8_t Wahl5 = 0; // the option clicked last
};

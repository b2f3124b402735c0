// Question 3: the name of Baden's anthem, chosen from four titles.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

class Tffrage3 : public toolkit::Form {
    Q_OBJECT

public:
    explicit Tffrage3(QuizState& state);

    toolkit::GroupBox* RadioGroup1;
    toolkit::RadioButton* RBDeutschland;
    toolkit::RadioButton* RBBaden;
    toolkit::RadioButton* RBFrankreich;
    toolkit::RadioButton* RBSchwaben;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAbbrechen;
    toolkit::Label* Label3;

private:
    void RBDeutschlandClick();
    void RBBadenClick();
    void RBFrankreichClick();
    void RBSchwabenClick();
    void BtnOKClick();
    void BtnAbbrechenClick();

    QuizState& state_;
    uint8_t Wahl3 = 0; // the option clicked last; kept across retries
};

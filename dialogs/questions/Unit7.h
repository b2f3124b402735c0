// Question 7: why the Rhine is grey at Mannheim, chosen from four reasons.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

// The public pointers include three plain labels that finish the second and fourth captions; only
// the four radio buttons set Wahl7.
class TFFrage7 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage7(QuizState& state);

    toolkit::GroupBox* GroupBox1;
    toolkit::RadioButton* RBBasf;
    toolkit::RadioButton* RBAbwaesser;
    toolkit::Label* Label3;
    toolkit::RadioButton* RBNeckar;
    toolkit::RadioButton* RBLudwigshafen;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAbbrechen;
    toolkit::Label* Label6;

private:
    void RBBasfClick();
    void RBAbwaesserClick();
    void RBNeckarClick();
    void RBLudwigshafenClick();
    void BtnOKClick();
    void BtnAbbrechenClick();

    // A reference, so the QuizState given to the constructor has to outlive the dialog.
    QuizState& state_;
    // Only 0 to 3 are stored, matching the four outcomes in BtnOKClick.
    uint8_t Wahl7 = 0; // the option clicked last
};

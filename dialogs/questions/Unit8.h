// Question 8: the colours of Baden's flag, chosen from five.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

// The answer is held in Wahl8 alone and read when OK is pressed; the option pointers are public
// and the handlers private.
class TFFrage8 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage8(QuizState& state);

    toolkit::GroupBox* GroupBox1;
    toolkit::RadioButton* RBgr;
    toolkit::RadioButton* RBbwr;
    toolkit::RadioButton* RBswr;
    toolkit::RadioButton* RBrwg;
    toolkit::RadioButton* RBsrg;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label3;

private:
    void RBgrClick();
    void RBbwrClick();
    void RBswrClick();
    void RBrwgClick();
    void RBsrgClick();
    void BtnOKClick();
    void BtnAufgebenClick();

    // A reference: the QuizState passed in must outlive this dialog.
    QuizState& state_;
    // Range 0 to 4, the five entries of the outcome table.
    uint8_t Wahl8 = 0; // the option clicked last; kept across retries
};

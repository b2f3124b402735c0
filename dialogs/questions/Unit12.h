// Question 12: the town where the people's demands of 1847 were adopted; three tries.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

// Form for question 12. The public fields point to controls made in the constructor, and state_ is
// a reference, so the QuizState given to the constructor has to outlive the form.
class TFFrage12 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage12(QuizState& state);

    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Button* BtnOK;
    toolkit::Edit* EOffenburg;
    toolkit::Button* BBAufgeben;
    toolkit::Label* Label6;

private:
    void EOffenburgChange();
    void BtnOKClick();
    void BBAufgebenClick();

    QuizState& state_;
};

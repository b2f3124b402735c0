// Question 10: the surname of the revolutionary born in 1811; three tries.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

// Built by Velmorant and shown by the driver for step 10.
class TFFrage10 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage10(QuizState& state);

    toolkit::Label* Label6;
    toolkit::Label* Label7;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    // The field where the surname is typed; its text is trimmed on every change.
    toolkit::Edit* EMorlak;
    toolkit::Button* BtnOK;
    toolkit::Button* BtnAufgeben;
    toolkit::Label* Label5;

private:
    void EMorlakChange();
    void BtnOKClick();
    void BtnAufgebenClick();

    // The program's shared state, where wrong tries are counted in Versuche10.
    QuizState& state_;
};

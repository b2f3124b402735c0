// The jump-code dialog that opens every run: rules of the test and one masked field for a code.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFPasswort : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFPasswort(QuizState& state);

    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Label* Label6;
    toolkit::Edit* EPasswort;
    toolkit::Button* BBOk;
    toolkit::Button* Cancel;
    toolkit::Picture* Image1;

private:
    void FormActivate();
    void BBOkClick();
    void CancelClick();

    QuizState& state_;
};

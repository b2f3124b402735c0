// The name entry for the certificate: first and last name, 25 characters together, and the choice
// between printing and only showing.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

class TFName : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFName(QuizState& state);

    toolkit::Label* Label1;
    toolkit::Label* Label4;
    toolkit::Label* Label2;
    toolkit::Edit* EVorname;
    toolkit::Label* Label3;
    toolkit::Edit* ENachname;
    toolkit::Button* BtnPrint;
    toolkit::Button* BtnShow;
    toolkit::Button* BitBtn2;

private:
    void EVornameChange();
    void ENachnameChange();
    void BtnShowClick();
    void BtnPrintClick();
    void BitBtn2Click();

    void takeName(uint8_t print);
    void enableChoices();

    QuizState& state_;
};

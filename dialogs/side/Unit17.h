// The hidden list of every question's answer.
#pragma once

#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFAntworten : public toolkit::Form {
    Q_OBJECT

public:
    TFAntworten();

    toolkit::Label* Pws;
    // Question labels in row order, questions 1 to 8 here and 9 to 15 on the next line; the two
    // lines after hold their answers in the same order.
    toolkit::Label *L10, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label1;
    toolkit::Label *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14;
    toolkit::Label *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21, *Label22;
    toolkit::Label *Label23, *Label24, *Label25, *Label27, *Label28, *Label26, *Label29;
    toolkit::Button* BtnOK;
};

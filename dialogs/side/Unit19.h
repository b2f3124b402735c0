// The hidden list of every question's jump code.
#pragma once

#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFAllPws : public toolkit::Form {
    Q_OBJECT

public:
    TFAllPws();

    toolkit::Label* Pws;
    // Question labels for questions 2 to 8 on this line and 9 to 15 on the next; the two lines
    // after hold the codes in the same row order.
    toolkit::Label *L10, *Label1, *Label2, *Label3, *Label4, *Label5, *Label14;
    toolkit::Label *Label16, *Label15, *Label12, *Label13, *Label21, *Label20, *Label19;
    toolkit::Label *Label6, *Label7, *Label8, *Label9, *Label10, *Label11, *Label24;
    toolkit::Label *Label26, *Label25, *Label22, *Label23, *Label31, *Label30, *Label29;
    toolkit::Button* BBOk;
};

// The hidden thanks list.
#pragma once

#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFthanx : public toolkit::Form {
    Q_OBJECT

public:
    TFthanx();

    // Label20 is the heading and Label4 the one entry without a continuation; the rest pair names
    // with their thanks.
    toolkit::Label *Label20, *Label1, *Label8, *Label2, *Label9, *Label6, *Label10, *Label12;
    toolkit::Label *Label7, *Label5, *Label3, *Label19, *Label11, *Label15, *Label4;
    toolkit::Button* BtnOK;
};

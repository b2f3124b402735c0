// The info dialog shown at the end of every run and after "Nein" on the welcome window.
#pragma once

#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFText2 : public toolkit::Form {
    Q_OBJECT

public:
    TFText2();

    toolkit::Label* Label6;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Button* BOK;

private:
    void BOKClick();
};

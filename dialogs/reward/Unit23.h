// The certificate sheet: name, date and coat of arms inside a double frame, shown and, on request,
// printed to fit one page. It has no buttons; its close box leads back to the congratulations.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFUrkunde : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFUrkunde(QuizState& state);

    toolkit::Picture* Image1;
    toolkit::Label* Label1;
    toolkit::Label* Label2;
    toolkit::Label* Label3;
    toolkit::Label* Label4;
    toolkit::Label* Label5;
    toolkit::Label* LName;
    toolkit::Label* Label6;
    toolkit::Label* LDatum;
    toolkit::Picture* Image2;
    toolkit::Label* Label8;
    toolkit::Label* Label9;

private:
    void FormActivate();

    QuizState& state_;
};

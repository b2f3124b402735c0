// Question 1: is the user a Swabian, Bavarian or Saxon? Answered by "Ja" or "Nein" at once.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

class TFFrage1 : public toolkit::Form {
    Q_OBJECT

public:
    explicit TFFrage1(QuizState& state);

    toolkit::Label* Label1;
    toolkit::Button* BBJa;
    toolkit::Button* BBNein;

private:
    void BBJaClick();
    void BBNeinClick();

    QuizState& state_;
};

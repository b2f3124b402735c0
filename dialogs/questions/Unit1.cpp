// Question 1: "Ja" ends the run at once, "Nein" goes on to question 2 without a word.
#include "dialogs/questions/Unit1.h"

#include "dialogs/questions/QuestionRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

TFFrage1::TFFrage1(QuizState& state) : Form(u"Frage 1 von 15"_s, {290, 114}), state_(state) {
    // clang-format off
    Label1 = new Label(this, {40, 24}, u"Sind Sie ein Schwabe, Bayer oder Sachse?"_s);
    BBJa   = new Button(this, ButtonKind::Yes, QString(), {32, 64, 65, 25});
    BBNein = new Button(this, ButtonKind::No, QString(), {184, 64, 65, 25});
    // clang-format on
    setTabStops(this, {BBJa, BBNein});

    BBJa->onClick([this] { BBJaClick(); });
    BBNein->onClick([this] { BBNeinClick(); });
}

void TFFrage1::BBJaClick() {
    // No verdict here: this one is beyond any test.
    conclude(state_, {{u"Keine Chance! Sie bekommen unsere Staatsbürgerschaft niemals"_s}, Step::Ende});
}

void TFFrage1::BBNeinClick() {
    state_.Schritt = nextStep(1);
}

// Question 2: only Karlsruhe passes; Freiburg earns another try as often as it is chosen.
#include "dialogs/questions/Unit2.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the four-way choice: radio buttons framed by RadioGroup1 on the left, and the topic, OK
// and give-up on the right, with the password label below. OK starts disabled and each radio
// handler enables it, so it becomes usable only after a town has been clicked.
TFFrage2::TFFrage2(QuizState& state) : Form(u"Frage 2 von 15"_s, {379, 168}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 11, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 11, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    RadioGroup1 = new GroupBox(this, {16, 16, 217, 105}, u"Welches ist unsere Hauptstadt?"_s);
    // The radio buttons are children of the form, not of RadioGroup1. Their coordinates are form
    // coordinates that lie inside the box's area.
    RBBerlin    = new RadioButton(this, {24, 40, 113, 17}, u"Berlin"_s);
    RBStuttgart = new RadioButton(this, {24, 56, 113, 17}, u"Stuttgart"_s);
    RBKarlsruhe = new RadioButton(this, {24, 72, 113, 17}, u"Karlsruhe"_s);
    RBFreiburg  = new RadioButton(this, {24, 88, 113, 17}, u"Freiburg"_s);
    Label2      = new Label(this, {257, 16}, u"Themengebiet:"_s, heading);
    Label1      = new Label(this, {257, 40}, u"Politik/Erdkunde"_s, topic);
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {256, 80, 89, 25});
    BitBtn2     = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {256, 120, 89, 25});
    Label3      = new Label(this, {16, 136}, u"Passwort für Frage 2: kuckucksei1965"_s, jumpCode);
    // clang-format on
    introduce(this, Label2, Label1, RadioGroup1->title());
    BtnOK->setEnabled(false);
    setHint(BitBtn2, u"Klicken Sie hier, wenn Sie nicht weiter wissen"_s);
    setTabStops(this, {RadioGroup1, RBBerlin, RBStuttgart, RBKarlsruhe, RBFreiburg, BitBtn2, BtnOK});

    RBBerlin->onClick([this] { RBBerlinClick(); });
    RBStuttgart->onClick([this] { RBStuttgartClick(); });
    RBKarlsruhe->onClick([this] { RBKarlsruheClick(); });
    RBFreiburg->onClick([this] { RBFreiburgClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BitBtn2->onClick([this] { BitBtn2Click(); });
}

// Each radio handler stores its option's index in Wahl2. These values must keep matching the order
// of outcomes in BtnOKClick.
void TFFrage2::RBBerlinClick() {
    Wahl2 = 0;
    BtnOK->setEnabled(true);
}

void TFFrage2::RBStuttgartClick() {
    Wahl2 = 1;
    BtnOK->setEnabled(true);
}

void TFFrage2::RBKarlsruheClick() {
    Wahl2 = 2;
    BtnOK->setEnabled(true);
}

void TFFrage2::RBFreiburgClick() {
    Wahl2 = 3;
    BtnOK->setEnabled(true);
}

void TFFrage2::BtnOKClick() {
    // By the value of Wahl2. Stuttgart is past any verdict.
    const std::array<Outcome, 4> outcomes{{
        {{u"Berlin soll die Hauptstadt von Baden sein?!?!"_s, failureVerdict()}, Step::Ende},
        {{u"STUTTGART???"_s, u"Sind Sie wahnsinnig?"_s, u"Sie werden wohl NIE bestehen!"_s}, Step::Ende},
        {{u"Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"_s}, nextStep(2)},
        {{u"Na ja, wenigstens das Land hat noch gestimmt... Ich geb Ihnen noch `ne Chance!"_s}, askAgain},
    }};
    // at() throws std::out_of_range for an index above 3, and Wahl2 is only ever set to 0 to 3.
    // Example: clicking Freiburg stores 3, which gives askAgain with no try counter passed.
    // Clicking Karlsruhe stores 2 and moves on with nextStep(2).
    conclude(state_, outcomes.at(Wahl2));
}

void TFFrage2::BitBtn2Click() {
    // Giving up ends the quiz at once with Step::Ende.
    conclude(state_, {{u"Was, schon nach der zweiten Frage???"_s}, Step::Ende});
}

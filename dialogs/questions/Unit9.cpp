// Question 9: a "Wagges" is an Alsatian; every other meaning fails with its own remark.
#include "dialogs/questions/Unit9.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Five radio buttons inside GroupBox1, each with its own hint; handlers store the screen position,
// 0 to 4, in Wahl9 and enable OK.
TFFrage9::TFFrage9(QuizState& state) : Form(u"Frage 9 von 15"_s, {371, 168}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    GroupBox1   = new GroupBox(this, {16, 16, 209, 121}, u"Was ist ein \"Wagges\"?"_s);
    RBElsass    = new RadioButton(GroupBox1, {8, 24, 113, 17}, u"Ein Elsässer"_s);
    RBMann      = new RadioButton(GroupBox1, {8, 40, 145, 17}, u"Ein tapferer, junger Mann"_s);
    RBdick      = new RadioButton(GroupBox1, {8, 56, 113, 17}, u"Ein dicker Mensch"_s);
    RBEssen     = new RadioButton(GroupBox1, {8, 72, 193, 17}, u"Ein badisches Grundnahrungsmittel"_s);
    RBSchwabe   = new RadioButton(GroupBox1, {8, 88, 193, 17}, u"Ein schwäbischer Imigrant"_s);
    Label4      = new Label(this, {233, 16}, u" Themengebiet:"_s, heading);
    Label5      = new Label(this, {240, 40}, u"Badische Linguistik"_s, topic);
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {248, 72, 97, 25});
    BtnAufgeben = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {248, 112, 97, 25});
    Label3      = new Label(this, {16, 144}, u"Passwort für Frage 9: Albtalweg"_s, jumpCode);
    // clang-format on
    introduce(this, Label4, Label5, GroupBox1->title());
    // OK stays grey until a choice, so Wahl9's default of 0, the passing answer, is never scored
    // unless the first option was actually clicked.
    BtnOK->setEnabled(false);
    setHint(RBElsass, u"Ouh là là là!!!"_s);
    setHint(RBMann, u"Jawohl, Kamerad!"_s);
    setHint(RBdick, u"Zum Glück bin ich rank und schlank wie eine Schwarzwaldtanne!"_s);
    setHint(RBEssen, u"Woaschd!"_s);
    setHint(RBSchwabe, u"Schwabensau!"_s);
    // Tab order: OK, Aufgeben, then the group's options top to bottom.
    setTabStops(this, {BtnOK, BtnAufgeben, GroupBox1});
    setTabStops(GroupBox1, {RBElsass, RBMann, RBdick, RBEssen, RBSchwabe});

    RBElsass->onClick([this] { RBElsassClick(); });
    RBMann->onClick([this] { RBMannClick(); });
    RBdick->onClick([this] { RBdickClick(); });
    RBEssen->onClick([this] { RBEssenClick(); });
    RBSchwabe->onClick([this] { RBSchwabeClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

// The passing value; keep it matched to the first entry of the outcome table.
void TFFrage9::RBElsassClick() {
    Wahl9 = 0;
    BtnOK->setEnabled(true);
}

void TFFrage9::RBMannClick() {
    Wahl9 = 1;
    BtnOK->setEnabled(true);
}

void TFFrage9::RBdickClick() {
    Wahl9 = 2;
    BtnOK->setEnabled(true);
}

void TFFrage9::RBEssenClick() {
    Wahl9 = 3;
    BtnOK->setEnabled(true);
}

// Stores 4; the last outcome, like each wrong answer here, ends the run without a retry.
void TFFrage9::RBSchwabeClick() {
    Wahl9 = 4;
    BtnOK->setEnabled(true);
}

// Only index 0 passes, with nextStep(9); indices 1 to 4 each give one remark plus failureVerdict
// and end with Step::Ende. Clicking the fifth option stores 4 and selects the last outcome. at()
// throws beyond index 4, a value no handler stores.
void TFFrage9::BtnOKClick() {
    // By the value of Wahl9.
    const std::array<Outcome, 5> outcomes{{
        {{u"Der Kandidat hat 99 Punkte!"_s}, nextStep(9)},
        {{u"Nö, das war´s nicht. Nur durch Raten kommt man hier halt auch nicht immer weiter!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"Nein, das war total falsch!"_s, failureVerdict()}, Step::Ende},
        {{u"Nein, wir sind doch keine Kanibalen!!! (Das war ein Tipp!)"_s, failureVerdict()}, Step::Ende},
        {{u"Nein, für Schwaben haben wir ganz andere Schimpfwörter!!!"_s, failureVerdict()}, Step::Ende},
    }};
    // conclude gets the chosen outcome and the shared state; this method sets no step itself.
    conclude(state_, outcomes.at(Wahl9));
}

// Giving up ends with a remark and Step::Ende, without failureVerdict.
void TFFrage9::BtnAufgebenClick() {
    conclude(state_, {{u"Doch nicht so einfach, wie´s am Anfang ausgesehen hat, wie?"_s}, Step::Ende});
}

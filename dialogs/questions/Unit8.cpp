// Question 8: only Gold-Rot-Gold passes; Schwarz-Rot-Gold earns another try every time. Giving
// up here also earns the verdict.
#include "dialogs/questions/Unit8.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Five radio buttons inside GroupBox1 in screen order; each handler stores its position, 0 to 4,
// in Wahl8 and enables OK.
TFFrage8::TFFrage8(QuizState& state) : Form(u"Frage 8 von 15"_s, {435, 168}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    GroupBox1   = new GroupBox(this, {24, 16, 241, 121}, u"Welche Farben trägt die badische Flagge?"_s);
    RBgr        = new RadioButton(GroupBox1, {8, 24, 113, 17}, u"Gold-Rot-Gold"_s);
    RBbwr       = new RadioButton(GroupBox1, {8, 40, 113, 17}, u"Blau-Weiß-Rot"_s);
    RBswr       = new RadioButton(GroupBox1, {8, 56, 113, 17}, u"Schwarz-Weiß-Rot"_s);
    RBrwg       = new RadioButton(GroupBox1, {8, 72, 113, 17}, u"Rot-Weiß-Grün"_s);
    RBsrg       = new RadioButton(GroupBox1, {8, 88, 113, 17}, u"Schwarz-Rot-Gold"_s);
    Label4      = new Label(this, {288, 16}, u" Themengebiet:"_s, heading);
    Label5      = new Label(this, {296, 40}, u"Erdkunde/Kultur"_s, topic);
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {296, 88, 89, 25});
    BtnAufgeben = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {296, 128, 89, 25});
    Label3      = new Label(this, {24, 144}, u"Passwort für Frage 8: TSVLindach"_s, jumpCode);
    // clang-format on
    introduce(this, Label4, Label5, GroupBox1->title());
    // OK is grey until the first click, so the default Wahl8 of 0, which would pass, is never
    // scored without a choice.
    BtnOK->setEnabled(false);
    setHint(BtnOK, u"Alles klar?"_s);
    setHint(BtnAufgeben, u"Bitte, so schwer ist das doch nicht..."_s);
    // Keyboard order is OK, Aufgeben, then the group's five options from top to bottom.
    setTabStops(this, {BtnOK, BtnAufgeben, GroupBox1});
    setTabStops(GroupBox1, {RBgr, RBbwr, RBswr, RBrwg, RBsrg});

    RBgr->onClick([this] { RBgrClick(); });
    RBbwr->onClick([this] { RBbwrClick(); });
    RBswr->onClick([this] { RBswrClick(); });
    RBrwg->onClick([this] { RBrwgClick(); });
    RBsrg->onClick([this] { RBsrgClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

// Stores 0, the one passing value; the table in BtnOKClick must keep its entries in the same order
// as these handlers.
void TFFrage8::RBgrClick() {
    Wahl8 = 0;
    BtnOK->setEnabled(true);
}

void TFFrage8::RBbwrClick() {
    Wahl8 = 1;
    BtnOK->setEnabled(true);
}

void TFFrage8::RBswrClick() {
    Wahl8 = 2;
    BtnOK->setEnabled(true);
}

void TFFrage8::RBrwgClick() {
    Wahl8 = 3;
    BtnOK->setEnabled(true);
}

// Schwarz-Rot-Gold, index 4, the only wrong choice that does not end the run.
void TFFrage8::RBsrgClick() {
    Wahl8 = 4;
    BtnOK->setEnabled(true);
}

// Index 0 passes with nextStep(8); indices 1 to 3 each give one remark and the failure verdict and
// end the run; index 4 gives two remarks and askAgain in place of a step. A click on
// Schwarz-Rot-Gold stores 4, and at(4) picks the last outcome; at() throws beyond 4.
void TFFrage8::BtnOKClick() {
    // By the value of Wahl8.
    const std::array<Outcome, 5> outcomes{{
        {{u"Richtig! - Jetzt kommt die letzte leichte Frage!"_s}, nextStep(8)},
        {{u"Die Idee der Revolution haben wir zwar den Franzosen geklaut, die Farben unserer Flagge jedoch nicht!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"Wir Badner sind aufrechte Demokraten und würden niemals diese Farben für unsere schöne Flagge wählen!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"Mit den Farben liegen Sie total daneben! Das waren die der italienischen Flagge."_s,
          failureVerdict()},
         Step::Ende},
        {{u"Die deutsche Nationalflagge stammt zwar auch von uns Badnern, trotzdem hat unsere Flagge nicht "
          u"exakt die gleichen Farben."_s,
          u"Ich bin mal nicht so und geb Ihnen noch ´ne Chance..."_s},
         askAgain},
    }};
    conclude(state_, outcomes.at(Wahl8));
}

// Unlike questions 5, 7 and 9, giving up here adds failureVerdict after the remark.
void TFFrage8::BtnAufgebenClick() {
    conclude(state_,
             {{u"Sie geben jetzt schon auf? Die schweren Fragen kommen doch erst noch!"_s, failureVerdict()},
              Step::Ende});
}

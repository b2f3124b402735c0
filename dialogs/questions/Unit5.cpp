// Question 5: only the Swabian passes; every other answer fails with its own remark.
#include "dialogs/questions/Unit5.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the four choices, OK and Aufgeben, and wires each click to its handler; nothing is scored
// until OK is pressed, and the outcome is decided by Wahl5 alone.
TFFrage5::TFFrage5(QuizState& state) : Form(u"Frage 5 von 15"_s, {368, 173}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    RadioGroup1  = new GroupBox(this, {24, 24, 185, 113}, u"Wer ist unser \"Staatsfeind Nr.1\"?"_s);
    // These radio buttons are children of the form, not of RadioGroup1, so their rectangles are
    // form coordinates laid over the group's frame, and the tab list below names each of them.
    RBKommunist  = new RadioButton(this, {32, 48, 113, 17}, u"Der Kommunist"_s);
    RBKapitalist = new RadioButton(this, {32, 64, 113, 17}, u"Der Kapitalist"_s);
    RBSchwabe    = new RadioButton(this, {32, 80, 113, 17}, u"Der Schwabe"_s);
    RBAnarchist  = new RadioButton(this, {32, 96, 113, 17}, u"Der Anarchist"_s);
    Label1       = new Label(this, {224, 24}, u" Themengebiet:"_s, heading);
    Label2       = new Label(this, {232, 48}, u"Politik"_s, topic);
    BtnOK        = new Button(this, ButtonKind::OK, u"&OK"_s, {248, 88, 89, 25});
    BtnAbbrechen = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {248, 128, 89, 25});
    Label3       = new Label(this, {24, 144}, u"Passwort für Frage 5: Sommerfest"_s, jumpCode);
    // clang-format on
    introduce(this, Label1, Label2, RadioGroup1->title());
    // OK stays grey until a radio button is clicked, so the default Wahl5 of 0 is never scored
    // without a choice; each handler stores its value and only then enables OK.
    BtnOK->setEnabled(false);
    setHint(BtnAbbrechen, u"Hiermit beenden Sie das Programm."_s);
    // Tab order runs through the group and its four options, then Aufgeben before OK, although OK
    // sits above Aufgeben on screen.
    setTabStops(this, {RadioGroup1, RBKommunist, RBKapitalist, RBSchwabe, RBAnarchist, BtnAbbrechen, BtnOK});

    RBKommunist->onClick([this] { RBKommunistClick(); });
    RBKapitalist->onClick([this] { RBKapitalistClick(); });
    RBSchwabe->onClick([this] { RBSchwabeClick(); });
    RBAnarchist->onClick([this] { RBAnarchistClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAbbrechen->onClick([this] { BtnAbbrechenClick(); });
}

void TFFrage5::RBKommunistClick() {
    Wahl5 = 0;
    BtnOK->setEnabled(true);
}

void TFFrage5::RBKapitalistClick() {
    Wahl5 = 1;
    BtnOK->setEnabled(true);
}

// The values do not follow the screen: the Swabian, third on screen, is 3.
void TFFrage5::RBSchwabeClick() {
    Wahl5 = 3;
    BtnOK->setEnabled(true);
}

void TFFrage5::RBAnarchistClick() {
    Wahl5 = 2;
    BtnOK->setEnabled(true);
}

// The outcome is looked up with at(), which throws for an index past 3; the handlers only ever
// store 0 to 3. Index 3, the Swabian, is the one outcome with nextStep(5) and no failureVerdict,
// and indices 0 to 2 all go to Step::Ende.
void TFFrage5::BtnOKClick() {
    // By the value of Wahl5.
    const std::array<Outcome, 4> outcomes{{
        {{u"Sind wir etwa Amerikaner???"_s, failureVerdict()}, Step::Ende},
        {{u"Sind wir etwa Kommunisten???"_s, failureVerdict()}, Step::Ende},
        {{u"Die sind doch harmlos!"_s, failureVerdict()}, Step::Ende},
        {{u"Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, als der Schwabe. "
          u"Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. Die Aufgabe war aber auch nicht "
          u"schwer, oder?"_s},
         nextStep(5)},
    }};
    conclude(state_, outcomes.at(Wahl5));
}

// Giving up ends the run with one remark and Step::Ende, without the failureVerdict that each
// wrong choice adds.
void TFFrage5::BtnAbbrechenClick() {
    conclude(
        state_,
        {{u"Also bitte!!! Du kennst dass Badnerlied auswendig, aber versagst bei der billigen Frage???"_s},
         Step::Ende});
}

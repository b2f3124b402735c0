// Question 3: only the Badnerlied passes; "Die, Die my Schwob" earns another try every time.
// The give-up button is of kind Abort, so no key gives up here.
#include "dialogs/questions/Unit3.h"

#include "dialogs/questions/QuestionRules.h"

#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the anthem choice: four radio buttons framed by RadioGroup1 on the left, and the topic,
// OK and give-up on the right, with the password label below. OK starts disabled until one option
// is clicked.
Tffrage3::Tffrage3(QuizState& state) : Form(u"Frage 3 von 15"_s, {407, 164}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 11, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 11, Regular, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    RadioGroup1   = new GroupBox(this, {24, 24, 241, 105}, u"Wie lautet der Name unserer Nationalhymne ?"_s);
    // The radio buttons belong to the form itself and are only placed over the box. Their widths
    // differ so that each title fits.
    RBDeutschland = new RadioButton(this, {32, 40, 209, 17}, u"Das Lied der Deutschen"_s);
    RBBaden       = new RadioButton(this, {32, 56, 217, 17}, u"Das Lied der Badner (Badnerlied)"_s);
    RBFrankreich  = new RadioButton(this, {32, 72, 225, 17}, u"La Marseillaise (oder wie man des schreibt)"_s);
    RBSchwaben    = new RadioButton(this, {32, 88, 129, 17}, u"Die, Die my Schwob"_s);
    Label1        = new Label(this, {296, 24}, u"Themengebiet"_s, heading);
    Label2        = new Label(this, {296, 48}, u"Kultur/Politik"_s, topic);
    BtnOK         = new Button(this, ButtonKind::OK, u"&OK"_s, {296, 72, 89, 25});
    BtnAbbrechen  = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {296, 104, 89, 25});
    Label3        = new Label(this, {24, 136}, u"Passwort für Frage 3: Stadttor"_s, jumpCode);
    // clang-format on
    introduce(this, Label1, Label2, RadioGroup1->title());
    BtnOK->setEnabled(false);
    setHint(BtnAbbrechen, u"Kommens Sie bloß nicht auf die Idee, jetzt schon aufzugeben!"_s);
    setTabStops(this, {RadioGroup1, RBDeutschland, RBBaden, RBFrankreich, RBSchwaben, BtnAbbrechen, BtnOK});

    RBDeutschland->onClick([this] { RBDeutschlandClick(); });
    RBBaden->onClick([this] { RBBadenClick(); });
    RBFrankreich->onClick([this] { RBFrankreichClick(); });
    RBSchwaben->onClick([this] { RBSchwabenClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAbbrechen->onClick([this] { BtnAbbrechenClick(); });
}

// Each handler records its index in Wahl3 and enables OK. The index order must match the outcomes
// array in BtnOKClick.
void Tffrage3::RBDeutschlandClick() {
    Wahl3 = 0;
    BtnOK->setEnabled(true);
}

void Tffrage3::RBBadenClick() {
    Wahl3 = 1;
    BtnOK->setEnabled(true);
}

void Tffrage3::RBFrankreichClick() {
    Wahl3 = 2;
    BtnOK->setEnabled(true);
}

void Tffrage3::RBSchwabenClick() {
    Wahl3 = 3;
    BtnOK->setEnabled(true);
}

void Tffrage3::BtnOKClick() {
    // By the value of Wahl3.
    const std::array<Outcome, 4> outcomes{{
        {{u"Nichts gegen das Lied, aber das beansprucht ja jeder für sich!!! Darum lass ich die Antwort nicht gelten!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"Keine Angst, es wird schon noch schwerer!"_s}, nextStep(3)},
        {{u"Nichts gegen unsere europäischen Nachbarn, aber Baden ist noch nicht französisch!"_s,
          failureVerdict()},
         Step::Ende},
        {{u"Nein, das war´s leider nicht. Aber der Titel gefällt mir. Darum bekommen Sie nochmal ´ne Chance!"_s},
         askAgain},
    }};
    // Index 0 (Deutschland) and index 2 (Frankreich) end with failureVerdict(). Index 1 (Baden)
    // moves on with nextStep(3). Index 3 (Schwaben) gets askAgain, with no try counter passed.
    // at() throws std::out_of_range above 3, a value the click handlers never store. Example:
    // clicking RBSchwaben stores 3, so the form asks again.
    conclude(state_, outcomes.at(Wahl3));
}

void Tffrage3::BtnAbbrechenClick() {
    // Giving up ends with Step::Ende and counts nothing.
    conclude(state_, {{u"Na, doch kein Badner?"_s}, Step::Ende});
}

// Question 6: France and Switzerland must be ticked, Liechtenstein, Luxembourg and Poland must
// not; Austria and Württemberg pass either way, each with a remark. Every error is reported
// before the verdict.
#include "dialogs/questions/Unit6.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/MessageBox.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds seven check boxes inside GroupBox1, with rectangles relative to the group, plus OK and
// Aufgeben; the boxes' states are read only in BtnOKClick.
TFFrage6::TFFrage6(QuizState& state) : Form(u"Frage 6 von 15"_s, {374, 194}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Bold, Colour::Navy};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    GroupBox1       = new GroupBox(this, {16, 16, 209, 145}, u"Welche Länder grenzen an Baden an?"_s);
    CBFrankreich    = new CheckBox(GroupBox1, {8, 24, 97, 17}, u"Frankreich"_s);
    CBLiechtenstein = new CheckBox(GroupBox1, {8, 40, 97, 17}, u"Liechtenstein"_s);
    CBSchwaben      = new CheckBox(GroupBox1, {8, 56, 97, 17}, u"Württemberg"_s);
    CBOesterreich   = new CheckBox(GroupBox1, {8, 72, 97, 17}, u"Österreich"_s);
    CBPolen         = new CheckBox(GroupBox1, {8, 88, 97, 17}, u"Polen"_s);
    CBLuxemburg     = new CheckBox(GroupBox1, {8, 104, 97, 17}, u"Luxemburg"_s);
    CBSchweiz       = new CheckBox(GroupBox1, {8, 120, 97, 17}, u"Schweiz"_s);
    Label1          = new Label(this, {248, 16}, u" Themengebiet:"_s, heading);
    Label2          = new Label(this, {264, 40}, u"Erdkunde"_s, topic);
    BtnOK           = new Button(this, ButtonKind::OK, u"&OK"_s, {264, 112, 75, 25});
    BtnAufgeben     = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {264, 152, 75, 25});
    Label3          = new Label(this, {16, 168}, u"Passwort für Frage 6: Dampfnudelei"_s, jumpCode);
    // clang-format on
    introduce(this, Label1, Label2);
    // OK starts grey, so at least one click on a box is needed before the answer can be judged.
    BtnOK->setEnabled(false);
    setHint(CBSchwaben, u":-("_s);
    setHint(BtnOK, u"Klicken Sie hier, wenn sie sicher sind, dass Sie alles richtig angekreuzt haben"_s);
    setHint(BtnAufgeben, u"Klicken Sie hier, wenn Sie keine Ahnung von Erdkunde haben"_s);
    // Tab moves between the group, OK and Aufgeben; the second list orders the boxes inside the
    // group from top to bottom as they appear.
    setTabStops(this, {GroupBox1, BtnOK, BtnAufgeben});
    setTabStops(GroupBox1,
                {CBFrankreich, CBLiechtenstein, CBSchwaben, CBOesterreich, CBPolen, CBLuxemburg, CBSchweiz});

    CBFrankreich->onClick([this] { CBFrankreichClick(); });
    CBLiechtenstein->onClick([this] { CBLiechtensteinClick(); });
    CBSchwaben->onClick([this] { CBSchwabenClick(); });
    CBOesterreich->onClick([this] { CBOesterreichClick(); });
    CBPolen->onClick([this] { CBPolenClick(); });
    CBLuxemburg->onClick([this] { CBLuxemburgClick(); });
    CBSchweiz->onClick([this] { CBSchweizClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

// Ticking or unticking any box counts as an answer, even one that leaves nothing ticked.
void TFFrage6::CBFrankreichClick() {
    BtnOK->setEnabled(true);
}

// Like every box handler, this only enables OK; which boxes are ticked is read from the controls
// when OK is pressed, never stored.
void TFFrage6::CBLiechtensteinClick() {
    BtnOK->setEnabled(true);
}

void TFFrage6::CBSchwabenClick() {
    BtnOK->setEnabled(true);
}

void TFFrage6::CBOesterreichClick() {
    BtnOK->setEnabled(true);
}

void TFFrage6::CBPolenClick() {
    BtnOK->setEnabled(true);
}

void TFFrage6::CBLuxemburgClick() {
    BtnOK->setEnabled(true);
}

void TFFrage6::CBSchweizClick() {
    BtnOK->setEnabled(true);
}

// The strict checks are France and Switzerland ticked and Liechtenstein, Luxembourg and Poland
// unticked; Austria and Württemberg never make the answer wrong. With nothing ticked, the France
// and Switzerland messages both show before the verdict.
void TFFrage6::BtnOKClick() {
    // All five strict checks run, so the user learns every mistake at once.
    bool wrong = false;
    if (!CBFrankreich->isChecked()) {
        showMessage(u"Das Elsass gehört immer noch zu Frankreich und damit grenzt Frankreich an Baden an!"_s);
        wrong = true;
    }
    if (CBLiechtenstein->isChecked()) {
        showMessage(u"Liechtenstein grenzt nicht an Baden an!"_s);
        wrong = true;
    }
    if (CBLuxemburg->isChecked()) {
        showMessage(u"Luxemburg grenzt an das Saarland und Rheinland Pfalz, aber keineswegs an Baden!"_s);
        wrong = true;
    }
    if (CBPolen->isChecked()) {
        showMessage(u"Baden liegt nicht im Ostblock - also liegt Polen nicht an der Grenze von Baden!"_s);
        wrong = true;
    }
    if (!CBSchweiz->isChecked()) {
        showMessage(u"Wieso sollte die Schweiz nicht an Baden grenzen?"_s);
        wrong = true;
    }
    // Any failed check ends the run with the failure verdict alone, after its messages, and
    // returns before the step is set or the Austria and Württemberg remarks can show.
    if (wrong) {
        conclude(state_, {{failureVerdict()}, Step::Ende});
        return;
    }

    // The step is set directly rather than through conclude, so the remarks that follow are only
    // messages and do not touch the result.
    state_.Schritt = nextStep(6);
    if (CBOesterreich->isChecked())
        showMessage(
            u"Wenn man den Bodensee als Grenzgewässer ansieht, kann man die Antwort \"Österreich\" grad "
            u"noch so durchgehen lassen..."_s);
    if (!CBSchwaben->isChecked())
        showMessage(u"Württemberg liegt zwar leider an der Grenze zu Baden, aber Sie haben es sicher nur "
                    u"deshalb nicht angekreuzt, weil Sie es nicht als Land sondern als \"Fußkrankenkolonie\" "
                    u"angesehen haben ;-) Daher lass ich die Antwort gelten!"_s);
    // Praise only for the exact border set: France, Switzerland and Württemberg ticked, Austria
    // unticked. Ticking Austria and leaving Württemberg out still passes but shows both remarks
    // above and no praise; either one alone shows its one remark instead.
    if (!CBOesterreich->isChecked() && CBSchwaben->isChecked())
        showMessage(u"Sie haben scheinbar einen guten Erdkundelehrer gehabt - Alles richtg - !"_s);
}

// Giving up ends with its own remark and Step::Ende, without failureVerdict.
void TFFrage6::BtnAufgebenClick() {
    conclude(state_, {{u"Naja, so schwer wäre das nun wirklich nicht gewesen!"_s}, Step::Ende});
}

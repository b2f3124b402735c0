// Question 10: the given names stand in red, the surname goes into the field beside them.
#include "dialogs/questions/Unit10.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Question 10 shows its own jump code, Turnerbund1903, at the foot; the jump-code table maps it to
// step 10.
TFFrage10::TFFrage10(QuizState& state) : Form(u"Frage 10 von 15"_s, {427, 274}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy};
    const Font question{u"MS Sans Serif"_s, 16, Bold, Colour::Maroon};
    const Font givenNames{u"MS Sans Serif"_s, 21, Bold, Colour::Red};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label6      = new Label(this, {24, 16}, u"Themengebiet:"_s, heading);
    Label7      = new Label(this, {160, 16}, u"Geschichte"_s, topic);
    Label1      = new Label(this, {24, 56}, u"Wie hieß der berühmte Badische Revolutionär,"_s, question);
    Label2      = new Label(this, {24, 80}, u"der am 28.9.1811 in Eichtersheim bei Sinsheim"_s, question);
    Label3      = new Label(this, {24, 104}, u"geboren wurde?"_s, question);
    Label4      = new Label(this, {24, 152}, u"Anselm Jakob Till"_s, givenNames);
    EMorlak     = new Edit(this, {224, 152, 121, 21});
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {24, 200, 89, 25});
    BtnAufgeben = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {312, 200, 89, 25});
    Label5      = new Label(this, {24, 248}, u"Passwort für Frage 10: Turnerbund1903"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label6, Label7);
    Label1->runsOnIn({Label2, Label3});
    // OK stays disabled until EMorlakChange finds text left after trimming.
    BtnOK->setEnabled(false);
    EMorlak->setAccessibleName(u"Antwort: Nachname des Revolutionärs"_s);
    setHint(EMorlak, u"Eberhard Zinsle war's nicht. Des war nämlich 'ne Schwabensau!"_s);
    setHint(BtnOK, u"Na, die richtige Lösung gefunden?"_s);
    setHint(BtnAufgeben, u"Wenn Sie hier draufklicken, sind Sie kein Badner!"_s);
    setTabStops(this, {EMorlak, BtnOK, BtnAufgeben});

    // Every edit goes through trimAnswer, which also keeps OK's state in step with the field.
    EMorlak->onChange([this] { EMorlakChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

void TFFrage10::EMorlakChange() {
    trimAnswer(EMorlak, BtnOK);
}

void TFFrage10::BtnOKClick() {
    // The field is compared after folding to upper case, and a right answer goes on to question 11
    // via nextStep(10). A wrong answer hands wrongAnswer this question's own counter, Versuche10,
    // with the messages for another try and for the third wrong answer, whose verdict is the one
    // with leading points.
    if (matchesUpper(EMorlak->text(), u"MORLAK"_s))
        conclude(state_, {{u"Sie haben wohl auch einen guten Geschichtslehrer gehabt!"_s}, nextStep(10)});
    else
        conclude(state_, wrongAnswer(state_.Versuche10,
                                     {u"Nein, die Antwort war leider falsch."_s,
                                      u"Sie bekommen aber nochmal ´ne Chance..."_s},
                                     {u"Das war die dritte falsche Antwort. Das heißt..."_s,
                                      failureVerdictWithPoints()}));
}

void TFFrage10::BtnAufgebenClick() {
    // Giving up ends the run at once, whatever tries are left.
    conclude(state_, {{u"Tja, die leichten Fragen sind vorbei..."_s}, Step::Ende});
}

// Question 15: Benz is a Badener, and the A-Klasse is built in Baden. "RASTSTATT" is so nearly
// right that it costs no try. The dialog shows no hints: nothing may distract at the last step.
#include "dialogs/questions/Unit15.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the last question: a quotation, a six-line claim and the question line, then OK, the
// answer field ERastatt and give-up in one row, and the password label at the bottom.
TFFrage15::TFFrage15(QuizState& state) : Form(u"DIE LETZE FRAGE"_s, {470, 333}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy};
    const Font quotation{u"Arioso"_s, 19, Bold, Colour::Maroon, 347};
    const Font claim{u"MS Sans Serif"_s, 13, Bold, Colour::Green};
    const Font question{u"MS Sans Serif"_s, 13, Bold, Colour::Red};
    const Font answer{u"MS Sans Serif"_s, 13, Regular, Colour::WindowText};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label4   = new Label(this, {16, 16}, u"Themengebiet:"_s, heading);
    Label1   = new Label(this, {152, 16}, u"Wirtschaft"_s, topic);
    Label2   = new Label(this, {40, 64}, u"Oh Lord, won't you buy me a Mercedes Benz..."_s, quotation);
    Label3   = new Label(this, {16, 120}, u"Auch wenn die Schwaben Daimler-Chrysler gerne für sich"_s, claim);
    Label5   = new Label(this, {16, 136}, u"beanspruchen und den Namen des Badners Benz aus dem"_s, claim);
    Label7   = new Label(this, {16, 152}, u"Konzernnamen gestrichen haben, heißt die Tochterfirma"_s, claim);
    Label6   = new Label(this, {16, 168}, u"auch weiterhin immer noch Mercedes-Benz und nicht Daimler."_s, claim);
    Label8   = new Label(this, {16, 184}, u"Auch ist Stuttgart nicht die einzige Stadt, in der Benz produ-"_s, claim);
    Label9   = new Label(this, {16, 200}, u"ziert. "_s, claim);
    Label10  = new Label(this, {16, 240}, u"Wie heißt die badische Stadt, in der die A-Klasse gebaut wird?"_s, question);
    BtnOK    = new Button(this, ButtonKind::OK, u"&OK"_s, {16, 272, 81, 25});
    ERastatt = new Edit(this, {128, 272, 193, 24});
    BitBtn2  = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {352, 272, 83, 25});
    Label11  = new Label(this, {16, 312}, u"Passwort für Frage 15: 5830264"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label4, Label1);
    // The claim runs over Label3 to Label9, passed in screen order, in which Label7 comes before
    // Label6.
    Label3->runsOnIn({Label5, Label7, Label6, Label8, Label9});
    applyFont(ERastatt, answer);
    BtnOK->setEnabled(false);
    ERastatt->setAccessibleName(u"Antwort: die Stadt der A-Klasse"_s);
    // Tab order starts at the answer field, even though OK sits to its left on screen.
    setTabStops(this, {ERastatt, BtnOK, BitBtn2});

    ERastatt->onChange([this] { ERastattChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BitBtn2->onClick([this] { BitBtn2Click(); });
}

// Runs on every edit and hands BtnOK to trimAnswer. After the constructor disables the button,
// this is the only call in this file that changes it.
void TFFrage15::ERastattChange() {
    trimAnswer(ERastatt, BtnOK);
}

// There are three cases, tested in order. An upperAscii form equal to RASTATT passes with
// nextStep(15). RASTSTATT gets askAgain and never reaches wrongAnswer, so state_.Versuche15 stays
// unchanged however often it is typed. Any other text goes through wrongAnswer with that counter,
// and its final list places failureVerdict() between the failure line and two hints.
void TFFrage15::BtnOKClick() {
    // Only upper-casing is applied here, with no trimming. A stray blank therefore lands in the
    // wrong-answer branch unless the field text was already trimmed.
    const QString answer = upperAscii(ERastatt->text());
    if (answer == u"RASTATT"_s)
        conclude(state_, {{u"SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"_s}, nextStep(15)});
    else if (answer == u"RASTSTATT"_s) // right in principle: no try is counted
        conclude(state_,
                 {{u"Im Prinzip war die Antwort richtig."_s, u"Aber Rastatt schreibt man mit einem -st-."_s,
                   u"Jetzt tippen Sie das Wort bitte nochmal richtig ein - damit Sie´s lernen..."_s},
                  askAgain});
    else
        conclude(state_,
                 wrongAnswer(state_.Versuche15,
                             {u"Das war falsch! Jetzt strengen sie sich aber mal bitte an! Das ist "
                              u"immerhin die letzte Frage..."_s},
                             {u"Jetzt haben Sie tatsächlich noch die letzte Frage falsch beantwortet!"_s,
                              failureVerdict(),
                              u"Aber ein Tipp für´s nächste mal: Die Stadt wird auch in den offiziellen "
                              u"Strophen des Badnerlieds erwähnt...!"_s,
                              u"... und das SWR3 New Pop Festival ist auch jedes Jahr dort."_s}));
}

void TFFrage15::BitBtn2Click() {
    conclude(state_, {{u"Bei der letzten Frage wollen Sie aufgeben? - Selbst Schuld..."_s}, Step::Ende});
}

// Question 11: which Free State claims our anthem; the field sits between OK and give-up.
#include "dialogs/questions/Unit11.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Like question 10, this dialog shows its jump code, Hochmoorkranich, which the jump-code table
// maps to step 11.
TFFrage11::TFFrage11(QuizState& state) : Form(u"Frage 11 von 15"_s, {423, 211}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy, 48};
    const Font question{u"MS Sans Serif"_s, 16, Bold, Colour::Maroon};
    const Font answer{u"MS Sans Serif"_s, 13, Regular, Colour::WindowText};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label1      = new Label(this, {24, 16}, u"Themengebiet:"_s, heading);
    Label2      = new Label(this, {160, 16}, u"Kultur"_s, topic);
    Label3      = new Label(this, {24, 48}, u"Welcher \"Deutsche Demokratische Freistaat\""_s, question);
    Label4      = new Label(this, {24, 72}, u"behauptet unverschämter Weise, wir hätten"_s, question);
    Label5      = new Label(this, {24, 96}, u"das Badnerlied von ihm geklaut?"_s, question);
    // On screen the field sits between OK and give-up, but the tab order set below starts at the
    // field.
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {32, 144, 89, 25});
    ESachsen    = new Edit(this, {144, 144, 137, 24});
    BtnAufgeben = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {304, 144, 89, 25});
    Label6      = new Label(this, {32, 184}, u"Passwort für Frage 11: Hochmoorkranich"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label1, Label2);
    // The field gets its own regular font, unlike question 10's field, which keeps the default.
    applyFont(ESachsen, answer);
    // OK waits for text; ESachsenChange enables it through trimAnswer.
    BtnOK->setEnabled(false);
    ESachsen->setAccessibleName(u"Antwort: der Freistaat"_s);
    setHint(BtnOK, u"Hoffentlich haben Sie das richtige hingeschrieben..."_s);
    setHint(BtnAufgeben, u"Sie werden doch nicht aufgeben wollen?"_s);
    setTabStops(this, {ESachsen, BtnOK, BtnAufgeben});

    ESachsen->onChange([this] { ESachsenChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

void TFFrage11::ESachsenChange() {
    trimAnswer(ESachsen, BtnOK);
}

void TFFrage11::BtnOKClick() {
    // SACHSEN is compared against the field folded to upper case, and a right answer leads to
    // question 12 via nextStep(11). Wrong answers are counted in Versuche11, and the third one
    // ends with the plain verdict, without question 10's leading points.
    if (matchesUpper(ESachsen->text(), u"SACHSEN"_s))
        conclude(
            state_,
            {{u"Ja! Kaum sind die Ossis nichtmehr eingemauert, denken sie, sie könnten alles für sich beanspruchen!!!"_s},
             nextStep(11)});
    else
        conclude(state_, wrongAnswer(state_.Versuche11,
                                     {u"Nein, ihre Antwort war leider nicht richtig!"_s,
                                      u"Ich geb ihnen aber nochmal ´ne Chance."_s},
                                     {u"Schon wieder falsch..."_s, failureVerdict()}));
}

void TFFrage11::BtnAufgebenClick() {
    // Giving up ends the run, and no try is counted.
    conclude(state_, {{u"So schwer war die Frage aber nicht. Es gibt in Deutschland ja nur 3 Freistaaten."_s},
                      Step::Ende});
}

// Question 13: "Schwowe schaffe, Badner ...": the word goes into the field after "Badner".
#include "dialogs/questions/Unit13.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the saying as two lines with the answer field right after the word Badner. A framed
// spelling notice sits on the right, OK and give-up lie below it, and the password label is at the
// bottom left.
TFFrage13::TFFrage13(QuizState& state) : Form(u"Frage 13 von 15"_s, {459, 157}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 13, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 13, Bold, Colour::Navy};
    const Font sayingFirst{u"Arioso"_s, 29, Bold, Colour::WindowText, 199};
    const Font sayingSecond{u"Arioso"_s, 27, Bold, Colour::WindowText, 81};
    const Font answer{u"MS Sans Serif"_s, 19, Regular, Colour::WindowText};
    const Font advice{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label2      = new Label(this, {24, 16}, u"Themengebiet:"_s, heading);
    Label3      = new Label(this, {144, 16}, u"Volksweisheiten"_s, topic);
    Label4      = new Label(this, {32, 48}, u"Schwowe schaffe,"_s, sayingFirst);
    Label5      = new Label(this, {32, 88}, u"Badner"_s, sayingSecond);
    // The field sits at the same height as Label5, just right of it, so the missing word is typed
    // where it belongs in the saying.
    EDenken     = new Edit(this, {128, 88, 97, 32});
    GroupBox1   = new GroupBox(this, {272, 16, 169, 97}, u"Achtung!"_s, advice);
    // The four notice lines are created with GroupBox1 as parent, so their small coordinates place
    // them within the box's 169 by 97 area and not on the form at large.
    Label6      = new Label(GroupBox1, {8, 24}, u"Um Rechtschreibfehler zu"_s, advice);
    Label7      = new Label(GroupBox1, {8, 40}, u"vermeiden, geben Sie das"_s, advice);
    Label8      = new Label(GroupBox1, {8, 56}, u"fehlende Wort am besten"_s, advice);
    Label9      = new Label(GroupBox1, {8, 72}, u"in HOCHDEUTSCH ein."_s, advice);
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {272, 128, 81, 25});
    BtnAufgeben = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {360, 128, 81, 25});
    Label10     = new Label(this, {24, 136}, u"Passwort für Frage 13: Kirschbluete"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label2, Label3);
    Label4->runsOnIn({Label5});
    Label6->runsOnIn({Label7, Label8, Label9});
    applyFont(EDenken, answer);
    BtnOK->setEnabled(false);
    EDenken->setAccessibleName(u"Antwort: das fehlende Wort"_s);
    setHint(EDenken, u"Tja, was machen wir Badner im Gegensatz zu den Schwaben???"_s);
    setHint(BtnAufgeben, u"Geben Sie bloß nicht auf. Sie haben nur noch 3 Fragen vor sich!"_s);
    setTabStops(this, {EDenken, BtnOK, BtnAufgeben, GroupBox1});

    EDenken->onChange([this] { EDenkenChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

void TFFrage13::EDenkenChange() {
    // Runs on every edit and hands BtnOK to trimAnswer. After the constructor disables the button,
    // nothing else in this file changes it.
    trimAnswer(EDenken, BtnOK);
}

void TFFrage13::BtnOKClick() {
    // Only upper-casing is done here, with no trimming, so the result must equal one of three
    // accepted forms exactly: DENKEN, DENGE or DENKE. A match moves on with nextStep(13). Any
    // other text makes wrongAnswer build the outcome from state_.Versuche13, a message that offers
    // another try, and a final list ending in failureVerdict().
    const QString answer = upperAscii(EDenken->text());
    if (answer == u"DENKEN"_s || answer == u"DENGE"_s || answer == u"DENKE"_s)
        conclude(state_, {{u"Richtig! Noch zwei Fragen!"_s}, nextStep(13)});
    else
        conclude(state_,
                 wrongAnswer(state_.Versuche13,
                             {u"Nein, das war leider falsch. Sie haben aber noch ´nen Versuch"_s},
                             {u"Die Frage war im Vergleich zu der vorherigen aber wirklich billig - Sie "
                              u"haben sie trotzdem falsch beantwortet..."_s,
                              failureVerdict()}));
}

void TFFrage13::BtnAufgebenClick() {
    // Giving up goes straight to Step::Ende and leaves state_.Versuche13 as it is.
    conclude(state_, {{u"Es wären nur noch 3 Fragen zu beantworten gewesen..."_s}, Step::Ende});
}

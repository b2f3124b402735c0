// Question 4: "In ... die Fabrik": any wrong town ends the test at once.
#include "dialogs/questions/Unit4.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the verse question: a three-line introduction, then the four-line verse with EMannheim
// set into its second line. OK and give-up sit below, and the password label is at the bottom.
TFFrage4::TFFrage4(QuizState& state) : Form(u"Frage 4 von 15"_s, {383, 303}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy, 179};
    const Font intro{u"MS Sans Serif"_s, 11, Regular, Colour::Navy};
    const Font verse{u"MS Sans Serif"_s, 16, Bold, Colour::Maroon};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red, 187};
    // clang-format off
    Label9      = new Label(this, {16, 16}, u"Themengebiet:"_s, heading);
    Label10     = new Label(this, {152, 16}, u"Kultur/Politk/Erdkunde"_s, topic);
    Label1      = new Label(this, {16, 48}, u"Sie kennen das Badnerlied zumindest vom Namen her. Beweisen Sie, dass"_s, intro);
    Label2      = new Label(this, {16, 64}, u"Sie auch den Text auswendig können, indem Sie die fehlende Textstelle"_s, intro);
    Label3      = new Label(this, {16, 80}, u"vervollständigen:"_s, intro);
    Label4      = new Label(this, {16, 112}, u"In Karlsruh' ist die Residenz,"_s, verse);
    Label5      = new Label(this, {16, 136}, u"In"_s, verse);
    // The field fills the gap between the In label and Label7. Label7 starts at x 112, just past
    // the field's right edge at 105, so moving or widening the field means moving Label7 too.
    EMannheim   = new Edit(this, {40, 136, 65, 21});
    Label7      = new Label(this, {112, 136}, u"die Fabrik"_s, verse);
    Label6      = new Label(this, {16, 160}, u"In Rastatt steht die Festung"_s, verse);
    Label8      = new Label(this, {16, 184}, u"Und das ist Badens Glück"_s, verse);
    BtnOk       = new Button(this, ButtonKind::OK, u"&OK"_s, {16, 232, 89, 25});
    BBAbbrechen = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {232, 232, 89, 25});
    Label11     = new Label(this, {16, 272}, u"Passwort für Frage 4: Wiesenhang"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label9, Label10);
    Label1->runsOnIn({Label2, Label3});
    // The verse with its gap, where the answer goes.
    Label4->runsOnIn({Label5, Label7, Label6, Label8});
    // The field is a separate control, so the verse label carries a spoken version of the whole
    // verse with an ellipsis where the field stands.
    Label4->setAccessibleName(
        u"In Karlsruh' ist die Residenz, In … die Fabrik, In Rastatt steht die Festung, Und das ist Badens Glück"_s);
    BtnOk->setEnabled(false);
    EMannheim->setAccessibleName(u"Antwort: die fehlende Stadt im Badnerlied"_s);
    setHint(EMannheim, u"Tja, wo ist sie bloß, die Fabrik?"_s);
    setHint(BtnOk, u"Bestätigen Sie hier ihre Eingabe"_s);
    setHint(BBAbbrechen, u"Wenn Sie Badner werden wollen, dürfen Sie hier nicht klicken."_s);
    setTabStops(this, {EMannheim, BtnOk, BBAbbrechen});

    EMannheim->onChange([this] { EMannheimChange(); });
    BtnOk->onClick([this] { BtnOkClick(); });
    BBAbbrechen->onClick([this] { BBAbbrechenClick(); });
}

void TFFrage4::EMannheimChange() {
    // Called on every edit with BtnOk. After the constructor disables the button, trimAnswer is
    // the only code in this file that changes it.
    trimAnswer(EMannheim, BtnOk);
}

void TFFrage4::BtnOkClick() {
    // Three spellings of the upperAscii form are accepted: MANNHEIM, MANNEM and MONNEM. No try
    // counter is kept for this question and wrongAnswer is not used, so any other text goes
    // straight to Step::Ende with failureVerdict().
    const QString answer = upperAscii(EMannheim->text());
    if (answer == u"MANNHEIM"_s || answer == u"MANNEM"_s || answer == u"MONNEM"_s)
        conclude(state_, {{u"Gut! Und weiter geht´s!"_s}, nextStep(4)});
    else
        conclude(state_, {{u"Nein, das war´s nicht!"_s, failureVerdict()}, Step::Ende});
}

void TFFrage4::BBAbbrechenClick() {
    // Giving up also ends with Step::Ende.
    conclude(state_, {{u"Na, doch nicht so einfach, wie´s auf den ersten Blick aussieht?!?!"_s}, Step::Ende});
}

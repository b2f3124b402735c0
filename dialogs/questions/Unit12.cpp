// Question 12: where the "Forderungen des Volkes" were adopted in 1847.
#include "dialogs/questions/Unit12.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

// Builds the form: the topic heading, the question spread over three labels with the title line in
// its own font, then one row with OK, the answer field EOffenburg and the give-up button, and the
// password label at the bottom. BtnOK starts disabled.
TFFrage12::TFFrage12(QuizState& state) : Form(u"Frage 12 von 15"_s, {408, 221}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy};
    const Font question{u"MS Sans Serif"_s, 16, Bold, Colour::Navy};
    const Font title{u"Arioso"_s, 24, Bold, Colour::Maroon, 350};
    const Font answer{u"MS Sans Serif"_s, 13, Regular, Colour::WindowText};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label4     = new Label(this, {32, 16}, u"Themengebiet:"_s, heading);
    Label5     = new Label(this, {160, 16}, u"Geschichte"_s, topic);
    Label1     = new Label(this, {32, 64}, u"In welcher Stadt wurden am 12.9.1847 die"_s, question);
    Label2     = new Label(this, {24, 88}, u"\"Forderungen des Volkes in Baden\""_s, title);
    Label3     = new Label(this, {32, 120}, u"verabschiedet???"_s, question);
    BtnOK      = new Button(this, ButtonKind::OK, u"&OK"_s, {16, 160, 81, 25});
    EOffenburg = new Edit(this, {112, 160, 177, 24});
    BBAufgeben = new Button(this, ButtonKind::Cancel, u"&Aufgeben"_s, {304, 160, 81, 25});
    Label6     = new Label(this, {16, 200}, u"Passwort für Frage 12: FlaggeBlauGelb"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label4, Label5);
    // The question is split over Label1, Label2 and Label3, and runsOnIn is given the two later
    // labels in reading order.
    Label1->runsOnIn({Label2, Label3});
    applyFont(EOffenburg, answer);
    BtnOK->setEnabled(false);
    EOffenburg->setAccessibleName(u"Antwort: die Stadt der Forderungen von 1847"_s);
    setHint(EOffenburg, u"Haben Sie in Geschichte aufgepasst, oder nicht?"_s);
    setTabStops(this, {EOffenburg, BtnOK, BBAufgeben});

    EOffenburg->onChange([this] { EOffenburgChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BBAufgeben->onClick([this] { BBAufgebenClick(); });
}

void TFFrage12::EOffenburgChange() {
    // Runs on every edit of EOffenburg and passes BtnOK along. After the constructor disables the
    // button, this is the only call in this file that can change its state.
    trimAnswer(EOffenburg, BtnOK);
}

void TFFrage12::BtnOKClick() {
    // The typed text is compared through matchesUpper against OFFENBURG, and a match moves on with
    // nextStep(12). Any other text goes to wrongAnswer with the counter state_.Versuche12 and two
    // message lists: a short one that offers another try, and a long one with a hint that ends in
    // failureVerdict(). The Outcome it returns is handed to conclude.
    if (matchesUpper(EOffenburg->text(), u"OFFENBURG"_s))
        conclude(state_, {{u"Sehr Gut! Die Frage war wirklich nicht ganz einfach!"_s}, nextStep(12)});
    else
        conclude(state_,
                 wrongAnswer(state_.Versuche12,
                             {u"Nein, das war´s nicht! Sie haben aber noch `nen Versuch"_s},
                             {u"Hier zeigt sich, wer ein RICHTIGER Badner ist! - Sie sind keiner."_s,
                              u"Tipp für´s nächste mal: Die Stadt liegt einige Kilometer von der Grenze zu "
                              u"Frankreich entfernt, in der Nähe von Straßburg"_s,
                              failureVerdict()}));
}

void TFFrage12::BBAufgebenClick() {
    // Giving up goes straight to Step::Ende and never touches state_.Versuche12.
    conclude(state_, {{u"Doch kein Badner?"_s}, Step::Ende});
}

// Question 14: the dialect field and the standard-German field. Either one right passes; the
// messages say which was wrong. There is no single spelling of the dialect, hence eight forms.
#include "dialogs/questions/Unit14.h"

#include "dialogs/questions/QuestionRules.h"
#include "toolkit/TextRules.h"

#include <algorithm>
#include <array>

using namespace toolkit;
using namespace question_rules;
using namespace Qt::StringLiterals;

namespace {

// Tested in this order; the first equal form decides.
constexpr std::array<QStringView, 8> dialectForms{u"UFFSCHNIDD", u"UFFSCHNITT", u"UFFSCHNID", u"UFFSCHNIT",
                                                  u"UFSCHNIDD",  u"UFSCHNITT",  u"UFSCHNID",  u"UFSCHNIT"};

} // namespace

// Builds a form with two answer fields under the task text and a long spelling notice: EUffschnidd
// for the dialect and EAufschnitt for standard German. OK sits to the right of the first field and
// give-up to the right of the second. Both fields share the one OK button.
TFFrage14::TFFrage14(QuizState& state) : Form(u"Frage 14 von 15"_s, {479, 322}), state_(state) {
    const Font heading{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font topic{u"MS Sans Serif"_s, 16, Bold, Colour::Navy, 156};
    const Font task{u"Arial"_s, 13, Bold, Colour::Green};
    const Font important{u"Arial"_s, 13, Bold, Colour::Red};
    const Font importantSecondLine{u"Arial"_s, 13, Bold, Colour::Red, 345};
    const Font fieldName{u"MS Sans Serif"_s, 16, Bold, Colour::Blue};
    const Font jumpCode{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    // clang-format off
    Label4      = new Label(this, {16, 16}, u"Themengebiet:"_s, heading);
    Label1      = new Label(this, {160, 16}, u"Badische Linguistik"_s, topic);
    Label2      = new Label(this, {16, 56}, u"Zählen Sie 5 Wurstsorten mit 'U' auf. Trennen Sie, WENN NÖTIG, die"_s, task);
    Label3      = new Label(this, {16, 72}, u"einzelnen Worte durch Kommata."_s, task);
    Label6      = new Label(this, {16, 104}, u"WICHTIG: Da es keine einheitliche badische Rechtschreibung gibt,"_s, important);
    Label7      = new Label(this, {80, 120}, u"tippen Sie den badischen Text auf jeden Fall nochmal"_s, importantSecondLine);
    Label5      = new Label(this, {80, 136}, u"auf Hochdeutsch ein, damit das Programm die Ergebnisse"_s, important);
    Label8      = new Label(this, {80, 152}, u"einwandfrei überprüfen kann. WICHTIG ist auch, dass die"_s, important);
    Label9      = new Label(this, {80, 168}, u"badischen Ergebnisse mit 'U' anfangen. Mit welchem Buch-"_s, important);
    Label10     = new Label(this, {80, 184}, u"staben die Wörter auf Hochdeutsch beginnen, ist wurst-egal."_s, important);
    Label11     = new Label(this, {8, 216}, u"Badisch"_s, fieldName);
    EUffschnidd = new Edit(this, {120, 216, 249, 21});
    BtnOK       = new Button(this, ButtonKind::OK, u"&OK"_s, {376, 216, 81, 25});
    Label12     = new Label(this, {8, 256}, u"Hochdeutsch"_s, fieldName);
    EAufschnitt = new Edit(this, {120, 256, 249, 21});
    BtnAufgeben = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {376, 256, 81, 25});
    Label13     = new Label(this, {8, 296}, u"Passwort für Frage 14: TheaterMannsfeld"_s, jumpCode);
    // clang-format on
    question_rules::introduce(this, Label4, Label1);
    Label2->runsOnIn({Label3});
    // The six notice lines are passed in their on-screen order, which differs from their
    // numbering: Label7 comes before Label5.
    Label6->runsOnIn({Label7, Label5, Label8, Label9, Label10});
    // OK stays disabled until both fields hold text after trimming. trimOtherField upholds that
    // rule on every edit of either field.
    BtnOK->setEnabled(false);
    EUffschnidd->setAccessibleName(u"Antwort: die Wurstsorten auf Badisch"_s);
    EAufschnitt->setAccessibleName(u"Antwort: die Wurstsorten auf Hochdeutsch"_s);
    setHint(EUffschnidd, u"Tippen Sie hier bitte die Namen der Wurtstsorten auf Badisch ein."_s);
    setHint(BtnOK, u"Prüfen Sie, dass Sie sich nicht vertippt haben!"_s);
    setHint(EAufschnitt,
            u"Tippen Sie hier die deutsche Übersetzungen ein, auch wenn diese nicht mit U anfangen"_s);
    setHint(BtnAufgeben, u"Sie werden bei der vorletzten Frage doch nicht aufgeben wollen..."_s);
    setTabStops(this, {EUffschnidd, EAufschnitt, BtnOK, BtnAufgeben});

    EUffschnidd->onChange([this] { EUffschniddChange(); });
    // Each field has its own handler. The handler passes its own field as the changed one, so only
    // the other field is rewritten.
    EAufschnitt->onChange([this] { EAufschnittChange(); });
    BtnOK->onClick([this] { BtnOKClick(); });
    BtnAufgeben->onClick([this] { BtnAufgebenClick(); });
}

void TFFrage14::trimOtherField(Edit* changed, Edit* other) {
    // Writing the other field runs its own change handler, which trims this one in turn; the
    // chain ends because a trimmed field is not written again.
    other->setFieldText(trimBlanks(other->text()));
    // A blank other field disables OK whatever the changed field holds. For example, typing
    // Uffschnidd while the standard field is empty keeps OK off.
    if (other->text().isEmpty()) {
        BtnOK->setEnabled(false);
        return;
    }
    // Only a trimmed copy of the changed field is tested; its own text stays as typed. Example:
    // the other field holds Aufschnitt and the changed one holds only two spaces, so the trimmed
    // copy is empty and OK is disabled.
    BtnOK->setEnabled(!trimBlanks(changed->text()).isEmpty());
}

void TFFrage14::EUffschniddChange() {
    trimOtherField(EUffschnidd, EAufschnitt);
}

void TFFrage14::EAufschnittChange() {
    trimOtherField(EAufschnitt, EUffschnidd);
}

void TFFrage14::BtnOKClick() {
    // The dialect text is trimmed and upper-cased, then looked up among the eight forms. For
    // example, " UFFSCHNID " becomes UFFSCHNID, the third form, and counts as right.
    const QString dialect = upperAscii(trimBlanks(EUffschnidd->text()));
    const bool dialectRight = std::ranges::find(dialectForms, dialect) != dialectForms.end();
    const bool standardRight = matchesUpper(trimBlanks(EAufschnitt->text()), u"AUFSCHNITT"_s);
    // The first message always reports on the dialect field. A second one is added in every case
    // except both fields right, so a fully right answer gives a single verdict line.
    QStringList verdicts{dialectRight ? u"Sie haben die richtige Lösung gefunden!"_s
                                      : u"Die Eingabe auf Badisch war falsch."_s};
    if (!standardRight)
        verdicts << (dialectRight ? u"Aber beim Hochdeutschen haben Sie sich vertippt!"_s
                                  : u"Die Eingabe auf Hochdeutsch war auch falsch..."_s);
    else if (!dialectRight)
        verdicts << u"Wenigstens war die Eingabe auf Hochdeutsch richtig - da haben Sie aber grad nochmal "
                    u"Glück gehabt ;-)"_s;

    // One right field is enough to pass. A correct dialect with a mistyped standard field still
    // reaches nextStep(14), after the warning about the standard field.
    if (dialectRight || standardRight) {
        conclude(state_, {verdicts << u"Halten Sie sich fest: Hier kommt die letzte Frage!"_s, nextStep(14)});
        return;
    }
    // When both fields are wrong, the two verdicts are put in front of wrongAnswer's own messages.
    // The user first sees which fields failed, then the result for state_.Versuche14.
    Outcome outcome = wrongAnswer(state_.Versuche14, {u"Versuchen Sie´s nochmal!"_s},
                                  {u"Das war zuviel des Guten!"_s, failureVerdict()});
    outcome.messages = verdicts + outcome.messages;
    conclude(state_, outcome);
}

void TFFrage14::BtnAufgebenClick() {
    // Giving up goes straight to Step::Ende without touching state_.Versuche14.
    conclude(state_, {{u"Bei der vorletzten Frage geben Sie auf? - Selbst Schhuld!"_s}, Step::Ende});
}

// The jump-code dialog: an empty entry starts at question 1, a question's code at that question,
// a hidden code opens its list; the fifth wrong code of a run ends it.
#include "dialogs/entry/UPasswort.h"

#include "toolkit/MessageBox.h"
#include "toolkit/TextRules.h"

#include <array>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

// One hidden or question code and the step it sets. Question 1 has no code, since an empty entry
// leads there.
struct JumpCode {
    const char16_t* code;
    int32_t step;
};

// Compared in this order against the entry folded to upper case.
constexpr std::array<JumpCode, 17> jumpCodes{{
    {u"KUCKUCKSEI1965", 2},
    {u"STADTTOR", 3},
    {u"WIESENHANG", 4},
    {u"SOMMERFEST", 5},
    {u"DAMPFNUDELEI", 6},
    {u"WOHLGEMUT", 7},
    {u"TSVLINDACH", 8},
    {u"ALBTALWEG", 9},
    {u"TURNERBUND1903", 10},
    {u"HOCHMOORKRANICH", 11},
    {u"FLAGGEBLAUGELB", 12},
    {u"KIRSCHBLUETE", 13},
    {u"THEATERMANNSFELD", 14},
    {u"5830264", 15},
    {u"OPENTHEGATE", Step::Passwoerter},
    {u"SHOWMEMORE", Step::Antworten},
    {u"MERCI", Step::Danke},
}};

// The number of wrong codes a run lets pass; the next one, the fifth, ends it.
constexpr uint16_t tolerableWrongCodes = 4;

} // namespace

TFPasswort::TFPasswort(QuizState& state) : Form(u"Passworteingabe"_s, {574, 238}), state_(state) {
    // clang-format off
    Label1    = new Label(this, {16, 16}, u"Der Velmorant besteht aus 15 Fragen. Die ersten 9 Fragen sind absolutes badisches Grundwissen und müssen"_s);
    Label2    = new Label(this, {16, 32}, u"auf Anhieb richtig beantwortet werden., sonst bricht das Programm ab. Ab der 10. Frage haben Sie jeweils 3"_s);
    Label3    = new Label(this, {16, 48}, u"Versuche. Sie erhalten aber zu jeder Frage ein Passwort. Wenn Sie den Test nicht auf Anhieb bestehen, können"_s);
    Label4    = new Label(this, {16, 64}, u"Sie somit direkt zu der Frage springen, an der Sie gescheitert sind."_s);
    Label5    = new Label(this, {16, 96}, u"Falls Sie schon ein Passwort besitzen, so tippen Sie dieses bitte unten ein und bestätigen es mit Klick auf 'OK'. "_s);
    Label6    = new Label(this, {16, 112}, u"Ansonsten klicken Sie bitte direkt auf 'OK'. Mit 'Abbrechen' beenden Sie den Velmorant."_s);
    EPasswort = new Edit(this, {16, 152, 121, 21});
    BBOk      = new Button(this, ButtonKind::OK, u"&OK"_s, {176, 152, 89, 25});
    Cancel    = new Button(this, ButtonKind::Cancel, u"&Abbrechen"_s, {176, 184, 89, 25});
    Image1    = new Picture(this, {384, 152, 89, 57}, u":/assets/images/arms-small.png"_s);
    // clang-format on
    EPasswort->setPasswordChar(true);
    setHint(EPasswort, u"Bitte geben Sie hier das Passwort ein"_s);
    // What a screen reader says for the controls without a text of their own.
    EPasswort->setAccessibleName(u"Passwort"_s);
    Image1->setAccessibleName(u"Badisches Wappen mit zwei Greifen und Krone"_s);
    setTabStops(this, {EPasswort, BBOk, Cancel});

    onActivate([this] { FormActivate(); });
    BBOk->onClick([this] { BBOkClick(); });
    Cancel->onClick([this] { CancelClick(); });
}

void TFPasswort::FormActivate() {
    // Each showing starts with an empty field, so a code typed on an earlier visit does not stay
    // in it.
    EPasswort->setFieldText(QString());
}

void TFPasswort::BBOkClick() {
    const QString entry = EPasswort->text();
    // An empty entry is a fresh start at question 1 and is never counted as wrong.
    if (entry.isEmpty()) {
        state_.Schritt = 1;
        return;
    }
    // The first entry in table order that matches wins.
    for (const JumpCode& jump : jumpCodes) {
        if (matchesUpper(entry, QString::fromUtf16(jump.code))) {
            state_.Schritt = jump.step;
            return;
        }
    }
    // A wrong code leaves Schritt at 0, so the driver shows this dialog again.
    showMessage(u"Falsches Passwort!"_s);
    ++state_.PwFehler;
    // The counter holds across showings within a run. Example: after four wrong codes it is 4, the
    // fifth makes it 5 > 4, and the run ends after a second message.
    if (state_.PwFehler > tolerableWrongCodes) {
        showMessage(u"Verarschen kann ich mich selbst!"_s);
        state_.Schritt = Step::Ende;
    }
}

void TFPasswort::CancelClick() {
    // The driver stops at Ende and then shows its closing window.
    state_.Schritt = Step::Ende;
}

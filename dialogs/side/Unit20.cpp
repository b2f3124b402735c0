// Membership notice: where to learn about the association; "OK" ends the run.
#include "dialogs/side/Unit20.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

// All labels stand in one column at x 16 except Label9, indented to x 32; OK sits at the bottom
// right.
TFWerbung::TFWerbung(QuizState& state) : Form(u"Larvinor e.V."_s, {414, 252}), state_(state) {
    const Font text{u"MS Sans Serif"_s, 13, Bold, Colour::Navy};
    const Font link{u"MS Sans Serif"_s, 13, Bold, Colour::Green};
    const Font slogan{u"Comic Sans MS"_s, 13, Bold, Colour::Red, 369};
    // clang-format off
    Label2 = new Label(this, {16, 16}, u"Sie sind jetzt ein richtiger Badner. Das heißt: "_s, text);
    Label3 = new Label(this, {16, 40}, u"WERDEN SIE MITGLIED IM LARVINOR e.V. !!!"_s, slogan);
    Label4 = new Label(this, {16, 72}, u"Informationen über den Verein erhalten Sie über"_s, text);
    Label5 = new Label(this, {16, 96}, u"Larvinor e.V."_s, text);
    Label6 = new Label(this, {16, 112}, u"Schwarzwaldstraße 42"_s, text);
    Label7 = new Label(this, {16, 128}, u"76437 Rastatt"_s, text);
    Label1 = new Label(this, {16, 152}, u"info@larvinor.example"_s, link);
    Label8 = new Label(this, {16, 192}, u"sowie über unsere Homepage."_s, text);
    Label9 = new Label(this, {32, 208}, u"www.larvinor.example"_s, link);
    BtnOK  = new Button(this, ButtonKind::OK, u"&OK"_s, {304, 200, 75, 25});
    // clang-format on
    Label4->runsOnIn({Label5, Label6, Label7, Label1});
    Label8->runsOnIn({Label9});
    setTabStops(this, {BtnOK});
    BtnOK->onClick([this] { BtnOKClick(); });
}

// OK ends the run by moving the shared step to Step::Ende; Escape never gets here, because the
// window has no cancel button.
void TFWerbung::BtnOKClick() {
    state_.Schritt = Step::Ende;
}

// Info dialog: product, rights holder and a contact. Its "OK" ends the program by closing the
// main window; its close box only closes the dialog.
#include "dialogs/side/Unit18.h"

#include "toolkit/Application.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

TFText2::TFText2() : Form(u"Info"_s, {283, 208}) {
    const Font title{u"MS Sans Serif"_s, 16, Bold | Underline, Colour::Navy};
    const Font contact{u"MS Sans Serif"_s, 11, Bold, Colour::Green};
    // clang-format off
    Label6 = new Label(this, {24, 16}, u"Der Velmorant"_s, title);
    Label1 = new Label(this, {24, 56}, u"© 2001–2003 Larvinor e.V."_s, contact);
    Label2 = new Label(this, {24, 72}, u"Verbesserungsvorschläge und Fragen an:"_s, contact);
    Label3 = new Label(this, {24, 104}, u"e-mail: velmorant@larvinor.example"_s, contact);
    Label4 = new Label(this, {24, 120}, u"Fax:    07222 / 55 50 12"_s, contact);
    BOK    = new Button(this, ButtonKind::Plain, u"OK"_s, {104, 160, 75, 25});
    // clang-format on
    Label6->runsOnIn({Label1});
    Label2->runsOnIn({Label3, Label4});
    setTabStops(this, {BOK});
    BOK->onClick([this] { BOKClick(); });
}

void TFText2::BOKClick() {
    if (Form* main = Application::instance() ? Application::instance()->mainForm() : nullptr)
        main->closeForm();
}

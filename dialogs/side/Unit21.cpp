// Thanks list: who helped the test come about.
#include "dialogs/side/Unit21.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

// Names stand in a column at x 32, and each thanks starts after its name on the same line; longer
// thanks go on at x 32 on the lines that follow.
TFthanx::TFthanx() : Form(u"Thanx to..."_s, {598, 312}) {
    const Font title{u"Lucida Handwriting"_s, 32, Bold, Colour::Maroon, 206};
    const Font name{u"MS Sans Serif"_s, 13, Bold, Colour::Green};
    const Font text{u"MS Sans Serif"_s, 13, Bold, Colour::Navy};
    // clang-format off
    Label20 = new Label(this, {32, 8}, u"Dank an..."_s, title);
    Label1  = new Label(this, {32, 56}, u"Egon Hägele"_s, name);
    Label8  = new Label(this, {152, 56}, u"für die Unterstützung bei technischen Problemen"_s, text);
    Label2  = new Label(this, {32, 80}, u"Rosa Kienzle"_s, name);
    Label9  = new Label(this, {136, 80}, u"für die Hilfe bei der Suche nach neuen Fragen"_s, text);
    Label6  = new Label(this, {32, 104}, u"Oma Frieda"_s, name);
    Label10 = new Label(this, {120, 104}, u"für die \"badische Erziehung\" ohne die es den Velmorant wohl"_s, text);
    Label12 = new Label(this, {32, 120}, u"gar nicht gäbe..."_s, text);
    Label7  = new Label(this, {32, 144}, u"Die Mitglieder des Larvinor"_s, name);
    Label5  = new Label(this, {288, 144}, u"für alles mögliche ;-)"_s, text);
    Label3  = new Label(this, {32, 168}, u"Die Velmorant-User der ersten Generation (Bernd W., Kathi R., Hans-"_s, name);
    Label19 = new Label(this, {32, 184}, u"Jörg E. und Uli S.)"_s, name);
    Label11 = new Label(this, {200, 184}, u"die den Test als erste weitergeschick und damit die"_s, text);
    Label15 = new Label(this, {32, 200}, u"Verbreitung des Velmorant überhaupt erst ausgelöst haben"_s, text);
    Label4  = new Label(this, {32, 224}, u"Alle Leute, die den Velmorant auf ihre Homepage gestellt haben"_s, name);
    BtnOK   = new Button(this, ButtonKind::OK, u"&OK"_s, {240, 264, 75, 25});
    // clang-format on
    // Each thanked one is read with what they are thanked for.
    Label1->runsOnIn({Label8});
    Label2->runsOnIn({Label9});
    // An entry that wraps lists every continuation line in reading order; here the thanks goes on
    // over a second line.
    Label6->runsOnIn({Label10, Label12});
    Label7->runsOnIn({Label5});
    // The group's name is itself broken over two labels, so Label19 comes before the two lines of
    // thanks; the tests expect the broken name rejoined without a space.
    Label3->runsOnIn({Label19, Label11, Label15});
    // A screen reader leaves out a line as short as the heading when the list appears.
    setIntroduction({Label20->text()});
    // Label4 stands alone and joins nothing; OK is the only tab stop.
    setTabStops(this, {BtnOK});
}

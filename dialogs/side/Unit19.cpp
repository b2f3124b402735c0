// Passwords list: the jump codes of questions 2 to 15 in two columns.
#include "dialogs/side/Unit19.h"

#include "dialogs/side/HiddenList.h"

using namespace toolkit;
using namespace hidden_list;
using namespace Qt::StringLiterals;

// Fourteen rows, questions 2 to 15: 2 to 8 at x 16 with their codes at x 88, and 9 to 15 at x 232
// with codes at x 312, 24 pixels apart from y 64.
TFAllPws::TFAllPws() : Form(u"Die Passwörter"_s, {472, 298}) {
    // clang-format off
    Pws     = new Label(this, {16, 16}, u"Hier die Passwörter für die Velmorant-Fragen:"_s, titleFont);
    // readRowsWhole gives each question label the nearest label to its right at the same y: for
    // this one that is Label6 at x 88, not Label16 or Label26 further along the row.
    L10     = questionLabel(this, {16, 64}, 2);   Label6  = valueLabel(this, {88, 64}, u"Kuckucksei1965"_s);
    Label1  = questionLabel(this, {16, 88}, 3);   Label7  = valueLabel(this, {88, 88}, u"Stadttor"_s);
    Label2  = questionLabel(this, {16, 112}, 4);  Label8  = valueLabel(this, {88, 112}, u"Wiesenhang"_s);
    Label3  = questionLabel(this, {16, 136}, 5);  Label9  = valueLabel(this, {88, 136}, u"Sommerfest"_s);
    Label4  = questionLabel(this, {16, 160}, 6);  Label10 = valueLabel(this, {88, 160}, u"Dampfnudelei"_s);
    Label5  = questionLabel(this, {16, 184}, 7);  Label11 = valueLabel(this, {88, 184}, u"wohlgemut"_s);
    Label14 = questionLabel(this, {16, 208}, 8);  Label24 = valueLabel(this, {88, 208}, u"TSVLindach"_s);
    // Its value is Label26 at x 312, the only label further right at y 64, so this label is read
    // with its own code.
    Label16 = questionLabel(this, {232, 64}, 9);  Label26 = valueLabel(this, {312, 64}, u"Albtalweg"_s);
    Label15 = questionLabel(this, {232, 88}, 10); Label25 = valueLabel(this, {312, 88}, u"Turnerbund1903"_s);
    Label12 = questionLabel(this, {232, 112}, 11); Label22 = valueLabel(this, {312, 112}, u"Hochmoorkranich"_s);
    Label13 = questionLabel(this, {232, 136}, 12); Label23 = valueLabel(this, {312, 136}, u"FlaggeBlauGelb"_s);
    Label21 = questionLabel(this, {232, 160}, 13); Label31 = valueLabel(this, {312, 160}, u"Kirschbluete"_s);
    Label20 = questionLabel(this, {232, 184}, 14); Label30 = valueLabel(this, {312, 184}, u"TheaterMannsfeld"_s);
    Label19 = questionLabel(this, {232, 208}, 15); Label29 = valueLabel(this, {312, 208}, u"5830264"_s);
    BBOk    = new Button(this, ButtonKind::OK, u"&OK"_s, {192, 248, 75, 25});
    // clang-format on
    readRowsWhole(this);
    // Only OK takes the focus; the labels are passed over.
    setTabStops(this, {BBOk});
}

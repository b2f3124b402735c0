// Answers list: the answer to every question in two columns.
#include "dialogs/side/Unit17.h"

#include "dialogs/side/HiddenList.h"

using namespace toolkit;
using namespace hidden_list;
using namespace Qt::StringLiterals;

// Lays out fifteen rows in two columns, 24 pixels apart from y 56: questions 1 to 8 with their
// labels at x 24 and answers at x 88, questions 9 to 15 at x 320 and x 392.
TFAntworten::TFAntworten() : Form(u"Die Antworten"_s, {566, 301}) {
    // A copy of the shared title font, so the width of 352 set here stays out of the passwords
    // list, which uses titleFont as it is.
    Font title = titleFont;
    title.width = 352;
    // clang-format off
    Pws     = new Label(this, {24, 16}, u"Die Antworten der Velmorant-Fragen:"_s, title);
    // A question's label and its answer must keep the same y, because readRowsWhole joins them by
    // that; with the same y, this row is read as "Frage 1: Nein".
    L10     = questionLabel(this, {24, 56}, 1);   Label15 = valueLabel(this, {88, 56}, u"Nein"_s);
    Label2  = questionLabel(this, {24, 80}, 2);   Label16 = valueLabel(this, {88, 80}, u"Karlsruhe"_s);
    Label3  = questionLabel(this, {24, 104}, 3);  Label17 = valueLabel(this, {88, 104}, u"Das Lied der Badner"_s);
    Label4  = questionLabel(this, {24, 128}, 4);  Label18 = valueLabel(this, {88, 128}, u"Mannheim"_s);
    Label5  = questionLabel(this, {24, 152}, 5);  Label19 = valueLabel(this, {88, 152}, u"Der Schwabe"_s);
    Label6  = questionLabel(this, {24, 176}, 6);  Label20 = valueLabel(this, {88, 176}, u"Frankreich, Schwaben, Schweiz"_s);
    Label7  = questionLabel(this, {24, 200}, 7);  Label21 = valueLabel(this, {88, 200}, u"Weil der Neckar hineinfließt"_s);
    // Member names do not follow question numbers: Label1 holds question 8 and L10 question 1, and
    // the tests reach the labels by these names.
    Label1  = questionLabel(this, {24, 224}, 8);  Label22 = valueLabel(this, {88, 224}, u"Gold-Rot-Gold"_s);
    Label8  = questionLabel(this, {320, 56}, 9);  Label23 = valueLabel(this, {392, 56}, u"Ein Elsässer"_s);
    Label9  = questionLabel(this, {320, 80}, 10); Label24 = valueLabel(this, {392, 80}, u"Morlak"_s);
    Label10 = questionLabel(this, {320, 104}, 11); Label25 = valueLabel(this, {392, 104}, u"Sachsen"_s);
    Label11 = questionLabel(this, {320, 128}, 12); Label27 = valueLabel(this, {392, 128}, u"Offenburg"_s);
    Label12 = questionLabel(this, {320, 152}, 13); Label28 = valueLabel(this, {392, 152}, u"denge"_s);
    Label13 = questionLabel(this, {320, 176}, 14); Label26 = valueLabel(this, {392, 176}, u"Uffschnidd (Aufschnitt)"_s);
    Label14 = questionLabel(this, {320, 200}, 15); Label29 = valueLabel(this, {392, 200}, u"Rastatt"_s);
    BtnOK   = new Button(this, ButtonKind::OK, u"&OK"_s, {208, 256, 75, 25});
    // clang-format on
    readRowsWhole(this);
    // OK is the only tab stop; no label takes the focus.
    setTabStops(this, {BtnOK});
}

// Certificate sheet: fills in name and date when it appears, hands the run back to the
// congratulations, and, once it is drawn, prints an image of itself when printing was chosen.
#include "dialogs/reward/Unit23.h"

#include "toolkit/Printer.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

TFUrkunde::TFUrkunde(QuizState& state)
    : Form(u"Urkunde"_s, OuterSize{{477, 673}}, {}, Frame::Sizeable), state_(state) {
    const Font sentence{u"Arial"_s, 19, Regular, Colour::Navy};
    const Font badische{u"Times New Roman"_s, 27, Bold, Colour::Maroon};
    const Font title{u"Times New Roman"_s, 29, Bold, Colour::Maroon};
    const Font signature{u"Courier New"_s, 19, Bold, Colour::Black};
    QPalette white = palette();
    white.setColor(QPalette::Window, colourOf(Colour::White));
    setPalette(white);
    setAutoFillBackground(true);
    // Created first, so it lies beneath everything else.
    // clang-format off
    Image1 = new Picture(this, {24, 24, 425, 601}, u":/assets/images/border.png"_s, Transparency::WhiteIsTransparent);
    Label1 = new Label(this, {112, 96}, u"hat den Velmorant erfolgreich"_s, sentence);
    Label2 = new Label(this, {152, 120}, u"absolviert und erhält"_s, sentence);
    Label3 = new Label(this, {192, 144}, u"hiermit die"_s, sentence);
    Label4 = new Label(this, {48, 184}, u"BADISCHE"_s, badische);
    Label5 = new Label(this, {72, 216}, u"STAATSBÜRGERSCHAFT"_s, title);
    LName  = new Label(this, {48, 48}, QString(), title);
    Label6 = new Label(this, {40, 528}, u"Sinsheim, den"_s, signature);
    LDatum = new Label(this, {200, 528}, QString(), signature);
    Image2 = new Picture(this, {144, 280, 185, 217}, u":/assets/images/arms-great.png"_s);
    Label8 = new Label(this, {40, 560}, u"Der Larvinor e.V., i.A. der "_s, signature);
    Label9 = new Label(this, {152, 584}, u"REPUBLIK BADEN"_s, signature);
    // clang-format on
    Image1->setAccessibleName(u"Urkundenrahmen"_s);
    Image2->setAccessibleName(u"Großes badisches Wappen"_s);
    // Read as one sentence, from the name to place and date.
    LName->runsOnIn({Label1, Label2, Label3, Label4, Label5, Label8, Label9, Label6, LDatum});
    // The sheet has no controls: its frame takes the focus, so that a screen reader knows where it
    // is, and says how the sheet is left.
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image1->setAccessibleDescription(u"Mit Alt+F4 schließen Sie die Urkunde."_s);

    onActivate([this] { FormActivate(); });
}

void TFUrkunde::FormActivate() {
    LName->setCaption(state_.UrkundenName);
    LDatum->setCaption(Printer::shortDateToday());
    state_.Schritt = Step::Glueckwunsch;
    // Printing waits for the print service: the player sees the sheet, filled in, first.
    if (state_.UrkundeDrucken == 1)
        whenDrawn([this] { Printer::printToFit(Printer::renderClientArea(this)); });
}

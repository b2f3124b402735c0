// Congratulations dialog: starts "musik1.mid" once per run when it was there at start-up; a
// failed open is reported and tried again at the next showing.
#include "dialogs/reward/Unit16.h"

#include "toolkit/MessageBox.h"

using namespace toolkit;
using namespace Qt::StringLiterals;

TFText1::TFText1(QuizState& state)
    : Form(u"SIE SIND JETZT BADISCHER STAATSBÜRGER"_s, {408, 508}), state_(state) {
    const Font cheer{u"Arioso"_s, 27, Bold | Underline, Colour::Red, 297};
    const Font text{u"MS Sans Serif"_s, 13, Bold, Colour::Navy};
    const Font association{u"Arioso"_s, 32, Bold, Colour::Maroon, 349};
    // clang-format off
    Label1       = new Label(this, {48, 16}, u"Herzlichen Glückwunsch!!!"_s, cheer);
    Label2       = new Label(this, {32, 64}, u"Sie haben alle 15 Fragen richtig beantwortet und"_s, text);
    Label3       = new Label(this, {40, 80}, u"es somit verdient, sich badischer Staatsbürger"_s, text);
    Label4       = new Label(this, {152, 96}, u"zu nennen."_s, text);
    Image1       = new Picture(this, {88, 128, 225, 273}, u":/assets/images/arms-great-256.png"_s);
    MediaPlayer1 = new MediaPlayer(this);
    Label11      = new Label(this, {24, 408}, u"Der Larvinor e.V."_s, association);
    BtnUrkunde   = new Button(this, ButtonKind::All, u"&Urkunde"_s, {48, 464, 129, 25});
    BtnOK        = new Button(this, ButtonKind::Abort, u"&Ende"_s, {208, 464, 131, 25});
    // clang-format on
    Label1->runsOnIn({Label2, Label3, Label4});
    Image1->setAccessibleName(u"Großes badisches Wappen"_s);
    MediaPlayer1->setDeviceType(u"Sequencer"_s);
    MediaPlayer1->setFileName(u"musik1.mid"_s);
    setTabStops(this, {BtnUrkunde, BtnOK});

    onActivate([this] { FormActivate(); });
    BtnUrkunde->onClick([this] { BtnUrkundeClick(); });
    BtnOK->onClick([this] { BtnOKClick(); });
}

void TFText1::prepareMusic() {
    if (state_.MusikDa && state_.MusikAusstehend)
        MediaPlayer1->prepare();
}

void TFText1::FormActivate() {
    if (!state_.MusikDa || !state_.MusikAusstehend)
        return;
    // A file that cannot be played throws here, and the error box shows. The synthesiser and the
    // sound server are left to the player's worker: the window paints and answers meanwhile,
    // and the music starts once the open is done.
    MediaPlayer1->open([this](const QString& failure) { MusicOpened(failure); });
}

void TFText1::MusicOpened(const QString& failure) {
    if (!failure.isEmpty()) {
        // The music stays pending, so the next showing tries again and reports again; a failure
        // that comes after this showing has ended is left to the next one.
        if (isShowingModally())
            showError(failure);
        return;
    }
    MediaPlayer1->play();
    state_.MusikAusstehend = false;
}

void TFText1::BtnUrkundeClick() {
    state_.Schritt = Step::NamensEingabe;
}

void TFText1::BtnOKClick() {
    state_.Schritt = Step::Werbung;
}

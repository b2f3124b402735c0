// Welcome window, step driver and the creation of all windows.
#include "app/UHaupt.h"

#include "dialogs/entry/UPasswort.h"
#include "dialogs/questions/Unit1.h"
#include "dialogs/questions/Unit10.h"
#include "dialogs/questions/Unit11.h"
#include "dialogs/questions/Unit12.h"
#include "dialogs/questions/Unit13.h"
#include "dialogs/questions/Unit14.h"
#include "dialogs/questions/Unit15.h"
#include "dialogs/questions/Unit2.h"
#include "dialogs/questions/Unit3.h"
#include "dialogs/questions/Unit4.h"
#include "dialogs/questions/Unit5.h"
#include "dialogs/questions/Unit6.h"
#include "dialogs/questions/Unit7.h"
#include "dialogs/questions/Unit8.h"
#include "dialogs/questions/Unit9.h"
#include "dialogs/reward/Unit16.h"
#include "dialogs/reward/Unit22.h"
#include "dialogs/reward/Unit23.h"
#include "dialogs/side/Unit17.h"
#include "dialogs/side/Unit18.h"
#include "dialogs/side/Unit19.h"
#include "dialogs/side/Unit20.h"
#include "dialogs/side/Unit21.h"
#include "toolkit/MessageBox.h"

#include <QFileInfo>
#include <QIcon>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

// Creates a window into its slot and hands it back.
template <typename Dialog, typename... Arguments>
Form* created(std::unique_ptr<Dialog>& slot, Arguments&... arguments) {
    // Assigning to the slot destroys any window it held before. The arguments are passed on as
    // lvalues, so dialogs whose constructors take QuizState& bind to the program's one state
    // object.
    slot = std::make_unique<Dialog>(arguments...);
    return slot.get();
}

// Pre-rendered from the shield drawing (scripts/render-assets): four small PNGs decode faster than
// an SVG renderer loads.
QIcon windowIcon() {
    QIcon icon;
    // Each size is added as its own file, and QIcon picks the closest one wherever the icon is
    // drawn.
    for (int size : {16, 32, 64, 128})
        icon.addFile(u":/assets/images/icon-%1.png"_s.arg(size));
    return icon;
}

// These are the three lists reached only through hidden jump codes (252 to 254). After each of
// them the driver sends the run back to the jump-code dialog, whatever step the list leaves
// behind.
bool isHiddenList(int32_t step) {
    return step == Step::Danke || step == Step::Antworten || step == Step::Passwoerter;
}

} // namespace

TFVelmorant::TFVelmorant(QuizState& state, Velmorant& program)
    : Form(u"Der Velmorant"_s, {383, 284}), state_(state), program_(program) {
    const Font intro{u"MS Sans Serif"_s, 11, Regular, Colour::Navy};
    const Font warningHead{u"MS Sans Serif"_s, 11, Bold | Underline, Colour::Red};
    const Font warning{u"MS Sans Serif"_s, 11, Bold, Colour::Red};
    const Font question{u"MS Sans Serif"_s, 19, Bold, Colour::Navy};
    // clang-format off
    Label1  = new Label(this, {16, 8}, u"Hallo! Sie sind ein Badner oder möchten sich zumindest Badner nennen?"_s, intro);
    Label2  = new Label(this, {16, 24}, u"Dann haben Sie bitte Verständnis dafür, dass der Staat Baden nicht jedem"_s, intro);
    Label3  = new Label(this, {16, 40}, u"dahergelaufenen Deppen seine Staatsbürgerschaft aushändigt."_s, intro);
    Label4  = new Label(this, {16, 56}, u"Wenn Sie die badische Staatsbürgerschaft erhalten möchten, so müssen"_s, intro);
    Label5  = new Label(this, {16, 72}, u"Sie zuerst einige Fragen zu unserem geliebten Land richtig beantworten!"_s, intro);
    Label11 = new Label(this, {16, 96}, u"Doch zuvor noch eine (durchaus ernst gemeinte) WARNUNG:"_s, warningHead);
    Label7  = new Label(this, {16, 112}, u"Der Velmorant ist nur ein Gag! Wenn Sie ein Schwabe sind, "_s, warning);
    Label8  = new Label(this, {16, 128}, u"dann machen Sie den Test bitte nur, wenn Sie über Beleidi-"_s, warning);
    Label9  = new Label(this, {16, 144}, u"gungen gegenüber ihrer 'Volksgruppe' mit Spaß hinwegsehen"_s, warning);
    Label10 = new Label(this, {16, 160}, u"können Ansonsten beenden sie besser gleich das Programm..."_s, warning);
    Label6  = new Label(this, {112, 192}, u"Sind Sie bereit?"_s, question);
    BBJa    = new Button(this, ButtonKind::Yes, u"&Ja, klar!"_s, {24, 240, 153, 25});
    BBNein  = new Button(this, ButtonKind::No, u"&Nein, lieber doch nicht!"_s, {200, 240, 153, 25});
    // clang-format on
    Label7->runsOnIn({Label8, Label9, Label10});
    setHint(BBJa, u"Klicken Sie hier, wenn Sie sich sym-Badisch fühlen"_s);
    setHint(BBNein, u"Klicken Sie hier, wenn Sie sich unsym-Badisch fühlen"_s);
    setTabStops(this, {BBJa, BBNein});

    // The music check runs whenever the welcome window is activated, so MusikDa is set before Ja
    // can be pressed.
    onActivate([this] { FormActivate(); });
    BBJa->onClick([this] { BBJaClick(); });
    BBNein->onClick([this] { BBNeinClick(); });
}

void TFVelmorant::BBJaClick() {
    const Application* app = Application::instance();
    const auto ending = [app] { return app && app->isEnding(); };

    // Every window must exist before dialogFor is asked. A window still pending from the first
    // frame would come back as null and end the run at once.
    program_.createDialogs();
    hide();
    // A run starts at the jump-code dialog with its wrong-code and try counters at zero and the
    // music not yet started.
    state_.Schritt = Step::Passwort;
    state_.PwFehler = 0;
    state_.Versuche10 = state_.Versuche11 = state_.Versuche12 = 0;
    state_.Versuche13 = state_.Versuche14 = state_.Versuche15 = 0;
    state_.MusikAusstehend = true;

    // Once the program is ending every showing returns at once, so the loop must stop then.
    while (!ending()) {
        // The shown step is kept apart because the dialog writes the next step into Schritt while
        // it is up. The hidden-list test below must look at what was shown, not at what was
        // written.
        const int32_t shown = state_.Schritt;
        Form* dialog = program_.dialogFor(shown);
        if (!dialog) {
            // No handler writes such a code; ending the run beats showing nothing forever.
            state_.Schritt = Step::Ende;
            break;
        }
        // A right answer to question 15 leads to step 20, the congratulations window, so that
        // window gets its music ready before question 15 appears.
        if (shown == 15)
            program_.FText1->prepareMusic();
        dialog->showModal();
        // Example: the entry OPENTHEGATE sets 254 and the list of codes is shown; the next round
        // then shows the jump-code dialog (step 0), not the list again.
        if (isHiddenList(shown))
            state_.Schritt = Step::Passwort;
        // A dialog ends the run by writing Step::Ende. The loop stops here, before dialogFor,
        // which has no window for 255.
        if (state_.Schritt == Step::Ende)
            break;
    }
    // FText2 closes every run that ends normally, whether by Ende or by an unknown code. Closing
    // the welcome window afterwards ends the program, since main runs until then.
    if (!ending())
        program_.FText2->showModal();
    closeForm();
}

void TFVelmorant::BBNeinClick() {
    // FText2 may still be pending after the first frame, so the windows are created first. The
    // welcome window stays up afterwards.
    program_.createDialogs();
    showMessage(u"So feige kann nur ein Schwabe sein!"_s);
    program_.FText2->showModal();
}

void TFVelmorant::FormActivate() {
    // The relative name is looked up in the current working directory.
    state_.MusikDa = QFileInfo(u"musik1.mid"_s).isFile();
}

// The welcome window is made at once. The creators below only register, in member order, and
// create nothing until createDialogs or the first frame.
Velmorant::Velmorant() : application(u"Der Velmorant"_s, windowIcon()) {
    FVelmorant = std::make_unique<TFVelmorant>(state, *this);
    // clang-format off
    pendingDialogs_.add([this] { return created(FFrage1, state); });
    pendingDialogs_.add([this] { return created(FFrage2, state); });
    pendingDialogs_.add([this] { return created(ffrage3, state); });
    pendingDialogs_.add([this] { return created(FFrage4, state); });
    pendingDialogs_.add([this] { return created(FFrage5, state); });
    pendingDialogs_.add([this] { return created(FFrage6, state); });
    pendingDialogs_.add([this] { return created(FFrage7, state); });
    pendingDialogs_.add([this] { return created(FFrage8, state); });
    pendingDialogs_.add([this] { return created(FFrage9, state); });
    pendingDialogs_.add([this] { return created(FFrage10, state); });
    pendingDialogs_.add([this] { return created(FFrage11, state); });
    pendingDialogs_.add([this] { return created(FFrage12, state); });
    pendingDialogs_.add([this] { return created(FFrage13, state); });
    pendingDialogs_.add([this] { return created(FFrage14, state); });
    pendingDialogs_.add([this] { return created(FFrage15, state); });
    pendingDialogs_.add([this] { return created(FText1, state); });
    pendingDialogs_.add([this] { return created(FText2); });
    pendingDialogs_.add([this] { return created(FPasswort, state); });
    pendingDialogs_.add([this] { return created(FAllPws); });
    pendingDialogs_.add([this] { return created(FWerbung, state); });
    pendingDialogs_.add([this] { return created(FAntworten); });
    pendingDialogs_.add([this] { return created(Fthanx); });
    pendingDialogs_.add([this] { return created(FName, state); });
    pendingDialogs_.add([this] { return created(FUrkunde, state); });
    // clang-format on
}

void Velmorant::createDialogs() {
    pendingDialogs_.createAll();
}

void Velmorant::createDialogsAfterFirstFrame() {
    pendingDialogs_.createAfterFirstFrameOf(FVelmorant.get());
}

Velmorant::~Velmorant() = default;

// The question numbers 1 to 15 are their own step codes, and the named codes come from Step. Every
// slot is null until it is created. Example: 16 or Ende (255) fall to default and give null.
Form* Velmorant::dialogFor(int32_t step) const {
    switch (step) {
    case Step::Passwort:
        return FPasswort.get();
    case 1:
        return FFrage1.get();
    case 2:
        return FFrage2.get();
    case 3:
        return ffrage3.get();
    case 4:
        return FFrage4.get();
    case 5:
        return FFrage5.get();
    case 6:
        return FFrage6.get();
    case 7:
        return FFrage7.get();
    case 8:
        return FFrage8.get();
    case 9:
        return FFrage9.get();
    case 10:
        return FFrage10.get();
    case 11:
        return FFrage11.get();
    case 12:
        return FFrage12.get();
    case 13:
        return FFrage13.get();
    case 14:
        return FFrage14.get();
    case 15:
        return FFrage15.get();
    case Step::Glueckwunsch:
        return FText1.get();
    case Step::Werbung:
        return FWerbung.get();
    case Step::NamensEingabe:
        return FName.get();
    case Step::Urkunde:
        return FUrkunde.get();
    case Step::Danke:
        return Fthanx.get();
    case Step::Antworten:
        return FAntworten.get();
    case Step::Passwoerter:
        return FAllPws.get();
    default:
        return nullptr;
    }
}

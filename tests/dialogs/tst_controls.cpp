// Every window's controls as designed beyond their texts: the keyboard order, the hints shown as
// tool tips, the fonts and colours of labels and fields, the frame, and the keys a window without
// a cancel button ignores. The tables are written from the design, not taken from the program,
// and each window's table is checked to leave out none of its labels, fields or hints.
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
#include "support/QuizRun.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

using R = FlowRobot;
using namespace Qt::StringLiterals;

namespace {

// A font as the design names it; an invalid colour stands for the system's window-text colour.
struct Look {
    // Compared with the control's QFont::family().
    QString face;
    // Compared with QFont::pixelSize(), which is -1 for a font sized in points, so every designed
    // font must be set in pixels.
    int pixels;
    bool bold;
    bool underlined;
    // An invalid colour here means the application palette's window text, which is looked up when
    // the check runs.
    QColor colour;
};

// Default-constructed and so invalid: the marker for the system's text colour.
const QColor windowText;
const QColor navy(0, 0, 128), maroon(128, 0, 0), red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255),
    black(0, 0, 0);

// Every MS Sans Serif look is built here; the arguments come in the order size, bold, underlined,
// colour.
Look sans(int pixels, bool bold, bool underlined, QColor colour) {
    return {u"MS Sans Serif"_s, pixels, bold, underlined, colour};
}
// Regular 11-pixel text in the system colour, used by plain dialogs and by most fields.
const Look dialogFont = sans(11, false, false, windowText);
// Bold red 11 pixels: the look of the jump code label on each of questions 2 to 15.
const Look jumpCode = sans(11, true, false, red);

// A control and the name a table knows it by; in the hint tables the name is the expected hint
// text itself, or "*" for any single line.
struct Named {
    QString name;
    QWidget* control;
};

// A row of the fonts table: the control, the name a failure reports it by, and its designed look.
struct Styled {
    QString name;
    QWidget* control;
    Look look;
};

// What a window's keyboard order is checked from: the script that makes every control in the
// order reachable (an option chosen, a field filled, so that OK is enabled), the control that
// has the focus when the window first opens, and the order Tab runs through.
struct TabWalk {
    // Runs on the shown window after its first focus has been read, and puts every control of the
    // order within reach.
    std::function<void(Velmorant&)> prepare;
    // Compared through describe, so if it is not in the order the expectation reads as its class
    // name.
    QWidget* firstFocus;
    // The expected cycle, starting with the control the walk begins on.
    QList<Named> order;
};

void clickOn(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton);
}

// Names a widget by its table entry, as "nothing" when there is none, or by its class, so that a
// focus on an unlisted control still reads clearly in a failure.
QString describe(QWidget* widget, const QList<Named>& known) {
    for (const Named& named : known)
        if (named.control == widget)
            return named.name;
    // Reached only for a null widget that no entry matches.
    if (!widget)
        return u"nothing"_s;
    return u"a %1"_s.arg(QLatin1StringView(widget->metaObject()->className()));
}

// The controls the focus lands on, one Tab (or Shift+Tab) at a time, as many as the order has,
// starting from the first control of the order.
QStringList walk(QWidget* window, const QList<Named>& order, Qt::Key key) {
    QStringList seen;
    for (qsizetype press = 0; press < order.size(); ++press) {
        // With no focused control the key goes to the window itself.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
        // Records where the focus went after each press, not where it was before.
        seen << describe(window->focusWidget(), order);
    }
    // Tab from the last control comes round to the first; Shift+Tab from the first to the last.
    if (key == Qt::Key_Tab)
        seen.prepend(seen.takeLast());
    else
        std::reverse(seen.begin(), seen.end());
    // Example with order A, B, C, starting on A: Tab records B, C, A, and moving the last to the
    // front gives A, B, C; Shift+Tab records C, B, A, reversed to A, B, C, so both walks compare
    // with names(order).
    return seen;
}

// The expected walk: the order's names as written.
QStringList names(const QList<Named>& order) {
    QStringList all;
    for (const Named& named : order)
        all << named.name;
    return all;
}

} // namespace

// Registers the row types so that QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TabWalk)
Q_DECLARE_METATYPE(QList<Named>)
Q_DECLARE_METATYPE(QList<Styled>)

class Controls : public QObject {
    Q_OBJECT

private:
    // One program for every test function, so typed fields and the quiz state carry over from one
    // test to the next.
    std::unique_ptr<Velmorant> program;

    // The window the driver shows for a step, or the info dialog.
    toolkit::Form* window(int step) const {
        // The info dialog is reached through its member; every other window is reached through the
        // step that shows it.
        return step == infoDialog ? program->FText2.get() : program->dialogFor(step);
    }
    // Negative markers for the step column: window() maps infoDialog itself, and tabOrder handles
    // welcomeWindow before window() could be called with it.
    static constexpr int infoDialog = -1;
    static constexpr int welcomeWindow = -2;

private Q_SLOTS:
    // Each window is shown at most once per test function that looks at its first showing.
    void initTestCase() { program = createProgram(); }
    // Destroys the program while the application object still exists.
    void cleanupTestCase() { program.reset(); }

    void tabOrder_data();
    void tabOrder();
    void hints_data();
    void hints();
    void fonts_data();
    void fonts();
    void frames();
    void escapeWithoutCancelButton_data();
    void escapeWithoutCancelButton();
    void spokenTexts_data();
    void spokenTexts();
    void certificateIsOneSentence();
    void textsReadLineByLine_data();
    void textsReadLineByLine();
    void oversizedWindowsStayOnScreen();
};

// Each row holds a step, or a marker, and the walk that window must show; step 0 is the jump code
// window.
void Controls::tabOrder_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<TabWalk>("walk");
    Velmorant& p = *program;
    // For windows whose controls are all within reach as soon as they open.
    const auto none = [](Velmorant&) {};
    // clang-format off
    QTest::newRow("welcome") << int(welcomeWindow) << TabWalk{none, p.FVelmorant->BBJa,
        {{u"Ja, klar"_s, p.FVelmorant->BBJa}, {u"Nein"_s, p.FVelmorant->BBNein}}};
    // The field has the focus first, and Cancel comes last.
    QTest::newRow("jump code") << 0 << TabWalk{none, p.FPasswort->EPasswort,
        {{u"EPasswort"_s, p.FPasswort->EPasswort}, {u"OK"_s, p.FPasswort->BBOk},
         {u"Abbrechen"_s, p.FPasswort->Cancel}}};
    // Both answers are buttons, so nothing has to be done first.
    QTest::newRow("question 1") << 1 << TabWalk{none, p.FFrage1->BBJa,
        {{u"Ja"_s, p.FFrage1->BBJa}, {u"Nein"_s, p.FFrage1->BBNein}}};
    // The options come first on questions 2, 3 and 5, the give-up button before OK.
    QTest::newRow("question 2") << 2
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage2->RBKarlsruhe); }, p.FFrage2->BitBtn2,
        {{u"Karlsruhe"_s, p.FFrage2->RBKarlsruhe}, {u"Aufgeben"_s, p.FFrage2->BitBtn2},
         {u"OK"_s, p.FFrage2->BtnOK}}};
    // firstFocus is read before prepare chooses the option, which is why the give-up button,
    // second in the order, is expected to have it.
    QTest::newRow("question 3") << 3
        << TabWalk{[](Velmorant& v) { clickOn(v.ffrage3->RBBaden); }, p.ffrage3->BtnAbbrechen,
        {{u"Badnerlied"_s, p.ffrage3->RBBaden}, {u"Aufgeben"_s, p.ffrage3->BtnAbbrechen},
         {u"OK"_s, p.ffrage3->BtnOK}}};
    // Same shape as question 3: option, give-up button, OK, with the focus first on the give-up
    // button.
    QTest::newRow("question 5") << 5
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage5->RBSchwabe); }, p.FFrage5->BtnAbbrechen,
        {{u"Schwabe"_s, p.FFrage5->RBSchwabe}, {u"Aufgeben"_s, p.FFrage5->BtnAbbrechen},
         {u"OK"_s, p.FFrage5->BtnOK}}};
    // On questions 7, 8 and 9 the group box comes after OK and the give-up button.
    QTest::newRow("question 7") << 7
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage7->RBNeckar); }, p.FFrage7->BtnAbbrechen,
        {{u"OK"_s, p.FFrage7->BtnOK}, {u"Aufgeben"_s, p.FFrage7->BtnAbbrechen},
         {u"Neckar"_s, p.FFrage7->RBNeckar}}};
    // The walk starts at OK, the first control of the order, even though the give-up button has
    // the focus when the window opens.
    QTest::newRow("question 8") << 8
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage8->RBgr); }, p.FFrage8->BtnAufgeben,
        {{u"OK"_s, p.FFrage8->BtnOK}, {u"Aufgeben"_s, p.FFrage8->BtnAufgeben},
         {u"Gold-Rot-Gold"_s, p.FFrage8->RBgr}}};
    QTest::newRow("question 9") << 9
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage9->RBElsass); }, p.FFrage9->BtnAufgeben,
        {{u"OK"_s, p.FFrage9->BtnOK}, {u"Aufgeben"_s, p.FFrage9->BtnAufgeben},
         {u"Elsässer"_s, p.FFrage9->RBElsass}}};
    // Check boxes are always tab stops, in their order inside the group box.
    const auto& q6 = p.FFrage6;
    // Only one box is ticked before the walk, yet every box is in the order, ticked or not, and
    // the focus starts on the first box.
    QTest::newRow("question 6") << 6
        << TabWalk{[](Velmorant& v) { clickOn(v.FFrage6->CBFrankreich); }, q6->CBFrankreich,
        {{u"Frankreich"_s, q6->CBFrankreich}, {u"Liechtenstein"_s, q6->CBLiechtenstein},
         {u"Württemberg"_s, q6->CBSchwaben}, {u"Österreich"_s, q6->CBOesterreich},
         {u"Polen"_s, q6->CBPolen}, {u"Luxemburg"_s, q6->CBLuxemburg}, {u"Schweiz"_s, q6->CBSchweiz},
         {u"OK"_s, q6->BtnOK}, {u"Aufgeben"_s, q6->BtnAufgeben}}};
    // The free-text questions: the field, OK, the give-up button, wherever the field lies.
    QTest::newRow("question 4") << 4
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage4->EMannheim, u"x"_s); }, p.FFrage4->EMannheim,
        {{u"field"_s, p.FFrage4->EMannheim}, {u"OK"_s, p.FFrage4->BtnOk}, {u"Aufgeben"_s, p.FFrage4->BBAbbrechen}}};
    // One typed character is all the preparation these free-text rows use.
    QTest::newRow("question 10") << 10
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage10->EMorlak, u"x"_s); }, p.FFrage10->EMorlak,
        {{u"field"_s, p.FFrage10->EMorlak}, {u"OK"_s, p.FFrage10->BtnOK}, {u"Aufgeben"_s, p.FFrage10->BtnAufgeben}}};
    QTest::newRow("question 11") << 11
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage11->ESachsen, u"x"_s); }, p.FFrage11->ESachsen,
        {{u"field"_s, p.FFrage11->ESachsen}, {u"OK"_s, p.FFrage11->BtnOK}, {u"Aufgeben"_s, p.FFrage11->BtnAufgeben}}};
    QTest::newRow("question 12") << 12
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage12->EOffenburg, u"x"_s); }, p.FFrage12->EOffenburg,
        {{u"field"_s, p.FFrage12->EOffenburg}, {u"OK"_s, p.FFrage12->BtnOK}, {u"Aufgeben"_s, p.FFrage12->BBAufgeben}}};
    QTest::newRow("question 13") << 13
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage13->EDenken, u"x"_s); }, p.FFrage13->EDenken,
        {{u"field"_s, p.FFrage13->EDenken}, {u"OK"_s, p.FFrage13->BtnOK}, {u"Aufgeben"_s, p.FFrage13->BtnAufgeben}}};
    QTest::newRow("question 15") << 15
        << TabWalk{[](Velmorant& v) { R::typeText(v.FFrage15->ERastatt, u"x"_s); }, p.FFrage15->ERastatt,
        {{u"field"_s, p.FFrage15->ERastatt}, {u"OK"_s, p.FFrage15->BtnOK}, {u"Aufgeben"_s, p.FFrage15->BitBtn2}}};
    // Listed after question 15; both fields are filled, since the order holds both before OK.
    QTest::newRow("question 14") << 14
        << TabWalk{[](Velmorant& v) {
                       R::typeText(v.FFrage14->EUffschnidd, u"x"_s);
                       R::typeText(v.FFrage14->EAufschnitt, u"x"_s);
                   }, p.FFrage14->EUffschnidd,
        {{u"dialect"_s, p.FFrage14->EUffschnidd}, {u"standard German"_s, p.FFrage14->EAufschnitt},
         {u"OK"_s, p.FFrage14->BtnOK}, {u"Aufgeben"_s, p.FFrage14->BtnAufgeben}}};
    QTest::newRow("congratulations") << int(Step::Glueckwunsch) << TabWalk{none, p.FText1->BtnUrkunde,
        {{u"Urkunde"_s, p.FText1->BtnUrkunde}, {u"Ende"_s, p.FText1->BtnOK}}};
    // Both names are typed so that the print and show buttons are within reach of the walk.
    QTest::newRow("name entry") << int(Step::NamensEingabe)
        << TabWalk{[](Velmorant& v) {
                       R::typeText(v.FName->EVorname, u"Karl"_s);
                       R::typeText(v.FName->ENachname, u"Drais"_s);
                   }, p.FName->EVorname,
        {{u"Vorname"_s, p.FName->EVorname}, {u"Nachname"_s, p.FName->ENachname},
         {u"Drucken"_s, p.FName->BtnPrint}, {u"Nur Anzeigen"_s, p.FName->BtnShow},
         {u"Abbrechen"_s, p.FName->BitBtn2}}};
    // A one-control order: a single Tab from OK must come back to OK, and so must Shift+Tab.
    QTest::newRow("membership notice") << int(Step::Werbung) << TabWalk{none, p.FWerbung->BtnOK,
        {{u"OK"_s, p.FWerbung->BtnOK}}};
    // The info dialog has no step of its own, so this row uses the marker.
    QTest::newRow("info") << int(infoDialog) << TabWalk{none, p.FText2->BOK, {{u"OK"_s, p.FText2->BOK}}};
    QTest::newRow("passwords list") << int(Step::Passwoerter) << TabWalk{none, p.FAllPws->BBOk,
        {{u"OK"_s, p.FAllPws->BBOk}}};
    QTest::newRow("answers list") << int(Step::Antworten) << TabWalk{none, p.FAntworten->BtnOK,
        {{u"OK"_s, p.FAntworten->BtnOK}}};
    QTest::newRow("thanks list") << int(Step::Danke) << TabWalk{none, p.Fthanx->BtnOK,
        {{u"OK"_s, p.Fthanx->BtnOK}}};
    // clang-format on
}

// The focus starts on the first control that can take it; Tab runs through the controls in the
// designed order and comes round, Shift+Tab runs back the same way.
void Controls::tabOrder() {
    QFETCH(int, step);
    QFETCH(TabWalk, walk);
    QString firstFocus;
    QStringList forward, backward;
    // The order of steps matters: the first focus is read before prepare can move it, and then the
    // focus is put on the order's first control, so both walks start from a known place.
    const auto look = [&](QWidget* shown) {
        firstFocus = describe(shown->focusWidget(), walk.order);
        walk.prepare(*program);
        // TabFocusReason, as if the control had been reached by Tab.
        walk.order.first().control->setFocus(Qt::TabFocusReason);
        forward = ::walk(shown, walk.order, Qt::Key_Tab);
        // Starts where the forward walk ended, which after order.size() presses is the first
        // control again.
        backward = ::walk(shown, walk.order, Qt::Key_Backtab);
    };
    // The welcome window does not go through the driver, so it is shown here and waited on until
    // it is active, for the key presses to reach it.
    if (step == welcomeWindow) {
        // The main window is not shown modally: it is simply on screen.
        QWidget* welcome = program->FVelmorant.get();
        welcome->show();
        QVERIFY(QTest::qWaitForWindowActive(welcome));
        look(welcome);
    } else {
        // Looks at the window the driver shows and then closes it, so that the driver goes on.
        const R::Step lookAndClose{[&](QWidget* shown) {
            look(shown);
            shown->close();
        }};
        // Exactly one window may come up for the step.
        QCOMPARE(askAsDriver(*program, window(step), step, {lookAndClose}, 1).size(), 1);
    }
    // Both sides go through describe, so a mismatch prints names, not pointers.
    QCOMPARE(firstFocus, describe(walk.firstFocus, walk.order));
    QCOMPARE(forward, names(walk.order));
    QCOMPARE(backward, names(walk.order));
}

void Controls::hints_data() {
    QTest::addColumn<QWidget*>("window");
    QTest::addColumn<QList<Named>>("hints"); // the hint text as name
    Velmorant& p = *program;
    // clang-format off
    QTest::newRow("welcome") << (QWidget*)p.FVelmorant.get() << QList<Named>{
        {u"Klicken Sie hier, wenn Sie sich sym-Badisch fühlen"_s, p.FVelmorant->BBJa},
        {u"Klicken Sie hier, wenn Sie sich unsym-Badisch fühlen"_s, p.FVelmorant->BBNein}};
    QTest::newRow("jump code") << (QWidget*)p.FPasswort.get() << QList<Named>{
        {u"Bitte geben Sie hier das Passwort ein"_s, p.FPasswort->EPasswort}};
    // An empty list means that no control of the window may carry a hint.
    QTest::newRow("question 1") << (QWidget*)p.FFrage1.get() << QList<Named>{};
    QTest::newRow("question 2") << (QWidget*)p.FFrage2.get() << QList<Named>{
        {u"Klicken Sie hier, wenn Sie nicht weiter wissen"_s, p.FFrage2->BitBtn2}};
    QTest::newRow("question 3") << (QWidget*)p.ffrage3.get() << QList<Named>{
        {u"Kommens Sie bloß nicht auf die Idee, jetzt schon aufzugeben!"_s, p.ffrage3->BtnAbbrechen}};
    QTest::newRow("question 4") << (QWidget*)p.FFrage4.get() << QList<Named>{
        {u"Tja, wo ist sie bloß, die Fabrik?"_s, p.FFrage4->EMannheim},
        {u"Bestätigen Sie hier ihre Eingabe"_s, p.FFrage4->BtnOk},
        {u"Wenn Sie Badner werden wollen, dürfen Sie hier nicht klicken."_s, p.FFrage4->BBAbbrechen}};
    QTest::newRow("question 5") << (QWidget*)p.FFrage5.get() << QList<Named>{
        {u"Hiermit beenden Sie das Programm."_s, p.FFrage5->BtnAbbrechen}};
    QTest::newRow("question 6") << (QWidget*)p.FFrage6.get() << QList<Named>{
        {u":-("_s, p.FFrage6->CBSchwaben},
        {u"Klicken Sie hier, wenn sie sicher sind, dass Sie alles richtig angekreuzt haben"_s, p.FFrage6->BtnOK},
        {u"Klicken Sie hier, wenn Sie keine Ahnung von Erdkunde haben"_s, p.FFrage6->BtnAufgeben}};
    QTest::newRow("question 7") << (QWidget*)p.FFrage7.get() << QList<Named>{
        {u"Klicken Sie hier, wenn Sie des Pudels Kern gefunden haben"_s, p.FFrage7->BtnOK},
        {u"Hier steh' ich nun, ich armer Thor und bin so klug als wie zuvor..."_s, p.FFrage7->BtnAbbrechen}};
    QTest::newRow("question 8") << (QWidget*)p.FFrage8.get() << QList<Named>{
        {u"Alles klar?"_s, p.FFrage8->BtnOK},
        {u"Bitte, so schwer ist das doch nicht..."_s, p.FFrage8->BtnAufgeben}};
    // The fat man's joke is ours to word: any one line.
    QTest::newRow("question 9") << (QWidget*)p.FFrage9.get() << QList<Named>{
        {u"Ouh là là là!!!"_s, p.FFrage9->RBElsass},
        {u"Jawohl, Kamerad!"_s, p.FFrage9->RBMann},
        {u"*"_s, p.FFrage9->RBdick},
        {u"Woaschd!"_s, p.FFrage9->RBEssen},
        {u"Schwabensau!"_s, p.FFrage9->RBSchwabe}};
    QTest::newRow("question 10") << (QWidget*)p.FFrage10.get() << QList<Named>{
        {u"Eberhard Zinsle war's nicht. Des war nämlich 'ne Schwabensau!"_s, p.FFrage10->EMorlak},
        {u"Na, die richtige Lösung gefunden?"_s, p.FFrage10->BtnOK},
        {u"Wenn Sie hier draufklicken, sind Sie kein Badner!"_s, p.FFrage10->BtnAufgeben}};
    QTest::newRow("question 11") << (QWidget*)p.FFrage11.get() << QList<Named>{
        {u"Hoffentlich haben Sie das richtige hingeschrieben..."_s, p.FFrage11->BtnOK},
        {u"Sie werden doch nicht aufgeben wollen?"_s, p.FFrage11->BtnAufgeben}};
    QTest::newRow("question 12") << (QWidget*)p.FFrage12.get() << QList<Named>{
        {u"Haben Sie in Geschichte aufgepasst, oder nicht?"_s, p.FFrage12->EOffenburg}};
    QTest::newRow("question 13") << (QWidget*)p.FFrage13.get() << QList<Named>{
        {u"Tja, was machen wir Badner im Gegensatz zu den Schwaben???"_s, p.FFrage13->EDenken},
        {u"Geben Sie bloß nicht auf. Sie haben nur noch 3 Fragen vor sich!"_s, p.FFrage13->BtnAufgeben}};
    QTest::newRow("question 14") << (QWidget*)p.FFrage14.get() << QList<Named>{
        {u"Tippen Sie hier bitte die Namen der Wurtstsorten auf Badisch ein."_s, p.FFrage14->EUffschnidd},
        {u"Prüfen Sie, dass Sie sich nicht vertippt haben!"_s, p.FFrage14->BtnOK},
        {u"Tippen Sie hier die deutsche Übersetzungen ein, auch wenn diese nicht mit U anfangen"_s,
         p.FFrage14->EAufschnitt},
        {u"Sie werden bei der vorletzten Frage doch nicht aufgeben wollen..."_s, p.FFrage14->BtnAufgeben}};
    QTest::newRow("question 15") << (QWidget*)p.FFrage15.get() << QList<Named>{};
    // Windows designed without any hint; each row is named by its window's title.
    for (toolkit::Form* quiet : {(toolkit::Form*)p.FText1.get(), (toolkit::Form*)p.FText2.get(),
                                 (toolkit::Form*)p.FAllPws.get(), (toolkit::Form*)p.FWerbung.get(),
                                 (toolkit::Form*)p.FAntworten.get(), (toolkit::Form*)p.Fthanx.get(),
                                 (toolkit::Form*)p.FName.get(), (toolkit::Form*)p.FUrkunde.get()})
        QTest::newRow(qPrintable(quiet->windowTitle())) << (QWidget*)quiet << QList<Named>{};
    // clang-format on
}

// Each hint is on the control it belongs to and shows as that control's tool tip; no other
// control of the window carries one.
void Controls::hints() {
    QFETCH(QWidget*, window);
    QFETCH(QList<Named>, hints);
    QStringList faults;
    QList<QWidget*> carrying;
    // Every control with a tool tip; the listed hints are taken out below, and any control left
    // over is a fault.
    for (QWidget* control : window->findChildren<QWidget*>())
        if (!control->toolTip().isEmpty())
            carrying << control;
    for (const Named& hint : hints) {
        // "*" accepts any non-empty text that stays on one line.
        const bool anyLine = hint.name == u"*"_s;
        const QString shown = hint.control->toolTip();
        carrying.removeOne(hint.control);
        // A wrong text is reported and the tool tip is then not tried, since that check would fail
        // for the same reason.
        if (anyLine ? shown.isEmpty() || shown.contains(u'\n') : shown != hint.name) {
            faults << u"\"%1\" instead of \"%2\""_s.arg(shown, hint.name);
            continue;
        }
        // What the mouse resting on the control brings up.
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), hint.control->mapToGlobal(QPoint(2, 2)));
        // Sent straight to the control, so no hover delay is waited on; the control's own event
        // handling must bring the tip up.
        QCoreApplication::sendEvent(hint.control, &rest);
        if (!QToolTip::isVisible() || QToolTip::text() != shown)
            faults << u"\"%1\" does not show as a tool tip (shown: \"%2\")"_s.arg(shown, QToolTip::text());
        // Hidden so that the next control's check starts with no tip showing.
        QToolTip::hideText();
    }
    // Controls that carry a hint the table does not list.
    for (QWidget* extra : carrying)
        faults << u"a %1 carries the hint \"%2\""_s.arg(QLatin1StringView(extra->metaObject()->className()),
                                                        extra->toolTip());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void Controls::fonts_data() {
    QTest::addColumn<QWidget*>("window");
    QTest::addColumn<QList<Styled>>("looks");
    Velmorant& p = *program;
    // Headings are bold and underlined; their topic lines are plain at 11 and 13 pixels but bold
    // at 16.
    const Look heading11 = sans(11, true, true, navy), topic11 = sans(11, false, false, navy);
    const Look heading13 = sans(13, true, true, navy), topic13 = sans(13, false, false, navy);
    const Look heading16 = sans(16, true, true, navy), topic16 = sans(16, true, false, navy);
    // Answer fields in the system text colour.
    const Look answer13 = sans(13, false, false, windowText);
    // Arioso looks are always bold.
    const auto arioso = [](int pixels, bool underlined, QColor colour) {
        return Look{u"Arioso"_s, pixels, true, underlined, colour};
    };
    // Arial looks are never underlined.
    const auto arial = [](int pixels, bool bold, QColor colour) {
        return Look{u"Arial"_s, pixels, bold, false, colour};
    };
    // clang-format off
    const auto& w = p.FVelmorant;
    const Look welcomeLine = sans(11, false, false, navy), warning = sans(11, true, false, red);
    // Label11 is the only underlined welcome line; Label6 is the large heading.
    QTest::newRow("welcome") << (QWidget*)w.get() << QList<Styled>{
        {u"Label1"_s, w->Label1, welcomeLine}, {u"Label2"_s, w->Label2, welcomeLine},
        {u"Label3"_s, w->Label3, welcomeLine}, {u"Label4"_s, w->Label4, welcomeLine},
        {u"Label5"_s, w->Label5, welcomeLine},
        {u"Label11"_s, w->Label11, sans(11, true, true, red)},
        {u"Label7"_s, w->Label7, warning}, {u"Label8"_s, w->Label8, warning},
        {u"Label9"_s, w->Label9, warning}, {u"Label10"_s, w->Label10, warning},
        {u"Label6"_s, w->Label6, sans(19, true, false, navy)}};
    const auto& pw = p.FPasswort;
    // The field is checked as well as the labels; a label or field left out of a window's rows
    // makes that window fail.
    QTest::newRow("jump code") << (QWidget*)pw.get() << QList<Styled>{
        {u"Label1"_s, pw->Label1, dialogFont}, {u"Label2"_s, pw->Label2, dialogFont},
        {u"Label3"_s, pw->Label3, dialogFont}, {u"Label4"_s, pw->Label4, dialogFont},
        {u"Label5"_s, pw->Label5, dialogFont}, {u"Label6"_s, pw->Label6, dialogFont},
        {u"EPasswort"_s, pw->EPasswort, dialogFont}};
    QTest::newRow("question 1") << (QWidget*)p.FFrage1.get() << QList<Styled>{
        {u"Label1"_s, p.FFrage1->Label1, dialogFont}};
    QTest::newRow("question 2") << (QWidget*)p.FFrage2.get() << QList<Styled>{
        {u"Label2"_s, p.FFrage2->Label2, heading11}, {u"Label1"_s, p.FFrage2->Label1, topic11},
        {u"Label3"_s, p.FFrage2->Label3, jumpCode}};
    QTest::newRow("question 3") << (QWidget*)p.ffrage3.get() << QList<Styled>{
        {u"Label1"_s, p.ffrage3->Label1, heading11}, {u"Label2"_s, p.ffrage3->Label2, topic11},
        {u"Label3"_s, p.ffrage3->Label3, jumpCode}};
    const auto& q4 = p.FFrage4;
    const Look verse = sans(16, true, false, maroon), task = sans(11, false, false, navy);
    QTest::newRow("question 4") << (QWidget*)q4.get() << QList<Styled>{
        {u"Label9"_s, q4->Label9, heading16}, {u"Label10"_s, q4->Label10, topic16},
        {u"Label1"_s, q4->Label1, task}, {u"Label2"_s, q4->Label2, task}, {u"Label3"_s, q4->Label3, task},
        {u"Label4"_s, q4->Label4, verse}, {u"Label5"_s, q4->Label5, verse},
        {u"EMannheim"_s, q4->EMannheim, dialogFont}, {u"Label7"_s, q4->Label7, verse},
        {u"Label6"_s, q4->Label6, verse}, {u"Label8"_s, q4->Label8, verse},
        {u"Label11"_s, q4->Label11, jumpCode}};
    QTest::newRow("question 5") << (QWidget*)p.FFrage5.get() << QList<Styled>{
        {u"Label1"_s, p.FFrage5->Label1, heading13}, {u"Label2"_s, p.FFrage5->Label2, topic13},
        {u"Label3"_s, p.FFrage5->Label3, jumpCode}};
    QTest::newRow("question 6") << (QWidget*)p.FFrage6.get() << QList<Styled>{
        {u"Label1"_s, p.FFrage6->Label1, heading13}, {u"Label2"_s, p.FFrage6->Label2, sans(13, true, false, navy)},
        {u"Label3"_s, p.FFrage6->Label3, jumpCode}};
    QTest::newRow("question 7") << (QWidget*)p.FFrage7.get() << QList<Styled>{
        {u"Label3"_s, p.FFrage7->Label3, dialogFont}, {u"Label1"_s, p.FFrage7->Label1, dialogFont},
        {u"Label2"_s, p.FFrage7->Label2, dialogFont},
        {u"Label4"_s, p.FFrage7->Label4, heading13}, {u"Label5"_s, p.FFrage7->Label5, topic13},
        {u"Label6"_s, p.FFrage7->Label6, jumpCode}};
    QTest::newRow("question 8") << (QWidget*)p.FFrage8.get() << QList<Styled>{
        {u"Label4"_s, p.FFrage8->Label4, heading13}, {u"Label5"_s, p.FFrage8->Label5, topic13},
        {u"Label3"_s, p.FFrage8->Label3, jumpCode}};
    QTest::newRow("question 9") << (QWidget*)p.FFrage9.get() << QList<Styled>{
        {u"Label4"_s, p.FFrage9->Label4, heading13}, {u"Label5"_s, p.FFrage9->Label5, topic13},
        {u"Label3"_s, p.FFrage9->Label3, jumpCode}};
    const auto& q10 = p.FFrage10;
    QTest::newRow("question 10") << (QWidget*)q10.get() << QList<Styled>{
        {u"Label6"_s, q10->Label6, heading16}, {u"Label7"_s, q10->Label7, topic16},
        {u"Label1"_s, q10->Label1, verse}, {u"Label2"_s, q10->Label2, verse}, {u"Label3"_s, q10->Label3, verse},
        {u"Label4"_s, q10->Label4, sans(21, true, false, red)}, {u"EMorlak"_s, q10->EMorlak, dialogFont},
        {u"Label5"_s, q10->Label5, jumpCode}};
    const auto& q11 = p.FFrage11;
    QTest::newRow("question 11") << (QWidget*)q11.get() << QList<Styled>{
        {u"Label1"_s, q11->Label1, heading16}, {u"Label2"_s, q11->Label2, topic16},
        {u"Label3"_s, q11->Label3, verse}, {u"Label4"_s, q11->Label4, verse}, {u"Label5"_s, q11->Label5, verse},
        {u"ESachsen"_s, q11->ESachsen, answer13}, {u"Label6"_s, q11->Label6, jumpCode}};
    const auto& q12 = p.FFrage12;
    QTest::newRow("question 12") << (QWidget*)q12.get() << QList<Styled>{
        {u"Label4"_s, q12->Label4, heading16}, {u"Label5"_s, q12->Label5, topic16},
        {u"Label1"_s, q12->Label1, topic16}, {u"Label2"_s, q12->Label2, arioso(24, false, maroon)},
        {u"Label3"_s, q12->Label3, topic16}, {u"EOffenburg"_s, q12->EOffenburg, answer13},
        {u"Label6"_s, q12->Label6, jumpCode}};
    const auto& q13 = p.FFrage13;
    const Look attention = sans(11, true, false, red);
    // GroupBox1 is checked like the labels, for the look of its caption.
    QTest::newRow("question 13") << (QWidget*)q13.get() << QList<Styled>{
        {u"Label2"_s, q13->Label2, heading13}, {u"Label3"_s, q13->Label3, sans(13, true, false, navy)},
        {u"Label4"_s, q13->Label4, arioso(29, false, windowText)},
        {u"Label5"_s, q13->Label5, arioso(27, false, windowText)},
        {u"EDenken"_s, q13->EDenken, sans(19, false, false, windowText)},
        {u"GroupBox1"_s, q13->GroupBox1, attention},
        {u"Label6"_s, q13->Label6, attention}, {u"Label7"_s, q13->Label7, attention},
        {u"Label8"_s, q13->Label8, attention}, {u"Label9"_s, q13->Label9, attention},
        {u"Label10"_s, q13->Label10, jumpCode}};
    const auto& q14 = p.FFrage14;
    const Look ask = arial(13, true, green), important = arial(13, true, red);
    const Look language = sans(16, true, false, blue);
    QTest::newRow("question 14") << (QWidget*)q14.get() << QList<Styled>{
        {u"Label4"_s, q14->Label4, heading16}, {u"Label1"_s, q14->Label1, topic16},
        {u"Label2"_s, q14->Label2, ask}, {u"Label3"_s, q14->Label3, ask},
        {u"Label6"_s, q14->Label6, important}, {u"Label7"_s, q14->Label7, important},
        {u"Label5"_s, q14->Label5, important}, {u"Label8"_s, q14->Label8, important},
        {u"Label9"_s, q14->Label9, important}, {u"Label10"_s, q14->Label10, important},
        {u"Label11"_s, q14->Label11, language}, {u"EUffschnidd"_s, q14->EUffschnidd, dialogFont},
        {u"Label12"_s, q14->Label12, language}, {u"EAufschnitt"_s, q14->EAufschnitt, dialogFont},
        {u"Label13"_s, q14->Label13, jumpCode}};
    const auto& q15 = p.FFrage15;
    const Look claim = sans(13, true, false, green);
    QTest::newRow("question 15") << (QWidget*)q15.get() << QList<Styled>{
        {u"Label4"_s, q15->Label4, heading16}, {u"Label1"_s, q15->Label1, topic16},
        {u"Label2"_s, q15->Label2, arioso(19, false, maroon)},
        {u"Label3"_s, q15->Label3, claim}, {u"Label5"_s, q15->Label5, claim}, {u"Label7"_s, q15->Label7, claim},
        {u"Label6"_s, q15->Label6, claim}, {u"Label8"_s, q15->Label8, claim}, {u"Label9"_s, q15->Label9, claim},
        {u"Label10"_s, q15->Label10, sans(13, true, false, red)}, {u"ERastatt"_s, q15->ERastatt, answer13},
        {u"Label11"_s, q15->Label11, jumpCode}};
    const auto& t1 = p.FText1;
    const Look praise = sans(13, true, false, navy);
    QTest::newRow("congratulations") << (QWidget*)t1.get() << QList<Styled>{
        {u"Label1"_s, t1->Label1, arioso(27, true, red)}, {u"Label2"_s, t1->Label2, praise},
        {u"Label3"_s, t1->Label3, praise}, {u"Label4"_s, t1->Label4, praise},
        {u"Label11"_s, t1->Label11, arioso(32, false, maroon)}};
    const auto& n = p.FName;
    const Look fieldName = sans(16, true, false, navy);
    QTest::newRow("name entry") << (QWidget*)n.get() << QList<Styled>{
        {u"Label1"_s, n->Label1, arial(19, true, maroon)}, {u"Label4"_s, n->Label4, sans(11, true, false, navy)},
        {u"Label2"_s, n->Label2, fieldName}, {u"EVorname"_s, n->EVorname, dialogFont},
        {u"Label3"_s, n->Label3, fieldName}, {u"ENachname"_s, n->ENachname, dialogFont}};
    const auto& u = p.FUrkunde;
    const Look sentence = arial(19, false, navy);
    const Look title{u"Times New Roman"_s, 29, true, false, maroon};
    const Look signature{u"Courier New"_s, 19, true, false, black};
    // The two pictures have no rows, because fonts() does not collect Picture labels.
    QTest::newRow("certificate sheet") << (QWidget*)u.get() << QList<Styled>{
        {u"Label1"_s, u->Label1, sentence}, {u"Label2"_s, u->Label2, sentence}, {u"Label3"_s, u->Label3, sentence},
        {u"Label4"_s, u->Label4, {u"Times New Roman"_s, 27, true, false, maroon}},
        {u"Label5"_s, u->Label5, title}, {u"LName"_s, u->LName, title},
        {u"Label6"_s, u->Label6, signature}, {u"LDatum"_s, u->LDatum, signature},
        {u"Label8"_s, u->Label8, signature}, {u"Label9"_s, u->Label9, signature}};
    const auto& m = p.FWerbung;
    const Look notice = sans(13, true, false, navy), contact = sans(13, true, false, green);
    QTest::newRow("membership notice") << (QWidget*)m.get() << QList<Styled>{
        {u"Label2"_s, m->Label2, notice},
        {u"Label3"_s, m->Label3, {u"Comic Sans MS"_s, 13, true, false, red}},
        {u"Label4"_s, m->Label4, notice}, {u"Label5"_s, m->Label5, notice}, {u"Label6"_s, m->Label6, notice},
        {u"Label7"_s, m->Label7, notice}, {u"Label1"_s, m->Label1, contact}, {u"Label8"_s, m->Label8, notice},
        {u"Label9"_s, m->Label9, contact}};
    const auto& i = p.FText2;
    const Look rights = sans(11, true, false, green);
    QTest::newRow("info") << (QWidget*)i.get() << QList<Styled>{
        {u"Label6"_s, i->Label6, sans(16, true, true, navy)}, {u"Label1"_s, i->Label1, rights},
        {u"Label2"_s, i->Label2, rights}, {u"Label3"_s, i->Label3, rights}, {u"Label4"_s, i->Label4, rights}};
    const Look listTitle = arial(19, true, maroon);
    const Look question = sans(13, true, false, maroon), entry = sans(13, true, false, navy);
    const auto& a = p.FAllPws;
    // Rows take their names from the labels' own texts, so a failure names the question or the
    // code.
    QList<Styled> passwords{{u"Pws"_s, a->Pws, listTitle}};
    // Question labels in the header's order first, then the codes in the same order.
    for (toolkit::Label* label : {a->L10, a->Label1, a->Label2, a->Label3, a->Label4, a->Label5, a->Label14,
                                  a->Label16, a->Label15, a->Label12, a->Label13, a->Label21, a->Label20, a->Label19})
        passwords.append({label->text(), label, question});
    for (toolkit::Label* label : {a->Label6, a->Label7, a->Label8, a->Label9, a->Label10, a->Label11, a->Label24,
                                  a->Label26, a->Label25, a->Label22, a->Label23, a->Label31, a->Label30, a->Label29})
        passwords.append({label->text(), label, entry});
    QTest::newRow("passwords list") << (QWidget*)a.get() << passwords;
    const auto& r = p.FAntworten;
    QList<Styled> answers{{u"Pws"_s, r->Pws, listTitle}};
    for (toolkit::Label* label : {r->L10, r->Label2, r->Label3, r->Label4, r->Label5, r->Label6, r->Label7, r->Label1,
                                  r->Label8, r->Label9, r->Label10, r->Label11, r->Label12, r->Label13, r->Label14})
        answers.append({label->text(), label, question});
    for (toolkit::Label* label : {r->Label15, r->Label16, r->Label17, r->Label18, r->Label19, r->Label20, r->Label21,
                                  r->Label22, r->Label23, r->Label24, r->Label25, r->Label27, r->Label28, r->Label26,
                                  r->Label29})
        answers.append({label->text(), label, entry});
    QTest::newRow("answers list") << (QWidget*)r.get() << answers;
    const auto& t = p.Fthanx;
    const Look person = sans(13, true, false, green), thanks = sans(13, true, false, navy);
    // Names and their thanks alternate in reading order.
    QTest::newRow("thanks list") << (QWidget*)t.get() << QList<Styled>{
        {u"Label20"_s, t->Label20, {u"Lucida Handwriting"_s, 32, true, false, maroon}},
        {u"Label1"_s, t->Label1, person}, {u"Label8"_s, t->Label8, thanks},
        {u"Label2"_s, t->Label2, person}, {u"Label9"_s, t->Label9, thanks},
        {u"Label6"_s, t->Label6, person}, {u"Label10"_s, t->Label10, thanks},
        {u"Label12"_s, t->Label12, thanks}, {u"Label7"_s, t->Label7, person},
        {u"Label5"_s, t->Label5, thanks}, {u"Label3"_s, t->Label3, person},
        {u"Label19"_s, t->Label19, person}, {u"Label11"_s, t->Label11, thanks},
        {u"Label15"_s, t->Label15, thanks}, {u"Label4"_s, t->Label4, person}};
    // clang-format on
}

// Face, size, style and colour of every label and field as designed; the window has no label or
// field beyond the table. The text colour is the one the control is drawn with.
void Controls::fonts() {
    QFETCH(QWidget*, window);
    QFETCH(QList<Styled>, looks);
    QStringList faults;
    QList<QWidget*> unlisted;
    // Collects every label that is neither a picture nor a window of its own, and then every
    // field; each table row takes its control out, and whatever remains is unlisted.
    for (QWidget* control : window->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(control) && !qobject_cast<toolkit::Picture*>(control) &&
            !control->isWindow())
            unlisted << control;
    for (toolkit::Edit* field : window->findChildren<toolkit::Edit*>())
        unlisted << field;
    for (const Styled& row : looks) {
        // A control in the table is checked whether or not it was collected above.
        unlisted.removeOne(row.control);
        const QFont font = row.control->font();
        // The colour the control is drawn with comes from its foreground role, which need not be
        // WindowText.
        const QColor ink = row.control->palette().color(row.control->foregroundRole());
        // An invalid designed colour stands for the application palette's window text.
        const QColor colour =
            row.look.colour.isValid() ? row.look.colour : QApplication::palette().color(QPalette::WindowText);
        // Both sides become one string, so a mismatch shows in full: sans(11, true, false, red)
        // reads "MS Sans Serif" 11 px bold #ff0000.
        const auto seen = [](const QString& face, int pixels, bool bold, bool underlined,
                             const QColor& colour) {
            return u"\"%1\" %2 px%3%4 %5"_s.arg(face)
                .arg(pixels)
                .arg(bold ? u" bold"_s : QString())
                .arg(underlined ? u" underlined"_s : QString())
                .arg(colour.name());
        };
        const QString designed =
            seen(row.look.face, row.look.pixels, row.look.bold, row.look.underlined, colour);
        // pixelSize() is -1 for a font sized in points, so such a font never matches a designed
        // size.
        const QString shown = seen(font.family(), font.pixelSize(), font.bold(), font.underline(), ink);
        if (shown != designed)
            faults << u"%1: %2 instead of %3"_s.arg(row.name, shown, designed);
    }
    for (QWidget* extra : unlisted)
        faults << u"a %1 not in the table"_s.arg(QLatin1StringView(extra->metaObject()->className()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

// Every dialog has a fixed frame with a system menu, a minimise box and no maximise box; the
// certificate sheet alone can be resized and maximised.
void Controls::frames() {
    QStringList faults;
    // Checks every top-level Form that exists, whether it has been shown yet or not.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<toolkit::Form*>(window);
        if (!form)
            continue;
        const Qt::WindowFlags flags = form->windowFlags();
        // Only the certificate sheet is meant to be sizeable.
        const bool sizeable = form == program->FUrkunde.get();
        // A window counts as fixed when its minimum and maximum sizes are equal.
        const bool fixedSize = form->minimumSize() == form->maximumSize();
        if (!(flags & Qt::WindowSystemMenuHint) || !(flags & Qt::WindowMinimizeButtonHint) ||
            !(flags & Qt::WindowCloseButtonHint))
            faults << form->windowTitle() + u": no system menu, minimise box or close box"_s;
        // A maximise box is required on the sizeable sheet and is a fault on every other window.
        if (bool(flags & Qt::WindowMaximizeButtonHint) != sizeable)
            faults << form->windowTitle() + (sizeable ? u": no maximise box"_s : u": a maximise box"_s);
        // fixedSize must be the opposite of sizeable.
        if (fixedSize == sizeable)
            faults << form->windowTitle() + (sizeable ? u": cannot be resized"_s : u": can be resized"_s);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

// Windows whose only button is OK.
void Controls::escapeWithoutCancelButton_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("membership notice") << int(Step::Werbung);
    QTest::newRow("info") << int(infoDialog);
    QTest::newRow("passwords list") << int(Step::Passwoerter);
    QTest::newRow("answers list") << int(Step::Antworten);
    QTest::newRow("thanks list") << int(Step::Danke);
}

// These windows have no cancel button: Escape neither closes them nor presses their OK (which
// would end the run or the program); they stay open with the focus where it was.
void Controls::escapeWithoutCancelButton() {
    QFETCH(int, step);
    toolkit::Form* dialog = window(step);
    bool stillOpen = false;
    QWidget* focusBefore = nullptr;
    QWidget* focusAfter = nullptr;
    // Remembers the focus and presses Escape on that control.
    const R::Step escape{[&](QWidget* shown) {
                             focusBefore = shown->focusWidget();
                             QTest::keyClick(focusBefore, Qt::Key_Escape);
                         },
                         true};
    // Runs on the next window the driver sees; it counts as still open only if that is the same
    // dialog and it is visible.
    const R::Step look{[&](QWidget* shown) {
        stillOpen = shown == dialog && dialog->isVisible();
        focusAfter = shown->focusWidget();
        shown->close();
    }};
    const QStringList transcript = askAsDriver(*program, dialog, step, {escape, look}, 1);
    // The transcript must list this dialog alone: no other window came up in between.
    QCOMPARE(transcript, QStringList{u"[%1]"_s.arg(dialog->windowTitle())});
    QVERIFY(stillOpen);
    QVERIFY(focusBefore);
    QCOMPARE(focusAfter, focusBefore);
    // The step is unchanged; OK on the membership notice would have moved it to Step::Ende.
    QCOMPARE(program->state.Schritt, step);
    // The program is not ending either, as it would after OK on the info dialog.
    QVERIFY(!program->application.isEnding());
}

void Controls::spokenTexts_data() {
    QTest::addColumn<QObject*>("object");
    QTest::addColumn<int>("kind"); // QAccessible::Text
    QTest::addColumn<QString>("spoken");
    Velmorant& p = *program;
    // name checks a control's QAccessible::Name; said checks the Description of a window or
    // control.
    const auto name = [](const char* row, QObject* object, const QString& spoken) {
        QTest::newRow(row) << object << int(QAccessible::Name) << spoken;
    };
    const auto said = [](const char* row, QObject* object, const QString& spoken) {
        QTest::newRow(row) << object << int(QAccessible::Description) << spoken;
    };
    // Appended only for the questions answered with option buttons; the check-box and free-text
    // questions have no such line.
    const QString arrows = u" Wählen Sie Ihre Antwort mit den Pfeiltasten."_s;
    // clang-format off
    said("question 2", p.FFrage2.get(), u"Themengebiet: Politik/Erdkunde. Welches ist unsere Hauptstadt?"_s + arrows);
    said("question 3", p.ffrage3.get(), u"Themengebiet Kultur/Politik. Wie lautet der Name unserer Nationalhymne ?"_s + arrows);
    said("question 4", p.FFrage4.get(), u"Themengebiet: Kultur/Politk/Erdkunde."_s);
    said("question 5", p.FFrage5.get(), u"Themengebiet: Politik. Wer ist unser \"Staatsfeind Nr.1\"?"_s + arrows);
    said("question 6", p.FFrage6.get(), u"Themengebiet: Erdkunde."_s);
    said("question 7", p.FFrage7.get(), u"Themengebiet: Erdkunde/Kultur. Warum ist in Mannheim der Rhein so grau?"_s + arrows);
    said("question 8", p.FFrage8.get(), u"Themengebiet: Erdkunde/Kultur. Welche Farben trägt die badische Flagge?"_s + arrows);
    said("question 9", p.FFrage9.get(), u"Themengebiet: Badische Linguistik. Was ist ein \"Wagges\"?"_s + arrows);
    said("question 10", p.FFrage10.get(), u"Themengebiet: Geschichte."_s);
    said("question 11", p.FFrage11.get(), u"Themengebiet: Kultur."_s);
    said("question 12", p.FFrage12.get(), u"Themengebiet: Geschichte."_s);
    said("question 13", p.FFrage13.get(), u"Themengebiet: Volksweisheiten."_s);
    said("question 14", p.FFrage14.get(), u"Themengebiet: Badische Linguistik."_s);
    said("question 15", p.FFrage15.get(), u"Themengebiet: Wirtschaft."_s);
    name("question 13's advice", p.FFrage13->Label6,
         u"Achtung! Um Rechtschreibfehler zu vermeiden, geben Sie das fehlende Wort am besten in HOCHDEUTSCH ein."_s);
    name("welcome warning", p.FVelmorant->Label7,
         u"Der Velmorant ist nur ein Gag! Wenn Sie ein Schwabe sind, dann machen Sie den Test bitte nur, wenn "
         u"Sie über Beleidigungen gegenüber ihrer 'Volksgruppe' mit Spaß hinwegsehen können Ansonsten beenden "
         u"sie besser gleich das Programm..."_s);
    // The question label's name carries its row's code, since readRowsWhole joins the two.
    name("passwords, first row", p.FAllPws->L10, u"Frage 2: Kuckucksei1965"_s);
    // Right column: its value is found at x 312, the only label further right on its row.
    name("passwords, second column", p.FAllPws->Label16, u"Frage 9: Albtalweg"_s);
    name("passwords, last row", p.FAllPws->Label19, u"Frage 15: 5830264"_s);
    name("answers, first row", p.FAntworten->L10, u"Frage 1: Nein"_s);
    // A value that contains commas is kept whole in the name.
    name("answers, sixth row", p.FAntworten->Label6, u"Frage 6: Frankreich, Schwaben, Schweiz"_s);
    name("answers, last row", p.FAntworten->Label14, u"Frage 15: Rastatt"_s);
    name("thanks, first", p.Fthanx->Label1, u"Egon Hägele für die Unterstützung bei technischen Problemen"_s);
    name("thanks, over two lines", p.Fthanx->Label6,
         u"Oma Frieda für die \"badische Erziehung\" ohne die es den Velmorant wohl gar nicht gäbe..."_s);
    // The name broken after a hyphen is expected rejoined without a space; every other join has
    // one.
    name("thanks, a name broken", p.Fthanx->Label3,
         u"Die Velmorant-User der ersten Generation (Bernd W., Kathi R., Hans-Jörg E. und Uli S.) die den Test "
         u"als erste weitergeschick und damit die Verbreitung des Velmorant überhaupt erst ausgelöst haben"_s);
    name("thanks, on its own", p.Fthanx->Label4, u"Alle Leute, die den Velmorant auf ihre Homepage gestellt haben"_s);
    // The heading is the window's description, the one given by setIntroduction.
    said("thanks, its heading", p.Fthanx.get(), u"Dank an..."_s);
    // How to leave the certificate is the description of its frame, which holds the focus.
    said("certificate, how to leave", p.FUrkunde->Image1, u"Mit Alt+F4 schließen Sie die Urkunde."_s);
    // clang-format on
}

// What a screen reader says that the eye reads elsewhere: a question's topic and, for a choice,
// its question and how to choose, with the window; a text over several lines or beside its
// heading as one; how to leave the certificate with what has its focus.
void Controls::spokenTexts() {
    QFETCH(QObject*, object);
    QFETCH(int, kind);
    QFETCH(QString, spoken);
    // The kind travels as an int and is cast back to QAccessible::Text.
    QCOMPARE(QAccessible::queryAccessibleInterface(object)->text(QAccessible::Text(kind)), spoken);
}

void Controls::textsReadLineByLine_data() {
    QTest::addColumn<QWidget*>("control");
    QTest::addColumn<QString>("line");
    Velmorant& p = *program;
    // Sets the field's text in the data function so that the row below knows it; the text stays in
    // the field for the tests that follow.
    p.FFrage10->EMorlak->setText(u"Hans-Jörg"_s);
    // clang-format off
    QTest::newRow("a row's question") << static_cast<QWidget*>(p.FAllPws->L10) << u"Frage 2:"_s;
    QTest::newRow("a row's value") << static_cast<QWidget*>(p.FAllPws->Label6) << u"Kuckucksei1965"_s;
    QTest::newRow("a line going on") << static_cast<QWidget*>(p.Fthanx->Label19) << u"Jörg E. und Uli S.)"_s;
    QTest::newRow("a line on its own") << static_cast<QWidget*>(p.Fthanx->Label20) << u"Dank an..."_s;
    // Its name, checked in spokenTexts, starts with "Achtung!"; its own line leaves that out.
    QTest::newRow("a box's first line") << static_cast<QWidget*>(p.FFrage13->Label6) << u"Um Rechtschreibfehler zu"_s;
    QTest::newRow("a box's next line") << static_cast<QWidget*>(p.FFrage13->Label7) << u"vermeiden, geben Sie das"_s;
    QTest::newRow("an edit field") << static_cast<QWidget*>(p.FFrage10->EMorlak) << u"Hans-Jörg"_s;
    // clang-format on
}

// Reading a window line by line, a screen reader reads each label's own line (the whole text that
// runs on is its name, read when the window appears; a group box's caption is the box's own),
// by word up to its end, where the line is drawn, and in German, as it reads an edit field.
void Controls::textsReadLineByLine() {
    QFETCH(QWidget*, control);
    QFETCH(QString, line);
    // Shown so that the text has screen positions; it is hidden again at the end.
    control->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(control->window()));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(control)->textInterface();
    QVERIFY(text);
    const int length = int(line.size());
    // The full text must be exactly the drawn line.
    QCOMPARE(text->text(0, text->characterCount()), line);
    // Sentinels, so that a call which does not set start and end shows up as a mismatch.
    int start = -7, end = -7;
    // At the offset just past the last character, the word found must be the line's tail and must
    // end at its length.
    const QString lastWord = text->textAtOffset(length, QAccessible::WordBoundary, &start, &end);
    QVERIFY(!lastWord.isEmpty());
    QCOMPARE(lastWord, line.mid(start));
    QCOMPARE(end, length);
    // Every offset, the end included, must report German for the whole line as one range.
    for (int offset = 0; offset <= length; ++offset) {
        QCOMPARE(text->attributes(offset, &start, &end), u"language:de;"_s);
        QCOMPARE((QPair<int, int>(start, end)), (QPair<int, int>(0, length)));
    }
    // In screen coordinates, the same ones characterRect reports.
    const QRect drawn(control->mapToGlobal(QPoint(0, 0)), control->size());
    QVERIFY(drawn.contains(text->characterRect(0)));
    // The last character's box must lie inside the control, as the first one's does.
    QVERIFY(drawn.contains(text->characterRect(length - 1)));
    control->window()->hide();
}

// The certificate is read as one sentence, from the name filled in when it is shown to place and
// date; what has its focus at its first showing is its frame, the only thing a screen reader can
// land on there, and which looks no different for it.
void Controls::certificateIsOneSentence() {
    toolkit::Form* sheet = program->FUrkunde.get();
    // Set before the sheet is shown, since it copies the name into LName when it is activated; 0
    // keeps it from printing.
    program->state.UrkundenName = u"Erika Mustermann"_s;
    program->state.UrkundeDrucken = 0;
    QString sentence;
    QWidget* focus = nullptr;
    bool unchanged = false;
    const R::Step read{[&](QWidget* shown) {
        // Read inside the step, after activation has filled in the name and the date.
        sentence = QAccessible::queryAccessibleInterface(program->FUrkunde->LName)->text(QAccessible::Name);
        focus = shown->focusWidget();
        // The focus on the frame shows nowhere.
        const QImage focused = shown->grab().toImage();
        focus->clearFocus();
        unchanged = shown->grab().toImage() == focused;
        shown->close();
    }};
    QCOMPARE(askAsDriver(*program, sheet, Step::Urkunde, {read}, 1).size(), 1);
    // The date is read afterwards and must not be empty, since the expected sentence ends with it.
    const QString date = program->FUrkunde->LDatum->text();
    QVERIFY(!date.isEmpty());
    // The signature lines come before place and date even though they are drawn below them,
    // following the order given to runsOnIn.
    QCOMPARE(sentence,
             u"Erika Mustermann hat den Velmorant erfolgreich absolviert und erhält hiermit die BADISCHE "
             u"STAATSBÜRGERSCHAFT Der Larvinor e.V., i.A. der REPUBLIK BADEN Sinsheim, den "_s +
                 date);
    QCOMPARE(focus, program->FUrkunde->Image1);
    QVERIFY(unchanged);
}

// A window larger than the screen is not centred beyond the screen's top or left edge, where its
// title bar and its left border would be out of reach; along the other side it stays centred.
void Controls::oversizedWindowsStayOnScreen() {
    // The screen area left free for windows.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 300 pixels taller than the free area; the next form is 300 pixels wider than it.
    toolkit::Form tall(u"Hoch"_s, {200, area.height() + 300});
    toolkit::Form wide(u"Breit"_s, {area.width() + 300, 100});
    for (toolkit::Form* form : {&tall, &wide}) {
        QRect outer;
        const R::Step measure{[&outer](QWidget* shown) {
            // The frame geometry includes the title bar and the borders.
            outer = shown->frameGeometry();
            shown->close();
        }};
        QCOMPARE(askAsDriver(*program, form, Step::Urkunde, {measure}, 1).size(), 1);
        const QString where = u"%1 at %2,%3"_s.arg(form->windowTitle()).arg(outer.left()).arg(outer.top());
        // The frame's top and left edges must lie inside the free area.
        QVERIFY2(outer.top() >= area.top() && outer.left() >= area.left(), qPrintable(where));
        const QPoint offCentre = outer.center() - area.center();
        // Along the side that fits, the window stays centred within one pixel: the tall form is
        // checked across, the wide one up and down.
        QVERIFY2(qAbs(form == &tall ? offCentre.x() : offCentre.y()) <= 1, qPrintable(where));
    }
}

// Creates the application and runs the test slots in the order they are declared, all sharing one
// program.
QTEST_MAIN(Controls)
#include "tst_controls.moc"

// Runs through the welcome window, the jump-code dialog, the hidden lists and the end of the
// program with real key presses and mouse clicks, and whole runs through the questions.
#include "app/UHaupt.h"
#include "dialogs/entry/UPasswort.h"
#include "dialogs/reward/Unit16.h"
#include "dialogs/reward/Unit23.h"
#include "dialogs/side/Unit18.h"
#include "dialogs/side/Unit19.h"
#include "dialogs/side/Unit21.h"
#include "support/FlowRobot.h"
#include "support/QuizRun.h"
#include "toolkit/Controls.h"

#include <QElapsedTimer>
#include <QTest>

// Drives the program end to end through its modal windows with real key presses and mouse clicks,
// then checks what appeared. Each test gets a fresh program from init and hands a FlowRobot a
// script of steps. It then triggers the welcome window and compares the robot's transcript of
// shown windows and messages with the expected list, and its list of unexpected windows with an
// empty one. Data-driven rows cover the jump-code dialog, its hidden codes, the wrong-code count
// and whole runs through the questions. Other tests cover the welcome window's Nein path,
// modality, closing from outside and the deferred building of the dialogs.
Q_DECLARE_METATYPE(Steps)

using R = FlowRobot;
using namespace Qt::StringLiterals;

// Test functions share only the program object, which is rebuilt around each test function and
// each data row, so no state carries from one case to the next.
class EntryFlow : public QObject {
    Q_OBJECT

private:
    // Owns the whole program under test; resetting it destroys every window it built.
    std::unique_ptr<Velmorant> program;

    // True once the application has been told to end, whichever window or path caused it.
    bool ending() const { return program->application.isEnding(); }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so each case starts at the
    // welcome window with no step or wrong-code count carried over.
    void init() { program = startProgram(); }
    void cleanup() { program.reset(); }

    // Each row pairs a script for the robot with the transcript it must record. Bracketed entries
    // stand for dialog captions, and the other entries are the texts of message boxes, in the
    // order they appeared.
    void run_data() {
        QTest::addColumn<Steps>("script");
        QTest::addColumn<QStringList>("expected");
        const QString pw = u"[Passworteingabe]"_s;
        const QString wrong = u"Falsches Passwort!"_s;
        const QString info = u"[Info]"_s;
        // The info box at the end is closed through an unshown helper; the rows that use it expect
        // the program to end afterwards.
        const R::Step closeInfo = infoOk(program);

        // The three hidden codes match in any case ("opentheGATE", "Merci"), and each list returns
        // to the jump-code dialog when closed. Escape then acts as Abbrechen, which leads to the
        // info box. The thanks list is left by a click on its OK button, which is looked up
        // through this only when the step runs, so it reaches the program that init made for this
        // row.
        QTest::newRow("every hidden list and back, then Abbrechen")
            << Steps{R::typeAndEnter(u"opentheGATE"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"showmemore"_s),
                     R::closeBox(),
                     R::typeAndEnter(u"Merci"_s),
                     R::clickButton([this] { return program->Fthanx->BtnOK; }),
                     R::key(Qt::Key_Escape),
                     closeInfo}
            << QStringList{pw, u"[Die Passwörter]"_s, pw, u"[Die Antworten]"_s,
                           pw, u"[Thanx to...]"_s,    pw, info};
        // Counting the wrong entries: "falsch", " STADTTOR" (leading blank), "Stadttör", three
        // blanks and "MERCI " (trailing blank) make five. The hidden list opened in between does
        // not reset the count, and the fifth wrong code brings the extra message and then the info
        // box.
        QTest::newRow("five wrong codes across a hidden list end the run")
            << Steps{R::typeAndEnter(u"falsch"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u" STADTTOR"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"OPENTHEGATE"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"Stadttör"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"   "_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"MERCI "_s),
                     R::key(Qt::Key_Return),
                     R::key(Qt::Key_Escape),
                     R::closeBox()}
            << QStringList{pw,
                           wrong,
                           pw,
                           wrong,
                           pw,
                           u"[Die Passwörter]"_s,
                           pw,
                           wrong,
                           pw,
                           wrong,
                           pw,
                           wrong,
                           u"Verarschen kann ich mich selbst!"_s,
                           info};
        // Four wrong codes each give the message and bring the dialog back. Only then is Abbrechen
        // clicked, so a count of four stays below the limit the row above reaches at five.
        QTest::newRow("four wrong codes are tolerated, Abbrechen by mouse")
            << Steps{R::typeAndEnter(u"1"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"2"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"3"_s),
                     R::key(Qt::Key_Return),
                     R::typeAndEnter(u"4"_s),
                     R::key(Qt::Key_Return),
                     R::clickButton([this] { return program->FPasswort->Cancel; }),
                     closeInfo}
            << QStringList{pw, wrong, pw, wrong, pw, wrong, pw, wrong, pw, info};
        // Closing the jump-code dialog by its close box shows it again without a wrong-code
        // message; only Escape, as Abbrechen, leaves it for the info box.
        QTest::newRow("close box on the jump-code dialog counts nothing")
            << Steps{R::closeBox(), R::closeBox(), R::key(Qt::Key_Escape), R::closeBox()}
            << QStringList{pw, pw, pw, info};

        // Through the questions, by keys alone and by mouse alone.
        const QString verdict = u"SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, DIE "
                                u"BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"_s;
        // Builds a question caption, for example 5 gives "[Frage 5 von 15]".
        const auto caption = [](int question) { return u"[Frage %1 von 15]"_s.arg(question); };
        const R::Step enter = R::key(Qt::Key_Return);
        const auto keys = [](const QString& option) { return R::choose(option, R::Input::Keys); };
        const auto mouse = [](const QString& option) { return R::choose(option, R::Input::Mouse); };
        // Answers question 6 by keyboard alone: Space toggles the focused control and Tab moves
        // focus, so three controls are toggled in tab order before Return confirms. The sequence
        // depends on the dialog's tab order staying as it is.
        const R::Step question6ByKeys{[](QWidget* window) {
            for (int key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab,
                            Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return})
                QTest::keyClick(window->focusWidget(), Qt::Key(key));
        }};
        const QString right2 = u"Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"_s;
        const QString right3 = u"Keine Angst, es wird schon noch schwerer!"_s;
        const QString right4 = u"Gut! Und weiter geht´s!"_s;
        const QString right5 =
            u"Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, "
            u"als der Schwabe. Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. "
            u"Die Aufgabe war aber auch nicht schwer, oder?"_s;
        const QString right6 = u"Sie haben scheinbar einen guten Erdkundelehrer gehabt - Alles richtg - !"_s;
        const QString right7 =
            u"In Maxau ist der Rhein noch blau, in Mannheim wird er grau - Da fließt ja auch der "
            u"Neckar rein, die alte Schwabensau!"_s;
        const QString right8 = u"Richtig! - Jetzt kommt die letzte leichte Frage!"_s;
        const QString right9 = u"Der Kandidat hat 99 Punkte!"_s;
        const QString joke8a =
            u"Die deutsche Nationalflagge stammt zwar auch von uns Badnern, trotzdem hat unsere "
            u"Flagge nicht exakt die gleichen Farben."_s;
        const QString joke8b = u"Ich bin mal nicht so und geb Ihnen noch ´ne Chance..."_s;

        // An empty code starts at question 1, where Escape (Nein) is the accepted answer. Each
        // right answer then brings one praise message that Enter closes, as far as question 9.
        // Escape and Enter on question 10 end the run with a single remark and no verdict.
        QTest::newRow("keyboard alone from question 1 to 10")
            << Steps{enter,                  // empty code
                     R::key(Qt::Key_Escape), // "Nein"
                     keys(u"Karlsruhe"_s),
                     enter,
                     keys(u"Das Lied der Badner (Badnerlied)"_s),
                     enter,
                     R::typeAndEnter(u"Mannheim"_s),
                     enter,
                     keys(u"Der Schwabe"_s),
                     enter,
                     question6ByKeys,
                     enter,
                     keys(u"Weil der Neckar hineinfließt"_s),
                     enter,
                     keys(u"Gold-Rot-Gold"_s),
                     enter,
                     keys(u"Ein Elsässer"_s),
                     enter,
                     R::key(Qt::Key_Escape),
                     enter, // give up on 10
                     R::closeBox()}
            << QStringList{pw,
                           caption(1),
                           caption(2),
                           right2,
                           caption(3),
                           right3,
                           u"[Frage 4 von 15]"_s,
                           right4,
                           caption(5),
                           right5,
                           caption(6),
                           right6,
                           caption(7),
                           right7,
                           caption(8),
                           right8,
                           caption(9),
                           right9,
                           u"[Frage 10 von 15]"_s,
                           u"Tja, die leichten Fragen sind vorbei..."_s,
                           info};
        // "Sommerfest" starts at question 5. On question 6, the three ticks bring two lenient
        // messages and the answer is accepted. On question 8, "Schwarz-Rot-Gold" brings two joke
        // messages and the question again, and the second try passes. A wrong answer on question 9
        // ends with its own message followed by the verdict.
        QTest::newRow("mouse alone from Sommerfest, a joke retry, failing at 9")
            << Steps{R::typeAndEnter(u"Sommerfest"_s),
                     mouse(u"Der Schwabe"_s),
                     enter,
                     {[](QWidget* window) {
                         // Ticks three boxes by clicking, then clicks OK, each found by its
                         // visible text.
                         for (const QString& box : {u"Frankreich"_s, u"Schweiz"_s, u"Österreich"_s})
                             QTest::mouseClick(R::control(window, box), Qt::LeftButton);
                         QTest::mouseClick(R::control(window, u"&OK"_s), Qt::LeftButton);
                     }},
                     enter,
                     enter,
                     mouse(u"Weil der Neckar hineinfließt"_s),
                     enter,
                     mouse(u"Schwarz-Rot-Gold"_s),
                     enter,
                     enter,
                     mouse(u"Gold-Rot-Gold"_s),
                     enter,
                     mouse(u"Ein schwäbischer Imigrant"_s),
                     enter,
                     enter,
                     R::closeBox()}
            << QStringList{
                   pw,
                   caption(5),
                   right5,
                   caption(6),
                   u"Wenn man den Bodensee als Grenzgewässer ansieht, kann man die Antwort \"Österreich\" "
                   u"grad noch so durchgehen lassen..."_s,
                   u"Württemberg liegt zwar leider an der Grenze zu Baden, aber Sie haben es sicher nur "
                   u"deshalb nicht angekreuzt, weil Sie es nicht als Land sondern als "
                   u"\"Fußkrankenkolonie\" angesehen haben ;-) Daher lass ich die Antwort gelten!"_s,
                   caption(7),
                   right7,
                   caption(8),
                   joke8a,
                   joke8b,
                   caption(8),
                   right8,
                   caption(9),
                   u"Nein, für Schwaben haben wir ganz andere Schimpfwörter!!!"_s,
                   verdict,
                   info};
        // "Stadttor" starts at question 3. Its close box shows the same question again, so the
        // caption appears twice. A wrong anthem then gives one message and the verdict.
        QTest::newRow("Stadttor, the close box, then a wrong anthem")
            << Steps{R::typeAndEnter(u"Stadttor"_s),
                     R::closeBox(),
                     keys(u"La Marseillaise (oder wie man des schreibt)"_s),
                     enter,
                     enter,
                     R::closeBox()}
            << QStringList{
                   pw,
                   caption(3),
                   caption(3),
                   u"Nichts gegen unsere europäischen Nachbarn, aber Baden ist noch nicht französisch!"_s,
                   verdict,
                   info};
        // Enter on the empty code starts question 1; Enter again answers "Ja", which ends the run
        // with one message and no verdict.
        QTest::newRow("Ja on question 1 ends the run without the verdict")
            << Steps{enter, enter, enter, R::closeBox()}
            << QStringList{pw, caption(1), u"Keine Chance! Sie bekommen unsere Staatsbürgerschaft niemals"_s,
                           info};
        // The upper-case code still leads to question 2. Choosing "Stuttgart" there shows three
        // messages in turn, each closed by Enter, and the run ends without the verdict.
        QTest::newRow("Stuttgart ends the run after three messages")
            << Steps{R::typeAndEnter(u"KUCKUCKSEI1965"_s),
                     mouse(u"Stuttgart"_s),
                     enter,
                     enter,
                     enter,
                     R::closeBox()}
            << QStringList{pw,
                           caption(2),
                           u"STUTTGART???"_s,
                           u"Sind Sie wahnsinnig?"_s,
                           u"Sie werden wohl NIE bestehen!"_s,
                           info};
        // The lower-case code reaches question 6; Escape gives up with a single message and no
        // verdict.
        QTest::newRow("Dampfnudelei, then giving up on 6")
            << Steps{R::typeAndEnter(u"dampfnudelei"_s), R::key(Qt::Key_Escape), enter, R::closeBox()}
            << QStringList{pw, caption(6), u"Naja, so schwer wäre das nun wirklich nicht gewesen!"_s, info};
    }

    // "Ja, klar!" by Enter runs the driver until the program ends.
    void run() {
        QFETCH(Steps, script);
        QFETCH(QStringList, expected);
        FlowRobot robot(script);
        // The click returns only after the program's modal windows have closed, with the robot
        // acting on each window in turn as it opens.
        QTest::keyClick(program->FVelmorant.get(), Qt::Key_Return);
        // Checked first, so an unexpected window is reported by name rather than as a shifted
        // transcript.
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, expected);
        QVERIFY(ending());
        QVERIFY(!program->FVelmorant->isVisible());
    }

    // Unlike the OK button, the info box's close box after Nein leads back to the welcome window
    // instead of ending the program.
    void neinThenInfoCloseBoxReturnsToWelcome() {
        {
            // Return closes the Nein message, and the close box closes the info box; the robot is
            // scoped so it stops acting before the second run starts.
            FlowRobot robot({R::key(Qt::Key_Return), R::closeBox()});
            QTest::keyClick(program->FVelmorant.get(), Qt::Key_Escape);
            QCOMPARE(robot.unexpected, QStringList());
            QCOMPARE(robot.transcript, (QStringList{u"So feige kann nur ein Schwabe sein!"_s, u"[Info]"_s}));
        }
        QVERIFY(!ending());
        QVERIFY(program->FVelmorant->isVisible());
        QVERIFY(program->FVelmorant->BBJa->isEnabled());

        // The welcome window still starts a normal run, by its accelerator this time.
        program->FVelmorant->activateWindow();
        // The welcome window must be active again before Alt+J can reach its accelerator.
        QVERIFY(QTest::qWaitForWindowActive(program->FVelmorant.get()));
        FlowRobot run({R::key(Qt::Key_Escape), R::key(Qt::Key_Return)});
        QTest::keyClick(program->FVelmorant.get(), Qt::Key_J, Qt::AltModifier);
        QCOMPARE(run.unexpected, QStringList());
        QCOMPARE(run.transcript, (QStringList{u"[Passworteingabe]"_s, u"[Info]"_s}));
        QVERIFY(ending());
    }

    // Nein by mouse: Escape closes the message and Space on the info box's focused button ends the
    // program.
    void neinThenInfoOkEndsProgram() {
        FlowRobot robot({R::key(Qt::Key_Escape), R::key(Qt::Key_Space)});
        QTest::mouseClick(program->FVelmorant->BBNein, Qt::LeftButton);
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, (QStringList{u"So feige kann nur ein Schwabe sein!"_s, u"[Info]"_s}));
        QVERIFY(ending());
        QVERIFY(!program->FVelmorant->isVisible());
    }

    // While a box or a dialog is shown, the welcome window beneath takes no input: a click on
    // "Ja, klar!" and its keys, sent to the window as the display server sends them, start
    // nothing. Once the dialog has closed, the same click starts the run.
    void welcomeWindowRefusesInputUnderModalWindows() {
        TFVelmorant* welcome = program->FVelmorant.get();
        // Input goes to the native window rather than to the widget, so it passes through the same
        // modality checks as input from the display server.
        QWindow* handle = welcome->windowHandle();
        const QPoint ja = welcome->BBJa->geometry().center();
        // Clicks "Ja, klar!" at its centre, then sends its Alt+J accelerator and Enter; each of
        // the three alone would start a run if the window took input.
        const auto pressJa = [handle, ja] {
            QTest::mouseClick(handle, Qt::LeftButton, {}, ja);
            QTest::keyClick(handle, Qt::Key_J, Qt::AltModifier);
            QTest::keyClick(handle, Qt::Key_Return);
        };
        // Wraps a step so that the refused presses happen first, while the box is still modal, and
        // the box is then closed as usual.
        const auto refusedThen = [pressJa](const R::Step& then) -> R::Step {
            return {[pressJa, then](QWidget* window) {
                pressJa();
                then.act(window);
            }};
        };
        {
            FlowRobot robot({refusedThen(R::key(Qt::Key_Return)), refusedThen(R::closeBox())});
            QTest::keyClick(welcome, Qt::Key_Escape);
            QCOMPARE(robot.unexpected, QStringList());
            QCOMPARE(robot.transcript, (QStringList{u"So feige kann nur ein Schwabe sein!"_s, u"[Info]"_s}));
        }
        // Step 0 shows that none of the refused presses started a run.
        QCOMPARE(program->state.Schritt, 0);
        QVERIFY(!ending());
        // Escape leaves the jump-code dialog by Abbrechen and Return closes the info box, proving
        // that the same click is accepted once no modal window is open.
        FlowRobot run({R::key(Qt::Key_Escape), R::key(Qt::Key_Return)});
        QTest::mouseClick(handle, Qt::LeftButton, {}, ja);
        QCOMPARE(run.unexpected, QStringList());
        QCOMPARE(run.transcript, (QStringList{u"[Passworteingabe]"_s, u"[Info]"_s}));
    }

    // Told to end from outside during a run: the open dialog ends, the driver stops at once and
    // shows nothing more (no spinning on the unchanged step either).
    void closingMainWindowDuringRunStopsDriver() {
        // Closes the main window from inside the jump-code dialog, as an outside request to end
        // would.
        FlowRobot robot({{[this](QWidget*) { program->FVelmorant->close(); }}});
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(program->FVelmorant.get(), Qt::Key_Return);
        // The time limit catches a driver that keeps looping on the unchanged step instead of
        // stopping.
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, QStringList{u"[Passworteingabe]"_s});
        QVERIFY(ending());
        // The step is still 0, so the driver neither advanced nor showed another dialog after the
        // close.
        QCOMPARE(program->state.Schritt, 0);
    }

    // Closing the welcome window, with no dialog open, ends the whole program.
    void closingWelcomeWindowEndsProgram() {
        program->FVelmorant->close();
        QVERIFY(ending());
        QVERIFY(!program->FVelmorant->isVisible());
    }

    // After a wrong code confirmed by mouse, the dialog comes back with the focus on "OK":
    // Enter then confirms the empty entry and starts at question 1.
    void focusReturnsToClickedOk() {
        QuizState& state = program->state;
        TFPasswort* dialog = program->FPasswort.get();
        int32_t stepAfterEnter = -1;
        // First step: type a wrong code and confirm it by mouse. Second step: Return closes the
        // wrong-code message. Third step: runs on the re-shown dialog and checks focus and the
        // emptied field before pressing Enter.
        FlowRobot robot({{[dialog](QWidget*) {
                             QTest::keyClicks(dialog->EPasswort, u"nix"_s);
                             QTest::mouseClick(dialog->BBOk, Qt::LeftButton);
                         }},
                         R::key(Qt::Key_Return),
                         {[dialog, &state, &stepAfterEnter](QWidget*) {
                             QCOMPARE(dialog->focusWidget(), dialog->BBOk);
                             QCOMPARE(dialog->EPasswort->text(), QString());
                             QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
                             stepAfterEnter = state.Schritt;
                         }}});
        // The condition given to the driver holds only at step 0, so the empty code's step 1 ends
        // the drive before question 1 is shown. This is why the transcript stops at the second
        // jump-code entry.
        state.Schritt = 0;
        showAsDriver(
            *program, [&state] { return state.Schritt == 0; }, dialog);
        // Step 1 shows that Enter on the focused OK accepted the empty entry.
        QCOMPARE(stepAfterEnter, 1);
        // Only the mouse-confirmed "nix" counted as wrong.
        QCOMPARE(state.PwFehler, uint16_t(1));
        QCOMPARE(robot.transcript,
                 (QStringList{u"[Passworteingabe]"_s, u"Falsches Passwort!"_s, u"[Passworteingabe]"_s}));
    }

    // Each code's step is its index plus 2, so "kuckucksei1965" gives 2, "Stadttor" gives 3 and
    // "5830264", the fourteenth, gives 15.
    void codes_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("step");
        const QStringList codes{u"kuckucksei1965"_s,   u"Stadttor"_s,       u"Wiesenhang"_s,
                                u"Sommerfest"_s,       u"Dampfnudelei"_s,   u"wohlgemut"_s,
                                u"TSVLindach"_s,       u"Albtalweg"_s,      u"Turnerbund1903"_s,
                                u"Hochmoorkranich"_s,  u"FlaggeBlauGelb"_s, u"Kirschbluete"_s,
                                u"TheaterMannsfeld"_s, u"5830264"_s};
        for (int i = 0; i < codes.size(); ++i)
            QTest::addRow("%s", qPrintable(codes[i])) << codes[i] << i + 2;
        // An empty entry counts as a code of its own, question 1, and not as a wrong code.
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("upper case") << u"KUCKUCKSEI1965"_s << 2;
        // The hidden lists sit at steps 252 to 254; the rows check that case does not matter for
        // them either.
        QTest::newRow("mixed case hidden") << u"OpenTheGate"_s << 254;
        QTest::newRow("answers") << u"showmemore"_s << 253;
        QTest::newRow("thanks") << u"merci"_s << 252;
    }

    // Every code typed into the field, confirmed with Enter, leads to its step without a message.
    void codes() {
        QFETCH(QString, entry);
        QFETCH(int, step);
        FlowRobot robot({R::typeAndEnter(entry)});
        program->FPasswort->showModal();
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, QStringList{u"[Passworteingabe]"_s});
        QCOMPARE(program->state.Schritt, step);
        QCOMPARE(program->state.PwFehler, uint16_t(0));
    }

    // Every row here must be taken as wrong: surrounding or inner blanks, letters that differ from
    // a code, non-Latin-1 characters and very long input.
    void wrongCodes_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("blanks only") << u"   "_s;
        QTest::newRow("leading blank") << u" merci"_s;
        QTest::newRow("umlaut") << u"KIRSCHBLÜTE"_s;
        // A dotless i or a long s must not be folded to i or s, so these entries match no code.
        QTest::newRow("dotless i folds nothing") << u"merc\u0131"_s;
        QTest::newRow("long s folds nothing") << u"\u017ftadttor"_s;
        QTest::newRow("outside Latin-1") << u"STADTTOR€"_s;
        QTest::newRow("control character") << u"STADT\tTOR"_s;
        QTest::newRow("100000 characters") << QString(100000, u'x');
    }

    // The program starts with the welcome window alone and builds the others once it has been
    // painted: all of them, hidden, and the welcome window still the main window. Each is
    // prepared for its first showing (its native window made) without decoding any picture.
    void otherWindowsAreBuiltHiddenAfterTheFirstPaint() {
        // The program is built directly rather than through startProgram, so the windows other
        // than the welcome window do not yet exist.
        program.reset();
        program = std::make_unique<Velmorant>();
        QVERIFY(!program->FFrage1 && !program->FText2 && !program->FUrkunde);
        program->FVelmorant->show();
        // Creation is only scheduled here; the test then waits for the window to be exposed and
        // polls until FUrkunde appears.
        program->createDialogsAfterFirstFrame();
        QVERIFY(QTest::qWaitForWindowExposed(program->FVelmorant.get()));
        QTRY_VERIFY(program->FUrkunde);
        // Each step that dialogFor serves, including the side steps 20, 21, 30 and 31 and the
        // hidden ones, must yield a built, hidden dialog whose native window already exists.
        const QList<int32_t> steps{0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10, 11,
                                   12, 13, 14, 15, 20, 21, 30, 31, 252, 253, 254};
        for (int32_t step : steps) {
            const toolkit::Form* dialog = program->dialogFor(step);
            QVERIFY2(dialog && !dialog->isVisible(), qPrintable(u"step %1"_s.arg(step)));
            QVERIFY2(dialog->testAttribute(Qt::WA_WState_Created), qPrintable(u"step %1"_s.arg(step)));
        }
        const QList<const toolkit::Form*> withPictures{program->FText1.get(), program->FUrkunde.get()};
        for (const toolkit::Form* dialog : withPictures) {
            const QList<toolkit::Picture*> pictures = dialog->findChildren<toolkit::Picture*>();
            QVERIFY(!pictures.isEmpty());
            // A null pixmap means the picture has not been decoded yet, although the dialog's
            // native window has been created.
            for (const toolkit::Picture* picture : pictures)
                QVERIFY2(picture->pixmap().isNull(), qPrintable(dialog->windowTitle()));
        }
        QVERIFY(program->FText2 && !program->FText2->isVisible());
        QVERIFY(program->FVelmorant->isVisible());
        // Building the other windows must not move the main-window role away from the welcome
        // window.
        QCOMPARE(program->application.mainForm(), program->FVelmorant.get());
    }

    // A key pressed before the other windows exist is answered all the same: the welcome
    // window's buttons build what they show first.
    void answeredBeforeTheOtherWindowsExist_data() {
        // The key is stored as an int because it is later converted back to Qt::Key for the click.
        QTest::addColumn<int>("key");
        QTest::addColumn<Steps>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Enter: Ja, klar!")
            << int(Qt::Key_Return) << Steps{R::key(Qt::Key_Escape), R::key(Qt::Key_Return)}
            << QStringList{u"[Passworteingabe]"_s, u"[Info]"_s};
        QTest::newRow("Escape: Nein")
            << int(Qt::Key_Escape) << Steps{R::key(Qt::Key_Return), R::key(Qt::Key_Space)}
            << QStringList{u"So feige kann nur ein Schwabe sein!"_s, u"[Info]"_s};
    }
    void answeredBeforeTheOtherWindowsExist() {
        QFETCH(int, key);
        QFETCH(Steps, script);
        QFETCH(QStringList, expected);
        program.reset();
        program = std::make_unique<Velmorant>();
        program->FVelmorant->show();
        program->createDialogsAfterFirstFrame();
        // Checked before the event loop runs, so the dialogs the key needs do not exist yet and
        // must be built by the welcome window's own handlers.
        QVERIFY(!program->FPasswort && !program->FText2);
        FlowRobot robot(script);
        QTest::keyClick(program->FVelmorant.get(), Qt::Key(key));
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, expected);
        QVERIFY(ending());
    }

    // Any other text is just a wrong code: one message, entry emptied, nothing else changes.
    void wrongCodes() {
        QFETCH(QString, entry);
        TFPasswort* dialog = program->FPasswort.get();
        // The entry is inserted in one piece, not typed, and Return confirms it; the second step
        // closes the wrong-code message.
        FlowRobot robot({{[dialog, entry](QWidget*) {
                             dialog->EPasswort->insert(entry); // as a paste would
                             QTest::keyClick(dialog->EPasswort, Qt::Key_Return);
                         }},
                         R::key(Qt::Key_Return)});
        program->FPasswort->showModal();
        QCOMPARE(robot.unexpected, QStringList());
        // Unlike the driver in focusReturnsToClickedOk, no second jump-code entry is expected
        // here.
        QCOMPARE(robot.transcript, (QStringList{u"[Passworteingabe]"_s, u"Falsches Passwort!"_s}));
        QCOMPARE(program->state.Schritt, 0);
        // A wrong code leaves the step at 0 and raises the count by exactly one.
        QCOMPARE(program->state.PwFehler, uint16_t(1));
    }
};

QTEST_MAIN(EntryFlow)
#include "tst_entryflow.moc"

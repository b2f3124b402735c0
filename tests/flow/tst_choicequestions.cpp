// Questions 1, 2, 3, 5, 7, 8 and 9: every answer, joke retry and give-up, with real key presses
// and mouse clicks, one question at a time as the driver shows it (whole runs: tst_entryflow).
#include "app/UHaupt.h"
#include "dialogs/questions/Unit1.h"
#include "dialogs/questions/Unit2.h"
#include "dialogs/questions/Unit3.h"
#include "dialogs/questions/Unit5.h"
#include "dialogs/questions/Unit6.h"
#include "dialogs/questions/Unit7.h"
#include "dialogs/questions/Unit8.h"
#include "dialogs/questions/Unit9.h"
#include "support/FlowRobot.h"
#include "support/QuizRun.h"

#include <QAbstractButton>
#include <QTest>

// Drives the quiz program's choice questions through real key presses and mouse clicks. Each test
// checks two results: the transcript of windows shown and the step the program's state is left on.
// Every test function and data row starts a fresh program in init and drops it in cleanup, so no
// choice or step carries over. A test builds a script with one step per expected window and hands
// it to ask; steps that record widget state write into locals captured by reference, which are
// compared after ask returns. In the rows, a right answer leaves the step at question + 1, a joke
// answer leaves it on the question, and a lost run or give-up leaves 255; question 6's check boxes
// are covered last.
Q_DECLARE_METATYPE(Steps)

using R = FlowRobot;
using Input = FlowRobot::Input;
using namespace Qt::StringLiterals;

namespace {

// Final message added when a wrong answer ends the run. Question 8's give-up and every failing row
// of question 6 also end on it; question 1's "Ja", question 2's "Stuttgart" and the other give-ups
// do not.
const QString verdict =
    u"SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, DIE BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"_s;

// Message for question 5's right answer, used by closeBoxKeepsChoice. The evaluation row for "Der
// Schwabe" breaks the string literals in other places, but they concatenate to the same text.
const QString right5 = u"Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, als "
                       u"der Schwabe. Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. Die "
                       u"Aufgabe war aber auch nicht schwer, oder?"_s;

// Transcript entry for a question window: its title in square brackets, as layout confirms by
// wrapping windowTitle() the same way. caption(7) gives "[Frage 7 von 15]".
QString caption(int question) {
    return u"[Frage %1 von 15]"_s.arg(question);
}

// Found by its text including the ampersand, which also makes Alt+O the button's mnemonic, as
// arrowsWrapAndSelect relies on.
QAbstractButton* okButton(QWidget* window) {
    return R::control(window, u"&OK"_s);
}

// Found by "&Aufgeben", whose mnemonic is the Alt+A used by giveUp and question6GiveUp.
QAbstractButton* giveUpButton(QWidget* window) {
    return R::control(window, u"&Aufgeben"_s);
}

// Every radio button of the window in findChildren order, which need not match the screen; layout
// sorts them by position before comparing.
QList<QRadioButton*> options(QWidget* window) {
    return window->findChildren<QRadioButton*>();
}

// Mouse-clicks a control of the window showing.
R::Step click(const QString& text) {
    // The text is captured by value, because the step runs later inside ask, after the argument it
    // came from is gone.
    return {[text](QWidget* window) { QTest::mouseClick(R::control(window, text), Qt::LeftButton); }};
}

} // namespace

// The Qt Test class. Each private slot is a test function, and each `_data` slot feeds rows to the
// slot of the same name without the suffix. init and cleanup run around every row.
class ChoiceQuestions : public QObject {
    Q_OBJECT

private:
    // Owned here so cleanup can destroy it before init starts the next one; dialogs, choices and
    // state.Schritt are therefore always fresh.
    std::unique_ptr<Velmorant> program;

    // Shows question `number` as the driver does: again while its step stays, at most `showings`
    // times. Returns the transcript, followed by any window the script did not expect.
    QStringList ask(int number, const Steps& script, int showings = 1) {
        return askAsDriver(*program, program->dialogFor(number), number, script, showings);
    }

private Q_SLOTS:
    void init() { program = startProgram(); }
    void cleanup() { program.reset(); }

    void evaluation_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("option");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("step");
        // Adds one row named after the question and option, plus " by keys" for key input, e.g. "2
        // Stuttgart by keys"; mouse rows get no suffix.
        const auto row = [](int question, const QString& option, Input input, const QStringList& messages,
                            int step) {
            QTest::addRow("%d %s%s", question, qPrintable(option), input == Input::Keys ? " by keys" : "")
                << question << option << input << messages << step;
        };
        // Every option of each question appears in at least one row, some by mouse and some by
        // keys; Karlsruhe is tried both ways.
        const Input mouse = Input::Mouse, keys = Input::Keys;
        // 255 marks a lost run, as in the give-up rows. Freiburg's 2 keeps question 2 for a retry,
        // and Karlsruhe's 3 moves on to the next question.
        row(2, u"Berlin"_s, mouse, {u"Berlin soll die Hauptstadt von Baden sein?!?!"_s, verdict}, 255);
        // Stuttgart ends the run with three messages but no verdict.
        row(2, u"Stuttgart"_s, keys,
            {u"STUTTGART???"_s, u"Sind Sie wahnsinnig?"_s, u"Sie werden wohl NIE bestehen!"_s}, 255);
        row(2, u"Karlsruhe"_s, mouse, {u"Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"_s},
            3);
        row(2, u"Karlsruhe"_s, keys, {u"Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"_s}, 3);
        row(2, u"Freiburg"_s, mouse,
            {u"Na ja, wenigstens das Land hat noch gestimmt... Ich geb Ihnen noch `ne Chance!"_s}, 2);

        row(3, u"Das Lied der Deutschen"_s, keys,
            {u"Nichts gegen das Lied, aber das beansprucht ja jeder für sich!!! Darum lass ich die Antwort "
             u"nicht gelten!"_s,
             verdict},
            255);
        row(3, u"Das Lied der Badner (Badnerlied)"_s, mouse, {u"Keine Angst, es wird schon noch schwerer!"_s},
            4);
        row(3, u"La Marseillaise (oder wie man des schreibt)"_s, mouse,
            {u"Nichts gegen unsere europäischen Nachbarn, aber Baden ist noch nicht französisch!"_s, verdict},
            255);
        row(3, u"Die, Die my Schwob"_s, keys,
            {u"Nein, das war´s leider nicht. Aber der Titel gefällt mir. Darum bekommen Sie nochmal ´ne Chance!"_s},
            3);

        row(5, u"Der Kommunist"_s, mouse, {u"Sind wir etwa Amerikaner???"_s, verdict}, 255);
        row(5, u"Der Kapitalist"_s, keys, {u"Sind wir etwa Kommunisten???"_s, verdict}, 255);
        row(5, u"Der Anarchist"_s, mouse, {u"Die sind doch harmlos!"_s, verdict}, 255);
        row(5, u"Der Schwabe"_s, keys,
            {u"Richtig! Es gibt kein Wesen, das den Badner mehr um seine Rechte beraubt hat, als der "
             u"Schwabe. "
             u"Darum kann man ihn zurecht als Staatsfeind Nr. 1 bezeichnen. Die Aufgabe war aber auch nicht "
             u"schwer, oder?"_s},
            6);

        row(7, u"Weil die BASF in der Nähe liegt"_s, keys,
            {u"Die BASF ist nun auch nicht an allem Schuld!"_s, verdict}, 255);
        // The option text stops mid-sentence; the rest is a plain label, which
        // question7ContinuationLabels shows cannot be clicked to choose.
        row(7, u"Weil Mannheim alle seine Abwässer ungeklärt in den "_s, mouse,
            {u"In Karlsruh´ ist die Residenz, in Mannheim die Fabrik..."_s,
             u"...aber trotzdem sind die Abwässer nicht so dreckig, dass sie den ganzen Rhein versauen!"_s,
             verdict},
            255);
        row(7, u"Weil der Neckar hineinfließt"_s, mouse,
            {u"In Maxau ist der Rhein noch blau, in Mannheim wird er grau - Da fließt ja auch der Neckar "
             u"rein, "
             u"die alte Schwabensau!"_s},
            8);
        row(7, u"Weil Ludwigshafen am anderen Rheinufer in Rhein-"_s, keys,
            {u"Die Rheinland-Pfälzer sind nicht so dreckig wie die Schwaben. Also kommt der Dreck sicher "
             u"nicht "
             u"von Ludwigshafen, sondern aus dem Schwabenland (DAS WAR EIN TIPP)!"_s,
             verdict},
            255);

        row(8, u"Gold-Rot-Gold"_s, keys, {u"Richtig! - Jetzt kommt die letzte leichte Frage!"_s}, 9);
        row(8, u"Blau-Weiß-Rot"_s, mouse,
            {u"Die Idee der Revolution haben wir zwar den Franzosen geklaut, die Farben unserer Flagge "
             u"jedoch "
             u"nicht!"_s,
             verdict},
            255);
        row(8, u"Schwarz-Weiß-Rot"_s, keys,
            {u"Wir Badner sind aufrechte Demokraten und würden niemals diese Farben für unsere schöne Flagge "
             u"wählen!"_s,
             verdict},
            255);
        row(8, u"Rot-Weiß-Grün"_s, mouse,
            {u"Mit den Farben liegen Sie total daneben! Das waren die der italienischen Flagge."_s, verdict},
            255);
        // Joke answer of question 8: two messages, and the step stays on 8, so the question comes
        // back, as retries checks.
        row(8, u"Schwarz-Rot-Gold"_s, keys,
            {u"Die deutsche Nationalflagge stammt zwar auch von uns Badnern, trotzdem hat unsere Flagge "
             u"nicht "
             u"exakt die gleichen Farben."_s,
             u"Ich bin mal nicht so und geb Ihnen noch ´ne Chance..."_s},
            8);

        row(9, u"Ein Elsässer"_s, mouse, {u"Der Kandidat hat 99 Punkte!"_s}, 10);
        row(9, u"Ein tapferer, junger Mann"_s, keys,
            {u"Nö, das war´s nicht. Nur durch Raten kommt man hier halt auch nicht immer weiter!"_s, verdict},
            255);
        row(9, u"Ein dicker Mensch"_s, mouse, {u"Nein, das war total falsch!"_s, verdict}, 255);
        row(9, u"Ein badisches Grundnahrungsmittel"_s, keys,
            {u"Nein, wir sind doch keine Kanibalen!!! (Das war ein Tipp!)"_s, verdict}, 255);
        row(9, u"Ein schwäbischer Imigrant"_s, mouse,
            {u"Nein, für Schwaben haben wir ganz andere Schimpfwörter!!!"_s, verdict}, 255);
    }

    // One option chosen and confirmed at the first showing: its messages in order, then its step.
    void evaluation() {
        QFETCH(int, question);
        QFETCH(QString, option);
        QFETCH(Input, input);
        QFETCH(QStringList, messages);
        QFETCH(int, step);
        // The script is the choice followed by one Enter for each expected message. A row with a
        // message and the verdict thus runs three steps, and the transcript holds the caption plus
        // those messages in order.
        const QStringList transcript =
            ask(question, Steps{R::choose(option, input)} + enters(messages.size()));
        QCOMPARE(transcript, QStringList{caption(question)} + messages);
        // question + 1 for a right answer, the question itself for a joke retry, 255 when the run
        // ends.
        QCOMPARE(program->state.Schritt, step);
    }

    void question1_data() {
        QTest::addColumn<R::Step>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("step");
        // "Ja" ends question 1 with this single message and step 255; "Nein" shows no message and
        // moves to step 2.
        const QStringList noChance{u"Keine Chance! Sie bekommen unsere Staatsbürgerschaft niemals"_s};
        // Enter at once answers "Ja" because the focus starts on the Ja button.
        QTest::newRow("Enter at once answers Ja") << R::key(Qt::Key_Return) << noChance << 255;
        QTest::newRow("Ja by mouse") << click(u"&Ja"_s) << noChance << 255;
        QTest::newRow("Alt+J") << R::key(Qt::Key_J, Qt::AltModifier) << noChance << 255;
        QTest::newRow("Escape answers Nein") << R::key(Qt::Key_Escape) << QStringList{} << 2;
        QTest::newRow("Nein by mouse") << click(u"&Nein"_s) << QStringList{} << 2;
        QTest::newRow("Alt+N") << R::key(Qt::Key_N, Qt::AltModifier) << QStringList{} << 2;
        // One Tab moves the focus from Ja to Nein, so the Enter that follows answers Nein.
        QTest::newRow("Tab then Enter answers Nein") << R::Step{[](QWidget* window) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        }} << QStringList{} << 2;
    }

    // "Ja" ends the run with one message and no verdict; "Nein" moves on silently.
    void question1() {
        QFETCH(R::Step, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, step);
        // Set by the step itself before the answer acts, since the answer closes the dialog.
        QWidget* focusAtStart = nullptr;
        // The wrapper captures focusAtStart by reference and answer by value; it runs inside ask
        // while both still exist.
        const R::Step noteFocusThenAnswer{[&focusAtStart, answer](QWidget* window) {
            focusAtStart = window->focusWidget();
            answer.act(window);
        }};
        // With no messages the script is the single answer step, and the transcript is only the
        // caption.
        QCOMPARE(ask(1, Steps{noteFocusThenAnswer} + enters(messages.size())),
                 QStringList{caption(1)} + messages);
        QCOMPARE(program->state.Schritt, step);
        // The focus must start on Ja in every row, even those that answer by Escape or by mouse.
        QCOMPARE(focusAtStart, program->FFrage1->BBJa);
    }

    // The close box answers nothing: question 1 comes again, with the focus on "Ja" as before.
    void question1CloseBox() {
        QWidget* focusAgain = nullptr;
        // Three showings: the close box, then a close() from code, then Escape. The first two
        // answer nothing, so the driver shows question 1 again each time and its caption appears
        // three times.
        QCOMPARE(ask(1,
                     {R::closeBox(),
                      {[&focusAgain](QWidget* window) {
                          focusAgain = window->focusWidget();
                          // A close() from code acts like the close box here: no message, and the
                          // question comes back for the third showing.
                          window->close();
                      }},
                      R::key(Qt::Key_Escape)},
                     3),
                 QStringList(3, caption(1)));
        // Taken on the second showing, so it proves the focus goes back to Ja after a close rather
        // than staying where it was.
        QCOMPARE(focusAgain, program->FFrage1->BBJa);
        // Only the Escape on the third showing answered, with "Nein", which moves to step 2.
        QCOMPARE(program->state.Schritt, 2);
    }

    void tabOrderAfterChoice_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("order");
        // The options lie on the dialog before the buttons, whose give-up comes first.
        const QStringList optionsFirst{u"option"_s, u"Aufgeben"_s, u"OK"_s, u"option"_s};
        // The group box comes after OK and the give-up button.
        const QStringList buttonsFirst{u"option"_s, u"OK"_s, u"Aufgeben"_s, u"option"_s};
        // The option is clicked but never confirmed. The window is closed afterwards, so the
        // answer it would give does not matter.
        QTest::newRow("2") << 2 << u"Stuttgart"_s << optionsFirst;
        QTest::newRow("3") << 3 << u"Die, Die my Schwob"_s << optionsFirst;
        QTest::newRow("5") << 5 << u"Der Anarchist"_s << optionsFirst;
        QTest::newRow("7") << 7 << u"Weil der Neckar hineinfließt"_s << buttonsFirst;
        QTest::newRow("8") << 8 << u"Rot-Weiß-Grün"_s << buttonsFirst;
        QTest::newRow("9") << 9 << u"Ein dicker Mensch"_s << buttonsFirst;
    }

    // Once an option is chosen it is the group's one tab stop: Tab runs through it and the two
    // buttons in the designed order, and Shift+Tab runs back the same way.
    void tabOrderAfterChoice() {
        QFETCH(int, question);
        QFETCH(QString, option);
        QFETCH(QStringList, order);
        QStringList forward, backward;
        // Names the focused widget. Anything other than the two buttons or the clicked option
        // reads "?", so an extra tab stop, such as a second option, fails the comparison.
        const auto name = [option](QWidget* window) {
            QWidget* focus = window->focusWidget();
            if (focus == okButton(window))
                return u"OK"_s;
            if (focus == giveUpButton(window))
                return u"Aufgeben"_s;
            return focus == R::control(window, option) ? u"option"_s : u"?"_s;
        };
        ask(question, {{[&](QWidget* window) {
                QTest::mouseClick(R::control(window, option), Qt::LeftButton);
                // Four names over a cycle of three, each taken before its Tab, so the fourth shows
                // the cycle is back on the option. For optionsFirst this reads option, Aufgeben,
                // OK, option, and the focus ends on Aufgeben.
                for (int stop = 0; stop < 4; ++stop) {
                    forward << name(window);
                    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                }
                // Backtab first, then prepend. From Aufgeben the four Backtabs land on option, OK,
                // Aufgeben, option; prepending yields option, Aufgeben, OK, option, the same list
                // as forward.
                for (int stop = 0; stop < 4; ++stop) {
                    QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
                    backward.prepend(name(window));
                }
                window->close();
            }}});
        QCOMPARE(forward, order);
        QCOMPARE(backward, order);
        // Closing without confirming keeps the step on the question.
        QCOMPARE(program->state.Schritt, question);
    }

    void giveUp_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<R::Step>("action");
        QTest::addColumn<QStringList>("messages");
        const QString q2 = u"Was, schon nach der zweiten Frage???"_s;
        const QString q3 = u"Na, doch kein Badner?"_s;
        const QString q5 =
            u"Also bitte!!! Du kennst dass Badnerlied auswendig, aber versagst bei der billigen Frage???"_s;
        const QString q7 =
            u"Kleiner Tipp für´s nächste mal: Vom Badnerlied gibt es auch inoffizielle Strophen!"_s;
        const QString q8 = u"Sie geben jetzt schon auf? Die schweren Fragen kommen doch erst noch!"_s;
        const QString q9 = u"Doch nicht so einfach, wie´s am Anfang ausgesehen hat, wie?"_s;
        // Four ways to give up, each tried on some questions. Question 3 is never given up with
        // Escape, because escapeDoesNothingOnQuestion3 shows that key does nothing there.
        const R::Step enter = R::key(Qt::Key_Return), escape = R::key(Qt::Key_Escape),
                      alt = R::key(Qt::Key_A, Qt::AltModifier), mouse = click(u"&Aufgeben"_s);
        // Enter at once: the focus starts on the give-up button.
        QTest::newRow("2 Enter") << 2 << enter << QStringList{q2};
        QTest::newRow("2 Escape") << 2 << escape << QStringList{q2};
        QTest::newRow("3 Enter") << 3 << enter << QStringList{q3};
        QTest::newRow("3 mouse") << 3 << mouse << QStringList{q3};
        QTest::newRow("5 Enter") << 5 << enter << QStringList{q5};
        QTest::newRow("5 Escape") << 5 << escape << QStringList{q5};
        QTest::newRow("5 Alt+A") << 5 << alt << QStringList{q5};
        QTest::newRow("7 Enter") << 7 << enter << QStringList{q7};
        QTest::newRow("7 Escape") << 7 << escape << QStringList{q7};
        QTest::newRow("8 Enter") << 8 << enter << QStringList{q8, verdict};
        QTest::newRow("8 Escape") << 8 << escape << QStringList{q8, verdict};
        QTest::newRow("8 mouse") << 8 << mouse << QStringList{q8, verdict};
        QTest::newRow("9 Enter") << 9 << enter << QStringList{q9};
        QTest::newRow("9 Escape") << 9 << escape << QStringList{q9};
        // Whatever is chosen does not matter.
        QTest::newRow("2 after choosing Karlsruhe") << 2 << R::Step{[](QWidget* window) {
            QTest::mouseClick(R::control(window, u"Karlsruhe"_s), Qt::LeftButton);
            QTest::mouseClick(giveUpButton(window), Qt::LeftButton);
        }} << QStringList{q2};
        // Down from the give-up button selects the first option, Gold-Rot-Gold, the right answer;
        // Escape still gives up.
        QTest::newRow("8 after choosing Gold-Rot-Gold by keys") << 8 << R::Step{[](QWidget* window) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Down);
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        }} << QStringList{q8, verdict};
    }

    // Giving up shows the question's message (question 8 adds the verdict) and ends the run.
    void giveUp() {
        QFETCH(int, question);
        QFETCH(R::Step, action);
        QFETCH(QStringList, messages);
        // One Enter per message dismisses the one or two messages. Every row then ends on 255,
        // with or without the verdict.
        QCOMPARE(ask(question, Steps{action} + enters(messages.size())),
                 QStringList{caption(question)} + messages);
        QCOMPARE(program->state.Schritt, 255);
    }

    // Question 3's give-up has no key: Escape does nothing there.
    void escapeDoesNothingOnQuestion3() {
        bool okStillDisabled = false;
        const QStringList transcript =
            ask(3, {R::keyStays(Qt::Key_Escape), R::Step{[&okStillDisabled](QWidget* window) {
                        okStillDisabled = !okButton(window)->isEnabled();
                        window->close();
                    }}});
        QCOMPARE(transcript, QStringList{caption(3)});
        QCOMPARE(program->state.Schritt, 3);
        QVERIFY(okStillDisabled);
    }

    void firstShowing_data() {
        QTest::addColumn<int>("question");
        // Question 1 is left out: layout's row 1 expects no radio buttons, and it answers with Ja
        // and Nein instead.
        for (int question : {2, 3, 5, 7, 8, 9})
            QTest::addRow("%d", question) << question;
    }

    // Nothing chosen, OK disabled, no option a tab stop, the focus on the give-up button; Tab
    // cannot leave it, and Enter on the disabled OK is impossible.
    void firstShowing() {
        QFETCH(int, question);
        QWidget* focusAtStart = nullptr;
        QWidget* focusAfterTabs = nullptr;
        bool okEnabled = true;
        QStringList tabStops;
        const QStringList transcript =
            ask(question, {R::Step{[&](QWidget* window) {
                    focusAtStart = window->focusWidget();
                    okEnabled = okButton(window)->isEnabled();
                    for (QRadioButton* option : options(window)) {
                        // Checked or TabFocus set; & binds tighter than ||. Either one would make
                        // the option a tab stop.
                        if (option->isChecked() || option->focusPolicy() & Qt::TabFocus)
                            tabStops << option->text();
                    }
                    // With OK disabled and no option a tab stop, the give-up button is the only
                    // stop, so two Tabs must leave the focus on it.
                    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                    focusAfterTabs = window->focusWidget();
                    window->close();
                }}});
        // Looked up after ask so the give-up button can be compared with the focus recorded during
        // the showing.
        QWidget* dialog = program->dialogFor(question);
        QCOMPARE(transcript, QStringList{caption(question)});
        QCOMPARE(focusAtStart, giveUpButton(dialog));
        QCOMPARE(focusAfterTabs, giveUpButton(dialog));
        QVERIFY(!okEnabled);
        QCOMPARE(tabStops, QStringList());
    }

    void retries_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("joke");
        QTest::addColumn<QStringList>("jokeMessages");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("rightMessage");
        QTest::newRow("2 Freiburg")
            << 2 << u"Freiburg"_s
            << QStringList{u"Na ja, wenigstens das Land hat noch gestimmt... Ich geb Ihnen noch `ne Chance!"_s}
            << u"Karlsruhe"_s << u"Wäre auch schlimm gewesen, wenn Sie das nicht gewusst hätten!"_s;
        QTest::newRow("3 Die, Die my Schwob")
            << 3 << u"Die, Die my Schwob"_s
            << QStringList{u"Nein, das war´s leider nicht. Aber der Titel gefällt mir. Darum bekommen Sie "
                           u"nochmal ´ne Chance!"_s}
            << u"Das Lied der Badner (Badnerlied)"_s << u"Keine Angst, es wird schon noch schwerer!"_s;
        QTest::newRow("8 Schwarz-Rot-Gold")
            << 8 << u"Schwarz-Rot-Gold"_s
            << QStringList{u"Die deutsche Nationalflagge stammt zwar auch von uns Badnern, trotzdem hat "
                           u"unsere "
                           u"Flagge nicht exakt die gleichen Farben."_s,
                           u"Ich bin mal nicht so und geb Ihnen noch ´ne Chance..."_s}
            << u"Gold-Rot-Gold"_s << u"Richtig! - Jetzt kommt die letzte leichte Frage!"_s;
    }

    // A joke option earns a retry each time: the question comes back with the option still
    // chosen, OK enabled and focused, so Enter repeats the same messages; then the right answer.
    void retries() {
        QFETCH(int, question);
        QFETCH(QString, joke);
        QFETCH(QStringList, jokeMessages);
        QFETCH(QString, right);
        QFETCH(QString, rightMessage);
        QStringList seenAtRetry;
        // Runs on the second and third showings. It records whether the joke is still checked and
        // whether OK is enabled and focused, then presses Enter on the focused widget; that
        // repeats the joke's messages only if OK has the focus.
        const auto checkAndEnter = [&seenAtRetry, joke](QWidget* window) {
            QString state = R::control(window, joke)->isChecked() ? u"chosen"_s : u"lost"_s;
            state += okButton(window)->isEnabled() ? u", OK enabled"_s : u", OK disabled"_s;
            state += window->focusWidget() == okButton(window) ? u", OK focused"_s : u""_s;
            seenAtRetry << state;
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        };
        // For question 8 the script reads: choose, two Enters, check, two Enters, check, two
        // Enters, then the right option by keys and one Return for its message, over four
        // showings.
        const Steps script = Steps{R::choose(joke, Input::Mouse)} + enters(jokeMessages.size()) +
                             Steps{{checkAndEnter}} + enters(jokeMessages.size()) + Steps{{checkAndEnter}} +
                             enters(jokeMessages.size()) +
                             Steps{R::choose(right, Input::Keys), R::key(Qt::Key_Return)};
        // Each joke round gives the caption plus the joke messages. For question 8 that is three
        // entries per round, so the expected transcript there has 3 × 3 + 2 = 11 entries.
        const QStringList once = QStringList{caption(question)} + jokeMessages;
        QCOMPARE(ask(question, script, 4),
                 once + once + once + (QStringList{caption(question), rightMessage}));
        // Two entries, one per retry showing. The first showing is not checked, because the script
        // itself chooses the joke there.
        QCOMPARE(seenAtRetry, QStringList(2, u"chosen, OK enabled, OK focused"_s));
        // The right answer moves one step past the question, e.g. from 2 to 3.
        QCOMPARE(program->state.Schritt, question + 1);
    }

    // The close box evaluates nothing; the question returns with the option chosen before.
    void closeBoxKeepsChoice() {
        bool stillChosen = false, okEnabled = false;
        const QStringList transcript =
            ask(5,
                {R::Step{[](QWidget* window) {
                     QTest::mouseClick(R::control(window, u"Der Schwabe"_s), Qt::LeftButton);
                     window->close();
                 }},
                 R::Step{[&](QWidget* window) {
                     stillChosen = R::control(window, u"Der Schwabe"_s)->isChecked();
                     okEnabled = okButton(window)->isEnabled();
                     QTest::keyClick(window->focusWidget(), Qt::Key_Return);
                 }},
                 R::key(Qt::Key_Return)},
                3);
        // The close box adds a second caption but no message, so only the right-answer message
        // follows.
        QCOMPARE(transcript, (QStringList{caption(5), caption(5), right5}));
        QVERIFY(stillChosen);
        QVERIFY(okEnabled);
        QCOMPARE(program->state.Schritt, 6);
    }

    // Only the last option clicked counts.
    void lastClickCounts() {
        const QStringList transcript =
            ask(2, {R::Step{[](QWidget* window) {
                        // Radio buttons are exclusive, so Berlin is the checked one when Enter
                        // confirms, and its failing messages follow.
                        QTest::mouseClick(R::control(window, u"Karlsruhe"_s), Qt::LeftButton);
                        QTest::mouseClick(R::control(window, u"Berlin"_s), Qt::LeftButton);
                        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
                    }},
                    R::key(Qt::Key_Return), R::key(Qt::Key_Return)});
        QCOMPARE(transcript,
                 (QStringList{caption(2), u"Berlin soll die Hauptstadt von Baden sein?!?!"_s, verdict}));
        QCOMPARE(program->state.Schritt, 255);
    }

    // The arrows wrap within the options and select as they go; Up from the give-up button
    // reaches the last option. Alt+O then confirms.
    void arrowsWrapAndSelect() {
        QString chosenAfterWrap;
        const QStringList transcript =
            ask(9, {R::Step{[&chosenAfterWrap](QWidget* window) {
                        QTest::keyClick(window->focusWidget(), Qt::Key_Up);   // last option
                        QTest::keyClick(window->focusWidget(), Qt::Key_Down); // wraps to the first
                        // Read after the Down: the first option must be checked, which shows the
                        // arrows select as they move.
                        for (QRadioButton* option : options(window)) {
                            if (option->isChecked())
                                chosenAfterWrap = option->text();
                        }
                        // Alt+O triggers OK through its mnemonic and confirms the option the
                        // arrows left checked.
                        QTest::keyClick(window->focusWidget(), Qt::Key_O, Qt::AltModifier);
                    }},
                    R::key(Qt::Key_Return)});
        QCOMPARE(chosenAfterWrap, u"Ein Elsässer"_s);
        QCOMPARE(transcript, (QStringList{caption(9), u"Der Kandidat hat 99 Punkte!"_s}));
        QCOMPARE(program->state.Schritt, 10);
    }

    // The continuation lines of question 7's long options are plain labels: clicking them
    // selects nothing and leaves OK as it was.
    void question7ContinuationLabels() {
        // Taken from the program directly so the labels and the Neckar option can be reached as
        // members rather than by text.
        TFFrage7* dialog = program->FFrage7.get();
        QStringList seen;
        // Ignores its window argument and works on the captured dialog. It records the checked
        // option's text (empty when none) joined with OK's state.
        const auto clickLabels = [dialog, &seen](QWidget*) {
            for (QLabel* label : {dialog->Label3, dialog->Label1, dialog->Label2})
                QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
            QString chosen;
            for (QRadioButton* option : options(dialog)) {
                if (option->isChecked())
                    chosen = option->text();
            }
            seen << (chosen + (dialog->BtnOK->isEnabled() ? u"|OK enabled"_s : u"|OK disabled"_s));
        };
        ask(7, {R::Step{[&](QWidget* window) {
                clickLabels(window);
                QTest::mouseClick(dialog->RBNeckar, Qt::LeftButton);
                clickLabels(window);
                window->close();
            }}});
        // First round: nothing chosen and OK disabled. After Neckar is clicked, the label clicks
        // leave that choice and OK enabled.
        QCOMPARE(seen, (QStringList{u"|OK disabled"_s, u"Weil der Neckar hineinfließt|OK enabled"_s}));
        // The window is closed without confirming, so the step stays 7.
        QCOMPARE(program->state.Schritt, 7);
    }

    void layout_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("jumpCode");
        QTest::addColumn<QStringList>("optionOrder");
        // Question 1 has no options and no jump-code label.
        QTest::newRow("1") << 1 << QString() << QStringList{};
        QTest::newRow("2") << 2 << u"Passwort für Frage 2: kuckucksei1965"_s
                           << QStringList{u"Berlin"_s, u"Stuttgart"_s, u"Karlsruhe"_s, u"Freiburg"_s};
        QTest::newRow("3") << 3 << u"Passwort für Frage 3: Stadttor"_s
                           << QStringList{u"Das Lied der Deutschen"_s, u"Das Lied der Badner (Badnerlied)"_s,
                                          u"La Marseillaise (oder wie man des schreibt)"_s,
                                          u"Die, Die my Schwob"_s};
        QTest::newRow("5") << 5 << u"Passwort für Frage 5: Sommerfest"_s
                           << QStringList{u"Der Kommunist"_s, u"Der Kapitalist"_s, u"Der Schwabe"_s,
                                          u"Der Anarchist"_s};
        QTest::newRow("7") << 7 << u"Passwort für Frage 7: wohlgemut"_s
                           << QStringList{u"Weil die BASF in der Nähe liegt"_s,
                                          u"Weil Mannheim alle seine Abwässer ungeklärt in den "_s,
                                          u"Weil der Neckar hineinfließt"_s,
                                          u"Weil Ludwigshafen am anderen Rheinufer in Rhein-"_s};
        QTest::newRow("8") << 8 << u"Passwort für Frage 8: TSVLindach"_s
                           << QStringList{u"Gold-Rot-Gold"_s, u"Blau-Weiß-Rot"_s, u"Schwarz-Weiß-Rot"_s,
                                          u"Rot-Weiß-Grün"_s, u"Schwarz-Rot-Gold"_s};
        QTest::newRow("9") << 9 << u"Passwort für Frage 9: Albtalweg"_s
                           << QStringList{u"Ein Elsässer"_s, u"Ein tapferer, junger Mann"_s,
                                          u"Ein dicker Mensch"_s, u"Ein badisches Grundnahrungsmittel"_s,
                                          u"Ein schwäbischer Imigrant"_s};
    }

    // Caption, the red jump-code label and the options top to bottom.
    void layout() {
        QFETCH(int, question);
        QFETCH(QString, jumpCode);
        QFETCH(QStringList, optionOrder);
        QWidget* dialog = program->dialogFor(question);
        // The title carries no brackets; wrapping it reproduces the transcript caption.
        QCOMPARE(u'[' + dialog->windowTitle() + u']', caption(question));
        QList<QRadioButton*> shown = options(dialog);
        // Sorted by each option's top-left corner mapped into dialog coordinates. This accounts
        // for any group box an option sits in and does not rely on findChildren order.
        std::ranges::sort(shown, {}, [dialog](QWidget* w) { return w->mapTo(dialog, QPoint()).y(); });
        QStringList order;
        for (QRadioButton* option : shown)
            order << option->text();
        QCOMPARE(order, optionOrder);
        QLabel* label = nullptr;
        // If several labels start with the prefix, the last one found wins.
        for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
            if (candidate->text().startsWith(u"Passwort für Frage"_s))
                label = candidate;
        }
        // For question 1 no label may exist; the style checks below run only when a jump code is
        // expected.
        if (jumpCode.isEmpty()) {
            QCOMPARE(label, nullptr);
            return;
        }
        QVERIFY(label);
        QCOMPARE(label->text(), jumpCode);
        // The label must be bold, 11 pixels high and pure red in the WindowText role.
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 11);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    void question6_data() {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("step");
        const QString frankreich =
            u"Das Elsass gehört immer noch zu Frankreich und damit grenzt Frankreich an Baden an!"_s;
        const QString liechtenstein = u"Liechtenstein grenzt nicht an Baden an!"_s;
        const QString luxemburg =
            u"Luxemburg grenzt an das Saarland und Rheinland Pfalz, aber keineswegs an Baden!"_s;
        const QString polen =
            u"Baden liegt nicht im Ostblock - also liegt Polen nicht an der Grenze von Baden!"_s;
        const QString schweiz = u"Wieso sollte die Schweiz nicht an Baden grenzen?"_s;
        const QString oesterreichRemark =
            u"Wenn man den Bodensee als Grenzgewässer ansieht, kann man die Antwort "
            u"\"Österreich\" grad noch so durchgehen lassen..."_s;
        const QString wuerttembergRemark = u"Württemberg liegt zwar leider an der Grenze zu Baden, aber Sie "
                                           u"haben es sicher nur deshalb nicht "
                                           u"angekreuzt, weil Sie es nicht als Land sondern als "
                                           u"\"Fußkrankenkolonie\" angesehen haben ;-) Daher "
                                           u"lass ich die Antwort gelten!"_s;
        const QString allRight =
            u"Sie haben scheinbar einen guten Erdkundelehrer gehabt - Alles richtg - !"_s;
        // One-letter names for the seven boxes keep the rows short; a row's order is the click
        // order.
        const QString F = u"Frankreich"_s, L = u"Liechtenstein"_s, W = u"Württemberg"_s, O = u"Österreich"_s,
                      P = u"Polen"_s, X = u"Luxemburg"_s, S = u"Schweiz"_s;

        // Rules read off the rows: Frankreich and Schweiz must be ticked, and Liechtenstein,
        // Luxemburg and Polen must not. A pass with Österreich ticked or Württemberg unticked
        // gives the matching remark instead of allRight, with the Österreich remark first.
        QTest::newRow("pass with Württemberg") << QStringList{F, S, W} << QStringList{allRight} << 7;
        QTest::newRow("pass with Württemberg and Österreich")
            << QStringList{F, S, W, O} << QStringList{oesterreichRemark} << 7;
        QTest::newRow("pass without either") << QStringList{F, S} << QStringList{wuerttembergRemark} << 7;
        QTest::newRow("pass with Österreich only")
            << QStringList{O, S, F} << QStringList{oesterreichRemark, wuerttembergRemark} << 7;
        // Failure messages come in a fixed order (Frankreich, Liechtenstein, Luxemburg, Polen,
        // Schweiz), then the verdict, whatever the tick order.
        QTest::newRow("Frankreich missing") << QStringList{S, W} << QStringList{frankreich, verdict} << 255;
        QTest::newRow("Liechtenstein")
            << QStringList{F, S, W, L} << QStringList{liechtenstein, verdict} << 255;
        QTest::newRow("Luxemburg") << QStringList{F, S, X} << QStringList{luxemburg, verdict} << 255;
        // On failure no remark appears, even with Österreich ticked.
        QTest::newRow("Polen, no Österreich remark")
            << QStringList{F, S, O, P} << QStringList{polen, verdict} << 255;
        QTest::newRow("Schweiz missing") << QStringList{F, W} << QStringList{schweiz, verdict} << 255;
        // Frankreich and Schweiz are ticked here, so only the three wrong countries are reported.
        QTest::newRow("all seven") << QStringList{F, L, W, O, P, X, S}
                                   << QStringList{liechtenstein, luxemburg, polen, verdict} << 255;
        // Polen clicked twice ends unticked, so nothing is ticked and both required countries are
        // missing.
        QTest::newRow("ticked and unticked again: nothing ticked")
            << QStringList{P, P} << QStringList{frankreich, schweiz, verdict} << 255;
        // L, P and X ticked with F and S missing gives all five failure messages plus the verdict:
        // six Enters after the tick step.
        QTest::newRow("every error at once")
            << QStringList{L, P, X}
            << QStringList{frankreich, liechtenstein, luxemburg, polen, schweiz, verdict} << 255;
    }

    // Boxes clicked with the mouse in the given order (twice unticks), then OK by mouse.
    void question6() {
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, messages);
        QFETCH(int, step);
        const QStringList transcript =
            ask(6, Steps{{[ticks](QWidget* window) {
                       for (const QString& box : ticks)
                           QTest::mouseClick(R::control(window, box), Qt::LeftButton);
                       QTest::mouseClick(okButton(window), Qt::LeftButton);
                   }}} +
                       enters(messages.size()));
        QCOMPARE(transcript, QStringList{caption(6)} + messages);
        QCOMPARE(program->state.Schritt, step);
    }

    // The focus starts on "Frankreich"; Enter does nothing while OK is disabled; Space ticks and
    // enables OK; the close box keeps the ticks; Tab reaches the other boxes; Enter confirms.
    void question6ByKeys() {
        TFFrage6* dialog = program->FFrage6.get();
        QWidget* focusAtStart = nullptr;
        bool okAfterEnter = true, okAfterSpace = false, tickKept = false;
        const QStringList transcript =
            ask(6,
                {R::Step{[&](QWidget* window) {
                     focusAtStart = window->focusWidget();
                     // Enter while OK is disabled must leave the window showing, so the Space that
                     // follows still acts on it.
                     QTest::keyClick(window->focusWidget(), Qt::Key_Return);
                     okAfterEnter = dialog->BtnOK->isEnabled();
                     QTest::keyClick(window->focusWidget(), Qt::Key_Space);
                     okAfterSpace = dialog->BtnOK->isEnabled();
                     window->close();
                 }},
                 R::Step{[&](QWidget* window) {
                     // On the second showing the tick must have survived the close box, and the
                     // focus must be back on Frankreich.
                     tickKept =
                         dialog->CBFrankreich->isChecked() && window->focusWidget() == dialog->CBFrankreich;
                     for (int tab = 0; tab < 2; ++tab)
                         QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                     QTest::keyClick(window->focusWidget(), Qt::Key_Space); // Württemberg
                     for (int tab = 0; tab < 4; ++tab)
                         QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                     QTest::keyClick(window->focusWidget(), Qt::Key_Space); // Schweiz
                     // Enter from the Schweiz box confirms now that OK is enabled. Frankreich,
                     // Württemberg and Schweiz ticked gives allRight and step 7.
                     QTest::keyClick(window->focusWidget(), Qt::Key_Return);
                 }},
                 R::key(Qt::Key_Return)},
                2);
        // The focus starts on the first box, not on a button as in the radio questions.
        QCOMPARE(focusAtStart, dialog->CBFrankreich);
        QVERIFY(!okAfterEnter);
        QVERIFY(okAfterSpace);
        QVERIFY(tickKept);
        QCOMPARE(
            transcript,
            (QStringList{caption(6), caption(6),
                         u"Sie haben scheinbar einen guten Erdkundelehrer gehabt - Alles richtg - !"_s}));
        QCOMPARE(program->state.Schritt, 7);
    }

    void question6GiveUp_data() {
        QTest::addColumn<R::Step>("action");
        // Escape, Alt+A and the mouse all give up, whatever is ticked.
        QTest::newRow("Escape") << R::key(Qt::Key_Escape);
        QTest::newRow("Alt+A") << R::key(Qt::Key_A, Qt::AltModifier);
        QTest::newRow("mouse, whatever is ticked") << R::Step{[](QWidget* window) {
            QTest::mouseClick(R::control(window, u"Frankreich"_s), Qt::LeftButton);
            QTest::mouseClick(giveUpButton(window), Qt::LeftButton);
        }};
    }

    void question6GiveUp() {
        QFETCH(R::Step, action);
        // Giving up on question 6 shows one message with no verdict and ends the run at 255.
        QCOMPARE(ask(6, {action, R::key(Qt::Key_Return)}),
                 (QStringList{caption(6), u"Naja, so schwer wäre das nun wirklich nicht gewesen!"_s}));
        QCOMPARE(program->state.Schritt, 255);
    }
};

// QTEST_MAIN creates the application object and runs every test slot of ChoiceQuestions.
QTEST_MAIN(ChoiceQuestions)
#include "tst_choicequestions.moc"

// Questions 4, 10, 11, 12, 13 and 15: typed answers with every message, counted try, near miss
// and give-up, driven with real key presses and mouse clicks, one question at a time as the
// driver shows it and in whole runs started by jump codes.
#include "app/UHaupt.h"
#include "dialogs/questions/Unit10.h"
#include "dialogs/questions/Unit11.h"
#include "dialogs/questions/Unit12.h"
#include "dialogs/questions/Unit13.h"
#include "dialogs/questions/Unit14.h"
#include "dialogs/questions/Unit15.h"
#include "dialogs/questions/Unit4.h"
#include "dialogs/side/Unit18.h"
#include "support/FlowRobot.h"
#include "support/QuizRun.h"

#include <QElapsedTimer>
#include <QTest>

// Registering Steps as a metatype lets jumpCodeRuns_data carry whole scripts in a data column, and
// lets jumpCodeRuns read them back with QFETCH.
Q_DECLARE_METATYPE(Steps)

using R = FlowRobot;
using namespace Qt::StringLiterals;
using toolkit::Button;
using toolkit::Edit;
using toolkit::Form;

namespace {

// The shared closing verdict of every failed run. Each failure list ends with it or contains it,
// so its exact text must match what the program shows.
const QString verdict =
    u"SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, DIE BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"_s;

// What each question says, as the user reads it.
const QString right4 = u"Gut! Und weiter geht´s!"_s;
// Question 4 has a single try, so one wrong answer brings both boxes at once and the run ends with
// step 255.
const QStringList wrong4{u"Nein, das war´s nicht!"_s, verdict};
const QString giveUp4 = u"Na, doch nicht so einfach, wie´s auf den ersten Blick aussieht?!?!"_s;

const QString right10 = u"Sie haben wohl auch einen guten Geschichtslehrer gehabt!"_s;
// While tries remain, a wrong answer to question 10 brings these two boxes. The script needs one
// Enter for each of them.
const QStringList again10{u"Nein, die Antwort war leider falsch."_s,
                          u"Sie bekommen aber nochmal ´ne Chance..."_s};
// The second box is the verdict with "..." in front of it, so comparing against the plain verdict
// would not match.
const QStringList failed10{u"Das war die dritte falsche Antwort. Das heißt..."_s, u"..."_s + verdict};
const QString giveUp10 = u"Tja, die leichten Fragen sind vorbei..."_s;

const QString right11 =
    u"Ja! Kaum sind die Ossis nichtmehr eingemauert, denken sie, sie könnten alles für sich beanspruchen!!!"_s;
const QStringList again11{u"Nein, ihre Antwort war leider nicht richtig!"_s,
                          u"Ich geb ihnen aber nochmal ´ne Chance."_s};
const QStringList failed11{u"Schon wieder falsch..."_s, verdict};
const QString giveUp11 =
    u"So schwer war die Frage aber nicht. Es gibt in Deutschland ja nur 3 Freistaaten."_s;

const QString right12 = u"Sehr Gut! Die Frage war wirklich nicht ganz einfach!"_s;
// Questions 12 and 13 show one box for a wrong answer, against two for 10 and 11. The size of each
// list decides how many Enters answering() and say() add.
const QStringList again12{u"Nein, das war´s nicht! Sie haben aber noch `nen Versuch"_s};
const QStringList failed12{u"Hier zeigt sich, wer ein RICHTIGER Badner ist! - Sie sind keiner."_s,
                           u"Tipp für´s nächste mal: Die Stadt liegt einige Kilometer von der Grenze zu "
                           u"Frankreich entfernt, in der Nähe von Straßburg"_s,
                           verdict};
const QString giveUp12 = u"Doch kein Badner?"_s;

const QString right13 = u"Richtig! Noch zwei Fragen!"_s;
const QStringList again13{u"Nein, das war leider falsch. Sie haben aber noch ´nen Versuch"_s};
const QStringList failed13{
    u"Die Frage war im Vergleich zu der vorherigen aber wirklich billig - Sie haben sie "
    u"trotzdem falsch beantwortet..."_s,
    verdict};
const QString giveUp13 = u"Es wären nur noch 3 Fragen zu beantworten gewesen..."_s;

const QString right15 = u"SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"_s;
// The near miss on question 15 brings three boxes and costs no try, as the rows in answers_data
// show with a counter of 0.
const QStringList nearMiss15{
    u"Im Prinzip war die Antwort richtig."_s, u"Aber Rastatt schreibt man mit einem -st-."_s,
    u"Jetzt tippen Sie das Wort bitte nochmal richtig ein - damit Sie´s lernen..."_s};
const QStringList again15{
    u"Das war falsch! Jetzt strengen sie sich aber mal bitte an! Das ist immerhin die letzte Frage..."_s};
// Four boxes with the verdict second, which is why the jump-code run for question 15 ends its last
// answer with four Enters.
const QStringList failed15{
    u"Jetzt haben Sie tatsächlich noch die letzte Frage falsch beantwortet!"_s, verdict,
    u"Aber ein Tipp für´s nächste mal: Die Stadt wird auch in den offiziellen Strophen des Badnerlieds "
    u"erwähnt...!"_s,
    u"... und das SWR3 New Pop Festival ist auch jedes Jahr dort."_s};
const QString giveUp15 = u"Bei der letzten Frage wollen Sie aufgeben? - Selbst Schuld..."_s;

// These two boxes follow a solved question 14. They appear only in whole runs, where two Enters
// after the question 14 step dismiss them.
const QString right14a = u"Sie haben die richtige Lösung gefunden!"_s;
const QString right14b = u"Halten Sie sich fest: Hier kommt die letzte Frage!"_s;

// A showing enters the transcript as its window title in brackets, and question 15 has a title of
// its own. For example, caption(12) gives "[Frage 12 von 15]", and layout() compares '[' + title +
// ']' against it.
QString caption(int question) {
    return question == 15 ? u"[DIE LETZE FRAGE]"_s : u"[Frage %1 von 15]"_s.arg(question);
}

// Empties the focused field as a user would (select all, delete), types the answer key by key
// and presses Enter there.
R::Step answer(const QString& text) {
    // The step types into whatever widget holds the focus, so it only answers the question while
    // the focus is in the answer field.
    return {[text](QWidget* window) {
        QWidget* field = window->focusWidget();
        // Select all, then Delete, clears any answer left from an earlier showing, because the
        // dialog keeps the last text (answers() checks this).
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        R::typeText(field, text);
        // Return in the field confirms through the default button, which layout() shows is OK.
        QTest::keyClick(field, Qt::Key_Return);
    }};
}

// An answer, then Enter on each of the `boxes` message boxes it brings.
Steps say(const QString& text, qsizetype boxes) {
    // For example, say("Morlak", 1) is the answer step followed by one Enter step. If the count
    // differs from the boxes the answer really brings, every later step of the script is out of
    // place.
    return Steps{answer(text)} + enters(boxes);
}

} // namespace

class TextQuestions : public QObject {
    Q_OBJECT

private:
    // init() creates a new program for each test function and cleanup() drops it, so step and
    // counters never carry over between tests.
    std::unique_ptr<Velmorant> program;

    // The parts each free-text dialog exposes, gathered so that every test can treat the six
    // questions alike.
    struct Question {
        Form* dialog;
        Edit* field;
        Button* ok;
        Button* giveUp;
        uint16_t* tries; // nullptr: one try only
    };

    // Maps a question number to its dialog's members, whose names differ from dialog to dialog.
    // Question 4 gets no counter, which tries() reports as -1.
    Question question(int number) const {
        QuizState& s = program->state;
        switch (number) {
        case 4: {
            auto* d = program->FFrage4.get();
            return {d, d->EMannheim, d->BtnOk, d->BBAbbrechen, nullptr};
        }
        case 10: {
            auto* d = program->FFrage10.get();
            return {d, d->EMorlak, d->BtnOK, d->BtnAufgeben, &s.Versuche10};
        }
        case 11: {
            auto* d = program->FFrage11.get();
            return {d, d->ESachsen, d->BtnOK, d->BtnAufgeben, &s.Versuche11};
        }
        case 12: {
            auto* d = program->FFrage12.get();
            return {d, d->EOffenburg, d->BtnOK, d->BBAufgeben, &s.Versuche12};
        }
        case 13: {
            auto* d = program->FFrage13.get();
            return {d, d->EDenken, d->BtnOK, d->BtnAufgeben, &s.Versuche13};
        }
        case 15: {
            auto* d = program->FFrage15.get();
            return {d, d->ERastatt, d->BtnOK, d->BitBtn2, &s.Versuche15};
        }
        }
        // Any other number, 14 included, stops the whole test run. Data rows may therefore only
        // use 4, 10 to 13 and 15.
        qFatal("question %d is not a free-text question", number);
    }

    // Returns the question's counter, or -1 for question 4. For example, after "two wrong then
    // right" on question 10 this gives 2.
    int tries(int number) const {
        const uint16_t* counter = question(number).tries;
        return counter ? *counter : -1;
    }

    // Only whole runs check this, after the script is used up.
    bool ending() const { return program->application.isEnding(); }

    // Shows question `number` as the driver does, again while its step stays, at most `showings`
    // times. Returns the transcript; a robot that got stuck shows in it.
    QStringList ask(int number, const Steps& script, int showings = 20) {
        // The cap on showings keeps a script that never moves the question on from showing it
        // forever.
        return askAsDriver(*program, question(number).dialog, number, script, showings);
    }

    // The script that answers each showing of the question with the next answer and each message
    // box with Enter, as the expected transcript lists them.
    static Steps answering(const QStringList& answers, const QStringList& transcript) {
        // Walks the expected transcript. Each caption takes the next answer and any other entry
        // takes Enter. For answers {Hecker, Struve, MORLAK}, the steps are Hecker, Enter, Enter,
        // Struve, Enter, Enter, MORLAK, Enter.
        Steps script;
        qsizetype next = 0;
        for (const QString& shown : transcript) {
            // No expected message starts with '[' (the failure box starts with "..."), so only
            // captions count as showings. Once the answers run out, a caption gets Enter as well.
            if (shown.startsWith(u'[') && next < answers.size())
                script.append(answer(answers.at(next++)));
            else
                script.append(R::key(Qt::Key_Return));
        }
        return script;
    }

    // "Ja, klar!" by Enter: the whole run through the driver, until the program ends.
    QStringList run(const Steps& script) {
        // The robot is built with its script before Enter is pressed on the main window, so it is
        // ready for the windows that press opens.
        FlowRobot robot(script);
        QTest::keyClick(program->FVelmorant.get(), Qt::Key_Return);
        // Unexpected windows are appended after the transcript, so any stray window makes the
        // comparison with the expected list fail.
        return robot.transcript + robot.unexpected;
    }

private Q_SLOTS:
    void init() { program = startProgram(); }
    void cleanup() { program.reset(); }

    // The six free-text questions. Question 14 has two fields and is covered only in whole runs.
    void layout_data() {
        QTest::addColumn<int>("number");
        for (int number : {4, 10, 11, 12, 13, 15})
            QTest::addRow("%d", number) << number;
    }

    // Each dialog's controls as the player meets them: OK of kind OK disabled at start, the
    // give-up button's caption, a jump-code label, and the field named for a screen reader.
    void layout() {
        QFETCH(int, number);
        const Question q = question(number);
        // The window title must match the caption that the transcripts use.
        QCOMPARE(u'[' + q.dialog->windowTitle() + u']', caption(number));
        QVERIFY(q.field->accessibleName().startsWith(u"Antwort: "_s));
        QCOMPARE(q.ok->text(), u"&OK"_s);
        QVERIFY(!q.ok->isEnabled());
        QCOMPARE(q.ok->kind(), toolkit::ButtonKind::OK);
        QCOMPARE(q.dialog->defaultButton(), q.ok);
        QCOMPARE(q.giveUp->text(), u"&Aufgeben"_s);
        // Only questions 10 to 12 make their give-up button the Cancel button, so Escape gives up
        // there. On 4, 13 and 15 it is an Abort button with no cancel button, and
        // keysThatDoNothing() checks that Escape does nothing on them.
        const bool escapeGivesUp = number >= 10 && number <= 12;
        QCOMPARE(q.giveUp->kind(), escapeGivesUp ? toolkit::ButtonKind::Cancel : toolkit::ButtonKind::Abort);
        QCOMPARE(q.dialog->cancelButton(), escapeGivesUp ? q.giveUp : nullptr);
        // Every label of the dialog is scanned, and one label that starts with the prefix for this
        // number is enough.
        bool jumpCodeShown = false;
        for (const QLabel* label : q.dialog->findChildren<QLabel*>())
            jumpCodeShown |= label->text().startsWith(u"Passwort für Frage %1: "_s.arg(number));
        QVERIFY(jumpCodeShown);
    }

    // step is the step after the question: the next question's number on a right answer, 255 after
    // a failure, and 20 after question 15. triesAfter is -1 for question 4, which keeps no
    // counter.
    void answers_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("transcript");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("triesAfter");
        // Row names join the number and the case, for example "10 two wrong then right".
        const auto row = [](const char* name, int number, const QStringList& answers,
                            const QStringList& transcript, int step, int triesAfter) {
            QTest::addRow("%d %s", number, name) << number << answers << transcript << step << triesAfter;
        };
        const QString c4 = caption(4), c10 = caption(10), c11 = caption(11), c12 = caption(12),
                      c13 = caption(13), c15 = caption(15);

        // Blanks typed at either end vanish as they are typed.
        row("Mannheim with blanks around", 4, {u"  Mannheim "_s}, {c4, right4}, 5, -1);
        // Each spelling listed here is accepted at once, with the single right4 box.
        row("mannem", 4, {u"mannem"_s}, {c4, right4}, 5, -1);
        row("MoNNeM", 4, {u"MoNNeM"_s}, {c4, right4}, 5, -1);
        // One wrong answer on question 4 ends the run: step 255.
        row("wrong town ends at once", 4, {u"Karlsruhe"_s}, seq(c4, wrong4), 255, -1);

        // The counter counts wrong answers only, so a right answer at once leaves it at 0.
        row("right at once", 10, {u"morlak"_s}, {c10, right10}, 11, 0);
        row("two wrong then right", 10, {u"Hecker"_s, u"Struve"_s, u"MORLAK"_s},
            seq(c10, again10, c10, again10, c10, right10), 11, 2);
        // The third wrong answer fails the question, yet the counter stays at 2. The failing
        // answer itself is not counted.
        row("third wrong fails", 10, {u"Hecker"_s, u"Struve"_s, u"Zinsle"_s},
            seq(c10, again10, c10, again10, c10, failed10), 255, 2);

        row("right at once", 11, {u"SACHSEN"_s}, {c11, right11}, 12, 0);
        row("one wrong then right", 11, {u"Bayern"_s, u"sachsen"_s}, seq(c11, again11, c11, right11), 12, 1);
        row("third wrong fails", 11, {u"Bayern"_s, u"Thüringen"_s, u"Sachsen-Anhalt"_s},
            seq(c11, again11, c11, again11, c11, failed11), 255, 2);

        row("right at once", 12, {u"Offenburg"_s}, {c12, right12}, 13, 0);
        row("two wrong then right", 12, {u"Mannheim"_s, u"Heppenheim"_s, u"offenburg"_s},
            seq(c12, again12, c12, again12, c12, right12), 13, 2);
        row("third wrong fails", 12, {u"Mannheim"_s, u"Heppenheim"_s, u"Offenbach"_s},
            seq(c12, again12, c12, again12, c12, failed12), 255, 2);

        // Question 13 accepts each of these forms as right at once.
        row("denken", 13, {u"denken"_s}, {c13, right13}, 14, 0);
        row("DENGE", 13, {u"DENGE"_s}, {c13, right13}, 14, 0);
        row("Denke", 13, {u"Denke"_s}, {c13, right13}, 14, 0);
        row("two wrong then right", 13, {u"schaffe"_s, u"babble"_s, u"denge"_s},
            seq(c13, again13, c13, again13, c13, right13), 14, 2);
        row("third wrong fails", 13, {u"schaffe"_s, u"babble"_s, u"denkt"_s},
            seq(c13, again13, c13, again13, c13, failed13), 255, 2);

        // A right answer to question 15 takes the step to 20, not 16.
        row("right at once", 15, {u"Rastatt"_s}, {c15, right15}, 20, 0);
        row("near miss costs no try", 15, {u"Raststatt"_s, u"RASTATT"_s}, seq(c15, nearMiss15, c15, right15),
            20, 0);
        // Five answers before the right one, but only Stuttgart and Bühl are counted: 2.
        row("near misses between wrong answers", 15,
            {u"raststatt"_s, u"Stuttgart"_s, u"RASTSTATT"_s, u"Bühl"_s, u"Raststatt"_s, u"rastatt"_s},
            seq(c15, nearMiss15, c15, again15, c15, nearMiss15, c15, again15, c15, nearMiss15, c15, right15),
            20, 2);
        // Near misses don't save the run: Stuttgart, Bühl and then Rastadt are the three wrong
        // answers, so the third fails with a counter of 2.
        row("third wrong fails despite near misses", 15,
            {u"Raststatt"_s, u"Stuttgart"_s, u"Bühl"_s, u"Raststatt"_s, u"Rastadt"_s},
            seq(c15, nearMiss15, c15, again15, c15, again15, c15, nearMiss15, c15, failed15), 255, 2);
    }

    // Every evaluation of every question, answered from the keyboard alone.
    void answers() {
        QFETCH(int, number);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, transcript);
        QFETCH(int, step);
        QFETCH(int, triesAfter);
        // The script is built from the expected transcript itself, so a missing or extra box
        // shifts the Enters and the comparison shows it.
        QCOMPARE(ask(number, answering(answers, transcript)), transcript);
        QCOMPARE(program->state.Schritt, step);
        QCOMPARE(tries(number), triesAfter);
        // The dialog keeps the last answer as typed, trimmed.
        QCOMPARE(question(number).field->text(), answers.last().trimmed());
    }

    void giveUp_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<QString>("message");
        // Each question is given up in two of the three ways, once with text typed and once
        // without. Escape is used only on 10 to 12, where it is the cancel key.
        QTest::newRow("4 by mouse") << 4 << u"mouse"_s << false << giveUp4;
        QTest::newRow("4 by Alt+A, text typed") << 4 << u"alt"_s << true << giveUp4;
        QTest::newRow("10 by Escape") << 10 << u"escape"_s << false << giveUp10;
        QTest::newRow("10 by mouse, text typed") << 10 << u"mouse"_s << true << giveUp10;
        QTest::newRow("11 by Escape, text typed") << 11 << u"escape"_s << true << giveUp11;
        QTest::newRow("11 by Alt+A") << 11 << u"alt"_s << false << giveUp11;
        QTest::newRow("12 by Escape") << 12 << u"escape"_s << false << giveUp12;
        QTest::newRow("12 by mouse, text typed") << 12 << u"mouse"_s << true << giveUp12;
        QTest::newRow("13 by Alt+A") << 13 << u"alt"_s << false << giveUp13;
        QTest::newRow("13 by mouse, text typed") << 13 << u"mouse"_s << true << giveUp13;
        QTest::newRow("15 by Alt+A, text typed") << 15 << u"alt"_s << true << giveUp15;
        QTest::newRow("15 by mouse") << 15 << u"mouse"_s << false << giveUp15;
    }

    // Giving up shows the one message and ends the run, with an empty field (OK disabled) or after
    // a text was typed; the counter is left alone.
    void giveUp() {
        QFETCH(int, number);
        QFETCH(QString, how);
        QFETCH(bool, typedFirst);
        QFETCH(QString, message);
        const Question q = question(number);
        // The button comes from a lambda, so it is looked up when the step runs.
        const R::Step press = how == u"mouse"_s ? R::clickButton([q] { return q.giveUp; })
                              : how == u"alt"_s ? R::key(Qt::Key_A, Qt::AltModifier)
                                                : R::key(Qt::Key_Escape);
        // It starts at the opposite of the expected value, so the final check fails if the step
        // never runs.
        bool okEnabled = !typedFirst;
        // The step captures locals by reference. That is safe only because ask() runs the script
        // before this function returns.
        const Steps script{{[&](QWidget* window) {
                               if (typedFirst)
                                   R::typeText(q.field, u"weiß nicht"_s);
                               // Recorded just before giving up: disabled with an empty field,
                               // enabled after typing. This shows that giving up works in both
                               // states.
                               okEnabled = q.ok->isEnabled();
                               press.act(window);
                           }},
                           R::key(Qt::Key_Return)};
        QCOMPARE(ask(number, script), (QStringList{caption(number), message}));
        QCOMPARE(okEnabled, typedFirst);
        QCOMPARE(program->state.Schritt, 255);
        // Giving up leaves the counter at 0, and question 4 still has none.
        QCOMPARE(tries(number), number == 4 ? -1 : 0);
    }

    // Giving up after two wrong answers ends with the give-up message alone.
    void giveUpAfterTwoWrong() {
        // The counter keeps its 2 and the message is the give-up text, not failed12.
        const Question q = question(12);
        const QStringList transcript = ask(
            12, {answer(u"Freiburg"_s), R::key(Qt::Key_Return), answer(u"Konstanz"_s), R::key(Qt::Key_Return),
                 R::clickButton([q] { return q.giveUp; }), R::key(Qt::Key_Return)});
        QCOMPARE(transcript, seq(caption(12), again12, caption(12), again12, caption(12), giveUp12));
        QCOMPARE(program->state.Schritt, 255);
        QCOMPARE(program->state.Versuche12, uint16_t(2));
    }

    void keysThatDoNothing_data() {
        QTest::addColumn<int>("number");
        for (const int number : {4, 10, 11, 12, 13, 15})
            QTest::addRow("%d", number) << number;
    }

    // Enter with an empty field does nothing (OK is disabled); Escape does nothing where the
    // give-up button is of kind Abort. The dialog stays as it is, and no try is counted.
    void keysThatDoNothing() {
        QFETCH(int, number);
        const Question q = question(number);
        const bool escapeGivesUp = q.dialog->cancelButton() != nullptr;
        // keyStays marks keys that must leave the same showing open. The Space in between is
        // trimmed away at once, so the field stays empty and OK stays disabled.
        Steps script{R::keyStays(Qt::Key_Return), R::keyStays(Qt::Key_Space), R::keyStays(Qt::Key_Return)};
        // Escape is tried only where there is no cancel button. Elsewhere it would give up and end
        // the showing.
        if (!escapeGivesUp)
            script.append(R::keyStays(Qt::Key_Escape));
        // Still the same showing: give up by mouse to end it.
        script.append({R::clickButton([q] { return q.giveUp; }), R::key(Qt::Key_Return)});
        const QStringList transcript = ask(number, script);
        // Two entries, the caption and the give-up message, prove that none of the keys brought a
        // box or a new showing.
        QCOMPARE(transcript.size(), 2);
        QCOMPARE(transcript.first(), caption(number));
        QCOMPARE(tries(number), number == 4 ? -1 : 0);
    }

    void closeBox_data() { keysThatDoNothing_data(); }

    // The close box brings the same dialog back at once: the text as typed, OK enabled, the focus
    // in the field, no message and no try counted.
    void closeBox() {
        QFETCH(int, number);
        const Question q = question(number);
        QString textOnReturn;
        bool okOnReturn = false;
        QWidget* focusOnReturn = nullptr;
        // With at most two showings: the first types and closes, the driver shows the same
        // question again because the step did not change, and the second records the state and
        // closes.
        const QStringList transcript = ask(number,
                                           {{[](QWidget* window) {
                                                R::typeText(window->focusWidget(), u"Nix"_s);
                                                window->close();
                                            }},
                                            {[&](QWidget* window) {
                                                textOnReturn = q.field->text();
                                                okOnReturn = q.ok->isEnabled();
                                                focusOnReturn = window->focusWidget();
                                                window->close();
                                            }}},
                                           2);
        QCOMPARE(transcript, (QStringList{caption(number), caption(number)}));
        // Closing does not move the run on: the step is still the question's number.
        QCOMPARE(program->state.Schritt, number);
        QCOMPARE(textOnReturn, u"Nix"_s);
        QVERIFY(okOnReturn);
        QCOMPARE(focusOnReturn, q.field);
        QCOMPARE(tries(number), number == 4 ? -1 : 0);
    }

    void trimmingAndOk_data() { keysThatDoNothing_data(); }

    // The field trims itself as the user types, and OK follows: enabled exactly while the field
    // holds text. A blank can only stand between two characters.
    void trimmingAndOk() {
        QFETCH(int, number);
        const Question q = question(number);
        QStringList seen;
        // Each note records the field and OK as, for example, "'ab' on".
        const auto note = [&] {
            seen.append(u"'%1' %2"_s.arg(q.field->text(), q.ok->isEnabled() ? "on" : "off"));
        };
        ask(number, {{[&](QWidget* window) {
                QCOMPARE(window->focusWidget(), q.field); // the focus starts in the field
                note();
                // A blank in an empty field vanishes: '' stays off.
                QTest::keyClick(q.field, Qt::Key_Space);
                note();
                QTest::keyClicks(q.field, u"   "_s);
                note();
                // The trailing blank of "ab " goes at once: 'ab'.
                QTest::keyClicks(q.field, u"ab "_s);
                note();
                QTest::keyClick(q.field, Qt::Key_Home);
                // A blank at the start goes as well: still 'ab'.
                QTest::keyClick(q.field, Qt::Key_Space);
                note();
                QTest::keyClick(q.field, Qt::Key_Home);
                QTest::keyClick(q.field, Qt::Key_Right);
                // A blank between a and b is kept: 'a b'.
                QTest::keyClick(q.field, Qt::Key_Space);
                note();
                QTest::keyClick(q.field, Qt::Key_End);
                QTest::keyClick(q.field, Qt::Key_Backspace);
                note(); // "a " would be left: the blank goes at once
                // Removing the last letter empties the field and turns OK off.
                QTest::keyClick(q.field, Qt::Key_Backspace);
                note();
                // insert() bypasses key handling, yet the tab, blank and newline around x are
                // still trimmed: 'x'.
                q.field->insert(u"\t x\n"_s); // as a paste would
                note();
                QTest::keyClick(q.field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(q.field, Qt::Key_Delete);
                note();
                // Closing with a cap of one showing ends the test without an answer, and the step
                // stays at the question.
                window->close();
            }}},
            1);
        QCOMPARE(seen, (QStringList{u"'' off"_s, u"'' off"_s, u"'' off"_s, u"'ab' on"_s, u"'ab' on"_s,
                                    u"'a b' on"_s, u"'a' on"_s, u"'' off"_s, u"'x' on"_s, u"'' off"_s}));
        QCOMPARE(program->state.Schritt, number);
    }

    void waysToConfirm_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the field") << u"enter"_s;
        QTest::newRow("mouse on OK") << u"mouse"_s;
        QTest::newRow("Alt+O") << u"alt"_s;
        QTest::newRow("Tab to OK, then Space") << u"space"_s;
    }

    // OK can be pressed every way a user would; each runs the same evaluation once.
    void waysToConfirm() {
        QFETCH(QString, how);
        // Question 11 with its right answer. A single right11 box proves the evaluation ran once.
        const Question q = question(11);
        const QStringList transcript = ask(11, {{[q, how](QWidget*) {
                                                    R::typeText(q.field, u"Sachsen"_s);
                                                    if (how == u"enter"_s)
                                                        QTest::keyClick(q.field, Qt::Key_Return);
                                                    else if (how == u"mouse"_s)
                                                        QTest::mouseClick(q.ok, Qt::LeftButton);
                                                    else if (how == u"alt"_s)
                                                        QTest::keyClick(q.field, Qt::Key_O, Qt::AltModifier);
                                                    else {
                                                        // Tab is expected to move the focus from the field
                                                        // to OK, and Space then presses it. Only the outcome
                                                        // is checked.
                                                        QTest::keyClick(q.field, Qt::Key_Tab);
                                                        QTest::keyClick(q.ok, Qt::Key_Space);
                                                    }
                                                }},
                                                R::key(Qt::Key_Return)});
        QCOMPARE(transcript, (QStringList{caption(11), right11}));
        QCOMPARE(program->state.Schritt, 12);
    }

    // A wrong answer confirmed by mouse: the dialog comes back with the focus on OK, so Enter
    // repeats the same answer at once and uses another try.
    void enterRepeatsAnswerAfterMouse() {
        // Eight Returns: two for again10, one presses OK again with "Hecker", two more for
        // again10, one presses OK again, and two for failed10.
        const Question q = question(10);
        const QStringList transcript = ask(10, {{[q](QWidget*) {
                                                    R::typeText(q.field, u"Hecker"_s);
                                                    QTest::mouseClick(q.ok, Qt::LeftButton);
                                                }},
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return),
                                                R::key(Qt::Key_Return)});
        QCOMPARE(transcript, seq(caption(10), again10, caption(10), again10, caption(10), failed10));
        QCOMPARE(program->state.Schritt, 255);
        // The field was never touched after typing, so every try used "Hecker".
        QCOMPARE(q.field->text(), u"Hecker"_s);
    }

    void badInput_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("messages");
        // 100 000 characters, used to time the paste.
        const QString huge(100000, u'x');
        // Control characters at both ends are trimmed off, and the rest is the right answer.
        QTest::newRow("control characters around a right answer")
            << 4 << u"\t\x01 Mannheim\r\n\x1f"_s << u"Mannheim"_s << QStringList{right4};
        // A tab inside the answer is kept, and the answer is compared as it stands, so it is
        // wrong.
        QTest::newRow("tab inside") << 10 << u"Mor\tlak"_s << u"Mor\tlak"_s << again10;
        QTest::newRow("blank inside") << 12 << u"Offen burg"_s << u"Offen burg"_s << again12;
        QTest::newRow("umlaut") << 11 << u"Sächsen"_s << u"Sächsen"_s << again11;
        // ß is not folded to SS, so the answer is wrong.
        QTest::newRow("sharp s folds nothing") << 4 << u"MANNHEIß"_s << u"MANNHEIß"_s << wrong4;
        // Letters whose Unicode upper case is an ASCII letter or two stay as they are.
        QTest::newRow("dotless i") << 4 << u"Mannheım"_s << u"Mannheım"_s << wrong4;
        QTest::newRow("long s") << 11 << u"ſachſen"_s << u"ſachſen"_s << again11;
        QTest::newRow("st ligature") << 15 << u"Raﬆatt"_s << u"Raﬆatt"_s << again15;
        QTest::newRow("ff ligature") << 12 << u"Oﬀenburg"_s << u"Oﬀenburg"_s << again12;
        QTest::newRow("outside Latin-1") << 13 << u"Denken€"_s << u"Denken€"_s << again13;
        QTest::newRow("full-width letters") << 13 << u"ＤＥＮＫＥＮ"_s << u"ＤＥＮＫＥＮ"_s << again13;
        // A no-break space is not trimmed, so "Rastatt" with one is wrong, and not even a near
        // miss.
        QTest::newRow("no-break space is no blank")
            << 15 << u"Rastatt\u00a0"_s << u"Rastatt\u00a0"_s << again15;
        QTest::newRow("100000 characters") << 12 << huge << huge << again12;
        // Blanks are trimmed even around the huge text.
        QTest::newRow("100000 characters, blanks around")
            << 15 << u"  "_s + huge + u"  "_s << huge << again15;
    }

    // Whatever is pasted is an answer: trimmed at its ends, compared as it stands, never refused,
    // and dealt with at once (well under 2 s even for 100 000 characters under the sanitizers).
    void badInput() {
        QFETCH(int, number);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QStringList, messages);
        const Question q = question(number);
        QString inField;
        // -1 shows in the failure message if the step never ran.
        qint64 pasteMs = -1;
        Steps script{{[&](QWidget*) {
            QElapsedTimer timer;
            timer.start();
            // Only the insertion, trimming included, is timed, not the evaluation after Return.
            q.field->insert(pasted);
            pasteMs = timer.elapsed();
            inField = q.field->text();
            QTest::keyClick(q.field, Qt::Key_Return);
        }}};
        script.append(enters(messages.size()));
        // A wrong answer brings the question back, but one showing is the cap. The transcript is
        // the caption plus the messages.
        QCOMPARE(ask(number, script, 1), seq(caption(number), messages));
        QCOMPARE(inField, kept);
        QVERIFY2(pasteMs < 2000, qPrintable(u"the paste took %1 ms"_s.arg(pasteMs)));
    }

    void jumpCodeRuns_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Steps>("script");
        QTest::addColumn<QStringList>("expected");
        // The transcript entry for the window where the jump code is typed.
        const QString pw = u"[Passworteingabe]"_s;
        const auto enter = R::key(Qt::Key_Return);
        // Question 14 has two fields: type the first, Tab to the second, type it and press Return.
        // The step is placed only where question 14 is showing.
        const auto dialect = [](const QString& uffschnidd, const QString& aufschnitt) {
            return R::Step{[uffschnidd, aufschnitt](QWidget* window) {
                auto* q14 = static_cast<TFFrage14*>(window);
                R::typeText(q14->EUffschnidd, uffschnidd);
                QTest::keyClick(q14->EUffschnidd, Qt::Key_Tab);
                R::typeText(q14->EAufschnitt, aufschnitt);
                QTest::keyClick(q14->EAufschnitt, Qt::Key_Return);
            }};
        };

        // Each answer brings one box, and the two Enters after the question 14 step dismiss
        // right14a and right14b. passEnding and afterPass cover what follows a passed run.
        QTest::newRow("10 to 15, all right at once")
            << u"Turnerbund1903"_s
            << say(u"Morlak"_s, 1) + say(u"Sachsen"_s, 1) + say(u"Offenburg"_s, 1) + say(u"denge"_s, 1) +
                   Steps{dialect(u"Uffschnidd"_s, u"Aufschnitt"_s), enter, enter} + say(u"Rastatt"_s, 1) +
                   passEnding(program)
            << seq(pw, caption(10), right10, caption(11), right11, caption(12), right12, caption(13), right13,
                   caption(14), right14a, right14b, caption(15), right15, afterPass);
        // Alt+A on question 14 gives up, and infoOk deals with the Info window that follows.
        QTest::newRow("13 wrong twice, then right; 14 given up")
            << u"kirschBLUETE"_s
            << say(u"schaffe"_s, 1) + say(u"schaffe"_s, 1) + say(u"denken"_s, 1) +
                   Steps{R::key(Qt::Key_A, Qt::AltModifier), enter, infoOk(program)}
            << seq(pw, caption(13), again13, caption(13), again13, caption(13), right13, caption(14),
                   u"Bei der vorletzten Frage geben Sie auf? - Selbst Schhuld!"_s, u"[Info]"_s);
        // Two Enters for the two boxes of wrong4.
        QTest::newRow("4 wrong ends the run")
            << u"wiesenhang"_s << say(u"Heidelberg"_s, 2) + Steps{infoOk(program)}
            << seq(pw, caption(4), wrong4, u"[Info]"_s);
        // Box counts follow the lists: one for again15, three for the near miss, one for again15,
        // and four for failed15.
        QTest::newRow("15 failed") << u"5830264"_s
                                   << say(u"Bühl"_s, 1) + say(u"Raststatt"_s, 3) + say(u"Bühl"_s, 1) +
                                          say(u"Bühl"_s, 4) + Steps{infoOk(program)}
                                   << seq(pw, caption(15), again15, caption(15), nearMiss15, caption(15),
                                          again15, caption(15), failed15, u"[Info]"_s);
    }

    // Runs started by a jump code: the driver shows the question of the code, each question leads
    // to the next, and the counters start at 0 whatever they held before the run.
    void jumpCodeRuns() {
        QFETCH(QString, code);
        QFETCH(Steps, script);
        QFETCH(QStringList, expected);
        QuizState& s = program->state;
        // Every counter is set to 2 first. If a run kept those values, the "13 wrong twice" row
        // would fail on its first wrong answer instead of allowing a third answer.
        s.Versuche10 = s.Versuche11 = s.Versuche12 = s.Versuche13 = s.Versuche14 = s.Versuche15 = 2;
        // The jump code is typed into the password window and confirmed, and then the run's script
        // follows.
        QCOMPARE(run(Steps{R::typeAndEnter(code)} + script), expected);
        // After each run the program must be ending, whether it was passed, failed or given up.
        QVERIFY(ending());
    }
};

QTEST_MAIN(TextQuestions)
#include "tst_textquestions.moc"

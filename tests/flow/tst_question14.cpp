// Question 14, the dialect question: its five outcomes, counted tries, the two fields trimming
// each other and OK following both, driven with real key presses and mouse clicks.
#include "app/UHaupt.h"
#include "dialogs/questions/Unit14.h"
#include "dialogs/questions/Unit15.h"
#include "dialogs/side/Unit18.h"
#include "support/FlowRobot.h"
#include "support/QuizRun.h"

#include <QTest>

Q_DECLARE_METATYPE(Steps)

using R = FlowRobot;
using namespace Qt::StringLiterals;

namespace {

const QString caption = u"[Frage 14 von 15]"_s;
const QString verdict =
    u"SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, DIE BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"_s;
const QString dialectRight = u"Sie haben die richtige Lösung gefunden!"_s;
const QString dialectWrong = u"Die Eingabe auf Badisch war falsch."_s;
const QString standardOnlyRight =
    u"Wenigstens war die Eingabe auf Hochdeutsch richtig - da haben Sie aber grad nochmal Glück gehabt ;-)"_s;
const QString standardTypo = u"Aber beim Hochdeutschen haben Sie sich vertippt!"_s;
const QString standardWrongToo = u"Die Eingabe auf Hochdeutsch war auch falsch..."_s;
const QString passed = u"Halten Sie sich fest: Hier kommt die letzte Frage!"_s;
const QString again = u"Versuchen Sie´s nochmal!"_s;
const QString tooMuch = u"Das war zuviel des Guten!"_s;
const QString givenUp = u"Bei der vorletzten Frage geben Sie auf? - Selbst Schhuld!"_s;

// Replaces a field's text as a user would: select all, delete, type key by key.
void retype(QWidget* field, const QString& text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    R::typeText(field, text);
}

enum class Order { DialectFirst, DialectLast };

// Fills both fields from the keyboard, one, (Shift+)Tab, the other, and presses Enter in the
// second. Typed last, the dialect field keeps the blanks around its text, since only the other
// field's change trims it.
R::Step fill(const QString& uffschnidd, const QString& aufschnitt, Order order = Order::DialectFirst) {
    return {[uffschnidd, aufschnitt, order](QWidget* window) {
        auto* dialog = static_cast<TFFrage14*>(window);
        const bool dialectFirst = order == Order::DialectFirst;
        QWidget* first = dialectFirst ? dialog->EUffschnidd : dialog->EAufschnitt;
        first->setFocus();
        retype(first, dialectFirst ? uffschnidd : aufschnitt);
        QTest::keyClick(first, dialectFirst ? Qt::Key_Tab : Qt::Key_Backtab);
        retype(dialog->focusWidget(), dialectFirst ? aufschnitt : uffschnidd);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    }};
}

} // namespace

class Question14 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Velmorant> program;

    TFFrage14* dialog() const { return program->FFrage14.get(); }
    bool ending() const { return program->application.isEnding(); }

    // Shows the question as the driver does, again while its step stays, at most `showings` times.
    QStringList ask(const Steps& script, int showings = 20) {
        return askAsDriver(*program, dialog(), 14, script, showings);
    }

    // What the user sees of the two fields and OK: 'dialect'|'standard' on/off.
    QString seen() const {
        return u"'%1'|'%2' %3"_s.arg(dialog()->EUffschnidd->text(), dialog()->EAufschnitt->text(),
                                     dialog()->BtnOK->isEnabled() ? u"on"_s : u"off"_s);
    }

private Q_SLOTS:
    void init() { program = startProgram(); }
    void cleanup() { program.reset(); }

    void layout() {
        TFFrage14* d = dialog();
        QCOMPARE(d->windowTitle(), u"Frage 14 von 15"_s);
        QCOMPARE(d->EUffschnidd->accessibleName(), u"Antwort: die Wurstsorten auf Badisch"_s);
        QCOMPARE(d->EAufschnitt->accessibleName(), u"Antwort: die Wurstsorten auf Hochdeutsch"_s);
        QCOMPARE(d->BtnOK->kind(), toolkit::ButtonKind::OK);
        QVERIFY(!d->BtnOK->isEnabled());
        QCOMPARE(d->BtnAufgeben->kind(), toolkit::ButtonKind::Abort);
        QCOMPARE(d->cancelButton(), nullptr);
        QCOMPARE(d->Label13->text(), u"Passwort für Frage 14: TheaterMannsfeld"_s);
        QCOMPARE(d->EUffschnidd->toolTip(),
                 u"Tippen Sie hier bitte die Namen der Wurtstsorten auf Badisch ein."_s);
        QCOMPARE(d->BtnAufgeben->toolTip(),
                 u"Sie werden bei der vorletzten Frage doch nicht aufgeben wollen..."_s);
        QCOMPARE(d->Label4->toolTip(), QString());
    }

    void outcomes_data() {
        QTest::addColumn<QString>("uffschnidd");
        QTest::addColumn<QString>("aufschnitt");
        QTest::addColumn<int>("triesBefore");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("triesAfter");
        const QStringList bothRight{dialectRight, passed};
        const QStringList dialects{u" uffschnidd "_s, u"UffSchnitt"_s, u"UFFSCHNID"_s, u"  uffschnit"_s,
                                   u"Ufschnidd "_s,   u"ufSCHNITT"_s,  u"ufschnid"_s,  u"UFSCHNIT"_s};
        for (const QString& form : dialects)
            QTest::addRow("dialect '%s', both right", qPrintable(form))
                << form << u"Aufschnitt"_s << 0 << bothRight << 15 << 0;
        QTest::newRow("dialect right, standard German mistyped")
            << u"Uffschnidd"_s << u"Aufschnit"_s << 0 << QStringList{dialectRight, standardTypo, passed} << 15
            << 0;
        QTest::newRow("standard German alone right, at the last try")
            << u"Lyoner"_s << u" AUFSCHNITT "_s << 2 << QStringList{dialectWrong, standardOnlyRight, passed}
            << 15 << 2;
        QTest::newRow("standard German answer in both fields")
            << u"Aufschnitt"_s << u"aufschnitt"_s << 0 << QStringList{dialectWrong, standardOnlyRight, passed}
            << 15 << 0;
        QTest::newRow("comma lists are wrong in both fields")
            << u"Uffschnidd, Lyoner"_s << u"Aufschnitt, Lyoner"_s << 0
            << QStringList{dialectWrong, standardWrongToo, again} << 14 << 1;
        QTest::newRow("blanks inside count") << u"Uff schnidd"_s << u"Auf schnitt"_s << 1
                                             << QStringList{dialectWrong, standardWrongToo, again} << 14 << 2;
        QTest::newRow("umlauts never match") << u"Üffschnidd"_s << u"Äufschnitt"_s << 0
                                             << QStringList{dialectWrong, standardWrongToo, again} << 14 << 1;
        QTest::newRow("outside Latin-1") << u"Uffschnidd€"_s << u"Aufschnitt€"_s << 0
                                         << QStringList{dialectWrong, standardWrongToo, again} << 14 << 1;
        QTest::newRow("both wrong at the last try")
            << u"Lyoner"_s << u"Fleischwurst"_s << 2
            << QStringList{dialectWrong, standardWrongToo, tooMuch, verdict} << 255 << 2;
        QTest::newRow("dialect right at the last try")
            << u"uffschnitt"_s << u"Fleischwurst"_s << 2 << QStringList{dialectRight, standardTypo, passed}
            << 15 << 2;
    }

    void dialectTypedLast_data() {
        QTest::addColumn<QString>("aufschnitt");
        QTest::addColumn<QString>("uffschnidd");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("step");
        QTest::newRow("blanks around the dialect form")
            << u"Lyoner"_s << u"  uffschnidd "_s << QStringList{dialectRight, standardTypo, passed} << 15;
        QTest::newRow("a blank before it, both right")
            << u"Aufschnitt"_s << u" UfSchnit"_s << QStringList{dialectRight, passed} << 15;
        QTest::newRow("long s folds nothing")
            << u"Lyoner"_s << u" uffſchnidd "_s << QStringList{dialectWrong, standardWrongToo, again} << 14;
        QTest::newRow("long s in standard German")
            << u"aufſchnitt"_s << u"Lyoner"_s << QStringList{dialectWrong, standardWrongToo, again} << 14;
    }

    // OK trims the dialect field itself: typed last, it still holds its blanks when OK is pressed.
    void dialectTypedLast() {
        QFETCH(QString, aufschnitt);
        QFETCH(QString, uffschnidd);
        QFETCH(QStringList, messages);
        QFETCH(int, step);
        QString atOk;
        const R::Step typeBoth = fill(uffschnidd, aufschnitt, Order::DialectLast);
        // Note the dialect field as OK is pressed: the box that follows has the focus by then.
        const R::Step answer{[&atOk, typeBoth](QWidget* window) {
            auto* dialog = static_cast<TFFrage14*>(window);
            connect(
                dialog->BtnOK, &QAbstractButton::pressed, dialog,
                [&atOk, dialog] { atOk = dialog->EUffschnidd->text(); }, Qt::SingleShotConnection);
            typeBoth.act(window);
        }};
        QCOMPARE(ask(Steps{answer} + enters(messages.size()), 1), seq(caption, messages));
        QCOMPARE(atOk, uffschnidd);
        QCOMPARE(program->state.Schritt, step);
    }

    // Every outcome, with its messages in order; the counter changes only when both are wrong.
    void outcomes() {
        QFETCH(QString, uffschnidd);
        QFETCH(QString, aufschnitt);
        QFETCH(int, triesBefore);
        QFETCH(QStringList, messages);
        QFETCH(int, step);
        QFETCH(int, triesAfter);
        program->state.Versuche14 = uint16_t(triesBefore);
        QCOMPARE(ask(Steps{fill(uffschnidd, aufschnitt)} + enters(messages.size()), 1),
                 seq(caption, messages));
        QCOMPARE(program->state.Schritt, step);
        QCOMPARE(program->state.Versuche14, uint16_t(triesAfter));
    }

    // Two wrong evaluations, then a right one, pass; a third wrong one fails. Each retry shows
    // the dialog with both fields as left and OK enabled.
    void tries() {
        const QStringList wrongTwice{dialectWrong, standardWrongToo};
        QStringList onReturn;
        const R::Step look{[&](QWidget*) { onReturn.append(seen()); }};
        const R::Step lookThenPass{[&](QWidget* window) {
            onReturn.append(seen());
            fill(u"Ufschnitt"_s, u"Salami"_s).act(window);
        }};
        QCOMPARE(ask(Steps{fill(u"Salami"_s, u"Salami"_s)} + enters(3) + Steps{{[&](QWidget* window) {
                         look.act(window);
                         fill(u"Schinken"_s, u"Schinken"_s).act(window);
                     }}} +
                     enters(3) + Steps{lookThenPass} + enters(3)),
                 seq(caption, wrongTwice, again, caption, wrongTwice, again, caption, dialectRight,
                     standardTypo, passed));
        QCOMPARE(program->state.Schritt, 15);
        QCOMPARE(program->state.Versuche14, uint16_t(2));
        QCOMPARE(onReturn, (QStringList{u"'Salami'|'Salami' on"_s, u"'Schinken'|'Schinken' on"_s}));
    }

    // OK pressed at once on a retry repeats the same answers and uses another try: three Enters
    // on the same wrong answers end the test.
    void thirdWrongFails() {
        const QStringList wrong{dialectWrong, standardWrongToo};
        QCOMPARE(ask(Steps{fill(u"Bratwurst"_s, u"Bratwurst"_s)} + enters(3) + enters(1) + enters(3) +
                     enters(1) + enters(4)),
                 seq(caption, wrong, again, caption, wrong, again, caption, wrong, tooMuch, verdict));
        QCOMPARE(program->state.Schritt, 255);
        QCOMPARE(program->state.Versuche14, uint16_t(2));
    }

    // Each field trims the other one, never itself: blanks typed at the ends of the field being
    // edited stay until the other field changes. OK is on exactly while both hold text.
    void crossTrimming() {
        QStringList trace;
        ask({{[&](QWidget* window) {
                QWidget* dialect = dialog()->EUffschnidd;
                QWidget* standard = dialog()->EAufschnitt;
                QCOMPARE(window->focusWidget(), dialect); // the focus starts in the dialect field
                QTest::keyClicks(dialect, u" uff "_s);
                trace.append(seen());
                QTest::keyClick(dialect, Qt::Key_Tab);
                QCOMPARE(window->focusWidget(), standard);
                QTest::keyClicks(standard, u"auf"_s); // its first letter trims the dialect field
                trace.append(seen());
                QTest::keyClick(standard, Qt::Key_Backtab);
                QTest::keyClick(dialect, Qt::Key_End);
                QTest::keyClicks(dialect, u"  "_s);
                QTest::keyClick(dialect, Qt::Key_Home);
                QTest::keyClick(dialect, Qt::Key_Space);
                trace.append(seen());
                QTest::keyClick(dialect, Qt::Key_Tab);
                QTest::keyClick(standard, Qt::Key_End);
                QTest::keyClicks(standard, u"x  "_s);
                trace.append(seen());
                QTest::keyClick(standard, Qt::Key_Backtab);
                QTest::keyClick(dialect, Qt::Key_End);
                QTest::keyClick(dialect, Qt::Key_Backspace);
                trace.append(seen());
                // Only blanks: the field counts as empty.
                retype(dialect, u"   "_s);
                trace.append(seen());
                QTest::keyClick(standard, Qt::Key_Backspace);
                trace.append(seen());
                retype(standard, QString());
                trace.append(seen());
                // Both untrimmed at once: a paste into one field rewrites the other, whose handler
                // in turn trims the first.
                QTest::keyClicks(dialect, u" a "_s);
                static_cast<toolkit::Edit*>(standard)->insert(u"\t b \n"_s);
                trace.append(seen());
                window->close();
            }}},
            1);
        QCOMPARE(trace, (QStringList{
                            u"' uff '|'' off"_s,
                            u"'uff'|'auf' on"_s,
                            u"' uff  '|'auf' on"_s,
                            u"'uff'|'aufx  ' on"_s,
                            u"'uf'|'aufx' on"_s,
                            u"'   '|'aufx' off"_s,
                            u"''|'auf' off"_s,
                            u"''|'' off"_s,
                            u"'a'|'b' on"_s,
                        }));
        QCOMPARE(program->state.Schritt, 14);
    }

    void keys_data() {
        QTest::addColumn<Steps>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("step");
        const auto typeInto = [](bool dialectField, const QString& text) {
            return R::Step{[dialectField, text](QWidget* window) {
                auto* d = static_cast<TFFrage14*>(window);
                R::typeText(dialectField ? d->EUffschnidd : d->EAufschnitt, text);
            }};
        };
        const auto stays = [](R::Step step) {
            step.keepsOpen = true;
            return step;
        };
        QTest::newRow("Escape and Enter do nothing while OK is off; Alt+A gives up")
            << Steps{R::keyStays(Qt::Key_Escape),
                     R::keyStays(Qt::Key_Return),
                     stays(typeInto(true, u"Uffschnidd"_s)),
                     R::keyStays(Qt::Key_Return),
                     R::keyStays(Qt::Key_Escape),
                     R::key(Qt::Key_A, Qt::AltModifier),
                     R::key(Qt::Key_Return)}
            << QStringList{caption, givenUp} << 255;
        QTest::newRow("Enter in the dialect field presses OK")
            << Steps{stays(typeInto(false, u"Aufschnitt"_s)), stays(typeInto(true, u"uffschnidd"_s)),
                     R::key(Qt::Key_Return), R::key(Qt::Key_Return), R::key(Qt::Key_Return)}
            << QStringList{caption, dialectRight, passed} << 15;
        QTest::newRow("give-up by mouse with both fields filled")
            << Steps{stays(typeInto(true, u"Uffschnidd"_s)), stays(typeInto(false, u"Aufschnitt"_s)),
                     R::clickButton([this] { return dialog()->BtnAufgeben; }), R::key(Qt::Key_Return)}
            << QStringList{caption, givenUp} << 255;
        QTest::newRow("OK by mouse after a close box")
            << Steps{stays(typeInto(true, u"Salami"_s)), stays(typeInto(false, u"Aufschnitt"_s)),
                     R::closeBox(), R::clickButton([this] { return dialog()->BtnOK; })} +
                   enters(3)
            << QStringList{caption, caption, dialectWrong, standardOnlyRight, passed} << 15;
        QTest::newRow("OK by Alt+O") << Steps{stays(typeInto(true, u"Ufschnid"_s)),
                                              stays(typeInto(false, u"Aufschnitt"_s)),
                                              R::key(Qt::Key_O, Qt::AltModifier)} +
                                            enters(2)
                                     << QStringList{caption, dialectRight, passed} << 15;
    }

    // The keys and the mouse do what the button kinds say: OK is the default button, the
    // give-up button (kind Abort) has no key but its accelerator.
    void keys() {
        QFETCH(Steps, script);
        QFETCH(QStringList, expected);
        QFETCH(int, step);
        QCOMPARE(ask(script, 2), expected);
        QCOMPARE(program->state.Schritt, step);
        QCOMPARE(program->state.Versuche14, uint16_t(0));
    }

    // The close box brings the dialog back unchanged: both texts, OK on, the focus where it was,
    // no message and no try counted.
    void closeBox() {
        QStringList onReturn;
        QWidget* focusOnReturn = nullptr;
        const QStringList transcript = ask({{[&](QWidget* window) {
                                                R::typeText(dialog()->EUffschnidd, u"Wurst "_s);
                                                QTest::keyClick(dialog()->EUffschnidd, Qt::Key_Tab);
                                                R::typeText(dialog()->EAufschnitt, u"Brot"_s);
                                                window->close();
                                            }},
                                            {[&](QWidget* window) {
                                                onReturn.append(seen());
                                                focusOnReturn = window->focusWidget();
                                                window->close();
                                            }}},
                                           2);
        QCOMPARE(transcript, (QStringList{caption, caption}));
        QCOMPARE(onReturn, QStringList{u"'Wurst'|'Brot' on"_s});
        QCOMPARE(focusOnReturn, dialog()->EAufschnitt);
        QCOMPARE(program->state.Schritt, 14);
        QCOMPARE(program->state.Versuche14, uint16_t(0));
    }

    // Tab order: dialect field, standard-German field, OK, give-up, and round again.
    void tabOrder() {
        TFFrage14* d = dialog();
        const QHash<QWidget*, QString> names{{d->EUffschnidd, u"Badisch"_s},
                                             {d->EAufschnitt, u"Hochdeutsch"_s},
                                             {d->BtnOK, u"OK"_s},
                                             {d->BtnAufgeben, u"Aufgeben"_s}};
        QStringList order;
        ask({{[&](QWidget* window) {
                R::typeText(d->EUffschnidd, u"a"_s);
                R::typeText(d->EAufschnitt, u"b"_s); // OK on, so it is a stop too
                for (int i = 0; i < 5; ++i) {
                    order.append(names.value(window->focusWidget(), u"?"_s));
                    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                }
                window->close();
            }}},
            1);
        QCOMPARE(order, (QStringList{u"Badisch"_s, u"Hochdeutsch"_s, u"OK"_s, u"Aufgeben"_s, u"Badisch"_s}));
    }

    // A run started by the jump code: the counter starts at 0 whatever it held, so two wrong
    // tries and a right one pass, and question 15 follows.
    void jumpCodeRun() {
        program->state.Versuche14 = 2;
        const QStringList wrong{dialectWrong, standardWrongToo, again};
        FlowRobot robot(Steps{R::typeAndEnter(u"theatermannsfeld"_s), fill(u"Bockwurst"_s, u"Bockwurst"_s)} +
                        enters(3) + Steps{fill(u"Bockwurst"_s, u"Salami"_s)} + enters(3) +
                        Steps{fill(u"Salami"_s, u"Aufschnitt"_s)} + enters(3) +
                        Steps{R::typeAndEnter(u"Rastatt"_s), R::key(Qt::Key_Return)} + passEnding(program));
        QTest::keyClick(program->FVelmorant.get(), Qt::Key_Return);
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, seq(u"[Passworteingabe]"_s, caption, wrong, caption, wrong, caption,
                                       dialectWrong, standardOnlyRight, passed, u"[DIE LETZE FRAGE]"_s,
                                       u"SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"_s, afterPass));
        QVERIFY(ending());
    }
};

QTEST_MAIN(Question14)
#include "tst_question14.moc"

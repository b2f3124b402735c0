// Shared pieces of the quiz's flow tests.
#include "support/QuizRun.h"

#include "dialogs/side/Unit18.h"

#include <QTest>

using namespace Qt::StringLiterals;

const QStringList afterPass{u"[SIE SIND JETZT BADISCHER STAATSBÜRGER]"_s, u"[Larvinor e.V.]"_s, u"[Info]"_s};

Steps enters(qsizetype count) {
    // `count` copies of the same Return press, one per message box.
    return Steps(count, FlowRobot::key(Qt::Key_Return));
}

FlowRobot::Step infoOk(const std::unique_ptr<Velmorant>& program) {
    // The lambda captures the unique_ptr by reference, so FText2 is read when the step runs; that
    // unique_ptr must outlive the step.
    return FlowRobot::clickButton([&program] { return program->FText2->BOK; });
}

Steps passEnding(const std::unique_ptr<Velmorant>& program) {
    return {FlowRobot::key(Qt::Key_E, Qt::AltModifier), FlowRobot::key(Qt::Key_Return), infoOk(program)};
}

std::unique_ptr<Velmorant> createProgram() {
    auto program = std::make_unique<Velmorant>();
    program->createDialogs();
    return program;
}

std::unique_ptr<Velmorant> startProgram() {
    auto program = createProgram();
    program->FVelmorant->show();
    // qFatal ends the whole test binary, not just the current test.
    if (!QTest::qWaitForWindowExposed(program->FVelmorant.get()))
        qFatal("the welcome window never appeared");
    return program;
}

void showAsDriver(Velmorant& program, const std::function<bool()>& goOn, toolkit::Form* dialog,
                  int showings) {
    // All three conditions are checked before each showing; showModal() blocks until the dialog
    // closes, answered meanwhile by the flow robot.
    for (int shown = 0; shown < showings && goOn() && !program.application.isEnding(); ++shown) {
        // Without a fixed dialog, it is looked up again each round, as the step may have moved.
        toolkit::Form* showing = dialog ? dialog : program.dialogFor(program.state.Schritt);
        if (!showing) {
            QTest::qFail(qPrintable(u"no dialog for step %1"_s.arg(program.state.Schritt)), __FILE__,
                         __LINE__);
            return;
        }
        showing->showModal();
    }
}

QStringList askAsDriver(Velmorant& program, toolkit::Form* dialog, int number, const Steps& script,
                        int showings) {
    // Setting the step first makes goOn hold for the first showing; the loop ends once an answer
    // moves Schritt elsewhere.
    program.state.Schritt = number;
    // The robot lives across the whole loop, so its transcript gathers every showing.
    FlowRobot robot(script);
    showAsDriver(
        program, [&] { return program.state.Schritt == number; }, dialog, showings);
    return robot.transcript + robot.unexpected;
}

// Shared pieces of the quiz's flow tests.
#include "support/QuizRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

const QStringList afterPass{u"[SIE SIND JETZT BADISCHER STAATSBÜRGER]"_s, u"[Larvinor e.V.]"_s, u"[Info]"_s};

std::unique_ptr<Velmorant> createProgram() {
    auto program = std::make_unique<Velmorant>();
    program->createDialogs();
    return program;
}

std::unique_ptr<Velmorant> startProgram() {
    auto program = createProgram();
    program->FVelmorant->show();
    if (!QTest::qWaitForWindowExposed(program->FVelmorant.get()))
        qFatal("the welcome window never appeared");
    return program;
}

QStringList askAsDriver(Velmorant& program, toolkit::Form* dialog, int number, const Steps& script,
                        int showings) {
    program.state.Schritt = number;
    FlowRobot robot(script);
    for (int shown = 0;
         shown < showings && program.state.Schritt == number && !program.application.isEnding(); ++shown)
        dialog->showModal();
    return robot.transcript + robot.unexpected;
}

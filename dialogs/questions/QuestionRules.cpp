// Shared question rules.
#include "dialogs/questions/QuestionRules.h"

#include "dialogs/QuizState.h"
#include "toolkit/MessageBox.h"
#include "toolkit/TextRules.h"

using namespace Qt::StringLiterals;

namespace question_rules {

QString failureVerdict() {
    return u"SIE HABEN DEN TEST LEIDER NICHT BESTANDEN UND ES SOMIT NICHT VERDIENT, DIE BADISCHE STAATSBÜRGERSCHAFT ZU ERHALTEN"_s;
}

QString failureVerdictWithPoints() {
    return u"..."_s + failureVerdict();
}

int32_t nextStep(int number) {
    // Example: 9 leads to 10, while 15 leads to Glueckwunsch (20) rather than 16, which has no
    // dialog.
    return number == 15 ? Step::Glueckwunsch : number + 1;
}

void introduce(toolkit::Form* question, const toolkit::Label* heading, const toolkit::Label* topic,
               const QString& choice) {
    // simplified() trims both ends and collapses inner runs of whitespace before heading and topic
    // are joined with one blank.
    QStringList texts{heading->text().simplified() + u' ' + topic->text().simplified()};
    if (!choice.isEmpty())
        texts << choice << u"Wählen Sie Ihre Antwort mit den Pfeiltasten."_s;
    question->setIntroduction(texts);
}

bool wrongAnswerEndsTest(uint16_t& versuche) {
    // Trace: the first wrong answer takes the counter from 0 to 1 and the second from 1 to 2, both
    // returning false. The third finds 2 and ends the test, leaving the counter at 2.
    if (versuche >= 2)
        return true;
    ++versuche;
    return false;
}

void trimAnswer(toolkit::Edit* field, toolkit::Button* ok) {
    const QString trimmed = toolkit::trimBlanks(field->text());
    field->setFieldText(trimmed);
    ok->setEnabled(!trimmed.isEmpty());
}

void conclude(QuizState& state, const Outcome& outcome) {
    for (const QString& message : outcome.messages)
        toolkit::showMessage(message);
    // Without a step, Schritt keeps the current question's number, so the driver shows that
    // question again.
    if (outcome.step)
        state.Schritt = *outcome.step;
}

} // namespace question_rules

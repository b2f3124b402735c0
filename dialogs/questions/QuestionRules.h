// What the fifteen question dialogs share: the failure verdict, the counted tries of questions
// 10 to 15, the trimming of free-text answers, the step that follows each question and how an
// answer's messages and step are carried out.
#pragma once

#include "dialogs/QuizState.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace question_rules {

// The message that ends a failed test.
QString failureVerdict();
// Question 10's form of it, with three leading points.
QString failureVerdictWithPoints();

// The step a right answer to question `number` leads to.
int32_t nextStep(int number);

// Questions 10 to 15 allow three tries: true when this wrong answer ends the test; otherwise
// the try is counted.
bool wrongAnswerEndsTest(uint16_t& versuche);

// What a screen reader says of a question when it appears: its topic under the heading, and for
// a choice of options the question, which is a group box's caption, and how to choose.
void introduce(toolkit::Form* question, const toolkit::Label* heading, const toolkit::Label* topic,
               const QString& choice = {});

// After a change of a free-text answer: trims the field (writing back only a real change) and
// enables OK while the field holds text.
void trimAnswer(toolkit::Edit* field, toolkit::Button* ok);

// Where an answer or a give-up leads: its messages, one box after another, then the step.
// Without a step the same question comes again, with everything as the user left it.
struct Outcome {
    QStringList messages;
    std::optional<int32_t> step;
};
constexpr std::nullopt_t askAgain = std::nullopt;

// Shows the outcome's messages in order, each waiting for the user, then sets its step.
void conclude(QuizState& state, const Outcome& outcome);

} // namespace question_rules

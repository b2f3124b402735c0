// What the fifteen question dialogs share: the failure verdict, the counted tries of questions
// 10 to 15, the trimming of free-text answers and the step that follows each question.
#pragma once

#include "toolkit/Button.h"
#include "toolkit/Edit.h"

#include <QString>
#include <cstdint>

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

// After a change of a free-text answer: trims the field (writing back only a real change) and
// enables OK while the field holds text.
void trimAnswer(toolkit::Edit* field, toolkit::Button* ok);

} // namespace question_rules

// What the flow tests of the quiz share: starting the program as main() does, the step driver's
// loop, the scripted answers runs have in common, and writing expected transcripts.
#pragma once

#include "app/UHaupt.h"
#include "support/FlowRobot.h"

#include <QStringList>
#include <functional>
#include <limits>
#include <memory>

using Steps = QList<FlowRobot::Step>;

// Creates every window, as the program does once its welcome window is out; shows none.
std::unique_ptr<Velmorant> createProgram();
// Creates every window and shows the welcome window, as the program starts.
std::unique_ptr<Velmorant> startProgram();

// The step driver's loop: shows the dialog for the step (the one dialogFor() names, or always
// `dialog`) as long as `goOn` holds and the program is not ending, at most `showings` times. A
// flow robot that gives up ends the program, and with it the loop.
void showAsDriver(Velmorant& program, const std::function<bool()>& goOn, toolkit::Form* dialog = nullptr,
                  int showings = std::numeric_limits<int>::max());

// Shows `dialog` as the driver does while the step stays `number`, at most `showings` times,
// answered by `script`. Returns the transcript followed by any window the script did not expect.
QStringList askAsDriver(Velmorant& program, toolkit::Form* dialog, int number, const Steps& script,
                        int showings);

// How a passed test goes on: the congratulations, "Ende", the membership notice, the info dialog.
extern const QStringList afterPass;

// Enter on each of `count` message boxes.
Steps enters(qsizetype count);
// A click on the info dialog's "OK". The program is looked up as the step runs: a table row made
// before the test's program exists can hold it.
FlowRobot::Step infoOk(const std::unique_ptr<Velmorant>& program);
// Answers what follows a passed test, as `afterPass` lists it.
Steps passEnding(const std::unique_ptr<Velmorant>& program);

// Joins texts and lists of texts into one transcript.
template <typename... Parts> QStringList seq(const Parts&... parts) {
    QStringList all;
    (all << ... << parts);
    return all;
}

// Work off the GUI thread. Every part of the program that waits for something slow (the
// synthesiser and the sound server, the print service) hands that work to a worker of its own,
// and all of them follow the same two rules:
// - When no thread can be started, making the worker throws toolkit::Error with a German text:
//   the handler that needed it ends with the error box instead of hanging.
// - At its end, a worker whose job still waits for a server that has stopped answering is given
//   a bounded time and then left behind with everything its jobs hold: the program ends without
//   it.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace toolkit {

class Worker : public QObject {
public:
    // `patience`: how long the end waits for the jobs posted so far.
    explicit Worker(std::chrono::milliseconds patience);
    // Ends the worker, unless it has ended already.
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs `job` on the worker's thread after the jobs posted before it; then `done` runs on
    // this object's thread, unless the worker has ended by then. A job catches its own errors.
    void post(std::function<void()> job, std::function<void()> done = {});

    // From now on no `done` runs, and those on their way are dropped; `lastJob` runs on the
    // worker's thread after the jobs posted so far. Waits for them at most the patience given.
    void end(std::function<void()> lastJob = {});

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::chrono::milliseconds patience_;
    std::thread thread_;
};

} // namespace toolkit

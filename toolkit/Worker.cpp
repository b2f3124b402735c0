// One thread per worker with a queue of jobs.
#include "toolkit/Worker.h"

#include "toolkit/Error.h"

#include <QCoreApplication>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

namespace toolkit {

// Shared by the worker and its thread, so that a thread left behind keeps what it works on.
struct Worker::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<std::function<void()>> jobs;
    QObject* receiver = nullptr; // where `done` calls go; null once the worker has ended
    bool stopping = false;
    bool hasFinished = false;

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
        const std::lock_guard lock(mutex);
        hasFinished = true;
        finished.notify_all();
    }
};

Worker::Worker(std::chrono::milliseconds patience) : queue_(std::make_shared<Queue>()), patience_(patience) {
    queue_->receiver = this;
    try {
        thread_ = std::thread([queue = queue_] { queue->run(); });
    } catch (const std::system_error&) {
        throw Error(
            QStringLiteral("Das System erlaubt dem Programm keinen weiteren Thread. Bitte beenden Sie "
                           "andere Programme und versuchen Sie es noch einmal"));
    }
}

Worker::~Worker() {
    end();
}

void Worker::post(std::function<void()> job, std::function<void()> done) {
    Queue* queue = queue_.get(); // the thread keeps the queue alive while it runs a job
    {
        const std::lock_guard lock(queue->mutex);
        queue->jobs.push_back([queue, job = std::move(job), done = std::move(done)]() mutable {
            job();
            const std::lock_guard lock(queue->mutex);
            if (done && queue->receiver)
                QMetaObject::invokeMethod(queue->receiver, std::move(done), Qt::QueuedConnection);
        });
    }
    queue->wake.notify_one();
}

void Worker::end(std::function<void()> lastJob) {
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->receiver = nullptr;
    }
    // What the `done` calls on their way hold goes here, while the thread still holds what the
    // jobs made: the thread is the last to let go of it.
    QCoreApplication::removePostedEvents(this);
    std::unique_lock lock(queue_->mutex);
    if (lastJob)
        queue_->jobs.push_back(std::move(lastJob));
    queue_->stopping = true;
    queue_->wake.notify_one();
    const bool finished = queue_->finished.wait_for(lock, patience_, [this] { return queue_->hasFinished; });
    lock.unlock();
    if (finished)
        thread_.join();
    else
        thread_.detach();
}

} // namespace toolkit

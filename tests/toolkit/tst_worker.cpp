// Work off the GUI thread: jobs in order on a thread of their own, answers on the GUI thread, a
// bounded end that leaves a hung job behind, and a German error where no thread can be started,
// for the worker itself and for the printer and the media player that use it.
#include "support/Processes.h"
#include "support/TuneFiles.h"
#include "toolkit/Error.h"
#include "toolkit/MediaPlayer.h"
#include "toolkit/Printer.h"
#include "toolkit/Worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

const QString noThread = u"Das System erlaubt dem Programm keinen weiteren Thread. Bitte beenden Sie andere "
                         u"Programme und versuchen "
                         "Sie es noch einmal"_s;

// A process that may start no thread: at most one process or thread for its user, and not root,
// whom the limit does not bind. Prints what each user of a worker raised, one line each.
int childWithoutThreads(int argc, char* argv[]) {
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0 || (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))) {
        std::perror("limiting the child");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const auto report = [](const char* who, const std::function<void()>& attempt) {
        try {
            attempt();
            std::printf("%s: no error\n", who);
        } catch (const Error& error) {
            std::printf("%s: %s\n", who, error.text().toUtf8().constData());
        }
    };
    report("worker", [] { Worker worker(std::chrono::milliseconds(100)); });
    report("printer", [] { Printer::printToFit(nullptr); });
    report("player", [] {
        MediaPlayer player;
        player.setFileName(qEnvironmentVariable("VELMORANT_WORKER_TUNE"));
        player.open([](const QString&) {});
    });
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestWorker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Jobs run one after the other on one thread that is not the GUI thread; each `done` runs
    // on the GUI thread after its job.
    void jobsInOrderAnswersOnTheGuiThread() {
        QStringList log;
        QList<Qt::HANDLE> jobThreads;
        bool answeredOnGuiThread = true;
        Worker worker(std::chrono::milliseconds(5000));
        for (int i = 0; i < 3; ++i)
            worker.post([&jobThreads] { jobThreads << QThread::currentThreadId(); },
                        [&log, &answeredOnGuiThread, i] {
                            answeredOnGuiThread =
                                answeredOnGuiThread &&
                                QThread::currentThread() == QCoreApplication::instance()->thread();
                            log << QString::number(i);
                        });
        QTRY_COMPARE(log, (QStringList{u"0"_s, u"1"_s, u"2"_s}));
        QVERIFY(answeredOnGuiThread);
        QCOMPARE(jobThreads.size(), 3);
        QCOMPARE(jobThreads.count(jobThreads.first()), 3);
        QVERIFY(jobThreads.first() != QThread::currentThreadId());
    }

    // The end runs the last job after the others and waits for them; no answer comes after it.
    void endWaitsForTheJobsAndDropsTheAnswers() {
        QStringList log;
        QSemaphore go;
        {
            Worker worker(std::chrono::milliseconds(60000));
            worker.post(
                [&go, &log] {
                    go.acquire();
                    log << u"job"_s;
                },
                [&log] { log << u"answer"_s; });
            go.release();
            worker.end([&log] { log << u"last job"_s; });
        }
        QCoreApplication::processEvents();
        QCOMPARE(log, (QStringList{u"job"_s, u"last job"_s}));
    }

    // A job that never comes back (a server that stopped answering) keeps the end waiting only
    // for the patience given; the thread is left with what it holds and ends when the job does.
    void hungJobIsLeftBehind() {
        auto release = std::make_shared<QSemaphore>();
        auto held = std::make_shared<int>(7);
        auto finished = std::make_shared<QSemaphore>();
        {
            Worker worker(std::chrono::milliseconds(100));
            worker.post([release, held, finished] {
                release->acquire();
                finished->release();
            });
        }
        QCOMPARE(held.use_count(), 2); // the job still holds its part
        release->release();
        QVERIFY(finished->tryAcquire(1, 10000));
        QTRY_COMPARE(held.use_count(), 1);
    }

    // Where no thread can be started, the worker, the printer and the media player each raise
    // the same German error: the handler that asked shows it, nothing hangs.
    void noThreadIsAGermanError() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        const QString tune = dir.filePath(u"tune.mid"_s);
        // One note: a track with a note on, its note off and the end of the track.
        const QByteArray note = midi::bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}) + midi::endOfTrack;
        QVERIFY(writeFile(tune, midi::header(0, 1) + midi::chunk("MTrk", note)));
        QVERIFY(QFile::setPermissions(tune, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        QProcessEnvironment environment = withoutLeakCheck(asChild(u"without threads"_s));
        environment.insert(u"VELMORANT_WORKER_TUNE"_s, tune);
        const Finished child = run(testBinary(), {}, environment, 60000);
        QVERIFY2(child.exitCode == 0, qPrintable(child.output));
        for (const char* who : {"worker", "printer", "player"})
            QVERIFY2(child.output.contains(QString::fromLatin1(who) + u": "_s + noThread),
                     qPrintable(child.output));
    }
};

int main(int argc, char* argv[]) {
    if (!childMode().isEmpty())
        return childWithoutThreads(argc, argv);
    QCoreApplication app(argc, argv);
    TestWorker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_worker.moc"

// Helper programs for tests.
#include "support/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

QString sourceDir() {
    // The environment variable wins; otherwise two folders up from this source file's folder, as
    // the path was at compile time.
    const QString fromEnvironment = qEnvironmentVariable("VELMORANT_SOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath(u"../.."_s);
}

Finished run(const QString& program, const QStringList& arguments, int timeoutMs) {
    // The child inherits this process's whole environment, including any qputenv changes made so
    // far.
    return run(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merging both channels lets callers match text that a program prints on standard error, such
    // as sox's statistics.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On timeout the process is killed and waited for again with QProcess's default wait, so run()
    // does not return while it still runs.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    // A killed or crashed process has CrashExit, so exitCode reads -1 rather than a code left over
    // from the kill.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

namespace {
// The one name both childMode() and asChild() use, so the two stay in step.
constexpr char childModeVariable[] = "VELMORANT_TEST_CHILD";
}

QByteArray childMode() {
    // Empty when unset, which main() takes to mean "not a child".
    return qgetenv(childModeVariable);
}

QString testBinary() {
    return QCoreApplication::applicationFilePath();
}

QProcessEnvironment asChild(const QString& mode, QProcessEnvironment environment) {
    environment.insert(QString::fromLatin1(childModeVariable), mode);
    return environment;
}

QProcessEnvironment withoutLeakCheck(QProcessEnvironment environment) {
    // Appended, so "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0", and it overrides
    // any earlier detect_leaks.
    const QString options = environment.value(u"ASAN_OPTIONS"_s);
    // The last of an option's settings holds.
    environment.insert(u"ASAN_OPTIONS"_s,
                       options.isEmpty() ? u"detect_leaks=0"_s : options + u":detect_leaks=0"_s);
    return environment;
}

// qWaitFor processes events between checks, and each check runs lpstat afresh with the server the
// environment names.
bool waitUntilPrintQueueIsIdle(const QProcessEnvironment& environment) {
    // lpstat lists the jobs not yet completed; an error (a server not answering) is not "none".
    return QTest::qWaitFor(
        [&] { return run(u"lpstat"_s, {u"-o"_s}, environment).output.trimmed().isEmpty(); }, 30000);
}

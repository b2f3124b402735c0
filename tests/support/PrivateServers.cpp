// Private servers: started by their scripts, which print KEY=VALUE lines once they answer.
#include "support/PrivateServers.h"

#include "support/Processes.h"
#include "support/TuneFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The KEY=VALUE lines of a script's output; other lines are left out.
QHash<QString, QString> keyValues(const QString& output) {
    // Splits on the first '=' only, so "A=b=c" gives A → "b=c"; a key printed twice keeps its last
    // value.
    QHash<QString, QString> values;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
        if (line.contains(u'='))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return values;
}

} // namespace

PrivateServer::PrivateServer(const QString& script, const QString& parent, const QStringList& keys)
    : script_(sourceDir() + u"/scripts/"_s + script), dir_(QDir(parent).filePath(script)) {
    // The script gets the folder as its second argument; a crash or a timeout counts as exit code
    // -1, so it fails here too.
    const Finished started = run(script_, {u"start"_s, dir_});
    if (started.exitCode != 0) {
        // A non-empty failure_ is what makes isRunning() false; values_ then stays empty, so
        // value() answers empty for every key.
        failure_ = script + u" did not start: "_s + started.output;
        return;
    }
    values_ = keyValues(started.output);
    // Each required key must be printed and non-empty; the first one missing stops the checks.
    for (const QString& key : keys) {
        if (values_.value(key).isEmpty()) {
            // Started, yet not saying where it is: the script is broken, not the machine.
            failure_ = script + u" printed no "_s + key + u": "_s + started.output;
            // The current test is marked failed, whereas a start that exited non-zero only records
            // failure_ for the tests to skip on.
            QTest::qFail(qPrintable(failure_), __FILE__, __LINE__);
            return;
        }
    }
}

// A start that failed half-way may have left a process behind.
PrivateServer::~PrivateServer() {
    // Runs whether or not the start succeeded.
    run(script_, {u"stop"_s, dir_});
}

std::unique_ptr<PrivateServer> PrivateServer::print(const QString& parent) {
    // Owner read, write and execute, others execute only: lp can pass through `parent` to the
    // server's folder but cannot list it. A failure fails the test, and the server is still
    // started.
    if (!QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                           QFileDevice::ExeOther))
        QTest::qFail(qPrintable(u"the user lp cannot be let into "_s + parent), __FILE__, __LINE__);
    std::unique_ptr<PrivateServer> server(new PrivateServer(
        u"print-server"_s, parent, {u"CUPS_SERVER"_s, u"CUPS_SERVERROOT"_s, u"PRINTER"_s, u"PDF_DIR"_s}));
    // A name inside dir_, read by pid().
    server->pidFile_ = u"cupsd.pid"_s;
    // The empty value for CUPS_SERVERROOT is skipped by exportClientVariables, so where the server
    // does not run that variable is left as the environment has it.
    server->clientVariables_ = {{u"CUPS_SERVER"_s, QDir(parent).filePath(u"no-cups.sock"_s)},
                                {u"CUPS_SERVERROOT"_s, QString()}};
    return server;
}

std::unique_ptr<PrivateServer> PrivateServer::sound(const QString& parent) {
    std::unique_ptr<PrivateServer> server(
        new PrivateServer(u"sound-server"_s, parent, {u"PULSE_SERVER"_s, u"SOUND_SINK"_s}));
    server->pidFile_ = u"pulseaudio.pid"_s;
    server->clientVariables_ = {
        {u"PULSE_SERVER"_s, u"unix:"_s + QDir(parent).filePath(u"no-sound-server.sock"_s)}};
    return server;
}

void PrivateServer::exportClientVariables(QProcessEnvironment* also) const {
    for (const auto& [name, absent] : clientVariables_) {
        // Running: the value the script printed; otherwise the socket path that no server listens
        // on.
        const QString value = isRunning() ? values_.value(name) : absent;
        if (value.isEmpty())
            continue;
        // Changes this process's own environment, which later children inherit; `also` gets the
        // same value only when given.
        qputenv(name.toLatin1().constData(), QFile::encodeName(value));
        if (also)
            also->insert(name, value);
    }
}

bool PrivateServer::command(const QString& name) const {
    return run(script_, {name, dir_}).exitCode == 0;
}

pid_t PrivateServer::pid() const {
    QFile file(QDir(dir_).filePath(pidFile_));
    // && binds before ?:, so nothing is read unless the server runs; a missing file gives 0, and
    // so does text that does not parse, since toInt() yields 0.
    return isRunning() && file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

bool routeAlsaThroughPulse(const QString& dir) {
    const QString path = QDir(dir).filePath(u"asound.conf"_s);
    // On a failed write ALSA_CONFIG_PATH stays as it was.
    if (!writeFile(path, "pcm.!default { type pulse }\nctl.!default { type pulse }\n"))
        return false;
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(path));
    return true;
}

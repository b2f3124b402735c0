// Helper programs for tests.
#include "support/Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

QString sourceDir() {
    const QString fromEnvironment = qEnvironmentVariable("VELMORANT_SOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath(u"../.."_s);
}

Finished run(const QString& program, const QStringList& arguments, int timeoutMs) {
    return run(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Running helper programs from tests (servers, pdfinfo, sox, the test binary itself) and
// finding the project's scripts.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The project's source folder: VELMORANT_SOURCE_DIR as CTest sets it, else beside this file.
QString sourceDir();

struct Finished {
    int exitCode = -1; // -1 when the program crashed or had to be killed
    QString output;    // standard output and error, merged
};

// Runs a program to its end, killing it after `timeoutMs`.
Finished run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             int timeoutMs = 60000);

// A test that needs a process of its own runs its binary again, in a mode: main() asks
// childMode() first, and runs that mode where it is set.
QByteArray childMode();
// The test's own binary.
QString testBinary();
// `environment` for the test's binary run as a child in `mode`.
QProcessEnvironment asChild(const QString& mode,
                            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// `environment` for a child whose end LeakSanitizer does not check (its scan needs a thread of
// its own); AddressSanitizer's other options stay.
QProcessEnvironment withoutLeakCheck(QProcessEnvironment environment);

// Waits until the CUPS server that `environment` names (CUPS_SERVER) has seen every job through:
// cups-pdf has then written its PDFs whole, and nothing more will print. False after 30 s.
bool waitUntilPrintQueueIsIdle(const QProcessEnvironment& environment);

// Der Velmorant: start-up. Shows the welcome window, creates every other window behind it and runs
// until the welcome window is closed.
#include "app/UHaupt.h"
#include "toolkit/Display.h"

#include <QApplication>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    // Without a display Qt would abort; the player learns instead what is missing.
    auto display = std::make_optional<toolkit::DisplayCheck>();
    if (!display->missing().isEmpty()) {
        std::fputs(display->missing().toUtf8().constData(), stderr);
        return 1;
    }
    // The program reads no command line: Qt gets the program's name alone, so that none of its
    // own options (-reverse, -stylesheet, -platform, …) changes the windows.
    char name[] = "velmorant";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : name, nullptr};
    QApplication qapp(qtArgc, qtArgv);
    display.reset(); // Qt is connected now
    QApplication::setApplicationName(QStringLiteral("velmorant"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORANT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmorant"));
    Velmorant program;
    program.application.endOnTerminationSignals();
    program.FVelmorant->show();
    program.createDialogsAfterFirstFrame();
    return QApplication::exec();
}

// Der Velmorant: start-up. Shows the welcome window, creates every other window behind it and runs
// until the welcome window is closed.
#include "app/UHaupt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmorant"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmorant"));
    Velmorant program(Velmorant::Creation::WelcomeFirst);
    program.application.endOnTerminationSignals();
    program.FVelmorant->show();
    program.createDialogsAfterFirstFrame();
    return QApplication::exec();
}

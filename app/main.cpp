// Der Velmorant: start-up. Creates every window, shows the welcome window and runs until the
// welcome window is closed.
#include "app/UHaupt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmorant"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmorant"));
    Velmorant program;
    program.FVelmorant->show();
    return QApplication::exec();
}

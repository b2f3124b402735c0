// Der Velmorant: start-up. Shows the welcome window, creates every other window behind it and runs
// until the welcome window is closed.
#include "app/UHaupt.h"
#include "toolkit/FontConfigWarmUp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Read on the other core while the display connection is made, ready for the first label.
    toolkit::FontConfigWarmUp fontConfig;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmorant"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmorant"));
    fontConfig.wait();
    // The welcome window first: the other windows stay hidden until the driver shows them, so
    // they are created after its first frame.
    Velmorant program(Velmorant::Creation::WelcomeFirst);
    program.FVelmorant->show();
    program.createDialogsAfterFirstPaint();
    return QApplication::exec();
}

// Der Velmorant: start-up. Shows the welcome window, creates every other window behind it and runs
// until the welcome window is closed.
#include "app/UHaupt.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmorant"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmorant"));
    Velmorant program(Velmorant::Creation::WelcomeFirst);
    // Pre-rendered from the shield drawing (scripts/render-assets): four small PNGs decode faster
    // than an SVG renderer loads.
    QIcon icon;
    for (int size : {16, 32, 64, 128})
        icon.addFile(QStringLiteral(":/assets/images/icon-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    program.FVelmorant->show();
    program.createDialogsAfterFirstFrame();
    return QApplication::exec();
}

// Renders the window icon's sizes from the shield drawing with Qt's own SVG renderer, exactly as
// the program's window icon drew them when it was scalable: the window icon then carries the same
// pixels while the program decodes small PNGs instead of starting an SVG renderer.
// Built and run by scripts/render-assets:  render-window-icon SHIELD.svg ICON-32.png OUT-DIR
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render-window-icon SHIELD.svg ICON-32.png OUT-DIR\n");
        return 2;
    }
    QIcon scalable(QString::fromLocal8Bit(argv[1]));
    scalable.addFile(QString::fromLocal8Bit(argv[2]), {32, 32});
    // The sizes Qt puts into an X window's icon when the icon names none of its own.
    for (int size : {16, 64, 128}) {
        const QImage image =
            scalable.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QString out = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/icon-%1.png").arg(size);
        if (image.isNull() || !image.save(out)) {
            std::fprintf(stderr, "render-window-icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}

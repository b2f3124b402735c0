// Fusion with its light palette and the classic password character, and Qt's German translation.
#include "toolkit/Style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>

namespace toolkit {

namespace {

// Fusion keeps a picture of every button face it has drawn, one per size and state, in Qt's
// pixmap cache (10 MB by default): some 80 of them, over 1 MB, for the buttons of all windows.
// Those of the window in front and the one under it fit in this; the others are drawn again
// when their window comes back, in microseconds.
constexpr int pixmapCacheKb = 256;

class ToolkitStyle : public QProxyStyle {
public:
    ToolkitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // A check box or radio button is its whole designed rectangle, not only its box and text:
    // to the mouse and to the rectangle a screen reader reports.
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

void installStyle() {
    auto* style = new ToolkitStyle;
    QApplication::setStyle(style);
    // The designed text colours (navy, red, maroon) need the classic light face: a dark desktop
    // palette would put them, and the message boxes' text, on a dark face.
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::setCacheLimit(pixmapCacheKb);
}

void installGermanQtStrings() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace toolkit

// Fusion with its light palette and the classic password character, and Qt's German translation.
#include "toolkit/Style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace toolkit {

namespace {

class ToolkitStyle : public QProxyStyle {
public:
    ToolkitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installStyle() {
    auto* style = new ToolkitStyle;
    QApplication::setStyle(style);
    // The designed text colours (navy, red, maroon) need the classic light face: a dark desktop
    // palette would put them, and the message boxes' text, on a dark face.
    QApplication::setPalette(style->standardPalette());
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

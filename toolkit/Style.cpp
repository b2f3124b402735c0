// Fusion with its light palette and the classic password character, and Qt's German translation.
#include "toolkit/Style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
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

// Colour values and font mapping for the dialogs.
#include "toolkit/Look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QWidget>

namespace toolkit {

QColor colourOf(Colour colour) {
    switch (colour) {
    case Colour::WindowText:
        return QApplication::palette().color(QPalette::WindowText);
    case Colour::Navy:
        return QColor(0, 0, 128);
    case Colour::Maroon:
        return QColor(128, 0, 0);
    case Colour::Red:
        return QColor(255, 0, 0);
    case Colour::Green:
        return QColor(0, 128, 0);
    case Colour::Blue:
        return QColor(0, 0, 255);
    case Colour::Black:
        return QColor(0, 0, 0);
    case Colour::White:
        return QColor(255, 255, 255);
    }
    return {};
}

namespace {

// The classic dialog face is drawn one pixel wider per glyph in bold at its small sizes, while
// FreeSans Bold is narrower than that; a little extra spacing (measured against the designed
// line widths) keeps bold lines as long as designed.
qreal boldDialogFaceSpacing(int pixels) {
    if (pixels <= 11)
        return 0.5;
    if (pixels <= 17)
        return 0.7;
    return 0.2;
}

// The classic dialog face is drawn a little narrower than FreeSans at its default size: the
// designed lines of that size run 1 to 2 % shorter, and the longest options fill their buttons.
qreal regularDialogFaceSpacing(int pixels) {
    return pixels <= 11 ? -0.08 : 0;
}

} // namespace

QFont qfontOf(const Font& font, const QString& text) {
    QFont qfont(font.face);
    qfont.setPixelSize(font.pixels);
    qfont.setBold(font.style & Bold);
    qfont.setUnderline(font.style & Underline);
    if (font.face == u"MS Sans Serif")
        qfont.setLetterSpacing(QFont::AbsoluteSpacing, (font.style & Bold)
                                                           ? boldDialogFaceSpacing(font.pixels)
                                                           : regularDialogFaceSpacing(font.pixels));
    // The free script faces are far narrower than the designed ones (up to 40 %); a few lines of
    // the other faces come out more than 5 % off even with the spacing above.
    if (font.width > 0 && !text.isEmpty()) {
        const qreal natural = QFontMetricsF(qfont).horizontalAdvance(text);
        if (natural > 0)
            qfont.setStretch(qRound(100 * font.width / natural));
    }
    return qfont;
}

void applyFont(QWidget* widget, const Font& font, const QString& text) {
    widget->setFont(qfontOf(font, text));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colourOf(font.colour));
    palette.setColor(QPalette::Text,
                     colourOf(font.colour == Colour::WindowText ? Colour::WindowText : font.colour));
    widget->setPalette(palette);
}

void installFontSubstitutes() {
    // Measured: FreeSans comes within 2 % of the classic dialog face's text widths.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("Arioso"), QStringLiteral("Z003"));
    QFont::insertSubstitution(QStringLiteral("Lucida Handwriting"), QStringLiteral("Dancing Script"));
}

} // namespace toolkit

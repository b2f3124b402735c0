// Fonts and colours by the names the dialogs are designed with. The classic Windows faces are
// mapped to free fonts of similar metrics that the program depends on.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace toolkit {

enum class Colour { WindowText, Navy, Maroon, Red, Green, Blue, Black, White };

enum FontStyle { Regular = 0, Bold = 1, Underline = 4 };

// A control's font as a dialog designer names it: face, character height in pixels, style, colour,
// and, for a display face or a line its free face draws too wide or too narrow, the width in pixels
// the designed text takes in it (0: as it comes).
struct Font {
    QString face = QStringLiteral("MS Sans Serif");
    int pixels = 11;
    int style = Regular;
    Colour colour = Colour::WindowText;
    int width = 0;
};

QColor colourOf(Colour colour);
// A font with a designed width is stretched so that `text` takes that width, whatever face
// stands in for the designed one.
QFont qfontOf(const Font& font, const QString& text = {});

// Sets font and text colour of a widget; its children inherit both unless they set their own.
void applyFont(QWidget* widget, const Font& font, const QString& text = {});

// Registers the free replacements for the classic face names; once at start-up.
void installFontSubstitutes();

} // namespace toolkit

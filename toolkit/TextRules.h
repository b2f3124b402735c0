// How the program compares and cleans typed text: only the ASCII letters fold, and only
// characters up to the blank count as surrounding white space.
#pragma once

#include <QString>

namespace toolkit {

// Folds a to z to upper case and leaves every other character (umlauts included) as it is.
QString upperAscii(const QString& text);

// Drops leading and trailing characters whose code is at or below the blank (32). Unlike
// QString::trimmed, non-breaking and other Unicode spaces stay.
QString trimBlanks(const QString& text);

// The program's answer check: text folded by upperAscii equals the upper-case literal exactly.
bool matchesUpper(const QString& text, const QString& upperLiteral);

} // namespace toolkit

// Text comparison and trimming shared by every dialog that reads typed text.
#include "toolkit/TextRules.h"

namespace toolkit {

QString upperAscii(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return folded;
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool matchesUpper(const QString& text, const QString& upperLiteral) {
    return upperAscii(text) == upperLiteral;
}

} // namespace toolkit

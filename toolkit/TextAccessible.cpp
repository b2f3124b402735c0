// Text to a screen reader. Qt's own line edit never answers a word or sentence question at the end
// of its text (it loops there for good), and gives each character a text attribute run of its
// own, so a screen reader that builds the line from the runs drops the last letter; Qt's label has
// no text interface at all, so its text carries no language.
#include "toolkit/TextAccessible.h"

#include "toolkit/Edit.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

struct Span {
    int start;
    int end;
};

// The unit of `type` that holds `offset` in `text`: a grapheme cluster, a word or the blanks and
// marks between two words, a sentence, or the whole line. At the end of the text a character is
// empty and every other unit is the last one, as a screen reader asks for the word at a caret
// behind the last letter.
Span unitAt(const QString& text, int offset, QAccessible::TextBoundaryType type) {
    const int length = int(text.size());
    QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Word;
    switch (type) {
    case QAccessible::CharBoundary: {
        if (offset == length)
            return {length, length};
        CharacterSteps characters(text);
        qsizetype start = 0;
        qsizetype end = characters.next();
        while (end <= offset) {
            start = end;
            end = characters.next();
        }
        return {int(start), int(end)};
    }
    case QAccessible::WordBoundary:
        break;
    case QAccessible::SentenceBoundary:
        kind = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        return {0, length};
    }
    if (length == 0)
        return {0, 0};
    QTextBoundaryFinder finder(kind, text);
    // Only the edges of words count, not every break between two marks or blanks.
    const auto atEdge = [&finder, type] {
        return type != QAccessible::WordBoundary ||
               (finder.boundaryReasons() &
                (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    };
    finder.setPosition(offset);
    if (offset == length)
        finder.toPreviousBoundary();
    while (finder.position() > 0 && !(finder.isAtBoundary() && atEdge()))
        finder.toPreviousBoundary();
    const int start = int(finder.position());
    do
        finder.toNextBoundary();
    while (finder.position() < length && !atEdge());
    return {start, int(finder.position())};
}

class EditAccessible : public TextAccessible, public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(Edit* edit) : TextAccessible(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return TextAccessible::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.passwordEdit = masked();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return masked() ? QString(edit()->text().size(), u'*') : edit()->text();
        return QAccessibleWidget::text(kind);
    }
    using TextAccessible::text;
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value)
            edit()->setText(text); // as typed: the length limit applies
        else
            QAccessibleWidget::setText(kind, text);
    }

    // --- caret and selection -------------------------------------------------------------------

    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    // The caret's place plus the width of the text between it and the character. A character
    // more characters away from the caret than the field has pixels lies outside it: no place,
    // and no measuring of a long text, also when a screen reader asks for each of them.
    QRect characterRect(int offset) const override {
        const QString shown = edit()->displayText();
        const int caret = edit()->cursorPosition();
        if (offset < 0 || offset >= shown.size() || std::abs(offset - caret) > edit()->width())
            return QRect();
        const QFontMetrics metrics(edit()->font());
        const int from = std::min(caret, offset);
        const int between = metrics.horizontalAdvance(shown.mid(from, std::max(caret, offset) - from));
        const QRect caretRect = edit()->caretRect();
        const int x = caretRect.center().x() + (offset < caret ? -between : between);
        const QRect rect(x, caretRect.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                         caretRect.height());
        return QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // --- editing, as typing does it: the length limit applies --------------------------------

    void deleteText(int startOffset, int endOffset) override {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

protected:
    QString readable() const override { return edit()->text(); }
    bool masked() const override { return edit()->masked(); }

private:
    Edit* edit() const { return static_cast<Edit*>(widget()); }
};

} // namespace

void* TextAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TextAccessible::text(int startOffset, int endOffset) const {
    return masked() ? QString() : readable().mid(startOffset, endOffset - startOffset);
}

int TextAccessible::characterCount() const {
    return int(readable().size());
}

QString TextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                     int* endOffset) const {
    return answer(offset, startOffset, endOffset,
                  [&](const QString& text, int at) { return unitAt(text, at, type); });
}

QString TextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                         int* endOffset) const {
    return answer(offset, startOffset, endOffset, [&](const QString& text, int at) {
        const Span here = unitAt(text, at, type);
        return here.start > 0 ? unitAt(text, here.start - 1, type) : Span{0, 0};
    });
}

QString TextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                        int* endOffset) const {
    return answer(offset, startOffset, endOffset, [&](const QString& text, int at) {
        const Span here = unitAt(text, at, type);
        const int length = int(text.size());
        return here.end < length ? unitAt(text, here.end, type) : Span{length, length};
    });
}

// Every text of the program is German: a screen reader picks a German voice for it, whatever the
// language of the desktop.
QString TextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int length = characterCount();
    const bool inside = offset >= 0 && offset <= length;
    *startOffset = inside ? 0 : -1;
    *endOffset = inside ? length : -1;
    return inside ? u"language:de;"_s : QString();
}

QRect TextAccessible::characterRect(int offset) const {
    const QString shown = readable();
    offset = std::max(offset, 0);
    if (offset >= shown.size())
        return QRect();
    const QFontMetrics metrics(widget()->font());
    const QRect contents = widget()->contentsRect();
    const QRect rect(contents.left() + metrics.horizontalAdvance(shown.left(offset)), contents.top(),
                     metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(widget()->mapToGlobal(rect.topLeft()), rect.size());
}

int TextAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = widget()->mapFromGlobal(point);
    if (!widget()->rect().contains(local))
        return -1;
    const QString shown = readable();
    const QFontMetrics metrics(widget()->font());
    const int x = local.x() - widget()->contentsRect().left();
    int offset = 0;
    while (offset < shown.size() && metrics.horizontalAdvance(shown.left(offset + 1)) <= x)
        ++offset;
    return offset;
}

// A text question at `offset` (-2: the caret) answered by `find` on the text; a masked text
// answers none.
template <typename Find>
QString TextAccessible::answer(int offset, int* startOffset, int* endOffset, Find find) const {
    const QString text = readable();
    if (offset == -2)
        offset = cursorPosition();
    if (masked() || offset < 0 || offset > text.size()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const Span span = find(text, offset);
    *startOffset = span.start;
    *endOffset = span.end;
    return text.mid(span.start, span.end - span.start);
}

namespace {

// A notification with no widget: an object of the field that a screen reader learns of only
// when it appears.
class NotificationAccessible : public QAccessibleObject {
public:
    explicit NotificationAccessible(QObject* notification) : QAccessibleObject(notification) {}

    // Outside the window's tree: a screen reader speaks the notice alone, not the window, the
    // field and its text again as the place it comes from.
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? object()->property("text").toString() : QString();
    }
};

} // namespace

QAccessibleInterface* editAccessible(Edit* edit) {
    return new EditAccessible(edit);
}

void notify(Edit* edit, const QString& text) {
    auto* notification = edit->findChild<QObject*>(u"notification"_s, Qt::FindDirectChildrenOnly);
    if (!notification) {
        notification = new QObject(edit);
        notification->setObjectName(u"notification"_s);
        QAccessible::registerAccessibleInterface(new NotificationAccessible(notification));
    }
    notification->setProperty("text", text);
    QAccessibleEvent shown(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace toolkit

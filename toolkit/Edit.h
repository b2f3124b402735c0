// Single-line edit field. Its change handler runs only when the text really changes, whether the
// user or the program changed it. Its maximum length limits what the user types or pastes (a
// paste is cut to fit) but never shortens the text already there, also when it is lowered. It
// counts characters as the player sees them: an emoji, a flag or a letter with its accent is one,
// and none is ever cut in half.
//
// The field keeps its whole text but lays out, shapes and paints only a stretch of it around the
// caret (all of it while it is short): a key stays prompt however much was pasted.
#pragma once

#include "toolkit/Handler.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>
#include <optional>
#include <vector>

class QMenu;
class QStyleOptionFrame;

namespace toolkit {

// Steps through a text from character to character as the player sees them (grapheme
// clusters). Qt 6.4's own finder pairs the two letters of a flag wrongly after an emoji; here
// the letters of flags pair from the start of their run.
class CharacterSteps {
public:
    explicit CharacterSteps(const QString& text);
    // The end of the next character; -1 at the end of the text.
    qsizetype next();

private:
    const QString& text_;
    QTextBoundaryFinder finder_;
    qsizetype position_ = 0;
};

// The number of characters in `text` as the player sees them.
int visibleLength(const QString& text);

class Edit : public QWidget {
    Q_OBJECT

public:
    Edit(QWidget* parent, const QRect& geometry);

    void onChange(Handler handler) { change_ = std::move(handler); }

    // Characters the user may have in the field; nullopt (the default) means no limit.
    void setMaxChars(std::optional<int> limit) { limit_ = limit; }
    std::optional<int> maxChars() const { return limit_; }

    QString text() const { return text_; }
    // The text as drawn: a masked field shows one bullet per code unit.
    QString displayText() const;
    // Replaces the text as typing would: the maximum length applies; the caret goes to the end.
    void setText(const QString& text);
    // Inserts at the caret as typing would, over the selection.
    void insert(const QString& text);

    // Program-side text change: never cut by the maximum length; raises the change handler only
    // when the text differs. Keeps the insertion point where it was, as far as the text allows.
    void setFieldText(const QString& text);

    // Told to a screen reader each time the maximum length refuses a character; the field beeps
    // as well, note or not.
    void setRefusalNote(const QString& note) { refusalNote_ = note; }

    // A masked field shows a bullet for each code unit, tells a screen reader only its length
    // and copies nothing.
    void setPasswordChar(bool masked);
    bool masked() const { return masked_; }

    int cursorPosition() const { return int(cursor_); }
    void setCursorPosition(int position) { moveCaret(position, false); }
    bool hasSelectedText() const { return anchor_ != cursor_; }
    int selectionStart() const { return int(std::min(anchor_, cursor_)); }
    int selectionEnd() const { return int(std::max(anchor_, cursor_)); }
    QString selectedText() const;
    void setSelection(int start, int length);
    void selectAll();
    void deselect() { moveCaret(cursor_, false); }

    void undo();
    void redo();
    bool isUndoAvailable() const { return done_ > 0; }
    bool isRedoAvailable() const { return done_ < history_.size(); }
    void cut();
    void copy() const { copyTo(QClipboard::Clipboard); }
    void paste();

    // Where the insertion point is drawn (with a few pixels to either side, as the blink
    // repaints it), also for an input method or a screen reader that asks where a character is.
    QRect caretRect() const;
    // The text position nearest to `point`, in the field's coordinates.
    int cursorPositionAt(const QPoint& point) const;

    // Qt's own menu of a line edit, in the texts of its translation; the caller owns it.
    QMenu* createStandardContextMenu();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One undoable edit: `removed` at `position` replaced by `inserted`. Keys typed one after the
    // other, and deletions one after the other, are one edit each.
    struct Step {
        enum Kind { Typing, Deleting, Other } kind;
        qsizetype position;
        QString removed;
        QString inserted;
    };

    // The user's edit: [start, end) replaced by `insertion`, cut by the maximum length.
    void edit(qsizetype start, qsizetype end, const QString& insertion, Step::Kind kind);
    // Any change of the text, with the caret after the insertion; no limit.
    void replace(qsizetype start, qsizetype end, const QString& insertion);
    void replaceAll(const QString& text);
    // Removes the selection, or from the caret to `to` when there is none.
    void erase(qsizetype to);
    QString fitted(qsizetype start, qsizetype end, const QString& insertion);
    void refuse();

    // What a screen reader is told of `text`: a masked field tells only its length.
    QString told(const QString& text) const;
    // After the caret moved from `before` (or stayed): tells a screen reader, and shows it.
    void showCaret(qsizetype before);
    void moveCaret(qsizetype position, bool extend);
    // The caret to `cursor`, the selection from `anchor` to it.
    void select(qsizetype anchor, qsizetype cursor);
    qsizetype nextCharacter(qsizetype from) const;
    qsizetype previousCharacter(qsizetype from) const;
    qsizetype wordStep(qsizetype from, bool forward) const;
    void selectWordAt(qsizetype position);
    void copyTo(QClipboard::Mode mode) const;
    void offerSelection() const;

    void initStyleOption(QStyleOptionFrame* option) const;
    // What a masked field shows for each code unit.
    QChar bullet() const;
    QRect lineRect() const;
    // Where the stretch's layout is drawn from.
    QPoint origin() const;
    // Lays out the stretch around the caret again and scrolls it so that the caret is on view.
    void relayout();
    void restartBlink();
    bool performStandardKey(QKeyEvent* event, bool perform);

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    std::vector<Step> history_;
    size_t done_ = 0;      // steps of history_ in effect; those after it can be redone
    bool merging_ = false; // the next key of the same kind joins the last step

    QString preedit_;
    int preeditCursor_ = 0;
    bool preeditHidesCaret_ = false;
    QList<QTextLayout::FormatRange> preeditFormats_;

    // The stretch laid out: the text from shownStart_, scrolled by hscroll_ pixels.
    QTextLayout layout_;
    qsizetype shownStart_ = 0;
    qsizetype shownEnd_ = 0;
    int hscroll_ = 0;
    // The character at the view's left edge, and how far the view is scrolled past its start: to
    // keep the view where it is when the stretch moves.
    qsizetype leftEdge_ = 0;
    int leftEdgeOffset_ = 0;
    int lineHeight_ = 0;

    bool masked_ = false;
    bool blinkOn_ = false;
    QBasicTimer blink_;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;
    bool selecting_ = false;

    std::optional<int> limit_;
    QString refusalNote_;
    Handler change_;
};

} // namespace toolkit

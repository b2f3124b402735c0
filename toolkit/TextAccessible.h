// What a screen reader reads of a control's text (an edit field's, a label's): by character,
// word, sentence and line at every offset, the end of the text included, and its text attributes,
// the language (German), as one run over the whole text. A masked field tells only its length.
#pragma once

#include <QAccessibleWidget>

class QAccessibleInterface;
class QString;

namespace toolkit {

// The text interface of a control whose text is one line of plain text.
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TextAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override;
    using QAccessibleWidget::text;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // A text without a caret or a selection: a label's.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The text drawn from the left of the control's contents.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}

protected:
    // The text read (empty where it must not be read: a masked field).
    virtual QString readable() const = 0;
    // Whether the control hides its text; it then answers no text question.
    virtual bool masked() const { return false; }

private:
    template <typename Find> QString answer(int offset, int* startOffset, int* endOffset, Find find) const;
};

class Edit;

QAccessibleInterface* editAccessible(Edit* edit);

// Has a screen reader speak `text` now, as a notification of the field: a sighted player sees
// nothing of it. (Qt 6.4 hands a screen reader the object instead of the text when a name or a
// description changes, so the text of a notification that appears is the way left.)
void notify(Edit* edit, const QString& text);

} // namespace toolkit

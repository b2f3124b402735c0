// Single-line edit field. Its change handler runs only when the text really changes, whether the
// user or the program changed it. Its maximum length limits what the user types or pastes (a
// paste is cut to fit) but never shortens the text already there, also when it is lowered. It
// counts characters as the player sees them: an emoji, a flag or a letter with its accent is one,
// and none is ever cut in half.
#pragma once

#include "toolkit/Handler.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <optional>

namespace toolkit {

class LengthGuard;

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

class Edit : public QLineEdit {
    Q_OBJECT

public:
    Edit(QWidget* parent, const QRect& geometry);

    void onChange(Handler handler) { change_ = std::move(handler); }

    // Characters the user may have in the field; nullopt (the default) means no limit.
    void setMaxChars(std::optional<int> limit);
    std::optional<int> maxChars() const { return limit_; }

    // Program-side text change: never cut by the maximum length; raises the change handler only
    // when the text differs. Keeps the insertion point where it was, as far as the text allows.
    void setFieldText(const QString& text);

    // Told to a screen reader each time the maximum length refuses a character; the field beeps
    // as well, note or not.
    void setRefusalNote(const QString& note) { refusalNote_ = note; }

    void setPasswordChar(bool masked) { setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal); }

    // Where the insertion point is drawn, for a screen reader that asks where a character is.
    QRect caretRect() const { return cursorRect(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LengthGuard;
    void refuse();

    std::optional<int> limit_;
    QString refusalNote_;
    QString accepted_; // the text before the edit the guard is asked about
    LengthGuard* guard_;
    Handler change_;
};

} // namespace toolkit

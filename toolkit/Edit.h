// Single-line edit field. Its change handler runs only when the text really changes, whether the
// user or the program changed it. Its maximum length limits what the user types or pastes (a
// paste is cut to fit) but never shortens the text already there, also when it is lowered.
#pragma once

#include "toolkit/Handler.h"

#include <QLineEdit>
#include <optional>

namespace toolkit {

class LengthGuard;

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

    void setPasswordChar(bool masked) { setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal); }

    // Where the insertion point is drawn, for a screen reader that asks where a character is.
    QRect caretRect() const { return cursorRect(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LengthGuard;
    std::optional<int> limit_;
    QString accepted_; // the text before the edit the guard is asked about
    LengthGuard* guard_;
    Handler change_;
};

} // namespace toolkit

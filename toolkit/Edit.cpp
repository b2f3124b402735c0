// Edit field with a length limit that cuts insertions only.
#include "toolkit/Edit.h"

#include "toolkit/Controls.h"

#include <QKeyEvent>
#include <QValidator>
#include <limits>

namespace toolkit {

// Qt runs the validator for typing, pasting, dropping and undo. It compares the proposed text
// with the one before the edit: what grew between the unchanged head and tail is the insertion,
// and only the insertion is cut to fit.
class LengthGuard : public QValidator {
public:
    explicit LengthGuard(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        const std::optional<int> limit = edit_->limit_;
        const QString& before = edit_->accepted_;
        if (!limit || input.size() <= before.size() || input.size() <= *limit)
            return Acceptable;
        qsizetype head = 0;
        while (head < before.size() && head < input.size() && before.at(head) == input.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < input.size() - head &&
               before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        const qsizetype kept = head + tail;
        const qsizetype room = std::max<qsizetype>(0, *limit - kept);
        const QString inserted = input.mid(head, input.size() - head - tail).left(room);
        input = before.left(head) + inserted + before.right(tail);
        pos = int(head + inserted.size());
        return Acceptable;
    }

private:
    Edit* edit_;
};

Edit::Edit(QWidget* parent, const QRect& geometry) : QLineEdit(parent), guard_(new LengthGuard(this)) {
    setGeometry(geometry);
    installControlAccessibles();
    // Qt's own limit (32767) would cut long pastes; the guard below does all limiting.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    setValidator(guard_);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        accepted_ = text;
        runHandler(change_);
    });
}

void Edit::setMaxChars(std::optional<int> limit) {
    limit_ = limit;
}

void Edit::setFieldText(const QString& text) {
    if (text == this->text())
        return;
    const int cursor = std::min<int>(cursorPosition(), int(text.size()));
    setValidator(nullptr);
    setText(text);
    setValidator(guard_);
    setCursorPosition(cursor);
}

void Edit::keyPressEvent(QKeyEvent* event) {
    // Alt+letter is an accelerator, also when its button is disabled: it never types a letter.
    if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit

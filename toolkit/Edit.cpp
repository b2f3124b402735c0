// Edit field with a length limit that cuts insertions only.
#include "toolkit/Edit.h"

#include "toolkit/Controls.h"
#include "toolkit/TextAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>
#include <limits>

namespace toolkit {

namespace {

bool isRegionalIndicator(const QString& text, qsizetype at) {
    if (at < 0 || at + 1 >= text.size() || !text.at(at).isHighSurrogate())
        return false;
    const char32_t letter = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return letter >= 0x1F1E6 && letter <= 0x1F1FF;
}

} // namespace

CharacterSteps::CharacterSteps(const QString& text)
    : text_(text), finder_(QTextBoundaryFinder::Grapheme, text) {}

qsizetype CharacterSteps::next() {
    if (position_ >= text_.size())
        return -1;
    if (isRegionalIndicator(text_, position_)) {
        position_ += isRegionalIndicator(text_, position_ + 2) ? 4 : 2;
        return position_;
    }
    finder_.setPosition(position_);
    qsizetype end = finder_.toNextBoundary();
    for (qsizetype at = position_ + 1; at < end; ++at) {
        if (isRegionalIndicator(text_, at)) {
            end = at;
            break;
        }
    }
    return position_ = end;
}

int visibleLength(const QString& text) {
    CharacterSteps characters(text);
    int count = 0;
    while (characters.next() != -1)
        ++count;
    return count;
}

// Qt runs the validator for typing, pasting, dropping and undo. It compares the proposed text
// with the one before the edit: what grew between the unchanged head and tail is the insertion,
// and only the insertion is cut to fit, at the end of a character as the player sees it.
class LengthGuard : public QValidator {
public:
    explicit LengthGuard(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        const std::optional<int> limit = edit_->limit_;
        const QString& before = edit_->accepted_;
        // No character has fewer than one code unit.
        if (!limit || input.size() <= *limit ||
            visibleLength(input) <= std::max(*limit, visibleLength(before)))
            return Acceptable;
        qsizetype head = 0;
        while (head < before.size() && head < input.size() && before.at(head) == input.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < input.size() - head &&
               before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        // The longest start of the insertion that ends between two characters and fits; at
        // least none of it.
        const qsizetype insertionEnd = input.size() - tail;
        qsizetype cut = head;
        CharacterSteps characters(input);
        for (qsizetype end = characters.next(); end != -1 && end <= insertionEnd; end = characters.next()) {
            if (end <= head)
                continue;
            if (visibleLength(input.left(end) + input.right(tail)) > *limit)
                break;
            cut = end;
        }
        if (cut < insertionEnd)
            QMetaObject::invokeMethod(edit_, &Edit::refuse, Qt::QueuedConnection);
        input = input.left(cut) + input.right(tail);
        pos = int(cut);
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
        // Qt reports a change also when the guard refused all of an insertion.
        if (text == accepted_)
            return;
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

void Edit::refuse() {
    QApplication::beep();
    if (!refusalNote_.isEmpty())
        notify(this, refusalNote_);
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

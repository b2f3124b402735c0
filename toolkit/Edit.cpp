// Edit field with a length limit that cuts insertions only, drawn from the stretch of its text
// around the caret.
#include "toolkit/Edit.h"

#include "toolkit/Controls.h"
#include "toolkit/TextAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// Code units laid out to either side of the caret: far more than a field shows. A text up to
// twice as long is laid out whole.
constexpr qsizetype reach = 1000;
// Code units looked at around a position to find the character it is in.
constexpr qsizetype characterReach = 64;
// The room Qt's own line edit leaves between its contents and its text.
constexpr int horizontalMargin = 2;

bool isRegionalIndicator(const QString& text, qsizetype at) {
    if (at < 0 || at + 1 >= text.size() || !text.at(at).isHighSurrogate())
        return false;
    const char32_t letter = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return letter >= 0x1F1E6 && letter <= 0x1F1FF;
}

// The character (as the player sees it) that holds `at`: its start and end.
std::pair<qsizetype, qsizetype> characterAround(const QString& text, qsizetype at) {
    // At or past the end the character is empty and sits at the end of the text, so nextCharacter
    // at the end returns the end.
    if (at >= text.size())
        return {text.size(), text.size()};
    // Only characterReach code units on each side are given to the boundary finder. If the stretch
    // would begin on the second half of a surrogate pair, it starts one unit earlier so the pair
    // stays whole.
    qsizetype from = std::max<qsizetype>(0, at - characterReach);
    if (from > 0 && text.at(from).isLowSurrogate())
        --from;
    const QString stretch = text.mid(from, at - from + characterReach);
    CharacterSteps characters(stretch);
    qsizetype start = from;
    // Walks the character ends in the stretch and returns the first one past `at`, with the end
    // before it as the start. For example, in plain ASCII with at = 5 and from = 0, the ends run
    // 1, 2, … 6, and the result is {5, 6}.
    for (qsizetype end = characters.next(); end != -1; end = characters.next()) {
        if (from + end > at)
            return {start, from + end};
        start = from + end;
    }
    // No character end past `at` lies inside the stretch, so the character runs on to the end of
    // the text.
    return {start, text.size()};
}

// Text a key press types: printable characters, the joiners and marks that shape them, and
// nothing with Ctrl held (AltGr, which is Ctrl+Alt, types).
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    // Format characters such as joiners type whatever the modifiers are, because this check comes
    // before the Ctrl test.
    if (first.category() == QChar::Other_Format)
        return true;
    // Only Ctrl alone or Ctrl+Shift refuse. Ctrl+Alt (AltGr) falls through and still types.
    if (event->modifiers() == Qt::ControlModifier ||
        event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A high surrogate is not printable on its own, so a whole surrogate pair is accepted here as
    // one typed character.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// What the layout shows of `text`: control characters as blanks, as Qt's line edit draws them.
QString drawable(QString text) {
    // Each control character becomes one blank, so the length stays the same. A position in the
    // text is then the same position in the layout.
    for (QChar& c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = u' ';
    return text;
}

// A menu entry's text with its shortcut, as Qt's line edit writes them.
QString withShortcut(const char* text, QKeySequence::StandardKey key) {
    // Translated in Qt's "QLineEdit" context, so Qt's own translations of these entries are used.
    QString entry = QCoreApplication::translate("QLineEdit", text);
    // With that application attribute set, the entry carries no shortcut text.
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
        entry += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return entry;
}

} // namespace

CharacterSteps::CharacterSteps(const QString& text)
    : text_(text), finder_(QTextBoundaryFinder::Grapheme, text) {}

// Returns the end of the next character and moves past it, or -1 once the whole text is used up.
qsizetype CharacterSteps::next() {
    if (position_ >= text_.size())
        return -1;
    // Regional indicators are paired here rather than by the finder: two in a row make one
    // character. With three in a row (six code units), the first step goes 4 and the next goes 2.
    if (isRegionalIndicator(text_, position_)) {
        position_ += isRegionalIndicator(text_, position_ + 2) ? 4 : 2;
        return position_;
    }
    finder_.setPosition(position_);
    qsizetype end = finder_.toNextBoundary();
    // A cluster from the finder is cut short where a regional indicator begins inside it. That
    // indicator then starts its own character, and the pairing above deals with it.
    for (qsizetype at = position_ + 1; at < end; ++at) {
        if (isRegionalIndicator(text_, at)) {
            end = at;
            break;
        }
    }
    return position_ = end;
}

// Counts characters as the player sees them, not code units. A flag of two regional indicators
// counts as one.
int visibleLength(const QString& text) {
    CharacterSteps characters(text);
    int count = 0;
    while (characters.next() != -1)
        ++count;
    return count;
}

// The constructor takes focus by click and Tab and accepts input methods and drops. It lays out
// the empty text at once, so caretRect and painting have a line to work with.
Edit::Edit(QWidget* parent, const QRect& geometry) : QWidget(parent) {
    setGeometry(geometry);
    installControlAccessibles();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    layout_.setCacheEnabled(true);
    relayout();
}

// --- text --------------------------------------------------------------------------------------

QString Edit::displayText() const {
    // The mask shows one bullet per code unit, not per visible character.
    return masked_ ? QString(text_.size(), bullet()) : text_;
}

QChar Edit::bullet() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
}

void Edit::setText(const QString& text) {
    // Goes through fitted, so the maximum length cuts the new text. replaceAll then drops the undo
    // history.
    replaceAll(fitted(0, text_.size(), text));
}

void Edit::insert(const QString& text) {
    // Replaces the selection, or inserts at the caret when nothing is selected. It is recorded as
    // Step::Other, which never joins a neighbouring step.
    edit(selectionStart(), selectionEnd(), text, Step::Other);
}

// Unlike setText, this ignores the maximum length. The caret keeps its position where it can; it
// is clamped to the new length.
void Edit::setFieldText(const QString& text) {
    if (text == text_)
        return;
    // Taken before replaceAll, which moves the caret to the end.
    const qsizetype cursor = std::min(cursor_, text.size());
    replaceAll(text);
    moveCaret(cursor, false);
}

void Edit::setPasswordChar(bool masked) {
    masked_ = masked;
    relayout();
    update();
}

// Every change the player makes comes through here. The insertion is cut to the limit, recorded as
// an undo step or merged into the last one, and then applied.
void Edit::edit(qsizetype start, qsizetype end, const QString& insertion, Step::Kind kind) {
    const QString fitting = fitted(start, end, insertion);
    Step step{kind, start, text_.mid(start, end - start), fitting};
    // Nothing to take back: the caret only moves past what is there.
    if (step.removed == fitting) {
        if (!fitting.isEmpty())
            moveCaret(start + fitting.size(), false);
        return;
    }
    // A new edit drops every step that was undone and could still have been redone.
    history_.resize(done_);
    Step* last = done_ ? &history_.back() : nullptr;
    // Merging happens only while the last change was an edit of the same kind. merging_ is cleared
    // by any caret move, undo or redo, and Step::Other never merges.
    const bool joins = merging_ && last && last->kind == kind && kind != Step::Other;
    // Typing continues the last typing step when it goes on right after that step's insertion and
    // removes nothing. After "ab" typed at 3, a "c" at 5 makes the step "abc" at 3.
    if (joins && kind == Step::Typing && last->position + last->inserted.size() == start &&
        step.removed.isEmpty()) {
        last->inserted += fitting;
    } else if (joins && kind == Step::Deleting && last->inserted.isEmpty() && end == last->position) {
        last->position = start;
        last->removed.prepend(step.removed);
    } else if (joins && kind == Step::Deleting && last->inserted.isEmpty() && start == last->position) {
        last->removed += step.removed;
    } else {
        history_.push_back(std::move(step));
        ++done_;
    }
    replace(start, end, fitting);
    // Set after replace, which leaves merging_ alone. Only select clears it.
    merging_ = kind != Step::Other;
}

void Edit::replace(qsizetype start, qsizetype end, const QString& insertion) {
    const QString removed = text_.mid(start, end - start);
    const qsizetype before = cursor_;
    text_.replace(start, end - start, insertion);
    // After any replacement the selection is gone and the caret sits just after the inserted text.
    cursor_ = anchor_ = start + insertion.size();
    // The stretch on view stays where it is in the text around it.
    for (qsizetype* kept : {&shownStart_, &leftEdge_}) {
        if (end <= *kept)
            *kept += insertion.size() - removed.size();
        else if (start < *kept)
            *kept = start;
    }
    // Assistive tools get a removal and then an insertion. A masked field gives only asterisks of
    // the same length.
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(start), told(removed));
        QAccessible::updateAccessibility(&event);
    }
    if (!insertion.isEmpty()) {
        QAccessibleTextInsertEvent event(this, int(start), told(insertion));
        QAccessible::updateAccessibility(&event);
    }
    showCaret(before);
    // The change handler runs only when the text really differs. An undo of a step that removed
    // and inserted the same text stays silent.
    if (removed != insertion)
        runHandler(change_);
}

// Meant for replacing the whole text. The caret goes to the end, and the history is cleared so
// that undo can never bring back the text that was replaced.
void Edit::replaceAll(const QString& text) {
    if (text == text_)
        return;
    const QString before = text_;
    text_ = text;
    cursor_ = anchor_ = text_.size();
    history_.clear();
    done_ = 0;
    merging_ = false;
    // One update event covers the whole text, old and new.
    QAccessibleTextUpdateEvent event(this, 0, told(before), told(text_));
    QAccessible::updateAccessibility(&event);
    relayout();
    update();
    restartBlink();
    runHandler(change_);
}

QString Edit::told(const QString& text) const {
    return masked_ ? QString(text.size(), u'*') : text;
}

// A selection is deleted whole. Otherwise the range between the caret and `to` is deleted,
// whichever side `to` lies on.
void Edit::erase(qsizetype to) {
    if (hasSelectedText())
        edit(selectionStart(), selectionEnd(), QString(), Step::Deleting);
    else
        edit(std::min(cursor_, to), std::max(cursor_, to), QString(), Step::Deleting);
}

// The longest start of `insertion`, put in place of [start, end), that ends between two
// characters and keeps the text within the maximum length (or no longer than it already is).
QString Edit::fitted(qsizetype start, qsizetype end, const QString& insertion) {
    // With no limit set, every insertion fits.
    if (!limit_)
        return insertion;
    QString proposed = text_;
    proposed.replace(start, end - start, insertion);
    // No character has fewer than one code unit.
    if (proposed.size() <= *limit_ || visibleLength(proposed) <= std::max(*limit_, visibleLength(text_)))
        return insertion;
    // `tail` is the part of the text after the replaced range; in `proposed` it follows the
    // insertion.
    const qsizetype tail = text_.size() - end;
    const qsizetype insertionEnd = start + insertion.size();
    qsizetype cut = start;
    CharacterSteps characters(proposed);
    // Keeps the furthest character end inside the insertion at which the text still fits. With
    // limit 5, "abc" and "defg" inserted at 3, the ends 4 and 5 fit and 6 does not, so the cut is
    // at 5 and "de" goes in.
    for (qsizetype at = characters.next(); at != -1 && at <= insertionEnd; at = characters.next()) {
        if (at <= start)
            continue;
        if (visibleLength(proposed.left(at) + proposed.right(tail)) > *limit_)
            break;
        cut = at;
    }
    // Any cut refuses part of the input. The beep and the note are queued, so they come from the
    // event loop once the edit in progress has finished.
    if (cut < insertionEnd)
        QMetaObject::invokeMethod(this, &Edit::refuse, Qt::QueuedConnection);
    return insertion.left(cut - start);
}

// Called only through the queued call in fitted. The note is given only when a text for it has
// been set.
void Edit::refuse() {
    QApplication::beep();
    if (!refusalNote_.isEmpty())
        notify(this, refusalNote_);
}

void Edit::undo() {
    if (!isUndoAvailable())
        return;
    // Puts back what the step removed in place of what it inserted. The caret ends after the
    // restored text.
    const Step& step = history_[--done_];
    replace(step.position, step.position + step.inserted.size(), step.removed);
    // Without this, typing right after an undo could merge into the step below it.
    merging_ = false;
}

void Edit::redo() {
    if (!isRedoAvailable())
        return;
    const Step& step = history_[done_++];
    replace(step.position, step.position + step.removed.size(), step.inserted);
    merging_ = false;
}

// --- caret and selection -------------------------------------------------------------------------

QString Edit::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void Edit::setSelection(int start, int length) {
    // Only the start is clamped here. select clamps the end, and a negative length selects
    // backwards from the start.
    const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
    select(from, from + length);
}

void Edit::selectAll() {
    select(0, text_.size());
}

void Edit::moveCaret(qsizetype position, bool extend) {
    // Extending keeps the anchor, so Shift+key and Shift+click grow or shrink the selection from
    // its fixed end.
    select(extend ? anchor_ : position, position);
}

void Edit::select(qsizetype anchor, qsizetype cursor) {
    const qsizetype length = text_.size();
    // Any caret move ends merging, so typing after a click or an arrow key is undone separately.
    merging_ = false;
    const bool hadSelection = hasSelectedText();
    const qsizetype before = cursor_;
    anchor_ = std::clamp<qsizetype>(anchor, 0, length);
    cursor_ = std::clamp<qsizetype>(cursor, 0, length);
    // A selection event goes out when there was or now is a selection. Moving a bare caret sends
    // only the cursor event below.
    if (hadSelection || hasSelectedText()) {
        QAccessibleTextSelectionEvent selection(this, selectionStart(), selectionEnd());
        selection.setCursorPosition(int(cursor_));
        QAccessible::updateAccessibility(&selection);
    }
    showCaret(before);
}

// Every caret or text change ends here: the stretch and scroll are laid out anew and the blink
// restarts, so the caret shows at once.
void Edit::showCaret(qsizetype before) {
    if (before != cursor_) {
        QAccessibleTextCursorEvent moved(this, int(cursor_));
        QAccessible::updateAccessibility(&moved);
    }
    relayout();
    update();
    restartBlink();
}

qsizetype Edit::nextCharacter(qsizetype from) const {
    return characterAround(text_, from).second;
}

qsizetype Edit::previousCharacter(qsizetype from) const {
    // At the start of the text there is nothing before it, so the result stays at 0.
    return from > 0 ? characterAround(text_, from - 1).first : 0;
}

// The start of the next word, or of the word before, as Qt's text layout finds them, from a
// stretch around `from` that grows until the answer lies inside it. A masked field has no words
// to give away: a step goes to its end or its start.
qsizetype Edit::wordStep(qsizetype from, bool forward) const {
    const qsizetype length = text_.size();
    if (masked_)
        return forward ? length : 0;
    // The stretch starts at 256 units on each side and grows fourfold until the answer lies inside
    // it. From 1000 in 5000 units, the first stretch is [744, 1256). An answer at 1256 might lie
    // further on, so [0, 2024) is laid out next. The loop ends at the latest once the stretch
    // covers the whole text.
    for (qsizetype around = 256;; around *= 4) {
        const qsizetype start = std::max<qsizetype>(0, from - around);
        const qsizetype end = std::min(length, from + around);
        QTextLayout words(text_.mid(start, end - start), font());
        const int at = int(from - start);
        const qsizetype to = start + (forward ? words.nextCursorPosition(at, QTextLayout::SkipWords)
                                              : words.previousCursorPosition(at, QTextLayout::SkipWords));
        if (forward ? to < end || end == length : to > start || start == 0)
            return to;
    }
}

void Edit::selectWordAt(qsizetype position) {
    if (masked_) {
        selectAll();
        return;
    }
    // Stepping back from one past the position keeps a click on the first letter of a word inside
    // that word.
    const qsizetype start = wordStep(std::min(position + 1, text_.size()), false);
    qsizetype end = wordStep(start, true);
    // The forward step lands after the spaces that follow the word. They are dropped, but never
    // back past the clicked position or down to nothing.
    while (end > position && end > start && text_.at(end - 1).isSpace())
        --end;
    select(start, end);
}

void Edit::cut() {
    // A masked field never puts its text on the clipboard, and an empty selection cuts nothing.
    if (masked_ || !hasSelectedText())
        return;
    copy();
    // With a selection present, erase deletes it as a Deleting step.
    erase(cursor_);
}

void Edit::paste() {
    // Goes through insert, so the maximum length applies to pasted text.
    insert(QGuiApplication::clipboard()->text());
}

void Edit::copyTo(QClipboard::Mode mode) const {
    if (!masked_ && hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), mode);
}

void Edit::offerSelection() const {
    // Only platforms with a primary selection (X11) get the selection offered.
    if (QGuiApplication::clipboard()->supportsSelection())
        copyTo(QClipboard::Selection);
}

// --- view ----------------------------------------------------------------------------------------

void Edit::initStyleOption(QStyleOptionFrame* option) const {
    // Fills the style option as Qt's line edit does, so the style draws the same sunken frame for
    // it.
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect Edit::lineRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The line is centred in the contents, with an odd leftover rounded down on top. A height of
    // 25 with a line of 18 gives a top offset of 4.
    const int top = contents.y() + (contents.height() - lineHeight_ + 1) / 2;
    return QRect(contents.x() + horizontalMargin, top, contents.width() - 2 * horizontalMargin, lineHeight_);
}

QPoint Edit::origin() const {
    const int ascent = qRound(layout_.lineAt(0).ascent());
    // The origin is moved left by the scroll, and up by as much as the layout's ascent exceeds the
    // font's. The baseline then always sits one font ascent below the line's top.
    return lineRect().topLeft() - QPoint(hscroll_, ascent - fontMetrics().ascent());
}

// Only a stretch of at most 2 × reach code units, from shownStart_, is laid out, so long texts
// stay cheap to draw and measure.
void Edit::relayout() {
    const qsizetype length = text_.size();
    qsizetype start = std::min(shownStart_, length);
    if (length <= 2 * reach) {
        start = 0;
    } else if (cursor_ < start + (start > 0 ? reach / 4 : 0) || cursor_ > start + 2 * reach - reach / 4) {
        start = characterAround(text_, std::clamp<qsizetype>(cursor_ - reach, 0, length - 2 * reach)).first;
    }
    // The end is moved back to the start of the character there, so no character is split between
    // the stretch and the text after it.
    const qsizetype end = characterAround(text_, std::min(length, start + 2 * reach)).first;
    const qsizetype movedFrom = shownStart_;
    shownStart_ = start;
    shownEnd_ = end;

    const QString shown = masked_ ? QString(end - start, bullet()) : drawable(text_.mid(start, end - start));
    // The preedit sits at the caret, so its format ranges are moved from preedit positions to
    // positions in the stretch.
    const int preeditAt = int(cursor_ - start);
    QList<QTextLayout::FormatRange> formats = preeditFormats_;
    for (QTextLayout::FormatRange& range : formats)
        range.start += preeditAt;
    layout_.setText(shown);
    layout_.setFont(font());
    layout_.setPreeditArea(preedit_.isEmpty() ? -1 : preeditAt, preedit_);
    layout_.setFormats(formats);
    QTextOption textOption;
    // Trailing spaces get width, so the caret moves on as spaces are typed at the end.
    textOption.setFlags(QTextOption::IncludeTrailingSpaces);
    textOption.setTextDirection(layoutDirection());
    layout_.setTextOption(textOption);
    layout_.beginLayout();
    const QTextLine line = layout_.createLine();
    layout_.endLayout();

    const QFontMetrics metrics = fontMetrics();
    // At least one font line high, and higher when the text or the preedit has taller glyphs.
    lineHeight_ = std::max(metrics.boundingRect(shown + preedit_).height(), metrics.height());
    // Scrolled as Qt's line edit scrolls: the caret always on view, no room left after the end
    // of a text wider than the field.
    const int width = lineRect().width();
    const int caret = qRound(line.cursorToX(preeditAt + preeditCursor_));
    // The text's width plus one pixel.
    const int used = qRound(line.naturalTextWidth()) + 1;
    // A stretch laid out anew keeps the text on view where it was, as one long line would; far
    // away, the view comes from the side the caret went to.
    if (start != movedFrom) {
        if (leftEdge_ >= start && leftEdge_ <= end)
            hscroll_ = qRound(line.cursorToX(int(leftEdge_ - start))) + leftEdgeOffset_;
        else
            hscroll_ = start > movedFrom ? caret - width + 1 : caret;
    }
    // Tried in order. First, the whole text fits, so there is no scroll. Next, the caret is past
    // the right edge, so it is put on the last column: width 100, caret 250 and scroll 100 give
    // 151. Next, the caret is before the left edge, so it is put on the first column. Next, the
    // end is on view with room left after it, so the end is pulled to the right edge. Otherwise
    // the scroll is only kept from going negative.
    if (start == 0 && end == length && used <= width)
        hscroll_ = 0;
    else if (caret - hscroll_ >= width)
        hscroll_ = caret - width + 1;
    else if (caret - hscroll_ < 0 && hscroll_ < used)
        hscroll_ = caret;
    else if (end == length && used - hscroll_ < width)
        hscroll_ = used - width + 1;
    else
        hscroll_ = std::max(0, hscroll_);
    // Notes which character sits at the left edge and the pixels into it, for the next time the
    // stretch moves.
    const int edge = line.xToCursor(hscroll_, QTextLine::CursorOnCharacter);
    leftEdge_ = start + edge;
    leftEdgeOffset_ = hscroll_ - qRound(line.cursorToX(edge));
}

QRect Edit::caretRect() const {
    const QTextLine line = layout_.lineAt(0);
    const int x = qRound(line.cursorToX(int(cursor_ - shownStart_) + preeditCursor_));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
    // Five pixels to the left and four to the right of the caret are included. Repaints of the
    // blinking caret and the rectangle given to input methods cover a little around it.
    return QRect(x - 5, 0, width + 9, qRound(line.height()) + 1).translated(origin());
}

int Edit::cursorPositionAt(const QPoint& point) const {
    const int at = layout_.lineAt(0).xToCursor(point.x() - origin().x());
    // Layout positions are within the stretch, so shownStart_ turns them back into positions in
    // the text.
    return int(std::clamp<qsizetype>(shownStart_ + at, 0, text_.size()));
}

void Edit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    painter.setClipRect(contents);
    const QPalette& colours = palette();
    painter.setPen(colours.text().color());
    QList<QTextLayout::FormatRange> selections;
    // Only the part of the selection inside the stretch is highlighted, in the stretch's own
    // positions.
    const qsizetype from = std::max<qsizetype>(selectionStart(), shownStart_);
    const qsizetype to = std::min<qsizetype>(selectionEnd(), shownEnd_);
    if (from < to) {
        QTextLayout::FormatRange selection;
        selection.start = int(from - shownStart_);
        selection.length = int(to - from);
        selection.format.setBackground(colours.brush(QPalette::Highlight));
        selection.format.setForeground(colours.brush(QPalette::HighlightedText));
        selections.append(selection);
    }
    const QPoint at = origin();
    layout_.draw(&painter, at, selections, contents);
    // The caret is drawn only with focus, in the on half of a blink, and when the input method has
    // not hidden it.
    if (hasFocus() && blinkOn_ && !preeditHidesCaret_)
        layout_.drawCursor(&painter, at, int(cursor_ - shownStart_) + preeditCursor_,
                           style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this));
}

void Edit::restartBlink() {
    blink_.stop();
    // Without focus the caret stays off and no timer runs.
    blinkOn_ = hasFocus();
    const int period = QGuiApplication::styleHints()->cursorFlashTime();
    // The timer toggles every half period, so one full on-and-off cycle takes the system's flash
    // time. A period of 0 leaves the caret shown and still.
    if (hasFocus() && period > 0)
        blink_.start(period / 2, this);
    update(caretRect());
}

void Edit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        blinkOn_ = !blinkOn_;
        update(caretRect());
    } else if (event->timerId() == tripleClick_.timerId()) {
        // The triple-click timer only has to run out: while it is active, a press counts as the
        // third click.
        tripleClick_.stop();
    }
    QWidget::timerEvent(event);
}

void Edit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        relayout();
    // An activation change needs a repaint only when the style colours active and inactive windows
    // differently.
    if (event->type() == QEvent::ActivationChange && !palette().isEqual(QPalette::Active, QPalette::Inactive))
        update();
    QWidget::changeEvent(event);
}

void Edit::resizeEvent(QResizeEvent* event) {
    relayout();
    QWidget::resizeEvent(event);
}

// --- keys, input method, focus, mouse ------------------------------------------------------------

// The standard keys of a line edit; with `perform` false, only whether `event` is one of them.
bool Edit::performStandardKey(QKeyEvent* event, bool perform) {
    using Key = QKeySequence;
    // Searched in order: the first standard key that matches acts, and the rest are not tried.
    static const std::pair<Key::StandardKey, void (*)(Edit&)> keys[] = {
        {Key::Undo, [](Edit& e) { e.undo(); }},
        {Key::Redo, [](Edit& e) { e.redo(); }},
        {Key::SelectAll, [](Edit& e) { e.selectAll(); }},
        {Key::Copy, [](Edit& e) { e.copy(); }},
        {Key::Paste, [](Edit& e) { e.paste(); }},
        {Key::Cut, [](Edit& e) { e.cut(); }},
        {Key::MoveToStartOfLine, [](Edit& e) { e.moveCaret(0, false); }},
        {Key::MoveToStartOfBlock, [](Edit& e) { e.moveCaret(0, false); }},
        {Key::MoveToStartOfDocument, [](Edit& e) { e.moveCaret(0, false); }},
        {Key::MoveToEndOfLine, [](Edit& e) { e.moveCaret(e.text_.size(), false); }},
        {Key::MoveToEndOfBlock, [](Edit& e) { e.moveCaret(e.text_.size(), false); }},
        {Key::MoveToEndOfDocument, [](Edit& e) { e.moveCaret(e.text_.size(), false); }},
        {Key::SelectStartOfLine, [](Edit& e) { e.moveCaret(0, true); }},
        {Key::SelectStartOfBlock, [](Edit& e) { e.moveCaret(0, true); }},
        {Key::SelectStartOfDocument, [](Edit& e) { e.moveCaret(0, true); }},
        {Key::SelectEndOfLine, [](Edit& e) { e.moveCaret(e.text_.size(), true); }},
        {Key::SelectEndOfBlock, [](Edit& e) { e.moveCaret(e.text_.size(), true); }},
        {Key::SelectEndOfDocument, [](Edit& e) { e.moveCaret(e.text_.size(), true); }},
        {Key::MoveToNextChar,
         [](Edit& e) {
             e.moveCaret(e.hasSelectedText() ? e.selectionEnd() : e.nextCharacter(e.cursor_), false);
         }},
        {Key::MoveToPreviousChar,
         [](Edit& e) {
             e.moveCaret(e.hasSelectedText() ? e.selectionStart() : e.previousCharacter(e.cursor_), false);
         }},
        {Key::SelectNextChar, [](Edit& e) { e.moveCaret(e.nextCharacter(e.cursor_), true); }},
        {Key::SelectPreviousChar, [](Edit& e) { e.moveCaret(e.previousCharacter(e.cursor_), true); }},
        {Key::MoveToNextWord, [](Edit& e) { e.moveCaret(e.wordStep(e.cursor_, true), false); }},
        {Key::MoveToPreviousWord, [](Edit& e) { e.moveCaret(e.wordStep(e.cursor_, false), false); }},
        {Key::SelectNextWord, [](Edit& e) { e.moveCaret(e.wordStep(e.cursor_, true), true); }},
        {Key::SelectPreviousWord, [](Edit& e) { e.moveCaret(e.wordStep(e.cursor_, false), true); }},
        {Key::Delete, [](Edit& e) { e.erase(e.nextCharacter(e.cursor_)); }},
        {Key::Backspace, [](Edit& e) { e.erase(e.previousCharacter(e.cursor_)); }},
        {Key::DeleteEndOfWord, [](Edit& e) { e.erase(e.wordStep(e.cursor_, true)); }},
        {Key::DeleteStartOfWord, [](Edit& e) { e.erase(e.wordStep(e.cursor_, false)); }},
    };
    for (const auto& [key, act] : keys) {
        if (event->matches(key)) {
            if (perform) {
                act(*this);
                // On X11 what is selected is the primary selection, by keys as by the mouse.
                offerSelection();
            }
            return true;
        }
    }
    // Backspace with Shift deletes as Backspace alone does.
    if (event->key() == Qt::Key_Backspace &&
        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (perform)
            erase(previousCharacter(cursor_));
        return true;
    }
    return false;
}

bool Edit::event(QEvent* event) {
    // The field's own keys go to it, not to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override delivers the key as a key press instead of firing the window's
        // shortcut. Keys with Alt are left to the shortcuts.
        if (!(key->modifiers() & Qt::AltModifier) && (typesText(key) || performStandardKey(key, false)))
            event->accept();
    }
    return QWidget::event(event);
}

void Edit::keyPressEvent(QKeyEvent* event) {
    // Alt+letter is an accelerator, also when its button is disabled: it never types a letter.
    if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Ignoring it passes the key on to the parent widgets.
        event->ignore();
        return;
    }
    if (performStandardKey(event, true))
        return;
    if (typesText(event)) {
        edit(selectionStart(), selectionEnd(), event->text(), Step::Typing);
        return;
    }
    // Return, Escape and the rest are the window's.
    event->ignore();
}

void Edit::inputMethodEvent(QInputMethodEvent* event) {
    // Only text coming in replaces the selection: an input method also sends empty events, as
    // when the focus comes back.
    const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit_ ||
                       event->replacementLength() > 0;
    // With no selection and no replacement asked for, the input goes in at the caret.
    qsizetype start = cursor_;
    qsizetype end = cursor_;
    if (input && hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else if (event->replacementLength() > 0) {
        start = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
        end = std::clamp<qsizetype>(start + event->replacementLength(), start, text_.size());
    }
    preedit_ = event->preeditString();
    // The preedit's cursor is at its end unless a Cursor attribute says otherwise. An attribute
    // length of 0 hides the caret while the preedit is shown.
    preeditCursor_ = int(preedit_.size());
    preeditHidesCaret_ = false;
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
            preeditHidesCaret_ = attribute.length == 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preeditFormats_.append({attribute.start, attribute.length, format});
        }
    }
    // With no preedit, the caret is shown at the real caret position.
    if (preedit_.isEmpty()) {
        preeditCursor_ = 0;
        preeditHidesCaret_ = false;
    }
    if (!event->commitString().isEmpty() || end > start)
        edit(start, end, event->commitString(), Step::Typing);
    // Needed for a preedit change alone as well, since no edit took place.
    relayout();
    update();
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The text around the caret, as far as an input method needs it.
    const qsizetype from = std::max<qsizetype>(0, cursor_ - reach);
    const qsizetype to = std::min(text_.size(), cursor_ + reach);
    const auto relative = [from, to](qsizetype at) {
        return int(std::clamp<qsizetype>(at - from, 0, to - from));
    };
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return relative(cursor_);
    case Qt::ImAnchorPosition:
        return relative(anchor_);
    case Qt::ImSurroundingText:
        return masked_ ? QString() : text_.mid(from, to - from);
    case Qt::ImCurrentSelection:
        return masked_ ? QString() : selectedText();
    case Qt::ImTextBeforeCursor:
        return masked_ ? QString() : text_.mid(from, cursor_ - from);
    case Qt::ImTextAfterCursor:
        return masked_ ? QString() : text_.mid(cursor_, to - cursor_);
    case Qt::ImMaximumTextLength:
        // An invalid value means the text has no maximum length.
        return limit_ ? QVariant(*limit_) : QVariant();
    case Qt::ImReadOnly:
        return false;
    case Qt::ImHints: {
        Qt::InputMethodHints hints = inputMethodHints();
        // A masked field asks the input method to hide its text and leave it alone: no prediction,
        // no capitals.
        if (masked_)
            hints |=
                Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        return int(hints);
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void Edit::focusInEvent(QFocusEvent* event) {
    // Reached by Tab or a label's accelerator, the whole text is selected to be typed over.
    const Qt::FocusReason reason = event->reason();
    // A click keeps the caret where it was clicked. Only Tab, Backtab and accelerators select
    // everything, and only when nothing is selected already.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    restartBlink();
    update();
    QWidget::focusInEvent(event);
}

void Edit::focusOutEvent(QFocusEvent* event) {
    // The selection survives when the window loses activation or the context menu takes the focus,
    // so the menu's Cut and Copy still have something to act on.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        deselect();
    blink_.stop();
    blinkOn_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void Edit::mousePressEvent(QMouseEvent* event) {
    // A right click leaves the caret and the selection alone for the context menu.
    if (event->button() == Qt::RightButton)
        return;
    const QPoint at = event->position().toPoint();
    // A press within the double-click interval after a double-click, and close to it, selects
    // everything.
    if (tripleClick_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    // Only a left-button press starts a drag selection. A middle press just sets the caret, where
    // the release pastes.
    selecting_ = event->button() == Qt::LeftButton;
    moveCaret(cursorPositionAt(at), event->modifiers() & Qt::ShiftModifier);
}

void Edit::mouseMoveEvent(QMouseEvent* event) {
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        moveCaret(cursorPositionAt(event->position().toPoint()), true);
}

void Edit::mouseReleaseEvent(QMouseEvent* event) {
    selecting_ = false;
    if (!QGuiApplication::clipboard()->supportsSelection())
        return;
    if (event->button() == Qt::LeftButton) {
        // On X11, text selected with the mouse becomes the primary selection.
        offerSelection();
    } else if (event->button() == Qt::MiddleButton) {
        // The selection is dropped first, so the primary selection is inserted at the caret
        // instead of replacing what was selected.
        deselect();
        insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

void Edit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    selectWordAt(cursorPositionAt(event->position().toPoint()));
    tripleClickAt_ = event->position().toPoint();
    // The timer opens the window in which a third press selects all.
    tripleClick_.start(QApplication::doubleClickInterval(), this);
}

// Text dragged here goes in where it is let go, as typed: the maximum length applies.
void Edit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Edit::dragMoveEvent(QDragMoveEvent* event) {
    // The caret follows the drag to show where the text will go. This drops any selection.
    moveCaret(cursorPositionAt(event->position().toPoint()), false);
    event->acceptProposedAction();
}

void Edit::dropEvent(QDropEvent* event) {
    moveCaret(cursorPositionAt(event->position().toPoint()), false);
    // Inserted as Step::Other at the drop point, cut to the maximum length like typed text.
    insert(event->mimeData()->text());
    event->acceptProposedAction();
}

// Qt's own menu of a line edit, in the texts of its translation.
QMenu* Edit::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(u"qt_edit_menu"_s);
    // Each action is connected with the menu as its context, so the connection goes away along
    // with the menu.
    const auto add = [menu](const QString& text, bool enabled, auto act) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, menu, act);
    };
    // A masked field never offers its text for Cut or Copy.
    const bool copyable = hasSelectedText() && !masked_;
    add(withShortcut("&Undo", QKeySequence::Undo), isUndoAvailable(), [this] { undo(); });
    add(withShortcut("&Redo", QKeySequence::Redo), isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(withShortcut("Cu&t", QKeySequence::Cut), copyable, [this] { cut(); });
    add(withShortcut("&Copy", QKeySequence::Copy), copyable, [this] { copy(); });
    add(withShortcut("&Paste", QKeySequence::Paste), !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    // With a selection present, erase deletes the selection as one step.
    add(QCoreApplication::translate("QLineEdit", "Delete"), hasSelectedText(), [this] { erase(cursor_); });
    menu->addSeparator();
    // Select All is offered only when there is text and not all of it is selected already.
    add(withShortcut("Select All", QKeySequence::SelectAll),
        !text_.isEmpty() && selectionEnd() - selectionStart() < text_.size(), [this] { selectAll(); });
    return menu;
}

void Edit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, and the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace toolkit

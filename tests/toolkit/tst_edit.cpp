// The edit field as a screen reader reads it (every text question at every offset, the end of
// the text included, answered at once; one attribute run; a masked field tells nothing), as a
// player fills it (keys, mouse, clipboard, input method; the maximum length counts characters as
// they are seen and cuts none of them) and as it looks (as Qt's own line edit, also when it holds
// far more than it shows, and masked).
#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

enum class Ask { At, Before, After };

const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character, 8 code units
const QString germany = u"\U0001F1E9\U0001F1EA"_s;                      // one flag, two regional letters
const QString france = u"\U0001F1EB\U0001F1F7"_s;
const QString eAcute = u"e\u0301"_s; // e and a combining acute accent

struct Answer {
    QString text;
    int start;
    int end;
};

QAccessibleTextInterface* textOf(Edit* edit) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    return accessible ? accessible->textInterface() : nullptr;
}

Answer ask(QAccessibleTextInterface* text, Ask kind, int offset, QAccessible::TextBoundaryType type) {
    Answer answer{{}, -7, -7};
    switch (kind) {
    case Ask::At:
        answer.text = text->textAtOffset(offset, type, &answer.start, &answer.end);
        break;
    case Ask::Before:
        answer.text = text->textBeforeOffset(offset, type, &answer.start, &answer.end);
        break;
    case Ask::After:
        answer.text = text->textAfterOffset(offset, type, &answer.start, &answer.end);
        break;
    }
    return answer;
}

// How a player puts text into a field.
enum class Input { Key, InputMethod, Paste };

void enter(Edit* edit, Input how, const QString& text) {
    switch (how) {
    case Input::Key: {
        // One key press that types the whole character, as a keyboard layout with emoji does.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        break;
    }
    case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    case Input::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    }
}

// Steps of a player at the keyboard: "type:TEXT" types TEXT, anything else is a key combination
// such as "Shift+Ctrl+Left".
void press(Edit* edit, const QStringList& steps) {
    for (const QString& step : steps) {
        if (step.startsWith(u"type:"_s)) {
            QTest::keyClicks(edit, step.mid(5));
            continue;
        }
        const QKeyCombination key = QKeySequence(step)[0];
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
    }
}

// Where the caret stands, on view, before the character at `offset`.
QPoint placeOf(Edit* edit, int offset) {
    const int kept = edit->cursorPosition();
    edit->setCursorPosition(offset);
    const QPoint place = edit->caretRect().center();
    edit->setCursorPosition(kept);
    return place;
}

// A long text of words, different at every place: "w0 w1 w2 …".
QString longText(qsizetype size) {
    QString text;
    for (int word = 0; text.size() < size; ++word)
        text += u"w%1 "_s.arg(word);
    return text.left(size);
}

// The region where two pictures of the same size differ.
QRect difference(const QImage& a, const QImage& b) {
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                where |= QRect(x, y, 1, 1);
    return where;
}

// The key presses and paints that reach a widget: their keys, and the rectangles painted.
class EventWatch : public QObject {
public:
    explicit EventWatch(QWidget* widget) { widget->installEventFilter(this); }
    QList<int> keys;
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Ask)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(Input)

class EditField : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Application> app_;
    std::unique_ptr<Form> form_;
    Edit* edit_ = nullptr;

private Q_SLOTS:
    void init() {
        app_ = std::make_unique<Application>(u"Der Velmorant"_s, QIcon());
        form_ = std::make_unique<Form>(u"Feld"_s, QSize(300, 100));
        edit_ = new Edit(form_.get(), {8, 8, 240, 21});
        form_->show();
        edit_->setFocus();
    }
    void cleanup() {
        form_.reset();
        app_.reset();
    }

    void textQuestions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ask>("kind");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("type");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        using A = QAccessible;
        const QString m = u"Mannheim"_s;
        QTest::newRow("first character") << m << Ask::At << 0 << A::CharBoundary << u"M"_s << 0 << 1;
        QTest::newRow("middle character") << m << Ask::At << 4 << A::CharBoundary << u"h"_s << 4 << 5;
        QTest::newRow("no character at the end")
            << m << Ask::At << 8 << A::CharBoundary << QString() << 8 << 8;
        QTest::newRow("last character before the end")
            << m << Ask::Before << 8 << A::CharBoundary << u"m"_s << 7 << 8;
        QTest::newRow("nothing after the end")
            << m << Ask::After << 8 << A::CharBoundary << QString() << 8 << 8;
        QTest::newRow("nothing before the start")
            << m << Ask::Before << 0 << A::CharBoundary << QString() << 0 << 0;
        QTest::newRow("word at the start") << m << Ask::At << 0 << A::WordBoundary << m << 0 << 8;
        QTest::newRow("word in the middle") << m << Ask::At << 4 << A::WordBoundary << m << 0 << 8;
        QTest::newRow("word at the end (Ctrl+Left there)")
            << m << Ask::At << 8 << A::WordBoundary << m << 0 << 8;
        QTest::newRow("sentence at the end") << m << Ask::At << 8 << A::SentenceBoundary << m << 0 << 8;
        QTest::newRow("line at the end") << m << Ask::At << 8 << A::LineBoundary << m << 0 << 8;
        QTest::newRow("paragraph at the end") << m << Ask::At << 8 << A::ParagraphBoundary << m << 0 << 8;
        QTest::newRow("no line after the only one")
            << m << Ask::After << 3 << A::LineBoundary << QString() << 8 << 8;

        const QString two = u"Hans Jörg"_s;
        QTest::newRow("the blank between two words")
            << two << Ask::At << 4 << A::WordBoundary << u" "_s << 4 << 5;
        QTest::newRow("second word at the end")
            << two << Ask::At << 9 << A::WordBoundary << u"Jörg"_s << 5 << 9;
        QTest::newRow("before the second word")
            << two << Ask::Before << 9 << A::WordBoundary << u" "_s << 4 << 5;
        QTest::newRow("after the first word")
            << two << Ask::After << 2 << A::WordBoundary << u" "_s << 4 << 5;
        QTest::newRow("nothing after the last word")
            << two << Ask::After << 6 << A::WordBoundary << QString() << 9 << 9;
        QTest::newRow("marks and blanks are one unit")
            << u"Ja, gut"_s << Ask::At << 2 << A::WordBoundary << u", "_s << 2 << 4;

        const QString sentences = u"Ja. Nein."_s;
        QTest::newRow("first sentence")
            << sentences << Ask::At << 1 << A::SentenceBoundary << u"Ja. "_s << 0 << 4;
        QTest::newRow("last sentence at the end")
            << sentences << Ask::At << 9 << A::SentenceBoundary << u"Nein."_s << 4 << 9;
        QTest::newRow("sentence before the last")
            << sentences << Ask::Before << 9 << A::SentenceBoundary << u"Ja. "_s << 0 << 4;

        for (const auto type : {A::CharBoundary, A::WordBoundary, A::SentenceBoundary, A::LineBoundary})
            QTest::addRow("empty text, boundary %d", int(type))
                << QString() << Ask::At << 0 << type << QString() << 0 << 0;

        const QString emoji = u"A"_s + family + u"B"_s;
        QTest::newRow("a family emoji is one character")
            << emoji << Ask::At << 1 << A::CharBoundary << family << 1 << 9;
        QTest::newRow("inside the family emoji")
            << emoji << Ask::At << 4 << A::CharBoundary << family << 1 << 9;
        QTest::newRow("after the family emoji")
            << emoji << Ask::After << 1 << A::CharBoundary << u"B"_s << 9 << 10;
        QTest::newRow("before the end of an emoji")
            << u"Ja"_s + germany << Ask::Before << 6 << A::CharBoundary << germany << 2 << 6;
        QTest::newRow("a flag after an emoji is one character")
            << family + germany << Ask::At << 10 << A::CharBoundary << germany << 8 << 12;
        QTest::newRow("a letter with its accent")
            << eAcute + u"t"_s << Ask::At << 0 << A::CharBoundary << eAcute << 0 << 2;
        QTest::newRow("out of range") << m << Ask::At << 9 << A::WordBoundary << QString() << -1 << -1;
    }

    void textQuestions() {
        QFETCH(QString, text);
        QFETCH(Ask, kind);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, type);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        edit_->setFieldText(text);
        QAccessibleTextInterface* accessible = textOf(edit_);
        QVERIFY(accessible);
        const Answer answer = ask(accessible, kind, offset, type);
        QCOMPARE(answer.text, expected);
        QCOMPARE(answer.start, start);
        QCOMPARE(answer.end, end);
    }

    // Every question at every offset from 0 to the length is answered, with a unit that holds the
    // offset and is the text between its two ends; the one before ends where it begins, the one
    // after begins where it ends.
    void everyOffsetIsAnswered_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one word") << u"Raststatt"_s;
        QTest::newRow("words and marks") << u"Hans-Jörg, der Badner. Ja!"_s;
        QTest::newRow("blanks at both ends") << u"  Karlsruhe  "_s;
        QTest::newRow("emoji, flags, accents") << family + u" Baden "_s + germany + france + eAcute;
        QTest::newRow("one character") << u"x"_s;
    }
    void everyOffsetIsAnswered() {
        QFETCH(QString, text);
        edit_->setFieldText(text);
        QAccessibleTextInterface* accessible = textOf(edit_);
        const int length = int(text.size());
        QCOMPARE(accessible->characterCount(), length);
        using A = QAccessible;
        for (const auto type :
             {A::CharBoundary, A::WordBoundary, A::SentenceBoundary, A::LineBoundary, A::ParagraphBoundary}) {
            for (int offset = 0; offset <= length; ++offset) {
                const QString where = u"boundary %1 at %2"_s.arg(int(type)).arg(offset);
                const Answer at = ask(accessible, Ask::At, offset, type);
                const Answer before = ask(accessible, Ask::Before, offset, type);
                const Answer after = ask(accessible, Ask::After, offset, type);
                for (const Answer& answer : {at, before, after}) {
                    QVERIFY2(0 <= answer.start && answer.start <= answer.end && answer.end <= length,
                             qPrintable(where));
                    QCOMPARE(answer.text, text.mid(answer.start, answer.end - answer.start));
                }
                QVERIFY2(at.start <= offset && offset <= at.end, qPrintable(where));
                QVERIFY2(offset < length ? at.start < at.end : true, qPrintable(where));
                QVERIFY2(before.end <= at.start && after.start >= at.end, qPrintable(where));
            }
        }
        // The caret's offset (-2) is the caret's place.
        edit_->setCursorPosition(length);
        int start = 0, end = 0;
        accessible->textAtOffset(-2, A::LineBoundary, &start, &end);
        QCOMPARE((QPair<int, int>(start, end)), (QPair<int, int>(0, length)));
    }

    // One attribute run covers the whole text, from every offset: a screen reader that builds the
    // line from the runs reads it whole.
    void attributeRunCoversTheText() {
        for (const QString& text : QStringList{QString(), u"Bayern"_s, family + u"Rastatt"_s}) {
            edit_->setFieldText(text);
            for (int offset = 0; offset <= text.size(); ++offset) {
                int start = -7, end = -7;
                textOf(edit_)->attributes(offset, &start, &end);
                QCOMPARE(start, 0);
                QCOMPARE(end, int(text.size()));
            }
        }
    }

    // A character on view has its place in the field, left to right; one far outside the view has
    // none, and asking for every character of a long text is no quadratic measuring.
    void characterPlaces() {
        edit_->setFieldText(u"Mannheim"_s);
        edit_->setCursorPosition(0);
        QAccessibleTextInterface* text = textOf(edit_);
        const QRect field(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
        QRect last;
        for (int offset = 0; offset < 8; ++offset) {
            const QRect place = text->characterRect(offset);
            QVERIFY2(field.contains(place), qPrintable(QString::number(offset)));
            QVERIFY(place.width() > 0 && place.left() >= last.right());
            QCOMPARE(text->offsetAtPoint(place.topLeft() + QPoint(1, place.height() / 2)), offset);
            last = place;
        }
        edit_->setFieldText(QString(100000, u'x'));
        edit_->setCursorPosition(0);
        for (int offset = 0; offset < 100000; ++offset)
            if (offset > edit_->width())
                QCOMPARE(text->characterRect(offset), QRect());
    }

    // A masked field tells its length and nothing of its text, by no question.
    void maskedFieldTellsNothing() {
        edit_->setPasswordChar(true);
        edit_->setFieldText(u"Geheim Wort"_s);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit_);
        QVERIFY(accessible->state().passwordEdit);
        QCOMPARE(accessible->text(QAccessible::Value), QString(11, u'*'));
        QAccessibleTextInterface* text = accessible->textInterface();
        QCOMPARE(text->characterCount(), 11);
        QCOMPARE(text->text(0, 11), QString());
        using A = QAccessible;
        for (const auto type : {A::CharBoundary, A::WordBoundary, A::SentenceBoundary, A::LineBoundary})
            for (int offset = 0; offset <= 11; ++offset)
                for (const Ask kind : {Ask::At, Ask::Before, Ask::After})
                    QCOMPARE(ask(text, kind, offset, type).text, QString());
    }

    // The maximum length counts what the player sees as one character, typed or pasted, and
    // never keeps half of one.
    void maximumLengthCountsCharacters_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<Input>("how");
        QTest::addColumn<QStringList>("entered");
        QTest::addColumn<QString>("after");
        const QStringList one{family};
        for (const auto& [how, name] :
             {std::pair{Input::Key, "typed"}, std::pair{Input::InputMethod, "composed"},
              std::pair{Input::Paste, "pasted"}}) {
            QTest::addRow("a family emoji %s into the last place", name)
                << 3 << u"ab"_s << 2 << how << one << u"ab"_s + family;
            QTest::addRow("a family emoji %s into a full field", name)
                << 3 << u"abc"_s << 3 << how << one << u"abc"_s;
            QTest::addRow("a flag %s across the limit", name)
                << 3 << u"ab"_s << 2 << how << QStringList{germany + france} << u"ab"_s + germany;
            QTest::addRow("an accented letter %s into the last place", name)
                << 3 << u"ab"_s << 2 << how << QStringList{eAcute} << u"ab"_s + eAcute;
        }
        QTest::newRow("a paste cut between two characters")
            << 4 << u"a"_s << 1 << Input::Paste << QStringList{u"x"_s + family + germany + u"y"_s}
            << u"ax"_s + family + germany;
        QTest::newRow("a paste in the middle keeps the tail")
            << 3 << u"ac"_s << 1 << Input::Paste << QStringList{germany + france}
            << u"a"_s + germany + u"c"_s;
        QTest::newRow("accented letters pasted across the limit")
            << 3 << u"ab"_s << 2 << Input::Paste << QStringList{eAcute + eAcute} << u"ab"_s + eAcute;
        QTest::newRow("two family emoji use two of 25")
            << 25 << QString() << 0 << Input::Paste << QStringList{family + family + QString(30, u'z')}
            << family + family + QString(23, u'z');
        // A keyboard that sends a ZWJ sequence one code point at a time: it grows as one character.
        QTest::newRow("a family typed one code point at a time into the last place")
            << 3 << u"ab"_s << 2 << Input::Key
            << QStringList{u"\U0001F468"_s, u"\u200D"_s, u"\U0001F469"_s, u"\u200D"_s, u"\U0001F467"_s}
            << u"ab"_s + family;
        QTest::newRow("an accent typed onto the last letter of a full field")
            << 3 << u"abe"_s << 3 << Input::Key << QStringList{u"\u0301"_s} << u"ab"_s + eAcute;
        QTest::newRow("a letter typed after a full field of emoji")
            << 2 << family + germany << 12 << Input::Key << QStringList{u"x"_s} << family + germany;
    }
    void maximumLengthCountsCharacters() {
        QFETCH(int, limit);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(Input, how);
        QFETCH(QStringList, entered);
        QFETCH(QString, after);
        edit_->setFieldText(before);
        edit_->setMaxChars(limit);
        edit_->setCursorPosition(cursor);
        for (const QString& text : entered)
            enter(edit_, how, text);
        QCOMPARE(edit_->text(), after);
        QVERIFY(visibleLength(edit_->text()) <= std::max(limit, visibleLength(before)));
    }

    // A character the maximum length refuses is told to a screen reader, as a notification of
    // the field that appears; each refusal shows it again. (Offscreen Qt sends no accessibility
    // events to look at: what the screen reader reads of it is checked here.)
    void refusalIsTold() {
        edit_->setRefusalNote(u"Abgelehnt"_s);
        edit_->setMaxChars(2);
        QTest::keyClicks(edit_, u"ab"_s);
        QCoreApplication::processEvents();
        QCOMPARE(edit_->findChild<QObject*>(u"notification"_s), nullptr);
        int changes = 0;
        edit_->onChange([&changes] { ++changes; });
        for (const Input how : {Input::Key, Input::Paste}) {
            enter(edit_, how, family);
            QCoreApplication::processEvents();
            QCOMPARE(edit_->text(), u"ab"_s);
            QCOMPARE(changes, 0); // a refusal changes nothing
            const QList<QObject*> notifications = edit_->findChildren<QObject*>(u"notification"_s);
            QCOMPARE(notifications.size(), 1);
            QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(notifications.first());
            QCOMPARE(notification->role(), QAccessible::Notification);
            QCOMPARE(notification->text(QAccessible::Name), u"Abgelehnt"_s);
        }
    }

    // The keys of a line edit, by character as the player sees it and by word.
    void keys_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        const QString name = u"Hans Jörg Müller"_s; // 16 code units
        const QString emoji = u"a"_s + family + u"b"_s;
        const QString flags = family + germany + france;
        QTest::newRow("typing at the caret")
            << name << 4 << QStringList{u"type:i"_s} << u"Hansi Jörg Müller"_s << 5 << -1 << -1;
        QTest::newRow("Right over a family emoji")
            << emoji << 1 << QStringList{u"Right"_s} << emoji << 9 << -1 << -1;
        QTest::newRow("Left over a flag after an emoji")
            << flags << 16 << QStringList{u"Left"_s} << flags << 12 << -1 << -1;
        QTest::newRow("Left over an accented letter")
            << eAcute << 2 << QStringList{u"Left"_s} << eAcute << 0 << -1 << -1;
        QTest::newRow("Backspace takes a family emoji whole")
            << emoji << 9 << QStringList{u"Backspace"_s} << u"ab"_s << 1 << -1 << -1;
        QTest::newRow("Backspace takes a flag whole")
            << germany + france << 8 << QStringList{u"Backspace"_s} << germany << 4 << -1 << -1;
        QTest::newRow("Delete takes an accented letter whole")
            << eAcute + u"t"_s << 0 << QStringList{u"Del"_s} << u"t"_s << 0 << -1 << -1;
        QTest::newRow("Delete at the end deletes nothing")
            << name << 16 << QStringList{u"Del"_s} << name << 16 << -1 << -1;
        QTest::newRow("Home and End") << name << 5 << QStringList{u"Home"_s} << name << 0 << -1 << -1;
        QTest::newRow("End") << name << 5 << QStringList{u"End"_s} << name << 16 << -1 << -1;
        QTest::newRow("Ctrl+Right to each next word")
            << name << 0 << QStringList{u"Ctrl+Right"_s, u"Ctrl+Right"_s} << name << 10 << -1 << -1;
        QTest::newRow("Ctrl+Right past the last word")
            << name << 12 << QStringList{u"Ctrl+Right"_s} << name << 16 << -1 << -1;
        QTest::newRow("Ctrl+Left to the start of the word")
            << name << 16 << QStringList{u"Ctrl+Left"_s} << name << 10 << -1 << -1;
        QTest::newRow("Ctrl+Left from inside a word")
            << name << 7 << QStringList{u"Ctrl+Left"_s} << name << 5 << -1 << -1;
        QTest::newRow("Shift+Ctrl+Left selects the last word")
            << name << 16 << QStringList{u"Shift+Ctrl+Left"_s} << name << 10 << 10 << 16;
        QTest::newRow("Shift+Right selects characters")
            << emoji << 0 << QStringList{u"Shift+Right"_s, u"Shift+Right"_s} << emoji << 9 << 0 << 9;
        QTest::newRow("Shift+Home selects to the start")
            << name << 4 << QStringList{u"Shift+Home"_s} << name << 0 << 0 << 4;
        QTest::newRow("Shift+End selects to the end")
            << name << 10 << QStringList{u"Shift+End"_s} << name << 16 << 10 << 16;
        QTest::newRow("Right ends a selection at its end")
            << name << 16 << QStringList{u"Shift+Home"_s, u"Right"_s} << name << 16 << -1 << -1;
        QTest::newRow("Left ends a selection at its start")
            << name << 0 << QStringList{u"Shift+End"_s, u"Left"_s} << name << 0 << -1 << -1;
        QTest::newRow("Ctrl+A selects all") << name << 3 << QStringList{u"Ctrl+A"_s} << name << 16 << 0 << 16;
        QTest::newRow("typing replaces the selection")
            << name << 3 << QStringList{u"Ctrl+A"_s, u"type:x"_s} << u"x"_s << 1 << -1 << -1;
        QTest::newRow("Backspace removes the selection")
            << name << 16 << QStringList{u"Shift+Ctrl+Left"_s, u"Backspace"_s} << u"Hans Jörg "_s << 10 << -1
            << -1;
        QTest::newRow("Ctrl+Backspace deletes the word before")
            << name << 16 << QStringList{u"Ctrl+Backspace"_s} << u"Hans Jörg "_s << 10 << -1 << -1;
        QTest::newRow("Ctrl+Delete deletes to the next word")
            << name << 0 << QStringList{u"Ctrl+Del"_s} << u"Jörg Müller"_s << 0 << -1 << -1;
        QTest::newRow("Ctrl+Z takes back all typed at once")
            << u"ab"_s << 2 << QStringList{u"type:cde"_s, u"Ctrl+Z"_s} << u"ab"_s << 2 << -1 << -1;
        QTest::newRow("Ctrl+Z after a move takes back the typing after it")
            << u"ab"_s << 2 << QStringList{u"type:c"_s, u"Left"_s, u"type:d"_s, u"Ctrl+Z"_s} << u"abc"_s << 2
            << -1 << -1;
        QTest::newRow("Ctrl+Z takes back the Backspaces in a row")
            << u"abcd"_s << 4 << QStringList{u"Backspace"_s, u"Backspace"_s, u"Ctrl+Z"_s} << u"abcd"_s << 4
            << -1 << -1;
        QTest::newRow("Ctrl+Z twice: the typing, then the deletion")
            << u"abcd"_s << 4 << QStringList{u"Backspace"_s, u"type:x"_s, u"Ctrl+Z"_s, u"Ctrl+Z"_s}
            << u"abcd"_s << 4 << -1 << -1;
        QTest::newRow("Ctrl+Y redoes") << u"ab"_s << 2 << QStringList{u"type:cd"_s, u"Ctrl+Z"_s, u"Ctrl+Y"_s}
                                       << u"abcd"_s << 4 << -1 << -1;
        QTest::newRow("Shift+Ctrl+Z redoes")
            << u"ab"_s << 2 << QStringList{u"type:cd"_s, u"Ctrl+Z"_s, u"Shift+Ctrl+Z"_s} << u"abcd"_s << 4
            << -1 << -1;
        QTest::newRow("typing after an undo leaves nothing to redo")
            << u"ab"_s << 2 << QStringList{u"type:c"_s, u"Ctrl+Z"_s, u"type:x"_s, u"Ctrl+Y"_s} << u"abx"_s
            << 3 << -1 << -1;
        QTest::newRow("Alt+letter types nothing")
            << name << 4 << QStringList{u"Alt+X"_s} << name << 4 << -1 << -1;
        QTest::newRow("Ctrl+letter types nothing")
            << name << 4 << QStringList{u"Ctrl+Q"_s} << name << 4 << -1 << -1;
    }
    void keys() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        edit_->setFieldText(before);
        edit_->setCursorPosition(cursor);
        press(edit_, steps);
        QCOMPARE(edit_->text(), after);
        QCOMPARE(edit_->cursorPosition(), cursorAfter);
        QCOMPARE(edit_->hasSelectedText(), selectionStart >= 0);
        if (selectionStart >= 0) {
            QCOMPARE(edit_->selectionStart(), selectionStart);
            QCOMPARE(edit_->selectionEnd(), selectionEnd);
        }
    }

    // Return and Escape are the window's (its default and cancel buttons); the field's own keys
    // are its own, never a shortcut of the window.
    void windowKeysPassOn() {
        edit_->setFieldText(u"Mannheim"_s);
        EventWatch window(form_.get());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(edit_, key);
        QCOMPARE(window.keys, (QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
        QCOMPARE(edit_->text(), u"Mannheim"_s);
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Z, Qt::ControlModifier}, std::pair{Qt::Key_Left, Qt::NoModifier},
              std::pair{Qt::Key_X, Qt::NoModifier}}) {
            QKeyEvent override(QEvent::ShortcutOverride, key, modifiers,
                               key == Qt::Key_X ? u"x"_s : QString());
            override.ignore();
            QApplication::sendEvent(edit_, &override);
            QVERIFY(override.isAccepted());
        }
    }

    // Copy, cut and paste go through the clipboard, at the caret and over the selection.
    void clipboard() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        edit_->setFieldText(u"Hans Jörg"_s);
        edit_->setSelection(5, 4);
        QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), u"Jörg"_s);
        edit_->setSelection(0, 4);
        QTest::keyClick(edit_, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), u"Hans"_s);
        QCOMPARE(edit_->text(), u" Jörg"_s);
        QTest::keyClick(edit_, Qt::Key_End);
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit_->text(), u" JörgHans"_s);
        QCOMPARE(edit_->cursorPosition(), 9);
        QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier); // a paste is one step
        QCOMPARE(edit_->text(), u" Jörg"_s);
        // The menu offers what the field can do now.
        edit_->setSelection(1, 2);
        const std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
        QStringList enabled;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text().split(u'\t').first();
        QCOMPARE(enabled, (QStringList{u"&Rückgängig"_s, u"Wieder&herstellen"_s, u"&Ausschneiden"_s,
                                       u"&Kopieren"_s, u"Einf&ügen"_s, u"Löschen"_s, u"Alles auswählen"_s}));
    }

    // The mouse places the caret, a drag selects, a double click takes a word, a third click all.
    void mouse() {
        const QString text = u"Hans Jörg Müller"_s;
        edit_->setFieldText(text);
        const QPoint second = placeOf(edit_, 5);
        const QPoint third = placeOf(edit_, 10);
        const QPoint end = placeOf(edit_, 16);
        const QPoint inSecond = placeOf(edit_, 7);
        QTest::mouseClick(edit_, Qt::LeftButton, {}, second);
        QCOMPARE(edit_->cursorPosition(), 5);
        QVERIFY(!edit_->hasSelectedText());
        QTest::mousePress(edit_, Qt::LeftButton, {}, second);
        QTest::mouseMove(edit_, third);
        QTest::mouseRelease(edit_, Qt::LeftButton, {}, third);
        QCOMPARE(edit_->selectedText(), u"Jörg "_s);
        QTest::mouseClick(edit_, Qt::LeftButton, Qt::ShiftModifier, end);
        QCOMPARE(edit_->selectedText(), u"Jörg Müller"_s);
        QTest::mouseDClick(edit_, Qt::LeftButton, {}, inSecond);
        QCOMPARE(edit_->selectedText(), u"Jörg"_s);
        QTest::mouseClick(edit_, Qt::LeftButton, {}, inSecond);
        QCOMPARE(edit_->selectedText(), text);
    }

    // Text dragged from elsewhere goes in where it is let go, cut by the maximum length.
    void drop() {
        edit_->setFieldText(u"Hans Jörg"_s);
        edit_->setMaxChars(12);
        const QPoint between = placeOf(edit_, 4);
        QMimeData data;
        data.setText(u" Peter Müller"_s);
        QDragEnterEvent enter(between, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit_, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(between, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit_, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(edit_->text(), u"Hans Pe Jörg"_s);
    }

    // An input method's text being composed shows at the caret and is not yet the field's; its
    // commit is typed.
    void inputMethod() {
        edit_->setFieldText(u"ab"_s);
        edit_->setCursorPosition(2);
        const QImage plain = edit_->grab().toImage();
        QInputMethodEvent composing(u"ü"_s, {});
        QApplication::sendEvent(edit_, &composing);
        QCOMPARE(edit_->text(), u"ab"_s);
        QVERIFY(edit_->grab().toImage() != plain);
        QCOMPARE(edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect(), edit_->caretRect());
        QCOMPARE(edit_->inputMethodQuery(Qt::ImSurroundingText).toString(), u"ab"_s);
        QInputMethodEvent commit;
        commit.setCommitString(u"ü"_s);
        QApplication::sendEvent(edit_, &commit);
        QCOMPARE(edit_->text(), u"abü"_s);
        QCOMPARE(edit_->cursorPosition(), 3);
        // An empty event, as an input method sends when the focus comes back, keeps a selection.
        edit_->selectAll();
        QInputMethodEvent nothing;
        QApplication::sendEvent(edit_, &nothing);
        QCOMPARE(edit_->text(), u"abü"_s);
        QCOMPARE(edit_->selectedText(), u"abü"_s);
        // A text composed over a selection replaces it.
        QInputMethodEvent over(u"x"_s, {});
        QApplication::sendEvent(edit_, &over);
        QCOMPARE(edit_->text(), QString());
    }

    // A short text looks as in Qt's own line edit, whole or scrolled to the caret, selected,
    // disabled or masked.
    void looksAsQtsField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selected"); // code units selected from the start
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("masked");
        const QString wide = u"Mannheim, Karlsruhe, Freiburg im Breisgau, Offenburg, Rastatt"_s;
        QTest::newRow("empty") << QString() << 0 << 0 << true << false;
        QTest::newRow("a word") << u"Mannheim"_s << 8 << 0 << true << false;
        QTest::newRow("emoji and accents")
            << family + u" Jörg "_s + germany + eAcute << 0 << 0 << true << false;
        QTest::newRow("wider than the field, caret at the end")
            << wide << int(wide.size()) << 0 << true << false;
        QTest::newRow("wider than the field, caret at the start") << wide << 0 << 0 << true << false;
        QTest::newRow("selected") << u"Mannheim"_s << 4 << 4 << true << false;
        QTest::newRow("disabled") << u"Mannheim"_s << 0 << 0 << false << false;
        QTest::newRow("masked") << u"Geheim"_s << 6 << 0 << true << true;
    }
    void looksAsQtsField() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, selected);
        QFETCH(bool, enabled);
        QFETCH(bool, masked);
        auto* reference = new QLineEdit(form_.get());
        reference->setGeometry(8, 40, 240, 21);
        auto* focus = new QPushButton(form_.get());
        focus->setGeometry(260, 8, 30, 21);
        focus->show();
        reference->show();
        focus->setFocus();
        for (QWidget* field : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(reference)})
            field->setEnabled(enabled);
        edit_->setPasswordChar(masked);
        reference->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        edit_->setFieldText(text);
        reference->setText(text);
        edit_->setCursorPosition(cursor);
        reference->setCursorPosition(cursor);
        if (selected) {
            edit_->setSelection(0, selected);
            reference->setSelection(0, selected);
        }
        QCOMPARE(edit_->grab().toImage(), reference->grab().toImage());
    }

    // Of a text far longer than the field, the stretch around the caret is on view: at the start,
    // in the middle and at the end, reached by the program or by keys, and as it grows there.
    void hugeTextShowsTheCaretsStretch_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("cursor");     // -1: the end
        QTest::addColumn<int>("shownAlike"); // 1: as the text's first 300, -1: as its last 300
        QTest::newRow("at the start") << QStringList() << 0 << 1;
        QTest::newRow("at the end") << QStringList() << -1 << -1;
        QTest::newRow("End from the start") << QStringList{u"End"_s} << 0 << -1;
        QTest::newRow("Home from the end") << QStringList{u"Home"_s} << -1 << 1;
        QTest::newRow("in the middle") << QStringList() << 500000 << 0;
        QTest::newRow("Ctrl+Right in the middle")
            << QStringList{u"Ctrl+Right"_s, u"Ctrl+Right"_s} << 500000 << 0;
        QTest::newRow("Left over the stretch's edge") << QStringList(1200, u"Left"_s) << 500000 << 0;
        QTest::newRow("typed in the middle") << QStringList{u"type:Mannheim"_s} << 500000 << 0;
        QTest::newRow("typed at the end") << QStringList{u"type:Mannheim"_s} << -1 << 0;
        QTest::newRow("Backspace at the end") << QStringList{u"Backspace"_s} << -1 << 0;
    }
    void hugeTextShowsTheCaretsStretch() {
        QFETCH(QStringList, steps);
        QFETCH(int, cursor);
        QFETCH(int, shownAlike);
        const QString huge = longText(1000000);
        edit_->setFieldText(huge);
        edit_->setCursorPosition(cursor < 0 ? int(huge.size()) : cursor);
        press(edit_, steps);
        const QRect field = edit_->contentsRect();
        const QRect caret = edit_->caretRect();
        QVERIFY2(field.contains(caret.center()), qPrintable(u"caret at %1"_s.arg(caret.center().x())));
        QCOMPARE(edit_->cursorPositionAt(caret.center() + QPoint(1, 0)), edit_->cursorPosition());
        // The field shows as many characters as a short text of them would.
        const int left = edit_->cursorPositionAt({field.left() + 3, field.center().y()});
        const int right = edit_->cursorPositionAt({field.right() - 3, field.center().y()});
        QVERIFY2(left <= edit_->cursorPosition() && edit_->cursorPosition() <= right,
                 qPrintable(u"%1 on view from %2 to %3"_s.arg(edit_->cursorPosition()).arg(left).arg(right)));
        QVERIFY2(right - left > 20, qPrintable(u"%1 to %2"_s.arg(left).arg(right)));
        // At either end, each character on view is where a short text of them shows it (to a
        // pixel: a stretch laid out from elsewhere in the text may round differently).
        if (shownAlike) {
            const QString stretch = shownAlike > 0 ? edit_->text().left(300) : edit_->text().right(300);
            auto* same = new Edit(form_.get(), edit_->geometry());
            same->setFieldText(stretch);
            same->setCursorPosition(shownAlike > 0 ? 0 : int(stretch.size()));
            const int shift = int(edit_->text().size() - stretch.size());
            // The characters at the view's end, where the caret stands.
            for (int step = 0; step <= 28; step += 2) {
                const int offset = shownAlike > 0 ? step : int(stretch.size()) - step;
                const int there = shownAlike > 0 ? offset : shift + offset;
                QVERIFY2(std::abs(placeOf(edit_, there).x() - placeOf(same, offset).x()) <= 1,
                         qPrintable(u"offset %1"_s.arg(there)));
            }
        }
    }

    // Walking the caret through a huge text scrolls the view a character at a time, as in a
    // short text: no jump where the stretch laid out moves on.
    void viewScrollsSmoothlyThroughAHugeText() {
        const QString huge = longText(1000000);
        edit_->setFieldText(huge);
        edit_->setCursorPosition(500000);
        const int widest = QFontMetrics(edit_->font()).maxWidth();
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
            int last = edit_->caretRect().x();
            for (int step = 0; step < 2500; ++step) {
                QTest::keyClick(edit_, key);
                const int x = edit_->caretRect().x();
                QVERIFY2(std::abs(x - last) <= widest,
                         qPrintable(u"key %1, step %2: from %3 to %4"_s.arg(key).arg(step).arg(last).arg(x)));
                last = x;
            }
        }
    }

    // The caret blinks, and each blink repaints its rectangle only.
    void caretBlinksInItsRectangle() {
        edit_->setFieldText(longText(200000));
        edit_->setCursorPosition(100000);
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTRY_VERIFY(edit_->hasFocus());
        EventWatch watch(edit_);
        const QRect caret = edit_->caretRect();
        QImage phases[2];
        for (QImage& phase : phases) {
            watch.rects.clear();
            QTRY_VERIFY_WITH_TIMEOUT(!watch.rects.isEmpty(), 60000); // the next blink
            for (const QRect& rect : std::as_const(watch.rects))
                QVERIFY2(
                    caret.contains(rect),
                    qPrintable(
                        u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
            phase = edit_->grab().toImage();
        }
        const QRect changed = difference(phases[0], phases[1]);
        QVERIFY(!changed.isEmpty());
        QVERIFY(caret.contains(changed));
    }

    // A masked field shows a bullet for each code unit, copies nothing and moves by word to its
    // ends; an input method learns nothing of it.
    void maskedField() {
        edit_->setPasswordChar(true);
        edit_->setFieldText(u"Geheim Wort"_s);
        QCOMPARE(edit_->displayText(), QString(11, u'*'));
        const QImage masked = edit_->grab().toImage();
        edit_->setPasswordChar(false);
        const QImage plain = edit_->grab().toImage();
        edit_->setFieldText(QString(11, u'*'));
        QCOMPARE(masked, edit_->grab().toImage());
        QVERIFY(masked != plain);

        edit_->setPasswordChar(true);
        edit_->setFieldText(u"Geheim Wort"_s);
        QGuiApplication::clipboard()->setText(u"vorher"_s);
        press(edit_, {u"Ctrl+A"_s, u"Ctrl+C"_s, u"Ctrl+X"_s});
        QCOMPARE(QGuiApplication::clipboard()->text(), u"vorher"_s);
        QCOMPARE(edit_->text(), u"Geheim Wort"_s);
        const std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
        for (const QAction* action : menu->actions())
            if (action->text().startsWith(u"&Kopieren"_s) || action->text().startsWith(u"&Ausschneiden"_s))
                QVERIFY(!action->isEnabled());
        press(edit_, {u"Home"_s, u"Ctrl+Right"_s});
        QCOMPARE(edit_->cursorPosition(), 11);
        press(edit_, {u"Ctrl+Left"_s});
        QCOMPARE(edit_->cursorPosition(), 0);
        QCOMPARE(edit_->inputMethodQuery(Qt::ImSurroundingText).toString(), QString());
        QVERIFY(edit_->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText);
    }

    // Reached by Tab or Shift+Tab, a field has its whole text selected, to be typed over; left,
    // it keeps none selected. Clicked into, it selects nothing.
    void focusByTabSelectsAll() {
        auto* other = new Edit(form_.get(), {8, 40, 240, 21});
        other->show();
        other->setFieldText(u"Rastatt"_s);
        edit_->setFieldText(u"Mannheim"_s);
        QTRY_VERIFY(edit_->hasFocus());
        QTest::keyClick(edit_, Qt::Key_Tab);
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(other->selectedText(), u"Rastatt"_s);
        QTest::keyClick(other, Qt::Key_Backtab);
        QTRY_VERIFY(edit_->hasFocus());
        QCOMPARE(edit_->selectedText(), u"Mannheim"_s);
        QVERIFY(!other->hasSelectedText());
        QTest::mouseClick(other, Qt::LeftButton, {}, placeOf(other, 2));
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(!other->hasSelectedText());
        QCOMPARE(other->cursorPosition(), 2);
    }

    // The change handler runs once for each real change, typed or set, and not for the same text.
    void changeHandlerOnRealChange() {
        int changes = 0;
        edit_->onChange([&changes] { ++changes; });
        edit_->setFieldText(u"ab"_s);
        edit_->setFieldText(u"ab"_s);
        QCOMPARE(changes, 1);
        press(edit_, {u"End"_s, u"type:c"_s, u"Left"_s, u"Shift+Home"_s, u"Ctrl+C"_s});
        QCOMPARE(changes, 2);
        press(edit_, {u"Ctrl+V"_s}); // the selection replaced by itself
        QCOMPARE(changes, 2);
        press(edit_, {u"Ctrl+Z"_s, u"Ctrl+Y"_s});
        QCOMPARE(changes, 4);
    }

    // Typed, set or pasted, the field keeps the caret where the program put it.
    void setFieldTextKeepsTheCaret() {
        edit_->setFieldText(u"Mannheim"_s);
        edit_->setCursorPosition(3);
        edit_->setFieldText(u"Mannheim!"_s);
        QCOMPARE(edit_->cursorPosition(), 3);
        edit_->setFieldText(u"Ma"_s);
        QCOMPARE(edit_->cursorPosition(), 2);
    }

    void visibleLengthCountsCharacters() {
        QCOMPARE(visibleLength(QString()), 0);
        QCOMPARE(visibleLength(u"Jörg"_s), 4);
        QCOMPARE(visibleLength(family + family), 2);
        QCOMPARE(visibleLength(germany + france + eAcute), 3);
        QCOMPARE(visibleLength(family + germany + france), 3); // Qt 6.4 alone counts 4 here
        QCOMPARE(visibleLength(germany + germany.left(2)), 2); // a lone letter of a flag is one
    }
};

QTEST_MAIN(EditField)
#include "tst_edit.moc"

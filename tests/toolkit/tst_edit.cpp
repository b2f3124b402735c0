// The edit field as a screen reader reads it (every text question at every offset, the end of
// the text included, answered at once; one attribute run; a masked field tells nothing) and as a
// player fills it (the maximum length counts characters as they are seen and cuts none of them).
#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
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

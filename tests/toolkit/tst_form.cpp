// The form toolkit's promises, checked with real key and mouse events on small forms of our own.
#include "support/FirstFrameProbe.h"
#include "support/FlowRobot.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Error.h"
#include "toolkit/FirstFrame.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <algorithm>

using namespace toolkit;
using namespace Qt::StringLiterals;
using R = FlowRobot;

namespace {

// A form with a field, a default OK, a cancel button, a plain button and an Abort button.
struct Sample : Form {
    Sample() : Form(u"Probe"_s, {300, 200}) {
        field = new Edit(this, {8, 8, 100, 21});
        ok = new Button(this, ButtonKind::OK, u"&OK"_s, {8, 40, 75, 25});
        cancel = new Button(this, ButtonKind::Cancel, u"&Zurück"_s, {90, 40, 75, 25});
        plain = new Button(this, ButtonKind::Plain, u"&Weiter"_s, {8, 70, 75, 25});
        abort = new Button(this, ButtonKind::Abort, u"&Aufgeben"_s, {90, 70, 75, 25});
        setTabStops(this, {field, ok, cancel, plain, abort});
        ok->onClick([this] { log << u"ok"_s; });
        cancel->onClick([this] { log << u"cancel"_s; });
        plain->onClick([this] { log << u"plain"_s; });
        abort->onClick([this] { log << u"abort"_s; });
        onActivate([this] { ++activations; });
    }
    Edit* field;
    Button *ok, *cancel, *plain, *abort;
    QStringList log;
    int activations = 0;
};

// The columns from the first to the last that differ from `background` within `rows`.
std::pair<int, int> inkColumns(const QImage& image, const QColor& background, int top, int bottom) {
    int first = image.width(), last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

class FormToolkit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Application> app;
    std::unique_ptr<Form> mainForm;

private Q_SLOTS:
    void init() {
        app = std::make_unique<Application>(u"Der Velmorant"_s, QIcon());
        mainForm = std::make_unique<Form>(u"Haupt"_s, QSize(100, 100));
    }
    void cleanup() {
        mainForm.reset();
        app.reset();
    }

    void keys_data() {
        QTest::addColumn<FlowRobot::Step>("action");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("result");
        const int OK = int(ModalResult::OK), Cancel = int(ModalResult::Cancel),
                  Abort = int(ModalResult::Abort);
        QTest::newRow("Enter in the field presses the default button")
            << R::key(Qt::Key_Return) << QStringList{u"ok"_s} << OK;
        QTest::newRow("keypad Enter too")
            << R::key(Qt::Key_Enter, Qt::KeypadModifier) << QStringList{u"ok"_s} << OK;
        QTest::newRow("Escape presses the cancel button")
            << R::key(Qt::Key_Escape) << QStringList{u"cancel"_s} << Cancel;
        QTest::newRow("Alt+letter presses that button")
            << R::key(Qt::Key_A, Qt::AltModifier) << QStringList{u"abort"_s} << Abort;
        QTest::newRow("close box runs no handler") << R::closeBox() << QStringList{} << Cancel;
        QTest::newRow("Enter on a focused button presses that one") << FlowRobot::Step{[](QWidget* w) {
            auto* form = static_cast<Sample*>(w);
            form->abort->setFocus();
            QTest::keyClick(form->abort, Qt::Key_Return);
        }} << QStringList{u"abort"_s} << Abort;
    }

    void keys() {
        QFETCH(FlowRobot::Step, action);
        QFETCH(QStringList, log);
        QFETCH(int, result);
        Sample form;
        FlowRobot robot({action});
        QCOMPARE(int(form.showModal()), result);
        QCOMPARE(form.log, log);
        QCOMPARE(robot.unexpected, QStringList());
    }

    // A plain button runs its handler and leaves the form open; a disabled default is not pressed,
    // by Enter nor by its accelerator.
    void plainAndDisabledButtons() {
        Sample form;
        form.ok->setEnabled(false);
        FlowRobot robot({R::keyStays(Qt::Key_W, Qt::AltModifier), R::keyStays(Qt::Key_Return),
                         R::keyStays(Qt::Key_O, Qt::AltModifier), R::key(Qt::Key_Escape)});
        form.showModal();
        QCOMPARE(form.log, (QStringList{u"plain"_s, u"cancel"_s}));
        // The accelerator of the disabled button typed nothing into the focused field either.
        QCOMPARE(form.field->text(), QString());
        QCOMPARE(robot.unexpected, QStringList());
    }

    // Alt+letter presses its button at once, before the next key is read: what the player types
    // right after it goes where the press leads, never to the form as it was.
    void acceleratorPressesAtOnce() {
        Sample form;
        QStringList pressedRightAway;
        FlowRobot robot({{[&](QWidget* window) {
            QTest::keyClick(window, Qt::Key_W, Qt::AltModifier);
            pressedRightAway = form.log;
            QTest::keyClick(window, Qt::Key_Escape);
        }}});
        form.showModal();
        QCOMPARE(pressedRightAway, QStringList{u"plain"_s});
        QCOMPARE(robot.unexpected, QStringList());
    }

    // Without a cancel button Escape does nothing: the dialog stays open with the focus where it
    // was, and no handler runs.
    void escapeWithoutCancelButton() {
        Form form(u"Ohne"_s, {200, 100});
        auto* abort = new Button(&form, ButtonKind::Abort, u"&Aufgeben"_s, {8, 8, 75, 25});
        QStringList log;
        abort->onClick([&log] { log << u"abort"_s; });
        QString afterEscape;
        FlowRobot robot({R::keyStays(Qt::Key_Escape), {[&](QWidget* window) {
                             afterEscape = u"%1, focus on %2, handlers run: %3"_s.arg(
                                 form.isVisible() ? u"open"_s : u"closed"_s,
                                 window->focusWidget() == abort ? u"Aufgeben"_s : u"something else"_s,
                                 log.join(u',') + u'.');
                             QTest::keyClick(abort, Qt::Key_Space);
                         }}});
        QCOMPARE(form.showModal(), ModalResult::Abort);
        QCOMPARE(afterEscape, u"open, focus on Aufgeben, handlers run: ."_s);
        QCOMPARE(log, QStringList{u"abort"_s});
        QCOMPARE(robot.unexpected, QStringList());
    }

    // Focus goes to the first tab stop at the first showing and back to the last focused
    // control at the next; the activation hook runs once per showing.
    void focusAndActivation() {
        Sample form;
        QWidget* firstFocus = nullptr;
        FlowRobot robot({{[&](QWidget*) {
                             firstFocus = form.focusWidget();
                             QCOMPARE(form.activations, 1);
                             QTest::mouseClick(form.plain, Qt::LeftButton);
                             form.close();
                         }},
                         {[&](QWidget*) {
                             QCOMPARE(form.focusWidget(), form.plain);
                             form.close();
                         }}});
        form.showModal();
        form.showModal();
        QCOMPARE(firstFocus, form.field);
        QCOMPARE(form.activations, 2);
        QCOMPARE(robot.unexpected, QStringList());
    }

    // A box over the form does not run the activation hook again.
    void activationNotAfterBox() {
        Sample form;
        form.ok->onClick([&form] { showMessage(u"Hallo"_s); });
        FlowRobot robot({R::key(Qt::Key_Return), R::key(Qt::Key_Return)});
        form.showModal();
        QCOMPARE(form.activations, 1);
        QCOMPARE(robot.transcript, (QStringList{u"[Probe]"_s, u"Hallo"_s}));
        QCOMPARE(robot.unexpected, QStringList());
    }

    // An error raised in a handler is shown in the error box; the form stays open.
    void errorInHandler() {
        Sample form;
        form.ok->onClick([] { throw Error(u"Kein Drucker vorhanden"_s); });
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        FlowRobot robot({R::key(Qt::Key_Return),
                         {[&](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             caption = box->windowTitle();
                             icon = box->icon();
                             text = box->text();
                             QTest::keyClick(box, Qt::Key_Escape);
                         }},
                         R::key(Qt::Key_Escape)});
        QCOMPARE(form.showModal(), ModalResult::Cancel);
        QCOMPARE(caption, u"Der Velmorant"_s);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(text, u"Kein Drucker vorhanden."_s);
        QCOMPARE(robot.transcript, (QStringList{u"[Probe]"_s, u"Kein Drucker vorhanden."_s, u"[Probe]"_s}));
        QCOMPARE(robot.unexpected, QStringList());
    }

    void fullStopRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"Fehler"_s << u"Fehler."_s;
        QTest::newRow("full stop") << u"Fehler."_s << u"Fehler."_s;
        QTest::newRow("exclamation sorts before the stop") << u"Fehler!"_s << u"Fehler!"_s;
        QTest::newRow("closing bracket sorts before") << u"(Fehler)"_s << u"(Fehler)"_s;
        QTest::newRow("slash sorts after") << u"a/"_s << u"a/."_s;
        QTest::newRow("umlaut") << u"Geräteä"_s << u"Geräteä."_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void fullStopRule() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(text), shown);
    }

    // The message box: application title, no icon, one OK that Enter and Escape both press.
    void messageBox() {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::Critical;
        int buttons = 0;
        FlowRobot robot({{[&](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             caption = box->windowTitle();
                             icon = box->icon();
                             buttons = int(box->buttons().size());
                             QTest::keyClick(box, Qt::Key_Escape);
                         }},
                         R::key(Qt::Key_Return)});
        showMessage(u"Erste"_s);
        showMessage(u"Zweite"_s);
        // Had Enter not closed the second box, the robot's watchdog would have.
        QCOMPARE(robot.unexpected, QStringList());
        QCOMPARE(robot.transcript, (QStringList{u"Erste"_s, u"Zweite"_s}));
        QCOMPARE(caption, u"Der Velmorant"_s);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
    }

    // A long text wraps at half the screen's width, not at Qt's own 500 px; a short one keeps
    // its line.
    void messageBoxWrapsAtHalfTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("long") << u"Richtig! Es gibt kein Wesen, das so viel Unheil anrichtet wie ein Schwabe "
                                 u"auf Reisen, und darum gehört er an die Spitze jeder Liste der "
                                 u"Staatsfeinde, gleich nach dem Regen am Sonntag."_s
                              << true;
        QTest::newRow("short") << u"STUTTGART???"_s << false;
    }
    void messageBoxWrapsAtHalfTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        int labelWidth = 0, lineHeight = 0, labelHeight = 0;
        FlowRobot robot({{[&](QWidget* w) {
            auto* label = w->findChild<QLabel*>(u"qt_msgbox_label"_s);
            labelWidth = label->width();
            labelHeight = label->height();
            lineHeight = label->fontMetrics().lineSpacing();
            QTest::keyClick(w, Qt::Key_Return);
        }}});
        showMessage(text);
        QCOMPARE(robot.unexpected, QStringList());
        if (wraps) {
            QCOMPARE(labelWidth, half);
            QVERIFY2(labelHeight >= 3 * lineHeight, qPrintable(u"%1 px high"_s.arg(labelHeight)));
        } else {
            QVERIFY(labelWidth < half);
            QVERIFY(labelHeight < 2 * lineHeight);
        }
    }

    // Closing the main window ends every open showing with Cancel; later showings return at once.
    void mainWindowRule() {
        Sample outer;
        Sample inner;
        ModalResult innerResult = ModalResult::None;
        outer.plain->onClick([&] {
            innerResult = inner.showModal();
            showMessage(u"nie"_s);
        });
        FlowRobot robot({R::keyStays(Qt::Key_W, Qt::AltModifier), {[&](QWidget*) { mainForm->close(); }}});
        QCOMPARE(outer.showModal(), ModalResult::Cancel);
        QCOMPARE(innerResult, ModalResult::Cancel);
        QVERIFY(app->isEnding());
        QCOMPARE(robot.transcript, (QStringList{u"[Probe]"_s, u"[Probe]"_s}));
        QCOMPARE(inner.showModal(), ModalResult::Cancel);
        QVERIFY(!inner.isVisible());
        QCOMPARE(robot.unexpected, QStringList());
    }

    // Only the selected radio button is a tab stop; arrows select, click and wrap around.
    void radioButtons() {
        Form form(u"Wahl"_s, {300, 200});
        auto* box = new GroupBox(&form, {8, 8, 150, 100}, u"Gruppe"_s);
        RadioButton* a = new RadioButton(box, {8, 20, 100, 17}, u"A"_s);
        RadioButton* b = new RadioButton(box, {8, 40, 100, 17}, u"B"_s);
        RadioButton* c = new RadioButton(box, {8, 60, 100, 17}, u"C"_s);
        auto* give = new Button(&form, ButtonKind::Cancel, u"&Aufgeben"_s, {180, 8, 75, 25});
        form.setTabStops(&form, {box, give});
        form.setTabStops(box, {a, b, c});
        QStringList clicks;
        a->onClick([&] { clicks << u"A"_s; });
        b->onClick([&] { clicks << u"B"_s; });
        c->onClick([&] { clicks << u"C"_s; });
        QWidget* initialFocus = nullptr;
        QWidget* afterTab = nullptr;
        FlowRobot robot({{[&](QWidget*) {
            initialFocus = form.focusWidget();
            QTest::mouseClick(b, Qt::LeftButton);
            QTest::keyClick(b, Qt::Key_Down);
            QTest::keyClick(c, Qt::Key_Down); // wraps to A
            QTest::keyClick(a, Qt::Key_Up);   // back to C
            QTest::keyClick(c, Qt::Key_Tab);
            afterTab = form.focusWidget();
            QTest::keyClick(give, Qt::Key_Tab);
            QCOMPARE(form.focusWidget(), c);
            QTest::keyClick(c, Qt::Key_Escape);
        }}});
        form.showModal();
        QCOMPARE(initialFocus, give);
        QCOMPARE(clicks, (QStringList{u"B"_s, u"C"_s, u"A"_s, u"C"_s}));
        QVERIFY(c->isChecked() && !a->isChecked() && !b->isChecked());
        QCOMPARE(afterTab, give);
        QVERIFY(!(a->focusPolicy() & Qt::TabFocus));
        QCOMPARE(robot.unexpected, QStringList());
    }

    // A check box or an option takes a click anywhere in its rectangle, past the end of its text.
    void optionsTakeClicksOverTheirWholeRectangle() {
        Form form(u"Wahl"_s, {300, 100});
        auto* check = new CheckBox(&form, {8, 8, 150, 17}, u"X"_s);
        auto* option = new RadioButton(&form, {8, 40, 150, 17}, u"Y"_s);
        QStringList clicks;
        check->onClick([&] { clicks << u"X"_s; });
        option->onClick([&] { clicks << u"Y"_s; });
        FlowRobot robot({{[&](QWidget*) {
            QTest::mouseClick(check, Qt::LeftButton, {}, {145, 8});
            QTest::mouseClick(option, Qt::LeftButton, {}, {145, 8});
            form.close();
        }}});
        form.showModal();
        QCOMPARE(clicks, (QStringList{u"X"_s, u"Y"_s}));
        QVERIFY(check->isChecked() && option->isChecked());
        QCOMPARE(robot.unexpected, QStringList());
    }

    // The change handler runs only on a real change, the user's or the program's.
    void editChangeEvents() {
        Form form(u"Feld"_s, {200, 100});
        auto* edit = new Edit(&form, {8, 8, 100, 21});
        int changes = 0;
        edit->onChange([&] { ++changes; });
        edit->setFieldText(u"abc"_s);
        edit->setFieldText(u"abc"_s);
        QCOMPARE(changes, 1);
        form.show();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, u"d"_s);
        QCOMPARE(changes, 2);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), u"abc"_s);
        QCOMPARE(changes, 3);
    }

    // The maximum length limits typing and pasting, and never cuts what is there.
    void editMaximumLength() {
        Form form(u"Feld"_s, {200, 100});
        auto* edit = new Edit(&form, {8, 8, 100, 21});
        form.show();
        edit->setMaxChars(5);
        QTest::keyClicks(edit, u"abcdefg"_s);
        QCOMPARE(edit->text(), u"abcde"_s);
        edit->setMaxChars(2);
        QCOMPARE(edit->text(), u"abcde"_s);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), u"abcd"_s);
        QTest::keyClicks(edit, u"x"_s);
        QCOMPARE(edit->text(), u"abcd"_s);
        edit->setMaxChars(6);
        edit->setCursorPosition(1);
        edit->insert(u"12345"_s); // a paste is cut to fit, in the middle too
        QCOMPARE(edit->text(), u"a12bcd"_s);
        edit->setMaxChars(0);
        edit->selectAll();
        edit->insert(u"Z"_s); // replacing a selection by a shorter text is allowed
        QCOMPARE(edit->text(), u"Z"_s);
        edit->setFieldText(u"program text longer than any limit"_s);
        QCOMPARE(edit->text(), u"program text longer than any limit"_s);
        edit->setMaxChars(std::nullopt);
        edit->insert(QString(100000, u'x'));
        QCOMPARE(edit->text().size(), 34 + 100000);
    }

    void passwordCharacter() {
        Form form(u"Feld"_s, {200, 100});
        auto* edit = new Edit(&form, {8, 8, 100, 21});
        edit->setPasswordChar(true);
        QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
        QCOMPARE(edit->displayText(), QString());
        edit->setFieldText(u"geheim"_s);
        QCOMPARE(edit->displayText(), u"******"_s);
    }

    // Labels size themselves to their text and keep their left edge: the whole text is drawn,
    // as wide as the font draws it anywhere, and the label ends where its text ends.
    void labelsSizeThemselves() {
        Form form(u"Bild"_s, {400, 60});
        auto* label = new Label(&form, {16, 8}, u"kurz"_s);
        const int shortWidth = label->width();
        const QString text = u"ein deutlich längerer Text"_s;
        label->setCaption(text);
        QCOMPARE(label->x(), 16);
        QVERIFY(label->width() > shortWidth);

        QImage alone(400, 60, QImage::Format_RGB32);
        alone.fill(Qt::white);
        QPainter painter(&alone);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(20, 40), text);
        painter.end();
        const auto [aloneLeft, aloneRight] = inkColumns(alone, Qt::white, 0, alone.height());

        const QImage drawn = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = drawn.pixelColor(drawn.width() - 1, drawn.height() - 1);
        const auto [left, right] = inkColumns(drawn, background, label->y(), label->geometry().bottom() + 1);
        QVERIFY2(qAbs((right - left) - (aloneRight - aloneLeft)) <= 1,
                 qPrintable(u"ink %1 px wide instead of %2"_s.arg(right - left).arg(aloneRight - aloneLeft)));
        QVERIFY(left >= label->x());
        QVERIFY2(
            right <= label->geometry().right() && label->geometry().right() - right <= 3,
            qPrintable(u"the text ends at %1, the label at %2"_s.arg(right).arg(label->geometry().right())));
    }

    // The first showing centres the form; later showings keep where it was moved.
    void placement() {
        Sample form;
        FlowRobot robot({{[&](QWidget*) {
                             const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                             QVERIFY(qAbs(form.geometry().center().x() - screen.center().x()) <= 1);
                             form.move(10, 20);
                             form.close();
                         }},
                         {[&](QWidget*) {
                             QCOMPARE(form.pos(), QPoint(10, 20));
                             form.close();
                         }}});
        form.showModal();
        form.showModal();
        QCOMPARE(robot.unexpected, QStringList());
    }

    // A hidden form keeps no picture of itself (two dozen forms would hold megabytes), and is
    // drawn whole into a new one when shown again.
    void hiddenFormHoldsNoBackBuffer() {
        Sample form;
        const auto onScreen = [&form] {
            auto* buffer = dynamic_cast<QImage*>(form.backingStore()->paintDevice());
            return buffer ? buffer->convertToFormat(QImage::Format_RGB32) : QImage();
        };
        const auto drawn = [&form] { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QSize shownBuffer;
        FlowRobot robot({{[&](QWidget*) {
                             shownBuffer = form.backingStore()->size();
                             form.field->setText(u"Karlsruhe"_s);
                             form.close();
                         }},
                         {[&](QWidget*) {
                             QTRY_COMPARE(onScreen().size(), drawn().size());
                             QTRY_COMPARE(onScreen(), drawn());
                             form.close();
                         }}});
        form.showModal();
        QCOMPARE(shownBuffer, form.size());
        QVERIFY(form.backingStore()->size().width() * form.backingStore()->size().height() <= 1);
        form.showModal();
        QCOMPARE(robot.unexpected, QStringList());
    }

    // What waits for a window's first frame waits for the first expose after a showing the
    // program asked for: before Qt draws it, or from the event loop after. A window that is
    // merely exposed again runs nothing; each showing arms the watch anew, also when the native
    // window has been made anew in between; what is handed in once the frame is out runs at the
    // next turn of the event loop; a showing hidden before its frame drops what belonged to it.
    void firstFrameOfEachShowing() {
        struct Recreatable : Sample {
            using QWidget::destroy;
        } form;
        QStringList seen;
        const auto watch = [&](const QString& what) {
            atFirstFrame(&form, FrameMoment::BeforeDrawn, [&seen, what] { seen << what + u" before"_s; });
            atFirstFrame(&form, FrameMoment::AfterDrawn, [&seen, what] { seen << what + u" after"_s; });
        };
        const auto exposeAgain = [&form] {
            QExposeEvent again{QRegion(0, 0, 10, 10)};
            QCoreApplication::sendEvent(form.windowHandle(), &again);
            QCoreApplication::processEvents();
        };

        watch(u"first"_s);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(seen, (QStringList{u"first before"_s, u"first after"_s}));

        atFirstFrame(&form, FrameMoment::BeforeDrawn, [&seen] { seen << u"second before"_s; });
        exposeAgain();
        QCOMPARE(seen.size(), 2);
        atFirstFrame(&form, FrameMoment::AfterDrawn, [&seen] { seen << u"already drawn"_s; });
        QCOMPARE(seen.size(), 2);
        QTRY_COMPARE(seen.last(), u"already drawn"_s);

        form.hide();
        form.destroy(); // the next showing makes a new native window
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(seen.last(), u"second before"_s);
        QCOMPARE(form.activations, 2);

        form.hide();
        watch(u"third"_s);
        form.show();
        form.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(seen.last(), u"third after"_s);
        QVERIFY(!seen.contains(u"third before"_s));
        QCOMPARE(form.activations, 3);
    }

    // An error raised by the activation hook is shown once the form's first frame has been
    // drawn: the box never opens from inside the drawing of the frame it interrupts.
    void activationErrorAfterTheFirstFrame() {
        struct Failing : Sample {
            Failing() {
                onActivate([] { throw Error(u"Die Datei fehlt"_s); });
            }
            void paintEvent(QPaintEvent* event) override {
                painted = true;
                Sample::paintEvent(event);
            }
            bool painted = false;
        } form;
        bool paintedBeforeBox = false;
        FlowRobot robot({{[&](QWidget* box) {
            paintedBeforeBox = form.painted;
            QTest::keyClick(box, Qt::Key_Return);
        }}});
        form.show();
        QTRY_COMPARE(robot.transcript, QStringList{u"Die Datei fehlt."_s});
        QVERIFY(paintedBeforeBox);
        QCOMPARE(robot.unexpected, QStringList());
    }

    // Preparing a form for its first showing makes its native window and nothing anyone can see:
    // it stays hidden, runs no activation, decodes no picture, and its first frame is the one a
    // form never prepared draws.
    void preparedForItsFirstShowing() {
        struct WithPicture : Sample {
            WithPicture() {
                picture = new Picture(this, {200, 8, 64, 64}, u":/assets/images/arms-great-256.png"_s);
            }
            Picture* picture;
        };
        WithPicture prepared, plain;
        auto* preparedProbe = new FirstFrameProbe(&prepared);
        auto* plainProbe = new FirstFrameProbe(&plain);
        prepared.prepareFirstShowing();
        QVERIFY(prepared.testAttribute(Qt::WA_WState_Created));
        QVERIFY(!plain.testAttribute(Qt::WA_WState_Created));
        QVERIFY(!prepared.isVisible());
        QCOMPARE(prepared.activations, 0);
        QVERIFY(prepared.picture->pixmap().isNull());

        // The first frame on screen is already the whole form, picture included: the same as
        // the form drawn anew once it has settled, and the same as an unprepared form's.
        const auto firstFrame = [](WithPicture& form, FirstFrameProbe* probe) {
            QImage settled;
            FlowRobot robot({{[&form, &settled, probe](QWidget*) {
                QTRY_VERIFY(form.activations == 1);
                QTRY_VERIFY(!probe->frame.isNull());
                settled = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
                form.close();
            }}});
            form.showModal();
            QCOMPARE(robot.unexpected, QStringList());
            QCOMPARE(probe->frame, settled);
        };
        firstFrame(prepared, preparedProbe);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!prepared.picture->pixmap().isNull());
        firstFrame(plain, plainProbe);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(preparedProbe->frame, plainProbe->frame);
    }
};

QTEST_MAIN(FormToolkit)
#include "tst_form.moc"

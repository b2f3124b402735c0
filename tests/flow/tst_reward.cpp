// The reward after a passed test: the congratulations dialog with its music, the name entry with
// its 25-character budget, and the certificate sheet shown or printed on a private CUPS server
// with a PDF printer, the music played into a private PulseAudio server.
#include "app/UHaupt.h"
#include "dialogs/reward/Unit16.h"
#include "dialogs/reward/Unit22.h"
#include "dialogs/reward/Unit23.h"
#include "dialogs/side/Unit18.h"
#include "support/FirstFrameProbe.h"
#include "support/FlowRobot.h"
#include "support/PrivateServers.h"
#include "support/Processes.h"
#include "support/QuizRun.h"
#include "support/TuneFiles.h"
#include "toolkit/Printer.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using Steps = QList<FlowRobot::Step>;
using R = FlowRobot;
using namespace Qt::StringLiterals;

namespace {

const QString congratulations = u"[SIE SIND JETZT BADISCHER STAATSBÜRGER]"_s;
const QString nameEntry = u"[Velmorant]"_s;
const QString sheet = u"[Urkunde]"_s;
const QString membership = u"[Larvinor e.V.]"_s;

// Puts the organ chord of a second where the program looks for its music.
bool placeOrganMidi() {
    return writeFile(u"musik1.mid"_s, midi::organFile(192));
}

// A change to one of the two name fields, made with real keys or a real paste.
struct NameEdit {
    enum Kind { Type, Paste, Erase } kind;
    bool first; // the first-name field, else the last-name field
    QString text;
    int count = 0;

    void applyTo(TFName* dialog) const {
        toolkit::Edit* field = first ? dialog->EVorname : dialog->ENachname;
        field->setFocus();
        field->setCursorPosition(int(field->text().size()));
        switch (kind) {
        case Type:
            FlowRobot::typeText(field, text);
            break;
        case Paste:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Erase:
            for (int i = 0; i < count; ++i)
                QTest::keyClick(field, Qt::Key_Backspace);
            break;
        }
    }
};
using NameEdits = QList<NameEdit>;

NameEdit typeFirst(const QString& text) {
    return {NameEdit::Type, true, text};
}
NameEdit typeLast(const QString& text) {
    return {NameEdit::Type, false, text};
}
NameEdit pasteFirst(const QString& text) {
    return {NameEdit::Paste, true, text};
}
NameEdit pasteLast(const QString& text) {
    return {NameEdit::Paste, false, text};
}
NameEdit eraseFirst(int count) {
    return {NameEdit::Erase, true, {}, count};
}

} // namespace

Q_DECLARE_METATYPE(NameEdits)

class Reward : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<PrivateServer> sound_, print_;
    std::unique_ptr<Velmorant> program;

    bool ending() const { return program->application.isEnding(); }

    // What the step driver does from the congratulations dialog on, without the info dialog,
    // inside a run whose music has not been started yet.
    void driveFrom(int32_t step) {
        program->state.MusikAusstehend = true;
        program->state.Schritt = step;
        showAsDriver(*program, [this] { return program->state.Schritt != Step::Ende; });
    }

    Finished cups(const QString& command, const QStringList& arguments) { return run(command, arguments); }
    QStringList pdfs() const {
        return QDir(print_->value(u"PDF_DIR"_s)).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
    }
    QString pagesOf(const QString& pdf) const {
        const Finished info = run(u"pdfinfo"_s, {QDir(print_->value(u"PDF_DIR"_s)).filePath(pdf)});
        return QRegularExpression(u"^Pages:\\s+(\\d+)$"_s, QRegularExpression::MultilineOption)
            .match(info.output)
            .captured(1);
    }

    R::Step checkNameEntry(std::function<void(TFName*)> check, R::Step then) {
        return {[this, check, then](QWidget* window) {
            check(program->FName.get());
            then.act(window);
        }};
    }
    R::Step typeName(const QString& first, const QString& last, int key, Qt::KeyboardModifiers mods = {}) {
        return {[this, first, last, key, mods](QWidget*) {
            TFName* dialog = program->FName.get();
            FlowRobot::typeText(dialog->EVorname, first);
            QTest::keyClick(dialog->EVorname, Qt::Key_Tab);
            FlowRobot::typeText(dialog->ENachname, last);
            QTest::keyClick(dialog->ENachname, Qt::Key(key), mods);
        }};
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { program = createProgram(); }
    void cleanup() { program.reset(); }

    void passedRunEndsThroughTheMembershipNotice();
    void showThenPrintThenBack();
    void sheetShowsNameAndDateOnWhite();
    void nameBudget_data();
    void nameBudget();
    void nameReachesTheSheetAsTyped();
    void sheetComesBackAsLeft();
    void incompleteNameOffersOnlyAbbrechen();
    void abbrechenKeepsTheLastName();
    void showAfterPrintPrintsNothing();
    void welcomeLooksForTheMusicOnce_data();
    void welcomeLooksForTheMusicOnce();
    void missingMusicIsReportedAtEachShowing();
    void musicStartsOncePerRun();
    void musicFailureAfterTheDialogHasClosed();
    void printerFailures_data();
    void printerFailures();
};

void Reward::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path())); // "musik1.mid" is looked up here, as in the program
    QVERIFY(QDir(dir_.path()).mkpath(u"home"_s));
    qputenv("HOME", QFile::encodeName(dir_.filePath(u"home"_s))); // no user lpoptions
    // ALSA's default goes through the private sound server: no test reaches real hardware.
    QVERIFY(routeAlsaThroughPulse(dir_.path()));
    sound_ = PrivateServer::sound(dir_.path());
    sound_->exportClientVariables();
    print_ = PrivateServer::print(dir_.path());
    print_->exportClientVariables(); // never the machine's own printers
}

void Reward::cleanupTestCase() {
    print_.reset();
    sound_.reset();
}

// The whole driver: the last question's jump code, the right answer, then "Ende".
void Reward::passedRunEndsThroughTheMembershipNotice() {
    program->FVelmorant->show();
    QVERIFY(QTest::qWaitForWindowExposed(program->FVelmorant.get()));
    FlowRobot robot(
        Steps{R::typeAndEnter(u"5830264"_s), R::typeAndEnter(u"Rastatt"_s), R::key(Qt::Key_Return)} +
        passEnding(program));
    QTest::keyClick(program->FVelmorant.get(), Qt::Key_Return);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{u"[Passworteingabe]"_s, u"[DIE LETZE FRAGE]"_s,
                                            u"SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"_s, congratulations,
                                            membership, u"[Info]"_s}));
    QVERIFY(ending());
}

// Show first, then print from the same name: one page per "Drucken", none for "Nur Anzeigen".
void Reward::showThenPrintThenBack() {
    if (!print_->isRunning())
        QSKIP(qPrintable(print_->failure()));
    const QStringList before = pdfs();
    QStringList namesOnSheet;
    const R::Step readSheetAndClose{[this, &namesOnSheet](QWidget* window) {
        namesOnSheet.append(program->FUrkunde->LName->text());
        QCOMPARE(program->state.Schritt, Step::Glueckwunsch); // set on activation
        window->close();
    }};
    FlowRobot robot({R::key(Qt::Key_U, Qt::AltModifier),
                     typeName(u"Erika"_s, u"Mustermann"_s, Qt::Key_Return), // "Nur Anzeigen" is default
                     readSheetAndClose,
                     R::key(Qt::Key_Return), // the focus came back to "Urkunde"
                     checkNameEntry(
                         [](TFName* dialog) {
                             QCOMPARE(dialog->EVorname->text(), u"Erika"_s);
                             QCOMPARE(dialog->ENachname->text(), u"Mustermann"_s);
                             QVERIFY(dialog->BtnPrint->isEnabled());
                         },
                         R::key(Qt::Key_D, Qt::AltModifier)),
                     readSheetAndClose, R::key(Qt::Key_U, Qt::AltModifier),
                     R::clickButton([this] { return program->FName->BtnPrint; }), readSheetAndClose,
                     R::key(Qt::Key_E, Qt::AltModifier), R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript,
             (QStringList{congratulations, nameEntry, sheet, congratulations, nameEntry, sheet,
                          congratulations, nameEntry, sheet, congratulations, membership}));
    QCOMPARE(namesOnSheet, QStringList(3, u"Erika Mustermann"_s));
    QCOMPARE(program->state.UrkundenName, u"Erika Mustermann"_s);
    QCOMPARE(program->state.UrkundeDrucken, uint8_t(1));

    QVERIFY(waitUntilPrintQueueIsIdle(QProcessEnvironment::systemEnvironment())); // nothing more comes
    const QStringList after = pdfs();
    QCOMPARE(after.size(), before.size() + 2); // two jobs
    for (const QString& pdf : after)
        if (!before.contains(pdf))
            QCOMPARE(pagesOf(pdf), u"1"_s);
}

void Reward::sheetShowsNameAndDateOnWhite() {
    TFUrkunde* urkunde = program->FUrkunde.get();
    QCOMPARE(urkunde->windowTitle(), u"Urkunde"_s);
    QVERIFY(urkunde->maximumSize().width() > urkunde->width()); // sizeable
    QVERIFY(urkunde->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(urkunde->children().indexOf(urkunde->Image1), 0); // the frame lies beneath all else

    // The longest name the entry allows: it grows to the right, on one line, neither cut nor wrapped.
    const QString longName = u"Maximilian-Alexander Öztürk"_s.left(26);
    program->state.UrkundenName = longName;
    program->state.UrkundeDrucken = 0;
    QImage picture;
    QSize outer;
    FlowRobot robot({{[urkunde, &picture, &outer](QWidget* window) {
        picture = toolkit::Printer::renderClientArea(urkunde);
        outer = window->frameGeometry().size();
        window->close();
    }}});
    program->state.Schritt = Step::Urkunde;
    urkunde->showModal();
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, QStringList{sheet});
    QCOMPARE(program->state.Schritt, Step::Glueckwunsch);
    QCOMPARE(urkunde->LName->text(), longName);
    QCOMPARE(urkunde->LName->pos(), QPoint(48, 48));
    QVERIFY(urkunde->LName->width() >= urkunde->LName->fontMetrics().horizontalAdvance(longName));
    QVERIFY(urkunde->LName->height() < 2 * urkunde->LName->fontMetrics().height());
    // The suites run with LC_ALL=C.UTF-8, no configured locale: the German short date.
    QCOMPARE(urkunde->LDatum->text(), QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    QCOMPARE(urkunde->LDatum->pos(), QPoint(200, 528));

    // The whole window, frame and title bar included, is designed 477 x 673; what is left inside
    // the frame the platform really draws is the client area, and that is what is drawn.
    QCOMPARE(outer, QSize(477, 673));
    QCOMPARE(picture.size(), urkunde->size());
    QCOMPARE(QColor(picture.pixel(5, 5)), QColor(Qt::white));     // the sheet outside the frame
    QCOMPARE(QColor(picture.pixel(29, 300)), QColor(Qt::black));  // the frame's outer line
    QCOMPARE(QColor(picture.pixel(240, 265)), QColor(Qt::white)); // the frame's white is not drawn
}

void Reward::nameBudget_data() {
    QTest::addColumn<NameEdits>("edits");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("firstMax");
    QTest::addColumn<int>("lastMax");
    QTest::addColumn<bool>("choices");

    const QString x22(22, u'x'), y25(25, u'y');
    QTest::newRow("22 in the first name leave 3 for the last")
        << NameEdits{typeFirst(x22 + u"xx"_s), typeLast(u"Abcdef"_s)} << x22 << u"Abc"_s << 22 << 3 << true;
    QTest::newRow("a character typed and deleted gives the last name 25")
        << NameEdits{typeFirst(u"a"_s), eraseFirst(1), typeLast(y25 + u"yy"_s), typeFirst(u"b"_s)}
        << QString() << y25 << 0 << 25 << false;
    QTest::newRow("deleting raises the other limit")
        << NameEdits{typeFirst(x22), typeLast(u"Abc"_s), eraseFirst(4), typeLast(u"defgh"_s)}
        << QString(18, u'x') << u"Abcdefg"_s << 18 << 7 << true;
    QTest::newRow("a paste is cut to fit")
        << NameEdits{typeLast(u"Mustermann"_s), pasteFirst(QString(30, u'z'))} << QString(15, u'z')
        << u"Mustermann"_s << 15 << 10 << true;
    QTest::newRow("blanks typed at either end vanish, so a typed inner blank does too")
        << NameEdits{typeFirst(u" Anna Lena "_s), typeLast(u"  "_s)} << u"AnnaLena"_s << QString() << 25 << 17
        << false;
    QTest::newRow("pasted tabs and blanks around a name are trimmed, inner blanks stay")
        << NameEdits{pasteFirst(u"\tAnna Lena \t"_s), pasteLast(u" \u00e4rger\r\n"_s)} << u"Anna Lena"_s
        << u"\u00e4rger"_s << 20 << 16 << true;
    // Trimmed are the characters at or below the blank, nothing else: a no-break space is part
    // of the name, a control character is not.
    QTest::newRow("a no-break space at either end stays, control characters go")
        << NameEdits{pasteFirst(u"\u00a0Anna\u00a0"_s), pasteLast(u"\u0001M\u00fcller\u001f"_s)}
        << u"\u00a0Anna\u00a0"_s << u"M\u00fcller"_s << 19 << 19 << true;
    QTest::newRow("blanks only count as empty")
        << NameEdits{pasteFirst(u"   "_s), typeLast(u"Abc"_s)} << QString() << u"Abc"_s << 22 << 25 << false;
    // Characters as the player sees them: a family emoji is one, and none is cut in half.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    QTest::newRow("two family emoji use two of the 25")
        << NameEdits{pasteFirst(family + family), pasteLast(QString(30, u'n'))} << family + family
        << QString(23, u'n') << 2 << 23 << true;
    QTest::newRow("an emoji pasted into the last place is kept whole")
        << NameEdits{typeFirst(x22), pasteLast(u"ab"_s + family + u"c"_s)} << x22 << u"ab"_s + family << 22
        << 3 << true;
    QTest::newRow("an emoji pasted beyond the last place is refused whole")
        << NameEdits{typeFirst(x22), pasteLast(u"abc"_s + family)} << x22 << u"abc"_s << 22 << 3 << true;
    QTest::newRow("a 100000-character paste")
        << NameEdits{pasteLast(QString(100000, u'q'))} << QString() << QString(22, u'q') << 3 << 22 << false;
}

// The two fields share 25 characters; each change trims both and gives the other what is left.
void Reward::nameBudget() {
    QFETCH(NameEdits, edits);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, firstMax);
    QFETCH(int, lastMax);
    QFETCH(bool, choices);
    TFName* dialog = program->FName.get();
    // Then, whatever is typed on into one field and then the other, the two fill up to 25.
    const R::Step typeOn{[dialog](QWidget*) {
        FlowRobot::typeText(dialog->EVorname, QString(30, u'v'));
        FlowRobot::typeText(dialog->ENachname, QString(30, u'n'));
        QTest::keyClick(dialog->ENachname, Qt::Key_Escape);
    }};
    FlowRobot robot({{[dialog, edits](QWidget*) {
                         for (const NameEdit& edit : edits)
                             edit.applyTo(dialog);
                         QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
                     }},
                     typeOn});
    program->state.Schritt = Step::NamensEingabe;
    dialog->showModal();
    QCOMPARE(robot.transcript, QStringList{nameEntry});
    QCOMPARE(program->state.Schritt, Step::Glueckwunsch);
    QCOMPARE(dialog->EVorname->text(), first);
    QCOMPARE(dialog->ENachname->text(), last);
    QCOMPARE(dialog->EVorname->maxChars(), firstMax);
    QCOMPARE(dialog->ENachname->maxChars(), lastMax);
    QCOMPARE(dialog->BtnPrint->isEnabled(), choices);
    QCOMPARE(dialog->BtnShow->isEnabled(), choices);
    program->state.Schritt = Step::NamensEingabe;
    dialog->showModal();
    QCOMPARE(toolkit::visibleLength(dialog->EVorname->text()) +
                 toolkit::visibleLength(dialog->ENachname->text()),
             25);
    QCOMPARE(robot.unexpected, QStringList());
}

// The name stands on the sheet as it was entered, inner blanks and tabs included, and the
// sheet's first frame already shows it with the date.
void Reward::nameReachesTheSheetAsTyped() {
    TFName* dialog = program->FName.get();
    TFUrkunde* urkunde = program->FUrkunde.get();
    FlowRobot robot(
        {{[dialog](QWidget*) {
             for (const NameEdit& edit : {pasteFirst(u"Anna  Lena"_s), pasteLast(u"Muster\tmann"_s)})
                 edit.applyTo(dialog);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); // "Nur Anzeigen"
         }},
         R::closeBox()});
    program->state.Schritt = Step::NamensEingabe;
    dialog->showModal();
    QCOMPARE(program->state.Schritt, Step::Urkunde);
    QCOMPARE(program->state.UrkundenName, u"Anna  Lena Muster\tmann"_s);
    auto* probe = new FirstFrameProbe(urkunde);
    const auto cleanup = qScopeGuard([probe] { delete probe; });
    urkunde->showModal();
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{nameEntry, sheet}));
    QCOMPARE(urkunde->LName->text(), u"Anna  Lena Muster\tmann"_s);
    QVERIFY(!probe->frame.isNull());
    // The first frame against the sheet drawn now: name and date were in it from the start.
    const QImage drawn = urkunde->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const toolkit::Label* label : {urkunde->LName, urkunde->LDatum}) {
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(probe->frame.copy(label->geometry()), drawn.copy(label->geometry()));
    }
}

// A sheet the player enlarged and moved comes back the same size in the same place.
void Reward::sheetComesBackAsLeft() {
    TFUrkunde* urkunde = program->FUrkunde.get();
    QRect left;
    QRect shownAgain;
    FlowRobot robot({{[&left](QWidget* window) {
                         window->resize(window->size() + QSize(60, 40));
                         window->move(window->pos() + QPoint(-20, 30));
                         left = window->geometry();
                         window->close();
                     }},
                     {[&shownAgain](QWidget* window) {
                         shownAgain = window->geometry();
                         window->close();
                     }}});
    for (int showing = 0; showing < 2; ++showing) {
        program->state.Schritt = Step::Urkunde;
        urkunde->showModal();
    }
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{sheet, sheet}));
    QCOMPARE(shownAgain, left);
}

// At the first showing only "Abbrechen" can be pressed: Enter and clicks on the other two do
// nothing, Escape goes back.
void Reward::incompleteNameOffersOnlyAbbrechen() {
    TFName* dialog = program->FName.get();
    FlowRobot robot({{[dialog](QWidget* window) {
                          QCOMPARE(dialog->focusWidget(), dialog->EVorname);
                          QCOMPARE(dialog->EVorname->maxChars(), 22);
                          QCOMPARE(dialog->ENachname->maxChars(), 22);
                          QVERIFY(!dialog->BtnPrint->isEnabled());
                          QVERIFY(!dialog->BtnShow->isEnabled());
                          FlowRobot::typeText(dialog->EVorname, u"Hans"_s);
                          QTest::keyClick(window->focusWidget(), Qt::Key_Return);
                          QTest::mouseClick(dialog->BtnPrint, Qt::LeftButton);
                          QTest::mouseClick(dialog->BtnShow, Qt::LeftButton);
                      },
                      true},
                     R::closeBox(),
                     R::key(Qt::Key_Escape)});
    program->state.Schritt = Step::NamensEingabe;
    while (program->state.Schritt == Step::NamensEingabe && robot.unexpected.isEmpty())
        dialog->showModal();
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{nameEntry, nameEntry}));
    QCOMPARE(program->state.Schritt, Step::Glueckwunsch);
    QCOMPARE(program->state.UrkundenName, QString());
    QCOMPARE(dialog->EVorname->text(), u"Hans"_s);
}

// "Abbrechen" leaves the name and the choice of the last "Nur Anzeigen" or "Drucken".
void Reward::abbrechenKeepsTheLastName() {
    FlowRobot robot({R::key(Qt::Key_U, Qt::AltModifier),
                     typeName(u"Erika"_s, u"Mustermann"_s, Qt::Key_Return), R::closeBox(),
                     R::key(Qt::Key_U, Qt::AltModifier),
                     checkNameEntry(
                         [](TFName* dialog) {
                             QTest::keyClick(dialog->EVorname, Qt::Key_A, Qt::ControlModifier);
                             FlowRobot::typeText(dialog->EVorname, u"Max"_s);
                         },
                         R::clickButton([this] { return program->FName->BitBtn2; })),
                     R::key(Qt::Key_E, Qt::AltModifier), R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{congratulations, nameEntry, sheet, congratulations, nameEntry,
                                            congratulations, membership}));
    QCOMPARE(program->state.UrkundenName, u"Erika Mustermann"_s);
    QCOMPARE(program->state.UrkundeDrucken, uint8_t(0));
    QCOMPARE(program->FName->EVorname->text(), u"Max"_s);
}

// "Nur Anzeigen" after "Drucken" shows the sheet without printing: one page in all.
void Reward::showAfterPrintPrintsNothing() {
    if (!print_->isRunning())
        QSKIP(qPrintable(print_->failure()));
    const QStringList before = pdfs();
    QList<int> printFlagOnSheet;
    const R::Step readSheetAndClose{[this, &printFlagOnSheet](QWidget* window) {
        printFlagOnSheet.append(program->state.UrkundeDrucken);
        window->close();
    }};
    FlowRobot robot({R::key(Qt::Key_U, Qt::AltModifier),
                     typeName(u"Erika"_s, u"Mustermann"_s, Qt::Key_D, Qt::AltModifier), readSheetAndClose,
                     R::key(Qt::Key_U, Qt::AltModifier), R::key(Qt::Key_N, Qt::AltModifier),
                     readSheetAndClose, R::key(Qt::Key_E, Qt::AltModifier), R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{congratulations, nameEntry, sheet, congratulations, nameEntry,
                                            sheet, congratulations, membership}));
    QCOMPARE(printFlagOnSheet, (QList<int>{1, 0}));
    QCOMPARE(program->state.UrkundeDrucken, uint8_t(0));
    QVERIFY(waitUntilPrintQueueIsIdle(QProcessEnvironment::systemEnvironment())); // nothing more comes
    QCOMPARE(pdfs().size(), before.size() + 1);
}

void Reward::welcomeLooksForTheMusicOnce_data() {
    QTest::addColumn<QString>("atStart");   // what "musik1.mid" is when the welcome window appears
    QTest::addColumn<bool>("refocus");      // the welcome window has the focus once more before the run
    QTest::addColumn<QString>("thenMusic"); // what it is made afterwards
    QTest::addColumn<bool>("musikDa");
    QTest::addColumn<QStringList>("atCongratulations"); // boxes over the congratulations
    const QString rubbish =
        u"Die Datei „musik1.mid“ ist keine gültige MIDI-Datei: der MIDI-Dateikopf fehlt."_s;
    const QString gone = u"Die Datei „musik1.mid“ wurde nicht gefunden."_s;
    // A run starts with the music pending although nothing set it before: it is tried, and this
    // file is no music.
    QTest::newRow("a file") << u"file"_s << false << u"file"_s << true << QStringList{rubbish};
    QTest::newRow("a folder is no file") << u"folder"_s << false << u"folder"_s << false << QStringList{};
    QTest::newRow("made after the window appeared")
        << u"none"_s << false << u"file"_s << false << QStringList{};
    QTest::newRow("made after, the window focused again")
        << u"none"_s << true << u"file"_s << false << QStringList{};
    QTest::newRow("removed after, the window focused again")
        << u"file"_s << true << u"none"_s << true << QStringList{gone};
}

// The welcome window looks for a plain file "musik1.mid" once, when it first has the focus; the
// run's start asks for the music whatever the state held before.
void Reward::welcomeLooksForTheMusicOnce() {
    QFETCH(QString, atStart);
    QFETCH(bool, refocus);
    QFETCH(QString, thenMusic);
    QFETCH(bool, musikDa);
    QFETCH(QStringList, atCongratulations);
    const auto make = [](const QString& what) {
        QDir here;
        here.rmdir(u"musik1.mid"_s);
        QFile::remove(u"musik1.mid"_s);
        if (what == u"folder"_s)
            QVERIFY(here.mkdir(u"musik1.mid"_s));
        if (what == u"file"_s) {
            QFile file(u"musik1.mid"_s);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not music") == 9);
        }
    };
    make(atStart);
    const auto cleanUp = qScopeGuard([&make] { make(u"none"_s); });
    QVERIFY(!program->state.MusikAusstehend);

    Steps script;
    if (refocus) // "Nein", its message, and the info dialog's close box lead back to the window
        script << R::key(Qt::Key_Return) << R::closeBox();
    script << R::typeAndEnter(u"5830264"_s) << R::typeAndEnter(u"Rastatt"_s) << R::key(Qt::Key_Return);
    script << enters(atCongratulations.size()) << passEnding(program);
    FlowRobot robot(script);
    TFVelmorant* welcome = program->FVelmorant.get();
    welcome->show();
    QVERIFY(QTest::qWaitForWindowActive(welcome));
    if (refocus) {
        QTest::keyClick(welcome, Qt::Key_Escape);
        QVERIFY(welcome->isVisible());
        welcome->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(welcome));
    }
    make(thenMusic);
    if (refocus) {
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        welcome->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(welcome));
    }
    QCOMPARE(program->state.MusikDa, musikDa);
    QTest::keyClick(welcome, Qt::Key_Return);
    QCOMPARE(robot.unexpected, QStringList());
    const QStringList before =
        refocus ? QStringList{u"So feige kann nur ein Schwabe sein!"_s, u"[Info]"_s} : QStringList{};
    const QStringList run{u"[Passworteingabe]"_s, u"[DIE LETZE FRAGE]"_s,
                          u"SIE HABEN ALLE FRAGEN RICHTIG BEANTWORTET!"_s};
    // A box over the congratulations appears before them.
    QCOMPARE(robot.transcript,
             (before + run + atCongratulations + QStringList{congratulations, membership, u"[Info]"_s}));
    QCOMPARE(program->state.MusikDa, musikDa);
    QVERIFY(ending());
}

// The file was there at start-up but is gone: one error box per showing, the buttons still work.
void Reward::missingMusicIsReportedAtEachShowing() {
    program->state.MusikDa = true;
    const QString error = u"Die Datei „musik1.mid“ wurde nicht gefunden."_s;
    FlowRobot robot({R::key(Qt::Key_Return), R::closeBox(), R::key(Qt::Key_Return),
                     R::key(Qt::Key_U, Qt::AltModifier), R::key(Qt::Key_Escape), R::key(Qt::Key_Return),
                     R::keyStays(Qt::Key_Escape), R::key(Qt::Key_E, Qt::AltModifier),
                     R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript, (QStringList{error, congratulations, error, congratulations, nameEntry, error,
                                            congratulations, membership}));
    QVERIFY(program->state.MusikAusstehend);
    QVERIFY(!program->FText1->MediaPlayer1->isOpen());
}

// Started at the first showing; later showings neither restart it nor open the file again.
void Reward::musicStartsOncePerRun() {
    if (!sound_->isRunning())
        QSKIP(qPrintable(sound_->failure()));
    QVERIFY(placeOrganMidi());
    program->state.MusikDa = true;
    // After the first showing the file turns to rubbish: opening it again would be an error box.
    FlowRobot robot({{[this](QWidget* window) {
                         // The open finishes in the background, after the dialog is painted.
                         QVERIFY(QTest::qWaitFor([this] { return !program->state.MusikAusstehend; }, 5000));
                         QVERIFY(program->FText1->MediaPlayer1->isOpen());
                         QFile rubbish(u"musik1.mid"_s);
                         QVERIFY(rubbish.open(QIODevice::WriteOnly | QIODevice::Truncate));
                         rubbish.write("not music");
                         window->close();
                     }},
                     R::key(Qt::Key_U, Qt::AltModifier),
                     R::key(Qt::Key_Escape),
                     R::key(Qt::Key_E, Qt::AltModifier),
                     R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QFile::remove(u"musik1.mid"_s);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript,
             (QStringList{congratulations, congratulations, nameEntry, congratulations, membership}));
    QVERIFY(program->FText1->MediaPlayer1->isOpen()); // plays on until the program ends
}

// The sound server hangs while the music opens, and the user leaves the congratulations before
// the open has failed. The failure then puts no box over the name entry; the music stays pending,
// so the congratulations' next showing tries again and reports it there.
void Reward::musicFailureAfterTheDialogHasClosed() {
    if (!sound_->isRunning())
        QSKIP(qPrintable(sound_->failure()));
    QVERIFY(placeOrganMidi());
    auto removeMusic = qScopeGuard([] { QFile::remove(u"musik1.mid"_s); });
    const pid_t server = sound_->pid();
    QVERIFY(server > 0);
    QCOMPARE(kill(server, SIGSTOP), 0);
    auto resume = qScopeGuard([server] { kill(server, SIGCONT); });

    program->state.MusikDa = true;
    const toolkit::MediaPlayer* player = program->FText1->MediaPlayer1;
    bool openingWhenLeft = false, answeredAfterwards = false, boxOverCongratulations = false;
    FlowRobot robot({{[&](QWidget* window) {
                         QVERIFY(QTest::qWaitFor([player] { return player->isOpening(); }, 10000));
                         openingWhenLeft = player->isOpening();
                         QTest::keyClick(window, Qt::Key_U, Qt::AltModifier);
                     }},
                     {[&](QWidget* window) {
                         answeredAfterwards =
                             QTest::qWaitFor([player] { return !player->isOpening(); }, 30000);
                         QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
                     }},
                     {[&](QWidget* box) {
                         boxOverCongratulations =
                             program->FText1->isShowingModally() && !program->FName->isVisible();
                         QTest::keyClick(box, Qt::Key_Return);
                     }},
                     R::key(Qt::Key_E, Qt::AltModifier),
                     R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QVERIFY(openingWhenLeft);
    QVERIFY(answeredAfterwards);
    QCOMPARE(robot.unexpected, QStringList());
    // The box comes up as the congratulations are shown again, before the robot sees them.
    const QString failure = robot.transcript.value(2);
    QVERIFY2(failure.contains(u"Soundserver"_s), qPrintable(robot.transcript.join(u" / "_s)));
    QCOMPARE(robot.transcript,
             (QStringList{congratulations, nameEntry, failure, congratulations, membership}));
    QVERIFY(boxOverCongratulations);
    QVERIFY(program->state.MusikAusstehend);
}

void Reward::printerFailures_data() {
    QTest::addColumn<QStringList>("breakCommand");
    QTest::addColumn<QStringList>("repairCommand");
    QTest::addColumn<QString>("error");
    const QString printer = u"velmorant-pdf"_s;
    const QString ppd = u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s;
    QTest::newRow("rejecting queue")
        << QStringList{u"cupsreject"_s, printer} << QStringList{u"cupsaccept"_s, printer}
        << u"Der Drucker „velmorant-pdf“ nimmt zurzeit keine Druckaufträge an."_s;
    QTest::newRow("no default printer")
        << QStringList{u"lpadmin"_s, u"-x"_s, printer}
        << QStringList{u"sh"_s, u"-c"_s,
                       u"lpadmin -p %1 -v cups-pdf:/ -E -P %2 2>/dev/null && lpadmin -d %1"_s.arg(printer,
                                                                                                  ppd)}
        << u"Es ist kein Standarddrucker eingerichtet."_s;
}

// A printer that cannot take the job: the error box over the filled-in sheet, nothing printed,
// and closing the sheet still returns to the congratulations.
void Reward::printerFailures() {
    QFETCH(QStringList, breakCommand);
    QFETCH(QStringList, repairCommand);
    QFETCH(QString, error);
    if (!print_->isRunning())
        QSKIP(qPrintable(print_->failure()));
    QCOMPARE(cups(breakCommand.first(), breakCommand.mid(1)).exitCode, 0);
    const QStringList before = pdfs();
    QString nameShownUnderTheBox;
    FlowRobot robot({R::key(Qt::Key_U, Qt::AltModifier),
                     typeName(u"Erika"_s, u"Mustermann"_s, Qt::Key_D, Qt::AltModifier),
                     {[this, &nameShownUnderTheBox](QWidget* box) {
                         nameShownUnderTheBox = program->FUrkunde->LName->text();
                         QTest::keyClick(box->focusWidget(), Qt::Key_Return);
                     }},
                     R::closeBox(),
                     R::key(Qt::Key_E, Qt::AltModifier),
                     R::key(Qt::Key_Return)});
    driveFrom(Step::Glueckwunsch);
    QCOMPARE(cups(repairCommand.first(), repairCommand.mid(1)).exitCode, 0);
    QCOMPARE(robot.unexpected, QStringList());
    QCOMPARE(robot.transcript,
             (QStringList{congratulations, nameEntry, error, sheet, congratulations, membership}));
    QCOMPARE(nameShownUnderTheBox, u"Erika Mustermann"_s);
    QVERIFY(waitUntilPrintQueueIsIdle(QProcessEnvironment::systemEnvironment()));
    QCOMPARE(pdfs(), before);
}

QTEST_MAIN(Reward)
#include "tst_reward.moc"

// What the toolkit takes from the platform: Qt's own strings in German whatever the user's
// locale, names and roles for screen readers, and sharp pictures on screens of any pixel ratio.
// CTest runs this suite twice: at the normal pixel ratio and with QT_SCALE_FACTOR=2.
#include "support/FlowRobot.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Controls.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <clocale>
#include <memory>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

QString accessibleName(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QAccessible::Role accessibleRole(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

// The picture exactly as the label holds it, in device pixels.
QImage shownImage(const Picture* picture) {
    return picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rendering(const QString& resource) {
    return QImage(resource).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Application> app_;

private Q_SLOTS:
    void initTestCase() {
        // An English-speaking user: Qt's strings must be German all the same.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app_ = std::make_unique<Application>(u"Der Velmorant"_s, QIcon());
    }

    // A screen reader learns from the application's locale that its texts are German, whatever the
    // user's; the C library's locale, by which the certificate's date is written, stays the user's.
    void localeIsGermanForTheScreenReaderOnly() {
        QCOMPARE(QLocale().name(), u"de_DE"_s);
        const QByteArray user = qgetenv("LC_ALL");
        QVERIFY(!user.isEmpty());
        QCOMPARE(QByteArray(std::setlocale(LC_TIME, nullptr)), user);
    }

    void editContextMenuIsGerman() {
        Form form(u"Feld"_s, {200, 100});
        auto* edit = new Edit(&form, {8, 8, 100, 21});
        edit->setFieldText(u"Karlsruhe"_s);
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        // Entries read "caption<Tab>shortcut"; which key redoes depends on the desktop.
        QStringList captions;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QStringList parts = action->text().split(u'\t');
            captions << parts.first();
            if (parts.size() > 1)
                QVERIFY2(parts.at(1).startsWith(u"Strg+"_s), qPrintable(action->text()));
        }
        QCOMPARE(captions.mid(0, 7),
                 (QStringList{u"&Rückgängig"_s, u"Wieder&herstellen"_s, u"&Ausschneiden"_s, u"&Kopieren"_s,
                              u"Einf&ügen"_s, u"Löschen"_s, u"Alles auswählen"_s}));
    }

    void standardButtonsAndActionsAreGerman() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No | QDialogButtonBox::Close | QDialogButtonBox::Retry);
        const QList<std::pair<QDialogButtonBox::StandardButton, QString>> expected{
            {QDialogButtonBox::Ok, u"OK"_s},           {QDialogButtonBox::Cancel, u"Abbrechen"_s},
            {QDialogButtonBox::Yes, u"&Ja"_s},         {QDialogButtonBox::No, u"&Nein"_s},
            {QDialogButtonBox::Close, u"Schließen"_s}, {QDialogButtonBox::Retry, u"Wiederholen"_s}};
        for (const auto& [which, text] : expected)
            QCOMPARE(box.button(which)->text(), text);
        // What a screen reader offers to do with a button, and key names as tool tips show them.
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(box.button(QDialogButtonBox::Ok))->actionInterface();
        QCOMPARE(actions->localizedActionName(QAccessibleActionInterface::pressAction()), u"Drücken"_s);
        QCOMPARE(QKeySequence(Qt::ALT | Qt::Key_J).toString(QKeySequence::NativeText), u"Alt+J"_s);
        QCOMPARE(QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText), u"Esc"_s);
        QCOMPARE(QKeySequence(Qt::SHIFT | Qt::Key_Backspace).toString(QKeySequence::NativeText),
                 u"Umschalt+Rücktaste"_s);
    }

    // Buttons without the "&", labels by their text, the window by its caption, pictures and
    // edit fields by the names the forms give them.
    void controlsHaveNamesAndRoles() {
        Form form(u"Frage 2 von 15"_s, {300, 200});
        auto* label = new Label(&form, {8, 8}, u"Welches ist unsere Hauptstadt?"_s);
        auto* ok = new Button(&form, ButtonKind::OK, u"&OK"_s, {8, 160, 75, 25});
        auto* yes = new Button(&form, ButtonKind::Yes, QString(), {100, 160, 75, 25});
        auto* radio = new RadioButton(&form, {8, 40, 100, 17}, u"&Karlsruhe"_s);
        auto* check = new CheckBox(&form, {8, 60, 100, 17}, u"Urkunde drucken"_s);
        auto* edit = new Edit(&form, {8, 80, 100, 21});
        edit->setAccessibleName(u"Hauptstadt"_s);
        auto* picture = new Picture(&form, {150, 8, 89, 57}, u":/assets/images/arms-small.png"_s);
        picture->setAccessibleName(u"Badisches Wappen"_s);

        const QList<std::tuple<QObject*, QAccessible::Role, QString>> expected{
            {&form, QAccessible::Dialog, u"Frage 2 von 15"_s},
            {label, QAccessible::StaticText, u"Welches ist unsere Hauptstadt?"_s},
            {ok, QAccessible::Button, u"OK"_s},
            {yes, QAccessible::Button, u"Ja"_s},
            {radio, QAccessible::RadioButton, u"Karlsruhe"_s},
            {check, QAccessible::CheckBox, u"Urkunde drucken"_s},
            {edit, QAccessible::EditableText, u"Hauptstadt"_s},
            {picture, QAccessible::Graphic, u"Badisches Wappen"_s},
        };
        for (const auto& [object, role, name] : expected) {
            QCOMPARE(accessibleRole(object), role);
            QCOMPARE(accessibleName(object), name);
        }
    }

    // A text that runs on over several labels is read whole from its first line: words broken at
    // a line's end are joined again, and each line that goes on with it is a label for the first,
    // which a screen reader does not read again on its own. A label on its own reads as written.
    void textThatRunsOnIsReadWhole() {
        const QList<std::pair<QStringList, QString>> cases{
            {{u"Auch ist Stuttgart nicht die einzige Stadt, in der Benz produ-"_s, u"ziert. "_s},
             u"Auch ist Stuttgart nicht die einzige Stadt, in der Benz produziert."_s},
            {{u"Die Velmorant-User (Bernd W., Hans-"_s, u"Jörg E.)"_s},
             u"Die Velmorant-User (Bernd W., Hans-Jörg E.)"_s},
            {{u"Sie haben alle 15 Fragen"_s, u"richtig beantwortet und"_s, u"zu nennen."_s},
             u"Sie haben alle 15 Fragen richtig beantwortet und zu nennen."_s},
            {{u"Alles richtg -"_s, u"!"_s}, u"Alles richtg - !"_s},
            {{u"Fax:    07222 / 55 50 12"_s}, u"Fax:    07222 / 55 50 12"_s},
        };
        for (const auto& [lines, whole] : cases) {
            Form form(u"Info"_s, {400, 200});
            auto* first = new Label(&form, {8, 8}, lines.first());
            QList<Label*> continuations;
            for (const QString& line : lines.mid(1))
                continuations << new Label(&form, {8, 8 + 16 * int(continuations.size() + 1)}, line);
            for (Label* line : continuations)
                first->runsOnIn({line});
            QCOMPARE(accessibleName(first), whole);
            QVERIFY(QAccessible::queryAccessibleInterface(first)->relations().isEmpty());
            for (Label* line : continuations) {
                QCOMPARE(accessibleName(line), line->text());
                const auto relations = QAccessible::queryAccessibleInterface(line)->relations();
                QCOMPARE(relations.size(), 1);
                QCOMPARE(relations.first().first->object(), first);
                QCOMPARE(relations.first().second, QAccessible::Labelled);
            }
        }
    }

    // A text that runs on inside a group box is read with the box's caption ahead of it, and has
    // no relation to the box that would make a screen reader take it for a part of the box. A
    // line changed later changes the whole text.
    void textInAGroupBoxIsReadWithItsCaption() {
        Form form(u"Frage 13 von 15"_s, {460, 160});
        auto* group = new GroupBox(&form, {272, 16, 169, 97}, u"Achtung!"_s);
        auto* first = new Label(group, {8, 24}, u"Um Rechtschreibfehler zu"_s);
        auto* second = new Label(group, {8, 40}, u"vermeiden, geben Sie das"_s);
        auto* alone = new Label(group, {8, 56}, u"fehlende Wort"_s);
        first->runsOnIn({second});
        QCOMPARE(accessibleName(first), u"Achtung! Um Rechtschreibfehler zu vermeiden, geben Sie das"_s);
        QVERIFY(QAccessible::queryAccessibleInterface(first)->relations().isEmpty());
        const auto labelOfAlone = QAccessible::queryAccessibleInterface(alone)->relations(QAccessible::Label);
        QCOMPARE(labelOfAlone.size(), 1);
        QCOMPARE(labelOfAlone.first().first->object(), group);

        second->setCaption(u"vermeiden, tippen Sie das"_s);
        QCOMPARE(accessibleName(first), u"Achtung! Um Rechtschreibfehler zu vermeiden, tippen Sie das"_s);
    }

    // A form's introduction is what a screen reader says of it when it appears, one sentence for
    // each text.
    void introductionIsSentences() {
        Form form(u"Frage 2 von 15"_s, {400, 200});
        form.setIntroduction(
            {u"Themengebiet:  Politik/Erdkunde"_s, u"Welches ist unsere Hauptstadt?"_s, u"Nur 1"_s});
        QCOMPARE(QAccessible::queryAccessibleInterface(&form)->text(QAccessible::Description),
                 u"Themengebiet: Politik/Erdkunde. Welches ist unsere Hauptstadt? Nur 1."_s);
    }

    // A screen reader keeps what it has read of a hidden window. At its first showing a form
    // and its controls are new to it, so that what it reads is what is shown; later showings
    // are the same objects again, whose changes it has been told of.
    void firstShowingIsNewToScreenReaders() {
        Form form(u"Frage 2 von 15"_s, {400, 200});
        auto* label = new Label(&form, {8, 8}, u"Themengebiet:"_s);
        auto* group = new GroupBox(&form, {16, 40, 217, 105}, u"Welches ist unsere Hauptstadt?"_s);
        auto* inside = new RadioButton(group, {8, 24, 113, 17}, u"Berlin"_s);
        const QList<QObject*> objects{&form, label, group, inside};
        const auto ids = [&objects] {
            QList<QAccessible::Id> all;
            for (QObject* object : objects)
                all << QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object));
            return all;
        };
        const QList<QAccessible::Id> hidden = ids();
        QVERIFY(QAccessible::queryAccessibleInterface(inside)->state().invisible);
        form.show();
        const QList<QAccessible::Id> shown = ids();
        for (qsizetype i = 0; i < objects.size(); ++i) {
            QVERIFY2(shown.at(i) != hidden.at(i), objects.at(i)->metaObject()->className());
            QVERIFY(!QAccessible::queryAccessibleInterface(objects.at(i))->state().invisible);
        }
        form.hide();
        form.show();
        QCOMPARE(ids(), shown);
        form.hide();
    }

    // The question of a choice is the caption of the group its options are in, or laid over on
    // the form: a screen reader reads it as their label. An option beside the group has none. An
    // option in the group, reached from outside it, is read with the group as its container, and
    // not labelled by it as well, which would say the question twice; reached from another option
    // of the group it is labelled by it.
    void optionsAreLabelledByTheGroupTheyAreIn() {
        Form form(u"Frage 2 von 15"_s, {400, 200});
        auto* group = new GroupBox(&form, {16, 16, 217, 105}, u"Welches ist unsere Hauptstadt?"_s);
        auto* inside = new RadioButton(group, {8, 24, 113, 17}, u"Berlin"_s);
        auto* next = new RadioButton(group, {8, 40, 113, 17}, u"Stuttgart"_s);
        auto* over = new RadioButton(&form, {24, 56, 113, 17}, u"Karlsruhe"_s);
        auto* beside = new RadioButton(&form, {250, 56, 113, 17}, u"Freiburg"_s);
        auto* outside = new Button(&form, ButtonKind::Plain, u"&Aufgeben"_s, {250, 120, 89, 25});
        const auto labels = [](RadioButton* radio) {
            QStringList found;
            for (const auto& [target, relation] :
                 QAccessible::queryAccessibleInterface(radio)->relations(QAccessible::Label))
                found << target->text(QAccessible::Name);
            return found;
        };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        outside->setFocus();
        inside->setFocus();
        const QList<std::pair<RadioButton*, QStringList>> expected{
            {inside, {}}, {over, {group->title()}}, {beside, {}}};
        for (const auto& [radio, found] : expected)
            QCOMPARE(labels(radio), found);
        QTest::keyClick(inside, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(labels(next), QStringList{group->title()});
        outside->setFocus();
        QCOMPARE(labels(next), QStringList{});
        form.hide();

        // The group's caption is a text of the window as well, which reading it line by line reads;
        // the group labels the options in it.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(group);
        QCOMPARE(box->role(), QAccessible::Grouping);
        QCOMPARE(box->text(QAccessible::Name), group->title());
        QVERIFY(box->textInterface());
        QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), group->title());
        QList<QObject*> labelled;
        for (const auto& [target, relation] : box->relations(QAccessible::Labelled))
            labelled << target->object();
        QCOMPARE(labelled, (QList<QObject*>{inside, next}));

        // Its state and its one action are a radio button's, whatever its place.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(over);
        QVERIFY(accessible->state().checkable && !accessible->state().checked);
        QVERIFY(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(over->isChecked() && accessible->state().checked);
    }

    // The error box says it is one, with its icon's name and with its button; a message box says
    // nothing of the kind.
    void errorBoxNamesItsIcon() {
        QString iconName;
        QString boxSays;
        {
            FlowRobot robot({{[&](QWidget* box) {
                const auto* icon = box->findChild<QLabel*>(u"qt_msgboxex_icon_label"_s);
                QVERIFY(icon && icon->isVisible());
                iconName = accessibleName(const_cast<QLabel*>(icon));
                boxSays =
                    QAccessible::queryAccessibleInterface(box->focusWidget())->text(QAccessible::Description);
                QTest::keyClick(box, Qt::Key_Return);
            }}});
            showError(u"Drucker nicht gefunden"_s);
        }
        QCOMPARE(iconName, u"Fehler"_s);
        QCOMPARE(boxSays, u"Fehler"_s);

        FlowRobot plain({{[&](QWidget* box) {
            boxSays =
                QAccessible::queryAccessibleInterface(box->focusWidget())->text(QAccessible::Description);
            QTest::keyClick(box, Qt::Key_Return);
        }}});
        showMessage(u"Falsches Passwort!"_s);
        QCOMPARE(boxSays, QString());
    }

    // With nothing selected no option is a tab stop: the first showing puts the focus on the
    // give-up button, Tab stays there, and the arrow keys reach the options from it, choosing
    // the one they land on; then the chosen option is the group's only tab stop.
    void keyboardReachesUnselectedRadioGroup() {
        Form form(u"Wahl"_s, {300, 200});
        auto* box = new GroupBox(&form, {8, 8, 150, 100}, u"Gruppe"_s);
        RadioButton* a = new RadioButton(box, {8, 20, 100, 17}, u"A"_s);
        RadioButton* b = new RadioButton(box, {8, 40, 100, 17}, u"B"_s);
        auto* ok = new Button(&form, ButtonKind::OK, u"&OK"_s, {180, 8, 75, 25});
        auto* give = new Button(&form, ButtonKind::Cancel, u"&Aufgeben"_s, {180, 40, 75, 25});
        ok->setEnabled(false);
        form.setTabStops(&form, {box, ok, give});
        form.setTabStops(box, {a, b});
        QList<QWidget*> visited;
        FlowRobot robot({{[&](QWidget*) {
            visited << form.focusWidget();
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            visited << form.focusWidget();
            QTest::keyClick(form.focusWidget(), Qt::Key_Down);
            visited << form.focusWidget();
            QTest::keyClick(form.focusWidget(), Qt::Key_Down);
            visited << form.focusWidget();
            QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
        }}});
        QVERIFY(!(a->focusPolicy() & Qt::TabFocus) && !(b->focusPolicy() & Qt::TabFocus));
        form.showModal();
        QCOMPARE(visited, (QList<QWidget*>{give, give, a, b}));
        QVERIFY(b->isChecked() && !a->isChecked());
        QVERIFY(!(a->focusPolicy() & Qt::TabFocus));
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
    }

    // Drawn from the rendering made for the screen's pixel ratio, never scaled from another;
    // the logical size stays that of the plain rendering. Decoded only once shown; white is
    // see-through where the form asks for it.
    void picturesUseTheRenderingForThePixelRatio() {
        const qreal ratio = qApp->devicePixelRatio();
        QVERIFY(ratio == 1.0 || ratio == 2.0);
        const QString suffix = ratio == 2.0 ? u"@2x"_s : QString();
        const QList<std::pair<QString, Transparency>> pictures{
            {u"arms-small"_s, Transparency::Opaque},
            {u"arms-great-256"_s, Transparency::Opaque},
            {u"arms-great"_s, Transparency::Opaque},
            {u"border"_s, Transparency::WhiteIsTransparent},
        };
        const QColor face(0x12, 0x80, 0x40);
        Form form(u"Bilder"_s, {900, 700});
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, face);
        form.setPalette(palette);
        form.setAutoFillBackground(true);
        for (const auto& [name, transparency] : pictures) {
            const QString resource = u":/assets/images/"_s + name + u".png"_s;
            const QSize natural = QImage(resource).size();
            auto* picture = new Picture(&form, {QPoint(4, 4), natural + QSize(8, 8)}, resource, transparency);
            QCOMPARE(picture->naturalSize(), natural);
            QVERIFY2(picture->pixmap().isNull(), "decoded before it was shown");
            picture->show(); // a control added to a shown form is shown by itself
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(picture->pixmap().devicePixelRatio(), ratio);
            QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), natural);
            const QImage file = rendering(u":/assets/images/"_s + name + suffix + u".png"_s);
            // Drawn on screen exactly as rendered: a grab of the label shows the rendering.
            const QImage grabbed =
                picture->grab(QRect(QPoint(0, 0), natural)).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(grabbed.size(), natural * ratio);
            if (transparency == Transparency::Opaque) {
                QCOMPARE(shownImage(picture), file);
                QCOMPARE(grabbed, file);
                continue;
            }
            // The form's face shows through the white, everything else is drawn as rendered.
            int seeThrough = 0;
            for (int y = 0; y < file.height(); ++y)
                for (int x = 0; x < file.width(); ++x) {
                    const bool white = file.pixel(x, y) == qRgb(255, 255, 255);
                    seeThrough += white;
                    QCOMPARE(grabbed.pixel(x, y), white ? face.rgb() : file.pixel(x, y));
                }
            QVERIFY(seeThrough > 0);
        }
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"

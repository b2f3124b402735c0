// The windows look as designed: captions, client sizes, and label widths close to the designed
// widths (the free fonts replace the classic ones, so within 5 %).
#include "app/UHaupt.h"
#include "dialogs/entry/UPasswort.h"
#include "dialogs/side/Unit17.h"
#include "dialogs/side/Unit18.h"
#include "dialogs/side/Unit19.h"
#include "dialogs/side/Unit20.h"
#include "dialogs/side/Unit21.h"
#include "support/QuizRun.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

using namespace Qt::StringLiterals;

class Layout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Velmorant> program;

private Q_SLOTS:
    void initTestCase() { program = createProgram(); }
    void cleanupTestCase() { program.reset(); }

    void windows_data() {
        QTest::addColumn<QWidget*>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        QTest::newRow("welcome") << (QWidget*)program->FVelmorant.get() << u"Der Velmorant"_s
                                 << QSize(383, 284);
        QTest::newRow("jump code") << (QWidget*)program->FPasswort.get() << u"Passworteingabe"_s
                                   << QSize(574, 238);
        QTest::newRow("info") << (QWidget*)program->FText2.get() << u"Info"_s << QSize(283, 208);
        QTest::newRow("membership") << (QWidget*)program->FWerbung.get() << u"Larvinor e.V."_s
                                    << QSize(414, 252);
        QTest::newRow("passwords") << (QWidget*)program->FAllPws.get() << u"Die Passwörter"_s
                                   << QSize(472, 298);
        QTest::newRow("answers") << (QWidget*)program->FAntworten.get() << u"Die Antworten"_s
                                 << QSize(566, 301);
        QTest::newRow("thanks") << (QWidget*)program->Fthanx.get() << u"Thanx to..."_s << QSize(598, 312);
    }
    void windows() {
        QFETCH(QWidget*, window);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->size(), client);
        QCOMPARE(window->minimumSize(), client);
        QCOMPARE(window->maximumSize(), client);
    }

    void labelWidths_data() {
        QTest::addColumn<QWidget*>("label");
        QTest::addColumn<int>("designed");
        const auto& w = program->FVelmorant;
        QTest::newRow("welcome 1") << (QWidget*)w->Label1 << 343;
        QTest::newRow("welcome 2") << (QWidget*)w->Label2 << 350;
        QTest::newRow("welcome 3") << (QWidget*)w->Label3 << 299;
        QTest::newRow("welcome 4") << (QWidget*)w->Label4 << 343;
        QTest::newRow("welcome 5") << (QWidget*)w->Label5 << 339;
        QTest::newRow("welcome 11") << (QWidget*)w->Label11 << 350;
        QTest::newRow("welcome 7") << (QWidget*)w->Label7 << 348;
        QTest::newRow("welcome 8") << (QWidget*)w->Label8 << 339;
        QTest::newRow("welcome 9") << (QWidget*)w->Label9 << 347;
        QTest::newRow("welcome 10") << (QWidget*)w->Label10 << 353;
        QTest::newRow("welcome 6") << (QWidget*)w->Label6 << 149;
        const auto& p = program->FPasswort;
        QTest::newRow("jump code 1") << (QWidget*)p->Label1 << 524;
        QTest::newRow("jump code 2") << (QWidget*)p->Label2 << 506;
        QTest::newRow("jump code 3") << (QWidget*)p->Label3 << 531;
        QTest::newRow("jump code 4") << (QWidget*)p->Label4 << 310;
        QTest::newRow("jump code 5") << (QWidget*)p->Label5 << 521;
        QTest::newRow("jump code 6") << (QWidget*)p->Label6 << 417;
        const auto& m = program->FWerbung;
        QTest::newRow("membership 2") << (QWidget*)m->Label2 << 310;
        QTest::newRow("membership 4") << (QWidget*)m->Label4 << 330;
        QTest::newRow("membership 8") << (QWidget*)m->Label8 << 212;
        QTest::newRow("info 6") << (QWidget*)program->FText2->Label6 << 124;
        QTest::newRow("info 2") << (QWidget*)program->FText2->Label2 << 236;
        const auto& t = program->Fthanx;
        QTest::newRow("thanks 8") << (QWidget*)t->Label8 << 332;
        QTest::newRow("thanks 9") << (QWidget*)t->Label9 << 316;
        QTest::newRow("thanks 10") << (QWidget*)t->Label10 << 425;
        QTest::newRow("thanks 12") << (QWidget*)t->Label12 << 112;
        QTest::newRow("thanks 5") << (QWidget*)t->Label5 << 141;
        QTest::newRow("thanks 11") << (QWidget*)t->Label11 << 356;
        QTest::newRow("thanks 15") << (QWidget*)t->Label15 << 412;
        QTest::newRow("thanks 4") << (QWidget*)t->Label4 << 447;
        QTest::newRow("passwords question") << (QWidget*)program->FAllPws->L10 << 58;
        QTest::newRow("passwords question 10") << (QWidget*)program->FAllPws->Label15 << 66;
    }
    void labelWidths() {
        QFETCH(QWidget*, label);
        QFETCH(int, designed);
        const int width = label->width();
        QVERIFY2(qAbs(width - designed) <= designed * 5 / 100,
                 qPrintable(u"%1 px instead of %2 px"_s.arg(width).arg(designed)));
    }

    // The names of the thanked persons end before the texts beside them begin.
    void thanksNamesFit() {
        const auto& t = program->Fthanx;
        QVERIFY(t->Label1->geometry().right() < t->Label8->x());
        QVERIFY(t->Label2->geometry().right() < t->Label9->x());
        QVERIFY(t->Label6->geometry().right() < t->Label10->x());
        QVERIFY(t->Label19->geometry().right() < t->Label11->x());
    }

    // The window icon comes pre-rendered; every size Qt puts into an X window's icon is what
    // Qt's own SVG renderer draws from the shield, with the 256-colour 32 x 32 as it is.
    void windowIconIsTheShieldAsQtDrawsIt() {
        QIcon drawn(qEnvironmentVariable("VELMORANT_SOURCE_DIR") + u"/assets/src/shield.svg"_s);
        drawn.addFile(u":/assets/images/icon-32.png"_s, {32, 32});
        const QIcon icon = QApplication::windowIcon();
        const QList<QSize> sizes{{16, 16}, {32, 32}, {64, 64}, {128, 128}};
        QCOMPARE(icon.availableSizes(), sizes);
        for (QSize size : sizes) {
            const QImage drawnImage = drawn.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(drawnImage.size(), size);
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), drawnImage);
        }
    }
};

QTEST_MAIN(Layout)
#include "tst_layout.moc"

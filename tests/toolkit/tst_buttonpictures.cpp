// Pictures of standard buttons: the desktop's icon theme where it has one, the style's own
// pictures otherwise, and one shared picture per kind however many buttons there are.
#include "toolkit/Button.h"

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace toolkit;
using namespace Qt::StringLiterals;

class ButtonPictures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir themes;
    const QColor themeColour{200, 0, 200};

    static QImage pictureOf(const QPushButton* button) {
        return button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    // A desktop icon theme with a picture for OK only; set before any button is drawn.
    void initTestCase() {
        QVERIFY(themes.isValid());
        const QString theme = themes.path() + u"/bench-theme"_s;
        QVERIFY(QDir().mkpath(theme + u"/16x16/actions"_s));
        QFile index(theme + u"/index.theme"_s);
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Bench\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\nContext=Actions\n");
        index.close();
        QImage ok(16, 16, QImage::Format_RGB32);
        ok.fill(themeColour);
        QVERIFY(ok.save(theme + u"/16x16/actions/dialog-ok.png"_s));
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(u"bench-theme"_s);
    }

    // Where the desktop's theme has a picture for a kind, its buttons show it.
    void themePicturesWhereTheThemeHasThem() {
        Form form(u"Knöpfe"_s, {200, 80});
        auto* ok = new Button(&form, ButtonKind::OK, {}, {8, 8, 90, 25});
        auto* next = new Button(&form, ButtonKind::OK, u"&Weiter"_s, {100, 8, 90, 25});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!ok->icon().isNull() && !next->icon().isNull());
        QCOMPARE(pictureOf(ok).pixelColor(8, 8), themeColour);
        QCOMPARE(pictureOf(next).pixelColor(8, 8), themeColour);
    }

    // Without a theme the style draws its own pictures, which it would make afresh for every
    // button; the buttons of a kind share one, so it is decoded once.
    void stylePicturesOnePerKind() {
        QIcon::setThemeName(QString());
        Form form(u"Knöpfe"_s, {400, 80});
        auto* yes1 = new Button(&form, ButtonKind::Yes, {}, {8, 8, 90, 25});
        auto* yes2 = new Button(&form, ButtonKind::Yes, u"&Gern"_s, {8, 40, 90, 25});
        auto* abort1 = new Button(&form, ButtonKind::Abort, {}, {108, 8, 90, 25});
        auto* abort2 = new Button(&form, ButtonKind::Abort, u"&Aufgeben"_s, {108, 40, 90, 25});
        auto* no = new Button(&form, ButtonKind::No, {}, {208, 8, 90, 25});
        auto* plain = new Button(&form, ButtonKind::Plain, u"&Hilfe"_s, {308, 8, 90, 25});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!yes1->icon().isNull() && !yes2->icon().isNull() && !no->icon().isNull());
        QTRY_VERIFY(!abort1->icon().isNull() && !abort2->icon().isNull());

        // The style's own pictures, none of them the former theme's.
        for (const Button* button : {yes1, abort1, no})
            QVERIFY(pictureOf(button).pixelColor(8, 7) != themeColour);
        QVERIFY(pictureOf(no) != pictureOf(yes1));
        QCOMPARE(yes1->icon().cacheKey(), yes2->icon().cacheKey());
        QCOMPARE(abort1->icon().cacheKey(), abort2->icon().cacheKey());
        QVERIFY(yes1->icon().cacheKey() != no->icon().cacheKey());
        QVERIFY(plain->icon().isNull());
    }
};

QTEST_MAIN(ButtonPictures)
#include "tst_buttonpictures.moc"

// Every text stays readable under a dark desktop palette: with qt6ct's dark "darker" scheme as the
// platform theme, each label, button caption and edit field of all 25 windows, the hints, and the
// message and error boxes keep at least 3:1 against the colour actually painted behind them, and
// about what they have on the classic light face the colours were designed for (frames may shade
// the face a little).
#include "app/UHaupt.h"
#include "support/QuizRun.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString darkScheme = u"/usr/share/qt6ct/colors/darker.conf"_s;

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The colour behind a control's text: buttons and fields fill their own face from the palette;
// everything else is transparent, and the most frequent pixel in its area of the window is what
// shows through.
QColor background(const QWidget* control, const QImage& window, QRect area) {
    if (qobject_cast<const QPushButton*>(control))
        return control->palette().color(QPalette::Button);
    if (qobject_cast<const toolkit::Edit*>(control))
        return control->palette().color(QPalette::Base);
    const qreal ratio = window.devicePixelRatio();
    area = QRect((area.topLeft() * ratio), area.size() * ratio).intersected(window.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[window.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor(most);
}

QString textOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (qobject_cast<const toolkit::Edit*>(control))
        return u"field "_s + control->objectName();
    return {};
}

// Texts of `window` whose contrast is too low, one line each. Disabled controls are exempt, as
// in WCAG; pictures have no text.
QStringList unreadableTexts(QWidget* window) {
    const QImage image = window->grab().toImage();
    const QColor lightFace = std::unique_ptr<QStyle>(QStyleFactory::create(u"Fusion"_s))
                                 ->standardPalette()
                                 .color(QPalette::Window);
    QStringList failures;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString text = textOf(control);
        if (text.isEmpty() || !control->isEnabled() || !control->isVisibleTo(window))
            continue;
        const QColor ink = control->palette().color(control->foregroundRole());
        const QColor behind =
            background(control, image, QRect(control->mapTo(window, QPoint()), control->size()));
        const double actual = contrast(ink, behind);
        const double designed = contrast(ink, lightFace);
        if (actual < 3.0 || actual < 0.9 * designed)
            failures << u"%1: %2 (%3 on %4: %5:1, designed %6:1)"_s
                            .arg(window->windowTitle(), text, ink.name(), behind.name())
                            .arg(actual, 0, 'f', 2)
                            .arg(designed, 0, 'f', 2);
    }
    return failures;
}

} // namespace

class Contrast : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Velmorant> program;

private Q_SLOTS:
    void initTestCase() {
        // Without the theme this test would prove nothing.
        QVERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 80,
                 "qt6ct's dark colour scheme is not the desktop palette (is qt6ct installed?)");
        program = createProgram();
    }
    void cleanupTestCase() { program.reset(); }

    void everyWindow() {
        QStringList titles;
        QStringList failures;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!qobject_cast<toolkit::Form*>(window))
                continue;
            titles << window->windowTitle();
            failures << unreadableTexts(window);
        }
        titles.removeDuplicates();
        QCOMPARE(titles.size(), 25);
        QVERIFY2(failures.isEmpty(), qPrintable(u"\n"_s + failures.join(u'\n')));
    }

    void hints() {
        const QPalette hint = QToolTip::palette();
        const double ratio = contrast(hint.color(QPalette::ToolTipText), hint.color(QPalette::ToolTipBase));
        QVERIFY2(ratio >= 3.0, qPrintable(u"hints: %1 on %2, %3:1"_s
                                              .arg(hint.color(QPalette::ToolTipText).name(),
                                                   hint.color(QPalette::ToolTipBase).name())
                                              .arg(ratio, 0, 'f', 2)));
    }

    void boxes_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("message box") << false;
        QTest::newRow("error box") << true;
    }
    void boxes() {
        QFETCH(bool, error);
        QStringList failures;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                seen = true;
                failures = unreadableTexts(box);
                box->close();
            }
        });
        const QString text = u"Falsches Passwort!"_s;
        error ? toolkit::showError(text) : toolkit::showMessage(text);
        QVERIFY(seen);
        QVERIFY2(failures.isEmpty(), qPrintable(u"\n"_s + failures.join(u'\n')));
    }
};

int main(int argc, char* argv[]) {
    // A private qt6ct configuration with its dark scheme, read by the platform theme at start.
    QTemporaryDir config;
    QDir(config.path()).mkpath(u"qt6ct"_s);
    QFile settings(config.filePath(u"qt6ct/qt6ct.conf"_s));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(u"[Appearance]\ncustom_palette=true\ncolor_scheme_path=%1\n"_s.arg(darkScheme).toUtf8());
    settings.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    QApplication app(argc, argv);
    Contrast test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_contrast.moc"

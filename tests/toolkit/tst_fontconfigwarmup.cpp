// The font configuration read ahead on its own thread: read once it is waited for, and no
// thread left behind. Without an application object, so nothing else reads fonts first.
#include "toolkit/FontConfigWarmUp.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fontconfig/fontconfig.h>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

int threadCount() {
    return int(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Fontconfig maps its font caches when it reads its configuration.
int mappedFontCaches() {
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : maps.readAll().split('\n'))
        count += line.contains("fontconfig") && line.contains(".cache-") ? 1 : 0;
    return count;
}

} // namespace

class TestFontConfigWarmUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configurationIsReadWhenWaitedFor() {
        const int threads = threadCount();
        QCOMPARE(mappedFontCaches(), 0);
        FontConfigWarmUp warmUp;
        warmUp.wait();
        QVERIFY(mappedFontCaches() > 0);
        QCOMPARE(threadCount(), threads);
        warmUp.wait(); // a second wait returns at once
    }

    void leftUnwaitedItStillEndsItsThread() {
        const int threads = threadCount();
        { FontConfigWarmUp warmUp; }
        QCOMPARE(threadCount(), threads);
    }

    // What Qt's font database does when the application ends; here there is none.
    void cleanupTestCase() { FcFini(); }
};

QTEST_APPLESS_MAIN(TestFontConfigWarmUp)
#include "tst_fontconfigwarmup.moc"

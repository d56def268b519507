/*
 * Sends copy, remove and clip requests to a FileSystem over real files in a TestEnv, then checks
 * the emitted signals and what is left on disk. A request returns while its work is still running,
 * so a test sets up its spies first, sends the request and then waits for processFinished. TestEnv
 * and FileSystem are local to each test, so neither files nor pending work carry over. Between
 * requests a test waits for isBusy() to turn false, except where the dropping of a request is the
 * thing tested.
 */
#include "FileSystem.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// The worker's signals reach the spy from its own thread: wait on the count.
static bool waitForMore(QSignalSpy &spy, int &seen, int timeout = 10000)
{
    // seen is the count already dealt with, in and out. A signal that arrived before the call
    // still counts: with seen 0 and one signal recorded, this returns true at once and leaves seen
    // at 1, so the next call needs a second signal.
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, which delivers signals queued from the other thread; a plain
    // sleep would leave the count unchanged until the timeout.
    while (spy.count() <= seen && t.elapsed() < timeout)
        QTest::qWait(5);
    const bool more = spy.count() > seen;
    seen = spy.count();
    return more;
}

class TestFileSystem : public QObject
{
    Q_OBJECT
    static QString read(const QString &path)
    {
        // A file that cannot be opened reads as a null string, so comparing a missing file with
        // non-empty text fails.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void copiesInMapOrderWithProgress()
    {
        TestEnv env;
        QMap<QString, QString> map;
        // Inserted as c, a, b, while QMap iterates by key, so the copies are expected as a, b, c.
        // Each file holds its own name as content.
        for (const char *n : {"c.txt", "a.txt", "b.txt"})
            map.insert(env.writeFile(QStringLiteral("src/") + n, n),
                       env.path(QStringLiteral("out/") + n));
        FileSystem fs;
        QStringList log;
        // With this as context the lambdas run in the test's thread, so one unlocked list can
        // record the order across three signals.
        connect(&fs, &FileSystem::processBegin, this,
                [&](int m) { log << QStringLiteral("begin %1").arg(m); });
        connect(&fs, &FileSystem::fileCopyed, this,
                [&](QString s, QString) { log << QFileInfo(s).fileName(); });
        connect(&fs, &FileSystem::processChanged, this, [&](int n) { log << QString::number(n); });
        QSignalSpy finished(&fs, &FileSystem::processFinished);
        int seen = 0;
        fs.requestCopyFiles(map, false);
        QVERIFY(fs.isBusy());
        QVERIFY(waitForMore(finished, seen));
        // processFinished carries the total, 3, whereas processChanged counts from 0 and ends on
        // 2.
        QCOMPARE(finished.first().first().toInt(), 3);
        QTRY_COMPARE(log, (QStringList{"begin 3", "a.txt", "0", "b.txt", "1", "c.txt", "2"}));
        QTRY_VERIFY(!fs.isBusy());
        QCOMPARE(read(env.path("out/b.txt")), QStringLiteral("b.txt"));
    }

    void existingDestinationAndCover_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::newRow("keep") << false;
        QTest::newRow("cover") << true;
    }
    void existingDestinationAndCover()
    {
        QFETCH(bool, cover);
        TestEnv env;
        const QString src = env.writeFile("src/x.txt", "new");
        const QString other = env.writeFile("src/y.txt", "other");
        const QString des = env.writeFile("out/x.txt", "old");
        FileSystem fs;
        QSignalSpy errors(&fs, &FileSystem::fileCopyError);
        QSignalSpy copied(&fs, &FileSystem::fileCopyed);
        QSignalSpy finished(&fs, &FileSystem::processFinished);
        int seen = 0;
        // The second pair has a free destination: it must be copied even when the first is
        // refused. Without cover that gives one error and one copy, with cover no error and two
        // copies.
        fs.requestCopyFiles({{src, des}, {other, env.path("out/y.txt")}}, cover);
        QVERIFY(waitForMore(finished, seen));
        QCOMPARE(errors.count(), cover ? 0 : 1);
        QCOMPARE(copied.count(), cover ? 2 : 1);
        QCOMPARE(read(des), cover ? QStringLiteral("new") : QStringLiteral("old"));
        QCOMPARE(read(env.path("out/y.txt")), QStringLiteral("other"));
    }

    void twoSourcesOneDestinationCopiesTheFirst()
    {
        TestEnv env;
        const QString a = env.writeFile("a/same.txt", "A");
        const QString b = env.writeFile("b/same.txt", "B");
        const QString des = env.path("out/same.txt");
        FileSystem fs;
        QSignalSpy errors(&fs, &FileSystem::fileCopyError);
        QSignalSpy finished(&fs, &FileSystem::processFinished);
        int seen = 0;
        // The key under a/ sorts before the one under b/, so A is copied first and b then finds
        // the destination taken.
        fs.requestCopyFiles({{a, des}, {b, des}}, false);
        QVERIFY(waitForMore(finished, seen));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), b);
        QCOMPARE(read(des), QStringLiteral("A"));
    }

    void requestWhileBusyIsDropped()
    {
        TestEnv env;
        QMap<QString, QString> first;
        // Twenty files of 100000 bytes keep the worker occupied long enough for the second request
        // to meet a busy object.
        for (int i = 0; i < 20; ++i)
            first.insert(env.writeFile(QStringLiteral("s/%1").arg(i), QByteArray(100000, 'x')),
                         env.path(QStringLiteral("o/%1").arg(i)));
        FileSystem fs;
        QSignalSpy begin(&fs, &FileSystem::processBegin);
        QSignalSpy finished(&fs, &FileSystem::processFinished);
        int seen = 0;
        fs.requestCopyFiles(first, false);
        fs.requestCopyFiles({{env.writeFile("s/late", "l"), env.path("o/late")}}, false);
        QVERIFY(waitForMore(finished, seen));
        // Gives a request that was queued instead of dropped time to show itself.
        QTest::qWait(100);
        QCOMPARE(begin.count(), 1);
        QVERIFY(!QFileInfo::exists(env.path("o/late")));
        // Once idle again a request is taken.
        QTRY_VERIFY(!fs.isBusy());
        fs.requestCopyFiles({{env.path("s/late"), env.path("o/late")}}, false);
        QTRY_VERIFY(QFileInfo::exists(env.path("o/late")));
    }

    void emptyRequestAndRemoveAndClip()
    {
        TestEnv env;
        FileSystem fs;
        QSignalSpy begin(&fs, &FileSystem::processBegin);
        QSignalSpy finished(&fs, &FileSystem::processFinished);
        int seen = 0;
        // An empty map still runs the full cycle, with begin and finish emitted and a total of 0,
        // so a caller waiting for the finish is not left hanging.
        fs.requestCopyFiles({}, false);
        QVERIFY(waitForMore(finished, seen));
        QCOMPARE(begin.first().first().toInt(), 0);
        QTRY_VERIFY(!fs.isBusy());

        const QString gone = env.writeFile("r/a", "a");
        QSignalSpy removed(&fs, &FileSystem::fileRemoved);
        fs.requestRemoveFiles({gone});
        QVERIFY(waitForMore(finished, seen));
        QCOMPARE(removed.count(), 1);
        QVERIFY(!QFileInfo::exists(gone));
        QTRY_VERIFY(!fs.isBusy());

        const QString moving = env.writeFile("m/a", "m");
        QSignalSpy clipped(&fs, &FileSystem::fileCliped);
        fs.requestClipFiles({{moving, env.path("m2/a")}}, false);
        QVERIFY(waitForMore(finished, seen));
        QCOMPARE(clipped.count(), 1);
        QVERIFY(!QFileInfo::exists(moving));
        QCOMPARE(read(env.path("m2/a")), QStringLiteral("m"));
    }
};

QTEST_GUILESS_MAIN(TestFileSystem)
#include "test_FileSystem.moc"

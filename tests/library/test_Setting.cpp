/*
 * Drives the settings singleton through ISettings and checks what comes back from its getters,
 * what lands on disk and what a separate QSettings on the same organization and application names
 * can read. The singleton and the user's settings store outlive a single test, so init() empties
 * the store before every test function and data row. The expected values fix the stored formats: a
 * binary recent list, semicolon text for search types and plain values elsewhere.
 */
#include "Setting.h"
#include "TestEnv.h"

#include <QDataStream>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

class TestSetting : public QObject
{
    Q_OBJECT

private:
    TestEnv *m_env = nullptr;
    ISettings *s() { return Setting::instance(); }
    // QSettings cannot be copied, so the return expression has to stay an unnamed temporary that
    // is built directly in the caller. The location comes from the application names at call time,
    // which means initTestCase() has to set them first.
    QSettings store()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                         QCoreApplication::organizationName(), QCoreApplication::applicationName());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = new TestEnv;
        QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
        QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    }
    void cleanupTestCase() { delete m_env; }
    void init()
    {
        // Entries left by an earlier test would hide the fallback values that several tests
        // expect. sync() pushes the removal to permanent storage.
        QSettings st = store();
        st.clear();
        st.sync();
    }

    void freshStoreIsEmpty()
    {
        QVERIFY(s()->recentlyDbPathList().isEmpty());
        QVERIFY(s()->resourceDbPath().isEmpty());
        QVERIFY(s()->resourceDbFolder().isEmpty());
        QVERIFY(s()->resourceThumbnailFolder().isEmpty());
        // With no stored key the argument itself comes back, here 4 and then the list 1, 0, 2.
        QCOMPARE(s()->sortType(4), 4);
        QCOMPARE(s()->searchTypeList({1, 0, 2}), (QList<int>{1, 0, 2}));
        // Checked after the getters have run, so it also shows that reading a missing path does
        // not create its key.
        QVERIFY(!s()->value(QStringLiteral("resourceDbPath")).isValid());
    }

    void busyTimeout()
    {
        QCOMPARE(s()->databaseBusyTimeout(), 5000);
        s()->setValue(QStringLiteral("databaseBusyTimeout"), 300);
        QCOMPARE(s()->databaseBusyTimeout(), 300);
        // Text that is no number falls back to 5000, unlike sortType, where unreadable text
        // becomes 0.
        s()->setValue(QStringLiteral("databaseBusyTimeout"), QStringLiteral("soon"));
        QCOMPARE(s()->databaseBusyTimeout(), 5000);
    }

    void setResourceDbLaysOutTheLibrary()
    {
        const QString parent = m_env->path(QStringLiteral("Shows"));
        QDir().mkpath(parent);
        // The extra slash must not show up in the stored paths: "Shows/" and "Expo" give
        // "Shows/Expo.zidazadiz", with no double slash.
        s()->setResourceDb(parent + QStringLiteral("/"), QStringLiteral("Expo"));
        const QString folder = parent + QStringLiteral("/Expo.zidazadiz");
        QCOMPARE(s()->resourceDbFolder(), folder);
        QCOMPARE(s()->resourceThumbnailFolder(), folder + QStringLiteral("/thumbnail"));
        QCOMPARE(s()->resourceDbPath(), folder + QStringLiteral("/Expo.db"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder + QStringLiteral("/thumbnail")).isDir());
        // Both folders are created, but the database file is only named; creating it is not part
        // of this call.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Expo.db")));
        QCOMPARE(s()->recentlyDbPathList(), QStringList{folder + QStringLiteral("/Expo.db")});
        QCOMPARE(store().value(QStringLiteral("resourceDbPath")).toString(),
                 folder + QStringLiteral("/Expo.db"));
    }

    void setResourceDbWithMissingParentStoresPathsOnly()
    {
        const QString parent = m_env->path(QStringLiteral("nowhere/deeper"));
        s()->setResourceDb(parent, QStringLiteral("Expo"));
        QCOMPARE(s()->resourceDbPath(), parent + QStringLiteral("/Expo.zidazadiz/Expo.db"));
        // Folders are made only under an existing parent, so a path on an absent drive or folder
        // is remembered without building the tree.
        QVERIFY(!QFileInfo::exists(parent));
    }

    void emptyLibraryPathIsRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty folder") << ""
                                      << "Expo";
        QTest::newRow("blank folder") << "  "
                                      << "Expo";
        QTest::newRow("empty name") << "/tmp"
                                    << "";
    }
    void emptyLibraryPathIsRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        // The path setter is reached through the concrete class. It also puts the path on the
        // recent list, which is why that list holds Old.db below while the folder stays empty.
        static_cast<Setting *>(s())->setResourceDbPath(QStringLiteral("/keep/Old.db"));
        s()->setResourceDb(folder, name);
        QCOMPARE(s()->resourceDbPath(), QStringLiteral("/keep/Old.db"));
        QCOMPARE(s()->recentlyDbPathList(), QStringList{QStringLiteral("/keep/Old.db")});
        QVERIFY(s()->resourceDbFolder().isEmpty());
        // An empty folder joined with "Expo" would point at the root of the file system, so
        // nothing may appear there.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/Expo.zidazadiz")));
    }

    void recentListMovesToFront()
    {
        const QString parent = m_env->path(QStringLiteral("lib"));
        QDir().mkpath(parent);
        s()->setResourceDb(parent, QStringLiteral("A"));
        s()->setResourceDb(parent, QStringLiteral("B"));
        s()->setResourceDb(parent, QStringLiteral("C"));
        // Reopening A moves its entry instead of adding a second one: A; B, A; C, B, A; then A, C,
        // B.
        s()->setResourceDb(parent, QStringLiteral("A"));
        const QString a = parent + QStringLiteral("/A.zidazadiz/A.db");
        const QString b = parent + QStringLiteral("/B.zidazadiz/B.db");
        const QString c = parent + QStringLiteral("/C.zidazadiz/C.db");
        QCOMPARE(s()->recentlyDbPathList(), (QStringList{a, c, b}));
        QCOMPARE(s()->resourceDbPath(), a);
    }

    void recentListBytes()
    {
        s()->setRecentlyDbPathList({QStringLiteral("/a.db"), QStringLiteral("库.db")});
        const QByteArray bytes = s()->value(QStringLiteral("recentlyDbPathList")).toByteArray();
        QByteArray expected;
        // The layout is a big-endian 32-bit count, then for each string its length in bytes and
        // its UTF-16 text. "/a.db" has 5 characters, so its length is 10, or 0x0a.
        expected += QByteArray::fromHex("00000002");
        expected += QByteArray::fromHex("0000000a") + QByteArray::fromHex("002f0061002e00640062");
        expected += QByteArray::fromHex("00000008") + QByteArray::fromHex("5e93002e00640062");
        QCOMPARE(bytes, expected);
        QCOMPARE(s()->recentlyDbPathList(), (QStringList{"/a.db", "库.db"}));
        // An empty list is stored as a zero count of four bytes; the key is not removed.
        s()->setRecentlyDbPathList({});
        QCOMPARE(s()->value(QStringLiteral("recentlyDbPathList")).toByteArray(),
                 QByteArray::fromHex("00000000"));
        QVERIFY(s()->recentlyDbPathList().isEmpty());
    }

    void damagedRecentListStopsAtTheEnd_data()
    {
        QTest::addColumn<qint32>("count");
        QTest::addColumn<int>("expected");
        // The count claims five strings but one complete string follows, so reading ends with that
        // one. A negative count reads as an empty list.
        QTest::newRow("count too large") << qint32(5) << 1;
        QTest::newRow("negative count") << qint32(-3) << 0;
        QTest::newRow("huge count") << qint32(0x7fffffff) << 1;
    }
    void damagedRecentListStopsAtTheEnd()
    {
        QFETCH(qint32, count);
        QFETCH(int, expected);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_9);
        out << count << QStringLiteral("/only.db");
        bytes += "\x00\x00"; // a truncated next string
        s()->setValue(QStringLiteral("recentlyDbPathList"), bytes);
        const QStringList list = s()->recentlyDbPathList();
        QCOMPARE(list.size(), expected);
        if (expected)
            QCOMPARE(list.first(), QStringLiteral("/only.db"));
    }

    void sortType()
    {
        QSignalSpy spy(s(), &ISettings::sortTypeChanged);
        // On an empty store 0 counts as the current value: no signal, no key written, and the
        // caller's fallback of 7 still applies afterwards.
        s()->setSortType(0);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!store().contains(QStringLiteral("sortType")));
        QCOMPARE(s()->sortType(7), 7);

        s()->setSortType(3);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(s()->sortType(0), 3);
        s()->setSortType(3);
        QCOMPARE(spy.count(), 1);

        // The fallback covers a missing key only. A stored "abc" converts to 0, not to the 5
        // passed in.
        s()->setValue(QStringLiteral("sortType"), QStringLiteral("abc"));
        QCOMPARE(s()->sortType(5), 0);
    }

    void searchTypeList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("read");
        QTest::newRow("three") << "1;0;2" << QList<int>{1, 0, 2};
        // An empty part between separators converts to 0 and keeps its place, whereas wholly empty
        // text gives an empty list, not a single 0.
        QTest::newRow("empty part") << "1;;2" << QList<int>{1, 0, 2};
        QTest::newRow("empty text") << "" << QList<int>{};
        QTest::newRow("not a number") << "x;5" << QList<int>{0, 5};
    }
    void searchTypeList()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, read);
        s()->setValue(QStringLiteral("searchTypeList"), stored);
        QCOMPARE(s()->searchTypeList({9, 9}), read);
    }

    void searchTypeListRoundTrip()
    {
        s()->setSearchTypeList({1, 0, 2});
        QCOMPARE(store().value(QStringLiteral("searchTypeList")).toString(),
                 QStringLiteral("1;0;2"));
        QCOMPARE(s()->searchTypeList({}), (QList<int>{1, 0, 2}));
        // A stored empty list counts as a choice, so the fallback holding 1 must not replace it.
        s()->setSearchTypeList({});
        QCOMPARE(s()->searchTypeList({1}), QList<int>{});
    }

    void valuesSurviveANewStore()
    {
        s()->setValue(QStringLiteral("resourceDbFolder"), QStringLiteral("/x/L.zidazadiz"));
        s()->setSortType(6);
        // Reads through a separate QSettings object, so the values must have reached the shared
        // store and not just a member of the singleton.
        QSettings st = store();
        st.sync();
        QCOMPARE(st.value(QStringLiteral("resourceDbFolder")).toString(),
                 QStringLiteral("/x/L.zidazadiz"));
        QCOMPARE(st.value(QStringLiteral("sortType")).toInt(), 6);
    }
};

QTEST_GUILESS_MAIN(TestSetting)
#include "test_Setting.moc"

/*
 * Exercises AdvertisingThread against a fake HTTP server and a throw-away cache folder. A test
 * publishes a JSON configuration under /advert, points the thread at it through configure(), and
 * calls loadConfiguration(), which fills config() before it returns. Tests that also need pictures
 * or rotation then call startThread(), wait for a signal, and call stopThread() before they judge
 * files and requests. The server answers unrouted paths with a real PNG, so a test names a
 * picture's route only when that picture has to fail. The environment, server and cache path are
 * shared members, rebuilt for each test.
 */
#include "AdvertisingThread.h"
#include "FakeHttpServer.h"
#include "MediaFixtures.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// One entry of advertisingList. An entry marked English is left out when the thread runs with
// setEnglish(false), as the first test shows with en.png.
QJsonObject advert(const QString &file, const QString &url, bool english = false)
{
    return QJsonObject{{"filePath", file}, {"url", url}, {"isEnglish", english}};
}

// A small real picture: the loader keeps only what decodes as one.
QByteArray pictureBytes()
{
    return MediaFixtures::pngBytes(4, 3, Qt::red);
}

// Builds a whole configuration with exactly one position, which is why the tests look at
// positions[0] only. The sequence value comes back as that position's currentIndex, even if it
// lies outside the list.
QByteArray configJson(const QString &version, int interval, const QJsonArray &adverts,
                      int sequence = 0)
{
    QJsonObject pos{{"sequence", sequence}, {"advertisingList", adverts}};
    QJsonObject root{{"version", version},
                     {"refreshInterval", interval},
                     {"advertisingPosList", QJsonArray{pos}}};
    return QJsonDocument(root).toJson();
}
} // namespace

class TestAdvertisingThread : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, so that implicit destruction, like cleanup(), takes the server
    // down first and the environment last.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    // Absolute path of the local cache folder inside the environment. Downloaded pictures and
    // advertisingSettings.json both land here, so a test can seed an earlier state by writing
    // files to it.
    QString cache;

    // Must run before loadConfiguration(). It dereferences server, so a test that has already
    // reset the server has to set the three values itself.
    void configure(AdvertisingThread &thread, bool english = false)
    {
        thread.setEnglish(english);
        thread.setRemoteUrl(server->baseUrl() + "/advert");
        thread.setLocalConfigPath(cache);
    }

private slots:
    // Runs before each test, and before each data row as well, so cached files and recorded
    // requests never carry over from one row to the next.
    void init()
    {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<FakeHttpServer>();
        QVERIFY(server->isListening());
        cache = env->path("home/VantrelTemp/Advertisingtmp");
        QVERIFY(QDir().mkpath(cache));
        // Any picture the loader asks for.
        server->setFallback(FakeHttpServer::Reply{200, pictureBytes(), "image/png"});
    }
    void cleanup()
    {
        server.reset();
        env.reset();
    }

    void configurationPicturesAndRotation()
    {
        // Five adverts go in and three survive: the English one and the one with empty names are
        // dropped, leaving a.png, sub/b.png and c.png. The sequence of 7 is deliberately larger
        // than that list.
        const QJsonArray adverts{advert("a.png", "http://x/a"), advert("sub/b.png", "http://x/b"),
                                 advert("en.png", "http://x/en", true), advert("", ""),
                                 advert("c.png", "http://x/c")};
        const QByteArray body = configJson("1", 1, adverts, 7);
        server->route("GET", "/advert/advertisingSettings.json", FakeHttpServer::Reply{200, body});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        const AdvertisingConfig c = thread.config();
        QCOMPARE(c.version, QString("1"));
        QCOMPARE(c.refreshInterval, 1);
        QCOMPARE(c.positions.size(), 1);
        QCOMPARE(c.positions[0].items.size(), 3);
        // Loading keeps the served sequence as it is. The value is brought into range later, when
        // the first advert is chosen for showing.
        QCOMPARE(c.positions[0].currentIndex, 7);
        QFile local(cache + "/advertisingSettings.json");
        QVERIFY(local.open(QIODevice::ReadOnly));
        // Compared as parsed documents, so white space does not matter. The local copy must hold
        // the served configuration in full, including the two adverts that config() leaves out.
        QCOMPARE(QJsonDocument::fromJson(local.readAll()), QJsonDocument::fromJson(body));

        // The spy has to exist before startThread(); a show emitted before it is attached would
        // not be counted, and the indexes below would shift.
        QSignalSpy shows(&thread, &AdvertisingThread::haveUpdataSignal);
        thread.startThread();
        QVERIFY(shows.wait(3000));
        // Sequence 7 is outside the list: the first advert.
        QCOMPARE(shows.at(0).at(0).toString(), cache + "/a.png");
        QCOMPARE(shows.at(0).at(1).toString(), QString("http://x/a"));
        // sub/b.png also proves that a subfolder of the cache is created when the picture is
        // stored.
        for (const char *name : {"a.png", "sub/b.png", "c.png"})
        {
            QFile f(cache + "/" + name);
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            QCOMPARE(f.readAll(), pictureBytes());
        }
        QVERIFY(server->requests("/advert/en.png").isEmpty());
        // With a refresh interval of 1, two more shows must follow the first within four seconds.
        // They come in list order: a.png, then sub/b.png, then c.png.
        QTRY_VERIFY_WITH_TIMEOUT(shows.size() >= 3, 4000);
        QCOMPARE(shows.at(1).at(0).toString(), cache + "/sub/b.png");
        QCOMPARE(shows.at(2).at(0).toString(), cache + "/c.png");
        thread.stopThread();
        // Checked without a wait, so stopThread() has to return only after the thread has ended.
        QVERIFY(thread.isFinished());
    }

    // Both sides say version 5 but differ in content: the local interval is 3 and the served one
    // is 9. Reading back 3 and old.png proves that equal versions leave the local copy in force,
    // and old.png must still be on disk.
    void sameVersionUsesTheLocalCopyAndDeletesNothing()
    {
        env->writeFile("home/VantrelTemp/Advertisingtmp/advertisingSettings.json",
                       configJson("5", 3, {advert("old.png", "http://x/old")}));
        env->writeFile("home/VantrelTemp/Advertisingtmp/old.png", "OLD");
        server->route("GET", "/advert/advertisingSettings.json",
                      FakeHttpServer::Reply{200, configJson("5", 9, {advert("new.png", "u")})});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        const AdvertisingConfig c = thread.config();
        QCOMPARE(c.refreshInterval, 3);
        QCOMPARE(c.positions[0].items[0].filePath, QString("old.png"));
        QVERIFY(QFile::exists(cache + "/old.png"));
    }

    void newVersionDeletesOnlyCachedPictures()
    {
        // This file lies outside the cache, and the old configuration lists it by its absolute
        // path. Replacing version 1 by version 2 must delete old.png, which is inside the cache,
        // and leave this one alone.
        const QString victim = env->writeFile("home/precious.png", "MINE");
        QJsonArray old{advert("old.png", "u1"), advert(victim, "u2"),
                       advert("../home/precious.png", "u3")};
        env->writeFile("home/VantrelTemp/Advertisingtmp/advertisingSettings.json",
                       configJson("1", 3, old));
        env->writeFile("home/VantrelTemp/Advertisingtmp/old.png", "OLD");
        const QByteArray fresh = configJson("2", 3, {advert("new.png", "u")});
        server->route("GET", "/advert/advertisingSettings.json", FakeHttpServer::Reply{200, fresh});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        QVERIFY(!QFile::exists(cache + "/old.png"));
        QVERIFY(QFile::exists(victim));
        QFile local(cache + "/advertisingSettings.json");
        QVERIFY(local.open(QIODevice::ReadOnly));
        // The local copy has to be replaced together with the pictures. If it still said version
        // 1, the next load would see a new version once more.
        QCOMPARE(QJsonDocument::fromJson(local.readAll())["version"].toString(), QString("2"));
        QCOMPARE(thread.config().version, QString("2"));
    }

    void serverNamesThatLeaveTheCacheAreRefused()
    {
        // Two names point outside the cache, one by a parent step and one by an absolute path.
        // They are removed while the configuration is loaded, so the list holds only ok.png and
        // the download step never sees them.
        const QJsonArray adverts{advert("../escape.png", "u1"), advert("/tmp/abs.png", "u2"),
                                 advert("ok.png", "u3")};
        server->route("GET", "/advert/advertisingSettings.json",
                      FakeHttpServer::Reply{200, configJson("1", 100, adverts)});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        const AdvertisingConfig c = thread.config();
        QCOMPARE(c.positions[0].items.size(), 1);
        QCOMPARE(c.positions[0].items[0].filePath, QString("ok.png"));
        QSignalSpy shows(&thread, &AdvertisingThread::haveUpdataSignal);
        thread.startThread();
        QVERIFY(shows.wait(3000));
        // Stopping first means no download is still running when the files and requests are
        // examined.
        thread.stopThread();
        // This is where "../escape.png" would end up when joined to the cache path: one level up,
        // in VantrelTemp.
        QVERIFY(!QFile::exists(env->path("home/VantrelTemp/escape.png")));
        QVERIFY(server->requests("/advert/../escape.png").isEmpty());
        QCOMPARE(server->requests("/advert/ok.png").size(), 1);
    }

    void failedDownloadWritesNoFile()
    {
        server->route("GET", "/advert/advertisingSettings.json",
                      FakeHttpServer::Reply{200, configJson("1", 100, {advert("gone.png", "u")})});
        // The explicit route is needed because the fallback would otherwise answer with a valid
        // picture. The body "missing" must not be stored under the picture's name.
        server->route("GET", "/advert/gone.png", FakeHttpServer::Reply{404, "missing"});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        // endUpdataAdvertising has to arrive even though the only picture failed. By then the
        // picture has been asked for once, with no second try.
        QSignalSpy ends(&thread, &AdvertisingThread::endUpdataAdvertising);
        thread.startThread();
        QVERIFY(ends.wait(3000));
        thread.stopThread();
        QCOMPARE(server->requests("/advert/gone.png").size(), 1);
        QVERIFY(!QFile::exists(cache + "/gone.png"));
    }

    void unreachableServerFallsBack_data()
    {
        QTest::addColumn<bool>("localCopy");
        QTest::addColumn<bool>("english");
        QTest::newRow("local copy") << true << false;
        QTest::newRow("built-in chinese") << false << false;
        QTest::newRow("built-in english") << false << true;
    }
    // Covers the order of fallbacks when the remote configuration cannot be fetched: the local
    // copy first, then a built-in list that depends on the language.
    void unreachableServerFallsBack()
    {
        QFETCH(bool, localCopy);
        QFETCH(bool, english);
        if (localCopy)
            env->writeFile("home/VantrelTemp/Advertisingtmp/advertisingSettings.json",
                           configJson("3", 4, {advert("p.png", "u")}));
        // The address is taken while the server still exists; after the reset there is no object
        // to ask. The later reset in cleanup() then finds an empty pointer, which is harmless for
        // unique_ptr.
        const QString base = server->baseUrl() + "/advert";
        server.reset(); // nothing listens there any more
        AdvertisingThread thread;
        thread.setEnglish(english);
        thread.setRemoteUrl(base);
        thread.setLocalConfigPath(cache);
        thread.loadConfiguration();
        const AdvertisingConfig c = thread.config();
        if (localCopy)
        {
            QCOMPARE(c.version, QString("3"));
            // With a usable local copy the configured path stays. In the built-in case below it is
            // cleared, so an empty localConfigPath() marks that the built-in list is in use.
            QCOMPARE(thread.localConfigPath(), cache);
            return;
        }
        QCOMPARE(c.version, QString("4.9.0"));
        QCOMPARE(c.refreshInterval, 5);
        QCOMPARE(c.positions[0].items.size(), english ? 4 : 3);
        QCOMPARE(c.positions[0].items[0].filePath,
                 QString(english ? ":/src/Icons/Q5_en.jpg" : ":/src/Icons/k7.png"));
        // Built-in pictures come from resources, while their links are the remote base plus the
        // bare file name: ":/src/Icons/k7.png" gives base + "/k7.png".
        QCOMPARE(c.positions[0].items[0].url, base + (english ? "/Q5_en.jpg" : "/k7.png"));
        QVERIFY(thread.localConfigPath().isEmpty());
    }

    // The reply is held back for 20 seconds, far beyond configTimeoutMs plus the 1500 ms margin.
    // The cache is empty here, so giving up leads to the built-in version 4.9.0.
    void slowServerDoesNotHoldTheCaller()
    {
        FakeHttpServer::Reply slow{200, configJson("1", 3, {advert("a.png", "u")})};
        slow.delayMs = 20000;
        server->route("GET", "/advert/advertisingSettings.json", slow);
        AdvertisingThread thread;
        configure(thread);
        QElapsedTimer timer;
        timer.start();
        thread.loadConfiguration();
        QVERIFY(timer.elapsed() < AdvertisingThread::configTimeoutMs + 1500);
        QCOMPARE(thread.config().version, QString("4.9.0"));
    }

    // Three adverts have the valid indexes 0 to 2. Index -1 becomes 0 and index 3 becomes 2, and
    // the corrected value is also written back to config().
    void selectionIsClamped()
    {
        server->route("GET", "/advert/advertisingSettings.json",
                      FakeHttpServer::Reply{200, configJson("1", 100,
                                                            {advert("a.png", "http://x/ua"),
                                                             advert("b.png", "http://x/ub"),
                                                             advert("c.png", "http://x/uc")})});
        AdvertisingThread thread;
        configure(thread);
        thread.loadConfiguration();
        QSignalSpy shows(&thread, &AdvertisingThread::haveUpdataSignal);
        AdvertisingPosition wanted = thread.config().positions[0];
        wanted.currentIndex = -1;
        thread.selectAdvertisement(wanted);
        // Read directly after the call, with no wait and no started thread: selectAdvertisement()
        // emits its signal before it returns.
        QCOMPARE(shows.last().at(1).toString(), QString("http://x/ua"));
        QCOMPARE(thread.config().positions[0].currentIndex, 0);
        wanted.currentIndex = 3;
        thread.selectAdvertisement(wanted);
        QCOMPARE(shows.last().at(1).toString(), QString("http://x/uc"));
        QCOMPARE(thread.config().positions[0].currentIndex, 2);
        // A position without adverts has nothing to clamp to. It must emit nothing, so the count
        // stays at the two earlier shows.
        thread.selectAdvertisement(AdvertisingPosition());
        QCOMPARE(shows.size(), 2);
    }
};

// Runs with a QCoreApplication, so neither the thread nor the picture check may depend on a GUI
// application.
QTEST_GUILESS_MAIN(TestAdvertisingThread)
#include "test_AdvertisingThread.moc"

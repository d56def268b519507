/*
 * Runs the login manager against a local fake HTTP server and checks what it signals, stores and
 * writes to disk. A typical test scripts the server's answers, calls the manager, waits on a
 * signal spy and then looks at the request log, the cache folder or DecodeOperator. The tests
 * share one server, one manager instance and the DecodeOperator singleton, and init() resets
 * routes, addresses and language before each run. Files are not reset there, so tests that depend
 * on the cache or the usage record prepare it themselves. The usage record tests build managers of
 * their own, so that a second object has to read back what the first one wrote.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtRegisterLoginManager.h"
#include "VtRequestWorker.h"
#include "VtServerPerson.h"
#include "VtServiceConfig.h"
#include "VtStart.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A global because a Qt message handler is a plain function pointer and cannot carry a capture. It
// is cleared just before the handler is installed.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log << msg;
}

// Builds a list answer in which each entry differs just by its picture: "a.png" gets the name
// "Na.png". With no pictures the result still has "starts", as an empty array.
QByteArray starList(const QString &version, const QStringList &pictures)
{
    QJsonArray starts;
    for (const QString &p : pictures)
        starts.append(QJsonObject{{"picture", p},
                                  {"name", "N" + p},
                                  {"profession", "P"},
                                  {"address", "A"},
                                  {"number", "1"},
                                  {"description", "D"}});
    return QJsonDocument(QJsonObject{{"version", version}, {"starts", starts}}).toJson();
}
} // namespace

// Qt Test calls the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TestVtRegisterLoginManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    // Not owned: this is the singleton, so cleanupTestCase() leaves it alone.
    VtRegisterLoginManager *mgr = nullptr;

    // All three services share one address, so a test tells them apart by request path alone.
    void pointAtServer()
    {
        VtServiceConfig::setAccountServiceUrl(server->baseUrl());
        VtServiceConfig::setTokenServiceUrl(server->baseUrl());
        VtServiceConfig::setUpdateServerUrl(server->baseUrl());
    }
    // Clears just the update server address, which the star list, the contacts and the version
    // check depend on. Tests need not undo it, since init() calls pointAtServer() again.
    void pointNowhere() { VtServiceConfig::setUpdateServerUrl(""); }

private slots:
    void initTestCase()
    {
        // Created before the singletons are first asked for, so that whatever they set up on first
        // use already finds this environment.
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        // Keeps blocking calls short. updateCheckFailures() relies on it: an answer delayed by
        // 3000 ms must be given up well before it arrives.
        VtServiceConfig::setBlockingWaitMs(800);
        server = std::make_unique<FakeHttpServer>();
        // Requests without a route get a valid but empty JSON object, so follow-up requests a test
        // does not care about still finish.
        server->setFallback(FakeHttpServer::Reply{200, "{}"});
        mgr = VtRegisterLoginManager::instance();
        QCOMPARE(VtRegisterLoginManager::instance(), mgr);
    }
    void cleanupTestCase()
    {
        server.reset();
        env.reset();
    }
    // Runs before every test function and every data row. It undoes pointNowhere() and the switch
    // to language 1, and empties the request log so that counts start at zero.
    void init()
    {
        server->clearRoutes();
        server->clearRequests();
        pointAtServer();
        DecodeOperator::instance()->setLanguage(0);
    }

    // The code column is what errorCode must carry. A body that is no object, or an object without
    // members, gives -1; an object with members but no "errorcode" gives -2; otherwise it is the
    // number sent. Among these rows 10 alone means logged in.
    void loginAnswerCodes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("empty body") << QByteArray("") << -1 << false;
        QTest::newRow("array") << QByteArray("[1]") << -1 << false;
        QTest::newRow("empty object") << QByteArray("{}") << -1 << false;
        QTest::newRow("no errorcode") << QByteArray(R"({"msg":"x"})") << -2 << false;
        // Blanks are dropped inside the text as well as around it: " 1 0 " becomes "10", which is
        // 10 and counts as a login.
        QTest::newRow("blanks around digits")
            << QByteArray(R"({"errorcode":" 1 0 "})") << 10 << true;
        QTest::newRow("refused") << QByteArray(R"({"errorcode":"20"})") << 20 << false;
        // Text that is no number becomes 0. That is not negative, so the test also expects the
        // answer object to be passed on for this row.
        QTest::newRow("not a number") << QByteArray(R"({"errorcode":"abc"})") << 0 << false;
        QTest::newRow("json number") << QByteArray(R"({"errorcode":10})") << 10 << true;
    }
    void loginAnswerCodes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(bool, loggedIn);
        server->routeJson("POST", "/user/userLogin", body);
        // Saves an account before logging in, so that the -2 row has something to lose and the
        // other rows have something to keep.
        DecodeOperator::instance()->setLoginAccount("13800000000", "pw");
        QSignalSpy codes(mgr, &VtRegisterLoginManager::errorCode);
        // The return value and account() are checked before any answer can be handled: the account
        // is taken over at the call, whatever the server says later.
        QVERIFY(mgr->login("13800000000", "pw"));
        QCOMPARE(mgr->account(), QString("13800000000"));
        QVERIFY(codes.wait(5000));
        QCOMPARE(codes.first().at(0).value<RequestOperator>(), Login);
        QCOMPARE(codes.first().at(1).toInt(), code);
        QCOMPARE(DecodeOperator::instance()->isLogin(), loggedIn);
        QString a, p;
        const bool saved = DecodeOperator::instance()->savedLoginAccount(a, p);
        // With -2 the saved account is blanked, yet savedLoginAccount() still returns true. In the
        // other rows, a refusal with 20 included, the account number stays.
        if (code == -2)
        {
            QVERIFY(saved);
            QVERIFY(a.isEmpty() && p.isEmpty());
        }
        else
        {
            QCOMPARE(a, QString("13800000000"));
        }
        // The answer object is the third signal argument, compared here just for codes from 0 up.
        // The negative codes stand for answers that gave no code.
        if (code >= 0)
            QCOMPARE(codes.first().at(2).toJsonObject(), QJsonDocument::fromJson(body).object());
        // Without this a row that logged in would leave isLogin() true for the next one, and
        // "refused" would fail after "blanks around digits".
        DecodeOperator::instance()->setLoginState(false);
    }

    // Follows a login through to its token: the answer 10 makes the manager ask the token service
    // by itself, and the uid and token from that answer end up in DecodeOperator. The log is
    // recorded all the while, a registration included.
    void tokenFollowsLoginAndSecretsStayOutOfTheLog()
    {
        server->routeJson("POST", "/user/userLogin", R"({"errorcode":"10","userName":"U"})");
        server->routeJson("POST", "/api/broad/get_login_token",
                          R"({"uid":"77","login_token":"TOKEN-SECRET-9"})");
        server->routeJson("POST", "/user/userRegister", R"({"errorcode":"1"})");
        DecodeOperator *op = DecodeOperator::instance();
        op->setLoginAccount("13900000000", "Pa55-word!");

        g_log.clear();
        auto previous = qInstallMessageHandler(captureLog);
        mgr->login("13900000000", "Pa55-word!");
        // Counts token requests for this account alone. The rows of loginAnswerCodes() that logged
        // in used another number, so a late token request of theirs does not disturb the count.
        auto ourTokenRequests = [&] {
            QList<QJsonObject> bodies;
            for (const auto &r : server->requests("/api/broad/get_login_token"))
            {
                const QJsonObject o = QJsonDocument::fromJson(r.body).object();
                if (o["telephone"].toString() == "13900000000")
                    bodies << o;
            }
            return bodies;
        };
        QTRY_COMPARE_WITH_TIMEOUT(ourTokenRequests().size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(op->token(), QString("TOKEN-SECRET-9"), 5000);
        // Created once the token is in place, so the finish waited for below is the registration's
        // and not one from the login or token request.
        QSignalSpy finished(mgr, &VtRegisterLoginManager::requestFinished);
        // The registration body holds the hashed password, which gives that form a chance to show
        // up in the log too.
        mgr->registerUser(
            QJsonObject{{"telephone", "13900000000"}, {"password", hashPassword("Pa55-word!")}});
        QVERIFY(finished.wait(5000));
        // Put back before the checks, so that their own output is not collected in g_log.
        qInstallMessageHandler(previous);

        QCOMPARE(op->userId(), QString("77"));
        QCOMPARE(op->token(), QString("TOKEN-SECRET-9"));
        const QJsonObject body = ourTokenRequests().first();
        QCOMPARE(body["telephone"].toString(), QString("13900000000"));
        // The token request carries the password as typed, not its hash, so a logged request body
        // would expose it.
        QCOMPARE(body["password"].toString(), QString("Pa55-word!"));

        // Also proves that messages were captured at all; with an empty log the search for secrets
        // below would pass without testing anything.
        QVERIFY(g_log.join('\n').contains("77")); // the user id is logged
        for (const QString &secret :
             {QString("Pa55-word!"), hashPassword("Pa55-word!"), QString("TOKEN-SECRET-9")})
            QVERIFY2(!g_log.join('\n').contains(secret), qPrintable(g_log.join('\n')));
        op->setLoginState(false);
    }

    // Both other sources are taken away, the cached list by deleting it and the server by clearing
    // its address, which leaves the built-in list.
    void starsBuiltInWhenNothingElse()
    {
        QFile::remove(VtRegisterLoginManager::cacheFolder() + "Stars.txt");
        pointNowhere();
        QSignalSpy added(mgr, &VtRegisterLoginManager::starAdded);
        QVERIFY(mgr->loadStarList());
        // Checked without waiting: the built-in entries are announced before loadStarList()
        // returns. The second signal argument is true for them.
        QCOMPARE(added.count(), 6);
        for (const auto &args : added)
        {
            QVERIFY(args.at(1).toBool());
            auto *star = args.at(0).value<VtStart *>();
            // The ":/" prefix is a Qt resource path, so QFile::exists() below checks that the
            // picture is really compiled in.
            QVERIFY(star->picture().startsWith(":/src/Icons/Star/"));
            QVERIFY(QFile::exists(star->picture()));
            QVERIFY(!star->name().isEmpty() && !star->description().isEmpty());
        }
    }

    // Four loads that build on each other: the first fills the cache, the second and third use it,
    // and the last runs after one picture was deleted. Their order cannot be changed.
    void starsDownloadCacheAndFallbacks()
    {
        const QString cache = VtRegisterLoginManager::cacheFolder();
        server->routeJson("GET", "/ad/players/Stars.txt", starList("2", {"a.png", "b.png"}));
        // List files are fetched with GET, pictures with POST. The answer echoes the path, so a
        // stored file shows which request it came from: b.png must contain
        // "PNG:/ad/players/b.png".
        server->route("POST", "/ad/players/*", [](const FakeHttpServer::Request &r) {
            return FakeHttpServer::Reply{200, "PNG:" + r.path.toUtf8(), "image/png"};
        });
        QSignalSpy added(mgr, &VtRegisterLoginManager::starAdded);
        QVERIFY(mgr->loadStarList());
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 2, 5000);
        // False marks an entry that is not built in. Its picture() is the bare file name, to be
        // looked up in starPictureFolder(), while built-in entries hold a full resource path.
        QVERIFY(!added.at(0).at(1).toBool());
        QCOMPARE(added.at(0).at(0).value<VtStart *>()->picture(), QString("a.png"));
        QFile pic(VtRegisterLoginManager::starPictureFolder() + "b.png");
        QVERIFY(pic.open(QIODevice::ReadOnly));
        QCOMPARE(pic.readAll(), QByteArray("PNG:/ad/players/b.png"));
        // The list itself must be on disk with its version, since the next load compares that
        // version with the server's.
        QCOMPARE(QJsonDocument::fromJson([&] {
                     QFile f(cache + "Stars.txt");
                     f.open(QIODevice::ReadOnly);
                     return f.readAll();
                 }())
                     .object()["version"]
                     .toString(),
                 QString("2"));

        // Same version again: the cache is announced, no picture fetched.
        server->clearRequests();
        added.clear();
        QVERIFY(mgr->loadStarList());
        QCOMPARE(added.count(), 2);
        QVERIFY(!added.at(0).at(1).toBool());
        // The one request is the list, which has to be fetched to learn its version.
        QCOMPARE(server->requestCount(), 1);

        // Unreachable server with the cache complete: cache.
        pointNowhere();
        added.clear();
        QVERIFY(mgr->loadStarList());
        QCOMPARE(added.count(), 2);
        QVERIFY(!added.at(0).at(1).toBool());

        // A missing picture makes the cache unusable: built-in list.
        QFile::remove(VtRegisterLoginManager::starPictureFolder() + "a.png");
        added.clear();
        QVERIFY(mgr->loadStarList());
        // One missing file of two is enough: the entry for b.png is not announced alone, the whole
        // cached list is passed over for the six built-in ones.
        QCOMPARE(added.count(), 6);
        QVERIFY(added.at(0).at(1).toBool());
    }

    // Covers answers that parse but are unusual: an array, an empty list, and a picture name that
    // points out of the folder.
    void starListEdgeCases()
    {
        const QString cache = VtRegisterLoginManager::cacheFolder();
        // Not an object: nothing announced, false.
        server->routeJson("GET", "/ad/players/Stars.txt", "[]");
        QSignalSpy added(mgr, &VtRegisterLoginManager::starAdded);
        QVERIFY(!mgr->loadStarList());
        QCOMPARE(added.count(), 0);

        // An empty list is cached and nothing is requested.
        server->routeJson("GET", "/ad/players/Stars.txt", starList("3", {}));
        server->clearRequests();
        QVERIFY(mgr->loadStarList());
        // Leaves time for an unexpected picture request to arrive, so that the count of one below
        // means the list and nothing else.
        QTest::qWait(100);
        QCOMPARE(server->requestCount(), 1);
        QVERIFY(QFile::exists(cache + "Stars.txt"));

        // Names that leave the cache folder are never requested nor written.
        server->routeJson("GET", "/ad/players/Stars.txt",
                          starList("4", {"../../evil.png", "ok.png"}));
        server->route("POST", "/ad/players/*", FakeHttpServer::Reply{200, "x", "image/png"});
        server->clearRequests();
        added.clear();
        QVERIFY(mgr->loadStarList());
        // Both entries are announced although one name is refused. Two requests are expected in
        // all: the list and ok.png.
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 2, 5000);
        QCOMPARE(server->requests("/ad/players/ok.png").size(), 1);
        QCOMPARE(server->requestCount(), 2);
        QVERIFY(!QFile::exists(QDir(cache).absoluteFilePath("../../evil.png")));
        // The entry with the refused name keeps its place in the list but has its picture name
        // emptied.
        QVERIFY(added.at(0).at(0).value<VtStart *>()->picture().isEmpty());
    }

    // One failing picture ends the whole download. No star is announced, and the stored list is
    // removed, so a later load cannot take version 5 as already held.
    void failedStarPictureDropsTheCachedList()
    {
        const QString cache = VtRegisterLoginManager::cacheFolder();
        server->routeJson("GET", "/ad/players/Stars.txt", starList("5", {"p1.png", "p2.png"}));
        // Only p1.png fails. p2.png would get the fallback answer, so its absence from the request
        // log shows that the next picture is not asked for after a failure.
        server->route("POST", "/ad/players/p1.png",
                      FakeHttpServer::Reply{404, "gone", "text/plain"});
        QSignalSpy finished(mgr, &VtRegisterLoginManager::requestFinished);
        QSignalSpy added(mgr, &VtRegisterLoginManager::starAdded);
        QVERIFY(mgr->loadStarList());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).value<RequestOperator>(), StarPicture);
        QVERIFY(!QFile::exists(cache + "Stars.txt"));
        QTest::qWait(100);
        QCOMPARE(added.count(), 0);
        QCOMPARE(server->requests("/ad/players/p2.png").size(), 0);
    }

    // The number of built-in contacts follows the interface language: one for language 0, two for
    // language 1, with the same argument passed both times.
    void contactsBuiltInByInterfaceLanguage()
    {
        pointNowhere();
        QSignalSpy added(mgr, &VtRegisterLoginManager::mediaServerPersonAdded);
        QVERIFY(
            mgr->loadCustomerServiceList(true)); // the argument does not filter the built-in list
        QCOMPARE(added.count(), 1);
        auto *p = added.first().at(0).value<VtServerPerson *>();
        QVERIFY(p->picture().startsWith(":/src/Icons/CustimerService/"));
        QVERIFY(QFile::exists(p->picture()));
        // The person arrives without a QObject parent, so no parent will delete it.
        QVERIFY(p->parent() == nullptr);

        DecodeOperator::instance()->setLanguage(1);
        added.clear();
        QVERIFY(mgr->loadCustomerServiceList(true));
        QCOMPARE(added.count(), 2);
    }

    // Here the argument does filter: true picks the entries whose language is "en". The second
    // half asks for the other language from the cache left by the first.
    void contactsDownloadedToTheirFolder()
    {
        const QString folder = VtRegisterLoginManager::cacheFolder() + "CustomerService/";
        const QString pictures = VtRegisterLoginManager::servicePictureFolder();
        QVERIFY(pictures.startsWith(folder));
        // Three entries, of which E1 alone may be announced. "EN" is not accepted as "en", so the
        // comparison is case-sensitive.
        QJsonArray people{
            QJsonObject{{"name", "E1"},
                        {"language", "en"},
                        {"picture", "e1.jpg"},
                        {"email", "e1@example.com"}},
            QJsonObject{{"name", "C1"}, {"language", "cn"}, {"picture", "c1.jpg"}},
            QJsonObject{{"name", "X"}, {"language", "EN"}, {"picture", "x.jpg"}},
        };
        server->routeJson(
            "GET", "/ad/CustomerService/CustomerService.txt",
            QJsonDocument(QJsonObject{{"version", "7"}, {"person", people}}).toJson());
        server->route("POST", "/ad/CustomerService/*",
                      FakeHttpServer::Reply{200, "JPG", "image/jpeg"});
        QSignalSpy added(mgr, &VtRegisterLoginManager::mediaServerPersonAdded);
        QVERIFY(mgr->loadCustomerServiceList(true));
        QVERIFY(added.wait(5000));
        // wait() returns at the first signal; the extra time lets a second, unwanted contact show
        // itself before the count is checked.
        QTest::qWait(100);
        QCOMPARE(added.count(), 1);
        auto *p = added.first().at(0).value<VtServerPerson *>();
        QCOMPARE(p->name(), QString("E1"));
        // Unlike a downloaded star, a downloaded contact holds the full path of its picture.
        QCOMPARE(p->picture(), pictures + "e1.jpg");
        QVERIFY(QFile::exists(pictures + "e1.jpg"));
        QVERIFY(QFile::exists(folder + "CustomerService.txt"));

        // Same version, Chinese: the cached entry lacks its picture, so the
        // folder is dropped and the built-in list shown.
        DecodeOperator::instance()->setLanguage(0);
        added.clear();
        QVERIFY(mgr->loadCustomerServiceList(false));
        QCOMPARE(added.count(), 1);
        QVERIFY(added.first().at(0).value<VtServerPerson *>()->picture().startsWith(":/"));
        QVERIFY(!QDir(folder).exists());
    }

    // The published versions are compared with 4.9.0 part by part, as numbers: 10 is above 9
    // although the text "4.10" sorts before "4.9". An earlier part decides first, so 4.8.20 is
    // older despite its large last part. A version that is empty or just shorter, such as 4.9, is
    // not newer.
    void versionCompare_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "4.9.0" << false;
        QTest::newRow("patch") << "4.9.1" << true;
        QTest::newRow("4.10.0") << "4.10.0" << true;
        QTest::newRow("4.10") << "4.10" << true;
        QTest::newRow("5.0") << "5.0" << true;
        QTest::newRow("older minor, larger patch") << "4.8.20" << false;
        QTest::newRow("4.9") << "4.9" << false;
        QTest::newRow("empty") << "" << false;
    }
    void versionCompare()
    {
        QFETCH(QString, published);
        QFETCH(bool, newer);
        // A negative result means that the second version is the newer one.
        QCOMPARE(VtRegisterLoginManager::compareVersions("4.9.0", published) < 0, newer);
        server->routeJson("GET", "/VtAssistUpdate/Version.txt",
                          QJsonDocument(QJsonObject{{"Version", published}}).toJson());
        // The same rows must hold for the full check through the server, which works as long as
        // the version it compares with orders like 4.9.0 against all of them.
        QCOMPARE(mgr->checkForUpdate(), newer);
    }

    // Each part is added to ten times the value so far: 4.9.0 gives 4, 49, 490, and a part that is
    // no number counts as 0. Different versions can meet in one value, as 4.10.0 and 4.9.10 do at
    // 500, and 4.8.20 would also give 500, above 490. The number therefore cannot replace
    // compareVersions() for ordering.
    void versionToNumber()
    {
        QCOMPARE(VtRegisterLoginManager::versionToNumber("4.9.0"), 490u);
        QCOMPARE(VtRegisterLoginManager::versionToNumber("4.10.0"), 500u);
        QCOMPARE(VtRegisterLoginManager::versionToNumber("4.9.10"), 500u);
        QCOMPARE(VtRegisterLoginManager::versionToNumber("4.10"), 50u);
        QCOMPARE(VtRegisterLoginManager::versionToNumber("5"), 5u);
        QCOMPARE(VtRegisterLoginManager::versionToNumber("4.x.1"), 401u);
    }

    // Every failure must read as "no update": text that is not JSON, a missing "Version", an
    // answer that comes too late, and no server address.
    void updateCheckFailures()
    {
        server->routeJson("GET", "/VtAssistUpdate/Version.txt", "not json");
        QVERIFY(!mgr->checkForUpdate());
        server->routeJson("GET", "/VtAssistUpdate/Version.txt", "{}");
        QVERIFY(!mgr->checkForUpdate());
        // The late answer names 9.0, which would count as newer, so false can only mean that the
        // check stopped waiting.
        FakeHttpServer::Reply silent;
        silent.body = R"({"Version":"9.0"})";
        silent.delayMs = 3000;
        server->route("GET", "/VtAssistUpdate/Version.txt", silent);
        QElapsedTimer t;
        t.start();
        QVERIFY(!mgr->checkForUpdate());
        // The bound lies between the 800 ms wait set in initTestCase() and the 3000 ms delay of
        // the answer.
        QVERIFY(t.elapsed() < 2500);
        pointNowhere();
        QVERIFY(!mgr->checkForUpdate());
    }

    // Goes from no folder to an empty one, to one with just a hidden file, and none of these count
    // as pending. The first visible entry does, even if it is an empty subfolder.
    void pendingDownload()
    {
        const QString dl = VtRegisterLoginManager::pendingDownloadFolder();
        QCOMPARE(dl, env->configDir() + "/UpdateTools/ToolsSoft/download");
        QVERIFY(!mgr->hasPendingUpdateDownload());
        QVERIFY(QDir().mkpath(dl));
        QVERIFY(!mgr->hasPendingUpdateDownload());
        env->writeFile("config/UpdateTools/ToolsSoft/download/.hidden", "x");
        QVERIFY(!mgr->hasPendingUpdateDownload());
        QVERIFY(QDir().mkpath(dl + "/sub"));
        QVERIFY(mgr->hasPendingUpdateDownload());
        QDir(dl).removeRecursively();
    }

    // An empty path is refused, while a path that does not exist counts as success, since nothing
    // is left to remove.
    void removeDirectoryTree()
    {
        QVERIFY(!VtRegisterLoginManager::removeDirectoryTree(""));
        QVERIFY(VtRegisterLoginManager::removeDirectoryTree(env->path("nothing/here")));

        const QString outside = env->writeFile("outside/keep.txt", "keep");
        env->writeFile("parent/tree/a.txt", "a");
        env->writeFile("parent/tree/sub/b.txt", "b");
        // Places a link to the outside folder within the tree. Removal has to delete the link
        // itself; going through it would take keep.txt along.
        QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), env->path("parent/tree/link")));
        QVERIFY(VtRegisterLoginManager::removeDirectoryTree(env->path("parent/tree")));
        QVERIFY(!QFileInfo::exists(env->root() + "/parent/tree"));
        QVERIFY(QDir(env->root() + "/parent").exists()); // the empty parent stays
        QVERIFY(QFile::exists(outside));                 // the link was not followed

        // A hidden file makes the removal fail, and the file stays where it was.
        env->writeFile("hid/.secret", "s");
        QVERIFY(!VtRegisterLoginManager::removeDirectoryTree(env->path("hid")));
        QVERIFY(QFile::exists(env->root() + "/hid/.secret"));
    }

    // Each new manager stands for a restart of the program: it knows nothing until
    // loadUsageCounters() reads the file. The setters write at once, which is why the file can be
    // read right after the call.
    void usageRecord()
    {
        const QString path = VtRegisterLoginManager::usageRecordPath();
        QVERIFY(path.startsWith(env->configDir()));
        QVERIFY(path.endsWith("/info.assist"));
        QFile::remove(path);
        VtRegisterLoginManager fresh;
        fresh.loadUsageCounters();
        QVERIFY(fresh.transcodeUsage().isEmpty());
        fresh.setTranscodeUsage(QJsonObject{{"TransFileNum", 3}, {"HAP", 1}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QCOMPARE(saved["TransCode"].toObject()["TransFileNum"].toInt(), 3);
        // A section that was never set is still written, as an empty object.
        QVERIFY(saved["LedCal"].isObject());
        QVERIFY(saved["LedCal"].toObject().isEmpty());
        QVERIFY(!saved["TimeStamp"].toString().isEmpty());

        VtRegisterLoginManager again;
        again.loadUsageCounters();
        QCOMPARE(again.transcodeUsage()["HAP"].toInt(), 1);
        QCOMPARE(again.transcodeUsage()["H.264"].toInt(), 0);
        // Writing one section must keep the other: the third manager finds this new value and also
        // the TransFileNum of 3 set by the first.
        again.setLedCalcUsage(QJsonObject{{"P2.84", 2}});
        VtRegisterLoginManager third;
        third.loadUsageCounters();
        QCOMPARE(third.ledCalcUsage()["P2.84"].toInt(), 2);
        QCOMPARE(third.transcodeUsage()["TransFileNum"].toInt(), 3);
    }

    // A full disk: the write of a forked child fails on a file-size limit too
    // small for the record; the record on disk stays as it was.
    void usageRecordSurvivesAFailedWrite()
    {
        // Collects the messages meant for the user. The forked child gets its own copy, and its
        // count is checked there.
        MessageCatcher catcher;
        const QString path = VtRegisterLoginManager::usageRecordPath();
        QFile::remove(path);
        VtRegisterLoginManager first;
        first.setTranscodeUsage(QJsonObject{{"TransFileNum", 5}, {"HAP", 2}});
        first.setLedCalcUsage(QJsonObject{{"P2.84", 1}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // The limit used below is 64 bytes, so the failure is only certain if a record is longer
        // than that.
        QVERIFY(before.size() > 64);

        // The limit is set in a child process because it would otherwise hold for the rest of the
        // test run.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0)
        {
            // By default this signal ends the process when the limit is passed. Ignored, the write
            // returns an error that the code under test can handle.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
            first.setTranscodeUsage(QJsonObject{{"TransFileNum", 6}, {"HAP", 3}, {"H.264", 1}});
            // The full disk was told.
            _exit(catcher.count() == 1 && catcher.last().text.contains(path) ? 0 : 3);
        }
        // The child reports through its exit status: 0 if exactly one message naming the file was
        // shown, 3 if not. It leaves with _exit(), so it neither destroys the shared test objects
        // nor continues with the remaining tests.
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        f.close();
        QCOMPARE(after, before);
        QJsonParseError error;
        QVERIFY(QJsonDocument::fromJson(after, &error).isObject());
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Nothing is left behind beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({"info.assist*"}, QDir::Files),
                 QStringList{"info.assist"});

        VtRegisterLoginManager restarted;
        restarted.loadUsageCounters();
        QCOMPARE(restarted.transcodeUsage()["TransFileNum"].toInt(), 5);
        QCOMPARE(restarted.transcodeUsage()["HAP"].toInt(), 2);
        QCOMPARE(restarted.ledCalcUsage()["P2.84"].toInt(), 1);
    }

    // A record that cannot be written is told once per run, naming the file.
    void failedUsageWriteIsToldOnce()
    {
        MessageCatcher catcher;
        const QString path = VtRegisterLoginManager::usageRecordPath();
        QFile::remove(path);
        // Opening the path for writing fails while a folder has its name, so all three setter
        // calls below fail.
        QVERIFY(QDir().mkpath(path)); // a folder where the file belongs
        VtRegisterLoginManager manager;
        manager.setTranscodeUsage(QJsonObject{{"TransFileNum", 1}});
        manager.setLedCalcUsage(QJsonObject{{"P2.84", 1}});
        manager.setTranscodeUsage(QJsonObject{{"TransFileNum", 2}});
        // rmdir() removes empty folders only, so this also shows that the failed writes left
        // nothing inside.
        QVERIFY(QDir().rmdir(path));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QString("提示"));
        QVERIFY2(catcher.last().text.startsWith("使用记录无法保存：" + path + "\n"),
                 qPrintable(catcher.last().text));
        // Something must follow the path and the line break, so the message cannot end without
        // giving a detail.
        QVERIFY(catcher.last().text.size() > QString("使用记录无法保存：\n").size() + path.size());
        // Written again once the place is free; nothing more is told.
        manager.setTranscodeUsage(QJsonObject{{"TransFileNum", 3}});
        QVERIFY(QFile::exists(path));
        QCOMPARE(catcher.count(), 1);
    }

    // A stored time may lie up to two days in the future. From three days on it is not believed
    // and the current time takes its place.
    void usageStamp_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<bool>("kept");
        QTest::newRow("past") << -30 << true;
        QTest::newRow("one day ahead") << 1 << true;
        QTest::newRow("two days ahead") << 2 << true;
        QTest::newRow("three days ahead") << 3 << false;
    }
    void usageStamp()
    {
        QFETCH(int, daysAhead);
        QFETCH(bool, kept);
        const QDateTime stamp = QDateTime::currentDateTime().addDays(daysAhead);
        // writeFile() takes a path relative to the root, so the root and the slash after it are
        // cut off. The stamp is stored as text holding whole seconds.
        env->writeFile(
            VtRegisterLoginManager::usageRecordPath().mid(env->root().size() + 1),
            QJsonDocument(QJsonObject{{"TransCode", QJsonObject()},
                                      {"TimeStamp", QString::number(stamp.toSecsSinceEpoch())}})
                .toJson());
        VtRegisterLoginManager m;
        m.loadUsageCounters();
        // The kept stamp is compared in seconds because the file holds no milliseconds. A replaced
        // one is the load time, so it just has to lie within a minute of now.
        if (kept)
            QCOMPARE(m.usageTimeStamp().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
        else
            QVERIFY(qAbs(m.usageTimeStamp().secsTo(QDateTime::currentDateTime())) < 60);
    }
};

// Provides main() with an event loop but no GUI, which the spies and timers need. The .moc include
// below is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVtRegisterLoginManager)
#include "test_VtRegisterLoginManager.moc"

/*
 * Checks the requests that the worker sends and the signals it gives back, with a fake HTTP server
 * as the other end. Each service gets its own path prefix on that server, so the logged path shows
 * both the service and the call. Most tests create a worker, send one request, wait for its signal
 * and then read the server's log. Service addresses, settings, routes, the proxy and the message
 * handler outlive a test, so a test that changes one puts it back itself.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "VtRequestWorker.h"
#include "VtServiceConfig.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// On Linux this folder has one entry for each thread of the process, so the number of entries is
// the number of threads running now.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}
} // namespace

class TestVtRequestWorker : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;

    // Body of the latest request. At least one must have arrived, as last() is not allowed on an
    // empty list; callers therefore use waitForRequests() first.
    QJsonObject lastBody() const
    {
        return QJsonDocument::fromJson(server->requests().last().body).object();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        server = std::make_unique<FakeHttpServer>();
        server->setFallback(FakeHttpServer::Reply{200, "{}"});
        // This address ends in a slash and the others do not. The paths expected in requestTable()
        // have a single slash at the joint either way.
        VtServiceConfig::setAccountServiceUrl(server->baseUrl() + "/acc/");
        VtServiceConfig::setTokenServiceUrl(server->baseUrl() + "/tok");
        VtServiceConfig::setMarketServiceUrl(server->baseUrl() + "/mkt");
        VtServiceConfig::setUpdateServerUrl(server->baseUrl() + "/upd");
    }
    void cleanupTestCase()
    {
        server.reset();
        env.reset();
    }
    // Clears the request log but not the routes, so tests that add a route call clearRoutes() at
    // their end.
    void init()
    {
        server->clearRequests();
        DecodeOperator::instance()->setLanguage(0);
    }

    // Fixed results pin the hash, also for empty and non-ASCII passwords. A change in it would
    // make existing passwords fail at the account service.
    void hashVectors()
    {
        QCOMPARE(hashPassword(""), QString("3b2c61cb86b70ca511b72e99806d66c2"));
        QCOMPARE(hashPassword("abc"), QString("258e9411d38c82867b7ee9a9bda07073"));
        QCOMPARE(hashPassword("密码"), QString("b8fb31b523e35988ee2bf99f92ea4e4a"));
        // The salt is a setting with the built-in default.
        DecodeOperator::instance()->settings()->setValue("Services/PasswordSalt", "other");
        QVERIFY(hashPassword("abc") != QString("258e9411d38c82867b7ee9a9bda07073"));
        // Has to be removed again: bodyValues() expects the hash of "abc" made with the default
        // salt.
        DecodeOperator::instance()->settings()->remove("Services/PasswordSalt");
        QCOMPARE(hashPassword("abc"), QString("258e9411d38c82867b7ee9a9bda07073"));
    }

    // One row for each kind of request, giving the call, the path it must reach, the operator
    // value reported back and the body's field names in sorted order.
    void requestTable()
    {
        VtRequestWorker worker;
        QSignalSpy finished(&worker, &VtRequestWorker::requestFinished);
        struct Row
        {
            const char *name;
            std::function<void()> send;
            QString path;
            // Written as a number, so the table also pins the values of RequestOperator.
            int oper;
            QStringList keys;
        };
        // An "@" in the account is enough to choose the email form: even "a@" is sent as "email"
        // instead of "telephone". Login uses one path for both forms, while changing a password by
        // email has its own path and its own operator, 8 instead of 3.
        const QList<Row> rows = {
            {"login phone",
             [&] { worker.sendLoginRequest("13800000000", "abc"); },
             "/acc/user/userLogin",
             1,
             {"action", "password", "telephone"}},
            {"login email",
             [&] { worker.sendLoginRequest("a@", "abc"); },
             "/acc/user/userLogin",
             1,
             {"action", "email", "password"}},
            {"register phone",
             [&] {
                 // The object is sent as given, extra field "x" included. Having "email" in it, as
                 // in the next row, is what leads to the other path.
                 worker.sendRegisterRequest(QJsonObject{{"telephone", "1"}, {"x", 2}});
             },
             "/acc/user/userRegister",
             2,
             {"telephone", "x"}},
            {"register email",
             [&] {
                 worker.sendRegisterRequest(QJsonObject{{"email", "a@b"}});
             },
             "/acc/user/emailRegister",
             2,
             {"email"}},
            {"change phone",
             [&] { worker.sendChangePasswordRequest("13800000000", "abc"); },
             "/acc/user/userChange",
             3,
             {"action", "password", "telephone"}},
            {"change email",
             [&] { worker.sendChangePasswordRequest("x@y.z", ""); },
             "/acc/user/emailApplyChangePassword",
             8,
             {"action", "email", "password"}},
            {"code register",
             [&] { worker.sendCodeRequest("13800000000", 0); },
             "/acc/user/messagRegister",
             4,
             {"telephone"}},
            {"code recovery",
             [&] { worker.sendCodeRequest("q@w", 3); },
             "/acc/user/change",
             4,
             {"email"}},
            {"star picture",
             [&] { worker.downloadStarPicture("a.png"); },
             "/upd/ad/players/a.png",
             5,
             {}},
            {"service picture",
             [&] { worker.downloadServicePicture("b.jpg"); },
             "/upd/ad/CustomerService/b.jpg",
             9,
             {}},
            {"token",
             [&] { worker.sendLoginTokenRequest("13800000000", "plain"); },
             "/tok/api/broad/get_login_token",
             10,
             {"password", "telephone"}},
            {"classified",
             [&] { worker.sendClassifiedUseRequest("u", "p"); },
             "/mkt/source/client/classified_use",
             11,
             {"pwd", "username"}},
        };
        for (const Row &row : rows)
        {
            // Emptied for each row, so that first() below belongs to this row's request.
            server->clearRequests();
            finished.clear();
            row.send();
            QVERIFY2(server->waitForRequests(1), row.name);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
            const auto req = server->requests().first();
            QCOMPARE(req.method, QString("POST"));
            QCOMPARE(req.path, row.path);
            QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));
            QStringList keys = QJsonDocument::fromJson(req.body).object().keys();
            keys.sort();
            QCOMPARE(keys, row.keys);
            // A picture request has no fields but still sends an empty object. A body that fails
            // to parse would give no keys either, so the exact bytes are compared.
            if (row.keys.isEmpty())
                QCOMPARE(req.body, QByteArray("{}"));
            QCOMPARE(finished.first().at(0).value<RequestOperator>(), RequestOperator(row.oper));
        }
    }

    // The log is not cleared between the calls, so each waitForRequests() names the total so far,
    // and lastBody() then reads the newest one.
    void bodyValues()
    {
        VtRequestWorker worker;
        worker.sendLoginRequest("13800000000", "abc");
        QVERIFY(server->waitForRequests(1));
        QJsonObject b = lastBody();
        QCOMPARE(b["password"].toString(), QString("258e9411d38c82867b7ee9a9bda07073"));
        QCOMPARE(b["action"].toString(), QString("Encrypted"));
        QCOMPARE(b["telephone"].toString(), QString("13800000000"));

        // The token service gets the password unchanged.
        worker.sendLoginTokenRequest("a@b", "plain");
        // Waiting for the second request matters: without it lastBody() could still return the
        // login body with the hashed password.
        QVERIFY(server->waitForRequests(2));
        QCOMPARE(lastBody()["password"].toString(), QString("plain"));

        // "lang" only in the English interface.
        worker.sendChangePasswordRequest("13800000000", "n");
        QVERIFY(server->waitForRequests(3));
        QVERIFY(!lastBody().contains("lang"));
        // Stays in force to the end of this test; init() sets it back for the next.
        DecodeOperator::instance()->setLanguage(1);
        worker.sendChangePasswordRequest("13800000000", "n");
        QVERIFY(server->waitForRequests(4));
        QCOMPARE(lastBody()["lang"].toString(), QString("en"));
        QCOMPARE(lastBody()["password"].toString(), hashPassword("n"));

        worker.sendAddSourceRequest("u", "p", "img", "enc", "pre", 12.5, "name", {"1", "2"}, {"3"},
                                    "spwd", "flag", "10", 1920, 1080, 5000000000LL, "aac", "mp4");
        QVERIFY(server->waitForRequests(5));
        b = lastBody();
        QCOMPARE(server->requests().last().path, QString("/mkt/source/client/add_source"));
        // One field for each of the 17 arguments.
        QCOMPARE(b.keys().size(), 17);
        QCOMPARE(b["price"].toDouble(), 12.5);
        QCOMPARE(b["type_ids"].toArray(), QJsonArray({"1", "2"}));
        QCOMPARE(b["use_ids"].toArray(), QJsonArray({"3"}));
        QCOMPARE(b["width"].toInt(), 1920);
        // The size is above the 32-bit range, so it shows that the value is not cut to an int on
        // the way.
        QCOMPARE(b["size"].toVariant().toLongLong(), 5000000000LL);
        // The length is passed as text and must stay text; toString() on a JSON number would
        // return an empty string.
        QCOMPARE(b["seconds"].toString(), QString("10"));
    }

    // An HTTP error status gives two signals, the error first and then the finish, which still
    // carries the server's body.
    void errorThenBody()
    {
        server->routeJson("POST", "/acc/user/userLogin", R"({"errorcode":"500"})", 500);
        VtRequestWorker worker;
        QStringList order;
        // Both handlers append to one list, which records the order between the two signals;
        // separate spies would give just their counts.
        connect(&worker, &VtRequestWorker::requestError, this,
                [&](RequestOperator, QNetworkReply::NetworkError) { order << "error"; });
        connect(&worker, &VtRequestWorker::requestFinished, this,
                [&](RequestOperator, QByteArray b) { order << "finished:" + b; });
        worker.sendLoginRequest("1", "2");
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 5000);
        QCOMPARE(order, QStringList({"error", R"(finished:{"errorcode":"500"})"}));
        server->clearRoutes();
    }

    // A timeout is a notice and does not end the request. The answer is held back for 5600 ms, the
    // worker must report the timeout before that, and the late body must still be delivered
    // afterwards.
    void timeoutThenLateAnswer()
    {
        FakeHttpServer::Reply slow;
        slow.body = "late";
        slow.delayMs = 5600;
        server->route("POST", "/acc/user/messagRegister", slow);
        VtRequestWorker worker;
        QSignalSpy timeouts(&worker, &VtRequestWorker::requestTimeOut);
        QSignalSpy finished(&worker, &VtRequestWorker::requestFinished);
        worker.sendCodeRequest("1", 0);
        QVERIFY(timeouts.wait(7000));
        QCOMPARE(timeouts.first().at(0).value<RequestOperator>(), VerificationCode);
        QCOMPARE(finished.count(), 0);
        QVERIFY(finished.wait(3000));
        QCOMPARE(finished.first().at(1).toByteArray(), QByteArray("late"));
        QCOMPARE(timeouts.count(), 1);
        // Retried because the request may be taken off the count slightly after its finish signal.
        QTRY_COMPARE(worker.pendingRequests(), 0);
        server->clearRoutes();
    }

    void unconfiguredAddressFailsAtOnce()
    {
        const QString saved = VtServiceConfig::accountServiceUrl();
        VtServiceConfig::setAccountServiceUrl("");
        VtRequestWorker worker;
        QSignalSpy errors(&worker, &VtRequestWorker::requestError);
        QElapsedTimer t;
        t.start();
        worker.sendLoginRequest("1", "2");
        // wait() succeeds on a signal that arrives while it runs, so the error has to come through
        // the event loop and not from inside the send call.
        QVERIFY(errors.wait(2000));
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(server->requestCount(), 0);
        // init() does not restore addresses, and the following tests need this one.
        VtServiceConfig::setAccountServiceUrl(saved);
    }

    // A password or token goes only to https or to a loopback host. This
    // process's proxy is the fake server: whatever would go out reaches its log.
    void credentialsOnlyOverHttpsOrLoopback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("oper");
        QTest::addColumn<bool>("sent");
        QTest::newRow("token, http name") << "http://example.invalid" << int(LoginToken) << false;
        QTest::newRow("token, http literal") << "http://192.0.2.1" << int(LoginToken) << false;
        QTest::newRow("market, http name")
            << "http://example.invalid" << int(ClassifiedUse) << false;
        // "loopback" is a marker that the test replaces with the fake server's own address, which
        // includes a port chosen at run time.
        QTest::newRow("token, http loopback") << "loopback" << int(LoginToken) << true;
    }
    void credentialsOnlyOverHttpsOrLoopback()
    {
        QFETCH(QString, address);
        QFETCH(int, oper);
        QFETCH(bool, sent);
        const QString token = VtServiceConfig::tokenServiceUrl();
        const QString market = VtServiceConfig::marketServiceUrl();
        const QString target = address == "loopback" ? server->baseUrl() : address;
        VtServiceConfig::setTokenServiceUrl(target);
        VtServiceConfig::setMarketServiceUrl(target);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server->port()));
        QStringList log;
        // The handler may not capture anything, so it reaches the local list through this static
        // pointer. It is set again for each row, because each row has a new list.
        static QStringList *sink = nullptr;
        sink = &log;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &m) { *sink << m; });

        VtRequestWorker worker;
        QSignalSpy errors(&worker, &VtRequestWorker::requestError);
        QSignalSpy finished(&worker, &VtRequestWorker::requestFinished);
        if (oper == LoginToken)
            worker.sendLoginTokenRequest("13800000000", "plain-secret");
        else
            worker.sendClassifiedUseRequest("user", "plain-secret");
        // Reaching zero fits both outcomes, a refusal and an answer, so the rows can share this
        // wait. The short pause after it leaves time for a request that should not be sent.
        QTRY_COMPARE_WITH_TIMEOUT(worker.pendingRequests(), 0, 5000);
        QTest::qWait(100);

        // All process-wide settings are put back before the first check, since a failing check
        // returns from the function at once.
        qInstallMessageHandler(previous);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        VtServiceConfig::setTokenServiceUrl(token);
        VtServiceConfig::setMarketServiceUrl(market);
        if (sent)
        {
            QCOMPARE(server->requestCount(), 1);
            QVERIFY(server->requests().first().body.contains("plain-secret"));
            QCOMPARE(errors.count(), 0);
            return;
        }
        // A refusal shows in three ways: no request reaches the server, one error names the right
        // operator, and one log line says "Refused" without containing the password.
        QCOMPARE(server->requestCount(), 0);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).value<RequestOperator>(), RequestOperator(oper));
        QCOMPARE(log.filter("Refused").size(), 1);
        QVERIFY(log.filter("plain-secret").isEmpty());
    }

    // An answer longer than its kind may be ends as a network error, without a body.
    void answerPastItsCapIsANetworkError()
    {
        // 3 MiB, which is more than this kind of answer may hold.
        server->route("POST", "/acc/user/messagRegister",
                      FakeHttpServer::Reply{200, QByteArray(3 * 1024 * 1024, 'x')});
        VtRequestWorker worker;
        QSignalSpy errors(&worker, &VtRequestWorker::requestError);
        QSignalSpy finished(&worker, &VtRequestWorker::requestFinished);
        worker.sendCodeRequest("1", 0);
        // The finish signal comes even though the answer was cut off, so a caller waiting for it
        // is not left hanging. It follows the error and has an empty body.
        QVERIFY(finished.wait(5000));
        QCOMPARE(errors.count(), 1);
        QVERIFY(finished.first().at(1).toByteArray().isEmpty());
        server->clearRoutes();
    }

    // Sends 200 requests one after another and expects no more threads than before. If each
    // request left its thread behind, the count would end about 200 higher.
    void threadsEndAfterTheirAnswer()
    {
        VtRequestWorker worker;
        QSignalSpy finished(&worker, &VtRequestWorker::requestFinished);
        // Warm up the access manager's own threads first.
        worker.sendCodeRequest("1", 0);
        QVERIFY(finished.wait(5000));
        QTRY_COMPARE(worker.pendingRequests(), 0);
        QTest::qWait(50);
        // Taken after the first request is completely done, so its own thread is not part of the
        // baseline.
        const int before = threadCount();
        for (int i = 0; i < 200; ++i)
        {
            worker.sendCodeRequest(QString::number(i), 0);
            // The spy already holds the warm-up answer: for i = 0 the count must reach 2, and for
            // i = 199 it must reach 201.
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), i + 2, 5000);
        }
        QTRY_COMPARE(worker.pendingRequests(), 0);
        // Threads may end shortly after their answer was delivered, so the count is polled instead
        // of read once.
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= before, 5000);
    }
};

QTEST_GUILESS_MAIN(TestVtRequestWorker)
#include "test_VtRequestWorker.moc"

/*
 * Sends files through the process-wide upload service to a local HTTP server and checks both the
 * signals it emits and the requests that arrive. Each upload announces itself with "begin", may
 * report progress, and ends in "success" or "error"; the slots connected in initTestCase() write
 * these into one list that the cases inspect. The account can be set only once per process, so the
 * case without an account has to run first and the later ones rely on the account registered by
 * the second. Waiting keeps the event loop running, which is how the signals get delivered.
 */
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "VtOSSServer.h"

#include <QFile>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// Shared by the case that registers the account and the one that searches the log for these same
// strings.
const QString kId = QStringLiteral("LTAIfirstaccount");
const QString kSecret = QStringLiteral("first-account-secret-value");

// Globals, because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
// Keeps the text of each message and passes on what is not debug output, so warnings still reach
// the previous handler while debug lines are only collected.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    g_log << msg;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, msg);
}
} // namespace

// One service per process: the cases run in order, the account is set once.
class TestVtOSSServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    // Signal names in order of arrival, across all uploads of the current case.
    QStringList events;
    QList<double> progress;
    // Turns false for good once a slot runs on another thread; init() does not reset it.
    bool guiThreadOnly = true;

    QString writeFile(const QString &name, const QByteArray &content)
    {
        return env->writeFile("work/" + name, content);
    }
    // Waits until `count` uploads have ended.
    bool waitForResults(int count, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // qWait() processes events, without which signals queued from another thread would never
        // reach the lists.
        while (events.count("success") + events.count("error") < count &&
               timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        // The comparison is exact: a timeout gives false, and so does an upload that reports more
        // than one ending.
        return events.count("success") + events.count("error") == count;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<FakeHttpServer>();
        // Answers requests that match no route with an empty 200 reply, so a case needs a route
        // only when it wants a delay or a refusal.
        server->setFallback(FakeHttpServer::Reply{200, ""});
        VtOSSServer *oss = VtOSSServer::instance();
        QCOMPARE(VtOSSServer::instance(), oss);
        QThread *gui = QThread::currentThread();
        auto record = [this, gui](const QString &what) {
            guiThreadOnly = guiThreadOnly && QThread::currentThread() == gui;
            events << what;
        };
        // Passing this as the context ties the lambda to the test object, so a signal emitted on
        // another thread is queued to the thread of that object.
        connect(oss, &VtOSSServer::uploadBegin, this, [record] { record("begin"); });
        connect(oss, &VtOSSServer::upLoadSuccess, this, [record] { record("success"); });
        connect(oss, &VtOSSServer::upLoadError, this, [record] { record("error"); });
        connect(oss, &VtOSSServer::upLoadProgress, this, [this, record](double v) {
            record("progress");
            progress << v;
        });
    }
    void cleanupTestCase()
    {
        server.reset();
        env.reset();
    }
    // Clears what the previous case recorded and routed. The account stays, since the service
    // keeps it for the life of the process.
    void init()
    {
        events.clear();
        progress.clear();
        server->clearRequests();
        server->clearRoutes();
    }

    // Must stay ahead of firstAccountIsKept(). Without an account an upload still emits "begin",
    // then fails without contacting the server.
    void uploadBeforeAnyAccountFails()
    {
        const QString path = writeFile("early.mp4", "early");
        VtOSSServer::instance()->uploadFile(path, "early.mp4", "video");
        QVERIFY(waitForResults(1));
        QCOMPARE(events, QStringList({"begin", "error"}));
        // Leaves time for a stray request to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(server->requestCount(), 0);
    }

    // The second account must be ignored: the request goes to bucket-one and its authorization
    // header carries the first id.
    void firstAccountIsKept()
    {
        VtOSSServer::instance()->initOSSAccount(kId, kSecret, server->baseUrl(), "bucket-one");
        VtOSSServer::instance()->initOSSAccount("LTAIsecond", "second-secret", server->baseUrl(),
                                                "bucket-two");
        // 512 * 1024 bytes, 524288 in all, must arrive unchanged in a single PUT.
        QByteArray content(512 * 1024, 'v');
        const QString path = writeFile("a.mp4", content);
        VtOSSServer::instance()->uploadFile(path, "a.mp4", "video/2020");
        QVERIFY(waitForResults(1));
        QCOMPARE(events.first(), QString("begin"));
        QCOMPARE(events.last(), QString("success"));
        QVERIFY(guiThreadOnly);

        QCOMPARE(server->requestCount(), 1);
        const FakeHttpServer::Request r = server->requests().first();
        QCOMPARE(r.method, QString("PUT"));
        QCOMPARE(r.path, QString("/bucket-one/video/2020/a.mp4"));
        QCOMPARE(r.body, content);
        QVERIFY(r.headers.value("authorization").startsWith("OSS " + kId.toUtf8() + ':'));

        // Progress is a fraction that may repeat a value but never falls, and it ends at 1.0.
        QVERIFY(!progress.isEmpty());
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY(progress.at(i) >= progress.at(i - 1));
        QCOMPARE(progress.last(), 1.0);
    }

    // The object path is directory, slash, file name. With an empty directory that leaves "/b.mp4"
    // after "/bucket-one/", hence the double slash.
    void emptyDirectoryGivesALeadingSlash()
    {
        VtOSSServer::instance()->uploadFile(writeFile("b.mp4", "b"), "b.mp4", "");
        QVERIFY(waitForResults(1));
        QCOMPARE(events.last(), QString("success"));
        QCOMPARE(server->requests().first().path, QString("/bucket-one//b.mp4"));
    }

    void uploadsRunOneAtATimeInOrder()
    {
        // The first reply is held back for 300 ms, long enough for the second upload to overtake
        // it if the two ran side by side.
        FakeHttpServer::Reply slow{200, ""};
        slow.delayMs = 300;
        server->route("PUT", "/bucket-one/queue/first.mp4", slow);
        VtOSSServer::instance()->uploadFile(writeFile("first.mp4", "1111"), "first.mp4", "queue");
        VtOSSServer::instance()->uploadFile(writeFile("second.mp4", "2222"), "second.mp4", "queue");
        QVERIFY(waitForResults(2));
        QStringList outline = events;
        // The number of progress signals is not fixed, so they are removed before the order of
        // beginnings and endings is compared.
        outline.removeAll("progress");
        QCOMPARE(outline, QStringList({"begin", "success", "begin", "success"}));
        QCOMPARE(server->requestCount(), 2);
        QCOMPARE(server->requests().at(0).path, QString("/bucket-one/queue/first.mp4"));
        QCOMPARE(server->requests().at(1).path, QString("/bucket-one/queue/second.mp4"));
    }

    void failuresEndInAnError_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        // The last column tells where the upload fails: 0 means before anything is sent, 1 means
        // the server was asked and refused. The rows with 0 use status 200, so their error cannot
        // come from the reply.
        QTest::newRow("missing local file") << false << "video" << 200 << 0;
        QTest::newRow("refused by the service") << true << "video" << 403 << 1;
        QTest::newRow("directory leaving its folder") << true << "video/../../x" << 200 << 0;
    }
    void failuresEndInAnError()
    {
        QFETCH(bool, fileExists);
        QFETCH(QString, dir);
        QFETCH(int, status);
        QFETCH(int, requests);
        server->route("PUT", "/bucket-one/*",
                      FakeHttpServer::Reply{status, "<Error><Code>AccessDenied</Code></Error>",
                                            "application/xml"});
        const QString path =
            fileExists ? writeFile("c.mp4", "c") : env->path("work/does-not-exist.mp4");
        VtOSSServer::instance()->uploadFile(path, "c.mp4", dir);
        QVERIFY(waitForResults(1));
        QCOMPARE(events.first(), QString("begin"));
        QCOMPARE(events.last(), QString("error"));
        QTest::qWait(50);
        QCOMPARE(server->requestCount(), requests);
    }

    // The log must contain the progress lines but neither the account id nor the secret.
    void progressIsLoggedWithoutTheKeys()
    {
        g_log.clear();
        g_previous = qInstallMessageHandler(captureLog);
        VtOSSServer::instance()->uploadFile(writeFile("d.mp4", QByteArray(64 * 1024, 'd')), "d.mp4",
                                            "video");
        // The result is stored and checked later, because a failing QVERIFY returns at once and
        // would leave the handler installed.
        const bool done = waitForResults(1);
        qInstallMessageHandler(g_previous);
        QVERIFY(done);
        QCOMPARE(events.last(), QString("success"));
        const QString log = g_log.join('\n');
        // The search text follows the spelling used in the log output. On failure the whole log is
        // printed.
        QVERIFY2(log.contains("increment:") && log.contains("progrress:1"), qPrintable(log));
        QVERIFY(!log.contains(kSecret));
        QVERIFY(!log.contains(kId));
    }
};

// No widgets are involved, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestVtOSSServer)
#include "test_VtOSSServer.moc"

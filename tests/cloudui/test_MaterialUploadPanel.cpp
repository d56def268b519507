/*
 * Checks how MaterialUploadPanel gets a storage account and then uploads its files. One fake
 * server plays both parts: it answers the market's POST with account data whose endpoint is the
 * server itself, so the PUT requests that follow arrive there too. Server requests and panel
 * signals are written to one journal, which lets a test compare their order across both sides. The
 * server and environment live for the whole run, and init() clears what a test leaves behind.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MaterialUploadPanel.h"
#include "TestEnv.h"
#include "VtOSSServer.h"
#include "VtRegisterLoginManager.h"
#include "VtServiceConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const char *kClassified = "/source/client/classified_use";
}

// Since the server is shared, a new test must rely on init() for clean routes and requests, and
// must not replace the server object: the journal connection is made only once.
class TestMaterialUploadPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    QStringList journal; // requests and panel signals, in order

    // With an account the answer carries everything needed to build an object path: bucket and
    // folder give /vt-market/materials/2026/ followed by the file's name. Without it the code is
    // still 200, so success of the request alone does not mean an account was received.
    QByteArray marketAnswer(bool withAccount) const
    {
        QJsonObject answer{{"code", 200}};
        if (withAccount)
            answer.insert("ali_oss_info", QJsonObject{{"accessKeyId", "LTAImarket"},
                                                      {"accessKeySecret", "market-secret"},
                                                      {"endpoint", server->baseUrl()},
                                                      {"bucket", "vt-market"},
                                                      {"oss_dir", "materials/2026"}});
        return QJsonDocument(answer).toJson();
    }
    // Must be called before startUpload(), or early signals are missing from the journal. Only
    // file names are logged, because the full paths lie in a temporary environment.
    void watch(MaterialUploadPanel &panel)
    {
        connect(&panel, &MaterialUploadPanel::fileUploaded, this,
                [this](const QString &p) { journal << "uploaded " + QFileInfo(p).fileName(); });
        connect(&panel, &MaterialUploadPanel::uploadFailed, this,
                [this](const QString &p) { journal << "failed " + QFileInfo(p).fileName(); });
        connect(&panel, &MaterialUploadPanel::uploadFinished, this,
                [this] { journal << "finished"; });
    }
    // Paths of the uploads alone, in order of arrival. The market's POST reaches the same server
    // and would otherwise be counted.
    QStringList puts() const
    {
        QStringList paths;
        for (const auto &r : server->requests())
            if (r.method == "PUT")
                paths << r.path;
        return paths;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        server = std::make_unique<FakeHttpServer>();
        // Uploads without a route of their own, such as b.mov, x.mp4 and z.mp4, rely on this empty
        // 200 answer, so it has to outlast clearRoutes() in init().
        server->setFallback(FakeHttpServer::Reply{200, ""});
        connect(server.get(), &FakeHttpServer::requestReceived, this,
                [this](const FakeHttpServer::Request &r) { journal << r.method + ' ' + r.path; });
    }
    void cleanupTestCase()
    {
        server.reset();
        env.reset();
    }
    void init()
    {
        journal.clear();
        server->clearRoutes();
        server->clearRequests();
        // Set again for each test because marketUnreachable() leaves the address empty.
        VtServiceConfig::setMarketServiceUrl(server->baseUrl());
    }

    void answerWithoutAccountUploadsNothing()
    {
        server->routeJson("POST", kClassified, marketAnswer(false));
        MaterialUploadPanel panel;
        panel.addFile(env->writeFile("work/a.mp4", "a"));
        panel.startUpload("user", "pwd");
        QTRY_COMPARE(panel.statusText(), QString("未获得存储账号"));
        QVERIFY(!panel.isUploading());
        // The status text alone does not rule out an upload that starts late, so the event loop
        // gets another 100 ms before the requests are counted.
        QTest::qWait(100);
        QVERIFY(puts().isEmpty());
    }

    void marketUnreachable()
    {
        // With an empty address even the POST must not be sent, hence the check on all requests
        // and not just the uploads. The panel ends in the same status as for an answer without an
        // account.
        VtServiceConfig::setMarketServiceUrl(QString());
        MaterialUploadPanel panel;
        panel.addFile(env->writeFile("work/a.mp4", "a"));
        panel.startUpload("user", "pwd");
        QTRY_COMPARE(panel.statusText(), QString("未获得存储账号"));
        QVERIFY(server->requests().isEmpty());
    }

    // The account comes from the market's answer; each file starts only after
    // the previous one was stored.
    void filesGoOneAfterAnother()
    {
        server->routeJson("POST", kClassified, marketAnswer(true));
        FakeHttpServer::Reply slow{200, ""};
        // The delay makes the order visible. If both files were sent at once, the PUT for b.mov
        // would enter the journal before "uploaded a.mp4".
        slow.delayMs = 200;
        server->route("PUT", "/vt-market/materials/2026/a.mp4", slow);
        MaterialUploadPanel panel;
        watch(panel);
        const QByteArray big(256 * 1024, 'b');
        panel.addFile(env->writeFile("work/a.mp4", "first file"));
        // The second argument is the object's name below the account's folder, giving
        // materials/2026/clips/b.mov. Without it, as for a.mp4, the plain file name is used.
        panel.addFile(env->writeFile("work/b.mov", big), "clips/b.mov");
        QSignalSpy finished(&panel, &MaterialUploadPanel::uploadFinished);
        panel.startUpload("user", "pwd");
        QVERIFY(finished.wait(10000));

        const QJsonObject asked =
            QJsonDocument::fromJson(server->requests(kClassified).first().body).object();
        QCOMPARE(asked.value("username").toString(), QString("user"));
        QCOMPARE(asked.value("pwd").toString(), QString("pwd"));
        QCOMPARE(panel.ossDir(), QString("materials/2026"));
        QCOMPARE(journal,
                 QStringList({QString("POST ") + kClassified, "PUT /vt-market/materials/2026/a.mp4",
                              "uploaded a.mp4", "PUT /vt-market/materials/2026/clips/b.mov",
                              "uploaded b.mov", "finished"}));
        QCOMPARE(server->requests("/vt-market/materials/2026/clips/b.mov").first().body, big);
        // The signed header starts with the key id from the market's answer, which proves that the
        // received account is the one in use.
        QVERIFY(server->requests("/vt-market/materials/2026/a.mp4")
                    .first()
                    .headers.value("authorization")
                    .startsWith("OSS LTAImarket:"));
        QCOMPARE(panel.uploadedCount(), 2);
        QCOMPARE(panel.progress(), 1.0);
        QCOMPARE(panel.statusText(), QString("上传完成"));
    }

    // A refused file stops the chain; starting again goes on from that file.
    void failureStopsAndResumes()
    {
        // x.mp4 is accepted through the fallback, y.mp4 is refused with 403, and z.mp4 must then
        // not be requested at all.
        server->routeJson("POST", kClassified, marketAnswer(true));
        server->route("PUT", "/vt-market/materials/2026/y.mp4", FakeHttpServer::Reply{403, ""});
        MaterialUploadPanel panel;
        watch(panel);
        for (const char *name : {"x.mp4", "y.mp4", "z.mp4"})
            panel.addFile(env->writeFile(QString("work/") + name, name));
        QSignalSpy failed(&panel, &MaterialUploadPanel::uploadFailed);
        panel.startUpload("user", "pwd");
        QVERIFY(failed.wait(10000));
        // Leaves time for a wrongly continued chain to send z.mp4 before the requests are
        // compared.
        QTest::qWait(100);
        QCOMPARE(puts(), QStringList({"/vt-market/materials/2026/x.mp4",
                                      "/vt-market/materials/2026/y.mp4"}));
        QCOMPARE(panel.uploadedCount(), 1);
        QVERIFY(!panel.isUploading());
        QCOMPARE(panel.statusText(), QString("上传失败: y.mp4"));

        // The new route has to take the place of the 403 for the same path. Clearing the requests
        // next means the second comparison sees only what the resumed run sends: y.mp4 and z.mp4,
        // but not x.mp4 again.
        server->route("PUT", "/vt-market/materials/2026/y.mp4", FakeHttpServer::Reply{200, ""});
        server->clearRequests();
        QSignalSpy finished(&panel, &MaterialUploadPanel::uploadFinished);
        panel.startUpload("user", "pwd");
        QVERIFY(finished.wait(10000));
        QCOMPARE(puts(), QStringList({"/vt-market/materials/2026/y.mp4",
                                      "/vt-market/materials/2026/z.mp4"}));
        // The count continues over both runs: one file from the first and two from the second.
        QCOMPARE(panel.uploadedCount(), 3);
    }

    void otherAnswersAreIgnored()
    {
        MaterialUploadPanel panel;
        panel.addFile(env->writeFile("work/a.mp4", "a"));
        // The manager's signal is emitted by hand, so no network is involved. The same account
        // data is sent under two request kinds; the panel must pass over Register and accept
        // AddSource.
        emit VtRegisterLoginManager::instance()->requestFinished(Register, marketAnswer(true));
        QVERIFY(panel.ossDir().isEmpty());
        emit VtRegisterLoginManager::instance()->requestFinished(AddSource, marketAnswer(true));
        // Holds right after the emit, so the panel takes in the answer synchronously.
        QCOMPARE(panel.ossDir(), QString("materials/2026"));
        QTest::qWait(100);
        QVERIFY(puts().isEmpty()); // nothing starts before the user asks
    }
};

QTEST_MAIN(TestMaterialUploadPanel)
#include "test_MaterialUploadPanel.moc"

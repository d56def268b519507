/*
 * Tests ObjectStorageClient from pure functions up to full uploads. Signature, URL and name rules
 * are checked on fixed values without a transfer; the remaining tests call putObject() and inspect
 * both the returned outcome and the request that reached the fake service. ServerThread keeps that
 * service on a thread of its own and hands calls across, because the calling thread is blocked
 * during an upload. Each test gets a new ServerThread, so request counts start at zero.
 */
#include "FakeHttpServer.h"
#include "ObjectStorageClient.h"

#include <QBuffer>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QTemporaryFile>
#include <QtTest>

namespace {
// The client signs with this pair and signedCorrectly() recomputes with the same pair, so both
// must change together.
const QString kId = QStringLiteral("LTAIexampleid");
const QString kSecret = QStringLiteral("s3cr3t-example-secret");

// Checks the request the way the storage service does: the signature must
// cover the method, content type, date and resource that actually arrived.
bool signedCorrectly(const FakeHttpServer::Request &r)
{
    // The fields are joined by line feeds, and an absent content-md5 leaves an empty line. Extra
    // x-oss- headers are not included here, so a client that began to send one would fail this
    // check until it is added. The path is decoded first because the signature covers the plain
    // resource name: "a%20b.mp4" on the wire is signed as "a b.mp4".
    const QByteArray toSign = r.method.toLatin1() + '\n' + r.headers.value("content-md5") + '\n' +
                              r.headers.value("content-type") + '\n' + r.headers.value("date") +
                              '\n' + QUrl::fromPercentEncoding(r.path.toUtf8()).toUtf8();
    const QByteArray expected =
        "OSS " + kId.toUtf8() + ':' +
        QMessageAuthenticationCode::hash(toSign, kSecret.toUtf8(), QCryptographicHash::Sha1)
            .toBase64();
    return r.headers.value("authorization") == expected;
}

// Content that differs from byte to byte: positions 0, 1 and 2 give 7, 138 and 13 (269 & 0xff).
// The product is computed as int, so sizes above about 16 million would overflow.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return bytes;
}
} // namespace

// putObject blocks its thread, so the fake service answers from a thread of its own.
class ServerThread
{
public:
    // The order matters: the anchor is created here and moved to the running thread, and only then
    // can run() execute code there. Creating the server through run() gives it and its sockets to
    // that thread, as Qt requires of objects that handle network events.
    ServerThread()
    {
        m_thread.start();
        m_anchor = new QObject;
        m_anchor->moveToThread(&m_thread);
        run([this] { m_server = new FakeHttpServer; });
    }
    ~ServerThread()
    {
        // The server is deleted on the thread it belongs to, while that thread's event loop still
        // runs. The anchor follows through deleteLater(), which QThread still carries out as the
        // thread finishes. wait() is needed because destroying a running QThread aborts the
        // program.
        run([this] { delete m_server; });
        m_anchor->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }
    // Runs f on the server's thread and returns when it is done, so callers may capture locals by
    // reference. Calling it from the server's own thread would deadlock, since a blocking queued
    // call waits for the very loop it is holding up.
    template <typename F> void run(F f)
    {
        QMetaObject::invokeMethod(m_anchor, f, Qt::BlockingQueuedConnection);
    }
    QString baseUrl()
    {
        QString url;
        run([&] { url = m_server->baseUrl(); });
        return url;
    }
    void route(const QString &method, const QString &path, const FakeHttpServer::Reply &reply)
    {
        run([&] { m_server->route(method, path, reply); });
    }
    // Fetches the list on the server's thread, so the caller works on its own snapshot and must
    // call again to see later requests.
    QList<FakeHttpServer::Request> requests()
    {
        QList<FakeHttpServer::Request> list;
        run([&] { list = m_server->requests(); });
        return list;
    }
    int requestCount() { return requests().size(); }

private:
    QThread m_thread;
    // Has no task but to live on m_thread, giving invokeMethod() a target whose calls are executed
    // there.
    QObject *m_anchor = nullptr;
    FakeHttpServer *m_server = nullptr;
};

// Members are set up by init() and not by the constructor, so client() may be called only from
// within a test.
class TestObjectStorageClient : public QObject
{
    Q_OBJECT

    ServerThread *server = nullptr;

    ObjectStorageClient client() const
    {
        return ObjectStorageClient(server->baseUrl(), kId, kSecret);
    }

private slots:
    void init() { server = new ServerThread; }
    void cleanup()
    {
        delete server;
        server = nullptr;
    }

    void signatureOfTheDocumentedExample()
    {
        // The x-oss- headers are given in reverse order and in mixed case. They must come out in
        // lower case and sorted, "x-oss-magic" before "x-oss-meta-author", while content-language
        // is dropped because it lacks the prefix.
        const QByteArray toSign = ObjectStorageClient::stringToSign(
            "PUT", "ODBGOERFMDMzQTczRUY3NUE3NzA5QzdFNUYzMDQxNEM=", "text/html",
            "Thu, 17 Nov 2005 18:49:58 GMT",
            {{"X-OSS-Meta-Author", "foo@bar.com"},
             {"x-oss-magic", "abracadabra"},
             {"content-language", "ignored"}},
            "/oss-example/nelson");
        QCOMPARE(toSign, QByteArray("PUT\nODBGOERFMDMzQTczRUY3NUE3NzA5QzdFNUYzMDQxNEM=\ntext/"
                                    "html\nThu, 17 Nov 2005 18:49:58 GMT\nx-oss-magic:"
                                    "abracadabra\nx-oss-meta-author:foo@bar.com\n/oss-example/"
                                    "nelson"));
        // A fixed expected value catches a mistake that signedCorrectly() could share with the
        // client, since that helper builds its string by the same rules.
        QCOMPARE(ObjectStorageClient::signature("OtxrzxIsfpFjA7SwPzILwy8Bw21TLhquhboDYROV", toSign),
                 QByteArray("26NBxoKdsyly4EDv6inkoDft/yA="));
        QCOMPARE(ObjectStorageClient::httpDate(
                     QDateTime(QDate(2005, 11, 17), QTime(18, 49, 58), Qt::UTC)),
                 QByteArray("Thu, 17 Nov 2005 18:49:58 GMT"));
    }

    // A domain endpoint takes the bucket as a subdomain, while an IP address or localhost takes it
    // as the first path segment, since neither can carry one. Without a scheme https is used, and
    // a trailing slash of the endpoint is not doubled. An empty expected URL means that the input
    // is refused.
    void objectUrls_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("url");
        QTest::newRow("region host") << "oss-cn-shenzhen.aliyuncs.com"
                                     << "vt-bucket"
                                     << "video/2020/a.mp4"
                                     << "https://vt-bucket.oss-cn-shenzhen.aliyuncs.com/video/2020/"
                                        "a.mp4";
        QTest::newRow("scheme kept") << "http://oss-cn-shenzhen.aliyuncs.com/"
                                     << "vt-bucket"
                                     << "a.mp4"
                                     << "http://vt-bucket.oss-cn-shenzhen.aliyuncs.com/a.mp4";
        QTest::newRow("ip path style") << "http://127.0.0.1:9000"
                                       << "vt-bucket"
                                       << "d/a b.mp4"
                                       << "http://127.0.0.1:9000/vt-bucket/d/a%20b.mp4";
        // The key's own leading slash belongs to its name and is kept, hence the double slash
        // after the bucket.
        QTest::newRow("key from empty folder") << "http://127.0.0.1:9000"
                                               << "vt-bucket"
                                               << "/a.mp4"
                                               << "http://127.0.0.1:9000/vt-bucket//a.mp4";
        // "?" and "#" have to be escaped as %3F and %23, or they would start a query or fragment
        // and cut the key short. The slash stays a separator.
        QTest::newRow("non-ascii and reserved")
            << "http://localhost:9000"
            << "vt-bucket" << QString::fromUtf8("素材/x?y#z.mp4")
            << "http://localhost:9000/vt-bucket/%E7%B4%A0%E6%9D%90/x%3Fy%23z.mp4";
        QTest::newRow("bad bucket") << "http://127.0.0.1:9000"
                                    << "../other"
                                    << "a.mp4"
                                    << "";
        QTest::newRow("dot-dot key") << "http://127.0.0.1:9000"
                                     << "vt-bucket"
                                     << "d/../../other/a.mp4"
                                     << "";
        QTest::newRow("no host") << "http://"
                                 << "vt-bucket"
                                 << "a.mp4"
                                 << "";
        QTest::newRow("other scheme") << "ftp://127.0.0.1"
                                      << "vt-bucket"
                                      << "a.mp4"
                                      << "";
    }
    void objectUrls()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, bucket);
        QFETCH(QString, key);
        QFETCH(QString, url);
        const QUrl made = ObjectStorageClient(endpoint, kId, kSecret).objectUrl(bucket, key);
        // The encoded form is compared because it is what goes over the wire; a readable form
        // could hide missing escapes.
        QCOMPARE(QString::fromLatin1(made.toEncoded()), url);
    }

    // Dots are judged per path segment: "..a..mp4" is an ordinary name, while a segment that is
    // exactly "." or ".." is refused in first, middle or last place. Backslashes, control
    // characters, an empty key and a key of 1024 characters are refused too.
    void namesThatStayInside_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a.mp4" << true;
        QTest::newRow("folder") << "video/2020/a.mp4" << true;
        QTest::newRow("leading slash") << "/a.mp4" << true;
        QTest::newRow("dots in a name") << "v/..a..mp4" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot-dot") << "video/../a.mp4" << false;
        QTest::newRow("dot-dot first") << "../a.mp4" << false;
        QTest::newRow("dot segment") << "video/./a.mp4" << false;
        QTest::newRow("trailing dot-dot") << "video/.." << false;
        QTest::newRow("backslash") << "video\\..\\a.mp4" << false;
        QTest::newRow("control") << "a\nb.mp4" << false;
        QTest::newRow("too long") << QString(1024, QLatin1Char('k')) << false;
    }
    void namesThatStayInside()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(ObjectStorageClient::validObjectKey(key), valid);
    }

    // Two characters are too few and 64 too many. Capitals, slashes, dots and a leading dash are
    // refused, so an accepted name can serve as a single host label or path segment.
    void bucketNames_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "vt-bucket-01" << true;
        QTest::newRow("short") << "ab" << false;
        QTest::newRow("capitals") << "VtBucket" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("dot") << "a.b" << false;
        QTest::newRow("leading dash") << "-abc" << false;
        QTest::newRow("too long") << QString(64, QLatin1Char('a')) << false;
    }
    void bucketNames()
    {
        QFETCH(QString, bucket);
        QFETCH(bool, valid);
        QCOMPARE(ObjectStorageClient::validBucketName(bucket), valid);
    }

    void putsTheFileSignedWithProgress()
    {
        server->route("PUT", "/vt-bucket/*",
                      FakeHttpServer::Reply{200, "", "text/plain", {{"ETag", "\"abc\""}}});
        QTemporaryFile file;
        QVERIFY(file.open());
        // The odd 17 bytes on top of 3 MiB, 3145745 in all, make the last block a partial one, so
        // an error at the end of the transfer shows up.
        const QByteArray content = pattern(3 * 1024 * 1024 + 17);
        file.write(content);
        // Writing leaves the position at the end, and putObject() sends from the current position,
        // so without this step the body would be empty.
        file.seek(0);

        QList<qint64> sent;
        qint64 increments = 0;
        qint64 totalSeen = 0;
        const QThread *caller = QThread::currentThread();
        bool callerThreadOnly = true;
        const auto outcome =
            client().putObject("vt-bucket", QString::fromUtf8("素材/2020/a b.mp4"), &file,
                               [&](qint64 increment, qint64 transferred, qint64 total) {
                                   // Accumulated with "and", so a single call from another thread
                                   // makes the result false for good. This also lets the callback
                                   // use the test's locals without a lock.
                                   callerThreadOnly =
                                       callerThreadOnly && QThread::currentThread() == caller;
                                   increments += increment;
                                   sent << transferred;
                                   totalSeen = total;
                               });
        QVERIFY2(outcome.success, qPrintable(outcome.errorCode + ' ' + outcome.errorMessage));
        QCOMPARE(outcome.httpStatus, 200);
        // The quotes are part of the header's value and must be passed on unchanged.
        QCOMPARE(outcome.etag, QByteArray("\"abc\""));

        QCOMPARE(server->requestCount(), 1);
        const FakeHttpServer::Request r = server->requests().first();
        QCOMPARE(r.method, QString("PUT"));
        // The arriving path is percent-encoded, so it is decoded before the comparison with the
        // readable name.
        QCOMPARE(QUrl::fromPercentEncoding(r.path.toUtf8()),
                 QString::fromUtf8("/vt-bucket/素材/2020/a b.mp4"));
        QCOMPARE(r.body, content);
        QCOMPARE(r.headers.value("content-length").toLongLong(), qint64(content.size()));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/octet-stream"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("aliyun-sdk-cpp/1.4.0"));
        QVERIFY(r.headers.value("date").endsWith(" GMT"));
        QVERIFY(signedCorrectly(r));
        // Only the key id and the signature may travel; the secret itself must not appear in the
        // header.
        QVERIFY(!r.headers.value("authorization").contains(kSecret.toUtf8()));

        QVERIFY(callerThreadOnly);
        QVERIFY(!sent.isEmpty());
        // Strictly rising: a repeated report with no new bytes would fail here as well. Together
        // with the checks below, the increments have to add up to the last transferred value and
        // to the announced total.
        for (int i = 1; i < sent.size(); ++i)
            QVERIFY(sent.at(i) > sent.at(i - 1));
        QCOMPARE(sent.last(), qint64(content.size()));
        QCOMPARE(increments, qint64(content.size()));
        QCOMPARE(totalSeen, qint64(content.size()));
    }

    void sendsFromTheCurrentPosition()
    {
        server->route("PUT", "/vt-bucket/*", FakeHttpServer::Reply{200, ""});
        QBuffer buffer;
        buffer.setData("headerPAYLOAD");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Skips the six bytes of "header", so only the seven bytes of "PAYLOAD" may be sent.
        buffer.seek(6);
        QVERIFY(client().putObject("vt-bucket", "p.bin", &buffer).success);
        QCOMPARE(server->requests().first().body, QByteArray("PAYLOAD"));
    }

    // For a refused upload the outcome takes its code and message from the XML body, and the HTTP
    // status is kept beside them.
    void serviceErrorsAreReported()
    {
        server->route("PUT", "/vt-bucket/*",
                      FakeHttpServer::Reply{403,
                                            "<?xml version=\"1.0\"?><Error><Code>"
                                            "SignatureDoesNotMatch</Code><Message>bad "
                                            "signature</Message></Error>",
                                            "application/xml"});
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadOnly);
        const auto outcome = client().putObject("vt-bucket", "a.mp4", &buffer);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.httpStatus, 403);
        QCOMPARE(outcome.errorCode, QString("SignatureDoesNotMatch"));
        QCOMPARE(outcome.errorMessage, QString("bad signature"));
    }

    void redirectsAreNotFollowed()
    {
        // The Location leads back to the same server, so a followed redirect would be recorded as
        // a second request. A 307 asks for the method and body to be repeated, which would send
        // the content to another bucket.
        server->route("PUT", "/vt-bucket/*",
                      FakeHttpServer::Reply{
                          307,
                          "",
                          "text/plain",
                          {{"Location", server->baseUrl().toUtf8() + "/other-bucket/a.mp4"}}});
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(!client().putObject("vt-bucket", "a.mp4", &buffer).success);
        QCOMPARE(server->requestCount(), 1);
    }

    void droppedConnectionFails()
    {
        FakeHttpServer::Reply drop;
        drop.drop = true;
        server->route("PUT", "/vt-bucket/*", drop);
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadOnly);
        const auto outcome = client().putObject("vt-bucket", "a.mp4", &buffer);
        QVERIFY(!outcome.success);
        // No HTTP answer arrives, so there is no service code to report and the client supplies
        // its own.
        QCOMPARE(outcome.errorCode, QString("NetworkError"));
    }

    void stalledTransferTimesOut()
    {
        // The reply is held back for 3000 ms and the client may wait 300 ms. The limit of 2500 ms
        // below lies between the two, so passing it proves that the timeout ended the call and not
        // the late answer.
        server->route("PUT", "/vt-bucket/*",
                      FakeHttpServer::Reply{200, "", "text/plain", {}, 3000});
        ObjectStorageClient::Configuration config;
        config.transferTimeoutMs = 300;
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadOnly);
        QElapsedTimer timer;
        timer.start();
        const auto outcome = ObjectStorageClient(server->baseUrl(), kId, kSecret, config)
                                 .putObject("vt-bucket", "a.mp4", &buffer);
        QVERIFY(!outcome.success);
        QVERIFY(timer.elapsed() < 2500);
    }

    // Each row spoils one argument and leaves the other two valid, so a refusal can be traced to
    // that argument.
    void refusedRequestsNeverGoOut_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("withContent");
        QTest::newRow("bucket") << "../x"
                                << "a.mp4" << true;
        QTest::newRow("key") << "vt-bucket"
                             << "a/../../b" << true;
        QTest::newRow("no content") << "vt-bucket"
                                    << "a.mp4" << false;
    }
    void refusedRequestsNeverGoOut()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, key);
        QFETCH(bool, withContent);
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadOnly);
        // A null device stands for missing content and must lead to the same InvalidArgument
        // outcome as a bad name, without being read.
        const auto outcome = client().putObject(bucket, key, withContent ? &buffer : nullptr);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.errorCode, QString("InvalidArgument"));
        // Gives a request that was sent by mistake time to reach the server before the count is
        // taken.
        QTest::qWait(50);
        QCOMPARE(server->requestCount(), 0);
    }
};

// A QCoreApplication is enough here, so the client must work without a GUI application.
QTEST_GUILESS_MAIN(TestObjectStorageClient)
#include "test_ObjectStorageClient.moc"

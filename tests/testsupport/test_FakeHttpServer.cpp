/*
 * Drives FakeHttpServer over loopback connections with QNetworkAccessManager and checks both ends:
 * what the client gets back and what the server recorded. Each test builds its own server and
 * registers routes before sending, because a request without a matching route is answered with
 * 404. Requests go through send(), which blocks in a local event loop until the reply finishes or
 * a time limit passes.
 */
#include "FakeHttpServer.h"
#include "TestEnv.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtTest>

class TestFakeHttpServer : public QObject
{
    Q_OBJECT

    struct Result
    {
        // After a timeout this stays NoError, with status 0 and an empty body, so check timedOut
        // before reading the other fields.
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
        bool timedOut = false;
    };

    // Turns an asynchronous reply into a return value. sendCustomRequest() takes the verb as text,
    // so GET, POST and PUT share one path.
    Result send(QNetworkAccessManager &nam, const QString &method, const QUrl &url,
                const QByteArray &body = {}, int timeoutMs = 5000)
    {
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        req.setRawHeader("X-Test", "yes");
        QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        Result r;
        connect(&timer, &QTimer::timeout, &loop, [&] {
            r.timedOut = true;
            reply->abort();
            loop.quit();
        });
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
        if (!r.timedOut)
        {
            r.error = reply->error();
            // Without an HTTP response the attribute is an invalid QVariant and toInt() gives 0.
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.body = reply->readAll();
        }
        reply->deleteLater();
        return r;
    }

private slots:
    void jsonPostIsRecorded()
    {
        TestEnv env;
        FakeHttpServer srv;
        QVERIFY(srv.isListening());
        QVERIFY(srv.baseUrl().startsWith("http://127.0.0.1:"));
        srv.routeJson("POST", "/user/login", R"({"errorcode":"10"})");
        QNetworkAccessManager nam;
        // toJson() indents by default, so the body holds line breaks; the byte-for-byte comparison
        // below also covers those.
        const QByteArray body = QJsonDocument(QJsonObject{{"telephone", "13800000000"}}).toJson();
        Result r = send(nam, "POST", srv.url("/user/login?lang=en"), body);
        QCOMPARE(r.error, QNetworkReply::NoError);
        QCOMPARE(r.status, 200);
        QCOMPARE(QJsonDocument::fromJson(r.body).object()["errorcode"].toString(), QString("10"));

        QCOMPARE(srv.requestCount(), 1);
        const auto req = srv.requests().first();
        QCOMPARE(req.method, QString("POST"));
        // The query is split off before matching: the route has no "?lang=en" and still answers.
        QCOMPARE(req.path, QString("/user/login"));
        QCOMPARE(req.query.queryItemValue("lang"), QString("en"));
        QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));
        // Recorded header names are looked up in lower case, although the client sent "X-Test".
        QCOMPARE(req.headers.value("x-test"), QByteArray("yes"));
        QCOMPARE(req.body, body);
    }

    void methodsRoutesAndFallback()
    {
        FakeHttpServer srv;
        srv.routeJson("GET", "/VtAssistUpdate/Version.txt", R"({"Version":"4.10.0"})");
        // The trailing "*" also spans slashes, as /oss/dir/a.png matches. The handler computes its
        // reply from the request: 1000 bytes give "got 1000".
        srv.route("PUT", "/oss/*", [](const FakeHttpServer::Request &req) {
            FakeHttpServer::Reply rep;
            rep.status = 201;
            rep.body = "got " + QByteArray::number(req.body.size());
            return rep;
        });
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, "GET", srv.url("/VtAssistUpdate/Version.txt")).status, 200);
        Result put = send(nam, "PUT", srv.url("/oss/dir/a.png"), QByteArray(1000, 'x'));
        QCOMPARE(put.status, 201);
        QCOMPARE(put.body, QByteArray("got 1000"));
        Result missing = send(nam, "GET", srv.url("/nothing"));
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.error, QNetworkReply::ContentNotFoundError);
        // Wrong method for a route falls back too.
        QCOMPARE(send(nam, "POST", srv.url("/VtAssistUpdate/Version.txt")).status, 404);
        // The filter takes the path that was requested, not the route's pattern.
        QCOMPARE(srv.requests("/oss/dir/a.png").size(), 1);
    }

    void delayedRouteTimesOutClient()
    {
        FakeHttpServer srv;
        FakeHttpServer::Reply slow;
        slow.body = "{}";
        slow.delayMs = 1500;
        srv.route("GET", "/slow", slow);
        QNetworkAccessManager nam;
        // The client gives up at 200 ms while the answer is due at 1500 ms. The request still
        // counts, so it is recorded on arrival, not when answered.
        Result r = send(nam, "GET", srv.url("/slow"), {}, 200);
        QVERIFY(r.timedOut);
        QCOMPARE(srv.requestCount(), 1);
        // Given time, the same route answers.
        Result ok = send(nam, "GET", srv.url("/slow"), {}, 5000);
        QVERIFY(!ok.timedOut);
        QCOMPARE(ok.body, QByteArray("{}"));
    }

    void droppedConnectionIsNetworkError()
    {
        FakeHttpServer srv;
        FakeHttpServer::Reply drop;
        drop.drop = true;
        srv.route("GET", "/drop", drop);
        FakeHttpServer::Reply half;
        half.drop = true;
        half.body = QByteArray(100, 'a');
        half.dropAfterBytes = 10;
        srv.route("GET", "/half", half);
        QNetworkAccessManager nam;
        // A connection closed without an answer must end the reply by itself, well before the 5000
        // ms limit of send().
        Result r = send(nam, "GET", srv.url("/drop"));
        QVERIFY(!r.timedOut);
        QVERIFY(r.error != QNetworkReply::NoError);
        Result h = send(nam, "GET", srv.url("/half"));
        QVERIFY(!h.timedOut);
        QVERIFY(h.error != QNetworkReply::NoError);
    }
};

QTEST_GUILESS_MAIN(TestFakeHttpServer)
#include "test_FakeHttpServer.moc"

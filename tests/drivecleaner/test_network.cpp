// Trakwash's two exchanges with its maker's hosts read no more of an answer
// than they use: the usage report only its status, the version probe only the
// header it compares. The server streams an endless-looking body and counts
// what the client took off the connection.
#include "MakerHttp.h"
#include "TestEnv.h"
#include "UsageReport.h"
#include "VersionCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
// Announced as the Content-Length, so a client that keeps reading would take 128 MiB.
const qint64 kBodyBytes = 128LL * 1024 * 1024;
// Far below the body: what the socket buffers of both ends may hold.
const qint64 kMostRead = 8LL * 1024 * 1024;
} // namespace

// Answers every GET with status 200 and a long body that is written only as
// fast as the peer reads it.
class StreamingServer : public QObject
{
    Q_OBJECT

public:
    QByteArray head; // the first body bytes
    // Counts what the sockets passed to the system, response headers included. Bytes waiting in
    // system buffers count although the client may never read them, which is why the tests compare
    // with a limit and not an exact size.
    qint64 written = 0;
    int requests = 0;
    QByteArray lastRequest;

    StreamingServer()
    {
        // No port is given, so the system picks a free one and baseUrl() reports it.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString baseUrl() const { return QString("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *socket)
    {
        // Both values are shared by lambdas that outlive this call, so they live on the heap until
        // the socket is destroyed. A sent value of -1 means that no request has been answered yet.
        auto *buffer = new QByteArray;
        auto *sent = new qint64(-1);
        connect(socket, &QObject::destroyed, [buffer, sent] {
            delete buffer;
            delete sent;
        });
        // Tops up the socket while less than 256 KiB waits in it. Each bytesWritten signal calls
        // it again, so the body advances only as the connection drains.
        auto more = [this, socket, sent] {
            while (*sent >= 0 && *sent < kBodyBytes && socket->bytesToWrite() < 256 * 1024)
            {
                QByteArray chunk = *sent == 0 ? head : QByteArray();
                // The first chunk is 64 KiB with the head included: a head of 1000 bytes is
                // followed by 64536 of 'x'. The head must therefore not be longer than a chunk.
                chunk += QByteArray(int(qMin<qint64>(64 * 1024, kBodyBytes - *sent)) - chunk.size(),
                                    'x');
                socket->write(chunk);
                *sent += chunk.size();
            }
        };
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, sent, more] {
            *buffer += socket->readAll();
            // A request may arrive in pieces, so nothing is sent before the blank line that ends
            // its headers, and one connection is answered once.
            if (*sent >= 0 || !buffer->contains("\r\n\r\n"))
                return;
            ++requests;
            lastRequest = *buffer;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Length: " +
                          QByteArray::number(kBodyBytes) + "\r\nConnection: close\r\n\r\n");
            *sent = 0;
            more();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, more](qint64 n) {
            written += n;
            more();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
};

class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    void usageReportKeepsNoBody()
    {
        TestEnv env;
        StreamingServer server;
        // Server and client share this thread, so get() has to run an event loop while it waits,
        // or the server could never answer.
        MakerHttp::Result result = MakerHttp::get(server.baseUrl() + "/feed/x", {});
        QVERIFY(result.answered);
        QCOMPARE(result.status, 200);
        QVERIFY(result.body.isEmpty());

        QSettings("Pellmor", "Trakwash").setValue("ReportHost", server.baseUrl());
        // Only the byte count starts again. The request count keeps the first get, which makes two
        // below.
        server.written = 0;
        auto *record = new UsageReportRecord;
        record->machineId = "00112233445566778899AABBCCDDEEFF";
        record->action = kUsageActionStart;
        QCOMPARE(UsageReportThread(record), 0);
        QCOMPARE(server.requests, 2);
        // The space at the end closes the path, so nothing may follow the last parameter.
        QVERIFY(server.lastRequest.startsWith(
            "GET /feed/feedkb.php?m=00112233445566778899AABBCCDDEEFF&c=9&a=3 "));
        QVERIFY2(server.written < kMostRead, qPrintable(QString::number(server.written)));
    }

    void versionProbeReadsOnlyItsHeader()
    {
        TestEnv env;
        StreamingServer server;
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        // The server offers the first bytes of the running program itself, so the probe compares
        // equal headers.
        server.head = self.read(kVersionProbeBytes);
        QSettings("Pellmor", "Trakwash").setValue("DownloadHost", server.baseUrl());

        CheckForNewVersion();
        QCOMPARE(server.requests, 1);
        QVERIFY(server.lastRequest.startsWith("GET /Trakwash.exe "));
        QVERIFY2(server.written < kMostRead, qPrintable(QString::number(server.written)));

        MakerHttp::Options probe;
        probe.maxBodyBytes = kVersionProbeBytes;
        const MakerHttp::Result result = MakerHttp::get(server.baseUrl() + "/Trakwash.exe", probe);
        QCOMPARE(result.status, 200);
        // The body stops exactly at the limit, so none of the 'x' filler is in it.
        QCOMPARE(result.body, server.head);
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "test_network.moc"

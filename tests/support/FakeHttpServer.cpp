/*
 * Answers HTTP requests on a loopback port from a table of routes, driven by the Qt event loop.
 * The bytes of each socket collect in m_connections until a whole request is there; it is then
 * logged in m_requests, announced by signal and matched against m_routes, with m_fallback as the
 * last resort. The reply goes out at once, after a delay, or as a deliberately cut connection.
 * Sockets stay open for further requests until one side closes them.
 */
#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<FakeHttpServer::Request>();
    m_fallback.status = 404;
    m_fallback.contentType = "text/plain";
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, so several servers can run side by side; port()
    // gives the number.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeHttpServer::~FakeHttpServer()
{
    // keys() is a copy, so the disconnected handler may remove entries while this loop runs.
    for (QTcpSocket *s : m_connections.keys())
        s->abort();
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl FakeHttpServer::url(const QString &path) const
{
    return QUrl(baseUrl() + path);
}

void FakeHttpServer::route(const QString &method, const QString &path, const Reply &reply)
{
    route(method, path, [reply](const Request &) { return reply; });
}

void FakeHttpServer::route(const QString &method, const QString &path, Handler handler)
{
    // A later route for the same method and path replaces the earlier one.
    for (int i = 0; i < m_routes.size(); ++i)
        if (m_routes[i].method == method && m_routes[i].path == path)
        {
            // The entry keeps its place in the list, and with it its priority in answer().
            m_routes[i].handler = std::move(handler);
            return;
        }
    m_routes.append({method, path, std::move(handler)});
}

void FakeHttpServer::routeJson(const QString &method, const QString &path, const QByteArray &json,
                               int status)
{
    Reply r;
    r.status = status;
    r.body = json;
    route(method, path, r);
}

void FakeHttpServer::clearRoutes()
{
    m_routes.clear();
}

void FakeHttpServer::setFallback(const Reply &reply)
{
    m_fallback = reply;
}

QList<FakeHttpServer::Request> FakeHttpServer::requests(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

bool FakeHttpServer::waitForRequests(int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The sockets are served by this same event loop, so it has to spin here. Requests logged
    // before the call count too.
    while (m_requests.size() < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_requests.size() >= n;
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
    {
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer += socket->readAll();

    // One read may hold several requests or only part of one; the loop takes off whole ones and
    // returns when the rest is incomplete.
    for (;;)
    {
        // The previous answer may have closed the connection.
        if (!m_connections.contains(socket) || socket->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray &buf = m_connections[socket].buffer;
        const int headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
        if (lines.isEmpty())
            return;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2)
        {
            socket->abort();
            return;
        }
        Request req;
        req.method = QString::fromLatin1(first.at(0));
        const QUrl target(QString::fromLatin1(first.at(1)));
        // path() is percent-decoded, so a route for "/a b" matches the target "/a%20b?x=1".
        req.path = target.path();
        req.query = QUrlQuery(target.query());
        for (int i = 1; i < lines.size(); ++i)
        {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                req.headers.insert(line.left(colon).trimmed().toLower(),
                                   line.mid(colon + 1).trimmed());
        }
        const int length = req.headers.value("content-length", "0").toInt();
        // With headerEnd 60 and Content-Length 5 the request ends after 69 bytes; until they are
        // there nothing is consumed. A missing or non-numeric length counts as 0.
        if (buf.size() < headerEnd + 4 + length)
            return;
        req.body = buf.mid(headerEnd + 4, length);
        // Consumed before answer(), which may abort the socket and so remove the buffer behind
        // buf.
        buf.remove(0, headerEnd + 4 + length);

        m_requests.append(req);
        emit requestReceived(req);
        answer(socket, req);
    }
}

void FakeHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    Reply reply = m_fallback;
    for (const Route &r : qAsConst(m_routes))
    {
        const bool methodOk = r.method == QLatin1String("*") || r.method == request.method;
        const bool pathOk = r.path.endsWith(QLatin1Char('*'))
                                ? request.path.startsWith(r.path.left(r.path.size() - 1))
                                : r.path == request.path;
        if (methodOk && pathOk)
        {
            reply = r.handler(request);
            break;
        }
    }
    // The socket may be deleted during the delay; the guarded pointer then turns null and the
    // reply is skipped.
    QPointer<QTcpSocket> guard(socket);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [guard, reply] {
            if (guard)
                writeReply(guard, reply);
        });
    else
        writeReply(socket, reply);
}

void FakeHttpServer::writeReply(QTcpSocket *socket, const Reply &reply)
{
    if (reply.drop)
    {
        // The header promises the full body: with 100 bytes and dropAfterBytes 10 the client gets
        // 10 of 100. With 0 or less nothing is sent at all.
        if (reply.dropAfterBytes > 0)
        {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                              " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                              "\r\n\r\n";
            socket->write(head + reply.body.left(reply.dropAfterBytes));
            // abort() discards unsent data, so the bytes are pushed out first.
            socket->flush();
        }
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " " +
                     (reply.status < 400 ? "OK" : "Error") + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (auto it = reply.headers.constBegin(); it != reply.headers.constEnd(); ++it)
        out += it.key() + ": " + it.value() + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
}

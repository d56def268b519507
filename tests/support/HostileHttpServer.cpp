/*
 * Serves one scripted answer per connection on a loopback port and then closes it. onReadyRead()
 * waits for the end of the request header, looks up the path and writes the head; the body follows
 * at once or in timed pieces through sendNext(). An entry in m_transfers marks a socket as
 * answered, and release() clears both tables when the socket disconnects.
 */
#include "HostileHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

HostileHttpServer::HostileHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HostileHttpServer::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

HostileHttpServer::~HostileHttpServer()
{
    for (QTcpSocket *socket : m_buffers.keys())
        socket->abort();
}

QString HostileHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void HostileHttpServer::route(const QString &path, const Answer &answer)
{
    m_routes.insert(path, answer);
}

void HostileHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
    {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() { release(socket); });
    }
}

void HostileHttpServer::release(QTcpSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    m_buffers.remove(socket);
    const Transfer transfer = m_transfers.take(socket);
    // The timer is a child of the server, so without this each trickled answer would leave one
    // behind until the server goes.
    if (transfer.timer)
    {
        transfer.timer->stop();
        transfer.timer->disconnect(this);
        transfer.timer->deleteLater();
    }
    socket->deleteLater();
}

void HostileHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    // A socket already answered ignores whatever else arrives.
    if (end < 0 || m_transfers.contains(socket))
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // "GET /a?x=1 HTTP/1.1" gives "/a"; a line without a target gives an empty path.
    const QString path = QString::fromLatin1(requestLine.value(1)).section(QLatin1Char('?'), 0, 0);
    m_paths.append(path);

    Answer answer;
    answer.status = 404;
    answer.body = "missing";
    answer = m_routes.value(path, answer);
    QByteArray head = "HTTP/1.0 " + QByteArray::number(answer.status) + " Answer\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    // A 10-byte body with contentLength 50 announces 50; with -1 it announces 10.
    if (answer.contentLength != -2)
        head += "Content-Length: " +
                QByteArray::number(answer.contentLength < 0 ? answer.body.size()
                                                            : answer.contentLength) +
                "\r\n";
    head += answer.extraHeaders + "Connection: close\r\n\r\n";

    Transfer transfer;
    if (answer.chunkBytes <= 0)
    {
        socket->write(head + answer.body);
        // Must come before disconnectFromHost(), which may emit disconnected at once and run
        // release().
        m_transfers.insert(socket, transfer);
        socket->disconnectFromHost();
        return;
    }
    socket->write(head);
    transfer.pending = answer.body;
    transfer.chunkBytes = answer.chunkBytes;
    transfer.timer = new QTimer(this);
    transfer.timer->setInterval(answer.intervalMs);
    connect(transfer.timer, &QTimer::timeout, this, [this, socket]() { sendNext(socket); });
    transfer.timer->start();
    m_transfers.insert(socket, transfer);
}

void HostileHttpServer::sendNext(QTcpSocket *socket)
{
    const auto found = m_transfers.find(socket);
    if (found == m_transfers.end() || !found->timer)
        return;
    Transfer &transfer = found.value();
    // 5 bytes with chunkBytes 2 go out as 2, 2 and 1, and the third tick also closes. An empty
    // body closes on the first tick.
    socket->write(transfer.pending.left(transfer.chunkBytes));
    transfer.pending.remove(0, transfer.chunkBytes);
    if (transfer.pending.isEmpty())
    {
        // Stopped first: disconnectFromHost() can run release(), which removes the entry that
        // transfer refers to.
        transfer.timer->stop();
        socket->disconnectFromHost();
    }
}

#include "TcpServer.h"

#include "ConsoleSettings.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

TcpServer::TcpServer(QObject *parent) : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, &TcpServer::newConnection);
    connect(this, &QTcpServer::acceptError, this, &TcpServer::acceptError);
}

void TcpServer::newConnection()
{
    // Take every waiting connection: one notice may stand for several.
    while (QTcpSocket *socket = nextPendingConnection())
    {
        TcpClient *client = new TcpClient(socket, this);
        connect(client, &TcpClient::clientDisconnected, this, &TcpServer::disconnected);
        connect(client, QOverload<const QString &, int, const QString &>::of(&TcpClient::sendData),
                this, &TcpServer::sendData);
        connect(client, &TcpClient::receiveData, this, &TcpServer::receiveData);
        connect(client, &TcpClient::receivedBytes, this, &TcpServer::receivedBytes);

        emit clientConnected(client->getIP(), client->getPort());
        emit sendData(client->getIP(), client->getPort(), QStringLiteral("客户端上线"));
        clients.append(client);
    }
}

void TcpServer::disconnected()
{
    TcpClient *client = qobject_cast<TcpClient *>(sender());
    if (!client)
        return;
    emit clientDisconnected(client->getIP(), client->getPort());
    emit sendData(client->getIP(), client->getPort(), QStringLiteral("客户端下线"));
    clients.removeOne(client);
}

void TcpServer::acceptError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "TcpServer accept error:" << socketError << errorString();
}

bool TcpServer::start()
{
    const QHostAddress address(ConsoleSettings::TcpListenIP);
    // A listen address that does not parse would mean every interface.
    if (address.isNull())
        return false;
    return listen(address, quint16(ConsoleSettings::TcpListenPort));
}

void TcpServer::stop()
{
    remove();
    close();
}

TcpClient *TcpServer::find(const QString &ip, int port) const
{
    for (TcpClient *client : clients)
    {
        if (client->getIP() == ip && client->getPort() == port)
            return client;
    }
    return nullptr;
}

qint64 TcpServer::writeData(const QString &ip, int port, const QString &data)
{
    if (TcpClient *client = find(ip, port))
        return client->sendData(data);
    return 0;
}

qint64 TcpServer::writeData(const QString &data)
{
    qint64 written = 0;
    const QList<TcpClient *> copy = clients;
    for (TcpClient *client : copy)
        written += client->sendData(data);
    return written;
}

void TcpServer::remove(const QString &ip, int port)
{
    if (TcpClient *client = find(ip, port))
        client->abort();
}

void TcpServer::remove()
{
    const QList<TcpClient *> copy = clients;
    for (TcpClient *client : copy)
        client->abort();
}

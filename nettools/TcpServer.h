#pragma once

#include "TcpClient.h"

#include <QList>
#include <QTcpServer>

// The listening side of the TCP server console: accepts every connection on
// the stored listen address and port and keeps its clients in accept order.
class TcpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit TcpServer(QObject *parent = nullptr);

    QList<TcpClient *> clientList() const { return clients; }

signals:
    void sendData(const QString &ip, int port, const QString &data);
    void receiveData(const QString &ip, int port, const QString &data);
    void receivedBytes(int count);
    void clientConnected(const QString &ip, int port);
    void clientDisconnected(const QString &ip, int port);

private slots:
    void newConnection();
    void disconnected();
    void acceptError(QAbstractSocket::SocketError socketError);

public slots:
    bool start();
    void stop();
    // Each returns the bytes written to the clients.
    qint64 writeData(const QString &ip, int port, const QString &data);
    qint64 writeData(const QString &data);
    void remove(const QString &ip, int port);
    void remove();

private:
    TcpClient *find(const QString &ip, int port) const;

    QList<TcpClient *> clients;
};

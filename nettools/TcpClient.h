#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class QTcpSocket;

// One connection accepted by TcpServer: converts what it sends and receives by
// the TCP server console's options and reports both as text.
class TcpClient : public QObject
{
    Q_OBJECT

public:
    TcpClient(QTcpSocket *socket, QObject *parent = nullptr);

    QString getIP() const { return ip; }
    int getPort() const { return port; }

signals:
    void clientDisconnected();
    void sendData(const QString &ip, int port, const QString &data);
    void receiveData(const QString &ip, int port, const QString &data);
    // Bytes read from the connection, before any decoding.
    void receivedBytes(int count);

public slots:
    void disconnected();
    void readData();
    void sendData(const QString &data);
    void abort();

private:
    QTcpSocket *socket;
    QString ip;
    int port = 0;
};

#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

#include <memory>

class ConsoleDrain;
class QTcpSocket;
class QTextDecoder;

// One connection accepted by TcpServer: converts what it sends and receives by
// the TCP server console's options and reports both as text.
class TcpClient : public QObject
{
    Q_OBJECT

public:
    TcpClient(QTcpSocket *socket, QObject *parent = nullptr);
    ~TcpClient() override;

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
    // Returns the bytes written (0 when the socket took none).
    qint64 sendData(const QString &data);
    void abort();

private:
    // One slice of what the socket holds; true while more waits.
    bool readSlice();

    QTcpSocket *socket;
    QString ip;
    int port = 0;
    ConsoleDrain *drain = nullptr;
    std::unique_ptr<QTextDecoder> decoder;
    bool gone = false;
};

#include "TcpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"

#include <QHostAddress>
#include <QTcpSocket>

TcpClient::TcpClient(QTcpSocket *socket, QObject *parent) : QObject(parent), socket(socket)
{
    ip = ConsoleCodec::peerText(socket->peerAddress().toString());
    port = socket->peerPort();
    connect(socket, &QAbstractSocket::errorOccurred, this, &TcpClient::disconnected);
    connect(socket, &QAbstractSocket::disconnected, this, &TcpClient::disconnected);
    connect(socket, &QIODevice::readyRead, this, &TcpClient::readData);
}

void TcpClient::disconnected()
{
    socket->deleteLater();
    deleteLater();
    emit clientDisconnected();
}

void TcpClient::readData()
{
    const QByteArray data = socket->readAll();
    if (data.isEmpty())
        return;
    emit receivedBytes(data.size());
    const QString text = ConsoleCodec::toText(data, ConsoleSettings::HexReceiveTcpServer,
                                              ConsoleSettings::AsciiTcpServer);
    emit receiveData(ip, port, text);

    QString reply;
    if (ConsoleSettings::DebugTcpServer && NetConsoleOptions::deviceReply(text, &reply))
        sendData(reply);
}

void TcpClient::sendData(const QString &data)
{
    socket->write(ConsoleCodec::toBytes(data, ConsoleSettings::HexSendTcpServer,
                                        ConsoleSettings::AsciiTcpServer));
    emit sendData(ip, port, data);
}

void TcpClient::abort()
{
    socket->abort();
}

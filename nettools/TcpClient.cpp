#include "TcpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleDrain.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTextDecoder>

TcpClient::TcpClient(QTcpSocket *socket, QObject *parent) : QObject(parent), socket(socket)
{
    ip = ConsoleCodec::peerText(socket->peerAddress().toString());
    port = socket->peerPort();
    socket->setReadBufferSize(ConsoleDrain::kBufferBytes);
    drain = new ConsoleDrain([this] { return readSlice(); }, this);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TcpClient::disconnected);
    connect(socket, &QAbstractSocket::disconnected, this, &TcpClient::disconnected);
    connect(socket, &QIODevice::readyRead, this, &TcpClient::readData);
}

TcpClient::~TcpClient() = default;

void TcpClient::disconnected()
{
    // The socket can report its end from inside a read: the end waits for the slice.
    if (drain->inTurn())
    {
        QMetaObject::invokeMethod(this, &TcpClient::disconnected, Qt::QueuedConnection);
        return;
    }
    // What arrived before the end is reported before the socket goes.
    if (!gone)
        drain->finish();
    gone = true;
    socket->deleteLater();
    deleteLater();
    emit clientDisconnected();
}

void TcpClient::readData()
{
    if (!gone)
        drain->wake();
}

bool TcpClient::readSlice()
{
    const QByteArray data = socket->read(ConsoleDrain::kSliceBytes);
    if (data.isEmpty())
        return false;
    emit receivedBytes(data.size());
    const QString text = ConsoleCodec::toText(data, ConsoleSettings::HexReceiveTcpServer,
                                              ConsoleSettings::AsciiTcpServer, decoder,
                                              QTextCodec::codecForName("UTF-8"));
    emit receiveData(ip, port, text);

    QString reply;
    if (ConsoleSettings::DebugTcpServer && NetConsoleOptions::deviceReply(text, &reply))
        sendData(reply);
    return socket->bytesAvailable() > 0;
}

qint64 TcpClient::sendData(const QString &data)
{
    const qint64 written = socket->write(ConsoleCodec::toBytes(
        data, ConsoleSettings::HexSendTcpServer, ConsoleSettings::AsciiTcpServer));
    emit sendData(ip, port, data);
    return qMax<qint64>(written, 0);
}

void TcpClient::abort()
{
    socket->abort();
}

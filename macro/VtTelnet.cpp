#include "VtTelnet.h"

#include "VtTelnetCommon.h"
#include "VtTelnetPrivate.h"

#include <QTcpSocket>

#include <sys/socket.h>

using namespace Common;

VtTelnet::VtTelnet(QObject *parent) : QObject(parent), d(new VtTelnetPrivate(this))
{}

VtTelnet::~VtTelnet()
{
    delete d;
}

void VtTelnet::connectToHost(const QString &host, quint16 port)
{
    if (d->connected || !d->socket)
        return;
    d->socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void VtTelnet::login(const QString &user, const QString &password)
{
    d->login = user;
    d->pass = password;
    d->credentials = !user.isEmpty();
    d->triedLogin = false;
    d->triedPass = false;
}

bool VtTelnet::isConnected() const
{
    return d->connected;
}

QTcpSocket *VtTelnet::socket() const
{
    return d->socket;
}

void VtTelnet::setSocket(QTcpSocket *socket)
{
    d->setSocket(socket);
}

void VtTelnet::setLoginPattern(const QRegExp &pattern)
{
    d->loginp = pattern;
}

void VtTelnet::setPasswordPattern(const QRegExp &pattern)
{
    d->passp = pattern;
}

void VtTelnet::setPromptPattern(const QRegExp &pattern)
{
    d->promptp = pattern;
}

void VtTelnet::setWindowSize(const QSize &size)
{
    d->windowSize = size;
    if (!d->connected)
        return; // offered with the opening of the next connection
    if (size.isValid())
    {
        if (d->naws == VtTelnetPrivate::NawsOn)
            d->sendWindowSize();
        else if (d->naws == VtTelnetPrivate::NawsOff)
            d->offerNaws();
    }
    else if (d->naws != VtTelnetPrivate::NawsOff)
    {
        d->writeNaws(WONT);
        d->naws = VtTelnetPrivate::NawsOff;
    }
}

void VtTelnet::setWindowSize(int width, int height)
{
    setWindowSize(QSize(width, height));
}

QSize VtTelnet::windowSize() const
{
    return d->naws == VtTelnetPrivate::NawsOn ? d->windowSize : QSize();
}

void VtTelnet::close()
{
    if (!d->connected)
        return;
    d->connected = false;
    d->socket->close();
    emit loggedOut();
}

void VtTelnet::logout()
{
    d->sendCommand(DO, Logout);
}

void VtTelnet::sendControl(Control ctrl)
{
    unsigned char command;
    bool sync = false;
    switch (ctrl)
    {
    case GoAhead:
        command = GA;
        break;
    case InterruptProcess:
        command = IP;
        sync = true;
        break;
    case AreYouThere:
        command = AYT;
        sync = true;
        break;
    case AbortOutput:
        command = AO;
        sync = true;
        break;
    case EraseCharacter:
        command = EC;
        break;
    case EraseLine:
        command = EL;
        break;
    case Break:
        command = BRK;
        break;
    case EndOfFile:
        command = EOF_;
        break;
    case Suspend:
        command = SUSP;
        break;
    case Abort:
        command = ABORT;
        break;
    default:
        return;
    }
    const char bytes[] = {char(IAC), char(command)};
    d->sendCommand(QByteArray(bytes, sizeof(bytes)));
    if (sync)
        sendSync();
}

void VtTelnet::sendData(const QString &data)
{
    d->sendString(data);
}

void VtTelnet::sendSync()
{
    if (!d->connected || !d->socket)
        return;
    // Everything buffered goes first; the Synch is IAC DM with DM as the urgent byte.
    for (int i = 0; i < 10 && d->socket->bytesToWrite() > 0; ++i)
    {
        d->socket->flush();
        if (d->socket->bytesToWrite() > 0)
            d->socket->waitForBytesWritten(100);
    }
    const char synch[] = {char(IAC), char(DM)};
    ::send(int(d->socket->socketDescriptor()), synch, sizeof(synch), MSG_OOB | MSG_NOSIGNAL);
}

#include "VtTelnetPrivate.h"

#include "VtTelnet.h"
#include "VtTelnetAuthNull.h"
#include "VtTelnetCommon.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTextDecoder>

#include <poll.h>
#include <sys/socket.h>

using namespace Common;

VtTelnetPrivate::VtTelnetPrivate(VtTelnet *parent)
    : QObject(parent), q(parent), loginp(QStringLiteral("ogin:\\s*$")),
      passp(QStringLiteral("assword:\\s*$"))
{
    setSocket(new QTcpSocket(this));
}

VtTelnetPrivate::~VtTelnetPrivate()
{
    stopUrgentWatch();
    delete curauth;
    // The socket goes with this object; its closing must not reach a half-destroyed client.
    if (socket)
        socket->disconnect(this);
}

void VtTelnetPrivate::setSocket(QTcpSocket *newSocket)
{
    if (socket)
    {
        sendCommand(DO, Logout);
        socket->flush();
        stopUrgentWatch();
        delete socket;
    }
    socket = newSocket;
    connected = false;
    if (!socket)
        return;
    connect(socket, &QTcpSocket::connected, this, &VtTelnetPrivate::socketConnected);
    connect(socket, &QTcpSocket::disconnected, this, &VtTelnetPrivate::socketConnectionClosed);
    connect(socket, &QTcpSocket::readyRead, this, &VtTelnetPrivate::socketReadyRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, &VtTelnetPrivate::socketError);
    // The urgent watch goes before the socket's descriptor is closed.
    connect(socket, &QIODevice::aboutToClose, this, &VtTelnetPrivate::stopUrgentWatch);
    connect(socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s != QAbstractSocket::ConnectedState)
            stopUrgentWatch();
    });
}

void VtTelnetPrivate::sendCommand(const QByteArray &command)
{
    if (!connected || command.isEmpty() || !socket)
        return;
    if (command.size() == 3)
    {
        const QPair<unsigned char, unsigned char> pair(uchar(command.at(1)), uchar(command.at(2)));
        if (osent.contains(pair))
        {
            osent.removeAll(pair);
            return;
        }
        osent.append(pair);
    }
    socket->write(command);
}

void VtTelnetPrivate::sendCommand(unsigned char operation, unsigned char option)
{
    const char command[] = {char(IAC), char(operation), char(option)};
    sendCommand(QByteArray(command, sizeof(command)));
}

void VtTelnetPrivate::sendString(const QString &text)
{
    if (!connected || !socket || text.isEmpty())
        return;
    socket->write(text.toLocal8Bit());
}

bool VtTelnetPrivate::replyNeeded(unsigned char operation, unsigned char option) const
{
    if (operation == DO || operation == DONT)
    {
        const bool on = modes.value(option, false);
        if ((operation == DO && on) || (operation == DONT && !on))
            return false;
    }
    return true;
}

bool VtTelnetPrivate::allowOption(unsigned char option) const
{
    switch (option)
    {
    case SUPPRESS_GO_AHEAD:
    case Status:
    case Logout:
    case TerminalType:
    case Authentication:
        return true;
    default:
        return false;
    }
}

void VtTelnetPrivate::setMode(unsigned char operation, unsigned char option)
{
    if (operation != DO && operation != DONT)
        return;
    modes[option] = (operation == DO);
}

void VtTelnetPrivate::writeRaw(const QByteArray &bytes)
{
    if (connected && socket && !bytes.isEmpty())
        socket->write(bytes);
}

void VtTelnetPrivate::sendWindowSize()
{
    if (naws != NawsOn || !windowSize.isValid() || windowSize == sentSize)
        return;
    const quint16 values[] = {quint16(windowSize.width()), quint16(windowSize.height())};
    QByteArray command;
    command.append(char(IAC)).append(char(SB)).append(char(NAWS));
    for (const quint16 value : values)
    {
        // A data byte 255 inside a suboption is doubled.
        for (const char byte : {char(value >> 8), char(value & 0xff)})
        {
            command.append(byte);
            if (uchar(byte) == IAC)
                command.append(byte);
        }
    }
    command.append(char(IAC)).append(char(SE));
    writeRaw(command);
    sentSize = windowSize;
}

void VtTelnetPrivate::writeNaws(unsigned char verb)
{
    const char command[] = {char(IAC), char(verb), char(NAWS)};
    writeRaw(QByteArray(command, sizeof(command)));
}

void VtTelnetPrivate::offerNaws()
{
    writeNaws(WILL);
    naws = NawsOffered;
}

void VtTelnetPrivate::answerNaws(unsigned char operation)
{
    if (operation == DO)
    {
        if (naws == NawsOn)
            return;
        if (naws == NawsOff)
        {
            if (!windowSize.isValid())
            {
                writeNaws(WONT);
                return;
            }
            writeNaws(WILL);
        }
        // DO answers our WILL, or our WILL answered the peer's DO.
        naws = NawsOn;
        sentSize = QSize();
        sendWindowSize();
        return;
    }
    if (naws == NawsOn)
        writeNaws(WONT);
    naws = NawsOff;
}

bool VtTelnetPrivate::patternsEmpty() const
{
    return loginp.isEmpty() && passp.isEmpty();
}

bool VtTelnetPrivate::isOperation(unsigned char op) const
{
    return op == WILL || op == WONT || op == DO || op == DONT;
}

void VtTelnetPrivate::socketConnected()
{
    // Options and authentication are negotiated per connection: nothing of an earlier one
    // may swallow or skip the commands of this one.
    modes.clear();
    osent.clear();
    delete curauth;
    curauth = nullptr;
    nullauth = false;
    loggedIn = false;
    naws = NawsOff;
    sentSize = QSize();
    discarding = false;
    QTextCodec *codec = QTextCodec::codecForLocale();
    decoder.reset(codec->makeDecoder());
    connected = true;

    // The peer's Synch: its DM stays in the stream, and the urgent notice starts discarding.
    const int fd = int(socket->socketDescriptor());
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_OOBINLINE, &on, sizeof(on));
    stopUrgentWatch();
    urgent = new QSocketNotifier(qintptr(fd), QSocketNotifier::Exception, this);
    connect(urgent, &QSocketNotifier::activated, this, &VtTelnetPrivate::urgentData);

    sendCommand(WILL, Authentication);
    sendCommand(DO, SUPPRESS_GO_AHEAD);
    sendCommand(DO, Status);
    if (windowSize.isValid())
        offerNaws();
}

void VtTelnetPrivate::stopUrgentWatch()
{
    if (!urgent)
        return;
    urgent->setEnabled(false);
    urgent->deleteLater();
    urgent = nullptr;
}

void VtTelnetPrivate::urgentData()
{
    if (!urgent || !socket)
        return;
    // The notice may come after the DM was read already; only a mark still ahead
    // in the stream starts discarding.
    pollfd p{int(socket->socketDescriptor()), POLLPRI, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & POLLPRI))
        discarding = true;
}

void VtTelnetPrivate::socketConnectionClosed()
{
    stopUrgentWatch();
    // close() has reported this end already.
    if (!connected)
        return;
    connected = false;
    emit q->loggedOut();
}

void VtTelnetPrivate::socketReadyRead()
{
    if (!socket)
        return;
    buffers.append(socket->readAll());
    consume();
}

void VtTelnetPrivate::socketError(QAbstractSocket::SocketError error)
{
    // The peer closing is a normal end, reported by loggedOut().
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    emit q->connectionError(error);
}

void VtTelnetPrivate::consume()
{
    QByteArray data;
    while (!buffers.isEmpty())
        data.append(buffers.dequeue());

    int pos = 0;
    while (pos < data.size())
    {
        const uchar c = uchar(data.at(pos));
        int used;
        if (c == IAC && !(pos + 1 < data.size() && uchar(data.at(pos + 1)) == IAC))
            used = parseIAC(data.mid(pos));
        else
            used = parseText(data.mid(pos));
        if (used <= 0)
            break;
        pos += used;
    }
    if (pos < data.size())
        buffers.prepend(data.mid(pos));
}

int VtTelnetPrivate::parseIAC(const QByteArray &data)
{
    if (data.size() < 2)
        return 0;
    const uchar op = uchar(data.at(1));
    if (isOperation(op))
    {
        if (data.size() < 3)
            return 0; // the option byte is still to come
        const uchar opt = uchar(data.at(2));
        if (opt == NAWS && (op == DO || op == DONT))
        {
            answerNaws(op);
            return 3;
        }
        if (op == WONT && opt == Logout)
        {
            q->close();
            return 3;
        }
        if (op == DONT && opt == Authentication)
        {
            if (patternsEmpty())
                emit q->loggedIn();
            nullauth = true;
        }
        if (replyNeeded(op, opt))
        {
            unsigned char reply;
            if (op == WILL)
                reply = allowOption(opt) ? DO : DONT;
            else if (op == DO)
                reply = allowOption(opt) ? WILL : WONT;
            else if (op == DONT)
                reply = WONT;
            else
                reply = DONT;
            sendCommand(reply, opt);
            setMode(op, opt);
        }
        return 3;
    }
    if (op == DM)
    {
        discarding = false;
        return 2;
    }
    if (op == SB)
    {
        const int end = data.indexOf(QByteArray("\xff\xf0", 2), 2);
        if (end < 0)
            return 0; // the rest of the suboption is still to come
        const QByteArray sub = data.mid(2, end - 2);
        if (!sub.isEmpty())
        {
            switch (uchar(sub.at(0)))
            {
            case TerminalType:
                parseSubTT(sub);
                break;
            case Authentication:
                parseSubAuth(sub);
                break;
            case NAWS:
                break;
            default:
                qWarning("VtTelnetPrivate::parseIAC: unknown suboption %d", uint(uchar(sub.at(0))));
                break;
            }
        }
        return sub.size() + 4;
    }
    // Any other two-byte command (NOP, GA, AYT, IAC IAC, ...) is skipped so that reception
    // carries on after it.
    return 2;
}

int VtTelnetPrivate::parseText(const QByteArray &data)
{
    // A run ends at a NUL (consumed) or at a command; IAC IAC is one data byte 255.
    QByteArray run;
    int used = 0;
    while (used < data.size())
    {
        const uchar c = uchar(data.at(used));
        if (c == 0)
        {
            ++used;
            break;
        }
        if (c == IAC)
        {
            if (used + 1 >= data.size() || uchar(data.at(used + 1)) != IAC)
                break;
            run.append(char(IAC));
            used += 2;
            continue;
        }
        run.append(char(c));
        ++used;
    }
    // Data before the Synch's DM is dropped (RFC 854); commands still count.
    if (discarding)
        return used;
    QString text = decoder ? decoder->toUnicode(run) : QString::fromLocal8Bit(run);

    if (!loggedIn)
    {
        if (nullauth && !promptp.isEmpty() && promptp.indexIn(text) != -1)
        {
            emit q->loggedIn();
            loggedIn = true;
        }
        if (!loggedIn && nullauth)
        {
            if (!loginp.isEmpty() && loginp.indexIn(text) != -1)
            {
                if (triedLogin || firsttry || !credentials)
                {
                    emit q->message(text);
                    text.clear();
                    emit q->loginRequired();
                    firsttry = false;
                }
                if (!triedLogin && credentials)
                {
                    // A prompt waits for a whole line.
                    q->sendData(login + QStringLiteral("\r\n"));
                    triedLogin = true;
                }
            }
            if (!passp.isEmpty() && passp.indexIn(text) != -1)
            {
                if (triedPass || firsttry || !credentials)
                {
                    emit q->message(text);
                    text.clear();
                    emit q->loginRequired();
                    firsttry = false;
                }
                if (!triedPass && credentials)
                {
                    q->sendData(pass + QStringLiteral("\r\n"));
                    triedPass = true;
                    pass.fill(QLatin1Char(' '));
                    pass.clear();
                }
            }
        }
    }

    if (!text.isEmpty())
        emit q->message(text);
    return used;
}

void VtTelnetPrivate::parseSubTT(const QByteArray &data)
{
    if (data.size() < 2 || uchar(data.at(1)) != SEND)
        return;
    const char head[] = {char(IAC), char(SB), char(TerminalType), char(IS)};
    sendCommand(QByteArray(head, sizeof(head)));
    if (connected)
        socket->write(QStringLiteral("UNKNOWN").toLocal8Bit());
    const char tail[] = {char(IAC), char(SE)};
    sendCommand(QByteArray(tail, sizeof(tail)));
}

void VtTelnetPrivate::parseSubAuth(const QByteArray &data)
{
    if (!curauth && data.size() >= 2 && uchar(data.at(1)) == SEND)
    {
        curauth = new VtTelnetAuthNull;
        nullauth = true;
        if (patternsEmpty())
            loggedIn = true;
    }
    if (!curauth)
        return;
    const QByteArray answer = curauth->authenticate(data);
    if (!answer.isEmpty())
        sendCommand(answer);
    if (curauth->state() == VtTelnetAuth::AuthFailed)
    {
        emit q->loginFailed();
    }
    else if (curauth->state() == VtTelnetAuth::AuthSucceeded)
    {
        if (patternsEmpty())
            emit q->loggedIn();
        if (!nullauth)
            loggedIn = true;
    }
}

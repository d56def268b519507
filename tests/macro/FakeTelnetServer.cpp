/*
 * Plays the server end of a telnet connection on the loopback address, for one client at a time,
 * recording what arrives and answering as a console or a login shell. The setters choose the role
 * and must run before the client connects, since the greeting goes out in onNewConnection(). Each
 * read is appended to mReceived, and nextLine() walks it with the offset mAnswered, so cutting
 * bytes from the front would need that offset moved too. The work is done in slots, so the waitFor
 * calls keep the event loop turning while a test waits.
 */
#include "FakeTelnetServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

FakeTelnetServer::FakeTelnetServer(QObject *parent) : QObject(parent), mServer(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so a client has to ask port() for the number.
    mServer->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    connect(mServer, &QTcpServer::newConnection, this, &FakeTelnetServer::onNewConnection);
}

FakeTelnetServer::~FakeTelnetServer() = default;

quint16 FakeTelnetServer::port() const
{
    return mServer->serverPort();
}

namespace {
// Runs the event loop until the condition holds or the time is up.
template <typename F> bool waitUntil(F condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. qWait() handles events, without which the socket slots would not run.
    while (!condition())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}
} // namespace

bool FakeTelnetServer::waitForClient(int timeoutMs)
{
    return waitUntil([&] { return hasClient(); }, timeoutMs);
}

bool FakeTelnetServer::waitForBytes(int count, int timeoutMs)
{
    return waitUntil([&] { return mReceived.size() >= count; }, timeoutMs);
}

bool FakeTelnetServer::waitForText(const QByteArray &text, int timeoutMs)
{
    // The search covers all bytes recorded so far, so text from an earlier exchange also satisfies
    // it.
    return waitUntil([&] { return mReceived.contains(text); }, timeoutMs);
}

QStringList FakeTelnetServer::lines() const
{
    QByteArray text;
    for (int i = 0; i < mReceived.size(); ++i)
    {
        const uchar c = uchar(mReceived.at(i));
        if (c == 255 && i + 1 < mReceived.size())
        {
            const uchar op = uchar(mReceived.at(i + 1));
            // WILL, WONT, DO and DONT carry an option byte: 2 here and 1 from the loop skip all
            // three bytes.
            if (op >= 251 && op <= 254)
                i += 2;
            else if (op == 250)
            {
                // A subnegotiation runs up to IAC SE; end + 1 is the SE byte, which the loop then
                // steps over. If the end has not arrived, the rest is dropped.
                const int end = mReceived.indexOf("\xff\xf0", i + 2);
                i = end < 0 ? mReceived.size() : end + 1;
            }
            else
                i += 1;
            continue;
        }
        text.append(char(c));
    }
    QStringList result = QString::fromLocal8Bit(text).split(QStringLiteral("\r\n"));
    // Text ending in a line break splits into an empty last part, so "a\r\n" gives one line. An
    // unfinished line is kept: "a\r\nb" gives two.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

void FakeTelnetServer::send(const QByteArray &bytes)
{
    if (mClient)
    {
        mClient->write(bytes);
        mClient->flush();
    }
}

void FakeTelnetServer::sendUrgent(const QByteArray &bytes)
{
    if (!mClient || bytes.isEmpty())
        return;
    // TCP marks a single byte as urgent, so all but the last go the normal way, flushed first to
    // stay ahead of it.
    mClient->write(bytes.left(bytes.size() - 1));
    mClient->flush();
    const char last = bytes.back();
    ::send(int(mClient->socketDescriptor()), &last, 1, MSG_OOB | MSG_NOSIGNAL);
}

void FakeTelnetServer::dropClient()
{
    if (mClient)
        mClient->disconnectFromHost();
}

void FakeTelnetServer::setConsole(const QString &user, const QString &password)
{
    mConsole = true;
    mUser = user;
    mPassword = password;
}

void FakeTelnetServer::setLoginShell(const QString &user, const QString &password)
{
    mShell = Shell::Login;
    mUser = user;
    mPassword = password;
}

void FakeTelnetServer::onNewConnection()
{
    QTcpSocket *socket = mServer->nextPendingConnection();
    if (mClient)
    {
        socket->close();
        socket->deleteLater();
        return;
    }
    // Must be set before the greetings below, because send() does nothing without a client.
    mClient = socket;
    // Urgent data (the telnet sync) arrives in line with the rest.
    int on = 1;
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &on, sizeof(on));
    connect(socket, &QTcpSocket::readyRead, this, &FakeTelnetServer::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (mConsole)
    {
        // The console's opening: options, a NUL-ended greeting and the login request.
        send(QByteArray("\xff\xfd\x25\xff\xfb\x03", 6));
        // The 33 counts the escape codes too, 5 + 22 + 4 + 2, and has to change with the text.
        send(QByteArray("\x1b[32mWelcome to the console\x1b[0m\r\n", 33) + QByteArray(1, '\0'));
        send(QByteArray("Please login !\r\n"));
    }
    if (mShell != Shell::None)
    {
        // A new client starts at the name prompt even if the one before had logged in.
        mShell = Shell::Login;
        // DONT AUTHENTICATION, WILL ECHO, then the prompt.
        send(QByteArray("\xff\xfe\x25\xff\xfb\x01", 6));
        send(QByteArray("login: "));
    }
}

void FakeTelnetServer::onReadyRead()
{
    mReceived.append(mClient->readAll());
    if (mConsole)
        answerLines();
    if (mShell != Shell::None)
        answerLogin();
}

bool FakeTelnetServer::nextLine(QByteArray *line)
{
    // With "bob\r\nse" received, the first call returns "bob" and moves the offset to 5; the next
    // finds no line end and leaves it there until more arrives.
    const int end = mReceived.indexOf("\r\n", mAnswered);
    if (end < 0)
        return false;
    *line = mReceived.mid(mAnswered, end - mAnswered);
    mAnswered = end + 2;
    // Telnet commands in front of the first line belong to no command.
    while (line->startsWith('\xff') && line->size() >= 3)
        *line = line->mid(3);
    return true;
}

void FakeTelnetServer::answerLogin()
{
    QByteArray line;
    // The loop lets a name and password that arrive in one read pass through both states.
    while (nextLine(&line))
    {
        const QString text = QString::fromLocal8Bit(line);
        switch (mShell)
        {
        case Shell::Login:
            send(line + "\r\n"); // the name is echoed
            mName = text;
            mShell = Shell::Password;
            send(QByteArray("Password: "));
            break;
        case Shell::Password: // not echoed
            // The name is judged only here, so an unknown one still gets the password prompt.
            if (mName == mUser && text == mPassword)
            {
                mShell = Shell::Ready;
                send(QByteArray("\r\nWelcome\r\n$ "));
            }
            else
            {
                mShell = Shell::Login;
                send(QByteArray("\r\nLogin incorrect\r\nlogin: "));
            }
            break;
        case Shell::Ready:
            send(line + "\r\nran: " + line + "\r\n$ ");
            break;
        case Shell::None:
            break;
        }
    }
}

void FakeTelnetServer::answerLines()
{
    QByteArray line;
    while (nextLine(&line))
    {
        const QString text = QString::fromLocal8Bit(line);
        // No login state is kept: any other line is answered as executed, before a login as well
        // as after.
        if (!text.startsWith(QStringLiteral("Login ")))
        {
            send(QStringLiteral("Executing : %1\r\n").arg(text).toLocal8Bit());
            continue;
        }
        // Passing both values in one arg() call keeps a "%2" inside the user name from being
        // replaced by the password.
        const QString expected = QStringLiteral("Login \"%1\" \"%2\"").arg(mUser, mPassword);
        if (text == expected)
            send(QStringLiteral("Logged in as User '%1'\r\n").arg(mUser).toLocal8Bit());
        else
            send(QByteArray("Error : Login failed\r\n"));
    }
}

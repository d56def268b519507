#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A console's telnet service on 127.0.0.1 for tests: records every byte it receives and
// sends what the test gives it. In console mode it greets like a grandMA2 and answers
// Login commands.
class FakeTelnetServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeTelnetServer(QObject *parent = nullptr);
    ~FakeTelnetServer() override;

    quint16 port() const;
    bool hasClient() const { return !mClient.isNull(); }
    bool waitForClient(int timeoutMs = 3000);

    QByteArray received() const { return mReceived; }
    // Received bytes from the given offset on.
    QByteArray receivedFrom(int offset) const { return mReceived.mid(offset); }
    int receivedSize() const { return mReceived.size(); }
    void clearReceived()
    {
        mReceived.clear();
        mAnswered = 0;
    }
    // Waits until at least count bytes have arrived.
    bool waitForBytes(int count, int timeoutMs = 3000);
    // Waits until the received bytes contain text.
    bool waitForText(const QByteArray &text, int timeoutMs = 3000);
    // Received command lines (split at CR LF, telnet commands left out).
    QStringList lines() const;

    void send(const QByteArray &bytes);
    // Sends the bytes with the last one as urgent data (a telnet Synch ends with IAC DM).
    void sendUrgent(const QByteArray &bytes);
    void dropClient();

    // Console mode: greeting with option negotiation and "Please login", Login answers.
    void setConsole(const QString &user, const QString &password);
    // Login mode: a shell login as a telnetd runs it. Refuses authentication, offers echo,
    // prompts "login: " (echoing the name) and "Password: " (echo off), then a "$ " shell
    // that echoes and answers each line with "ran: <line>".
    void setLoginShell(const QString &user, const QString &password);

private:
    void onNewConnection();
    void onReadyRead();
    void answerLines();
    void answerLogin();
    // The next received command line not looked at yet, without CR LF.
    bool nextLine(QByteArray *line);

    QTcpServer *mServer;
    QPointer<QTcpSocket> mClient;
    QByteArray mReceived;
    bool mConsole = false;
    QString mUser;
    QString mPassword;
    int mAnswered = 0; // bytes of mReceived already looked at for Login lines
    enum class Shell
    {
        None,
        Login,
        Password,
        Ready
    } mShell = Shell::None;
    QString mName;
};

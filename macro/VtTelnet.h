#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QRegExp>
#include <QSize>
#include <QString>

class QTcpSocket;
class VtTelnetPrivate;

// Telnet client: one TCP socket, option negotiation, text and prompt handling.
class VtTelnet : public QObject
{
    Q_OBJECT

public:
    enum Control
    {
        GoAhead = 0,
        InterruptProcess = 1,
        AreYouThere = 2,
        AbortOutput = 3,
        EraseCharacter = 4,
        EraseLine = 5,
        Break = 6,
        EndOfFile = 7,
        Suspend = 8,
        Abort = 9
    };
    Q_ENUM(Control)

    explicit VtTelnet(QObject *parent = nullptr);
    ~VtTelnet() override;

    void connectToHost(const QString &host, quint16 port);
    void login(const QString &user, const QString &password);
    bool isConnected() const;

    QTcpSocket *socket() const;
    void setSocket(QTcpSocket *socket);

    void setLoginPattern(const QRegExp &pattern);
    void setPasswordPattern(const QRegExp &pattern);
    void setPromptPattern(const QRegExp &pattern);

    void setWindowSize(const QSize &size);
    void setWindowSize(int width, int height);
    QSize windowSize() const;

signals:
    void loginRequired();
    void loginFailed();
    void loggedIn();
    void loggedOut();
    void connectionError(QAbstractSocket::SocketError error);
    void message(const QString &data);

public slots:
    void close();
    void logout();
    void sendControl(VtTelnet::Control ctrl);
    void sendData(const QString &data);
    void sendSync();

private:
    friend class VtTelnetPrivate;
    VtTelnetPrivate *d;
};

#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QRegExp>
#include <QSize>
#include <QString>

class QTcpSocket;
class VtTelnet;
class VtTelnetAuth;

// State and protocol work of one VtTelnet.
class VtTelnetPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VtTelnetPrivate(VtTelnet *parent);
    ~VtTelnetPrivate() override;

    void setSocket(QTcpSocket *socket);
    // Writes a command; a 3-byte command equal to one sent before is swallowed once.
    void sendCommand(const QByteArray &command);
    void sendCommand(unsigned char operation, unsigned char option);
    void sendString(const QString &text);
    void sendWindowSize();
    bool replyNeeded(unsigned char operation, unsigned char option) const;
    bool allowOption(unsigned char option) const;
    void setMode(unsigned char operation, unsigned char option);
    void consume();
    int parseIAC(const QByteArray &data);
    int parseText(const QByteArray &data);
    void parseSubTT(const QByteArray &data);
    void parseSubAuth(const QByteArray &data);
    bool patternsEmpty() const;
    bool isOperation(unsigned char op) const;

    QMap<unsigned char, bool> modes;
    QList<QPair<unsigned char, unsigned char>> osent;
    VtTelnet *q;
    QTcpSocket *socket = nullptr;
    QQueue<QByteArray> buffers;
    QSize windowSize;
    bool connected = false;
    bool loggedIn = false;
    bool triedLogin = false;
    bool triedPass = false;
    bool firsttry = true;
    VtTelnetAuth *curauth = nullptr;
    bool nullauth = false;
    QRegExp loginp;
    QRegExp passp;
    QRegExp promptp;
    QString login;
    QString pass;

private slots:
    void socketConnected();
    void socketConnectionClosed();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
};

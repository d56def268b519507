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

#include <memory>

class QSocketNotifier;
class QTcpSocket;
class QTextDecoder;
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
    // Writes bytes as they are, past the sent list (NAWS keeps its own state).
    void writeRaw(const QByteArray &bytes);
    void sendWindowSize();
    // DO or DONT NAWS from the peer, by RFC 1073.
    void answerNaws(unsigned char operation);
    void offerNaws();
    void writeNaws(unsigned char verb);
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
    void stopUrgentWatch();

    QMap<unsigned char, bool> modes;
    QList<QPair<unsigned char, unsigned char>> osent;
    VtTelnet *q;
    QTcpSocket *socket = nullptr;
    QQueue<QByteArray> buffers;
    QSize windowSize;
    // NAWS: off, WILL sent and DO awaited, or agreed by both sides.
    enum NawsState
    {
        NawsOff,
        NawsOffered,
        NawsOn
    } naws = NawsOff;
    QSize sentSize;
    // Text is decoded with one decoder per connection, so that a character split
    // between two reads arrives whole.
    std::unique_ptr<QTextDecoder> decoder;
    // After the peer's Synch (urgent data) text is discarded up to its IAC DM.
    QSocketNotifier *urgent = nullptr;
    bool discarding = false;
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
    // Prompts are answered only with credentials handed over by login().
    bool credentials = false;

private slots:
    void socketConnected();
    void socketConnectionClosed();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void urgentData();
};

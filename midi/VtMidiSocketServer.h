#pragma once

#include <QMutex>
#include <QObject>
#include <QTimer>

#include <cstdint>

class QHostAddress;
class QUdpSocket;

// The UDP sockets of one RTP-MIDI session (control port and data port above it) and the
// tick that drives the protocol's timers.
class VtMidiSocketServer : public QObject
{
    Q_OBJECT

public:
    VtMidiSocketServer();
    ~VtMidiSocketServer() override;

    int port() const { return m_port; }
    // Writes one datagram at once; the number of bytes written, -1 when nothing was sent.
    qint64 sendTo(bool v4, bool ctrl, const char *data, size_t length, const char *address,
                  int port);

    // The clock handed to the protocol library: uptime in units of 100 microseconds.
    static uint64_t currentTick();
    // Receive buffer of the session sockets in bytes: setting "RtpMidi/ReceiveBufferBytes",
    // at least 1 MiB.
    static int receiveBufferSize();
    // The sender's address text: IPv4 senders without their IPv4-mapped prefix.
    static QString senderText(const QHostAddress &address);

signals:
    void sigStartTick();
    void sigStopTick();
    void sigSendTo(bool v4, bool ctrl, const char *data, size_t dataLength, const void *address,
                   int port);
    void recvFrom(bool v4, bool ctrl, const char *address, int port, const char *data, int length);
    void sessionTick(uint64_t tick);
    void sigCreateSocket(int port, bool v4, bool v6);
    void sigReleaseSocket();

protected slots:
    void onUdpRead();
    void onTimeOut();
    void onCreateSocket(int port, bool v4, bool v6);
    void onStartTick();
    void onStopTick();
    void onReleaseSocket();
    void onSendTo(bool v4, bool ctrl, const char *data, size_t dataLength, const void *address,
                  int port);

private:
    QUdpSocket *bindSocket(int port);
    QUdpSocket *socketFor(bool v4, bool ctrl) const;

    QUdpSocket *m_v4Control = nullptr;
    QUdpSocket *m_v4Data = nullptr;
    QUdpSocket *m_v6Control = nullptr;
    QUdpSocket *m_v6Data = nullptr;
    int m_port = -1;
    uint64_t m_lastTick = 0;
    uint64_t m_currentTick = 0;
    QTimer m_timer;
    QMutex m_mutex;
};

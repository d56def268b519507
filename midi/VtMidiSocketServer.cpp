/*
 * Opens the UDP sockets of a session, hands arriving datagrams on through recvFrom and emits a
 * regular sessionTick. Control traffic uses the given port and data the port above it, with one
 * such pair for each of the v4 and v6 flags. The flags sent with recvFrom select the same socket
 * again in sendTo, so a reply leaves from the port the request came to. Releasing stops the tick
 * and closes the sockets.
 */
#include "VtMidiSocketServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QSettings>
#include <QUdpSocket>

#include <chrono>

VtMidiSocketServer::VtMidiSocketServer() : QObject(nullptr)
{
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &VtMidiSocketServer::onTimeOut);
    connect(this, &VtMidiSocketServer::sigStartTick, this, &VtMidiSocketServer::onStartTick);
    connect(this, &VtMidiSocketServer::sigStopTick, this, &VtMidiSocketServer::onStopTick);
    connect(this, &VtMidiSocketServer::sigSendTo, this, &VtMidiSocketServer::onSendTo);
    // Emitting the signal from another thread queues the slot, so the sockets are created in the
    // thread this object lives in.
    connect(this, &VtMidiSocketServer::sigCreateSocket, this, &VtMidiSocketServer::onCreateSocket);
    connect(this, &VtMidiSocketServer::sigReleaseSocket, this,
            &VtMidiSocketServer::onReleaseSocket);
}

VtMidiSocketServer::~VtMidiSocketServer()
{
    onReleaseSocket();
}

uint64_t VtMidiSocketServer::currentTick()
{
    // steady_clock is the system's uptime clock here.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // One millisecond is 10 units of 100 microseconds: 1234 ms gives 12340.
    return uint64_t(ms.count()) * 10;
}

QUdpSocket *VtMidiSocketServer::bindSocket(int port)
{
    auto *socket = new QUdpSocket;
    // With both v4 and v6 requested, two sockets bind the same port, which ShareAddress permits.
    if (!socket->bind(QHostAddress::Any, quint16(port), QAbstractSocket::ShareAddress))
    {
        delete socket;
        return nullptr;
    }
    // Bursts of MIDI wait in the kernel until this thread reads them.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receiveBufferSize());
    connect(socket, &QUdpSocket::readyRead, this, &VtMidiSocketServer::onUdpRead);
    return socket;
}

// Release existing sockets first, because the pointers are overwritten here. Port 0 becomes 5008
// for control and 5009 for data. If a bind fails, m_port is not updated, so after a release port()
// still gives -1; sockets opened before the failure stay until onReleaseSocket.
void VtMidiSocketServer::onCreateSocket(int port, bool v4, bool v6)
{
    if (port == 0)
        port = 5008;
    if (v4)
    {
        if (!(m_v4Control = bindSocket(port)))
            return;
        if (!(m_v4Data = bindSocket(port + 1)))
            return;
    }
    if (v6)
    {
        if (!(m_v6Control = bindSocket(port)))
            return;
        if (!(m_v6Data = bindSocket(port + 1)))
            return;
    }
    if (v4 || v6)
        m_port = port;
}

void VtMidiSocketServer::onReleaseSocket()
{
    // Stopped first, so no tick is emitted for a session without sockets. Calling this again does
    // no harm, as the pointers are reset to null.
    onStopTick();
    for (QUdpSocket **socket : {&m_v4Control, &m_v4Data, &m_v6Control, &m_v6Data})
    {
        if (*socket)
        {
            (*socket)->abort();
            delete *socket;
            *socket = nullptr;
        }
    }
    m_port = -1;
}

void VtMidiSocketServer::onStartTick()
{
    m_timer.start();
}

void VtMidiSocketServer::onStopTick()
{
    if (m_timer.isActive())
        m_timer.stop();
}

void VtMidiSocketServer::onTimeOut()
{
    m_currentTick = currentTick();
    // 1000 units are 100 ms, half the timer interval, so timeouts that bunch up after a delay give
    // one tick. With a last tick of 50000, a timeout at 50800 is skipped and one at 52000 is sent.
    if (m_currentTick > m_lastTick + 1000)
    {
        emit sessionTick(m_currentTick);
        m_lastTick = m_currentTick;
    }
}

void VtMidiSocketServer::onUdpRead()
{
    // The mutex is not recursive and stays locked while recvFrom is emitted, so a receiver must
    // not run an event loop that reads again.
    QMutexLocker lock(&m_mutex);
    auto *socket = qobject_cast<QUdpSocket *>(sender());
    if (!socket)
        return;
    const bool v4 = socket == m_v4Control || socket == m_v4Data;
    const bool ctrl = socket == m_v4Control || socket == m_v6Control;
    // One readyRead can stand for several datagrams, so the queue is drained. The check at the
    // loop's end compares addresses without using the socket object.
    while (socket->hasPendingDatagrams())
    {
        // Read at the datagram's own size: RTP-MIDI allows up to 65,507 bytes.
        QNetworkDatagram datagram = socket->receiveDatagram();
        // These two locals keep the bytes alive behind the raw pointers passed to recvFrom.
        const QByteArray data = datagram.data();
        const QByteArray address = senderText(datagram.senderAddress()).toLatin1();
        emit recvFrom(v4, ctrl, address.constData(), datagram.senderPort(), data.constData(),
                      data.size());
        // The signal's receivers may have released the sockets.
        if (socket != m_v4Control && socket != m_v4Data && socket != m_v6Control &&
            socket != m_v6Data)
            break;
    }
}

int VtMidiSocketServer::receiveBufferSize()
{
    const int wanted =
        QSettings().value(QStringLiteral("RtpMidi/ReceiveBufferBytes"), 1 << 20).toInt();
    // The setting can only raise the size: 65536 or text that is no number gives 1048576, while
    // 4194304 is kept.
    return qMax(wanted, 1 << 20);
}

QString VtMidiSocketServer::senderText(const QHostAddress &address)
{
    // A dual-stack socket names an IPv4 sender "::ffff:a.b.c.d".
    const QString text = address.toString();
    // The prefix is 7 characters long, so mid(7) starts at the IPv4 part; other addresses come
    // back unchanged.
    return text.startsWith(QLatin1String("::ffff:"), Qt::CaseInsensitive) ? text.mid(7) : text;
}

QUdpSocket *VtMidiSocketServer::socketFor(bool v4, bool ctrl) const
{
    if (v4)
        return ctrl ? m_v4Control : m_v4Data;
    return ctrl ? m_v6Control : m_v6Data;
}

qint64 VtMidiSocketServer::sendTo(bool v4, bool ctrl, const char *data, size_t length,
                                  const char *address, int port)
{
    // Accepts numeric addresses only and does no name lookup. A null or unparsable address gives a
    // null host and the result -1. The socket is used directly, so call this in the thread the
    // sockets belong to.
    const QHostAddress host(QString::fromLatin1(address ? address : ""));
    QUdpSocket *socket = socketFor(v4, ctrl);
    if (!socket || host.isNull())
        return -1;
    const qint64 written = socket->writeDatagram(data, qint64(length), host, quint16(port));
    socket->flush();
    return written;
}

void VtMidiSocketServer::onSendTo(bool, bool, const char *, size_t, const void *, int)
{}

#include "VtRtpMIdiManager.h"

#include "RtpMidiLibrary.h"
#include "VtMidiSession.h"
#include "VtMidiSocketServer.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"
#include "VtRtpMidiPeer.h"

#include <QDebug>
#include <QEventLoop>
#include <QHostInfo>
#include <QMutexLocker>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<VtRtpMIdiManager *> g_manager{nullptr};
QMutex g_managerMutex;

RtpMidiLibrary &lib()
{
    return RtpMidiLibrary::instance();
}

QString peerNameOf(_RTP_MIDI_PEER *peer)
{
    const char *name = lib().peerName ? lib().peerName(peer) : nullptr;
    return name ? QString::fromLocal8Bit(name) : QString();
}

int latencyMs(_RTP_MIDI_PEER *peer)
{
    const unsigned int latency = lib().peerLatency ? lib().peerLatency(peer) : 0;
    return int(latency / 10.0f);
}

void freeLibrarySession(_RTP_MIDI_SESSION *session)
{
    if (session && lib().sessionFree)
        lib().sessionFree(session);
}

void removeLibraryPeer(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer)
{
    if (session && peer && lib().sessionPeerRemove)
        lib().sessionPeerRemove(session, peer);
}

} // namespace

VtRtpMIdiManager *VtRtpMIdiManager::instance()
{
    if (VtRtpMIdiManager *m = g_manager.load())
        return m;
    QMutexLocker lock(&g_managerMutex);
    if (!g_manager.load())
        g_manager.store(new VtRtpMIdiManager);
    return g_manager.load();
}

VtRtpMIdiManager::VtRtpMIdiManager() : QObject(nullptr)
{
    initRtp();
}

void VtRtpMIdiManager::initRtp()
{
    if (!lib().initialize || !lib().initialize(currentTick, loggingCallback, 3, nullptr))
        qDebug() << "could not initialize rtpMidi library!";
}

const char *VtRtpMIdiManager::peerStateText(unsigned int state)
{
    static const char *const texts[] = {"unknown",
                                        "establishing",
                                        "syncing",
                                        "active",
                                        "not reached",
                                        "rejected",
                                        "disconnected remote",
                                        "disconnected local",
                                        "vanished",
                                        "dead",
                                        "removed"};
    return state < sizeof texts / sizeof *texts ? texts[state] : "invalid state";
}

VtMidiSession *VtRtpMIdiManager::addSession()
{
    auto *session = new VtMidiSession(this);
    QString name = QHostInfo::localHostName();
    if (!m_sessions.isEmpty())
        name = QStringLiteral("%1(%2)").arg(name).arg(m_sessions.size());
    session->setLocalName(name);
    session->setBonjourName(name);
    session->setPort(5004);
    m_sessions.append(session);
    emit sigSessonAdd(session->id());
    return session;
}

VtMidiSession *VtRtpMIdiManager::findSession(const QString &id) const
{
    for (VtMidiSession *session : m_sessions)
        if (session->id() == id)
            return session;
    return nullptr;
}

bool VtRtpMIdiManager::createSession(const QString &id)
{
    VtMidiSession *session = findSession(id);
    // A started session keeps its sockets: starting it twice would bind them again.
    if (!session || session->rtpSession())
        return false;
    VtMidiSocketServer *server = session->socketServer();
    emit server->sigCreateSocket(session->port(), true, false);
    {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    auto fail = [server] {
        emit server->sigReleaseSocket();
        return false;
    };
    if (server->port() == -1)
    {
        qDebug() << "could not open sockets!";
        return fail();
    }
    _RTP_MIDI_SESSION *rtp = nullptr;
    if (lib().sessionCreate)
        rtp =
            lib().sessionCreate(session->bonjourName().toStdString().c_str(), 100, udpCallback,
                                midiCallback, updateCallback, newPeerCallback, 3, nullptr, session);
    if (!rtp)
        return fail();
    VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->createPort(session->bonjourName());
    if (!port)
    {
        freeLibrarySession(rtp);
        return fail();
    }
    // The port follows the current Bonjour name: stopping removes the port by this name.
    if (session->virtualPortName() != port->name())
        session->clearVirtualPortName();
    session->setVirtualPortName(port->name());
    connect(session, &VtMidiSession::recvFrom, this, &VtRtpMIdiManager::onSessionRecvData,
            Qt::UniqueConnection);
    connect(session, &VtMidiSession::sessionTick, this, &VtRtpMIdiManager::onSessionTick,
            Qt::UniqueConnection);
    session->setRtpSession(rtp);
    emit server->sigStartTick();
    session->setEnabled(true);
    return true;
}

void VtRtpMIdiManager::stopSession(VtMidiSession *session)
{
    _RTP_MIDI_SESSION *rtp = session->rtpSession();
    session->setRtpSession(nullptr);
    freeLibrarySession(rtp);
    VtMidiVirtualManager::instance()->removePort(session->virtualPortName());
    emit session->socketServer()->sigReleaseSocket();
}

bool VtRtpMIdiManager::closeSession(const QString &id)
{
    VtMidiSession *session = findSession(id);
    if (!session || !session->rtpSession())
        return false;
    while (session->peerCount() > 0)
    {
        VtRtpMidiPeer *record = session->peerAt(0);
        const QString sessionId = dropPeer(record, true);
        emit sigPeerAbort(sessionId, record->id);
    }
    stopSession(session);
    session->setEnabled(false);
    emit sigSessionAbort(id);
    return true;
}

bool VtRtpMIdiManager::removeSession(const QString &id)
{
    VtMidiSession *session = findSession(id);
    if (!session)
        return false;
    if (session->rtpSession())
        stopSession(session);
    for (VtRtpMidiPeer *record : qAsConst(m_peers))
    {
        if (record->session == session)
        {
            record->session = nullptr;
            record->peer = nullptr;
        }
    }
    m_sessions.removeOne(session);
    delete session;
    emit sigSessionRemoved(id);
    return true;
}

VtRtpMidiPeer *VtRtpMIdiManager::addPeer(const QString &name, const QString &address, int port)
{
    auto *record = new VtRtpMidiPeer;
    record->id = QUuid::createUuid().toString();
    record->address = address;
    record->port = port;
    record->name = name;
    m_peers.append(record);
    emit sigPeerAdded(record->id);
    return record;
}

VtRtpMidiPeer *VtRtpMIdiManager::peerAt(int index) const
{
    return index >= 0 && index < m_peers.size() ? m_peers.at(index) : nullptr;
}

VtRtpMidiPeer *VtRtpMIdiManager::findPeer(const QString &id) const
{
    for (VtRtpMidiPeer *record : m_peers)
        if (record->id == id)
            return record;
    return nullptr;
}

VtRtpMidiPeer *VtRtpMIdiManager::findPeerByAddress(const QString &address, int port) const
{
    for (VtRtpMidiPeer *record : m_peers)
        if (record->address == address && record->port == port)
            return record;
    return nullptr;
}

bool VtRtpMIdiManager::connectPeer(const QString &sessionId, const QString &peerId)
{
    if (sessionId.isEmpty() || peerId.isEmpty())
        return false;
    VtMidiSession *session = findSession(sessionId);
    VtRtpMidiPeer *record = findPeer(peerId);
    // A connected record stays with its session until it is dropped.
    if (!session || !record || record->peer || !session->rtpSession() || !lib().sessionPeerAdd)
        return false;
    const QByteArray address = record->address.toLocal8Bit();
    record->peer = lib().sessionPeerAdd(session->rtpSession(), address.constData(),
                                        uint64_t(address.size()), quint16(record->port), 0, record);
    if (!record->peer)
        return false;
    session->addPeer(record);
    record->session = session;
    emit sigConnectPeer(sessionId, peerId);
    emit sigPeerLatency(sessionId, peerId, latencyMs(record->peer));
    return true;
}

QString VtRtpMIdiManager::dropPeer(VtRtpMidiPeer *record, bool removeFromLibrary)
{
    VtMidiSession *session = record->session;
    if (removeFromLibrary)
        removeLibraryPeer(session->rtpSession(), record->peer);
    session->removePeer(record);
    record->peer = nullptr;
    record->session = nullptr;
    return session->id();
}

bool VtRtpMIdiManager::disconnectPeer(const QString &peerId)
{
    for (VtRtpMidiPeer *record : qAsConst(m_peers))
    {
        if (record->id == peerId && record->session && record->session->rtpSession())
        {
            const QString sessionId = dropPeer(record, true);
            emit sigPeerAbort(sessionId, peerId);
            return true;
        }
    }
    return false;
}

bool VtRtpMIdiManager::removePeer(const QString &peerId)
{
    VtRtpMidiPeer *record = findPeer(peerId);
    if (!record)
        return false;
    m_peers.removeOne(record);
    if (record->session && record->session->rtpSession())
        dropPeer(record, true);
    delete record;
    emit sigPeerRemoved(peerId);
    return true;
}

void VtRtpMIdiManager::sendMidi(QString inputName, const void *data, size_t length)
{
    for (VtMidiSession *session : qAsConst(m_sessions))
    {
        if (session->inputMidi() == inputName)
        {
            QMutexLocker lock(&m_mutex);
            if (session->rtpSession() && lib().sessionSendMidiData)
                lib().sessionSendMidiData(session->rtpSession(), 0, data, length);
            return;
        }
    }
}

void VtRtpMIdiManager::onSessionRecvData(bool v4, bool ctrl, const char *address, int port,
                                         const char *data, int length)
{
    QMutexLocker lock(&m_mutex);
    auto *session = qobject_cast<VtMidiSession *>(sender());
    if (!session || !session->rtpSession() || !lib().sessionReceivedUdpPacket)
        return;
    const QString text = QString::fromLatin1(address);
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLatin1();
    lib().sessionReceivedUdpPacket(session->rtpSession(), bytes.constData(), uint64_t(text.size()),
                                   quint16(port), (v4 ? 0u : 1u) | (ctrl ? 0u : 2u), data,
                                   uint64_t(length));
}

void VtRtpMIdiManager::onSessionTick(uint64_t tick)
{
    auto *session = qobject_cast<VtMidiSession *>(sender());
    if (!session)
        return;
    QMutexLocker lock(&m_mutex);
    if (session->rtpSession() && lib().sessionTick)
        lib().sessionTick(session->rtpSession(), tick);
}

uint64_t VtRtpMIdiManager::currentTick()
{
    return VtMidiSocketServer::currentTick();
}

void VtRtpMIdiManager::loggingCallback(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, const char *text,
                                       unsigned int, const unsigned char *, uint64_t, void *,
                                       void *)
{
    qDebug() << "log:" << (text ? text : "");
}

unsigned int VtRtpMIdiManager::udpCallback(_RTP_MIDI_SESSION *session, const void *remoteAddress,
                                           uint64_t, unsigned short port, unsigned int flags,
                                           const unsigned char *data, uint64_t dataLength,
                                           void *sessionContext)
{
    if (!session || !sessionContext)
        return 0;
    auto *midiSession = static_cast<VtMidiSession *>(sessionContext);
    const bool v4 = !(flags & 1);
    const bool ctrl = !(flags & 2);
    const char *address = static_cast<const char *>(remoteAddress);
    const qint64 written = midiSession->socketServer()->sendTo(
        v4, ctrl, reinterpret_cast<const char *>(data), size_t(dataLength), address, port);
    qDebug() << "send:"
             << QByteArray(reinterpret_cast<const char *>(data), int(dataLength)).toHex(' ')
             << written << (address ? address : "") << port;
    return 1;
}

void VtRtpMIdiManager::midiCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *,
                                    const unsigned char *data, uint64_t length, int,
                                    void *sessionContext)
{
    if (!session || !data || !length || !sessionContext)
        return;
    instance()->routeMidi(static_cast<VtMidiSession *>(sessionContext), data, length);
}

void VtRtpMIdiManager::routeMidi(VtMidiSession *session, const unsigned char *data, uint64_t length)
{
    if (VtMidiVirtualPort *port =
            VtMidiVirtualManager::instance()->findPort(session->virtualPortName()))
        port->sendData(data, size_t(length));
    if (!session->outputMidi().isEmpty())
    {
        m_routingLength = size_t(length);
        emit sigRoutingMidi(session->outputMidi(), data);
        m_routingLength = 0;
    }
}

void *VtRtpMIdiManager::newPeerCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                        void *sessionContext)
{
    if (!session || !peer || !sessionContext)
        return nullptr;
    return instance()->adoptPeer(static_cast<VtMidiSession *>(sessionContext), peer);
}

VtRtpMidiPeer *VtRtpMIdiManager::adoptPeer(VtMidiSession *session, _RTP_MIDI_PEER *peer)
{
    const QString name = peerNameOf(peer);
    std::printf("\rnewPeerCallback: %s\n", name.toLocal8Bit().constData());
    std::fflush(stdout);
    const char *addressText = nullptr;
    unsigned short port = 0;
    if (lib().peerRemoteAddress)
        lib().peerRemoteAddress(peer, &addressText, nullptr, &port, nullptr);
    const QString address = QString::fromLatin1(addressText ? addressText : "");
    VtRtpMidiPeer *record = findPeerByAddress(address, port);
    if (record && record->session && record->session != session)
    {
        // Still connected in another session: that connection ends here.
        dropPeer(record, true);
    }
    if (!record)
    {
        record = new VtRtpMidiPeer;
        record->id = QUuid::createUuid().toString();
        m_peers.append(record);
    }
    record->session = session;
    record->peer = peer;
    record->name = name;
    record->address = address;
    record->port = port;
    session->addPeer(record);
    emit sigConnectPeer(session->id(), record->id);
    return record;
}

void VtRtpMIdiManager::updateCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                      unsigned int updateType, void *sessionContext,
                                      void *peerContext)
{
    if (!session || !peer || !sessionContext || !peerContext)
        return;
    instance()->peerUpdated(static_cast<VtMidiSession *>(sessionContext), peer, updateType,
                            static_cast<VtRtpMidiPeer *>(peerContext));
}

void VtRtpMIdiManager::peerUpdated(VtMidiSession *session, _RTP_MIDI_PEER *peer, unsigned int type,
                                   VtRtpMidiPeer *record)
{
    // The record may already be gone (removed or taken over) while the library still
    // reports on its peer.
    if (!m_peers.contains(record) || record->peer != peer)
        return;
    const QByteArray name = peerNameOf(peer).toLocal8Bit();
    switch (type)
    {
    case 0: {
        const unsigned int state = lib().peerState ? lib().peerState(peer) : 0;
        std::printf("\rpeer %s is now in state %s\n", name.constData(), peerStateText(state));
        std::fflush(stdout);
        if (state <= 3)
            break;
        qDebug() << "removing peer...\n" << name;
        const QString peerId = record->id;
        dropPeer(record, true);
        emit sigPeerAbort(session->id(), peerId);
        break;
    }
    case 1: {
        const unsigned int latency = lib().peerLatency ? lib().peerLatency(peer) : 0;
        emit sigPeerLatency(session->id(), record->id, int(latency / 10.0f));
        std::printf("\rpeer %s has latency: %.1f msecs\n", name.constData(), latency / 10.0);
        std::fflush(stdout);
        break;
    }
    case 2:
        qDebug().noquote() << QString::asprintf(
            "\rpeer %s has limited bitrate: %d bps\n", name.constData(),
            int(lib().sessionMaxRemoteBitrate ? lib().sessionMaxRemoteBitrate(session->rtpSession())
                                              : 0));
        break;
    default:
        qDebug().noquote() << QString::asprintf(
            "\rreceived unknown update type from peer %s (%d)\n", name.constData(), int(type));
        break;
    }
}

/*
 * Keeps the settings and peer list of one RTP-MIDI session and passes its socket server's packets
 * and ticks on as its own signals. Peers are listed here but not owned.
 */
#include "VtMidiSession.h"

#include "VtMidiSocketServer.h"
#include "VtRtpMidiPeer.h"

#include <QUuid>

VtMidiSession::VtMidiSession(QObject *parent)
    : QObject(parent), m_id(QUuid::createUuid().toString()), m_server(new VtMidiSocketServer),
      m_inputMidi(QStringLiteral("--")), m_outputMidi(QStringLiteral("--"))
{
    connect(m_server, &VtMidiSocketServer::recvFrom, this, &VtMidiSession::recvFrom);
    connect(m_server, &VtMidiSocketServer::sessionTick, this, &VtMidiSession::sessionTick);
}

VtMidiSession::~VtMidiSession()
{
    // The server was created without a parent, so nothing else in this class would delete it.
    delete m_server;
}

void VtMidiSession::setLocalName(const QString &name)
{
    if (name != m_localName)
        m_localName = name;
}

void VtMidiSession::setBonjourName(const QString &name)
{
    if (name != m_bonjourName)
        m_bonjourName = name;
}

void VtMidiSession::setVirtualPortName(const QString &name)
{
    // The first non-empty name stays: after "A", setting "B" changes nothing until
    // clearVirtualPortName is called.
    if (m_virtualPortName.isEmpty())
        m_virtualPortName = name;
}

VtRtpMidiPeer *VtMidiSession::peerAt(int index) const
{
    return index >= 0 && index < m_peers.size() ? m_peers.at(index) : nullptr;
}

void VtMidiSession::addPeer(VtRtpMidiPeer *peer)
{
    // Keeps the list free of null and duplicates, so one removeOne is enough to unlink a peer.
    if (peer && !m_peers.contains(peer))
        m_peers.append(peer);
}

bool VtMidiSession::removePeer(VtRtpMidiPeer *peer)
{
    return m_peers.removeOne(peer);
}

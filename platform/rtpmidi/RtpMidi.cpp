/*
 * Implements the C interface as a thin layer: each function checks its arguments and passes the
 * work to the session object. Functions that can reach a callback hold an RtpMidiCallGuard while
 * they work, whose destructor deletes removed peers, and a session waiting to be freed, once the
 * outermost call ends. That is why a callback may remove a peer or free the session in the middle
 * of a call. rtpMidiInitialize has to succeed before a session can be created, and a session
 * marked freePending refuses further work.
 */
#include "RtpMidi.h"

#include "RtpMidiSession.h"

#include <cstring>

using rtpmidi::PeerAddress;

extern "C" {

int rtpMidiInitialize(RtpMidiCurrentTickCallback currentTick,
                      RtpMidiLoggingCallback loggingCallback, unsigned int logLevel,
                      const void *options)
{
    // Fails without changing the globals. A later successful call simply replaces the clock, the
    // logger and the level.
    if (!currentTick || options)
        return 0;
    RtpMidiGlobals &g = RtpMidiGlobals::get();
    g.currentTick = currentTick;
    g.logging = loggingCallback;
    g.logLevel = logLevel;
    g.initialized = true;
    return 1;
}

void rtpMidiFinalize(void)
{
    RtpMidiGlobals::get() = RtpMidiGlobals();
}

_RTP_MIDI_SESSION *
rtpMidiSessionCreate(const char *name, unsigned int maxPeers, RtpMidiUdpCallback udpCallback,
                     RtpMidiMidiCallback midiCallback, RtpMidiUpdateCallback updateCallback,
                     RtpMidiNewPeerCallback newPeerCallback, unsigned int logLevel,
                     const void *options, void *sessionContext)
{
    if (!RtpMidiGlobals::get().initialized || !name || !udpCallback || options)
        return nullptr;
    const size_t n = std::strlen(name);
    // The length limit is in bytes, not characters, so a UTF-8 name reaches it sooner. The empty
    // name is refused too.
    if (n == 0 || n > rtpmidi::SessionPacket::MaxNameLength)
        return nullptr;
    auto *s = new _RTP_MIDI_SESSION;
    s->name.assign(name, n);
    s->maxPeers = maxPeers;
    s->udp = udpCallback;
    s->midi = midiCallback;
    s->update = updateCallback;
    s->newPeer = newPeerCallback;
    s->logLevel = logLevel;
    s->context = sessionContext;
    // The SSRC is drawn once per session and goes into every packet to every peer, which is how
    // the other side recognises this session.
    s->ssrc = rtpMidiRandom32();
    return s;
}

void rtpMidiSessionFree(_RTP_MIDI_SESSION *session)
{
    if (!session || session->freePending)
        return;
    session->freePending = true;
    if (session->depth > 0)
        return; // called from a callback: the outermost call frees it
    // At depth 0 nothing else would finish the job; the guard's destructor runs as this function
    // returns and does the goodbyes and the delete. The session pointer is invalid afterwards.
    RtpMidiCallGuard guard(session);
}

int rtpMidiSessionSendMidiData(_RTP_MIDI_SESSION *session, unsigned int deltaTime, const void *data,
                               uint64_t length)
{
    if (!session || session->freePending || !data || length == 0)
        return 0;
    RtpMidiCallGuard guard(session);
    return session->sendMidi(deltaTime, static_cast<const uint8_t *>(data), size_t(length));
}

void rtpMidiSessionReceivedUdpPacket(_RTP_MIDI_SESSION *session, const char *remoteAddress,
                                     uint64_t addressLength, unsigned short port,
                                     unsigned int flags, const void *data, uint64_t length)
{
    if (!session || session->freePending)
        return;
    RtpMidiCallGuard guard(session);
    PeerAddress from;
    if (!PeerAddress::parse(remoteAddress, addressLength, flags & RTP_MIDI_FLAG_IPV6, from) ||
        port == 0)
    {
        session->log(nullptr, RTP_MIDI_LOG_WARNING,
                     "dropped a datagram with an unusable sender address");
        return;
    }
    if (!data || length == 0)
    {
        session->log(nullptr, RTP_MIDI_LOG_WARNING, "dropped an empty datagram");
        return;
    }
    session->received(from, port, flags & RTP_MIDI_FLAG_DATA_PORT,
                      static_cast<const uint8_t *>(data), size_t(length));
}

unsigned int rtpMidiSessionMaxRemoteBitrate(const _RTP_MIDI_SESSION *session)
{
    return session ? session->maxRemoteBitrate : 0;
}

void rtpMidiSessionTick(_RTP_MIDI_SESSION *session, uint64_t tick)
{
    if (!session || session->freePending)
        return;
    RtpMidiCallGuard guard(session);
    session->tick(tick);
}

_RTP_MIDI_PEER *rtpMidiSessionPeerAdd(_RTP_MIDI_SESSION *session, const char *remoteAddress,
                                      uint64_t addressLength, unsigned short port,
                                      unsigned int flags, void *peerContext)
{
    // The data port is the control port plus one, so 65535 would wrap to 0.
    if (!session || session->freePending || port == 0 || port == 0xFFFF)
        return nullptr;
    PeerAddress address;
    if (!PeerAddress::parse(remoteAddress, addressLength, flags & RTP_MIDI_FLAG_IPV6, address))
        return nullptr;
    RtpMidiCallGuard guard(session);
    return session->addPeer(address, port, peerContext);
}

void rtpMidiSessionPeerRemove(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer)
{
    if (!session || !peer)
        return;
    // freePending is not checked here, so this call can still come from a callback during the
    // goodbyes. The peer pointer is checked against the session's list in removePeer() before it
    // is used.
    RtpMidiCallGuard guard(session);
    session->removePeer(peer);
}

unsigned int rtpMidiPeerState(const _RTP_MIDI_PEER *peer)
{
    return peer ? peer->state : RTP_MIDI_PEER_UNKNOWN;
}

// The text belongs to the peer: it is valid until the peer is freed or takes the name from the
// remote's answer, so copy it to keep it.
const char *rtpMidiPeerName(const _RTP_MIDI_PEER *peer)
{
    return peer ? peer->name.c_str() : "";
}

int rtpMidiPeerRemoteAddress(const _RTP_MIDI_PEER *peer, const char **address,
                             uint64_t *addressLength, unsigned short *port, unsigned int *flags)
{
    if (!peer)
        return 0;
    // Points into the peer as well and lasts no longer than it does.
    if (address)
        *address = peer->address.text.c_str();
    if (addressLength)
        *addressLength = peer->address.text.size();
    if (port)
        *port = peer->controlPort;
    if (flags)
        *flags = peer->address.v6 ? RTP_MIDI_FLAG_IPV6 : 0u;
    return 1;
}

unsigned int rtpMidiPeerLatency(const _RTP_MIDI_PEER *peer)
{
    return peer ? peer->latency : 0;
}

} // extern "C"

/*
 * Runs the session protocol for a list of peers: invitations on the control and then the data
 * port, clock sync, MIDI packets with their journals, feedback and timeouts. Incoming datagrams
 * enter at received(), which separates session packets from RTP, and time enters at tick(), which
 * drives repeats and timeouts. Callbacks can run in the middle of almost any step and may add or
 * remove peers or free the session. Therefore peers are only marked as removed and stay allocated
 * until collect() runs at call depth 0, loops that can reach a callback use indices because the
 * vector may grow, and state is checked again after a callback.
 */
#include "RtpMidiSession.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>

using rtpmidi::MidiItem;
using rtpmidi::MidiPayload;
using rtpmidi::PeerAddress;
using rtpmidi::SessionPacket;

RtpMidiGlobals &RtpMidiGlobals::get()
{
    static RtpMidiGlobals globals;
    return globals;
}

// The engine is shared by all sessions, and different sessions may run on different threads, so
// each draw is made under the lock.
uint32_t rtpMidiRandom32()
{
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<uint32_t>(engine());
}

// Only the outermost guard does the cleanup. Inner ones return at once, because a caller further
// up the stack may still hold pointers to the peers or the session.
RtpMidiCallGuard::~RtpMidiCallGuard()
{
    if (--m_session->depth > 0)
        return;
    m_session->collect();
    if (m_session->freePending)
    {
        // rtpMidiSessionPeerRemove creates a guard even while a free is pending. Without the extra
        // level, such a call from a callback would bring the depth to 0 and delete the session
        // while sayGoodbye() is still running.
        ++m_session->depth; // kit calls made by the goodbye callbacks free nothing
        m_session->sayGoodbye();
        --m_session->depth;
        delete m_session;
    }
}

_RTP_MIDI_SESSION::~_RTP_MIDI_SESSION()
{
    for (_RTP_MIDI_PEER *p : peers)
        delete p;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a peer
// that has already been freed.
bool _RTP_MIDI_SESSION::contains(const _RTP_MIDI_PEER *peer) const
{
    for (const _RTP_MIDI_PEER *p : peers)
        if (p == peer)
            return true;
    return false;
}

size_t _RTP_MIDI_SESSION::livePeerCount() const
{
    size_t n = 0;
    for (const _RTP_MIDI_PEER *p : peers)
        if (p->live())
            ++n;
    return n;
}

// The only place that takes peers out of the list during a session's life. It may run only at
// depth 0, when no loop over peers is active.
void _RTP_MIDI_SESSION::collect()
{
    for (size_t i = 0; i < peers.size();)
    {
        if (peers[i]->removed)
        {
            delete peers[i];
            // erase() moves the next peer to index i, so i must not advance in this branch.
            peers.erase(peers.begin() + i);
        }
        else
            ++i;
    }
}

void _RTP_MIDI_SESSION::log(_RTP_MIDI_PEER *peer, unsigned int level, const char *format, ...)
{
    const RtpMidiGlobals &g = RtpMidiGlobals::get();
    if (!g.logging || level > logLevel)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 511 characters plus the terminating NUL.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g.logging(this, peer, text, level, nullptr, 0, context, peer ? peer->context : nullptr);
}

void _RTP_MIDI_SESSION::sendTo(const PeerAddress &address, uint16_t port, bool dataPort,
                               const std::vector<uint8_t> &bytes)
{
    const unsigned int flags =
        (address.v6 ? RTP_MIDI_FLAG_IPV6 : 0u) | (dataPort ? RTP_MIDI_FLAG_DATA_PORT : 0u);
    udp(this, address.text.c_str(), address.text.size(), port, flags, bytes.data(), bytes.size(),
        context);
}

void _RTP_MIDI_SESSION::send(_RTP_MIDI_PEER *peer, bool dataPort, const std::vector<uint8_t> &bytes)
{
    sendTo(peer->address, dataPort ? peer->dataPort : peer->controlPort, dataPort, bytes);
}

void _RTP_MIDI_SESSION::sendSession(_RTP_MIDI_PEER *peer, bool dataPort, uint16_t command)
{
    SessionPacket p;
    p.command = command;
    p.token = peer->token;
    p.ssrc = ssrc;
    // Only the invitation and its acceptance carry the session name; the other commands go out
    // without one.
    if (command == SessionPacket::Invitation || command == SessionPacket::Accepted)
    {
        p.hasName = true;
        p.name = name;
    }
    send(peer, dataPort, p.encode());
    log(peer, RTP_MIDI_LOG_DEBUG, "sent %s to %s:%u", SessionPacket::commandText(command),
        peer->address.text.c_str(), unsigned(dataPort ? peer->dataPort : peer->controlPort));
}

void _RTP_MIDI_SESSION::notify(_RTP_MIDI_PEER *peer, unsigned int type)
{
    // A removed peer causes no more updates, although its object still exists until collect()
    // runs.
    if (update && !peer->removed)
        update(this, peer, type, context, peer->context);
}

void _RTP_MIDI_SESSION::setState(_RTP_MIDI_PEER *peer, unsigned int state)
{
    // Setting the same state again is silent, so a repeated packet does not produce a second
    // update.
    if (peer->state == state)
        return;
    // Stored before the callbacks run, so rtpMidiPeerState() called from inside them already
    // returns the new state. The callback may remove the peer, so callers check live() before
    // going on with it.
    peer->state = state;
    log(peer, RTP_MIDI_LOG_INFO, "peer %s is in state %u", peer->name.c_str(), state);
    notify(peer, RTP_MIDI_UPDATE_STATE);
}

// Ended peers are passed over, so an old entry waiting for removal cannot catch the packets of a
// new connection with the same SSRC.
_RTP_MIDI_PEER *_RTP_MIDI_SESSION::findBySsrc(const PeerAddress &from, uint32_t remote) const
{
    for (_RTP_MIDI_PEER *p : peers)
        if (p->live() && p->ssrcKnown && p->remoteSsrc == remote && p->address == from)
            return p;
    return nullptr;
}

// Also requires the port recorded for this kind of traffic, so the right SSRC from another port is
// not accepted.
_RTP_MIDI_PEER *_RTP_MIDI_SESSION::findBySsrc(const PeerAddress &from, uint16_t port, bool dataPort,
                                              uint32_t remote) const
{
    _RTP_MIDI_PEER *p = findBySsrc(from, remote);
    if (p && (dataPort ? p->dataPort : p->controlPort) == port)
        return p;
    return nullptr;
}

_RTP_MIDI_PEER *_RTP_MIDI_SESSION::findByToken(const PeerAddress &from, uint16_t port,
                                               bool dataPort, uint32_t token) const
{
    // Limited to peers we invited, because only their token was chosen here; for the others it
    // came from the remote.
    for (_RTP_MIDI_PEER *p : peers)
        if (p->live() && p->initiator && p->token == token && p->address == from &&
            (dataPort ? p->dataPort : p->controlPort) == port)
            return p;
    return nullptr;
}

_RTP_MIDI_PEER *_RTP_MIDI_SESSION::addPeer(const PeerAddress &address, uint16_t port,
                                           void *peerContext)
{
    auto *peer = new _RTP_MIDI_PEER;
    peer->session = this;
    peer->context = peerContext;
    peer->initiator = true;
    peer->address = address;
    peer->name = address.text;
    peer->controlPort = port;
    peer->dataPort = uint16_t(port + 1);
    peer->token = rtpMidiRandom32();
    // The first sequence number is random, and the journal has to be reset to that same number or
    // its checkpoint would not match the stream.
    peer->txSequence = uint16_t(rtpMidiRandom32());
    peer->journal.reset(peer->txSequence);
    peers.push_back(peer);
    const uint64_t now = RtpMidiGlobals::get().now();
    // Counts as heard from the start, so the silence timeout is measured from now rather than from
    // an unset time.
    peer->lastHeard = now;
    sendInvitation(peer, now);
    return peer;
}

void _RTP_MIDI_SESSION::sendInvitation(_RTP_MIDI_PEER *peer, uint64_t now)
{
    ++peer->inviteTries;
    peer->nextInvite = now + InviteInterval;
    // Phase 0 invites on the control port and phase 1 on the data port.
    sendSession(peer, peer->invitePhase == 1, SessionPacket::Invitation);
}

void _RTP_MIDI_SESSION::sendSync(_RTP_MIDI_PEER *peer, uint64_t now)
{
    SessionPacket p;
    p.command = SessionPacket::Sync;
    p.ssrc = ssrc;
    p.count = 0;
    p.timestamps[0] = now;
    // The short interval applies while fewer than SyncStartCount rounds have been started, so the
    // first SyncStartCount syncs follow each other closely before the normal interval takes over.
    const uint64_t interval =
        peer->syncsStarted + 1 < SyncStartCount ? SyncStartInterval : SyncInterval;
    // Later rounds count from the planned time, not from now, so late ticks do not add up to a
    // drift.
    const uint64_t base = peer->syncsStarted == 0 ? now : peer->nextSync;
    peer->nextSync = base + interval;
    // After a long pause the planned time may already be past; starting again from now avoids a
    // burst of syncs to catch up.
    if (peer->nextSync <= now)
        peer->nextSync = now + interval;
    ++peer->syncsStarted;
    send(peer, true, p.encode());
}

void _RTP_MIDI_SESSION::removePeer(_RTP_MIDI_PEER *peer)
{
    if (!peer || !contains(peer) || peer->removed)
    {
        log(nullptr, RTP_MIDI_LOG_WARNING, "removing a peer that is not in the session");
        return;
    }
    if (peer->live())
    {
        sendSession(peer, false, SessionPacket::Bye);
        // Written directly instead of through setState(), which would call updateCallback.
        peer->state = RTP_MIDI_PEER_DISCONNECTED_LOCAL;
    }
    // Only marks the peer; it is deleted when the outermost guard ends, so a callback can remove
    // the very peer being processed.
    peer->removed = true;
}

void _RTP_MIDI_SESSION::sayGoodbye()
{
    // sendSession() calls out to the udp and logging callbacks, hence the index instead of
    // iterators.
    for (size_t i = 0; i < peers.size(); ++i)
    {
        _RTP_MIDI_PEER *peer = peers[i];
        if (!peer->live())
            continue;
        sendSession(peer, false, SessionPacket::Bye);
        peer->state = RTP_MIDI_PEER_DISCONNECTED_LOCAL;
    }
}

void _RTP_MIDI_SESSION::received(const PeerAddress &from, uint16_t port, bool dataPort,
                                 const uint8_t *data, size_t length)
{
    const uint64_t now = RtpMidiGlobals::get().now();
    std::string why;
    // Session packets arrive on both ports, so the signature decides before the port does.
    // Whatever is left is taken as RTP, and only on the data port.
    if (SessionPacket::hasSignature(data, length))
    {
        SessionPacket p;
        if (!SessionPacket::decode(data, length, p, &why))
        {
            log(nullptr, RTP_MIDI_LOG_WARNING,
                "dropped a malformed session packet of %zu bytes from %s:%u: %s", length,
                from.text.c_str(), unsigned(port), why.c_str());
            return;
        }
        onSessionPacket(from, port, dataPort, p, now);
        return;
    }
    if (!dataPort)
    {
        log(nullptr, RTP_MIDI_LOG_WARNING,
            "dropped a datagram of %zu bytes on the control port from %s:%u", length,
            from.text.c_str(), unsigned(port));
        return;
    }
    onRtp(from, port, data, length, now);
}

void _RTP_MIDI_SESSION::onSessionPacket(const PeerAddress &from, uint16_t port, bool dataPort,
                                        const SessionPacket &p, uint64_t now)
{
    // Invitations and answers are handled first, because the sender may not be known by its SSRC
    // yet; the commands below need an existing peer.
    switch (p.command)
    {
    case SessionPacket::Invitation:
        onInvitation(from, port, dataPort, p, now);
        return;
    case SessionPacket::Accepted:
    case SessionPacket::Rejected:
        onAnswer(from, port, dataPort, p, now);
        return;
    default:
        break;
    }
    _RTP_MIDI_PEER *peer = findBySsrc(from, port, dataPort, p.ssrc);
    // A peer may end the connection before its SSRC is known to us, for example during the first
    // invitation. The token we sent still identifies it.
    if (!peer && p.command == SessionPacket::Bye)
        peer = findByToken(from, port, dataPort, p.token);
    if (!peer)
    {
        log(nullptr, RTP_MIDI_LOG_INFO, "dropped %s from unknown peer %s:%u",
            SessionPacket::commandText(p.command), from.text.c_str(), unsigned(port));
        return;
    }
    peer->lastHeard = now;
    switch (p.command)
    {
    case SessionPacket::Bye:
        setState(peer, RTP_MIDI_PEER_DISCONNECTED_REMOTE);
        break;
    case SessionPacket::Sync:
        onSync(peer, p, now);
        break;
    case SessionPacket::Feedback:
        log(peer, RTP_MIDI_LOG_INFO, "peer %s received our packets up to sequence number %u",
            peer->name.c_str(), unsigned(p.sequence));
        // what the peer has needs no journal any more
        peer->journal.acknowledge(p.sequence);
        break;
    case SessionPacket::BitrateLimit:
        // Held per session, so with several peers the latest announcement replaces the earlier
        // one.
        maxRemoteBitrate = p.limit;
        notify(peer, RTP_MIDI_UPDATE_BITRATE);
        break;
    default:
        break;
    }
}

void _RTP_MIDI_SESSION::onInvitation(const PeerAddress &from, uint16_t port, bool dataPort,
                                     const SessionPacket &p, uint64_t now)
{
    // Answers through sendTo() with the token of the invitation, since there may be no peer object
    // to send through.
    auto refuse = [&]() {
        SessionPacket no;
        no.command = SessionPacket::Rejected;
        no.token = p.token;
        no.ssrc = ssrc;
        sendTo(from, port, dataPort, no.encode());
        log(nullptr, RTP_MIDI_LOG_INFO, "refused the invitation of %s:%u", from.text.c_str(),
            unsigned(port));
    };
    _RTP_MIDI_PEER *known = findBySsrc(from, p.ssrc);
    // A peer that we invited ourselves is not treated as the one this invitation belongs to.
    if (known && known->initiator)
        known = nullptr;
    if (dataPort)
    {
        // The data port can be invited only after the control port was accepted, which is what
        // created the peer.
        if (!known)
        {
            refuse();
            return;
        }
        known->lastHeard = now;
        known->dataPort = port;
        sendSession(known, true, SessionPacket::Accepted);
        // A repeated invitation on the data port is answered again, but a peer that is already
        // syncing or active keeps its state.
        if (known->state == RTP_MIDI_PEER_ESTABLISHING)
            setState(known, RTP_MIDI_PEER_SYNCING);
        return;
    }
    if (known && known->controlPort == port)
    {
        // our answer was lost: repeat it
        known->lastHeard = now;
        sendSession(known, false, SessionPacket::Accepted);
        return;
    }
    // Reached when the SSRC is new for this address and control port: the remote has restarted.
    // The old peer is ended first, so it no longer counts against maxPeers below.
    for (size_t i = 0; i < peers.size(); ++i)
    {
        _RTP_MIDI_PEER *old = peers[i];
        if (old->live() && !old->initiator && old->address == from && old->controlPort == port)
            setState(old, RTP_MIDI_PEER_REMOVED);
    }
    // Without a newPeer callback every incoming invitation is refused. maxPeers is tested only
    // here; addPeer() does not look at it.
    if (p.version != 2 || !newPeer || livePeerCount() >= maxPeers)
    {
        refuse();
        return;
    }
    auto *peer = new _RTP_MIDI_PEER;
    peer->session = this;
    peer->initiator = false;
    peer->address = from;
    peer->controlPort = port;
    peer->dataPort = uint16_t(port + 1);
    peer->token = p.token;
    peer->remoteSsrc = p.ssrc;
    peer->ssrcKnown = true;
    peer->name = p.name;
    peer->lastHeard = now;
    peer->invitePhase = 2;
    peer->txSequence = uint16_t(rtpMidiRandom32());
    peer->journal.reset(peer->txSequence);
    // In the list before the callback runs, so that the callback can pass the peer to
    // rtpMidiSessionPeerRemove, which accepts only listed peers.
    peers.push_back(peer);
    void *peerContext = newPeer(this, peer, context);
    // The callback can decline by returning null or by removing the peer; both end in a refusal,
    // and collect() deletes the object later.
    if (!peerContext || peer->removed)
    {
        peer->removed = true;
        refuse();
        return;
    }
    peer->context = peerContext;
    sendSession(peer, false, SessionPacket::Accepted);
}

void _RTP_MIDI_SESSION::onAnswer(const PeerAddress &from, uint16_t port, bool dataPort,
                                 const SessionPacket &p, uint64_t now)
{
    _RTP_MIDI_PEER *peer = findByToken(from, port, dataPort, p.token);
    // The answer has to come on the port of the running phase. A late repeated OK from the control
    // port while the data port is being invited is dropped here instead of completing the second
    // phase.
    if (!peer || peer->state != RTP_MIDI_PEER_ESTABLISHING || (peer->invitePhase == 1) != dataPort)
    {
        log(nullptr, RTP_MIDI_LOG_INFO, "dropped %s that answers no invitation of ours",
            SessionPacket::commandText(p.command));
        return;
    }
    peer->lastHeard = now;
    if (p.command == SessionPacket::Rejected)
    {
        setState(peer, RTP_MIDI_PEER_REJECTED);
        return;
    }
    if (peer->invitePhase == 0)
    {
        peer->remoteSsrc = p.ssrc;
        peer->ssrcKnown = true;
        if (p.hasName && !p.name.empty())
            peer->name = p.name;
        peer->invitePhase = 1;
        // Gives the data port its own full number of attempts, independent of how many the control
        // port needed.
        peer->inviteTries = 0;
        sendInvitation(peer, now);
        return;
    }
    // Both ports must be answered by the same participant, so the SSRC from the control port has
    // to come back on the data port.
    if (p.ssrc != peer->remoteSsrc)
    {
        log(peer, RTP_MIDI_LOG_WARNING, "dropped OK with another SSRC on the data port");
        return;
    }
    peer->invitePhase = 2;
    setState(peer, RTP_MIDI_PEER_SYNCING);
    // The state callback may have removed the peer, and then no sync must follow.
    if (peer->live())
        sendSync(peer, now);
}

// Handles the three steps of a clock sync. The step with count 0 is only answered; counts 1 and 2
// each return a timestamp that we sent ourselves, so the round trip is measured with our clock
// alone and the two clocks need not agree.
void _RTP_MIDI_SESSION::onSync(_RTP_MIDI_PEER *peer, const SessionPacket &p, uint64_t now)
{
    if (peer->state == RTP_MIDI_PEER_ESTABLISHING)
    {
        log(peer, RTP_MIDI_LOG_INFO, "dropped CK before the data port was accepted");
        return;
    }
    SessionPacket answer;
    answer.command = SessionPacket::Sync;
    answer.ssrc = ssrc;
    uint64_t roundTrip = 0;
    switch (p.count)
    {
    case 0:
        answer.count = 1;
        answer.timestamps[0] = p.timestamps[0];
        answer.timestamps[1] = now;
        send(peer, true, answer.encode());
        return;
    case 1:
        // A timestamp later than our clock would make the unsigned subtraction wrap to a huge
        // round trip.
        if (now < p.timestamps[0])
            return;
        roundTrip = now - p.timestamps[0];
        answer.count = 2;
        answer.timestamps[0] = p.timestamps[0];
        answer.timestamps[1] = p.timestamps[1];
        answer.timestamps[2] = now;
        send(peer, true, answer.encode());
        break;
    default:
        // On the answering side our own time is in the second field, where the step with count 0
        // put it.
        if (now < p.timestamps[1])
            return;
        roundTrip = now - p.timestamps[1];
        break;
    }
    // If our timestamp was 1000 and now is 1040, the round trip is 40 and the latency 20, that is
    // 2 ms. The limit keeps the value within 32 bits.
    peer->latency = unsigned(std::min<uint64_t>(roundTrip / 2, 0xFFFFFFFFu));
    // The first measured round trip completes the connection; later ones only report the latency.
    if (peer->state == RTP_MIDI_PEER_SYNCING)
        setState(peer, RTP_MIDI_PEER_ACTIVE);
    notify(peer, RTP_MIDI_UPDATE_LATENCY);
}

void _RTP_MIDI_SESSION::tick(uint64_t now)
{
    for (size_t i = 0; i < peers.size(); ++i)
    {
        _RTP_MIDI_PEER *peer = peers[i];
        if (!peer->live())
            continue;
        if (peer->initiator && peer->invitePhase < 2)
        {
            if (now < peer->nextInvite)
                continue;
            // inviteTries counts the invitations already sent, so after the last one the peer
            // still gets a full interval to answer before it is given up.
            if (peer->inviteTries >= InviteTries)
                setState(peer,
                         peer->invitePhase == 0 ? RTP_MIDI_PEER_NOT_REACHED : RTP_MIDI_PEER_DEAD);
            else
                sendInvitation(peer, now);
            continue;
        }
        // lastHeard comes from the currentTick callback and now from the caller, so now may be the
        // smaller one; the first test keeps the subtraction from wrapping.
        if (now > peer->lastHeard && now - peer->lastHeard > SilenceTimeout)
        {
            setState(peer, RTP_MIDI_PEER_VANISHED);
            continue;
        }
        // Only the inviting side starts syncs; a peer that invited us is expected to do it.
        if (peer->initiator && now >= peer->nextSync)
            sendSync(peer, now);
        if (peer->live() && peer->state >= RTP_MIDI_PEER_SYNCING && !peer->journal.empty() &&
            now - peer->lastMidiSent >= peer->guardDelay)
        {
            // A guard packet: no commands, only the journal, so that a lost last packet
            // is recovered without waiting for the next command.
            sendMidiPacket(peer, rtpmidi::CommandList(), uint32_t(now), {}, 0);
            peer->lastMidiSent = now;
            // With the first delay at 500 ticks (50 ms) the pauses are 500, 1000, 2000, 4000, 8000
            // and then 10000 ticks. sendMidi() sets the delay back to its first value.
            peer->guardDelay = std::min(peer->guardDelay * 2, GuardMax);
        }
        if (peer->live())
            maybeSendFeedback(peer, now);
    }
}

// Reports the newest sequence number received, which covers the ones before it, so many packets
// share one feedback. The first goes out at once; later ones wait for FeedbackInterval, and tick()
// sends what is still pending when no further packet arrives.
void _RTP_MIDI_SESSION::maybeSendFeedback(_RTP_MIDI_PEER *peer, uint64_t now)
{
    if (!peer->feedbackPending)
        return;
    if (peer->feedbackSent && now - peer->lastFeedback < FeedbackInterval)
        return;
    SessionPacket p;
    p.command = SessionPacket::Feedback;
    p.ssrc = ssrc;
    p.sequence = peer->rxSequence;
    peer->feedbackSent = true;
    peer->feedbackPending = false;
    peer->lastFeedback = now;
    send(peer, false, p.encode());
}

void _RTP_MIDI_SESSION::onRtp(const PeerAddress &from, uint16_t port, const uint8_t *data,
                              size_t length, uint64_t now)
{
    rtpmidi::DecodedMidiPacket packet;
    std::string why;
    // Decoded before the peer is looked up, because the SSRC that identifies the sender is in the
    // RTP header.
    if (!MidiPayload::decode(data, length, packet, &why))
    {
        log(nullptr, RTP_MIDI_LOG_WARNING,
            "dropped a malformed MIDI packet of %zu bytes from %s: %s", length, from.text.c_str(),
            why.c_str());
        return;
    }
    _RTP_MIDI_PEER *peer = findBySsrc(from, port, true, packet.header.ssrc);
    if (!peer || peer->state < RTP_MIDI_PEER_SYNCING)
    {
        log(nullptr, RTP_MIDI_LOG_INFO, "dropped a MIDI packet from unknown sender %s",
            from.text.c_str());
        return;
    }
    peer->lastHeard = now;
    const uint16_t seq = packet.header.sequence;
    if (peer->rxSeen)
    {
        // The signed difference survives the wrap: after 65535, packet 2 gives a step of 3, so two
        // packets (0 and 1) are missing.
        const int16_t step = int16_t(uint16_t(seq - peer->rxSequence));
        // An older packet must not be played, since the journal of a later one may already have
        // brought the channels past its commands.
        if (step <= 0)
        {
            log(peer, RTP_MIDI_LOG_INFO, "dropped %s MIDI packet %u",
                step == 0 ? "repeated" : "older", unsigned(seq));
            return;
        }
        if (step > 1)
        {
            peer->lostPackets += uint64_t(step - 1);
            log(peer, RTP_MIDI_LOG_WARNING, "lost %d MIDI packets before %u from %s", step - 1,
                unsigned(seq), peer->name.c_str());
            // The journal does not cover SysEx, so a message with a missing middle cannot be
            // completed.
            if (peer->sysexActive)
            {
                log(peer, RTP_MIDI_LOG_WARNING, "dropped an unfinished SysEx of %zu bytes",
                    peer->sysex.size());
                peer->sysexActive = false;
                peer->sysex.clear();
            }
        }
    }
    // After a gap (or when joining a stream) the journal tells what the lost packets did.
    const bool lost = !peer->rxSeen || int16_t(uint16_t(seq - peer->rxSequence)) > 1;
    peer->rxSeen = true;
    peer->rxSequence = seq;
    peer->feedbackPending = true;
    // Runs before the packet's own commands, which are newer than anything in its journal.
    if (lost && packet.journal)
        recoverFromJournal(peer, data, packet);
    for (const MidiItem &item : packet.items)
    {
        // Each delivered item may call back into the kit and remove the peer or free the session,
        // so this is checked before every item.
        if (peer->removed || freePending)
            return;
        deliver(peer, item);
    }
    if (!peer->removed)
        maybeSendFeedback(peer, now);
}

void _RTP_MIDI_SESSION::deliver(_RTP_MIDI_PEER *peer, const MidiItem &item)
{
    switch (item.kind)
    {
    case MidiItem::Message:
        // Applied even when there is no midi callback, so a later journal is compared with the
        // true channel state.
        rtpmidi::MidiChannelState::apply(peer->rxChannels, item.bytes.data(), item.bytes.size());
        if (midi)
            midi(this, peer, item.bytes.data(), item.bytes.size(), int(item.delta), context);
        return;
    case MidiItem::SysexBegin:
        // 0xF0 starts a new message. Any other first byte continues a segmented one and makes
        // sense only if the start was received.
        if (item.bytes[0] == 0xF0)
        {
            if (peer->sysexActive)
                log(peer, RTP_MIDI_LOG_WARNING, "dropped an unfinished SysEx of %zu bytes",
                    peer->sysex.size());
            peer->sysex.assign(1, 0xF0);
            peer->sysexActive = true;
            peer->sysexOverflow = false;
            peer->sysexSkip = false;
        }
        else if (!peer->sysexActive)
        {
            log(peer, RTP_MIDI_LOG_WARNING, "dropped a SysEx segment whose start was lost");
            peer->sysexSkip = true;
        }
        return;
    case MidiItem::SysexBody:
        if (!peer->sysexActive || peer->sysexOverflow)
            return;
        // The extra 1 keeps room for the closing 0xF7, so a finished message never exceeds
        // MaxSysex. After an overflow the remaining segments are ignored until the end arrives.
        if (peer->sysex.size() + item.bytes.size() + 1 > MaxSysex)
        {
            peer->sysexOverflow = true;
            return;
        }
        peer->sysex.insert(peer->sysex.end(), item.bytes.begin(), item.bytes.end());
        return;
    case MidiItem::SysexFinish: {
        const uint8_t end = item.bytes[0];
        if (end == 0xF0)
            return; // more segments follow
        peer->sysexSkip = false;
        if (!peer->sysexActive)
            return;
        peer->sysexActive = false;
        if (end == 0xF4)
            log(peer, RTP_MIDI_LOG_INFO, "the sender cancelled a SysEx of %zu bytes",
                peer->sysex.size());
        else if (peer->sysexOverflow)
            log(peer, RTP_MIDI_LOG_WARNING, "dropped a SysEx longer than %zu bytes", MaxSysex);
        else
        {
            peer->sysex.push_back(0xF7);
            std::vector<uint8_t> message;
            // Moves the bytes out of the peer before the callback, so they do not depend on the
            // peer's buffer while the callback runs.
            message.swap(peer->sysex);
            if (midi)
                midi(this, peer, message.data(), message.size(), int(item.delta), context);
        }
        peer->sysex.clear();
        return;
    }
    }
}

int _RTP_MIDI_SESSION::sendMidi(unsigned int deltaTime, const uint8_t *data, size_t length)
{
    std::vector<std::string> dropped;
    const auto messages = MidiPayload::split(data, length, &dropped);
    for (const std::string &d : dropped)
        log(nullptr, RTP_MIDI_LOG_WARNING, "not sent: %s", d.c_str());
    if (messages.empty())
        return 0;
    const auto lists = MidiPayload::pack(messages, deltaTime);
    const uint64_t now = RtpMidiGlobals::get().now();
    const uint32_t timestamp = uint32_t(now);
    for (size_t i = 0; i < peers.size(); ++i)
    {
        _RTP_MIDI_PEER *peer = peers[i];
        if (!peer->live() || peer->state < RTP_MIDI_PEER_SYNCING)
            continue;
        // Index in messages of the first message of the current list. If five messages are packed
        // as three and two, the lists start at 0 and 3, and sendMidiPacket() records exactly the
        // messages each packet carried.
        size_t first = 0;
        for (const rtpmidi::CommandList &list : lists)
        {
            sendMidiPacket(peer, list, timestamp, messages, first);
            first += list.messages;
        }
        // New commands carry the journal themselves, so the guard packets start again with the
        // shortest pause.
        peer->lastMidiSent = now;
        peer->guardDelay = GuardFirst;
    }
    return int(messages.size());
}

void _RTP_MIDI_SESSION::sendMidiPacket(_RTP_MIDI_PEER *peer, const rtpmidi::CommandList &list,
                                       uint32_t timestamp,
                                       const std::vector<std::vector<uint8_t>> &messages,
                                       size_t firstMessage)
{
    rtpmidi::RtpHeader header;
    header.sequence = peer->txSequence++;
    header.timestamp = timestamp;
    header.ssrc = ssrc;
    // Encoded before this packet's commands are recorded: the journal describes only earlier
    // packets, and the commands themselves are in the list.
    const std::vector<uint8_t> journal = peer->journal.encode(header.sequence);
    if (list.bytes.empty() && journal.empty())
        return;
    send(peer, true, MidiPayload::build(header, list, journal));
    // Noted for guard packets too; without it, feedback naming such a packet would lie beyond
    // m_last and be ignored.
    peer->journal.noteSent(header.sequence);
    // A guard packet has no messages, so the loop does not run and the history stays unchanged.
    for (size_t k = firstMessage; k < firstMessage + list.messages && k < messages.size(); ++k)
        peer->journal.record(header.sequence, messages[k]);
}

void _RTP_MIDI_SESSION::recoverFromJournal(_RTP_MIDI_PEER *peer, const uint8_t *data,
                                           const rtpmidi::DecodedMidiPacket &packet)
{
    rtpmidi::RecoveryJournal::Contents contents;
    std::string why;
    // An unreadable journal is only logged; the caller still delivers the packet's own commands.
    if (!rtpmidi::RecoveryJournal::decode(data + packet.journalOffset, packet.journalLength,
                                          contents, &why))
    {
        log(peer, RTP_MIDI_LOG_WARNING, "unreadable recovery journal in packet %u: %s",
            unsigned(packet.header.sequence), why.c_str());
        return;
    }
    // Brings rxChannels fully up to date before the first callback. If a callback removes the
    // peer, the remaining commands are not delivered.
    const auto commands = rtpmidi::RecoveryJournal::recover(contents, peer->rxChannels);
    if (!commands.empty())
        log(peer, RTP_MIDI_LOG_INFO, "recovered %zu commands from the journal of packet %u",
            commands.size(), unsigned(packet.header.sequence));
    for (const auto &command : commands)
    {
        if (peer->removed || freePending)
            return;
        if (midi)
            midi(this, peer, command.data(), command.size(), 0, context);
    }
}

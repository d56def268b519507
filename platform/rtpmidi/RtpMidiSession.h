#pragma once

#include "RtpMidi.h"

#include "MidiChannelState.h"
#include "MidiPayload.h"
#include "PeerAddress.h"
#include "RecoveryJournal.h"
#include "SessionPacket.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Kit-wide settings from rtpMidiInitialize.
struct RtpMidiGlobals
{
    RtpMidiCurrentTickCallback currentTick = nullptr;
    RtpMidiLoggingCallback logging = nullptr;
    unsigned int logLevel = 0;
    bool initialized = false;

    static RtpMidiGlobals &get();
    uint64_t now() const { return currentTick ? currentTick() : 0; }
};

struct _RTP_MIDI_PEER
{
    _RTP_MIDI_SESSION *session = nullptr;
    void *context = nullptr;
    bool initiator = false;
    unsigned int state = RTP_MIDI_PEER_ESTABLISHING;
    bool removed = false; // freed when the outermost kit call returns
    std::string name;
    rtpmidi::PeerAddress address;
    uint16_t controlPort = 0;
    uint16_t dataPort = 0;
    uint32_t token = 0;      // initiator token of the invitation
    uint32_t remoteSsrc = 0; // known once the peer answered or invited
    bool ssrcKnown = false;

    // invitation (initiator): 0 control port, 1 data port, 2 done
    int invitePhase = 0;
    int inviteTries = 0;
    uint64_t nextInvite = 0;
    uint64_t lastHeard = 0;

    // clock sync
    int syncsStarted = 0;
    uint64_t nextSync = 0;
    unsigned int latency = 0;

    // MIDI sent to the peer, and the recovery journal of what it may have lost
    uint16_t txSequence = 0;
    rtpmidi::RecoveryJournal journal;
    uint64_t lastMidiSent = 0;
    uint64_t guardDelay = 0;

    // MIDI received from the peer
    bool rxSeen = false;
    uint16_t rxSequence = 0;
    bool feedbackPending = false;
    bool feedbackSent = false;
    uint64_t lastFeedback = 0;
    uint64_t lostPackets = 0;
    bool sysexActive = false;
    bool sysexSkip = false; // waiting for the end of a SysEx whose start was lost
    bool sysexOverflow = false;
    std::vector<uint8_t> sysex;
    rtpmidi::MidiChannelState rxChannels[16]; // what the peer's commands made of each channel

    bool live() const { return !removed && state >= 1 && state <= 3; }
};

struct _RTP_MIDI_SESSION
{
    static constexpr uint64_t InviteInterval = 15000; // 1.5 s
    static constexpr int InviteTries = 12;
    static constexpr uint64_t SyncStartInterval = 15000; // 1.5 s
    static constexpr int SyncStartCount = 6;
    static constexpr uint64_t SyncInterval = 100000;    // 10 s
    static constexpr uint64_t SilenceTimeout = 300000;  // 30 s
    static constexpr uint64_t FeedbackInterval = 10000; // 1 s
    static constexpr size_t MaxSysex = 65535;
    // A journal not yet acknowledged goes out again in packets without commands, first
    // 50 ms after the last packet, then at doubling intervals up to one second.
    static constexpr uint64_t GuardFirst = 500;
    static constexpr uint64_t GuardMax = 10000;

    std::string name;
    unsigned int maxPeers = 0;
    RtpMidiUdpCallback udp = nullptr;
    RtpMidiMidiCallback midi = nullptr;
    RtpMidiUpdateCallback update = nullptr;
    RtpMidiNewPeerCallback newPeer = nullptr;
    unsigned int logLevel = 0;
    void *context = nullptr;
    uint32_t ssrc = 0;
    unsigned int maxRemoteBitrate = 0;
    std::vector<_RTP_MIDI_PEER *> peers;
    int depth = 0;
    bool freePending = false;

    ~_RTP_MIDI_SESSION();

    // Entry points (the C functions forward here inside a call guard).
    _RTP_MIDI_PEER *addPeer(const rtpmidi::PeerAddress &address, uint16_t port, void *context);
    void removePeer(_RTP_MIDI_PEER *peer);
    void received(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                  const uint8_t *data, size_t length);
    void tick(uint64_t now);
    int sendMidi(unsigned int deltaTime, const uint8_t *data, size_t length);
    void sayGoodbye();

    bool contains(const _RTP_MIDI_PEER *peer) const;
    size_t livePeerCount() const;
    void collect();
    void log(_RTP_MIDI_PEER *peer, unsigned int level, const char *format, ...)
        __attribute__((format(printf, 4, 5)));

private:
    void send(_RTP_MIDI_PEER *peer, bool dataPort, const std::vector<uint8_t> &bytes);
    void sendTo(const rtpmidi::PeerAddress &address, uint16_t port, bool dataPort,
                const std::vector<uint8_t> &bytes);
    void sendSession(_RTP_MIDI_PEER *peer, bool dataPort, uint16_t command);
    void sendInvitation(_RTP_MIDI_PEER *peer, uint64_t now);
    void sendSync(_RTP_MIDI_PEER *peer, uint64_t now);
    void setState(_RTP_MIDI_PEER *peer, unsigned int state);
    void notify(_RTP_MIDI_PEER *peer, unsigned int type);

    void onSessionPacket(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                         const rtpmidi::SessionPacket &p, uint64_t now);
    void onInvitation(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                      const rtpmidi::SessionPacket &p, uint64_t now);
    void onAnswer(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                  const rtpmidi::SessionPacket &p, uint64_t now);
    void onSync(_RTP_MIDI_PEER *peer, const rtpmidi::SessionPacket &p, uint64_t now);
    void onRtp(const rtpmidi::PeerAddress &from, uint16_t port, const uint8_t *data, size_t length,
               uint64_t now);
    void deliver(_RTP_MIDI_PEER *peer, const rtpmidi::MidiItem &item);
    void maybeSendFeedback(_RTP_MIDI_PEER *peer, uint64_t now);
    // One datagram of MIDI to the peer: the list, and the journal of what came before.
    void sendMidiPacket(_RTP_MIDI_PEER *peer, const rtpmidi::CommandList &list, uint32_t timestamp,
                        const std::vector<std::vector<uint8_t>> &messages, size_t firstMessage);
    void recoverFromJournal(_RTP_MIDI_PEER *peer, const uint8_t *data,
                            const rtpmidi::DecodedMidiPacket &packet);

    // A live peer by its SSRC whose address (and, with a port, the port on that side) match.
    _RTP_MIDI_PEER *findBySsrc(const rtpmidi::PeerAddress &from, uint32_t ssrc) const;
    _RTP_MIDI_PEER *findBySsrc(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                               uint32_t ssrc) const;
    _RTP_MIDI_PEER *findByToken(const rtpmidi::PeerAddress &from, uint16_t port, bool dataPort,
                                uint32_t token) const;
};

// Counts nested kit calls on a session; the outermost one frees what was removed meanwhile.
class RtpMidiCallGuard
{
public:
    explicit RtpMidiCallGuard(_RTP_MIDI_SESSION *s) : m_session(s) { ++m_session->depth; }
    ~RtpMidiCallGuard();
    RtpMidiCallGuard(const RtpMidiCallGuard &) = delete;
    RtpMidiCallGuard &operator=(const RtpMidiCallGuard &) = delete;

private:
    _RTP_MIDI_SESSION *m_session;
};

uint32_t rtpMidiRandom32();

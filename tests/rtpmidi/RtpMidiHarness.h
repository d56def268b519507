#pragma once

#include "RtpMidi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Carries datagrams between kit sessions over real UDP sockets on 127.0.0.1 and drives the
// kit's clock and ticks itself (virtual time, no wall-clock waits). Every datagram sent is
// also kept for a pcap file.
class RtpMidiHarness
{
public:
    struct Update
    {
        uint64_t time;
        _RTP_MIDI_PEER *peer;
        unsigned int type;
        unsigned int state;
        unsigned int latency;
    };
    struct Midi
    {
        _RTP_MIDI_PEER *peer;
        std::vector<uint8_t> bytes;
        int delta;
    };
    struct Sent
    {
        uint64_t time;
        uint16_t fromPort;
        uint16_t toPort;
        std::vector<uint8_t> bytes;
    };

    // One kit session with its socket pair (control port, control port + 1).
    struct Endpoint
    {
        RtpMidiHarness *harness = nullptr;
        _RTP_MIDI_SESSION *session = nullptr;
        std::string name;
        int controlFd = -1;
        int dataFd = -1;
        uint16_t port = 0;
        uint64_t nextTick = 0;
        std::vector<Update> updates;
        std::vector<Midi> midi;
        std::vector<std::string> newPeers;
        std::vector<_RTP_MIDI_PEER *> adopted;
        bool refuseNewPeers = false;
        // called from inside updateCallback (after recording)
        void (*onUpdate)(Endpoint *, _RTP_MIDI_PEER *, unsigned int type) = nullptr;
        unsigned int updatesInside = 0; // counted while insideCall is set
        bool insideCall = false;
    };

    // A plain socket pair driven by the test itself (a scripted peer).
    struct Plain
    {
        int controlFd = -1;
        int dataFd = -1;
        uint16_t port = 0;
    };
    struct Received
    {
        bool ok = false;
        uint16_t fromPort = 0;
        std::vector<uint8_t> bytes;
    };

    RtpMidiHarness();
    ~RtpMidiHarness();

    static uint64_t now();
    static void setNow(uint64_t t);

    Endpoint *addSession(const std::string &name, unsigned int maxPeers = 100);
    Plain *addPlain(bool withData = true);
    void freeSession(Endpoint *e);

    // Delay added to every datagram between sessions (100 microsecond units).
    uint64_t delay = 0;
    // A lossy relay between the sessions: a datagram for which this returns true is recorded
    // as sent but never arrives.
    std::function<bool(uint16_t fromPort, uint16_t toPort, const std::vector<uint8_t> &bytes)>
        relayDrop;
    size_t dropped = 0;
    uint64_t tickInterval = 100; // 10 ms

    // Runs virtual time forward by duration, delivering datagrams and ticking sessions.
    void run(uint64_t duration);
    // Delivers what is in flight without moving time when delay is 0.
    void settle() { run(0); }

    _RTP_MIDI_PEER *invite(Endpoint *from, uint16_t port, void *context = nullptr);

    // Scripted peer helpers: wait (up to a second) for the next datagram on a plain socket.
    Received receive(Plain *p, bool data);
    // Sends bytes from a plain socket to a port on 127.0.0.1 (recorded for the pcap).
    void send(Plain *p, bool data, uint16_t toPort, const std::vector<uint8_t> &bytes);
    // Reads whatever has arrived at the plain sockets (non-blocking).
    std::vector<Received> drainPlain(Plain *p, bool data);

    std::vector<Sent> sent;
    std::vector<std::string> logLines;

    bool writePcap(const std::string &path) const;

private:
    static unsigned int udp(_RTP_MIDI_SESSION *, const void *, uint64_t, unsigned short,
                            unsigned int, const unsigned char *, uint64_t, void *);
    static void midi(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, const unsigned char *, uint64_t, int,
                     void *);
    static void update(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, unsigned int, void *, void *);
    static void *newPeer(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, void *);
    static void logging(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, const char *, unsigned int,
                        const unsigned char *, uint64_t, void *, void *);

    struct InFlight
    {
        uint64_t due;
        uint64_t order;
        Endpoint *to;
        bool data;
        uint16_t fromPort;
        std::vector<uint8_t> bytes;
    };
    void drainSockets();
    Endpoint *endpointForPort(uint16_t port, bool *data);

    std::vector<std::unique_ptr<Endpoint>> m_endpoints;
    std::vector<std::unique_ptr<Plain>> m_plains;
    std::vector<InFlight> m_inFlight;
    uint64_t m_expected = 0; // datagrams sent to session sockets and not yet read
    uint64_t m_order = 0;
};

// Byte helpers for the tests.
std::vector<uint8_t> bytesFromHex(const char *hex);
std::string hexFromBytes(const std::vector<uint8_t> &bytes);
// Session packets written by hand for scripted peers (IN, OK, NO, BY and CK).
std::vector<uint8_t> invitationPacket(const char *command, uint32_t token, uint32_t ssrc,
                                      const char *name);
std::vector<uint8_t> syncPacket(uint32_t ssrc, uint8_t count, const uint64_t ts[3]);
uint32_t be32(const std::vector<uint8_t> &b, size_t at);
uint64_t be64(const std::vector<uint8_t> &b, size_t at);
bool isCommand(const std::vector<uint8_t> &b, const char *command);

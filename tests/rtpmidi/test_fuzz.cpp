/*
 * Pushes 100000 random, cut and bit-flipped packets straight into one kit session, with callbacks
 * in place of sockets. The callbacks read the bytes they are handed and count the calls, and
 * update() drops peers that have left the active state. Time comes from g_clock, which the loop
 * moves by hand before a tick. The loop invites the scripted peer again on new ports at intervals,
 * so that packets keep finding a peer.
 */
#include "RtpMidi.h"

#include <QtTest>

#include <random>

namespace {

// Moves only in the fuzz loop, so timeouts depend on the packet count and not on the speed of the
// machine.
uint64_t g_clock = 5000000;
uint64_t clock()
{
    return g_clock;
}
size_t g_sent = 0;
size_t g_midi = 0;

unsigned int udp(_RTP_MIDI_SESSION *, const void *, uint64_t, unsigned short, unsigned int,
                 const unsigned char *data, uint64_t length, void *)
{
    // touch every byte the kit hands out
    volatile unsigned char sink = 0;
    // The volatile sink keeps the compiler from dropping these reads, so a bad pointer or length
    // shows up here.
    for (uint64_t i = 0; i < length; ++i)
        sink ^= data[i];
    ++g_sent;
    return 1;
}

void midi(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, const unsigned char *data, uint64_t length, int,
          void *)
{
    volatile unsigned char sink = 0;
    for (uint64_t i = 0; i < length; ++i)
        sink ^= data[i];
    ++g_midi;
}

void update(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer, unsigned int type, void *, void *)
{
    // The type is tested first, so the peer's state is read only for state updates. Removal
    // happens inside the kit's own callback, which puts that re-entrant path under test too.
    if (type == RTP_MIDI_UPDATE_STATE && rtpMidiPeerState(peer) > RTP_MIDI_PEER_ACTIVE)
        rtpMidiSessionPeerRemove(session, peer);
}

void *newPeer(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, void *context)
{
    return context;
}

std::vector<uint8_t> hex(const char *text)
{
    const QByteArray b = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Writes v in network byte order: 0x01020304 becomes 01 02 03 04. The vector must already hold at
// + 4 bytes.
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace

class TestRtpMidiFuzz : public QObject
{
    Q_OBJECT

private slots:
    void randomCutAndFlippedPackets();
};

void TestRtpMidiFuzz::randomCutAndFlippedPackets()
{
    QVERIFY(rtpMidiInitialize(&clock, nullptr, 0, nullptr));
    int context = 0;
    _RTP_MIDI_SESSION *s =
        rtpMidiSessionCreate("fuzz", 100, &udp, &midi, &update, &newPeer, 0, nullptr, &context);
    QVERIFY(s);
    // Must match the SSRC written in the seeds, or the patched packets below would name a
    // different sender.
    constexpr uint32_t Ssrc = 0x01020304;
    // valid packets of every kind, from the peer at 127.0.0.1:40000/40001
    const std::vector<std::vector<uint8_t>> seeds = {
        hex("FFFF 494E 00000002 00000009 01020304 6675737300"),
        hex("FFFF 4F4B 00000002 00000009 01020304 6600"),
        hex("FFFF 4E4F 00000002 00000009 01020304"),
        hex("FFFF 4259 00000002 00000009 01020304"),
        hex("FFFF 434B 01020304 00 000000 0000000000000001 0000000000000000 0000000000000000"),
        hex("FFFF 434B 01020304 02 000000 0000000000000001 0000000000000002 0000000000000003"),
        hex("FFFF 5253 01020304 0010 0000"),
        hex("FFFF 524C 01020304 00007A12"),
        hex("8061 0001 00000000 01020304 0A 903C7F 05 3E7F 8100 4000"),
        hex("8061 0002 00000000 01020304 803C 90007F 00017F 00027F 00037F 00047F 00057F 00067F "
            "00077F 00087F 00097F 000A7F 000B7F 000C7F 000D7F 000E7F 000F7F 00107F 00117F 00127F "
            "00137F"),
        hex("8061 0003 00000000 01020304 04 F07D01F0"),
        hex("8061 0004 00000000 01020304 04 F70203F0"),
        hex("8061 0005 00000000 01020304 03 F704F7"),
        hex("8061 0006 00000000 01020304 08 F07D01F802FE03F7"),
        hex("8061 0007 00000000 01020304 43 903C7F 000007"),
        hex("B061 0008 00000000 01020304 00000001 AABBCCDD 0002 0001 00000000 03 903C7F 02"),
    };
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(20261231);
    auto establish = [&](uint16_t port) {
        // The first seed has to stay the IN packet. It goes to the control port first and then to
        // the data port, one higher, as a real initiator does.
        const auto in = seeds[0];
        rtpMidiSessionReceivedUdpPacket(s, "127.0.0.1", 9, port, 0, in.data(), in.size());
        rtpMidiSessionReceivedUdpPacket(s, "127.0.0.1", 9, uint16_t(port + 1), 2, in.data(),
                                        in.size());
    };
    uint16_t port = 40000;
    establish(port);
    for (int i = 0; i < 100000; ++i)
    {
        std::vector<uint8_t> p;
        const int kind = int(rng() % 4);
        const auto &seed = seeds[rng() % seeds.size()];
        if (kind == 0)
        {
            // 0 to 299 random bytes, so the empty packet is covered as well.
            p.resize(rng() % 300);
            for (auto &b : p)
                b = uint8_t(rng());
            if (!p.empty() && rng() % 2)
                p[0] = 0x80; // RTP version 2
            if (p.size() >= 2 && rng() % 3 == 0)
                p[0] = p[1] = 0xFF;
        }
        else if (kind == 1)
            p.assign(seed.begin(), seed.begin() + long(rng() % (seed.size() + 1)));
        else
        {
            // Kinds 2 and 3 flip 1 to 8 bits; the same bit can be picked twice and so end up
            // unchanged. No seed is empty, so the modulus is never 0.
            p = seed;
            const int flips = 1 + int(rng() % 8);
            for (int f = 0; f < flips; ++f)
                p[rng() % p.size()] ^= uint8_t(1u << (rng() % 8));
            if (kind == 3 && rng() % 2)
                p.push_back(uint8_t(rng()));
        }
        // keep the sender's SSRC most of the time so the packet reaches a peer
        if (p.size() >= 12 && p[0] != 0xFF && rng() % 4 != 0)
            put32(p, 8, Ssrc);
        // an exact-size heap copy: any read past the end is caught by the sanitizer
        std::unique_ptr<uint8_t[]> copy(new uint8_t[p.empty() ? 1 : p.size()]);
        std::copy(p.begin(), p.end(), copy.get());
        // The flag and the source port change together, so the packet matches one of the two ports
        // used by establish().
        const unsigned flags = (rng() % 2) ? RTP_MIDI_FLAG_DATA_PORT : 0u;
        rtpMidiSessionReceivedUdpPacket(s, "127.0.0.1", 9, uint16_t(port + (flags ? 1 : 0)), flags,
                                        copy.get(), p.size());
        if (i % 500 == 0)
        {
            // Runs 200 times, 600000 units in all, or 60 seconds at 100 microseconds per unit.
            g_clock += 3000;
            rtpMidiSessionTick(s, g_clock);
        }
        // Already true at i = 0, so the peer moves from 40000 to 40002 after the first packet; the
        // last of the 50 moves ends at 40100.
        if (i % 2000 == 0)
            establish(port = uint16_t(port + 2));
    }
    rtpMidiSessionFree(s);
    rtpMidiFinalize();
    // Without these counts the test would also pass if the kit had ignored all its input.
    QVERIFY(g_sent > 0);
    QVERIFY(g_midi > 0);
}

QTEST_GUILESS_MAIN(TestRtpMidiFuzz)
#include "test_fuzz.moc"

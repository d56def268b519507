#include "RtpMidiHarness.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Virtual time in units of 100 microseconds. It is global because the clock callback takes no
// context, so two harnesses alive at once would share it, and constructing the second would reset
// it.
uint64_t g_now = 0;

// Port 0 lets the system choose a free port, which getsockname() then reports through bound. The
// socket is non-blocking because readOne() is called in loops that end when nothing is left to
// read. Returns -1 on failure.
int bindUdp(uint16_t port, uint16_t *bound)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
    {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *bound = ntohs(a.sin_port);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// A control socket on a free port and a data socket on the port above it.
bool bindPair(int *controlFd, int *dataFd, uint16_t *port, bool withData)
{
    // The port above a free one may be taken. If the system gives 40000 but 40001 is in use, the
    // control socket is closed and another pair is tried, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        uint16_t p = 0;
        const int c = bindUdp(0, &p);
        if (c < 0)
            return false;
        // dataFd is not written in this case; the destructor tests a plain socket's dataFd for >=
        // 0 before closing it.
        if (!withData)
        {
            *controlFd = c;
            *port = p;
            return true;
        }
        // Port 65535 has no port above it: p + 1 would wrap to 0, which asks for an arbitrary
        // port.
        if (p == 0xFFFF)
        {
            ::close(c);
            continue;
        }
        uint16_t dp = 0;
        const int d = bindUdp(uint16_t(p + 1), &dp);
        if (d >= 0)
        {
            *controlFd = c;
            *dataFd = d;
            *port = p;
            return true;
        }
        ::close(c);
    }
    return false;
}

bool sendLoopback(int fd, uint16_t port, const uint8_t *data, size_t length)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return ::sendto(fd, data, length, 0, reinterpret_cast<sockaddr *>(&a), sizeof a) ==
           ssize_t(length);
}

// Returns false when nothing is queued or on an error, and leaves the outputs alone. A datagram of
// length zero is valid and gives true with no bytes.
bool readOne(int fd, uint16_t *fromPort, std::vector<uint8_t> *bytes)
{
    // Larger than the largest UDP payload, so a datagram is never cut short.
    uint8_t buffer[70000];
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n =
        ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&a), &len);
    if (n < 0)
        return false;
    *fromPort = ntohs(a.sin_port);
    bytes->assign(buffer, buffer + n);
    return true;
}

} // namespace

uint64_t RtpMidiHarness::now()
{
    return g_now;
}

// Moves the clock without delivering or ticking anything. Whatever became due by the jump is
// handled by the next run().
void RtpMidiHarness::setNow(uint64_t t)
{
    g_now = t;
}

RtpMidiHarness::RtpMidiHarness()
{
    g_now = 1000000; // the kit's clock does not start at 0
    rtpMidiInitialize(&RtpMidiHarness::now, &RtpMidiHarness::logging, 4, nullptr);
}

// Sessions are freed before their sockets are closed, so a packet sent while freeing still has an
// open socket. The library is finalized last, after its sessions are gone.
RtpMidiHarness::~RtpMidiHarness()
{
    for (auto &e : m_endpoints)
    {
        // freeSession() may have freed it already and left a null pointer.
        if (e->session)
            rtpMidiSessionFree(e->session);
        ::close(e->controlFd);
        ::close(e->dataFd);
    }
    for (auto &p : m_plains)
    {
        ::close(p->controlFd);
        if (p->dataFd >= 0)
            ::close(p->dataFd);
    }
    rtpMidiFinalize();
}

RtpMidiHarness::Endpoint *RtpMidiHarness::addSession(const std::string &name, unsigned int maxPeers)
{
    // Held by pointer, since the library keeps the address as its callback context and m_endpoints
    // may move its elements as it grows.
    auto e = std::make_unique<Endpoint>();
    // Set before the session is created, so a callback made during creation already finds its
    // harness.
    e->harness = this;
    e->name = name;
    if (!bindPair(&e->controlFd, &e->dataFd, &e->port, true))
        throw std::runtime_error("no UDP port pair on 127.0.0.1");
    e->session = rtpMidiSessionCreate(name.c_str(), maxPeers, &RtpMidiHarness::udp,
                                      &RtpMidiHarness::midi, &RtpMidiHarness::update,
                                      &RtpMidiHarness::newPeer, 4, nullptr, e.get());
    // Due at once, so the next run() starts with a tick for this session.
    e->nextTick = g_now;
    m_endpoints.push_back(std::move(e));
    return m_endpoints.back().get();
}

// A plain socket has no session behind it: the test writes its packets with send() and reads the
// answers with receive() or drainPlain().
RtpMidiHarness::Plain *RtpMidiHarness::addPlain(bool withData)
{
    auto p = std::make_unique<Plain>();
    if (!bindPair(&p->controlFd, &p->dataFd, &p->port, withData))
        throw std::runtime_error("no UDP port pair on 127.0.0.1");
    m_plains.push_back(std::move(p));
    return m_plains.back().get();
}

// Marks the call so that update() can count callbacks made from inside it. The endpoint and its
// sockets stay until the harness is destroyed, and run() discards datagrams that still arrive for
// it.
void RtpMidiHarness::freeSession(Endpoint *e)
{
    e->insideCall = true;
    rtpMidiSessionFree(e->session);
    e->insideCall = false;
    e->session = nullptr;
}

_RTP_MIDI_PEER *RtpMidiHarness::invite(Endpoint *from, uint16_t port, void *context)
{
    return rtpMidiSessionPeerAdd(from->session, "127.0.0.1", 9, port, 0, context);
}

// With a control port of 5004, 5004 gives data = false and 5005 gives data = true. For a port that
// belongs to no endpoint the result is null and data is not written.
RtpMidiHarness::Endpoint *RtpMidiHarness::endpointForPort(uint16_t port, bool *data)
{
    for (auto &e : m_endpoints)
    {
        if (e->port == port || e->port + 1 == port)
        {
            *data = e->port + 1 == port;
            return e.get();
        }
    }
    return nullptr;
}

unsigned int RtpMidiHarness::udp(_RTP_MIDI_SESSION *, const void *address, uint64_t addressLength,
                                 unsigned short port, unsigned int flags, const unsigned char *data,
                                 uint64_t length, void *context)
{
    auto *e = static_cast<Endpoint *>(context);
    RtpMidiHarness *h = e->harness;
    // tests talk to 127.0.0.1 only
    if (std::string(static_cast<const char *>(address), addressLength) != "127.0.0.1" ||
        (flags & RTP_MIDI_FLAG_IPV6))
        return 0;
    const bool dataPort = flags & RTP_MIDI_FLAG_DATA_PORT;
    const int fd = dataPort ? e->dataFd : e->controlFd;
    const uint16_t fromPort = uint16_t(dataPort ? e->port + 1 : e->port);
    // Recorded before the drop test, because relayDrop is handed the stored bytes.
    h->sent.push_back({g_now, fromPort, port, std::vector<uint8_t>(data, data + length)});
    if (h->relayDrop && h->relayDrop(fromPort, port, h->sent.back().bytes))
    {
        ++h->dropped;
        h->sent.pop_back(); // the capture shows what arrived
        // The session is told that the send worked, as with a packet lost on a real network.
        return 1;
    }
    bool toSession = false;
    // Only packets to an endpoint are counted, because drainSockets() reads no others. Counting
    // one sent to a plain socket would make it wait for a datagram it can never see.
    if (h->endpointForPort(port, &toSession))
        ++h->m_expected;
    return sendLoopback(fd, port, data, size_t(length)) ? 1 : 0;
}

void RtpMidiHarness::midi(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *peer, const unsigned char *data,
                          uint64_t length, int delta, void *context)
{
    auto *e = static_cast<Endpoint *>(context);
    // Copies the bytes, so the record does not depend on the caller's buffer.
    e->midi.push_back({peer, std::vector<uint8_t>(data, data + length), delta});
}

void RtpMidiHarness::update(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *peer, unsigned int type,
                            void *context, void *)
{
    auto *e = static_cast<Endpoint *>(context);
    if (e->insideCall)
        ++e->updatesInside;
    // State and latency are read now because they may have changed by the time the test looks. The
    // hook below runs after this, so it finds its own update already recorded.
    e->updates.push_back({g_now, peer, type, rtpMidiPeerState(peer), rtpMidiPeerLatency(peer)});
    if (e->onUpdate)
        e->onUpdate(e, peer, type);
}

// The name is recorded even when the peer is refused. Null refuses it; otherwise the endpoint
// itself is returned as the non-null answer.
void *RtpMidiHarness::newPeer(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *peer, void *context)
{
    auto *e = static_cast<Endpoint *>(context);
    e->newPeers.push_back(rtpMidiPeerName(peer));
    if (e->refuseNewPeers)
        return nullptr;
    e->adopted.push_back(peer);
    return e;
}

void RtpMidiHarness::logging(_RTP_MIDI_SESSION *, _RTP_MIDI_PEER *, const char *text, unsigned int,
                             const unsigned char *, uint64_t, void *context, void *)
{
    auto *e = static_cast<Endpoint *>(context);
    // A message without an endpoint as context is dropped.
    if (e && e->harness)
        e->harness->logLines.push_back(e->name + ": " + text);
}

void RtpMidiHarness::drainSockets()
{
    // Loopback datagrams are queued by the time sendto returns; the poll only guards that.
    while (m_expected > 0)
    {
        std::vector<pollfd> fds;
        // Runs parallel to fds: owners[i] names the endpoint of fds[i] and whether it is the data
        // socket.
        std::vector<std::pair<Endpoint *, bool>> owners;
        // Endpoints with a freed session are polled too, since endpointForPort() still counts
        // packets sent to them.
        for (auto &e : m_endpoints)
        {
            fds.push_back({e->controlFd, POLLIN, 0});
            owners.push_back({e.get(), false});
            fds.push_back({e->dataFd, POLLIN, 0});
            owners.push_back({e.get(), true});
        }
        // The wait is 1000 ms of real time, not virtual time. Running out means that a counted
        // packet was lost, so the test stops rather than loops.
        if (::poll(fds.data(), fds.size(), 1000) <= 0)
            throw std::runtime_error("a datagram on 127.0.0.1 did not arrive");
        for (size_t i = 0; i < fds.size(); ++i)
        {
            if (!(fds[i].revents & POLLIN))
                continue;
            InFlight f;
            // One poll event may stand for several datagrams, so the socket is read until it is
            // empty.
            while (readOne(fds[i].fd, &f.fromPort, &f.bytes))
            {
                // The delay is applied here, in virtual time, from the moment of reading. run()
                // drains before it moves the clock, so that is also the time of sending.
                f.due = g_now + delay;
                f.order = m_order++;
                f.to = owners[i].first;
                f.data = owners[i].second;
                m_inFlight.push_back(f);
                // Keeps the count from going below zero if a datagram arrives that was not
                // counted.
                if (m_expected > 0)
                    --m_expected;
            }
        }
    }
}

// Starting at 1000 with ticks every 50, run(100) ticks at 1000, 1050 and 1100; a packet sent at
// 1000 with a delay of 30 is delivered at 1030. Events due exactly at the end still happen.
// tickInterval must be above 0, or the next tick would stay due and the loop would not end.
void RtpMidiHarness::run(uint64_t duration)
{
    const uint64_t end = g_now + duration;
    for (;;)
    {
        drainSockets();
        uint64_t next = UINT64_MAX;
        for (const InFlight &f : m_inFlight)
            next = std::min(next, f.due);
        for (auto &e : m_endpoints)
            if (e->session)
                next = std::min(next, e->nextTick);
        // Nothing more is due in this span, so the clock goes straight to its end. Datagrams due
        // later stay in m_inFlight for the next run().
        if (next > end)
        {
            g_now = std::max(g_now, end);
            drainSockets();
            if (std::none_of(m_inFlight.begin(), m_inFlight.end(),
                             [this](const InFlight &f) { return f.due <= g_now; }))
                return;
            continue;
        }
        // An event that is already overdue must not turn the clock back.
        g_now = std::max(g_now, next);
        // datagrams first, in arrival order
        auto due = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                                [](const InFlight &f) { return f.due <= g_now; });
        if (due != m_inFlight.end())
        {
            // Earliest due time first; order settles ties, so datagrams due together arrive in the
            // order they were read.
            auto first = std::min_element(
                m_inFlight.begin(), m_inFlight.end(), [](const InFlight &a, const InFlight &b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            InFlight f = std::move(*first);
            m_inFlight.erase(first);
            if (f.to->session)
                rtpMidiSessionReceivedUdpPacket(f.to->session, "127.0.0.1", 9, f.fromPort,
                                                f.data ? RTP_MIDI_FLAG_DATA_PORT : 0,
                                                f.bytes.data(), f.bytes.size());
            // One datagram per pass: its handler may have sent replies, which must be drained and
            // sorted in before the next event is chosen.
            continue;
        }
        for (auto &e : m_endpoints)
        {
            if (e->session && e->nextTick <= g_now)
            {
                // Counted from the current time, not from the old due time, so ticks missed in a
                // clock jump are not made up one by one.
                e->nextTick = g_now + tickInterval;
                rtpMidiSessionTick(e->session, g_now);
            }
        }
    }
}

// Waits up to one second of real time for a single datagram and leaves the virtual clock alone. On
// timeout the result is returned as it was initialized.
RtpMidiHarness::Received RtpMidiHarness::receive(Plain *p, bool data)
{
    Received r;
    pollfd fd{data ? p->dataFd : p->controlFd, POLLIN, 0};
    if (::poll(&fd, 1, 1000) > 0)
        r.ok = readOne(fd.fd, &r.fromPort, &r.bytes);
    return r;
}

// Takes what is queued now and does not wait, so an empty result means that nothing has arrived
// yet.
std::vector<RtpMidiHarness::Received> RtpMidiHarness::drainPlain(Plain *p, bool data)
{
    std::vector<Received> all;
    Received r;
    while (readOne(data ? p->dataFd : p->controlFd, &r.fromPort, &r.bytes))
    {
        r.ok = true;
        all.push_back(r);
    }
    return all;
}

// relayDrop is not asked here, so hand-made packets are not dropped on purpose. A session receives
// the packet during the next run(). Sending with data = true needs a plain socket made with a data
// port.
void RtpMidiHarness::send(Plain *p, bool data, uint16_t toPort, const std::vector<uint8_t> &bytes)
{
    const uint16_t fromPort = uint16_t(data ? p->port + 1 : p->port);
    sent.push_back({g_now, fromPort, toPort, bytes});
    bool toData = false;
    if (endpointForPort(toPort, &toData))
        ++m_expected;
    sendLoopback(data ? p->dataFd : p->controlFd, toPort, bytes.data(), bytes.size());
}

// Writes the recorded packets as a pcap file. UDP payloads are all that was recorded, so an IPv4
// and a UDP header are made up for each.
bool RtpMidiHarness::writePcap(const std::string &path) const
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Numbers are written in the machine's own byte order; a reader detects that order from the
    // magic number written first.
    auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    put32(0xA1B2C3D4);
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(65535);
    put32(101); // raw IP
    uint16_t ipId = 1;
    for (const Sent &s : sent)
    {
        // A payload of 12 bytes gives a UDP length of 20 and an IP length of 40, as each length
        // includes its own header.
        const size_t udpLength = 8 + s.bytes.size();
        const size_t ipLength = 20 + udpLength;
        std::vector<uint8_t> packet;
        packet.reserve(ipLength);
        const uint8_t ip[20] = {0x45,
                                0,
                                uint8_t(ipLength >> 8),
                                uint8_t(ipLength),
                                uint8_t(ipId >> 8),
                                uint8_t(ipId),
                                0x40,
                                0,
                                64,
                                17,
                                0,
                                0,
                                127,
                                0,
                                0,
                                1,
                                127,
                                0,
                                0,
                                1};
        ++ipId;
        packet.insert(packet.end(), ip, ip + 20);
        // Internet checksum, taken while its own two bytes are still 0. For an IP length of 40 and
        // id 1 the 16-bit words add up to 0x1C33C, the carry folds to 0xC33D, and the complement
        // stored is 0x3CC2.
        uint32_t sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum += (uint32_t(packet[i]) << 8) | packet[i + 1];
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        const uint16_t checksum = uint16_t(~sum);
        packet[10] = uint8_t(checksum >> 8);
        packet[11] = uint8_t(checksum);
        // The last two bytes are the UDP checksum; over IPv4, 0 means that none was computed.
        const uint8_t udpHeader[8] = {uint8_t(s.fromPort >> 8),
                                      uint8_t(s.fromPort),
                                      uint8_t(s.toPort >> 8),
                                      uint8_t(s.toPort),
                                      uint8_t(udpLength >> 8),
                                      uint8_t(udpLength),
                                      0,
                                      0};
        packet.insert(packet.end(), udpHeader, udpHeader + 8);
        packet.insert(packet.end(), s.bytes.begin(), s.bytes.end());
        // virtual time in 100 microsecond units
        put32(uint32_t(s.time / 10000));
        // 10000 units make a second: a time of 1234567 becomes 123 seconds and 4567 * 100 = 456700
        // microseconds.
        put32(uint32_t((s.time % 10000) * 100));
        put32(uint32_t(packet.size()));
        // Captured length and original length are equal, since no packet is cut.
        put32(uint32_t(packet.size()));
        std::fwrite(packet.data(), 1, packet.size(), f);
    }
    // Closing flushes the buffer, so a full disk can still show up here and turn the result to
    // false.
    return std::fclose(f) == 0;
}

// Anything but a hex digit is skipped, so "90 3C 7f" and "903C7F" give the same three bytes. A
// single digit left at the end is dropped: "90 3" gives just 0x90. A "0x" prefix would shift the
// result, because its 0 counts as a digit.
std::vector<uint8_t> bytesFromHex(const char *hex)
{
    std::vector<uint8_t> out;
    int nibbles = 0;
    uint8_t value = 0;
    for (const char *c = hex; *c; ++c)
    {
        int v;
        if (*c >= '0' && *c <= '9')
            v = *c - '0';
        else if (*c >= 'a' && *c <= 'f')
            v = *c - 'a' + 10;
        else if (*c >= 'A' && *c <= 'F')
            v = *c - 'A' + 10;
        else
            continue;
        value = uint8_t((value << 4) | v);
        if (++nibbles == 2)
        {
            out.push_back(value);
            nibbles = 0;
            value = 0;
        }
    }
    return out;
}

std::string hexFromBytes(const std::vector<uint8_t> &bytes)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Room for a space, two digits and the closing zero; the first byte gets no space. The
        // result can be read back by bytesFromHex().
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

// Builds the 16 fixed bytes: the 0xFFFF mark, two command letters, the version 2, the token and
// the ssrc, with the highest byte first. command must hold at least two characters.
std::vector<uint8_t> invitationPacket(const char *command, uint32_t token, uint32_t ssrc,
                                      const char *name)
{
    std::vector<uint8_t> b = {0xFF, 0xFF, uint8_t(command[0]), uint8_t(command[1]), 0, 0, 0, 2};
    for (uint32_t v : {token, ssrc})
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    // A null name leaves the field out; an empty one still adds its closing zero. "abc" makes the
    // packet 16 + 4 = 20 bytes long.
    if (name)
    {
        b.insert(b.end(), name, name + strlen(name));
        b.push_back(0);
    }
    return b;
}

// Gives 36 bytes: 4 for mark and command, 4 for the ssrc, 4 for count and padding, and 3 * 8 for
// the timestamps. All three are written whatever count says, so ts must point to three values.
std::vector<uint8_t> syncPacket(uint32_t ssrc, uint8_t count, const uint64_t ts[3])
{
    std::vector<uint8_t> b = {0xFF, 0xFF, 'C', 'K'};
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(ssrc >> s));
    b.insert(b.end(), {count, 0, 0, 0});
    for (int i = 0; i < 3; ++i)
        for (int s = 56; s >= 0; s -= 8)
            b.push_back(uint8_t(ts[i] >> s));
    return b;
}

// Reads four bytes, highest first: 00 01 02 03 gives 0x00010203. The range is not checked, so at +
// 4 must not exceed b.size().
uint32_t be32(const std::vector<uint8_t> &b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

// Needs eight bytes from at; the first four are the high half.
uint64_t be64(const std::vector<uint8_t> &b, size_t at)
{
    return (uint64_t(be32(b, at)) << 32) | be32(b, at + 4);
}

// The size is tested first, so short packets give false without reading past their end. Only the
// mark and the two letters are compared, so callers must check the length before reading further
// fields.
bool isCommand(const std::vector<uint8_t> &b, const char *command)
{
    return b.size() >= 4 && b[0] == 0xFF && b[1] == 0xFF && b[2] == uint8_t(command[0]) &&
           b[3] == uint8_t(command[1]);
}

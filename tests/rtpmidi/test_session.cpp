/*
 * Tests the life of a peer: invitation, clock synchronisation, bitrate limits and the ways a
 * connection can end. Most tests let a kit session talk to another one or to a scripted peer on
 * plain sockets, move time forward through the harness and then read the recorded updates and sent
 * packets. The last test goes through the program's own manager and virtual port with real sockets
 * and real waiting. Callbacks such as removeOnEnd have to be in place before the invitation, and a
 * peer that may already be removed is looked up through lastState.
 */
#include "RtpMidiHarness.h"
#include "RtpMidiLibrary.h"
#include "VtMidiSession.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"
#include "VtRtpMIdiManager.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <mutex>

namespace {

constexpr uint32_t PlainSsrc = 0x5C0A1E55;

// Reads the recorded updates and uses the peer pointer only for comparison, so it can be asked
// about a peer that has been removed. Gives 0 if no state was ever announced for it.
unsigned lastState(const RtpMidiHarness::Endpoint *e, _RTP_MIDI_PEER *peer)
{
    unsigned state = 0;
    for (const auto &u : e->updates)
        if (u.peer == peer && u.type == RTP_MIDI_UPDATE_STATE)
            state = u.state;
    return state;
}

// Drops a peer on every ending state, as the session manager does.
void removeOnEnd(RtpMidiHarness::Endpoint *e, _RTP_MIDI_PEER *peer, unsigned int type)
{
    // State values above RTP_MIDI_PEER_ACTIVE count as ended here. The removal runs inside the
    // update callback, while the kit is still announcing the state.
    if (type == RTP_MIDI_UPDATE_STATE && rtpMidiPeerState(peer) > RTP_MIDI_PEER_ACTIVE)
        rtpMidiSessionPeerRemove(e->session, peer);
}

// Ends a connection at the moment it is established, to test removal from inside the callback for
// a peer that still has to be told with BY.
void removeWhenActive(RtpMidiHarness::Endpoint *e, _RTP_MIDI_PEER *peer, unsigned int type)
{
    if (type == RTP_MIDI_UPDATE_STATE && rtpMidiPeerState(peer) == RTP_MIDI_PEER_ACTIVE)
        rtpMidiSessionPeerRemove(e->session, peer);
}

std::vector<uint8_t> withTrailing(std::vector<uint8_t> packet, const std::vector<uint8_t> &extra)
{
    packet.insert(packet.end(), extra.begin(), extra.end());
    return packet;
}

// Plays the remote side of an invitation on plain sockets until the kit's peer is active;
// trailing is appended to every answer, as some peers pad their packets.
void acceptAsPlain(RtpMidiHarness &h, RtpMidiHarness::Endpoint *a, RtpMidiHarness::Plain *p,
                   const std::vector<uint8_t> &trailing = {})
{
    // The order is fixed by the protocol: IN and OK on the control port, the same on the data
    // port, then the three CK steps. A failed check returns from this helper and marks the test as
    // failed, but the caller runs on.
    auto in = h.receive(p, false);
    QVERIFY(in.ok && isCommand(in.bytes, "IN"));
    QCOMPARE(in.fromPort, a->port);
    const uint32_t token = be32(in.bytes, 8);
    h.send(p, false, a->port,
           withTrailing(invitationPacket("OK", token, PlainSsrc, "plain"), trailing));
    h.settle();
    auto inData = h.receive(p, true);
    QVERIFY(inData.ok && isCommand(inData.bytes, "IN"));
    // The data port invitation has to repeat the token of the first one, as it belongs to the same
    // attempt.
    QCOMPARE(be32(inData.bytes, 8), token);
    h.send(p, true, a->port + 1,
           withTrailing(invitationPacket("OK", token, PlainSsrc, "plain"), trailing));
    h.settle();
    auto ck = h.receive(p, true);
    QVERIFY(ck.ok && isCommand(ck.bytes, "CK"));
    QCOMPARE(int(ck.bytes[8]), 0);
    // CK 1 returns the kit's own time unchanged in the first place and adds ours in the second.
    // The third is still 0, because the kit fills it in with CK 2.
    const uint64_t ts[3] = {be64(ck.bytes, 12), RtpMidiHarness::now(), 0};
    h.send(p, true, a->port + 1, withTrailing(syncPacket(PlainSsrc, 1, ts), trailing));
    h.settle();
    auto ck2 = h.receive(p, true);
    QVERIFY(ck2.ok && isCommand(ck2.bytes, "CK"));
    QCOMPARE(int(ck2.bytes[8]), 2);
}

} // namespace

// Qt Test runs the slots in the order in which they are declared here.
class TestRtpMidiSession : public QObject
{
    Q_OBJECT

private slots:
    void invitationReachesActiveWithLatency();
    void syncSchedule();
    void scriptedPeer_data();
    void scriptedPeer();
    void paddedInvitationIsAnswered();
    void inviterBeyondMaximumIsRefused();
    void bitrateLimitIsAnnounced();
    void restartedRemoteReplacesItsPeer();
    void removeInsideUpdateCallback();
    void removeAndFreeCallNoUpdate();
    void invalidAddressGivesNoPeer_data();
    void invalidAddressGivesNoPeer();
    // Runs last: the program's manager keeps the kit initialised with its own clock.
    void largeSysexThroughTheProgram();
};

void TestRtpMidiSession::invitationReachesActiveWithLatency()
{
    RtpMidiHarness h;
    h.delay = 57; // 5.7 ms each way
    auto *a = h.addSession("Studio A");
    auto *b = h.addSession("Stage B");
    _RTP_MIDI_PEER *peer = h.invite(a, b->port);
    QVERIFY(peer);
    // The state is 1 as long as no answer to the invitation has come in; no time has been run yet.
    QCOMPARE(rtpMidiPeerState(peer), 1u);
    h.run(20000);

    QCOMPARE(rtpMidiPeerState(peer), unsigned(RTP_MIDI_PEER_ACTIVE));
    // The latency is for one way, in units of 0.1 ms: with 57 each way the round trip takes 114,
    // and half of it is reported.
    QCOMPARE(rtpMidiPeerLatency(peer), 57u);
    QCOMPARE(QString::fromUtf8(rtpMidiPeerName(peer)), QStringLiteral("Stage B"));
    QCOMPARE(b->newPeers.size(), size_t(1));
    QCOMPARE(QString::fromStdString(b->newPeers[0]), QStringLiteral("Studio A"));
    _RTP_MIDI_PEER *adopted = b->adopted.at(0);
    QCOMPARE(rtpMidiPeerState(adopted), unsigned(RTP_MIDI_PEER_ACTIVE));
    QCOMPARE(rtpMidiPeerLatency(adopted), 57u);
    const char *address = nullptr;
    unsigned short port = 0;
    // Null pointers stand for the results that are not wanted here.
    QVERIFY(rtpMidiPeerRemoteAddress(adopted, &address, nullptr, &port, nullptr));
    QCOMPARE(QString::fromUtf8(address), QStringLiteral("127.0.0.1"));
    // The remote port of a peer is the control port, not the data port above it.
    QCOMPARE(port, a->port);

    // both sides announce syncing, active, then the latency
    for (auto *e : {a, b})
    {
        std::vector<std::pair<unsigned, unsigned>> seen;
        // Puts each update into a pair of its type and the value that goes with it: {0, 2} is
        // state 2, {1, 57} a latency of 5.7 ms.
        for (const auto &u : e->updates)
            seen.push_back({u.type, u.type == RTP_MIDI_UPDATE_STATE ? u.state : u.latency});
        // Further latency updates may follow, so only the first three are fixed.
        QVERIFY(seen.size() >= 3);
        QCOMPARE(seen[0], std::make_pair(0u, 2u));
        QCOMPARE(seen[1], std::make_pair(0u, 3u));
        QCOMPARE(seen[2], std::make_pair(1u, 57u));
    }
}

void TestRtpMidiSession::syncSchedule()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *b = h.addSession("B");
    // Taken before the invitation, so that the first CK can be compared with time 0.
    const uint64_t start = RtpMidiHarness::now();
    _RTP_MIDI_PEER *peer = h.invite(a, b->port);
    h.run(450000); // 45 s
    QCOMPARE(rtpMidiPeerState(peer), unsigned(RTP_MIDI_PEER_ACTIVE));

    std::vector<uint64_t> times;
    // Count 0 opens a round, and only the inviting side A is looked at. CK 2 leaves from the same
    // port and would otherwise be counted as well.
    for (const auto &s : h.sent)
        if (s.fromPort == a->port + 1 && isCommand(s.bytes, "CK") && s.bytes[8] == 0)
            times.push_back(s.time - start);
    // 0, then five more 1.5 s apart, then every 10 s: 17.5, 27.5, 37.5 s
    QCOMPARE(times.size(), size_t(9));
    QCOMPARE(times[0], uint64_t(0));
    for (size_t i = 1; i < times.size(); ++i)
    {
        // Gaps 1 to 5 are 1.5 s and end at 7.5 s; from the sixth on they are 10 s. The next CK
        // would be due at 47.5 s, after the end of the run.
        const uint64_t expected = i < 6 ? 15000 : 100000;
        const uint64_t gap = times[i] - times[i - 1];
        // A CK may leave up to one tick late, because time moves in steps of tickInterval, but
        // never early.
        QVERIFY2(gap >= expected && gap <= expected + h.tickInterval,
                 qPrintable(QStringLiteral("gap %1 after CK %2").arg(gap).arg(i)));
    }
}

// The three silent cases end in different states, depending on how far the peer got: no answer at
// all, an answer on the control port only, or an active connection that stops answering.
void TestRtpMidiSession::scriptedPeer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<unsigned>("state");
    QTest::newRow("answers NO") << "no" << unsigned(RTP_MIDI_PEER_REJECTED);
    QTest::newRow("sends BY") << "bye" << unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE);
    QTest::newRow("sends BY with its name")
        << "namedBye" << unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE);
    QTest::newRow("pads every answer") << "padded" << unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE);
    QTest::newRow("answers NO with a name") << "namedNo" << unsigned(RTP_MIDI_PEER_REJECTED);
    QTest::newRow("stays silent") << "silent" << unsigned(RTP_MIDI_PEER_NOT_REACHED);
    QTest::newRow("data port silent") << "dataSilent" << unsigned(RTP_MIDI_PEER_DEAD);
    QTest::newRow("stops answering CK") << "stopsSync" << unsigned(RTP_MIDI_PEER_VANISHED);
}

void TestRtpMidiSession::scriptedPeer()
{
    QFETCH(QString, script);
    QFETCH(unsigned, state);
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    // With this in place the peer is removed as soon as it ends. After that the scripts use the
    // pointer only through lastState.
    a->onUpdate = removeOnEnd;
    auto *p = h.addPlain();
    _RTP_MIDI_PEER *peer = h.invite(a, p->port);
    QVERIFY(peer);

    if (script == "no")
    {
        auto in = h.receive(p, false);
        QVERIFY(in.ok && isCommand(in.bytes, "IN"));
        // The name starts at byte 16, behind the fixed header, and ends with a NUL.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(in.bytes.data()) + 16), QByteArray("A"));
        h.send(p, false, a->port, invitationPacket("NO", be32(in.bytes, 8), PlainSsrc, nullptr));
        h.settle();
    }
    else if (script == "bye")
    {
        acceptAsPlain(h, a, p);
        QCOMPARE(lastState(a, peer), unsigned(RTP_MIDI_PEER_ACTIVE));
        h.send(p, false, a->port, invitationPacket("BY", 0, PlainSsrc, nullptr));
        h.settle();
    }
    else if (script == "namedBye")
    {
        acceptAsPlain(h, a, p);
        // the 16-byte header, the name and two NULs, as other stacks send it
        auto bye = invitationPacket("BY", 0, PlainSsrc, "Remote Pad");
        bye.push_back(0);
        // 16 header bytes, 10 for the name and 2 NULs.
        QCOMPARE(bye.size(), size_t(28));
        h.send(p, false, a->port, bye);
        h.settle(); // ends at once, no silence time-out needed
    }
    else if (script == "padded")
    {
        // The padding goes onto both OK answers and CK 1, so the connection becomes active only if
        // the kit accepts packets longer than needed.
        acceptAsPlain(h, a, p, {0, 0, 0, 0});
        QCOMPARE(lastState(a, peer), unsigned(RTP_MIDI_PEER_ACTIVE));
        h.send(p, false, a->port,
               withTrailing(invitationPacket("BY", 0, PlainSsrc, nullptr), {0, 0}));
        h.settle();
    }
    else if (script == "namedNo")
    {
        auto in = h.receive(p, false);
        QVERIFY(in.ok && isCommand(in.bytes, "IN"));
        h.send(p, false, a->port, invitationPacket("NO", be32(in.bytes, 8), PlainSsrc, "busy"));
        h.settle();
    }
    else if (script == "silent")
    {
        // After 17.9 s twelve invitations have gone out and the peer is still waiting in state 1,
        // so reading its state is allowed. The next 0.2 s end the attempt, and no thirteenth
        // invitation is sent.
        h.run(179000);
        QCOMPARE(h.drainPlain(p, false).size(), size_t(12));
        QCOMPARE(rtpMidiPeerState(peer), 1u);
        h.run(2000);
        QVERIFY(h.drainPlain(p, false).empty());
    }
    else if (script == "dataSilent")
    {
        auto in = h.receive(p, false);
        h.send(p, false, a->port, invitationPacket("OK", be32(in.bytes, 8), PlainSsrc, "x"));
        // The control port has been accepted, so the twelve attempts counted here go to the data
        // port. After 18.1 s they are used up.
        h.run(181000);
        QCOMPARE(h.drainPlain(p, true).size(), size_t(12));
    }
    else if (script == "stopsSync")
    {
        acceptAsPlain(h, a, p);
        // No CK is answered from here on. The peer stays active for 29.9 s of silence and has
        // vanished 0.2 s later, which places the limit at about 30 s.
        h.run(299000);
        QCOMPARE(lastState(a, peer), unsigned(RTP_MIDI_PEER_ACTIVE));
        h.run(2000);
    }
    QCOMPARE(lastState(a, peer), state);
    // the manager-style removal from inside updateCallback sent no BY for an ended peer
    for (const auto &s : h.sent)
        QVERIFY(!(s.fromPort == a->port && isCommand(s.bytes, "BY")));
}

void TestRtpMidiSession::paddedInvitationIsAnswered()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *p = h.addPlain();
    h.send(p, false, a->port,
           withTrailing(invitationPacket("IN", 0x1234, PlainSsrc, "Desk"), {0, 0, 0}));
    h.settle();
    auto ok = h.receive(p, false);
    QVERIFY(ok.ok && isCommand(ok.bytes, "OK"));
    QCOMPARE(be32(ok.bytes, 8), 0x1234u);
    // The three padding bytes must not end up in the name.
    QCOMPARE(a->newPeers, std::vector<std::string>{"Desk"});
}

void TestRtpMidiSession::inviterBeyondMaximumIsRefused()
{
    RtpMidiHarness h;
    // 100 is the largest number of peers this session takes, so the invitation with i = 100 is the
    // first one refused.
    auto *b = h.addSession("B", 100);
    std::vector<RtpMidiHarness::Plain *> inviters;
    for (int i = 0; i < 101; ++i)
    {
        auto *p = h.addPlain(false);
        inviters.push_back(p);
        // Token and SSRC differ for each inviter, so that no invitation passes for a repetition of
        // an earlier one.
        h.send(p, false, b->port, invitationPacket("IN", 1000 + i, 0x100 + i, "inviter"));
        h.settle();
    }
    for (int i = 0; i < 101; ++i)
    {
        auto answer = h.receive(inviters[i], false);
        QVERIFY(answer.ok);
        // The answers are read after all invitations have been sent. Each must carry the token of
        // its own inviter, the refusal included.
        QVERIFY2(isCommand(answer.bytes, i < 100 ? "OK" : "NO"), qPrintable(QString::number(i)));
        QCOMPARE(be32(answer.bytes, 8), uint32_t(1000 + i));
    }
    QCOMPARE(b->adopted.size(), size_t(100));

    // a refusing newPeerCallback answers NO as well
    RtpMidiHarness h2;
    auto *c = h2.addSession("C");
    c->refuseNewPeers = true;
    auto *p = h2.addPlain(false);
    h2.send(p, false, c->port, invitationPacket("IN", 7, 8, "x"));
    h2.settle();
    QVERIFY(isCommand(h2.receive(p, false).bytes, "NO"));
}

void TestRtpMidiSession::bitrateLimitIsAnnounced()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *p = h.addPlain();
    _RTP_MIDI_PEER *peer = h.invite(a, p->port);
    acceptAsPlain(h, a, p);
    // 0 means that no remote peer has announced a limit.
    QCOMPARE(rtpMidiSessionMaxRemoteBitrate(a->session), 0u);
    // RL: SSRC, limit 31250 bps
    h.send(p, false, a->port, bytesFromHex("FFFF 524C 5C0A1E55 00007A12"));
    h.settle();
    QCOMPARE(a->updates.back().type, unsigned(RTP_MIDI_UPDATE_BITRATE));
    QCOMPARE(a->updates.back().peer, peer);
    QCOMPARE(rtpMidiSessionMaxRemoteBitrate(a->session), 31250u);
    // from a sender that is no peer: ignored
    auto *stranger = h.addPlain(false);
    // The packet has the SSRC of the real peer but comes from another socket. That the limit stays
    // at 31250 shows that the SSRC alone does not identify a sender.
    h.send(stranger, false, a->port, bytesFromHex("FFFF 524C 5C0A1E55 00000001"));
    h.settle();
    QCOMPARE(rtpMidiSessionMaxRemoteBitrate(a->session), 31250u);
}

void TestRtpMidiSession::restartedRemoteReplacesItsPeer()
{
    RtpMidiHarness h;
    auto *b = h.addSession("B");
    auto *p = h.addPlain();
    h.send(p, false, b->port, invitationPacket("IN", 1, 0x1111, "first run"));
    h.settle();
    QVERIFY(isCommand(h.receive(p, false).bytes, "OK"));
    // the same invitation again (our OK got lost): answered, no new peer
    h.send(p, false, b->port, invitationPacket("IN", 1, 0x1111, "first run"));
    h.settle();
    QVERIFY(isCommand(h.receive(p, false).bytes, "OK"));
    QCOMPARE(b->adopted.size(), size_t(1));
    // the remote restarted with another SSRC from the same address and port
    h.send(p, false, b->port, invitationPacket("IN", 2, 0x2222, "second run"));
    h.settle();
    const auto ok = h.receive(p, false);
    QVERIFY(isCommand(ok.bytes, "OK"));
    QCOMPARE(be32(ok.bytes, 8), 2u);
    QCOMPARE(b->adopted.size(), size_t(2));
    // The replaced peer is announced as removed on B's side. The old pointer is only compared
    // here, not passed to the kit.
    QCOMPARE(lastState(b, b->adopted[0]), unsigned(RTP_MIDI_PEER_REMOVED));
    QCOMPARE(QString::fromUtf8(rtpMidiPeerName(b->adopted[1])), QStringLiteral("second run"));
    // The second run has invited on the control port only, so its peer is still waiting for the
    // data port.
    QCOMPARE(rtpMidiPeerState(b->adopted[1]), unsigned(RTP_MIDI_PEER_ESTABLISHING));
}

void TestRtpMidiSession::removeInsideUpdateCallback()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *b = h.addSession("B");
    a->onUpdate = removeWhenActive;
    _RTP_MIDI_PEER *peer = h.invite(a, b->port);
    h.run(20000);
    // A removed its peer on reaching state 3: BY went out and B's peer ended
    bool bye = false;
    for (const auto &s : h.sent)
        bye = bye || (s.fromPort == a->port && s.toPort == b->port && isCommand(s.bytes, "BY"));
    QVERIFY(bye);
    QCOMPARE(lastState(b, b->adopted.at(0)), unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE));
    // nothing about the removed peer after the state 3 announcement
    QCOMPARE(a->updates.back().peer, peer);
    QCOMPARE(a->updates.back().state, unsigned(RTP_MIDI_PEER_ACTIVE));
    const size_t count = a->updates.size();
    // 40 s is longer than the silence limit and several sync intervals, so a timer left over from
    // the removed peer would show up as another update.
    h.run(400000);
    QCOMPARE(a->updates.size(), count);
}

void TestRtpMidiSession::removeAndFreeCallNoUpdate()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *b = h.addSession("B");
    auto *c = h.addSession("C");
    _RTP_MIDI_PEER *ab = h.invite(a, b->port);
    _RTP_MIDI_PEER *ac = h.invite(a, c->port);
    h.run(20000);
    QCOMPARE(rtpMidiPeerState(ab), unsigned(RTP_MIDI_PEER_ACTIVE));
    QCOMPARE(rtpMidiPeerState(ac), unsigned(RTP_MIDI_PEER_ACTIVE));

    const size_t sentBefore = h.sent.size();
    // The flag makes the harness count updates that arrive while the call is running. The program
    // asking for a removal already knows of it, so none may come.
    a->insideCall = true;
    rtpMidiSessionPeerRemove(a->session, ab);
    a->insideCall = false;
    QCOMPARE(a->updatesInside, 0u);
    // The removal sends exactly one packet, the BY to the control port of B. The connection to C
    // is left alone.
    QCOMPARE(h.sent.size(), sentBefore + 1);
    QVERIFY(isCommand(h.sent.back().bytes, "BY"));
    QCOMPARE(h.sent.back().toPort, b->port);
    h.settle();
    QCOMPARE(lastState(b, b->adopted.at(0)), unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE));

    h.freeSession(a);
    QCOMPARE(a->updatesInside, 0u);
    // Freeing the session says BY to the peer still left, which is C, as B's was removed above.
    QVERIFY(isCommand(h.sent.back().bytes, "BY"));
    QCOMPARE(h.sent.back().toPort, c->port);
    h.settle();
    QCOMPARE(lastState(c, c->adopted.at(0)), unsigned(RTP_MIDI_PEER_DISCONNECTED_REMOTE));
}

void TestRtpMidiSession::invalidAddressGivesNoPeer_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("port");
    QTest::newRow("octet above 255") << QByteArray("127.0.0.300") << 5004;
    QTest::newRow("letters") << QByteArray("abc") << 5004;
    QTest::newRow("empty") << QByteArray("") << 5004;
    QTest::newRow("port 0") << QByteArray("127.0.0.1") << 0;
    // The data port is the control port plus one, which would be 65536 here and does not exist.
    QTest::newRow("no data port above") << QByteArray("127.0.0.1") << 65535;
}

void TestRtpMidiSession::invalidAddressGivesNoPeer()
{
    QFETCH(QByteArray, address);
    QFETCH(int, port);
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    // The address is passed with its length. A refused address gives a null peer at once, and no
    // packet may leave.
    QVERIFY(!rtpMidiSessionPeerAdd(a->session, address.constData(), uint64_t(address.size()),
                                   uint16_t(port), 0, nullptr));
    QVERIFY(h.sent.empty());
}

namespace {
// A scripted peer's socket pair on 127.0.0.1 (control port p, data port p + 1).
bool bindPair(QUdpSocket &control, QUdpSocket &data)
{
    // Port 0 lets the system choose the control port. If the port above it is taken, the control
    // socket is closed and another pair is tried, up to 50 times.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (!control.bind(QHostAddress::LocalHost, 0))
            continue;
        if (data.bind(QHostAddress::LocalHost, quint16(control.localPort() + 1)))
            return true;
        control.close();
    }
    return false;
}

// Waits up to 3 s of real time and keeps the event loop running meanwhile. A time-out gives an
// empty array, which fails the startsWith checks of the caller.
QByteArray nextDatagram(QUdpSocket &socket)
{
    QElapsedTimer clock;
    clock.start();
    while (!socket.hasPendingDatagrams() && clock.elapsed() < 3000)
        QTest::qWait(10);
    return socket.hasPendingDatagrams() ? socket.receiveDatagram().data() : QByteArray();
}

// One RTP-MIDI datagram holding a single SysEx, sized to total bytes.
QByteArray sysexDatagram(uint16_t sequence, uint32_t ssrc, int total, QByteArray *sysex)
{
    // 12 bytes of RTP header and 2 of section header go off the total: 3016 leaves a SysEx of 3002
    // bytes, 4000 one of 3986. The length field has 12 bits, so 4095 is the most it can express.
    const int listLength = total - 12 - 2;
    *sysex = QByteArray(listLength, 0);
    (*sysex)[0] = char(0xF0);
    // The mask keeps the data bytes below 0x80. The sequence number is mixed in so that two
    // messages have different contents.
    for (int i = 1; i < listLength - 1; ++i)
        (*sysex)[i] = char((i * 7 + sequence) & 0x7F);
    (*sysex)[listLength - 1] = char(0xF7);
    QByteArray d;
    d.append(char(0x80)).append(char(0x61));
    d.append(char(sequence >> 8)).append(char(sequence & 0xFF));
    d.append(QByteArray(4, 0)); // timestamp
    for (int s = 24; s >= 0; s -= 8)
        d.append(char((ssrc >> s) & 0xFF));
    // long command section header: B = 1, 12-bit length
    d.append(char(0x80 | (listLength >> 8))).append(char(listLength & 0xFF));
    d.append(*sysex);
    return d;
}
} // namespace

void TestRtpMidiSession::largeSysexThroughTheProgram()
{
    RtpMidiLibrary::setLibraryPath(qEnvironmentVariable("VT_BIN_DIR") +
                                   QStringLiteral("/libRtpMidi.so"));
    // VT_BIN_DIR has to name the directory with libRtpMidi.so, otherwise the test ends here with
    // the loader's error text.
    QVERIFY2(RtpMidiLibrary::instance().isLoaded(),
             qPrintable(RtpMidiLibrary::instance().errorText()));
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    // These sockets only find a free pair of ports. They are closed again before createSession,
    // because the session needs the same two.
    QUdpSocket sessionProbe, sessionProbeData;
    QVERIFY(bindPair(sessionProbe, sessionProbeData));
    const int port = sessionProbe.localPort();
    sessionProbe.close();
    sessionProbeData.close();
    VtMidiSession *session = manager->addSession();
    session->setPort(port);
    session->setBonjourName(QStringLiteral("Big SysEx"));
    QVERIFY(manager->createSession(session->id()));
    // The virtual port is found under the Bonjour name, so the name has to be set before the
    // session is created.
    VtMidiVirtualPort *virtualPort =
        VtMidiVirtualManager::instance()->findPort(QStringLiteral("Big SysEx"));
    QVERIFY(virtualPort);
    std::mutex mutex;
    QList<QByteArray> delivered;
    // The observer refers to local variables, so it is taken off again at the end of the test. The
    // mutex guards the list between the observer and count().
    virtualPort->setDeliveryObserver([&](const QByteArray &message) {
        std::lock_guard<std::mutex> lock(mutex);
        delivered << message;
    });

    // The peer invites the session on both ports.
    QUdpSocket control, data;
    QVERIFY(bindPair(control, data));
    auto in = invitationPacket("IN", 0xABCD, PlainSsrc, "Desk");
    const QByteArray invitation(reinterpret_cast<const char *>(in.data()), int(in.size()));
    control.writeDatagram(invitation, QHostAddress::LocalHost, quint16(port));
    QVERIFY(nextDatagram(control).startsWith(QByteArray("\xff\xffOK", 4)));
    data.writeDatagram(invitation, QHostAddress::LocalHost, quint16(port + 1));
    QVERIFY(nextDatagram(data).startsWith(QByteArray("\xff\xffOK", 4)));

    QList<QByteArray> sent;
    uint16_t sequence = 100;
    // Each SysEx arrives in a single datagram, far longer than the 1200-byte lists the kit itself
    // sends. They have to come out whole and in order.
    for (int total : {3016, 4000})
    {
        QByteArray sysex;
        const QByteArray datagram = sysexDatagram(sequence++, PlainSsrc, total, &sysex);
        QCOMPARE(datagram.size(), total);
        QCOMPARE(data.writeDatagram(datagram, QHostAddress::LocalHost, quint16(port + 1)),
                 qint64(total));
        sent << sysex;
    }
    auto count = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return delivered.size();
    };
    // Repeats the comparison with the event loop running until both messages are there or the
    // time-out of Qt Test is reached.
    QTRY_COMPARE(count(), 2);
    QCOMPARE(delivered.at(0), sent.at(0));
    QCOMPARE(delivered.at(1), sent.at(1));
    virtualPort->setDeliveryObserver({});
    QVERIFY(manager->removeSession(session->id()));
}

QTEST_GUILESS_MAIN(TestRtpMidiSession)
#include "test_session.moc"

/*
 * Checks how MIDI commands are packed into RTP packets and read back out of them. The decoding
 * tests write packet bytes by hand, send them from a scripted peer and compare the messages the
 * kit session hands on. The encoding tests pass MIDI bytes to rtpMidiSessionSendMidiData and take
 * apart what arrives at that peer. The last two tests join two kit sessions instead, so that both
 * directions meet. A connection has to exist before MIDI flows, so inviteKit or h.invite with a
 * run comes first, and a packet sent to the kit needs a settle or run before its messages can be
 * compared.
 */
#include "RtpMidiHarness.h"

#include <QtTest>

namespace {

// Goes into the invitations as well as the RTP headers, so that the packets carry the SSRC the kit
// learnt from the invitation.
constexpr uint32_t PlainSsrc = 0x5C0A1E55;

// A scripted peer that invites the kit session on both ports (the kit's peer is then in
// state 2 and takes MIDI); returns the kit session's SSRC.
uint32_t inviteKit(RtpMidiHarness &h, RtpMidiHarness::Endpoint *kit, RtpMidiHarness::Plain *p)
{
    h.send(p, false, kit->port, invitationPacket("IN", 77, PlainSsrc, "plain"));
    h.settle();
    const auto ok = h.receive(p, false);
    h.send(p, true, kit->port + 1, invitationPacket("IN", 77, PlainSsrc, "plain"));
    h.settle();
    const auto okData = h.receive(p, true);
    // Both ports have to answer OK. The result 0 stands for failure, so that callers can wrap the
    // call in QVERIFY.
    if (!ok.ok || !isCommand(ok.bytes, "OK") || !okData.ok || !isCommand(okData.bytes, "OK"))
        return 0;
    // In the OK the SSRC of the answering side sits at byte 12, behind the token at byte 8.
    return be32(ok.bytes, 12);
}

// RTP header (version 2, payload type 97, marker set) with the scripted peer's SSRC,
// followed by a MIDI command section written out in hex.
std::vector<uint8_t> rtpPacket(uint16_t seq, uint32_t timestamp, const QByteArray &section)
{
    // 0xE1 is the marker bit 0x80 plus 97. Numbers go out high byte first: sequence 258 becomes 01
    // 02.
    std::vector<uint8_t> b = {0x80, 0xE1, uint8_t(seq >> 8), uint8_t(seq)};
    for (uint32_t v : {timestamp, PlainSsrc})
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    // The section is copied as written, without a check of its length field, so a fixture can
    // declare more bytes than it holds.
    const auto rest = bytesFromHex(section.constData());
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// Gives the messages as hex strings in delivery order. Delta times are left out here; deltaTimes
// checks them.
QStringList received(const RtpMidiHarness::Endpoint *e)
{
    QStringList l;
    for (const auto &m : e->midi)
        l << QString::fromStdString(hexFromBytes(m.bytes));
    return l;
}

// Builds a section with a long header: 0x80 marks a 12-bit length, here 0x03C = 60 bytes. These
// are 3 bytes for the first note and 19 times 3 for the others (delta time 0, note, velocity),
// which leave out 90 as running status. Another number of notes needs another length.
QByteArray twentyNotes()
{
    QByteArray s = "80 3C 90 00 7F";
    for (int n = 1; n < 20; ++n)
        s +=
            QByteArray(" 00 ") + QByteArray::number(n, 16).rightJustified(2, '0').toUpper() + " 7F";
    return s;
}

// The same twenty notes as complete messages, because the decoder has to put the running status
// back in front of each note.
QStringList twentyNoteMessages()
{
    QStringList l;
    for (int n = 0; n < 20; ++n)
        l << QStringLiteral("90 %1 7F").arg(n, 2, 16, QLatin1Char('0')).toUpper();
    return l;
}

} // namespace

class TestRtpMidiPayload : public QObject
{
    Q_OBJECT

private slots:
    void decodeFixtures_data();
    void decodeFixtures();
    void deltaTimes();
    void encodeFixtures_data();
    void encodeFixtures();
    void longSysexIsSegmented();
    void oversizeSysexIsDropped();
    void twoSessionsExchangeWithoutLoss();
};

void TestRtpMidiPayload::decodeFixtures_data()
{
    // each packet: "sequence number|command section"
    QTest::addColumn<QStringList>("packets");
    QTest::addColumn<QStringList>("expected");
    // An empty text means that the log is not checked, not that it has to be empty.
    QTest::addColumn<QString>("logged");

    QTest::newRow("one note on") << QStringList{"1|03 90 3C 7F"} << QStringList{"90 3C 7F"} << "";
    // The list is 0x0A = 10 bytes long: 3 for the first note, 3 for the second with its delta time
    // 05, and 4 for the third, whose delta time 81 00 takes two bytes.
    QTest::newRow("running status and delta times")
        << QStringList{"1|0A 90 3C 7F 05 3E 7F 81 00 40 00"}
        << QStringList{"90 3C 7F", "90 3E 7F", "90 40 00"} << "";
    QTest::newRow("long header with 20 messages")
        << QStringList{"1|" + QString::fromLatin1(twentyNotes())} << twentyNoteMessages() << "";
    QTest::newRow("system common and real-time")
        << QStringList{"1|07 F1 12 00 F8 00 C3 05"} << QStringList{"F1 12", "F8", "C3 05"} << "";
    QTest::newRow("SysEx in one packet")
        << QStringList{"1|06 F0 7D 01 02 03 F7"} << QStringList{"F0 7D 01 02 03 F7"} << "";
    // A segment that goes on later ends in F0, and a continuation starts with F7. Only the last
    // one ends in F7, and the message comes out once, joined, without the inner markers.
    QTest::newRow("SysEx across three packets")
        << QStringList{"1|04 F0 7D 01 F0", "2|04 F7 02 03 F0", "3|03 F7 04 F7"}
        << QStringList{"F0 7D 01 02 03 04 F7"} << "";
    // F4 at the end of a continuation cancels the SysEx: its bytes are discarded, and the note in
    // the next packet still gets through.
    QTest::newRow("cancelled SysEx")
        << QStringList{"1|04 F0 7D 01 F0", "2|03 F7 02 F4", "3|03 90 3C 7F"}
        << QStringList{"90 3C 7F"} << "cancelled a SysEx";
    // Real-time bytes are handed on as they are met, so F8 and FE come out before the SysEx, which
    // is complete only at its F7.
    QTest::newRow("real-time bytes inside a SysEx")
        << QStringList{"1|08 F0 7D 01 F8 02 FE 03 F7"}
        << QStringList{"F8", "FE", "F0 7D 01 02 03 F7"} << "";
    // 0x43 is the journal flag 0x40 plus a list length of 3. The bytes 00 00 07 behind the list
    // belong to the journal and must not be read as commands.
    QTest::newRow("packet with a journal") << QStringList{"1|43 90 3C 7F 00 00 07", "2|03 80 3C 00"}
                                           << QStringList{"90 3C 7F", "80 3C 00"} << "";
    // The second packet 10 and the older 9 are both dropped. Packet 11 shows that neither moved
    // the expected sequence number.
    QTest::newRow("repeated and older sequence numbers")
        << QStringList{"10|03 90 01 7F", "10|03 90 02 7F", "9|03 90 03 7F", "11|03 90 04 7F"}
        << QStringList{"90 01 7F", "90 04 7F"} << "dropped repeated MIDI packet 10";
    // 0 follows 65535. A plain "greater than" comparison would take the second packet for an old
    // one.
    QTest::newRow("sequence wraps around") << QStringList{"65535|03 90 01 7F", "0|03 90 02 7F"}
                                           << QStringList{"90 01 7F", "90 02 7F"} << "";
    // Packet 2 is missing (3 - 1 - 1 = 1 lost), so the SysEx begun in packet 1 is given up. Its
    // tail in packet 3 must not come out as a message, and packet 4 decodes normally again.
    QTest::newRow("lost packet inside a SysEx")
        << QStringList{"1|04 F0 7D 01 F0", "3|03 F7 04 F7", "4|03 90 3C 7F"}
        << QStringList{"90 3C 7F"} << "lost 1 MIDI packets";
    // The header promises 5 bytes and 3 follow. Nothing of such a list is delivered, not even the
    // note that is complete.
    QTest::newRow("list longer than the packet")
        << QStringList{"1|05 90 3C 7F", "2|03 80 3C 00"} << QStringList{"80 3C 00"}
        << "command list longer than the packet";
    QTest::newRow("data byte without status")
        << QStringList{"1|03 3C 7F 00"} << QStringList{} << "data byte without a running status";
    QTest::newRow("SysEx without its end")
        << QStringList{"1|03 F0 7D 01"} << QStringList{} << "SysEx segment without its end byte";
}

void TestRtpMidiPayload::decodeFixtures()
{
    QFETCH(QStringList, packets);
    QFETCH(QStringList, expected);
    QFETCH(QString, logged);
    RtpMidiHarness h;
    auto *b = h.addSession("B");
    auto *p = h.addPlain();
    // Stops the test here if the peer was not accepted, before b->adopted is read below.
    QVERIFY(inviteKit(h, b, p));
    for (const QString &packet : packets)
    {
        const QStringList parts = packet.split('|');
        h.send(p, true, b->port + 1,
               rtpPacket(uint16_t(parts[0].toUInt()), 1234, parts[1].toLatin1()));
        // Settling after each packet keeps the order of the fixture, which the rows on repeated
        // and lost packets depend on.
        h.settle();
    }
    QCOMPARE(received(b), expected);
    if (!logged.isEmpty())
    {
        bool found = false;
        for (const auto &line : h.logLines)
            found = found || QString::fromStdString(line).contains(logged);
        QVERIFY2(found, qPrintable(logged));
    }
    // Messages have to be credited to the peer the kit adopted for the invitation.
    for (const auto &m : b->midi)
        QCOMPARE(m.peer, b->adopted.at(0));
}

void TestRtpMidiPayload::deltaTimes()
{
    RtpMidiHarness h;
    auto *b = h.addSession("B");
    auto *p = h.addPlain();
    QVERIFY(inviteKit(h, b, p));
    // Z set: the first command has a delta time of 10; then 5 and 128
    h.send(p, true, b->port + 1, rtpPacket(1, 0, "2B 0A 90 3C 7F 05 3E 7F 81 00 40 00"));
    h.settle();
    // The size is checked first, as a failed QCOMPARE leaves the function before the elements are
    // indexed.
    QCOMPARE(b->midi.size(), size_t(3));
    // The reported delta is the running sum within the packet: 10, then 10 + 5 = 15, then 15 + 128
    // = 143. The header 0x2B is the Z flag 0x20 plus a length of 11.
    QCOMPARE(b->midi[0].delta, 10);
    QCOMPARE(b->midi[1].delta, 15);
    QCOMPARE(b->midi[2].delta, 143);
}

void TestRtpMidiPayload::encodeFixtures_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<uint>("delta");
    QTest::addColumn<QString>("section");
    QTest::newRow("one note on") << QByteArray("90 3C 7F") << 0u << "03 90 3C 7F";
    // The input mixes a repeated status with a running one. Both come out alike: the second 90 is
    // left out, and a delta time of 0 separates the messages, which makes 9 bytes.
    QTest::newRow("running status")
        << QByteArray("90 3C 7F 90 3E 7F 40 00") << 0u << "09 90 3C 7F 00 3E 7F 00 40 00";
    QByteArray notes;
    for (int n = 0; n < 20; ++n)
        notes += "90 " + QByteArray::number(n, 16).rightJustified(2, '0') + " 7F ";
    QTest::newRow("long header with 20 messages")
        << notes << 0u << QString::fromLatin1(twentyNotes());
    // A first delta time other than 0 sets the Z flag and counts towards the length: 0x20 plus 4
    // bytes gives 24.
    QTest::newRow("first delta time") << QByteArray("B0 07 64") << 5u << "24 05 B0 07 64";
    // F1 ends the running status, so the second note on has to spell out its 90 again.
    QTest::newRow("status cancelled by system common")
        << QByteArray("90 3C 7F F1 12 90 3E 7F") << 0u << "0A 90 3C 7F 00 F1 12 00 90 3E 7F";
    QTest::newRow("SysEx in one packet")
        << QByteArray("F0 7D 01 02 03 F7") << 0u << "06 F0 7D 01 02 03 F7";
    // F8 is moved in front of the SysEx that surrounded it, which leaves the SysEx in one piece.
    QTest::newRow("real-time inside a SysEx")
        << QByteArray("F0 7D F8 01 F7") << 0u << "06 F8 00 F0 7D 01 F7";
    // 80 3C lacks its last data byte. It is left out while the complete note before it is sent.
    QTest::newRow("incomplete message dropped")
        << QByteArray("90 3C 7F 80 3C") << 0u << "03 90 3C 7F";
}

void TestRtpMidiPayload::encodeFixtures()
{
    QFETCH(QByteArray, input);
    QFETCH(uint, delta);
    QFETCH(QString, section);
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *p = h.addPlain();
    const uint32_t ssrc = inviteKit(h, a, p);
    QVERIFY(ssrc);
    const auto bytes = bytesFromHex(input.constData());
    // The clock is set to a value wider than 32 bits, so that the check of the timestamp below
    // shows the upper part being cut off.
    RtpMidiHarness::setNow(0x123456789ULL);
    QVERIFY(rtpMidiSessionSendMidiData(a->session, delta, bytes.data(), bytes.size()) > 0);
    const auto r = h.receive(p, true);
    QVERIFY(r.ok);
    QCOMPARE(r.fromPort, a->port + 1);
    QVERIFY(r.bytes.size() > 12);
    QCOMPARE(int(r.bytes[0]), 0x80);
    QCOMPARE(int(r.bytes[1]), 0x80 | 97);
    QCOMPARE(be32(r.bytes, 4), 0x23456789u); // the kit's clock, cut to 32 bits
    QCOMPARE(be32(r.bytes, 8), ssrc);
    const std::vector<uint8_t> rest(r.bytes.begin() + 12, r.bytes.end());
    // Everything behind the 12-byte header is compared, so extra bytes after the command list
    // would fail the test too.
    QCOMPARE(QString::fromStdString(hexFromBytes(rest)), section);
    // the next packet carries the next sequence number
    const uint16_t seq = uint16_t(r.bytes[2] << 8 | r.bytes[3]);
    rtpMidiSessionSendMidiData(a->session, 0, bytes.data(), bytes.size());
    const auto next = h.receive(p, true);
    // The cast to 16 bits lets the check hold when the first packet had sequence number 65535 and
    // the next has 0.
    QCOMPARE(uint16_t(next.bytes[2] << 8 | next.bytes[3]), uint16_t(seq + 1));
}

void TestRtpMidiPayload::longSysexIsSegmented()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *p = h.addPlain();
    QVERIFY(inviteKit(h, a, p));
    std::vector<uint8_t> sysex{0xF0};
    // The remainder by 0x7F keeps the bytes within 0 to 126, so none of them can be taken for a
    // status byte.
    for (int i = 0; i < 3000; ++i)
        sysex.push_back(uint8_t(i % 0x7F));
    sysex.push_back(0xF7);
    QCOMPARE(rtpMidiSessionSendMidiData(a->session, 0, sysex.data(), sysex.size()), 1);
    std::vector<std::vector<uint8_t>> lists;
    // Ends at the segment that closes with F7. A receive without a packet ends it as well, so a
    // missing segment fails the checks below instead of looping on.
    for (;;)
    {
        const auto r = h.receive(p, true);
        if (!r.ok)
            break;
        QVERIFY(r.bytes[12] & 0x80); // long header
        const size_t length = size_t((r.bytes[12] & 0x0F) << 8 | r.bytes[13]);
        QCOMPARE(r.bytes.size(), 14 + length);
        // With two marker bytes in each list, 1200 bytes hold at most 1198 data bytes. Two lists
        // would carry 2396 of the 3000, hence the three expected below.
        QVERIFY(length <= 1200);
        lists.emplace_back(r.bytes.begin() + 14, r.bytes.end());
        if (lists.back().back() == 0xF7)
            break;
    }
    QCOMPARE(lists.size(), size_t(3));
    QCOMPARE(int(lists[0].front()), 0xF0);
    QCOMPARE(int(lists[0].back()), 0xF0);
    QCOMPARE(int(lists[1].front()), 0xF7);
    QCOMPARE(int(lists[1].back()), 0xF0);
    QCOMPARE(int(lists[2].front()), 0xF7);
    std::vector<uint8_t> joined{0xF0};
    // Drops the first and last byte of each segment, which are markers, and puts one F0 and one F7
    // around the rest.
    for (const auto &l : lists)
        joined.insert(joined.end(), l.begin() + 1, l.end() - 1);
    joined.push_back(0xF7);
    QCOMPARE(joined, sysex);
}

void TestRtpMidiPayload::oversizeSysexIsDropped()
{
    RtpMidiHarness h;
    auto *a = h.addSession("A");
    auto *b = h.addSession("B");
    h.invite(a, b->port);
    h.run(20000);
    // 65535 bytes is the largest size that gets through; one byte more is dropped. The note sent
    // afterwards proves that the session carries on.
    for (size_t size : {size_t(65535), size_t(65536)})
    {
        std::vector<uint8_t> sysex(size, 0x11);
        sysex.front() = 0xF0;
        sysex.back() = 0xF7;
        rtpMidiSessionSendMidiData(a->session, 0, sysex.data(), sysex.size());
        h.run(100);
    }
    const uint8_t note[] = {0x90, 0x3C, 0x7F};
    rtpMidiSessionSendMidiData(a->session, 0, note, 3);
    h.run(100);
    QCOMPARE(b->midi.size(), size_t(2));
    QCOMPARE(b->midi[0].bytes.size(), size_t(65535));
    QCOMPARE(hexFromBytes(b->midi[1].bytes), std::string("90 3C 7F"));
    bool logged = false;
    for (const auto &l : h.logLines)
        logged = logged || l.find("dropped a SysEx longer than 65535") != std::string::npos;
    QVERIFY(logged);
}

void TestRtpMidiPayload::twoSessionsExchangeWithoutLoss()
{
    RtpMidiHarness h;
    h.delay = 30;
    auto *a = h.addSession("A");
    auto *b = h.addSession("B");
    h.invite(a, b->port);
    h.run(20000);
    QCOMPARE(b->adopted.size(), size_t(1));

    std::vector<std::vector<uint8_t>> expected;
    for (int i = 0; i < 1000; ++i)
    {
        const uint8_t note = uint8_t(i % 128);
        const std::vector<uint8_t> on = {uint8_t(0x90 | (i % 16)), note, 0x64};
        const std::vector<uint8_t> off = {uint8_t(0x80 | (i % 16)), note, 0x00};
        // Both sessions send the same messages at the same time, so one expected list serves for
        // both receivers. It ends with 2000 notes and 10 SysEx.
        for (auto *e : {a, b})
        {
            rtpMidiSessionSendMidiData(e->session, 0, on.data(), on.size());
            rtpMidiSessionSendMidiData(e->session, 0, off.data(), off.size());
        }
        expected.push_back(on);
        expected.push_back(off);
        // True for i = 50, 150 up to 950. Each SysEx is 1001 bytes long and starts its data with i
        // / 100, so a swapped pair would show.
        if (i % 100 == 50)
        {
            std::vector<uint8_t> sysex{0xF0, 0x7D, uint8_t(i / 100)};
            for (int k = 0; k < 997; ++k)
                sysex.push_back(uint8_t((k + i) & 0x7F));
            sysex.push_back(0xF7);
            for (auto *e : {a, b})
                rtpMidiSessionSendMidiData(e->session, 0, sysex.data(), sysex.size());
            expected.push_back(sysex);
        }
        // Lets 5 ms pass after ten rounds, so that packets are under way in both directions while
        // more are being sent.
        if (i % 10 == 9)
            h.run(50);
    }
    h.run(30000);
    for (auto *e : {a, b})
    {
        QCOMPARE(e->midi.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(e->midi[i].bytes == expected[i], qPrintable(QString::number(i)));
    }
    // B's last receiver feedback names the last packet A sent it
    uint16_t lastSent = 0, lastFeedback = 0;
    bool haveFeedback = false;
    // h.sent is walked from start to end, so the last match stays. The first byte 0x80 picks RTP
    // packets out of A's data port traffic, where CK packets start with FF.
    for (const auto &s : h.sent)
    {
        if (s.fromPort == a->port + 1 && s.toPort == b->port + 1 && s.bytes[0] == 0x80)
            lastSent = uint16_t(s.bytes[2] << 8 | s.bytes[3]);
        if (s.fromPort == b->port && s.toPort == a->port && isCommand(s.bytes, "RS"))
        {
            lastFeedback = uint16_t(s.bytes[8] << 8 | s.bytes[9]);
            haveFeedback = true;
        }
    }
    QVERIFY(haveFeedback);
    QCOMPARE(lastFeedback, lastSent);
    bool rsLogged = false;
    for (const auto &l : h.logLines)
        rsLogged = rsLogged || l.find("A: peer B received our packets up to sequence number " +
                                      std::to_string(lastSent)) != std::string::npos;
    QVERIFY(rsLogged);
}

QTEST_GUILESS_MAIN(TestRtpMidiPayload)
#include "test_payload.moc"

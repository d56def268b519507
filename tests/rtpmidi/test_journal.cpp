#include "MidiChannelState.h"
#include "MidiPayload.h"
#include "RecoveryJournal.h"
#include "RtpMidiHarness.h"

#include <QtTest>

#include <random>

using rtpmidi::MidiChannelState;
using rtpmidi::RecoveryJournal;

namespace {

bool isRtpMidi(const std::vector<uint8_t> &b)
{
    return b.size() >= 12 && (b[0] >> 6) == 2;
}

// 500 mixed channel commands on four channels: notes on and off, controllers, programs and
// the pitch wheel, from a fixed seed.
std::vector<std::vector<uint8_t>> mixedCommands(int count)
{
    std::mt19937 random(6295);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    std::vector<std::vector<uint8_t>> commands;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t ch = uint8_t(pick(4));
        switch (pick(6))
        {
        case 0:
        case 1:
            commands.push_back(
                {uint8_t(0x90 | ch), uint8_t(36 + pick(48)), uint8_t(1 + pick(127))});
            break;
        case 2:
            // half of the note-offs as note-on with velocity 0
            commands.push_back(
                {uint8_t((pick(2) ? 0x80 : 0x90) | ch), uint8_t(36 + pick(48)), uint8_t(0)});
            break;
        case 3:
            commands.push_back({uint8_t(0xB0 | ch), uint8_t(pick(120)), uint8_t(pick(128))});
            break;
        case 4:
            commands.push_back({uint8_t(0xC0 | ch), uint8_t(pick(128))});
            break;
        default:
            commands.push_back({uint8_t(0xE0 | ch), uint8_t(pick(128)), uint8_t(pick(128))});
            break;
        }
    }
    return commands;
}

QString describe(const MidiChannelState &s)
{
    QStringList notes;
    for (int n = 0; n < 128; ++n)
        if (s.notes[n])
            notes << QString::number(n);
    QStringList controllers;
    for (int c = 0; c < 128; ++c)
        if (s.controllers[c] >= 0)
            controllers << QStringLiteral("%1=%2").arg(c).arg(s.controllers[c]);
    return QStringLiteral("notes [%1] controllers [%2] program %3 wheel %4")
        .arg(notes.join(' '), controllers.join(' '))
        .arg(s.program)
        .arg(s.wheel);
}

} // namespace

class TestRtpMidiJournal : public QObject
{
    Q_OBJECT

private slots:
    void journalRoundTrip();
    void lossyRelayKeepsReceiverInStep_data();
    void lossyRelayKeepsReceiverInStep();
    void journalPacketDecodesInTshark();

private:
    // Connects a sender and a receiver through the relay, sends the commands one per packet and
    // lets the guard packets and the receiver's feedback run out. Returns the receiver's peer.
    void exchange(RtpMidiHarness &h, int burstAt, QString *pcap);
    MidiChannelState m_sent[16];
    MidiChannelState m_received[16];
};

void TestRtpMidiJournal::journalRoundTrip()
{
    RecoveryJournal journal;
    journal.reset(1000);
    QVERIFY(journal.empty());
    QVERIFY(journal.encode(1000).empty());
    journal.record(1000, {0x92, 60, 100});
    journal.record(1000, {0x92, 61, 90});
    journal.record(1001, {0x82, 61, 0});
    journal.record(1001, {0xB2, 7, 99});
    journal.record(1002, {0xC2, 12});
    journal.record(1002, {0xE2, 0x11, 0x40});
    journal.record(1002, {0xF8}); // not journalled
    journal.noteSent(1003);

    const std::vector<uint8_t> bytes = journal.encode(1004);
    QVERIFY(!bytes.empty());
    RecoveryJournal::Contents contents;
    std::string why;
    QVERIFY2(RecoveryJournal::decode(bytes.data(), bytes.size(), contents, &why), why.c_str());
    QCOMPARE(contents.checkpoint, uint16_t(999));
    QCOMPARE(contents.channels.size(), size_t(1));
    const auto &c = contents.channels.front();
    QCOMPARE(c.channel, 2);
    QVERIFY(c.hasProgram && c.program == 12);
    QCOMPARE(c.controllers, (std::vector<std::pair<uint8_t, uint8_t>>{{7, 99}}));
    QVERIFY(c.hasWheel && c.wheel == (0x11 | 0x40 << 7));
    QCOMPARE(c.noteOns, (std::vector<std::pair<uint8_t, uint8_t>>{{60, 100}}));
    QCOMPARE(c.noteOffs, std::vector<uint8_t>{61});

    // A receiver that saw none of it: brought to the sender's state, once.
    MidiChannelState receiver[16];
    receiver[2].notes[61] = 50;
    const auto commands = RecoveryJournal::recover(contents, receiver);
    QCOMPARE(commands.size(), size_t(5)); // program, controller, wheel, note-off, note-on
    QCOMPARE(commands.front(), (std::vector<uint8_t>{0xC2, 12}));
    QCOMPARE(commands.back(), (std::vector<uint8_t>{0x92, 60, 100}));
    QVERIFY(RecoveryJournal::recover(contents, receiver).empty());

    // Feedback trims: what the receiver has is no longer journalled.
    journal.acknowledge(1001);
    QVERIFY(RecoveryJournal::decode(journal.encode(1004).data(), journal.encode(1004).size(),
                                    contents, nullptr));
    QCOMPARE(contents.checkpoint, uint16_t(1001));
    QVERIFY(contents.channels.front().controllers.empty());
    QVERIFY(contents.channels.front().noteOns.empty());
    journal.acknowledge(5000); // never sent: ignored
    QCOMPARE(journal.checkpoint(), uint16_t(1001));
    journal.acknowledge(1003);
    QVERIFY(journal.empty());

    // Cut journals are refused without reading past their end.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[n ? n : 1]);
        std::copy(bytes.begin(), bytes.begin() + n, cut.get());
        QVERIFY(!RecoveryJournal::decode(cut.get(), n, contents, nullptr));
    }
}

void TestRtpMidiJournal::exchange(RtpMidiHarness &h, int burstAt, QString *pcap)
{
    auto *a = h.addSession("Sender");
    auto *b = h.addSession("Receiver");
    _RTP_MIDI_PEER *ab = h.invite(a, b->port);
    h.run(20000);
    QCOMPARE(rtpMidiPeerState(ab), unsigned(RTP_MIDI_PEER_ACTIVE));

    // The relay drops every third MIDI datagram from A to B, and a burst of 20 in a row.
    int midiDatagrams = 0;
    const uint16_t from = uint16_t(a->port + 1), to = uint16_t(b->port + 1);
    h.relayDrop = [&](uint16_t fromPort, uint16_t toPort, const std::vector<uint8_t> &bytes) {
        if (fromPort != from || toPort != to || !isRtpMidi(bytes))
            return false;
        ++midiDatagrams;
        const bool inBurst =
            burstAt > 0 && midiDatagrams >= burstAt && midiDatagrams < burstAt + 20;
        return inBurst || midiDatagrams % 3 == 0;
    };

    for (MidiChannelState &s : m_sent)
        s = MidiChannelState();
    for (const auto &command : mixedCommands(500))
    {
        QCOMPARE(rtpMidiSessionSendMidiData(a->session, 0, command.data(), command.size()), 1);
        MidiChannelState::apply(m_sent, command.data(), command.size());
        h.run(10); // 1 ms: back to back
    }
    // Guard packets and the receiver's feedback settle what the last packets lost.
    h.run(100000);
    h.relayDrop = nullptr;
    QVERIFY(h.dropped >= 500 / 3);

    for (MidiChannelState &s : m_received)
        s = MidiChannelState();
    for (const auto &m : b->midi)
        MidiChannelState::apply(m_received, m.bytes.data(), m.bytes.size());
    if (pcap)
    {
        *pcap = QCoreApplication::applicationDirPath() + QStringLiteral("/rtpmidi_journal.pcap");
        QVERIFY(h.writePcap(pcap->toStdString()));
    }
}

void TestRtpMidiJournal::lossyRelayKeepsReceiverInStep_data()
{
    QTest::addColumn<int>("burstAt");
    QTest::newRow("every third datagram lost") << 0;
    QTest::newRow("every third and a burst of 20") << 200;
    QTest::newRow("burst at the very end") << 490;
}

void TestRtpMidiJournal::lossyRelayKeepsReceiverInStep()
{
    QFETCH(int, burstAt);
    RtpMidiHarness h;
    exchange(h, burstAt, nullptr);
    if (QTest::currentTestFailed())
        return;
    for (int ch = 0; ch < 16; ++ch)
        QVERIFY2(m_received[ch] == m_sent[ch],
                 qPrintable(QStringLiteral("channel %1\nsent     %2\nreceived %3")
                                .arg(ch)
                                .arg(describe(m_sent[ch]), describe(m_received[ch]))));
    // Something was sounding and something was recovered, or the test proves nothing.
    int sounding = 0;
    for (const MidiChannelState &s : m_sent)
        for (uint8_t v : s.notes)
            sounding += v ? 1 : 0;
    QVERIFY(sounding > 0);
    QVERIFY(std::any_of(h.logLines.begin(), h.logLines.end(), [](const std::string &line) {
        return line.find("recovered") != std::string::npos;
    }));
}

namespace {
// True when the journal's last channel has a chapter N with two or more note logs and OFFBITS:
// the one layout this tshark's dissector reads past (it looks for the OFFBITS octets one octet
// further per extra note log, so it only trips when the journal ends there).
bool lastChannelHasLongChapterN(const std::vector<uint8_t> &datagram)
{
    rtpmidi::DecodedMidiPacket packet;
    if (!rtpmidi::MidiPayload::decode(datagram.data(), datagram.size(), packet, nullptr) ||
        !packet.journal)
        return false;
    const uint8_t *j = datagram.data() + packet.journalOffset;
    const size_t n = packet.journalLength;
    if (n < 3 || !(j[0] & 0x20) || (j[0] & 0x40))
        return false;
    size_t pos = 3, last = 0;
    for (int c = 0; c <= (j[0] & 0x0F); ++c)
    {
        last = pos;
        pos += size_t(j[pos] & 0x03) << 8 | j[pos + 1];
    }
    const uint8_t flags = j[last + 2];
    size_t q = last + 3;
    if (!(flags & 0x08))
        return false;
    if (flags & 0x80)
        q += 3;
    if (flags & 0x40)
        q += 1 + 2 * (size_t(j[q] & 0x7F) + 1);
    if (flags & 0x10)
        q += 2;
    const int logs = j[q] & 0x7F, low = j[q + 1] >> 4, high = j[q + 1] & 0x0F;
    return logs >= 2 && low <= high;
}
} // namespace

void TestRtpMidiJournal::journalPacketDecodesInTshark()
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        QSKIP("tshark is not installed");
    RtpMidiHarness h;
    QString capture;
    exchange(h, 200, &capture);
    if (QTest::currentTestFailed())
        return;
    auto run = [&](const QStringList &extra) {
        QProcess p;
        p.start(tshark, QStringList{"-n", "-r", capture} + extra);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringList{"tshark failed: " +
                               QString::fromLocal8Bit(p.readAllStandardError())};
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    QCOMPARE(run({"-T", "fields", "-e", "frame.number"}).size(), int(h.sent.size()));

    // Packets with a journal, and what the dissector read from their chapters.
    const QStringList journals =
        run({"-Y", "rtpmidi.j_flag == 1", "-T", "fields", "-e", "rtpmidi.cj_chapter_p_program",
             "-e", "rtpmidi.cj_chapter_c_number", "-e", "rtpmidi.cj_chapter_w_first", "-e",
             "rtpmidi.cj_chapter_n_log_note", "-e", "rtpmidi.cj_chapter_n_log_octet"});
    QVERIFY2(journals.size() > 200, qPrintable(journals.mid(0, 5).join('\n')));
    for (int column = 0; column < 5; ++column)
        QVERIFY2(std::any_of(journals.begin(), journals.end(),
                             [column](const QString &line) {
                                 return !line.split('\t').value(column).isEmpty();
                             }),
                 qPrintable(QStringLiteral("no chapter field %1").arg(column)));

    // Every packet decodes cleanly, except for the dissector's own defect described above.
    const QStringList malformed = run({"-Y", "_ws.malformed || _ws.expert.severity >= warning",
                                       "-T", "fields", "-e", "frame.number"});
    int clean = journals.size();
    for (const QString &frame : malformed)
    {
        const size_t index = size_t(frame.toInt() - 1);
        QVERIFY2(index < h.sent.size(), qPrintable(frame));
        QVERIFY2(lastChannelHasLongChapterN(h.sent[index].bytes),
                 qPrintable(QStringLiteral("frame %1 is malformed for tshark").arg(frame)));
        --clean;
    }
    QVERIFY(clean > 0);
}

QTEST_GUILESS_MAIN(TestRtpMidiJournal)
#include "test_journal.moc"

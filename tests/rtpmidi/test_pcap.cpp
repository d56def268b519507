/*
 * Records an exchange between three kit sessions into a capture file and lets tshark, an
 * independent decoder, read it back. The exchange is scripted so that the AppleMIDI commands IN,
 * OK, NO, CK, RS and BY all occur, next to channel messages, a segmented SysEx and a real-time
 * byte. The capture has to be written completely before runTshark is called on it, once for each
 * question asked.
 */
#include "RtpMidiHarness.h"

#include <QtTest>

namespace {

// Gives an empty string when tshark is not on the search path, which the test turns into a skip.
QString tshark()
{
    return QStandardPaths::findExecutable(QStringLiteral("tshark"));
}

// Runs tshark over the capture and returns its output lines.
QStringList runTshark(const QString &file, const QStringList &extra)
{
    QProcess p;
    QStringList args = {QStringLiteral("-n"), QStringLiteral("-r"), file};
    args += extra;
    p.start(tshark(), args);
    // A failure comes back as one line of text, not as an empty list, which the check for
    // malformed packets would take for success.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("tshark failed: ") +
                QString::fromLocal8Bit(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestRtpMidiPcap : public QObject
{
    Q_OBJECT

private slots:
    void exchangeDecodesAsAppleMidi();
};

void TestRtpMidiPcap::exchangeDecodesAsAppleMidi()
{
    if (tshark().isEmpty())
        QSKIP("tshark is not installed (scripts/packages/midi.txt)");
    QString capture;
    {
        RtpMidiHarness h;
        h.delay = 20;
        auto *a = h.addSession("Studio A");
        auto *b = h.addSession("Stage B");
        // a peer that rejects, to capture NO
        auto *c = h.addSession("Closed C");
        // Has to be set before the invitation arrives, as C answers on its control port right
        // then.
        c->refuseNewPeers = true;
        _RTP_MIDI_PEER *ab = h.invite(a, b->port);
        h.invite(a, c->port);
        h.run(20000);
        QCOMPARE(rtpMidiPeerState(ab), unsigned(RTP_MIDI_PEER_ACTIVE));

        // Four messages in 11 bytes: 3E 60 uses the running status 90 of the first note.
        const uint8_t notes[] = {0x90, 0x3C, 0x7F, 0x3E, 0x60, 0x80, 0x3C, 0x00, 0xB1, 0x07, 0x64};
        rtpMidiSessionSendMidiData(a->session, 0, notes, sizeof notes);
        std::vector<uint8_t> sysex = {0xF0, 0x7D};
        // 2003 bytes with F0 and F7 are too long for one packet, so the capture also holds
        // segments.
        for (int i = 0; i < 2000; ++i)
            sysex.push_back(uint8_t(i & 0x7F));
        sysex.push_back(0xF7);
        rtpMidiSessionSendMidiData(b->session, 0, sysex.data(), sysex.size());
        const uint8_t clock[] = {0xF8, 0xC2, 0x05, 0xE0, 0x00, 0x40};
        rtpMidiSessionSendMidiData(b->session, 0, clock, sizeof clock);
        h.run(20000);
        QCOMPARE(a->midi.size(), size_t(4));
        QCOMPARE(b->midi.size(), size_t(4));
        // Removing the peer sends BY. The settle after it comes before writePcap, so that the
        // command is in the file.
        rtpMidiSessionPeerRemove(a->session, ab);
        h.settle();
        capture = QCoreApplication::applicationDirPath() + QStringLiteral("/rtpmidi_exchange.pcap");
        QVERIFY(h.writePcap(capture.toStdString()));
    }

    const QStringList malformed =
        runTshark(capture, {"-Y", "_ws.malformed || _ws.expert.severity >= warning"});
    QVERIFY2(malformed.isEmpty(), qPrintable(malformed.join('\n')));

    const QStringList commands =
        runTshark(capture, {"-Y", "applemidi", "-T", "fields", "-e", "applemidi.command"});
    QSet<QString> seen(commands.begin(), commands.end());
    // IN, OK, NO, CK, RS, BY
    const QSet<QString> expected = {"0x494e", "0x4f4b", "0x4e4f", "0x434b", "0x5253", "0x4259"};
    QCOMPARE(seen, expected);
    // C refuses on its control port and adds no OK, so a third one would be a repeated or wrong
    // answer.
    QCOMPARE(commands.count("0x4f4b"), 2); // control and data port of B

    // the four MIDI packets: statuses as tshark reads them (channel nibble, common byte)
    const QStringList midi =
        runTshark(capture, {"-Y", "rtpmidi.channel_status || rtpmidi.common_status", "-T", "fields",
                            "-e", "rtpmidi.channel_status", "-e", "rtpmidi.common_status"});
    // One line for each packet, with a tab between the two fields and commas between repeated
    // values. tshark counts the note with running status as another 0x09. The SysEx gives two
    // lines, the segment F0 to F0 and the segment F7 to F7.
    const QStringList expectedMidi = {"0x09,0x09,0x08,0x0b\t", "\t0xf0,0xf0", "\t0xf7,0xf7",
                                      "0x0c,0x0e\t0xf8"};
    QCOMPARE(midi, expectedMidi);
    // and, after them, packets without commands that carry the journal of the channel commands
    const QStringList guards =
        runTshark(capture, {"-Y", "rtpmidi && !(rtpmidi.channel_status || rtpmidi.common_status)",
                            "-T", "fields", "-e", "rtpmidi.j_flag"});
    // Without this the next check would pass on an empty list, as 0 equals 0.
    QVERIFY(!guards.isEmpty());
    QCOMPARE(guards.count(QStringLiteral("1")), guards.size());
}

QTEST_GUILESS_MAIN(TestRtpMidiPcap)
#include "test_pcap.moc"

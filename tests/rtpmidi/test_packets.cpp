/*
 * Checks SessionPacket against packets written out by hand as hex. A table of valid packets is
 * decoded, compared field by field and encoded again, and the same table is then reused with the
 * packets cut short or lengthened. Two smaller tables cover how names are read and which packets
 * must be refused. Reading is meant to be lenient about what follows the fixed fields, but strict
 * about the fixed fields themselves.
 */
#include "MidiPayload.h"
#include "SessionPacket.h"

#include <QtTest>

using rtpmidi::MidiPayload;
using rtpmidi::SessionPacket;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Copies by iterator range and not as a C string, so the zero bytes inside packets survive.
std::vector<uint8_t> bytes(const QByteArray &b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

} // namespace

// Qt Test runs a slot once for each row set up by the slot of the same name ending in _data.
class TestRtpMidiPackets : public QObject
{
    Q_OBJECT

private slots:
    void sessionPacketRoundTrip_data();
    void sessionPacketRoundTrip();
    void cutIsDroppedTrailingBytesIgnored_data();
    void cutIsDroppedTrailingBytesIgnored();
    void namesReadLiberally_data();
    void namesReadLiberally();
    void malformedSessionPackets_data();
    void malformedSessionPackets();
};

void TestRtpMidiPackets::sessionPacketRoundTrip_data()
{
    // Values in a row must follow this order and have exactly these types, hence quint64(0) and
    // the u suffixes. A column that a command doesn't use holds 0 or an empty string.
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("command");
    QTest::addColumn<quint32>("token");
    QTest::addColumn<quint32>("ssrc");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("ts1");
    QTest::addColumn<quint32>("extra"); // CK count, RS sequence, RL limit

    // FFFF, command, version 2, token 0x11223344, SSRC 0xA1B2C3D4, "Stage\0"
    QTest::newRow("IN") << hex("FFFF 494E 00000002 11223344 A1B2C3D4 537461676500") << "IN"
                        << 0x11223344u << 0xA1B2C3D4u << "Stage" << quint64(0) << 0u;
    QTest::newRow("OK") << hex("FFFF 4F4B 00000002 11223344 0BADF00D 4200") << "OK" << 0x11223344u
                        << 0x0BADF00Du << "B" << quint64(0) << 0u;
    QTest::newRow("NO") << hex("FFFF 4E4F 00000002 11223344 0BADF00D") << "NO" << 0x11223344u
                        << 0x0BADF00Du << "" << quint64(0) << 0u;
    QTest::newRow("BY") << hex("FFFF 4259 00000002 11223344 0BADF00D") << "BY" << 0x11223344u
                        << 0x0BADF00Du << "" << quint64(0) << 0u;
    QTest::newRow("CK 0")
        << hex("FFFF 434B A1B2C3D4 00 000000 0000000000012345 0000000000000000 0000000000000000")
        << "CK" << 0u << 0xA1B2C3D4u << "" << quint64(0x12345) << 0u;
    // All three timestamps differ here, so swapping two of them would change the encoded bytes.
    QTest::newRow("CK 2")
        << hex("FFFF 434B A1B2C3D4 02 000000 0000000000012345 0000000000FEDCBA 0000000000012400")
        << "CK" << 0u << 0xA1B2C3D4u << "" << quint64(0x12345) << 2u;
    // RS: SSRC, sequence 0x1234, two padding bytes
    QTest::newRow("RS") << hex("FFFF 5253 A1B2C3D4 1234 0000") << "RS" << 0u << 0xA1B2C3D4u << ""
                        << quint64(0) << 0x1234u;
    // 0x0001F400 is 128000, so reading the four bytes in the wrong order would fail.
    QTest::newRow("RL") << hex("FFFF 524C A1B2C3D4 0001F400") << "RL" << 0u << 0xA1B2C3D4u << ""
                        << quint64(0) << 128000u;
}

void TestRtpMidiPackets::sessionPacketRoundTrip()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, command);
    QFETCH(quint32, token);
    QFETCH(quint32, ssrc);
    QFETCH(QString, name);
    QFETCH(quint64, ts1);
    QFETCH(quint32, extra);

    const auto b = bytes(packet);
    SessionPacket p;
    std::string why;
    QVERIFY2(SessionPacket::decode(b.data(), b.size(), p, &why), why.c_str());
    QCOMPARE(QString::fromLatin1(SessionPacket::commandText(p.command)), command);
    QCOMPARE(p.ssrc, ssrc);
    // Only the fields that the command carries are compared; the filler in the other columns is
    // never looked at.
    if (command == "IN" || command == "OK" || command == "NO" || command == "BY")
    {
        QCOMPARE(p.version, 2u);
        QCOMPARE(p.token, token);
        QCOMPARE(QString::fromStdString(p.name), name);
    }
    if (command == "CK")
    {
        QCOMPARE(quint32(p.count), extra);
        // Only the first timestamp has a column. The other two are covered by the byte comparison
        // at the end.
        QCOMPARE(quint64(p.timestamps[0]), ts1);
    }
    if (command == "RS")
        QCOMPARE(quint32(p.sequence), extra);
    if (command == "RL")
        QCOMPARE(p.limit, extra);
    // Also checks padding, the 0 after a name, and that NO and BY without a name stay at 16 bytes.
    // Rows must therefore be written just as encode() writes them.
    QCOMPARE(p.encode(), b);
}

void TestRtpMidiPackets::cutIsDroppedTrailingBytesIgnored_data()
{
    // A row added to the shared table runs here too. If it brings in a new command, the fixed
    // length below must suit it, as anything but CK, RS and RL counts as 16.
    sessionPacketRoundTrip_data();
}

void TestRtpMidiPackets::cutIsDroppedTrailingBytesIgnored()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, command);
    const auto whole = bytes(packet);
    // The fixed part of each command; what follows it is optional for a reader.
    const size_t fixed = command == "CK" ? 36 : (command == "RS" || command == "RL") ? 12 : 16;
    // Each length short of the fixed part must be refused, for RS 0 to 11 bytes. Longer cuts are
    // left out because an IN of 16 bytes is valid without its name.
    for (size_t n = 0; n < fixed; ++n)
    {
        // a copy on the heap of exactly n bytes, so a read past it is caught
        std::unique_ptr<uint8_t[]> cut(new uint8_t[n ? n : 1]);
        std::copy(whole.begin(), whole.begin() + n, cut.get());
        SessionPacket p;
        QVERIFY2(!SessionPacket::decode(cut.get(), n, p, nullptr),
                 qPrintable(QStringLiteral("cut at %1").arg(n)));
    }
    // The untouched packet gives the values that the lengthened copies must still decode to.
    SessionPacket expected;
    QVERIFY(SessionPacket::decode(whole.data(), whole.size(), expected, nullptr));
    // The explicit 5 keeps both zeros after "Pad"; without it the array would end at the first
    // one.
    for (const QByteArray &extra : {QByteArray(1, 0), QByteArray("A"), QByteArray("Pad\0\0", 5)})
    {
        auto longer = whole;
        longer.insert(longer.end(), extra.begin(), extra.end());
        std::unique_ptr<uint8_t[]> heap(new uint8_t[longer.size()]);
        std::copy(longer.begin(), longer.end(), heap.get());
        SessionPacket p;
        std::string why;
        QVERIFY2(SessionPacket::decode(heap.get(), longer.size(), p, &why), why.c_str());
        QCOMPARE(p.command, expected.command);
        QCOMPARE(p.ssrc, expected.ssrc);
        QCOMPARE(p.token, expected.token);
        QCOMPARE(p.sequence, expected.sequence);
        QCOMPARE(p.limit, expected.limit);
        QCOMPARE(p.timestamps[0], expected.timestamps[0]);
        // Bytes added to a packet without a name, such as NO, may be read as one, so names are
        // compared only where the original had one.
        if (expected.hasName)
            QCOMPARE(p.name, expected.name);
    }
}

void TestRtpMidiPackets::namesReadLiberally_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("IN without a name")
        << hex("FFFF 494E 00000002 11223344 A1B2C3D4") << false << QByteArray();
    // With no 0 at the end, the end of the packet closes the name.
    QTest::newRow("name without 0")
        << hex("FFFF 494E 00000002 11223344 A1B2C3D4 414243") << true << QByteArray("ABC");
    // 41 00 42 reads as "A": the first 0 ends the name and the rest is ignored.
    QTest::newRow("bytes after name")
        << hex("FFFF 494E 00000002 11223344 A1B2C3D4 410042") << true << QByteArray("A");
    QTest::newRow("OK name and padding")
        << hex("FFFF 4F4B 00000002 11223344 A1B2C3D4 5374616765000000") << true
        << QByteArray("Stage");
    QByteArray longName = hex("FFFF 494E 00000002 11223344 A1B2C3D4");
    // One byte over the 255 that are kept. The packet must still be accepted, with the name
    // shortened.
    longName += QByteArray(256, 'n');
    longName += '\0';
    QTest::newRow("name of 256 bytes kept to 255") << longName << true << QByteArray(255, 'n');
}

void TestRtpMidiPackets::namesReadLiberally()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, hasName);
    QFETCH(QByteArray, name);
    const auto b = bytes(packet);
    SessionPacket p;
    std::string why;
    QVERIFY2(SessionPacket::decode(b.data(), b.size(), p, &why), why.c_str());
    // The fixed fields must come out the same however the name is written.
    QCOMPARE(p.token, 0x11223344u);
    QCOMPARE(p.ssrc, 0xA1B2C3D4u);
    // Kept apart from the name itself, since a missing name also reads as an empty string.
    QCOMPARE(p.hasName, hasName);
    QCOMPARE(QByteArray::fromStdString(p.name), name);
}

void TestRtpMidiPackets::malformedSessionPackets_data()
{
    QTest::addColumn<QByteArray>("packet");
    // Laid out like a complete IN packet, so the command 5858 is the only reason to refuse it.
    QTest::newRow("unknown command") << hex("FFFF 5858 00000002 11223344 A1B2C3D4");
    // Has the full 36 bytes, so the refusal must come from the count and not from the length.
    QTest::newRow("CK count 3") << hex(
        "FFFF 434B A1B2C3D4 03 000000 0000000000000001 0000000000000000 0000000000000000");
}

void TestRtpMidiPackets::malformedSessionPackets()
{
    QFETCH(QByteArray, packet);
    const auto b = bytes(packet);
    SessionPacket p;
    std::string why;
    QVERIFY(!SessionPacket::decode(b.data(), b.size(), p, &why));
    // A refusal must also give its reason when the caller passes a string for it; the cut test
    // passes nullptr instead.
    QVERIFY(!why.empty());
}

QTEST_GUILESS_MAIN(TestRtpMidiPackets)
#include "test_packets.moc"

/*
 * Checks the MIDI service against a simulated port registry: key numbering, message encoding,
 * value comparison, hot-plug notifications and traffic in both directions. One service and two
 * ports are set up before the first test and shared by the later ones, so a test that adds a port
 * has to take it away again. Input travels from injectInput through the service to one of two
 * valueChanged overloads; output travels from a send call to the registry's output log. Results
 * that arrive asynchronously are polled with QTRY_COMPARE.
 */
#include "DeviceNotification.h"
#include "MIDIDevice.h"
#include "MIDIKey.h"
#include "MIDIService.h"
#include "MIDIWorker.h"
#include "MidiPortRegistry.h"
#include "TestEnv.h"

#include <QtTest>

#include <cwchar>
#include <memory>
#include <vector>

// The service is a process singleton: it is created once, over the ports present then.
class TestMIDIService : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the first test and cleanupTestCase after the last; the tests
    // between them run in the order of their declaration.
    void initTestCase();
    void cleanupTestCase();

    void keyNamesAndTypes_data();
    void keyNamesAndTypes();
    void encodeShortMessage_data();
    void encodeShortMessage();
    void roundedDifference_data();
    void roundedDifference();

    void singletonAndRegistrations();
    void startupDevicesAreListedWithoutAnnouncement();
    void notificationBurstCausesOneRescan();
    void volumeArrivalAloneRescansNothing();
    void ordinaryInputValues();
    void controlSurfaceControls();
    void rawMessagesGoToOutputsByName();

private:
    int portIndex(const QString &name) const;
    void sendInterfaceNotification(WPARAM event);

    std::unique_ptr<TestEnv> m_env;
    // Port ids as returned by addPort, used for injecting input and reading logs. The service's
    // signals carry a list position instead, which portIndex finds from the name.
    int m_plain = 0;
    int m_surface = 0;
};

void TestMIDIService::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    // Clearing first puts the two new ports at positions 0 and 1, the order that later tests
    // expect in the name lists.
    MidiPortRegistry::instance().clear();
    m_plain = MidiPortRegistry::instance().addPort(QStringLiteral("Plain Keys"));
    m_surface = MidiPortRegistry::instance().addPort(QStringLiteral("Vantrel QX64 Desk"));
    // instance() stays null until createInstance succeeds; it does not create the service on
    // demand.
    QVERIFY(!MIDIService::instance());
    QVERIFY(MIDIService::createInstance(nullptr));
    QVERIFY(MIDIService::instance());
}

void TestMIDIService::cleanupTestCase()
{
    MidiPortRegistry::instance().waitForIdle();
}

// Walks the registry in list order and returns the first position whose name matches exactly, or
// -1. Callers cast the result to unsigned, so a missing name becomes a huge index and fails the
// comparison.
int TestMIDIService::portIndex(const QString &name) const
{
    auto &reg = MidiPortRegistry::instance();
    for (int i = 0; i < reg.portCount(); ++i)
        if (reg.portName(reg.portIdAt(i)) == name)
            return i;
    return -1;
}

// The rows sit on the edges of the number blocks. Faders AT1 to FT12 fill 1 to 72 (6 letters by
// 12), and A1 to F20 fill 129 to 248 (6 by 20, as 129 + 120 - 1 = 248).
void TestMIDIService::keyNamesAndTypes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("first fader") << 1 << "AT1" << 4;
    QTest::newRow("last fader") << 72 << "FT12" << 4;
    // A number without a control gives an empty name and type 0, which also holds for 0 itself.
    QTest::newRow("gap") << 73 << "" << 0;
    QTest::newRow("gap end") << 84 << "" << 0;
    QTest::newRow("row key A") << 85 << "A" << 1;
    QTest::newRow("row key F") << 90 << "F" << 1;
    QTest::newRow("Mode") << 91 << "Mode" << 16;
    QTest::newRow("Attr") << 93 << "Attr" << 16;
    QTest::newRow("R1C") << 94 << "R1C" << 2;
    QTest::newRow("R10L") << 113 << "R10L" << 2;
    QTest::newRow("R10R") << 123 << "R10R" << 2;
    QTest::newRow("U1") << 124 << "U1" << 8;
    QTest::newRow("M1") << 125 << "M1" << 4;
    QTest::newRow("A1") << 129 << "A1" << 1;
    QTest::newRow("F20") << 248 << "F20" << 1;
    QTest::newRow("U9") << 256 << "U9" << 8;
    QTest::newRow("zero") << 0 << "" << 0;
}

void TestMIDIService::keyNamesAndTypes()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, type);
    const MIDIKey key(number);
    QCOMPARE(key.number, number);
    QCOMPARE(key.name(), name);
    QCOMPARE(key.type, type);
}

// The status byte is the message type combined with the channel, and the 8-bit value is halved to
// 7 bits: pressure on channel 15 with value 100 gives 0xAF and 0x32 (50). For notes the value
// decides between on and off, whichever type was passed in.
void TestMIDIService::encodeShortMessage_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<uint>("cc");
    QTest::addColumn<int>("value");
    QTest::addColumn<uint>("ccType");
    QTest::addColumn<QByteArray>("bytes");
    // The explicit length keeps the trailing zero bytes, which a plain C string constructor would
    // cut off.
    QTest::newRow("note on at 0 is note off")
        << 2u << 60u << 0 << 0x90u << QByteArray("\x82\x3c\x00\x00", 4);
    QTest::newRow("note off with value is note on")
        << 1u << 60u << 254 << 0x80u << QByteArray("\x91\x3c\x7f\x00", 4);
    QTest::newRow("control change full")
        << 2u << 7u << 255 << 0xB0u << QByteArray("\xb2\x07\x7f\x00", 4);
    QTest::newRow("pressure") << 15u << 40u << 100 << 0xA0u << QByteArray("\xaf\x28\x32\x00", 4);
}

void TestMIDIService::encodeShortMessage()
{
    QFETCH(uint, channel);
    QFETCH(uint, cc);
    QFETCH(int, value);
    QFETCH(uint, ccType);
    QFETCH(QByteArray, bytes);
    // Filled with ones so that a zero byte in the result must have been written by the encoder,
    // the unused fourth byte included.
    char out[4] = {1, 1, 1, 1};
    const char *result =
        MIDIService::instance()->encodeShortMessage(channel, cc, uchar(value), ccType, out);
    QCOMPARE(result, static_cast<const char *>(out));
    QCOMPARE(QByteArray(out, 4), bytes);
}

void TestMIDIService::roundedDifference_data()
{
    QTest::addColumn<double>("previous");
    QTest::addColumn<double>("current");
    QTest::addColumn<bool>("reported");
    // One 7-bit step is two steps on the 0 to 255 scale: 2 / 255 is about 0.0078, which rounds to
    // 0.01 and reaches the threshold. A change of 0.004 rounds to 0 and does not.
    QTest::newRow("one MIDI step rounds up") << 100 / 255.0 << 102 / 255.0 << true;
    QTest::newRow("below half a hundredth") << 0.5 << 0.504 << false;
    QTest::newRow("falling") << 0.8 << 0.2 << true;
    QTest::newRow("unchanged") << 0.3 << 0.3 << false;
}

void TestMIDIService::roundedDifference()
{
    QFETCH(double, previous);
    QFETCH(double, current);
    QFETCH(bool, reported);
    QCOMPARE(MIDIWorker::roundedDifference(previous, current) >= 0.01, reported);
}

void TestMIDIService::singletonAndRegistrations()
{
    QVERIFY(!MIDIService::createInstance(nullptr));
    // The positions matter: the checks below expect the USB class second and the parallel class
    // last of nine.
    const QList<DeviceNotificationRecord> records = deviceNotificationRegistrations();
    QCOMPARE(records.size(), 9);
    const GUID usb{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
    const GUID parclass{
        0x811FC6A5, 0xF728, 0x11D0, {0xA5, 0x37, 0x00, 0x00, 0xF8, 0x75, 0x3E, 0xD1}};
    QVERIFY(records.at(1).classGuid == usb);
    QVERIFY(records.at(8).classGuid == parclass);
    for (const DeviceNotificationRecord &r : records)
    {
        // 32 is the size of DEV_BROADCAST_DEVICEINTERFACE_W: three DWORDs and a 16-byte GUID make
        // 28, and the one-element name brings it to 32 with padding.
        QCOMPARE(r.size, DWORD(32));
        QCOMPARE(r.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
        QCOMPARE(r.flags, DWORD(0));
    }
}

void TestMIDIService::startupDevicesAreListedWithoutAnnouncement()
{
    MIDIService *service = MIDIService::instance();
    QCOMPARE(service->inputNames(), (QStringList{"Plain Keys", "Vantrel QX64 Desk"}));
    QCOMPARE(service->outputNames(), (QStringList{"Plain Keys", "Vantrel QX64 Desk"}));
    QCOMPARE(service->inputCount(), 2);
    QCOMPARE(service->outputCount(), 2);
    QCOMPARE(service->controlSurfaceCount(), 1);
    QCOMPARE(service->usableOutputNames(), (QSet<QString>{"Plain Keys", "Vantrel QX64 Desk"}));
    QVERIFY(!service->nameFlag1("Plain Keys"));
    // The two flags of a name are independent: setting the first leaves the second false.
    service->setNameFlag1("Plain Keys", true);
    QVERIFY(service->nameFlag1("Plain Keys"));
    QVERIFY(!service->nameFlag2("Plain Keys"));
}

void TestMIDIService::sendInterfaceNotification(WPARAM event)
{
    // a broadcast with room for a short interface name
    std::vector<char> buffer(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + 16 * sizeof(wchar_t), 0);
    auto *iface = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W *>(buffer.data());
    // The size covers the whole buffer, including the room for the name behind the structure.
    iface->dbcc_size = DWORD(buffer.size());
    iface->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::wcscpy(iface->dbcc_name, L"\\\\?\\USB#MIDI");
    // deliverDeviceChange is expected to return false here. A failing QVERIFY leaves just this
    // helper; the calling test goes on, though it is marked as failed.
    QVERIFY(!deliverDeviceChange(event, reinterpret_cast<DEV_BROADCAST_HDR *>(iface)));
}

void TestMIDIService::notificationBurstCausesOneRescan()
{
    MIDIService *service = MIDIService::instance();
    QSignalSpy added(service, &MIDIService::midiDeviceAdded);
    QSignalSpy removed(service, &MIDIService::midiDeviceRemoved);
    const int port = MidiPortRegistry::instance().addPort(QStringLiteral("Hot Plug"));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
    {
        sendInterfaceNotification(DBT_DEVICEARRIVAL);
        QTest::qWait(150);
    }
    // The loop ends about 150 ms after the last notification, so with sends at 0, 150 and 300 this
    // gives about 300. The next wait then ends near 650: more than 500 ms after the first
    // notification but less than 500 after the last, which shows that each one restarts the delay.
    const qint64 last = clock.elapsed() - 150;
    // still inside the 500 ms after the last notification
    QTest::qWait(int(qMax<qint64>(0, last + 350 - clock.elapsed())));
    QCOMPARE(removed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(service->inputNames().size(), 3, 3000);
    // Leaves time for the output rescan and for any surplus rescan, which would raise the counts
    // checked below.
    QTest::qWait(900);
    // one input rescan (2 old inputs go) and one output rescan (2 old outputs go)
    QCOMPARE(removed.count(), 4);
    // Three inputs and three outputs are announced anew, the two old ports among them, because a
    // rescan rebuilds the whole list.
    QCOMPARE(added.count(), 6);
    QCOMPARE(service->outputNames().last(), QStringLiteral("Hot Plug"));

    // Taking the port away also restores the two-port state that the following tests rely on.
    MidiPortRegistry::instance().removePort(port);
    removed.clear();
    sendInterfaceNotification(DBT_DEVICEREMOVECOMPLETE);
    QTRY_COMPARE_WITH_TIMEOUT(service->inputNames().size(), 2, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(service->outputNames().size(), 2, 3000);
    // three inputs and three outputs were rebuilt
    QTRY_COMPARE(removed.count(), 6);
    QVERIFY(removed.contains(QVariantList{QStringLiteral("Hot Plug")}));
}

void TestMIDIService::volumeArrivalAloneRescansNothing()
{
    MIDIService *service = MIDIService::instance();
    QSignalSpy removed(service, &MIDIService::midiDeviceRemoved);
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, 0x4, 0};
    // Has to be set before the call that logs. Qt Test also fails the test if the message never
    // appears.
    QTest::ignoreMessage(QtDebugMsg, "USB_Arrived and The USBDisk is:  u盘");
    QVERIFY(
        !deliverDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<DEV_BROADCAST_HDR *>(&volume)));
    // Longer than the 500 ms rescan delay, so a rescan started by the volume message would have
    // shown up.
    QTest::qWait(800);
    QCOMPARE(removed.count(), 0);
}

void TestMIDIService::ordinaryInputValues()
{
    MIDIService *service = MIDIService::instance();
    // The string form picks this overload by its parameter types. A mismatch shows up at run time,
    // hence the isValid check.
    QSignalSpy values(service, SIGNAL(valueChanged(quint32, quint32, quint32, uchar, quint32)));
    QVERIFY(values.isValid());
    QVERIFY(MidiPortRegistry::instance().injectInput(m_plain, {0xB3, 0x07, 0x40}));
    QTRY_COMPARE(values.count(), 1);
    const QVariantList v = values.first();
    QCOMPARE(v.at(0).toUInt(), uint(portIndex("Plain Keys")));
    QCOMPARE(v.at(1).toUInt(), 3u);
    QCOMPARE(v.at(2).toUInt(), 7u);
    // The 7-bit value is doubled on input: 0x40 is 64 and arrives as 128. Status 0xB3 is split
    // into type 0xB0 and channel 3.
    QCOMPARE(v.at(3).value<uchar>(), uchar(128));
    QCOMPARE(v.at(4).toUInt(), 0xB0u);
}

void TestMIDIService::controlSurfaceControls()
{
    MIDIService *service = MIDIService::instance();
    QSignalSpy keys(service, qOverload<uint, MIDIKey, QVariant>(&MIDIService::valueChanged));
    QSignalSpy plain(service, SIGNAL(valueChanged(quint32, quint32, quint32, uchar, quint32)));
    auto &reg = MidiPortRegistry::instance();
    // fader AT3 to 50, one MIDI step further, Mode pressed, 73 (no control), M1 analog
    QVERIFY(reg.injectInput(m_surface, {0xB0, 3, 50, 0xB0, 3, 51, 0x90, 91, 127, 0xB0, 73, 100,
                                        0xB0, 125, 127, 0x80, 91, 0}));
    // Six messages give five signals, because 73 belongs to no control. The step from 50 to 51
    // still counts as a change, since 2 / 255 rounds to 0.01.
    QTRY_COMPARE(keys.count(), 5);
    QCOMPARE(plain.count(), 0);
    const uint surface = uint(portIndex("Vantrel QX64 Desk"));
    auto key = [&](int i) { return keys.at(i).at(1).value<MIDIKey>(); };
    QCOMPARE(keys.at(0).at(0).toUInt(), surface);
    QCOMPARE(key(0).number, 3);
    QCOMPARE(key(0).type, 4);
    QCOMPARE(keys.at(0).at(2).toDouble(), 100 / 255.0);
    QCOMPARE(keys.at(1).at(2).toDouble(), 102 / 255.0);
    QCOMPARE(key(2).number, 91);
    QCOMPARE(key(2).type, 16);
    // Keys report a bool, pressed or released, whereas faders and M1 report a fraction from 0 to
    // 1.
    QCOMPARE(keys.at(2).at(2), QVariant(true));
    QCOMPARE(key(3).number, 125);
    QCOMPARE(keys.at(3).at(2).toDouble(), 1.0);
    QCOMPARE(key(4).number, 91);
    QCOMPARE(keys.at(4).at(2), QVariant(false));
}

void TestMIDIService::rawMessagesGoToOutputsByName()
{
    MIDIService *service = MIDIService::instance();
    auto &reg = MidiPortRegistry::instance();
    reg.clearOutputLog(m_plain);
    service->sendRawMessage(QStringLiteral("plain KEYS"), 0x7F3C90);
    service->sendRawMessage(QStringLiteral("--"), 0x7F3C90);
    service->sendShortMessage(0, 1, 64, 254, 0xB0);
    service->sendShortMessage(-1, 1, 64, 254, 0xB0);
    service->sendShortMessage(99, 1, 64, 254, 0xB0);
    // Two of the five calls reach the port: names match without regard to case, while "--" and the
    // indexes -1 and 99 send nothing.
    QTRY_COMPARE(reg.outputLog(m_plain).size(), size_t(2));
    // Raw messages are packed with the status in the lowest byte, so 0x7F3C90 goes out as 90 3C
    // 7F.
    QCOMPARE(reg.outputLog(m_plain).at(0), (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
    QCOMPARE(reg.outputLog(m_plain).at(1), (std::vector<uint8_t>{0xB1, 64, 127}));
}

QTEST_MAIN(TestMIDIService)
#include "test_MIDIService.moc"

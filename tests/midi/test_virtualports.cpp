/*
 * Tests virtual MIDI ports from both ends: a process-wide manager creates and removes them, while
 * Application opens the same port through the midiIn and midiOut calls. What Application sends
 * loops back to its own input, and what a test gives to sendData arrives there as well. The input
 * callback stores short messages in one vector shared by the file, which the tests poll through
 * received(). Because the manager outlives each test, cleanup() removes the ports so that the next
 * test starts with none.
 */
#include "MidiPortRegistry.h"
#include "TestEnv.h"
#include "VirtualMidi.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"

#include <QtTest>

#include <mutex>
#include <vector>

namespace {

// Guards g_received, since the input callback may run on another thread than the test.
std::mutex g_mutex;
std::vector<DWORD> g_received;

// Callback for midiInOpen. A short message comes packed in param1 with the status in the lowest
// byte: 90 3C 7F arrives as 0x7F3C90. Other notifications, such as open and close, are dropped.
void collect(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MIM_DATA)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.push_back(DWORD(param1));
}

// Returns a copy made under the lock, so a test can index it while further messages arrive.
std::vector<DWORD> received()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_received;
}

} // namespace

// A local application on one virtual port: writes to its output, reads its input.
class Application
{
public:
    explicit Application(VtMidiVirtualPort *port)
    {
        {
            // The inner block releases the mutex before the input opens, because collect takes the
            // same one.
            std::lock_guard<std::mutex> lock(g_mutex);
            g_received.clear();
        }
        auto &reg = MidiPortRegistry::instance();
        const UINT index = UINT(reg.indexOf(virtualMIDIRegistryPort(port->handle())));
        midiInOpen(&in, index, DWORD_PTR(&collect), 0, CALLBACK_FUNCTION);
        // An opened input delivers nothing until it is started.
        midiInStart(in);
        midiOutOpen(&out, index, 0, 0, CALLBACK_NULL);
    }
    ~Application()
    {
        // Application is a local of each test that uses it, so both handles are closed before
        // cleanup() runs.
        midiOutClose(out);
        midiInClose(in);
    }
    void send(DWORD message) { midiOutShortMsg(out, message); }

    HMIDIIN in = nullptr;
    HMIDIOUT out = nullptr;
};

class TestVirtualPorts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void wirePacing_data();
    void wirePacing();
    void hexText();
    void namesAndDuplicates();
    void loopBackCountsWhileEnabled();
    void countersReportEverySecond();
    void pushedMessagesAllArriveInOrder();
    void longSysexReachesTheDriverWhole();

private:
    TestEnv m_env;
};

void TestVirtualPorts::initTestCase()
{
    // Called for its effect: the mask is checked only once the manager exists.
    VtMidiVirtualManager::instance();
    QCOMPARE(virtualMIDILoggingMask(), DWORD(7));
}

// Qt Test runs this after every test, failed or not, which frees names such as "Loopback Port" for
// the next one.
void TestVirtualPorts::cleanup()
{
    VtMidiVirtualManager *manager = VtMidiVirtualManager::instance();
    for (VtMidiVirtualPort *port : manager->ports())
        QVERIFY(manager->removePort(port->name()));
}

void TestVirtualPorts::wirePacing_data()
{
    QTest::addColumn<uint>("length");
    QTest::addColumn<int>("ms");
    // MIDI carries 31250 bits per second at ten bits a byte, so 3125 bytes take a second. 100
    // bytes take 32 ms; 3 bytes take 0.96 ms, which is cut to 0.
    QTest::newRow("short message") << 3u << 0;
    QTest::newRow("100 bytes") << 100u << 32;
    QTest::newRow("one second of MIDI") << 3125u << 1000;
}

void TestVirtualPorts::wirePacing()
{
    QFETCH(uint, length);
    QFETCH(int, ms);
    QCOMPARE(VtMidiVirtualManager::wireTimeMs(length), ms);
}

void TestVirtualPorts::hexText()
{
    const unsigned char bytes[] = {0x90, 0x3c, 0x7f};
    QCOMPARE(VtMidiVirtualManager::hexText(bytes, 3), QByteArray("90:3c:7f"));
    QCOMPARE(VtMidiVirtualManager::hexText(bytes, 1), QByteArray("90"));
}

void TestVirtualPorts::namesAndDuplicates()
{
    VtMidiVirtualManager *manager = VtMidiVirtualManager::instance();
    QCOMPARE(manager->nextPortName(), QStringLiteral("Loopback Port"));
    VtMidiVirtualPort *first = manager->createPort(manager->nextPortName());
    QVERIFY(first);
    QCOMPARE(first->name(), QStringLiteral("Loopback Port"));
    // nextPortName() only proposes a name and reserves nothing: the suffix appears once the plain
    // name is taken and moves on when a port is really created.
    QCOMPARE(manager->nextPortName(), QStringLiteral("Loopback Port 1"));
    QVERIFY(manager->createPort(manager->nextPortName()));
    QCOMPARE(manager->nextPortName(), QStringLiteral("Loopback Port 2"));
    QCOMPARE(manager->findPort(QStringLiteral("Loopback Port 1"))->name(),
             QStringLiteral("Loopback Port 1"));
    QCOMPARE(manager->findPortByHandle(first->handle()), first);
    // the port is a MIDI device of the machine
    QVERIFY(MidiPortRegistry::instance().indexOf(virtualMIDIRegistryPort(first->handle())) >= 0);

    // the driver refuses a second port of the same name
    QVERIFY(!manager->createPort(QStringLiteral("Loopback Port")));
    // Later calls may overwrite the thread's last error, so it is read right after the refused
    // creation.
    QCOMPARE(GetLastError(), ERROR_ALREADY_EXISTS);
    QCOMPARE(manager->ports().size(), 2);
}

void TestVirtualPorts::loopBackCountsWhileEnabled()
{
    VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->createPort(QStringLiteral("Echo"));
    QVERIFY(port);
    QSignalSpy reports(port, &VtMidiVirtualPort::sigRecvData);
    Application app(port);
    app.send(0x7F3C90);
    QTRY_COMPARE(received().size(), size_t(1));
    QCOMPARE(received().at(0), DWORD(0x7F3C90));

    // Disabling stops the counting but not the loop back: the next message still arrives.
    port->setEnabled(false);
    app.send(0x403C80);
    QTRY_COMPARE(received().size(), size_t(2));
    QCOMPARE(received().at(1), DWORD(0x403C80));

    // This report comes after both messages have looped back, so counting the second would show as
    // 6 bytes instead of 3.
    QVERIFY(reports.wait(1500));
    // only the message sent while counting was counted
    QCOMPARE(reports.last().at(0).toInt(), 3);
}

void TestVirtualPorts::countersReportEverySecond()
{
    VtMidiVirtualManager *manager = VtMidiVirtualManager::instance();
    QSignalSpy reports(manager, &VtMidiVirtualManager::sigRecvData);
    VtMidiVirtualPort *port = manager->createPort(QStringLiteral("Counter"));
    QVERIFY(reports.wait(1500));
    // The arguments are the port's name, its total and the bytes since the previous report. After
    // 200 bytes they read 200 and 200, and a second later 200 and 0. An idle port is reported too.
    QCOMPARE(reports.last(), (QVariantList{QStringLiteral("Counter"), 0, 0}));
    port->countBytes(200);
    QVERIFY(reports.wait(1500));
    QCOMPARE(reports.last(), (QVariantList{QStringLiteral("Counter"), 200, 200}));
    QVERIFY(reports.wait(1500));
    QCOMPARE(reports.last(), (QVariantList{QStringLiteral("Counter"), 200, 0}));
}

void TestVirtualPorts::pushedMessagesAllArriveInOrder()
{
    VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->createPort(QStringLiteral("Push"));
    Application app(port);
    QTest::qWait(60); // the send thread has polled once
    const unsigned char first[] = {0x90, 0x40, 0x10};
    const unsigned char second[] = {0x90, 0x41, 0x20};
    // posted back to back: none replaces another
    port->sendData(first, 3);
    port->sendData(second, 3);
    QTRY_COMPARE(received().size(), size_t(2));
    QCOMPARE(received().at(0), DWORD(0x104090));
    QCOMPARE(received().at(1), DWORD(0x204190));
    // Gives a repeated delivery time to show up before the size is checked again.
    QTest::qWait(150);
    QCOMPARE(received().size(), size_t(2));

    // after the port is removed, pushed MIDI goes nowhere
    QVERIFY(VtMidiVirtualManager::instance()->removePort(QStringLiteral("Push")));
    QVERIFY(!VtMidiVirtualManager::instance()->findPort(QStringLiteral("Push")));
}

void TestVirtualPorts::longSysexReachesTheDriverWhole()
{
    VtMidiVirtualManager *manager = VtMidiVirtualManager::instance();
    QVERIFY(!manager->removePort(QStringLiteral("Nobody")));
    VtMidiVirtualPort *port = manager->createPort(QStringLiteral("Big"));
    QCOMPARE(manager->ports().size(), 1);
    std::mutex mutex;
    QList<QByteArray> delivered;
    port->setDeliveryObserver([&](const QByteArray &message) {
        std::lock_guard<std::mutex> lock(mutex);
        delivered << message;
    });
    // A single framed message from F0 to F7; the filler is below 0x80, as data bytes inside a
    // sysex must be. At 3125 bytes per second it would take 1280 ms, well within the five seconds
    // QTRY_COMPARE allows.
    QByteArray sysex(4000, 0x11);
    sysex[0] = char(0xF0);
    sysex[sysex.size() - 1] = char(0xF7);
    const unsigned char note[] = {0x80, 0x40, 0x00};
    port->sendData(sysex.constData(), size_t(sysex.size()));
    port->sendData(note, 3);
    auto count = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return delivered.size();
    };
    QTRY_COMPARE(count(), 2);
    QCOMPARE(delivered.at(0), sysex);
    // The explicit length keeps the final zero byte, at which the literal would otherwise end.
    QCOMPARE(delivered.at(1), QByteArray("\x80\x40\x00", 3));
    // Drops the observer while mutex and delivered, which it holds by reference, still exist; the
    // port lives on until cleanup().
    port->setDeliveryObserver({});
}

QTEST_MAIN(TestVirtualPorts)
#include "test_virtualports.moc"

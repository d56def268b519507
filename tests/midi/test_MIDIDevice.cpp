/*
 * Drives MIDI inputs and outputs against MidiPortRegistry, which injects incoming bytes, forces
 * driver results and logs what is sent. Most tests add ports first, build an input or output that
 * then lives in a shared worker thread, and compare either the signals gathered by a Collector or
 * the registry's output log. Ports must exist before the input or output is initialised, since its
 * devices are looked up right afterwards. Signals reach the test thread through its event loop, so
 * they are awaited, while send calls are made directly and their log is read at once. The objects
 * built by the helpers are deleted in the worker thread after each test row.
 */
#include "MIDIDevice.h"
#include "MIDIInput.h"
#include "MIDIOutput.h"
#include "MidiPortRegistry.h"
#include "TestEnv.h"

#include <QtTest>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// One reported channel value. The member order matters because Collector and the data rows fill it
// by position. ccType holds the MIDI status byte without its channel, so 0xB2 becomes channel 2
// and ccType 0xB0.
struct Value
{
    uint channel, cc;
    uchar value;
    uint ccType;
    // QCOMPARE on lists of Value needs this comparison.
    bool operator==(const Value &o) const
    {
        return channel == o.channel && cc == o.cc && value == o.value && ccType == o.ccType;
    }
};

// Collects a device's signals in the test thread (queued from the worker thread).
class Collector : public QObject
{
public:
    QList<Value> values;
    QList<qulonglong> times;
    int closed = 0;

    // Passing this as the context makes the lambdas run in the collector's own thread. The lists
    // therefore need no lock, but they only grow while the test thread processes events, as in
    // QTRY_COMPARE or qWait. Call it before injecting input, or early signals are missed.
    void watch(MIDIDevice *d)
    {
        connect(d, &MIDIDevice::valueChanged, this, [this](uint ch, uint cc, uchar v, uint t) {
            values.append({ch, cc, v, t});
        });
        connect(d, &MIDIDevice::mtcChanged, this, [this](qulonglong t) { times.append(t); });
        connect(d, &MIDIDevice::deviceClosed, this, [this] { ++closed; });
    }
};

} // namespace

// Test data columns travel through QVariant, so both types need a metatype, declared outside the
// anonymous namespace. QList<Value> then gets one automatically from Value.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Value)

class TestMIDIDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init and cleanup around each test function and, where there is a _data
    // function, around each of its rows. No ports or objects carry over from one row to the next.
    void init();
    void cleanup();

    void channelValues_data();
    void channelValues();
    void receivedTimeCode_data();
    void receivedTimeCode();
    void driverClose();
    void sendMtcSequence();
    void timeCodeRoundTripAtSeventeenHours();
    void excludedOutputSendsNoMtc();
    void feedback_data();
    void feedback();
    void setFeedbackLineOnClosedOutput();
    void settingsLoadedAndSaved();
    void capabilityFailures_data();
    void capabilityFailures();
    void openFailures_data();
    void openFailures();

private:
    MIDIInput *makeInputs();
    MIDIOutput *makeOutputs();
    void destroyInWorker(QObject *o);

    // Runs for the whole test case. It must be running whenever an object is destroyed, because
    // destroyInWorker blocks until this thread has done the deletion.
    QThread m_worker;
    std::unique_ptr<TestEnv> m_env;
    // Owns the inputs and outputs built by the helpers. A test that deletes one early must take it
    // out of this list first.
    QList<QObject *> m_objects;
};

void TestMIDIDevice::initTestCase()
{
    // QSettings objects built without arguments find their storage through these two names, so
    // they are set before any test creates one.
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    m_worker.start();
}

void TestMIDIDevice::cleanupTestCase()
{
    m_worker.quit();
    // quit only asks the event loop to end. Destroying a QThread that is still running aborts the
    // program, so wait for it.
    m_worker.wait();
}

void TestMIDIDevice::init()
{
    m_env = std::make_unique<TestEnv>();
    MidiPortRegistry::instance().clear();
}

void TestMIDIDevice::cleanup()
{
    // Deleting an input still writes its settings, so the objects go while the registry and the
    // environment exist.
    for (QObject *o : qAsConst(m_objects))
        destroyInWorker(o);
    m_objects.clear();
    MidiPortRegistry::instance().clear();
    m_env.reset();
}

// Runs the deletion in the object's own thread, so no event for it can be handled there at the
// same time. The blocking connection returns once the object is gone. It would deadlock if the
// object lived in the calling thread.
void TestMIDIDevice::destroyInWorker(QObject *o)
{
    QMetaObject::invokeMethod(
        o, [o] { delete o; }, Qt::BlockingQueuedConnection);
}

// Initialises in the test thread and moves the object afterwards, because moveToThread can only
// push an object out of the current thread. Devices that are children move along. The ports must
// already be registered.
MIDIInput *TestMIDIDevice::makeInputs()
{
    auto *in = new MIDIInput;
    in->init();
    in->moveToThread(&m_worker);
    m_objects.append(in);
    return in;
}

MIDIOutput *TestMIDIDevice::makeOutputs()
{
    auto *out = new MIDIOutput;
    out->init();
    out->moveToThread(&m_worker);
    m_objects.append(out);
    return out;
}

void TestMIDIDevice::channelValues_data()
{
    QTest::addColumn<Bytes>("input");
    QTest::addColumn<QList<Value>>("expected");
    // The 7-bit data byte is doubled, so 64 gives 128 and 1 gives 2. The top value 127 gives 255
    // rather than 254, so that full scale is reached.
    QTest::newRow("data2 127 gives 255")
        << Bytes{0x90, 0x3C, 0x7F} << QList<Value>{{0, 0x3C, 255, 0x90}};
    QTest::newRow("data2 64 gives 128")
        << Bytes{0xB2, 0x07, 0x40} << QList<Value>{{2, 7, 128, 0xB0}};
    // The release velocity 0x40 is ignored: a note off reports 0.
    QTest::newRow("note off gives 0")
        << Bytes{0x85, 0x3C, 0x40} << QList<Value>{{5, 0x3C, 0, 0x80}};
    QTest::newRow("polyphonic pressure")
        << Bytes{0xAF, 0x10, 0x01} << QList<Value>{{15, 0x10, 2, 0xA0}};
    // The stream holds a program change (C0 05), a pitch bend (E0 00 40) and a note on for channel
    // 1 with velocity 0. Just the last one may show up, still as type 0x90.
    QTest::newRow("program change and pitch bend are not reported")
        << Bytes{0xC0, 0x05, 0xE0, 0x00, 0x40, 0x91, 0x01, 0x00} << QList<Value>{{1, 1, 0, 0x90}};
}

void TestMIDIDevice::channelValues()
{
    QFETCH(Bytes, input);
    QFETCH(QList<Value>, expected);
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("Keys"));
    MIDIInput *in = makeInputs();
    MIDIDevice *device = in->deviceAt(0);
    QVERIFY(device && device->isInputOpen());
    // Confirms that the device followed its input into the worker thread.
    QCOMPARE(device->thread(), &m_worker);
    Collector c;
    c.watch(device);
    reg.injectInput(port, input);
    QTRY_COMPARE(c.values.size(), expected.size());
    // The expected count may be reached before a surplus signal arrives. Letting the registry go
    // idle and then running the event loop briefly gives such a signal time to show up in the
    // final comparison.
    QVERIFY(reg.waitForIdle());
    QTest::qWait(20);
    QCOMPARE(c.values, expected);
}

void TestMIDIDevice::receivedTimeCode_data()
{
    QTest::addColumn<Bytes>("pieces");
    QTest::addColumn<qulonglong>("time");
    QTest::addColumn<int>("rate");
    // Each piece has its index in the high nibble and four bits of data in the low one, low half
    // of a field first. The last piece, 0x72, carries rate bits 01 for 25 fps and a zero hour bit.
    // The time is 3723 s plus 4 frames of 40 ms, which is 3723160 ms.
    QTest::newRow("01:02:03:04 at 25 fps")
        << Bytes{0x04, 0x10, 0x23, 0x30, 0x42, 0x50, 0x61, 0x72} << qulonglong(3723160) << 25;
    // 0x0D and 0x11 make 13 + 16 = 29 frames, too many for 24 fps. The count is limited to 23, and
    // 23 * 1000 / 24 gives 958 ms.
    QTest::newRow("frames 29 at 24 fps are 23")
        << Bytes{0x0D, 0x11, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70} << qulonglong(958) << 24;
    // Hour 17 needs the fifth hour bit, which is the lowest bit of the last piece: 0x77 holds rate
    // bits 11 for 30 fps and hour bit 1. With the 1 from 0x61 that makes 16 + 1.
    QTest::newRow("hour 17 at 30 fps")
        << Bytes{0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x61, 0x77} << qulonglong(61200000) << 30;
}

void TestMIDIDevice::receivedTimeCode()
{
    QFETCH(Bytes, pieces);
    QFETCH(qulonglong, time);
    QFETCH(int, rate);
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("Clock"));
    MIDIInput *in = makeInputs();
    MIDIDevice *device = in->deviceAt(0);
    Collector c;
    c.watch(device);
    // The rate is 0 until a complete time code has been received.
    QCOMPARE(device->receivedMtcFrameRate(), 0);
    Bytes stream;
    // Each quarter frame is a message of its own: status 0xF1 and one data byte. All eight
    // together give one reported time.
    for (uint8_t p : pieces)
        stream.insert(stream.end(), {0xF1, p});
    reg.injectInput(port, stream);
    QTRY_COMPARE(c.times.size(), 1);
    QCOMPARE(c.times.first(), time);
    QCOMPARE(device->receivedMtcFrameRate(), rate);
    QCOMPARE(in->receivedMtcFrameRate(), rate);
}

void TestMIDIDevice::driverClose()
{
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("Unplugged"));
    MIDIInput *in = makeInputs();
    MIDIDevice *device = in->deviceAt(0);
    Collector c;
    c.watch(device);
    QVERIFY(reg.injectDriverClose(port));
    // Wait for the signal before looking at the state, since the close is reported asynchronously.
    QTRY_COMPARE(c.closed, 1);
    QVERIFY(!device->isInputOpen());
}

void TestMIDIDevice::sendMtcSequence()
{
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("Show Control"));
    MIDIOutput *out = makeOutputs();
    MIDIDevice *device = out->deviceAt(0);
    QVERIFY(device && device->isUsable() && device->isOutputOpen());

    // The first call has no previous time to continue from, so it sends a full frame. In the hour
    // byte 0x20 the rate code 1 for 25 fps sits above hour 0, followed by 0 minutes, 1 second and
    // 0 frames.
    device->sendMtc(1000, 25);
    auto log = reg.outputLog(port);
    QCOMPARE(log.size(), size_t(1));
    QCOMPARE(log[0], (Bytes{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x01, 0x00, 0xF7}));
    // Quarter frames for one time code span two frames, so every second call in a running sequence
    // sends nothing.
    device->sendMtc(1040, 25);
    QCOMPARE(reg.outputLog(port).size(), size_t(1));
    device->sendMtc(1080, 25);
    log = reg.outputLog(port);
    QCOMPARE(log.size(), size_t(9));
    // 1080 ms is 1 second and 2 frames of 40 ms: 0x02 holds the frames, 0x21 the seconds and 0x72
    // the 25 fps code.
    const uint8_t pieces[8] = {0x02, 0x10, 0x21, 0x30, 0x40, 0x50, 0x60, 0x72};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(log[size_t(1 + i)], (Bytes{0xF1, pieces[i]}));
    // A leap from 1080 to 5000 ms does not continue the sequence, so one full frame is sent
    // instead of quarter frames.
    device->sendMtc(5000, 25);
    log = reg.outputLog(port);
    QCOMPARE(log.size(), size_t(10));
    QCOMPARE(log[9], (Bytes{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x20, 0x00, 0x05, 0x00, 0xF7}));
    // going backwards is a jump: a full frame with the rate code of 30 fps
    device->sendMtc(3600000 * 20 + 1000, 30);
    // The hour byte 0x74 is rate code 3 shifted left by five (0x60) plus hour 20 (0x14).
    QCOMPARE(reg.outputLog(port).back(),
             (Bytes{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x74, 0x00, 0x01, 0x00, 0xF7}));
    // a frame rate of 0 sends nothing instead of dividing by it
    reg.clearOutputLog(port);
    device->sendMtc(900000, 0);
    QVERIFY(reg.outputLog(port).empty());
}

void TestMIDIDevice::timeCodeRoundTripAtSeventeenHours()
{
    MidiPortRegistry::instance().addPort(QStringLiteral("Loop"));
    MIDIInput *in = makeInputs();
    MIDIOutput *out = makeOutputs();
    Collector c;
    c.watch(in->deviceAt(0));
    MIDIDevice *sender = out->deviceAt(0);
    const quint64 t = 17ull * 3600 * 1000;
    sender->sendMtc(t - 40, 25); // full frame
    sender->sendMtc(t - 20, 25); // odd quarter-frame call: nothing
    sender->sendMtc(t, 25);      // eight quarter frames for 17:00:00:00
    // Just the quarter frames produce a reported time. Were the full frame reported too, the first
    // entry would be 61199960.
    QTRY_COMPARE(c.times.size(), 1);
    QCOMPARE(c.times.first(), qulonglong(61200000));
    QCOMPARE(in->deviceAt(0)->receivedMtcFrameRate(), 25);
}

void TestMIDIDevice::excludedOutputSendsNoMtc()
{
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("Microsoft GS Wavetable Synth"));
    MIDIOutput *out = makeOutputs();
    MIDIDevice *device = out->deviceAt(0);
    QVERIFY(device && !device->isUsable());
    // The same three calls produce nine messages on a usable output in sendMtcSequence.
    device->sendMtc(1000, 25);
    device->sendMtc(1040, 25);
    device->sendMtc(1080, 25);
    QVERIFY(reg.outputLog(port).empty());
    // an input device is never usable either
    MIDIInput *in = makeInputs();
    in->deviceAt(0)->setFeedbackLine(0);
    in->deviceAt(0)->sendMtc(1000, 25);
    QVERIFY(reg.outputLog(port).empty());
}

void TestMIDIDevice::feedback_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("midiChannel");
    QTest::addColumn<Bytes>("expected");
    // The channel number selects the message kind: notes start at 129, so 130 is note 1. Values
    // are halved to 7 bits, so 200 becomes 100 (0x64). MIDI channels count from 0, so 2 gives
    // status 0x92.
    QTest::newRow("note 130 on channel 3") << 130u << 200 << 2 << Bytes{0x92, 0x01, 0x64};
    QTest::newRow("note off for value 0") << 129u << 0 << 2 << Bytes{0x82, 0x00, 0x00};
    QTest::newRow("control change 7") << 7u << 255 << 0 << Bytes{0xB0, 0x07, 0x7F};
    // Polyphonic pressure starts at 257, right after the 128 notes, so 260 is note 3.
    QTest::newRow("polyphonic pressure") << 260u << 100 << 4 << Bytes{0xA4, 0x03, 0x32};
    QTest::newRow("channel pressure") << 385u << 100 << 1 << Bytes{0xD1, 0x32};
    QTest::newRow("program change") << 386u << 20 << 1 << Bytes{0xC1, 0x0A};
    QTest::newRow("pitch bend: value in the high byte")
        << 387u << 200 << 2 << Bytes{0xE2, 0x00, 0x64};
    // 16 stands for any channel, which cannot be put in a status byte, so channel 0 is used.
    QTest::newRow("any channel goes out on channel 1") << 10u << 2 << 16 << Bytes{0xB0, 0x0A, 0x01};
    QTest::newRow("128 sends nothing") << 128u << 200 << 2 << Bytes{};
    QTest::newRow("388 sends nothing") << 388u << 200 << 2 << Bytes{};
}

void TestMIDIDevice::feedback()
{
    QFETCH(uint, channel);
    QFETCH(int, value);
    QFETCH(int, midiChannel);
    QFETCH(Bytes, expected);
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("Fader Box"));
    reg.addPort(QStringLiteral("Other"));
    const int motor = reg.addPort(QStringLiteral("Motor Out"));
    MIDIInput *in = makeInputs();
    MIDIDevice *device = in->deviceAt(0);
    device->setFeedbackLine(2);
    device->midiChannel = uchar(midiChannel);
    // The first argument picks the input device and the feedback line picks the output port, here
    // the third one. The call opens that output by itself.
    in->sendFeedback(0, channel, uchar(value));
    const auto log = reg.outputLog(motor);
    if (expected.empty())
        QVERIFY(log.empty());
    else
    {
        QCOMPARE(log.size(), size_t(1));
        QCOMPARE(log[0], expected);
    }
}

void TestMIDIDevice::setFeedbackLineOnClosedOutput()
{
    auto &reg = MidiPortRegistry::instance();
    for (const char *n : {"Surface", "B", "C", "Line 3"})
        reg.addPort(QString::fromLatin1(n));
    const int line3 = reg.portIdAt(3);
    MIDIInput *in = makeInputs();
    MIDIDevice *device = in->deviceAt(0);
    QVERIFY(!device->isOutputOpen());
    // Choosing a line on a closed output stores the number and writes the setting, but opens
    // nothing. The port is opened by the first feedback that is sent.
    device->setFeedbackLine(3);
    QCOMPARE(device->feedbackLine(), 3);
    QVERIFY(!device->isOutputOpen());
    QCOMPARE(QSettings().value(QStringLiteral("/MIDIInput/Inputs/0/FeedBackLine")).toUInt(), 3u);
    device->sendFeedback(1, 254);
    QVERIFY(device->isOutputOpen());
    QCOMPARE(reg.outputLog(line3).size(), size_t(1));
    // switching lines while open reopens on the new line
    device->setFeedbackLine(1);
    QVERIFY(device->isOutputOpen());
    device->sendFeedback(1, 254);
    QCOMPARE(reg.outputLog(reg.portIdAt(1)).size(), size_t(1));
    // "no line" closes it and leaves it closed
    device->setFeedbackLine(4294967295u);
    QVERIFY(!device->isOutputOpen());
}

void TestMIDIDevice::settingsLoadedAndSaved()
{
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("In 0"));
    reg.addPort(QStringLiteral("In 1"));
    {
        QSettings s;
        // Stored before the input is built, because the devices read their settings during setup.
        // Device 0 has no entries and so shows the defaults, -1 and 0.
        s.setValue(QStringLiteral("/midiinput/1/feedbackid"), 0u);
        s.setValue(QStringLiteral("/midiinput/1/midichannel"), 16);
    }
    MIDIInput *in = makeInputs();
    QCOMPARE(in->deviceAt(0)->feedbackLine(), -1);
    QCOMPARE(int(in->deviceAt(0)->midiChannel), 0);
    QCOMPARE(in->deviceAt(1)->feedbackLine(), 0);
    QCOMPARE(int(in->deviceAt(1)->midiChannel), 16);
    QVERIFY(in->deviceAt(1)->infoText().contains(QStringLiteral("Any")));
    in->deviceAt(0)->midiChannel = 9;
    // Taken out of the list first, or cleanup would delete it a second time. The deletion saves
    // the settings and has finished when the call returns.
    m_objects.removeAll(in);
    destroyInWorker(in);
    QSettings s;
    // No line is kept as -1 converted to unsigned.
    QCOMPARE(s.value(QStringLiteral("/midiinput/0/feedbackid")).toUInt(), 4294967295u);
    QCOMPARE(s.value(QStringLiteral("/midiinput/0/midichannel")).toInt(), 9);
    QCOMPARE(s.value(QStringLiteral("/midiinput/1/feedbackid")).toUInt(), 0u);
    // output devices keep no settings
    s.clear();
    MIDIOutput *out = makeOutputs();
    m_objects.removeAll(out);
    destroyInWorker(out);
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestMIDIDevice::capabilityFailures_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("bad device id") << uint(MMSYSERR_BADDEVICEID) << "MIDI Input 1: Bad device ID";
    QTest::newRow("invalid parameters")
        << uint(MMSYSERR_INVALPARAM) << "MIDI Input 1: Invalid parameters";
    QTest::newRow("no driver") << uint(MMSYSERR_NODRIVER) << "MIDI Input 1: No driver installed";
    QTest::newRow("out of memory") << uint(MMSYSERR_NOMEM) << "MIDI Input 1: Out of memory";
}

void TestMIDIDevice::capabilityFailures()
{
    QFETCH(uint, code);
    QFETCH(QString, name);
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("Broken"));
    reg.setInputCapsResult(0, code);
    // Built on the stack in the test thread, so it is not in m_objects. The port query already
    // happens in construction, which is why the forced result is set before this line.
    MIDIDevice device(nullptr, 0);
    QCOMPARE(device.name(), name);
    QVERIFY(!device.isAvailable());
    QCOMPARE(device.infoText(),
             QStringLiteral("<B>%1</B><P>MIDI Input is not available.</P>").arg(name));
    reg.setInputCapsResult(0, 0);
    // Setting the same id again repeats the query, so a device recovers once the driver answers.
    // The number in the name is the id plus one.
    device.setId(0);
    QCOMPARE(device.name(), QStringLiteral("MIDI Input 1: Broken"));
    QVERIFY(device.isAvailable());
}

void TestMIDIDevice::openFailures_data()
{
    QTest::addColumn<uint>("code");
    QTest::newRow("allocated") << uint(MMSYSERR_ALLOCATED);
    QTest::newRow("out of memory") << uint(MMSYSERR_NOMEM);
    // Any result other than 0 must count as a failed open, including codes without a special
    // meaning for opening.
    QTest::newRow("no driver is no success") << uint(MMSYSERR_NODRIVER);
    QTest::newRow("general error is no success") << uint(MMSYSERR_ERROR);
}

void TestMIDIDevice::openFailures()
{
    QFETCH(uint, code);
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("Busy"));
    reg.setInputOpenResult(0, code);
    MIDIDevice device(nullptr, 0);
    QVERIFY(!device.openInput());
    QVERIFY(!device.isInputOpen());
    reg.setInputOpenResult(0, 0);
    // After a failed open the device can be opened again. The second call below finds it open and
    // still returns true.
    QVERIFY(device.openInputIfClosed());
    QVERIFY(device.isInputOpen());
    QVERIFY(device.openInputIfClosed());
}

// Creates a main with a QCoreApplication, which supplies the event loop for queued signals without
// a GUI. The moc include follows because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMIDIDevice)
#include "test_MIDIDevice.moc"

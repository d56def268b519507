/*
 * Checks the midiIn and midiOut functions on top of simulated ports: capabilities, error codes,
 * delivery order, loopback, closing and long messages. openRecorded opens an input whose callback
 * appends to a Recorder, and messages reach it either by injection or by loopback from an output.
 * Callbacks run on the layer's own thread, so the tests call waitForIdle before they read the
 * recorded vectors directly. The registry is shared by the whole process and is emptied around
 * each test, which makes device indexes start at 0 again.
 */
#include "MidiApi.h"
#include "MidiPortRegistry.h"

#include <QtTest>

#include <mutex>
#include <thread>

namespace {

// Collects what an input callback receives. Both vectors grow together under the mutex, so entry i
// of one belongs to entry i of the other. The callback holds a raw pointer to this object, so it
// must outlive the open input.
struct Recorder
{
    std::mutex mutex;
    std::vector<std::pair<UINT, DWORD_PTR>> messages;
    std::vector<std::thread::id> threads;

    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
};

// The instance value is the Recorder address given to midiInOpen. param1 holds the packed message
// for MIM_DATA; the last parameter is dropped.
void CALLBACK_record(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto *r = reinterpret_cast<Recorder *>(instance);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->messages.push_back({message, param1});
    r->threads.push_back(std::this_thread::get_id());
}

// Opens and starts the input at a device index, which is a list position and not a port id.
// Returns null if opening fails; otherwise the caller has to close the handle.
HMIDIIN openRecorded(UINT index, Recorder &r)
{
    HMIDIIN in = nullptr;
    if (midiInOpen(&in, index, reinterpret_cast<DWORD_PTR>(&CALLBACK_record),
                   reinterpret_cast<DWORD_PTR>(&r), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return nullptr;
    midiInStart(in);
    return in;
}

} // namespace

class TestMidiApi : public QObject
{
    Q_OBJECT

private slots:
    void init() { MidiPortRegistry::instance().clear(); }
    void cleanup() { MidiPortRegistry::instance().clear(); }

    void capabilitiesAndFailingIndex_data();
    void capabilitiesAndFailingIndex();
    void injectedMessagesArriveInOrderOnLayerThread();
    void outputLoopsBackOutsideTheSendCall();
    void noCallbackAfterClose();
    void driverCloseAndPortRemoval();
    void receiveHookAndLongMessages();
    void handleChecks();
};

void TestMidiApi::capabilitiesAndFailingIndex_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<uint>("code");
    QTest::newRow("input bad device id") << true << uint(MMSYSERR_BADDEVICEID);
    QTest::newRow("input no driver") << true << uint(MMSYSERR_NODRIVER);
    QTest::newRow("input no memory") << true << uint(MMSYSERR_NOMEM);
    QTest::newRow("input invalid parameter") << true << uint(MMSYSERR_INVALPARAM);
    QTest::newRow("output no driver") << false << uint(MMSYSERR_NODRIVER);
}

// A result forced on index 1 affects one direction: the same index still succeeds in the other
// direction, and index 0 works in both.
void TestMidiApi::capabilitiesAndFailingIndex()
{
    QFETCH(bool, input);
    QFETCH(uint, code);
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("First Port"));
    // szPname holds MAXPNAMELEN characters including the terminator, so a longer name is cut to
    // 31.
    reg.addPort(QStringLiteral("A port name longer than thirty-one characters"));
    QCOMPARE(midiInGetNumDevs(), 2u);
    QCOMPARE(midiOutGetNumDevs(), 2u);
    if (input)
        reg.setInputCapsResult(1, code);
    else
        reg.setOutputCapsResult(1, code);

    MIDIINCAPSW in{};
    MIDIOUTCAPSW out{};
    QCOMPARE(midiInGetDevCapsW(0, &in, sizeof in), MMSYSERR_NOERROR);
    QCOMPARE(QString::fromWCharArray(in.szPname), QStringLiteral("First Port"));
    QCOMPARE(midiInGetDevCapsW(1, &in, sizeof in), input ? code : MMSYSERR_NOERROR);
    QCOMPARE(midiOutGetDevCapsW(1, &out, sizeof out), input ? MMSYSERR_NOERROR : code);
    // The name is compared in the rows where the output query succeeded; with a forced output
    // error there is no name to check.
    if (input)
        QCOMPARE(QString::fromWCharArray(out.szPname),
                 QStringLiteral("A port name longer than thirty-").left(MAXPNAMELEN - 1));
    // Index 2 is the first one past the two ports.
    QCOMPARE(midiInGetDevCapsW(2, &in, sizeof in), MMSYSERR_BADDEVICEID);
    QCOMPARE(midiOutGetDevCapsW(5, &out, sizeof out), MMSYSERR_BADDEVICEID);
    QCOMPARE(midiInGetDevCapsW(0, nullptr, sizeof in), MMSYSERR_INVALPARAM);
    // A structure size that is too small is refused in the same way as a null pointer.
    QCOMPARE(midiInGetDevCapsW(0, &in, 4), MMSYSERR_INVALPARAM);
}

void TestMidiApi::injectedMessagesArriveInOrderOnLayerThread()
{
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("In"));
    Recorder r;
    HMIDIIN in = openRecorded(0, r);
    QVERIFY(in);
    // The counter is split into two 7-bit data bytes. 9999 is 78 * 128 + 15 and becomes 0x4E0F90,
    // so all 10000 messages differ and a swapped or lost one is noticed.
    for (DWORD i = 0; i < 10000; ++i)
        QVERIFY(reg.injectShortMessage(port, 0x90 | (i & 0x7F) << 8 | ((i >> 7) & 0x7F) << 16));
    QVERIFY(reg.waitForIdle());
    // The exact count also shows that opening and starting the input record nothing themselves.
    QCOMPARE(r.count(), size_t(10000));
    for (DWORD i = 0; i < 10000; ++i)
    {
        QCOMPARE(r.messages[i].first, MIM_DATA);
        QCOMPARE(DWORD(r.messages[i].second), 0x90 | (i & 0x7F) << 8 | ((i >> 7) & 0x7F) << 16);
        QVERIFY(r.threads[i] != std::this_thread::get_id());
    }
    QCOMPARE(midiInClose(in), MMSYSERR_NOERROR);
}

void TestMidiApi::outputLoopsBackOutsideTheSendCall()
{
    auto &reg = MidiPortRegistry::instance();
    // Occupies index 0, so that "Loop" is at index 1 for both the input and the output.
    reg.addPort(QStringLiteral("Other"));
    const int port = reg.addPort(QStringLiteral("Loop"));
    Recorder r;
    HMIDIIN in = openRecorded(1, r);
    HMIDIOUT out = nullptr;
    QCOMPARE(midiOutOpen(&out, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // Without a receive hook, whatever is sent to a port's output comes back on the same port's
    // input.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(midiOutShortMsg(out, 0x407F90), MMSYSERR_NOERROR);
    QVERIFY(reg.waitForIdle());
    QCOMPARE(r.count(), size_t(200));
    // delivered by the layer's thread, never by the sending one
    for (const auto &t : r.threads)
        QVERIFY(t != std::this_thread::get_id());
    QCOMPARE(DWORD(r.messages[0].second), DWORD(0x407F90));
    const auto log = reg.outputLog(port);
    QCOMPARE(log.size(), size_t(200));
    QCOMPARE(log[0], (std::vector<uint8_t>{0x90, 0x7F, 0x40}));
    // a stopped input gets nothing; a program change is logged with its two bytes
    midiInStop(in);
    QCOMPARE(midiOutShortMsg(out, 0x05C1), MMSYSERR_NOERROR);
    QVERIFY(reg.waitForIdle());
    // The stopped input stays at 200, yet the output log still grows, so logging does not depend
    // on a listener.
    QCOMPARE(r.count(), size_t(200));
    QCOMPARE(reg.outputLog(port).back(), (std::vector<uint8_t>{0xC1, 0x05}));
    midiOutClose(out);
    midiInClose(in);
}

// Once midiInClose has returned, no callback may follow, even with messages still queued. The
// Recorder lives on the stack of each round, so a late callback would write into a destroyed
// object.
void TestMidiApi::noCallbackAfterClose()
{
    auto &reg = MidiPortRegistry::instance();
    const int port = reg.addPort(QStringLiteral("In"));
    for (int round = 0; round < 20; ++round)
    {
        Recorder r;
        HMIDIIN in = openRecorded(0, r);
        QVERIFY(in);
        for (int i = 0; i < 500; ++i)
            reg.injectShortMessage(port, 0x90);
        QCOMPARE(midiInClose(in), MMSYSERR_NOERROR);
        // How many of the 500 messages came through before the close is open; the number just must
        // not change afterwards.
        const size_t after = r.count();
        QVERIFY(reg.waitForIdle());
        QCOMPARE(r.count(), after);
        // A closed handle is no longer valid, so closing it twice is reported as an error.
        QCOMPARE(midiInClose(in), MMSYSERR_INVALHANDLE);
    }
}

void TestMidiApi::driverCloseAndPortRemoval()
{
    auto &reg = MidiPortRegistry::instance();
    const int a = reg.addPort(QStringLiteral("A"));
    const int b = reg.addPort(QStringLiteral("B"));
    Recorder ra, rb;
    HMIDIIN inA = openRecorded(0, ra);
    HMIDIIN inB = openRecorded(1, rb);
    QVERIFY(reg.injectDriverClose(a));
    QVERIFY(reg.waitForIdle());
    // The single entry is the close notice itself; no MIM_OPEN was recorded before it.
    QCOMPARE(ra.count(), size_t(1));
    QCOMPARE(ra.messages[0].first, MIM_CLOSE);
    // the input can be opened again; nothing more reaches the closed handle
    reg.injectShortMessage(a, 0x90);
    QVERIFY(reg.waitForIdle());
    QCOMPARE(ra.count(), size_t(1));
    // A close from the driver side does not release the handle. The application still has to close
    // it, and that succeeds.
    QCOMPARE(midiInClose(inA), MMSYSERR_NOERROR);

    HMIDIOUT outB = nullptr;
    QCOMPARE(midiOutOpen(&outB, 1, 0, 0, 0), MMSYSERR_NOERROR);
    // Removing a port sends MIM_CLOSE to its open input and makes its open output fail with
    // MMSYSERR_NODRIVER, while both handles still wait to be closed.
    QVERIFY(reg.removePort(b));
    QVERIFY(reg.waitForIdle());
    QCOMPARE(rb.count(), size_t(1));
    QCOMPARE(rb.messages[0].first, MIM_CLOSE);
    QCOMPARE(midiOutShortMsg(outB, 0x90), MMSYSERR_NODRIVER);
    QCOMPARE(midiInGetNumDevs(), 1u);
    // The id is unknown by now, so a second removal returns false.
    QVERIFY(!reg.removePort(b));
    midiOutClose(outB);
    midiInClose(inB);
}

void TestMidiApi::receiveHookAndLongMessages()
{
    auto &reg = MidiPortRegistry::instance();
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> hooked;
    std::vector<std::thread::id> threads;
    // The hook is called on the layer's thread and captures these locals by reference, hence the
    // mutex around both vectors.
    const int port = reg.addPort(QStringLiteral("Virtual"), [&](const std::vector<uint8_t> &m) {
        std::lock_guard<std::mutex> lock(mutex);
        hooked.push_back(m);
        threads.push_back(std::this_thread::get_id());
    });
    Recorder r;
    HMIDIIN in = openRecorded(0, r);
    HMIDIOUT out = nullptr;
    midiOutOpen(&out, 0, 0, 0, 0);
    char sysex[] = {char(0xF0), 0x7D, 0x01, char(0xF7)};
    MIDIHDR header{};
    header.lpData = sysex;
    header.dwBufferLength = sizeof sysex;
    // A long message is refused until its header has been prepared.
    QCOMPARE(midiOutLongMsg(out, &header, sizeof header), MIDIERR_UNPREPARED);
    QCOMPARE(midiOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    // The top data byte is 0 here, but a note message is three bytes long, so the hook gets 90 3C
    // 00.
    QCOMPARE(midiOutShortMsg(out, 0x3C90), MMSYSERR_NOERROR);
    QCOMPARE(midiOutLongMsg(out, &header, sizeof header), MMSYSERR_NOERROR);
    // The header is already marked as done when midiOutLongMsg returns, before the hook is known
    // to have run.
    QVERIFY(header.dwFlags & MHDR_DONE);
    QVERIFY(reg.waitForIdle());
    QCOMPARE(hooked.size(), size_t(2));
    QCOMPARE(hooked[0], (std::vector<uint8_t>{0x90, 0x3C, 0x00}));
    QCOMPARE(hooked[1], (std::vector<uint8_t>{0xF0, 0x7D, 0x01, 0xF7}));
    QVERIFY(threads[0] != std::this_thread::get_id());
    // with a hook nothing is looped back; injected input still reaches the input
    QCOMPARE(r.count(), size_t(0));
    reg.injectInput(port, {0x90, 0x3C, 0x7F, 0x3E, 0x7F, 0xF0, 0x01, 0xF7, 0xF8});
    QVERIFY(reg.waitForIdle());
    // The stream holds two notes, the second reusing status 0x90 (running status), a system
    // exclusive block that is not reported as a short message, and the single-byte 0xF8. That
    // makes three entries.
    QCOMPARE(r.count(), size_t(3));
    QCOMPARE(DWORD(r.messages[1].second), DWORD(0x7F3E90));
    QCOMPARE(DWORD(r.messages[2].second), DWORD(0xF8));
    midiOutClose(out);
    midiInClose(in);
}

void TestMidiApi::handleChecks()
{
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("One"));
    HMIDIIN in = nullptr;
    Recorder r;
    QCOMPARE(midiInOpen(&in, 3, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    QCOMPARE(midiInOpen(&in, 0, 0, 0, 0x12345), MMSYSERR_INVALFLAG);
    QCOMPARE(midiInOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    HMIDIIN first = openRecorded(0, r);
    QVERIFY(first);
    // An input can be open once at a time; a second open fails while the first handle exists.
    QCOMPARE(midiInOpen(&in, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    reg.setInputOpenResult(0, MMSYSERR_NOMEM);
    // The first handle must go before the next open, or MMSYSERR_ALLOCATED could come back instead
    // of the forced result.
    midiInClose(first);
    QCOMPARE(midiInOpen(&in, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOMEM);
    QCOMPARE(midiInClose(nullptr), MMSYSERR_INVALHANDLE);
    QCOMPARE(midiOutShortMsg(nullptr, 0x90), MMSYSERR_INVALHANDLE);
    QCOMPARE(midiOutReset(nullptr), MMSYSERR_INVALHANDLE);
    QCOMPARE(midiOutClose(nullptr), MMSYSERR_INVALHANDLE);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMidiApi)
#include "test_MidiApi.moc"

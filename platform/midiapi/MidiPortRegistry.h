#pragma once

#include "MidiApi.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The in-process ports behind the winmm-style MIDI functions. Each port is one input and one
// output device with the same index (its position in the list). By default a message sent to
// a port's output arrives at its input as MIM_DATA; a port registered with a receive hook
// hands what is sent to its output to the hook instead. Input callbacks and hooks run on the
// registry's delivery thread, in order, never inside the call that sent the message.
// System-exclusive messages reach hooks and the output log but are not looped back
// (inputs have no long-message buffers).
class MidiPortRegistry
{
public:
    using ReceiveHook = std::function<void(const std::vector<uint8_t> &message)>;

    static MidiPortRegistry &instance();

    // Adds a port at the end of the list; returns its id (ids are never reused).
    int addPort(const QString &name, ReceiveHook hook = {});
    // Removes a port: an open input gets MIM_CLOSE, its handles stop working. Waits until its
    // hook is no longer running.
    bool removePort(int portId);
    // Removes every port and every chosen failure.
    void clear();

    int portCount() const;
    int indexOf(int portId) const; // -1 when unknown
    int portIdAt(int index) const; // -1 when out of range
    QString portName(int portId) const;

    // Makes the capability query (or the input open) of an index fail with result; 0 clears.
    void setInputCapsResult(int index, MMRESULT result);
    void setOutputCapsResult(int index, MMRESULT result);
    void setInputOpenResult(int index, MMRESULT result);

    // Puts MIDI bytes on a port's input (running status allowed; SysEx is dropped). Each
    // short message reaches an open, started input as MIM_DATA.
    bool injectInput(int portId, const std::vector<uint8_t> &bytes);
    bool injectShortMessage(int portId, DWORD message);
    // The driver closes the port's open input: MIM_CLOSE reaches its callback.
    bool injectDriverClose(int portId);

    // Every message sent to a port's output, as bytes, in order.
    std::vector<std::vector<uint8_t>> outputLog(int portId) const;
    void clearOutputLog(int portId);

    // Waits until everything queued has been delivered.
    bool waitForIdle(int timeoutMs = 5000);
    // True on the delivery thread.
    bool isDeliveryThread() const;

    // Used by the MIDI functions.
    UINT inputCount() const { return UINT(portCount()); }
    MMRESULT inputCaps(UINT index, MIDIINCAPSW *caps, UINT size);
    MMRESULT outputCaps(UINT index, MIDIOUTCAPSW *caps, UINT size);
    MMRESULT openInput(HMIDIIN *handle, UINT index, MidiInProc callback, DWORD_PTR instance);
    MMRESULT startInput(HMIDIIN handle, bool start);
    MMRESULT closeInput(HMIDIIN handle);
    MMRESULT openOutput(HMIDIOUT *handle, UINT index);
    MMRESULT closeOutput(HMIDIOUT handle);
    MMRESULT sendShort(HMIDIOUT handle, DWORD message);
    MMRESULT sendLong(HMIDIOUT handle, const char *data, size_t length);
    MMRESULT checkOutput(HMIDIOUT handle) const;

    static size_t shortMessageLength(uint8_t status);

private:
    struct Port
    {
        int id = 0;
        QString name;
        ReceiveHook hook;
        MMRESULT inCapsResult = 0;
        MMRESULT outCapsResult = 0;
        MMRESULT inOpenResult = 0;
        uintptr_t input = 0; // open input handle, 0 when none
        std::vector<std::vector<uint8_t>> log;
    };
    struct InHandle
    {
        int portId = 0;
        MidiInProc callback = nullptr;
        DWORD_PTR instance = 0;
        bool started = false;
        bool closed = false; // by the driver or by removal of the port
        std::chrono::steady_clock::time_point startTime;
    };
    struct Delivery
    {
        uintptr_t input = 0; // to an input callback, or
        int hookPort = 0;    // to a port's hook
        UINT message = 0;
        DWORD_PTR param1 = 0;
        std::vector<uint8_t> bytes;
    };

    MidiPortRegistry();
    template <typename Caps>
    MMRESULT fillCaps(UINT index, Caps *caps, UINT size, MMRESULT Port::*failure);
    void run();
    Port *portAt(UINT index);
    Port *portById(int id);
    const Port *portById(int id) const;
    void route(Port &port, const std::vector<uint8_t> &bytes, DWORD packed, bool isShort);
    void queueToInput(uintptr_t input, UINT message, DWORD_PTR param1);
    void closeInputByDriver(Port &port);
    void waitNotBusy(std::unique_lock<std::mutex> &lock, uintptr_t input, int hookPort);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Port> m_ports;
    std::map<uintptr_t, InHandle> m_inputs;
    std::map<uintptr_t, int> m_outputs; // handle -> port id
    std::deque<Delivery> m_queue;
    uintptr_t m_nextHandle = 0x1000;
    int m_nextPortId = 1;
    uintptr_t m_busyInput = 0;
    int m_busyHook = 0;
    std::thread m_thread;
};

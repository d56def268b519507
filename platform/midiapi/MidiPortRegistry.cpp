/*
 * Holds the MIDI ports and open handles, and carries messages between them. Sends and injected
 * input put Delivery items on one queue; a single thread takes them off in order and calls the
 * input callback or port hook. One mutex guards all of this and is released around each such call,
 * so callbacks may call back in. The busy marks name the call in progress: closing a handle or
 * removing a port first withdraws what is queued, then waits for that mark to clear.
 */
#include "MidiPortRegistry.h"

#include <algorithm>
#include <cstring>

namespace {

// Handles are counter values cast to pointers; this gives back the number used in the maps.
uintptr_t key(HMIDIIN h)
{
    return reinterpret_cast<uintptr_t>(h);
}

uintptr_t key(HMIDIOUT h)
{
    return reinterpret_cast<uintptr_t>(h);
}

void copyName(const QString &name, WCHAR *out)
{
    // The wide string can be shorter than the cut QString, as a surrogate pair becomes one
    // character where wchar_t has 32 bits, so its own length is used below.
    const std::wstring w = name.left(MAXPNAMELEN - 1).toStdWString();
    const size_t n = std::min<size_t>(w.size(), MAXPNAMELEN - 1);
    std::copy(w.begin(), w.begin() + n, out);
    out[n] = 0;
}

} // namespace

MidiPortRegistry &MidiPortRegistry::instance()
{
    // Never destroyed: the delivery thread lives until the process ends.
    static MidiPortRegistry *registry = new MidiPortRegistry;
    return *registry;
}

MidiPortRegistry::MidiPortRegistry()
{
    m_thread = std::thread([this] { run(); });
}

// Tells a call made from inside a callback or hook from one made by another thread.
bool MidiPortRegistry::isDeliveryThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

// Length in bytes including the status: 0x90 gives 3, 0xC0 gives 2, 0xF8 gives 1.
size_t MidiPortRegistry::shortMessageLength(uint8_t status)
{
    if (status < 0x80)
        return 2; // running status: two data bytes
    if (status < 0xF0)
    {
        const uint8_t type = status & 0xF0;
        return (type == 0xC0 || type == 0xD0) ? 2 : 3;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

// The mutex is held except during the wait and the outside call, so an item taken off the queue
// and its busy mark appear to other threads as one step.
void MidiPortRegistry::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return !m_queue.empty(); });
        Delivery d = std::move(m_queue.front());
        m_queue.pop_front();
        if (d.input)
        {
            auto it = m_inputs.find(d.input);
            // The state counts at delivery time, not when the item was queued: data still waiting
            // when the input is stopped is dropped. MIM_CLOSE passes even on a stopped input.
            const bool deliver = it != m_inputs.end() && it->second.callback &&
                                 (d.message == MIM_CLOSE || it->second.started);
            if (deliver)
            {
                // Copied while locked, because the entry may be erased as soon as the lock is
                // released, even by the callback itself.
                const MidiInProc callback = it->second.callback;
                const DWORD_PTR instance = it->second.instance;
                // The time stamp is in milliseconds since the input was started, measured at
                // delivery.
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - it->second.startTime);
                // Set before unlocking, so that closeInput on another thread sees the call and
                // waits for it.
                m_busyInput = d.input;
                lock.unlock();
                callback(reinterpret_cast<HMIDIIN>(d.input), d.message, instance, d.param1,
                         DWORD_PTR(elapsed.count()));
                lock.lock();
                m_busyInput = 0;
            }
        }
        else if (d.hookPort)
        {
            Port *port = portById(d.hookPort);
            if (port && port->hook)
            {
                // A copy, since the port may be removed or moved within m_ports while the hook
                // runs.
                ReceiveHook hook = port->hook;
                m_busyHook = d.hookPort;
                lock.unlock();
                hook(d.bytes);
                lock.lock();
                m_busyHook = 0;
            }
        }
        if (m_queue.empty())
            m_idle.notify_all();
        else
            m_idle.notify_all(); // closers wait for the busy marks to clear
    }
}

// Waits until the given input or port is not being called; 0 leaves that one out. The caller must
// first remove the queued items, or another delivery could start after the wait.
void MidiPortRegistry::waitNotBusy(std::unique_lock<std::mutex> &lock, uintptr_t input,
                                   int hookPort)
{
    // The delivery thread would otherwise wait for a mark that only it can clear.
    if (isDeliveryThread())
        return; // a callback closing its own handle
    m_idle.wait(lock, [&] {
        return (!input || m_busyInput != input) && (!hookPort || m_busyHook != hookPort);
    });
}

// False on timeout. Called from a callback or hook it can only time out, because that call's own
// busy mark is set.
bool MidiPortRegistry::waitForIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_queue.empty() && !m_busyInput && !m_busyHook; });
}

// Returns an id that stays with the port, unlike its index, which drops when an earlier port is
// removed.
int MidiPortRegistry::addPort(const QString &name, ReceiveHook hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Port p;
    p.id = m_nextPortId++;
    p.name = name;
    p.hook = std::move(hook);
    m_ports.push_back(std::move(p));
    return m_ports.back().id;
}

// Needs m_mutex held. The handle stays in m_inputs so that MIM_CLOSE can still find its callback;
// the client has yet to call closeInput to drop it.
void MidiPortRegistry::closeInputByDriver(Port &port)
{
    if (!port.input)
        return;
    auto it = m_inputs.find(port.input);
    if (it != m_inputs.end() && !it->second.closed)
    {
        it->second.closed = true;
        queueToInput(port.input, MIM_CLOSE, 0);
    }
    // Frees the port for a new open, even before the client has closed the old handle.
    port.input = 0;
}

bool MidiPortRegistry::removePort(int portId)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_ports.begin(), m_ports.end(),
                           [portId](const Port &p) { return p.id == portId; });
    if (it == m_ports.end())
        return false;
    // Done before the erase, which destroys the port. The queued MIM_CLOSE names the input and not
    // the port, so the clean-up below leaves it in place.
    closeInputByDriver(*it);
    m_ports.erase(it);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [portId](const Delivery &d) { return d.hookPort == portId; }),
                  m_queue.end());
    // After this the hook is not running, unless it is the hook itself that removes the port.
    waitNotBusy(lock, 0, portId);
    return true;
}

void MidiPortRegistry::clear()
{
    // The ids are collected first because removePort takes the same mutex and changes m_ports.
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Port &p : m_ports)
            ids.push_back(p.id);
    }
    for (int id : ids)
        removePort(id);
    // Lets the queued MIM_CLOSE messages reach their callbacks before returning, within the time
    // limit.
    waitForIdle();
}

int MidiPortRegistry::portCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_ports.size());
}

int MidiPortRegistry::indexOf(int portId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].id == portId)
            return int(i);
    return -1;
}

int MidiPortRegistry::portIdAt(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && size_t(index) < m_ports.size() ? m_ports[size_t(index)].id : -1;
}

QString MidiPortRegistry::portName(int portId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Port *p = portById(portId);
    return p ? p->name : QString();
}

// Needs m_mutex held, and the pointer is good only until m_ports changes. A negative int cast to
// UINT becomes a huge index and yields null.
MidiPortRegistry::Port *MidiPortRegistry::portAt(UINT index)
{
    return index < m_ports.size() ? &m_ports[index] : nullptr;
}

MidiPortRegistry::Port *MidiPortRegistry::portById(int id)
{
    for (Port &p : m_ports)
        if (p.id == id)
            return &p;
    return nullptr;
}

const MidiPortRegistry::Port *MidiPortRegistry::portById(int id) const
{
    for (const Port &p : m_ports)
        if (p.id == id)
            return &p;
    return nullptr;
}

// A nonzero result makes later caps queries for this port fail with it; MMSYSERR_NOERROR restores
// normal answers. The setting belongs to the port and moves with it.
void MidiPortRegistry::setInputCapsResult(int index, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Port *p = portAt(UINT(index)))
        p->inCapsResult = result;
}

void MidiPortRegistry::setOutputCapsResult(int index, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Port *p = portAt(UINT(index)))
        p->outCapsResult = result;
}

void MidiPortRegistry::setInputOpenResult(int index, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Port *p = portAt(UINT(index)))
        p->inOpenResult = result;
}

// Needs m_mutex held, as it touches the queue without locking.
void MidiPortRegistry::queueToInput(uintptr_t input, UINT message, DWORD_PTR param1)
{
    Delivery d;
    d.input = input;
    d.message = message;
    d.param1 = param1;
    m_queue.push_back(std::move(d));
    m_wake.notify_one();
}

// Splits a raw byte stream into short messages, with running status: 90 3C 40 3E 40 queues
// 0x403C90 and 0x403E90. Running status does not carry over to the next call. True means that the
// port exists, even if no input is open or the last message was cut short.
bool MidiPortRegistry::injectInput(int portId, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Port *port = portById(portId);
    if (!port)
        return false;
    uint8_t running = 0;
    size_t i = 0;
    while (i < bytes.size())
    {
        uint8_t status = bytes[i];
        size_t start = i + 1;
        if (status == 0xF0)
        {
            // no long-message buffers: skip the SysEx
            while (i < bytes.size() && bytes[i] != 0xF7)
                ++i;
            // Steps over the 0xF7. Without one the rest of the bytes is skipped and the loop ends.
            ++i;
            running = 0;
            continue;
        }
        if (status < 0x80)
        {
            // A data byte with no status to apply to is dropped.
            if (!running)
            {
                ++i;
                continue;
            }
            status = running;
            // This byte is itself the first data byte, so reading starts here and not one further
            // on.
            start = i;
        }
        else if (status < 0xF0)
            running = status;
        else if (status < 0xF8)
            running = 0;
        // Statuses from 0xF8 up leave the running status alone, while 0xF1 to 0xF7 have cleared
        // it.
        const size_t dataBytes = shortMessageLength(status) - 1;
        // An incomplete message at the end is dropped, not kept for the next call.
        if (start + dataBytes > bytes.size())
            break;
        DWORD packed = status;
        for (size_t k = 0; k < dataBytes; ++k)
            packed |= DWORD(bytes[start + k]) << (8 * (k + 1));
        i = start + dataBytes;
        if (port->input)
            queueToInput(port->input, MIM_DATA, packed);
    }
    return true;
}

// Queues the value as given, without parsing or checking it.
bool MidiPortRegistry::injectShortMessage(int portId, DWORD message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Port *port = portById(portId);
    if (!port)
        return false;
    if (port->input)
        queueToInput(port->input, MIM_DATA, message);
    return true;
}

// Acts as if the driver had closed the input while the port stays. False when no input is open on
// it.
bool MidiPortRegistry::injectDriverClose(int portId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Port *port = portById(portId);
    if (!port || !port->input)
        return false;
    closeInputByDriver(*port);
    return true;
}

std::vector<std::vector<uint8_t>> MidiPortRegistry::outputLog(int portId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Port *p = portById(portId);
    return p ? p->log : std::vector<std::vector<uint8_t>>();
}

void MidiPortRegistry::clearOutputLog(int portId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Port *p = portById(portId))
        p->log.clear();
}

// Shared by both directions; the member pointer picks which forced result applies. A bad index is
// reported before bad arguments, and those before the forced result.
template <typename Caps>
MMRESULT MidiPortRegistry::fillCaps(UINT index, Caps *caps, UINT size, MMRESULT Port::*failure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Port *p = portAt(index);
    if (!p)
        return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    if (p->*failure)
        return p->*failure;
    std::memset(caps, 0, sizeof *caps);
    copyName(p->name, caps->szPname);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::inputCaps(UINT index, MIDIINCAPSW *caps, UINT size)
{
    return fillCaps(index, caps, size, &Port::inCapsResult);
}

MMRESULT MidiPortRegistry::outputCaps(UINT index, MIDIOUTCAPSW *caps, UINT size)
{
    const MMRESULT r = fillCaps(index, caps, size, &Port::outCapsResult);
    if (r == MMSYSERR_NOERROR)
        caps->wChannelMask = 0xFFFF;
    return r;
}

// Allows one open input per port. After the null check, *handle is null on each failure. No
// MIM_OPEN is queued.
MMRESULT MidiPortRegistry::openInput(HMIDIIN *handle, UINT index, MidiInProc callback,
                                     DWORD_PTR instance)
{
    if (!handle)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    *handle = nullptr;
    Port *p = portAt(index);
    if (!p)
        return MMSYSERR_BADDEVICEID;
    if (p->inOpenResult)
        return p->inOpenResult;
    if (p->input)
        return MMSYSERR_ALLOCATED;
    // Inputs and outputs draw on the same counter, so a handle of one kind is not found in the
    // other's map.
    const uintptr_t h = m_nextHandle++;
    InHandle in;
    in.portId = p->id;
    in.callback = callback;
    in.instance = instance;
    m_inputs[h] = in;
    p->input = h;
    *handle = reinterpret_cast<HMIDIIN>(h);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::startInput(HMIDIIN handle, bool start)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_inputs.find(key(handle));
    if (it == m_inputs.end())
        return MMSYSERR_INVALHANDLE;
    // Starting a running input again does not reset its time stamps.
    if (start && !it->second.started)
        it->second.startTime = std::chrono::steady_clock::now();
    it->second.started = start;
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::closeInput(HMIDIIN handle)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const uintptr_t h = key(handle);
    auto it = m_inputs.find(h);
    if (it == m_inputs.end())
        return MMSYSERR_INVALHANDLE;
    // After a driver close the port may already belong to a newer handle, which must not be
    // detached here.
    if (Port *p = portById(it->second.portId); p && p->input == h)
        p->input = 0;
    m_inputs.erase(it);
    // This also withdraws a MIM_CLOSE still waiting, so the callback hears nothing more after the
    // close.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [h](const Delivery &d) { return d.input == h; }),
                  m_queue.end());
    waitNotBusy(lock, h, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::openOutput(HMIDIOUT *handle, UINT index)
{
    if (!handle)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    *handle = nullptr;
    Port *p = portAt(index);
    if (!p)
        return MMSYSERR_BADDEVICEID;
    const uintptr_t h = m_nextHandle++;
    // Storing the id and not the index keeps the handle on its port when others are removed.
    // Several outputs may share a port.
    m_outputs[h] = p->id;
    *handle = reinterpret_cast<HMIDIOUT>(h);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::closeOutput(HMIDIOUT handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outputs.erase(key(handle)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT MidiPortRegistry::checkOutput(HMIDIOUT handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_outputs.find(key(handle));
    if (it == m_outputs.end())
        return MMSYSERR_INVALHANDLE;
    // A known handle whose port has been removed gives MMSYSERR_NODRIVER and still has to be
    // closed.
    return portById(it->second) ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}

// Needs m_mutex held. Each message is logged; then a hook, if present, takes it. Without a hook a
// short message loops back to the port's open input, and a long one goes no further than the log.
void MidiPortRegistry::route(Port &port, const std::vector<uint8_t> &bytes, DWORD packed,
                             bool isShort)
{
    port.log.push_back(bytes);
    if (port.hook)
    {
        Delivery d;
        d.hookPort = port.id;
        d.bytes = bytes;
        m_queue.push_back(std::move(d));
        m_wake.notify_one();
    }
    else if (isShort && port.input)
        queueToInput(port.input, MIM_DATA, packed);
}

MMRESULT MidiPortRegistry::sendShort(HMIDIOUT handle, DWORD message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_outputs.find(key(handle));
    if (it == m_outputs.end())
        return MMSYSERR_INVALHANDLE;
    Port *port = portById(it->second);
    if (!port)
        return MMSYSERR_NODRIVER;
    // The low byte decides how many bytes count: 0x403C90 is logged as 90 3C 40, while 0x05C0 is
    // logged as C0 05.
    const size_t n = shortMessageLength(uint8_t(message & 0xFF));
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(uint8_t(message >> (8 * i)));
    route(*port, bytes, message, true);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiPortRegistry::sendLong(HMIDIOUT handle, const char *data, size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_outputs.find(key(handle));
    if (it == m_outputs.end())
        return MMSYSERR_INVALHANDLE;
    Port *port = portById(it->second);
    if (!port)
        return MMSYSERR_NODRIVER;
    // The copy lets the caller reuse its buffer as soon as the call returns.
    route(*port, std::vector<uint8_t>(data, data + length), 0, false);
    return MMSYSERR_NOERROR;
}

/*
 * Wraps each registry port in a heap-allocated handle and reports every outcome through the
 * calling thread's last error code. Creation claims the name in g_ports, then registers a hook
 * that turns messages sent to the port's output into calls of the user's callback; sending goes
 * the other way, into the port's input. Shutdown undoes this in order: the handle leaves g_ports,
 * the registry port goes, then the memory is freed.
 */
#include "VirtualMidi.h"

#include "MidiPortRegistry.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

struct VirtualMidiPort
{
    int portId = 0;
    QString name;
    LPVM_MIDI_DATA_CB callback = nullptr;
    DWORD_PTR context = 0;
    // Longest message handed to the callback, in bytes; longer ones are dropped whole. 0 means no
    // limit.
    DWORD maxSysex = 0;
};

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
std::atomic<DWORD> g_logMask{0};
std::mutex g_portsMutex;
std::set<VirtualMidiPort *> g_ports;

// Compares the pointer with the live handles and never dereferences it, so a handle that has been
// shut down can be asked about.
bool isLive(VirtualMidiPort *port)
{
    std::lock_guard<std::mutex> lock(g_portsMutex);
    return g_ports.count(port) != 0;
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

DWORD virtualMIDILogging(DWORD logMask)
{
    return g_logMask.exchange(logMask);
}

DWORD virtualMIDILoggingMask()
{
    return g_logMask.load();
}

LPVM_MIDI_PORT virtualMIDICreatePortEx2(const wchar_t *portName, LPVM_MIDI_DATA_CB callback,
                                        DWORD_PTR callbackContext, DWORD maxSysexLength,
                                        DWORD flags)
{
    Q_UNUSED(flags);
    const QString name = portName ? QString::fromWCharArray(portName) : QString();
    if (name.isEmpty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *port = new VirtualMidiPort;
    port->name = name;
    port->callback = callback;
    port->context = callbackContext;
    port->maxSysex = maxSysexLength;
    {
        // One lock spans the name check and the insert; otherwise two threads could both claim the
        // same name.
        std::lock_guard<std::mutex> lock(g_portsMutex);
        for (const VirtualMidiPort *other : g_ports)
            if (other->name == name)
            {
                delete port;
                SetLastError(ERROR_ALREADY_EXISTS);
                return nullptr;
            }
        g_ports.insert(port);
    }
    // The hook captures the raw handle, so the handle must outlive the registry port;
    // virtualMIDIShutdown therefore deletes it only after removePort.
    port->portId =
        MidiPortRegistry::instance().addPort(name, [port](const std::vector<uint8_t> &message) {
            if (!port->callback)
                return;
            if (port->maxSysex && message.size() > port->maxSysex)
                return;
            port->callback(port, message.data(), DWORD(message.size()), port->context);
        });
    SetLastError(ERROR_SUCCESS);
    return port;
}

BOOL virtualMIDISendData(LPVM_MIDI_PORT port, const unsigned char *data, DWORD length)
{
    if (!port || !isLive(port))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!data || length == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!MidiPortRegistry::instance().injectInput(port->portId,
                                                  std::vector<uint8_t>(data, data + length)))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}

BOOL virtualMIDIShutdown(LPVM_MIDI_PORT port)
{
    {
        std::lock_guard<std::mutex> lock(g_portsMutex);
        if (!port || !g_ports.erase(port))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    // Waits until the callback is no longer running.
    MidiPortRegistry::instance().removePort(port->portId);
    delete port;
    SetLastError(ERROR_SUCCESS);
    return 1;
}

int virtualMIDIRegistryPort(LPVM_MIDI_PORT port)
{
    return port && isLive(port) ? port->portId : -1;
}

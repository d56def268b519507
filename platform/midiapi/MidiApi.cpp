/*
 * Checks the arguments that belong to the C interface and hands the rest to the one
 * MidiPortRegistry, which owns ports, handles and delivery. The header functions are the
 * exception: they keep the prepared and done flags in the caller's own MIDIHDR, so that state is
 * not held here.
 */
#include "MidiApi.h"

#include "MidiPortRegistry.h"

UINT midiInGetNumDevs()
{
    return MidiPortRegistry::instance().inputCount();
}

MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, LPMIDIINCAPSW caps, UINT size)
{
    // Checked before the cast to UINT, which would cut a wider number down: 0x100000000 would
    // become device 0.
    if (deviceId > 0xFFFFFFFFu)
        return MMSYSERR_BADDEVICEID;
    return MidiPortRegistry::instance().inputCaps(UINT(deviceId), caps, size);
}

MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags)
{
    // The flags must equal one of the two values exactly; window, thread or event callbacks are
    // refused.
    if (flags != CALLBACK_FUNCTION && flags != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    if (flags == CALLBACK_FUNCTION && !callback)
        return MMSYSERR_INVALPARAM;
    const MidiInProc proc =
        flags == CALLBACK_FUNCTION ? reinterpret_cast<MidiInProc>(callback) : nullptr;
    return MidiPortRegistry::instance().openInput(handle, deviceId, proc, instance);
}

MMRESULT midiInStart(HMIDIIN handle)
{
    return MidiPortRegistry::instance().startInput(handle, true);
}

MMRESULT midiInStop(HMIDIIN handle)
{
    return MidiPortRegistry::instance().startInput(handle, false);
}

MMRESULT midiInClose(HMIDIIN handle)
{
    return MidiPortRegistry::instance().closeInput(handle);
}

UINT midiOutGetNumDevs()
{
    return UINT(MidiPortRegistry::instance().portCount());
}

MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, LPMIDIOUTCAPSW caps, UINT size)
{
    if (deviceId > 0xFFFFFFFFu)
        return MMSYSERR_BADDEVICEID;
    return MidiPortRegistry::instance().outputCaps(UINT(deviceId), caps, size);
}

// The callback, instance and flags are ignored: an output never reports back to its opener.
MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR, DWORD_PTR, DWORD)
{
    return MidiPortRegistry::instance().openOutput(handle, deviceId);
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    return MidiPortRegistry::instance().closeOutput(handle);
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    return MidiPortRegistry::instance().sendShort(handle, message);
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    if (!header || size < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    const MMRESULT r = MidiPortRegistry::instance().checkOutput(handle);
    if (r != MMSYSERR_NOERROR)
        return r;
    // Clearing the done flag lets a reused header show the end of its next send.
    header->dwFlags = (header->dwFlags | MHDR_PREPARED) & ~MHDR_DONE;
    return MMSYSERR_NOERROR;
}

// Unpreparing a header that was never prepared succeeds and changes nothing else in it.
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    if (!header || size < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    const MMRESULT r = MidiPortRegistry::instance().checkOutput(handle);
    if (r != MMSYSERR_NOERROR)
        return r;
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    // A null buffer is accepted only with length 0.
    if (!header || size < sizeof(MIDIHDR) || (!header->lpData && header->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    // The bytes are copied at once, so the header is done when the call returns.
    const MMRESULT r =
        MidiPortRegistry::instance().sendLong(handle, header->lpData, header->dwBufferLength);
    // On failure the done flag is not set, so the result code is what tells the caller.
    if (r == MMSYSERR_NOERROR)
        header->dwFlags |= MHDR_DONE;
    return r;
}

// Only validates the handle; messages already queued for a port's hook are still delivered.
MMRESULT midiOutReset(HMIDIOUT handle)
{
    return MidiPortRegistry::instance().checkOutput(handle);
}

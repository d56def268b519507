/*
 * Declares the calls by which a client lists ports, opens them by index and then works through the
 * returned handle. An input delivers data only between midiInStart and midiInStop. A long output
 * message goes through prepare, send and unprepare with the same header.
 */
#pragma once

// A winmm-style MIDI interface over in-process ports (see MidiPortRegistry).
// Names, types and result codes follow the Windows MIDI API that callers expect.

#include <cstdint>

using UINT = unsigned int;
using DWORD = uint32_t;
using WORD = uint16_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using MMRESULT = UINT;
using MMVERSION = UINT;
using WCHAR = wchar_t;
using LPSTR = char *;

// Left incomplete on purpose of use as a handle: the registry casts plain numbers to these pointer
// types, so they must never be dereferenced.
struct MidiInHandle;
struct MidiOutHandle;
using HMIDIIN = MidiInHandle *;
using HMIDIOUT = MidiOutHandle *;
using LPHMIDIIN = HMIDIIN *;
using LPHMIDIOUT = HMIDIOUT *;

// Counts the terminating zero, so a port name shows at most 31 characters.
constexpr int MAXPNAMELEN = 32;

// Zero is the only success value, so callers can test a result for nonzero.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

// Of these messages the registry sends MIM_DATA and MIM_CLOSE to the callback.
constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;
constexpr UINT MIM_LONGDATA = 0x3C4;
constexpr UINT MIM_ERROR = 0x3C5;
constexpr UINT MIM_LONGERROR = 0x3C6;

constexpr DWORD CALLBACK_NULL = 0x00000;
constexpr DWORD CALLBACK_FUNCTION = 0x30000;

// Bits that are combined in MIDIHDR::dwFlags, so test them with a mask and not for equality.
constexpr DWORD MHDR_DONE = 1;
constexpr DWORD MHDR_PREPARED = 2;
constexpr DWORD MHDR_INQUEUE = 4;

// On success all fields but the name are zero.
struct MIDIINCAPSW
{
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    DWORD dwSupport;
};
using LPMIDIINCAPSW = MIDIINCAPSW *;

// As for inputs, but wChannelMask is also set, to all 16 channels.
struct MIDIOUTCAPSW
{
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};
using LPMIDIOUTCAPSW = MIDIOUTCAPSW *;

// The caller owns the header and its buffer. Sending reads lpData, dwBufferLength and dwFlags; the
// other fields are not used.
struct MIDIHDR
{
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    MIDIHDR *lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset;
    DWORD_PTR dwReserved[8];
};
using LPMIDIHDR = MIDIHDR *;

// The input callback: called on the layer's delivery thread, never inside a send call.
using MidiInProc = void (*)(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR param2);

// Device numbers run from 0 to this count less one, and shift when a port is removed.
UINT midiInGetNumDevs();
MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, LPMIDIINCAPSW caps, UINT size);
MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
MMRESULT midiInStart(HMIDIIN handle);
MMRESULT midiInStop(HMIDIIN handle);
// After it returns the callback is not called again for this handle.
MMRESULT midiInClose(HMIDIIN handle);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, LPMIDIOUTCAPSW caps, UINT size);
MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags);
MMRESULT midiOutClose(HMIDIOUT handle);
// The status byte is lowest: 0x403C90 sends 0x90, 0x3C, 0x40.
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size);
MMRESULT midiOutReset(HMIDIOUT handle);

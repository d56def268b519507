#pragma once

// A virtual MIDI port driver interface over the in-process ports of MidiPortRegistry.
// A port created here is one registry port: what applications send to its output reaches
// the port's data callback (on the registry's delivery thread); virtualMIDISendData puts
// bytes on the port's input, where applications read them.

#include "MidiApi.h"

using BOOL = int;

struct VirtualMidiPort;
using LPVM_MIDI_PORT = VirtualMidiPort *;
using LPVM_MIDI_DATA_CB = void (*)(LPVM_MIDI_PORT port, const unsigned char *data, DWORD length,
                                   DWORD_PTR context);

// Error codes left by the calls below (read with GetLastError).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD code);

// Sets the driver's logging mask; returns the previous one.
DWORD virtualMIDILogging(DWORD logMask);
// Null on failure: empty name (ERROR_INVALID_PARAMETER) or a virtual port of that name
// already exists (ERROR_ALREADY_EXISTS).
LPVM_MIDI_PORT virtualMIDICreatePortEx2(const wchar_t *portName, LPVM_MIDI_DATA_CB callback,
                                        DWORD_PTR callbackContext, DWORD maxSysexLength,
                                        DWORD flags);
// Non-zero when the bytes were put on the port's input.
BOOL virtualMIDISendData(LPVM_MIDI_PORT port, const unsigned char *data, DWORD length);
// Removes the port; after it returns the callback is not called again. Non-zero on success;
// the handle is invalid afterwards.
BOOL virtualMIDIShutdown(LPVM_MIDI_PORT port);

// Test helpers: the registry port id behind a handle (-1 when unknown) and the logging mask.
int virtualMIDIRegistryPort(LPVM_MIDI_PORT port);
DWORD virtualMIDILoggingMask();

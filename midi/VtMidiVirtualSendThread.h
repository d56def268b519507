#pragma once

#include "VirtualMidi.h"

#include <QMutex>
#include <QThread>

#include <cstdint>

// Delivers MIDI pushed into a virtual port: one pending message, polled every 50 ms.
class VtMidiVirtualSendThread : public QThread
{
public:
    static constexpr size_t kSlotSize = 512;

    void setHandle(LPVM_MIDI_PORT handle) { m_handle = handle; }
    void startSending();
    bool stopSending();
    // Replaces a message not yet delivered; dropped while not running or when it does not
    // fit the slot.
    bool post(const void *data, size_t length);
    bool isSending() const { return m_running; }

protected:
    void run() override;

private:
    LPVM_MIDI_PORT m_handle = nullptr;
    volatile bool m_running = false;
    unsigned char m_slot[kSlotSize] = {};
    uint64_t m_pending = 0;
    QMutex m_mutex;
};

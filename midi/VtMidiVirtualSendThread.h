#pragma once

#include "VirtualMidi.h"

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// Delivers MIDI pushed into a virtual port, in the order it was posted: every message, of any
// length (a SysEx of several kilobytes as well), goes to the driver once.
class VtMidiVirtualSendThread : public QThread
{
public:
    using Observer = std::function<void(const QByteArray &message)>;

    void setHandle(LPVM_MIDI_PORT handle) { m_handle = handle; }
    void startSending();
    bool stopSending();
    // Queues one message; dropped while not running.
    bool post(const void *data, size_t length);
    bool isSending() const { return m_running; }
    // Called on this thread with every message the driver took (for tests and traffic views).
    void setObserver(Observer observer);

protected:
    void run() override;

private:
    LPVM_MIDI_PORT m_handle = nullptr;
    volatile bool m_running = false;
    QQueue<QByteArray> m_queue;
    Observer m_observer;
    QMutex m_mutex;
    QWaitCondition m_wake;
};

#include "VtMidiVirtualSendThread.h"

#include <QMutexLocker>

void VtMidiVirtualSendThread::startSending()
{
    m_running = true;
    start();
}

bool VtMidiVirtualSendThread::stopSending()
{
    {
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_wake.wakeAll();
    }
    return wait(300);
}

void VtMidiVirtualSendThread::setObserver(Observer observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

bool VtMidiVirtualSendThread::post(const void *data, size_t length)
{
    if (!m_running || !data || length == 0)
        return false;
    QMutexLocker lock(&m_mutex);
    m_queue.enqueue(QByteArray(static_cast<const char *>(data), int(length)));
    m_wake.wakeOne();
    return true;
}

void VtMidiVirtualSendThread::run()
{
    QMutexLocker lock(&m_mutex);
    while (m_running && m_handle)
    {
        if (m_queue.isEmpty())
        {
            // Also wakes now and then, so that a cleared handle ends the thread.
            m_wake.wait(&m_mutex, 50);
            continue;
        }
        const QByteArray message = m_queue.dequeue();
        const Observer observer = m_observer;
        lock.unlock();
        // A failed delivery is not retried.
        const bool sent = virtualMIDISendData(
            m_handle, reinterpret_cast<const unsigned char *>(message.constData()),
            DWORD(message.size()));
        if (sent && observer)
            observer(message);
        lock.relock();
    }
}

#include "VtMidiVirtualSendThread.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

void VtMidiVirtualSendThread::startSending()
{
    m_running = true;
    start();
}

bool VtMidiVirtualSendThread::stopSending()
{
    m_running = false;
    return wait(300);
}

bool VtMidiVirtualSendThread::post(const void *data, size_t length)
{
    if (!m_running || !data || length == 0)
        return false;
    if (length > kSlotSize)
    {
        qDebug() << "virtual MIDI message of" << length << "bytes does not fit, dropped";
        return false;
    }
    QMutexLocker lock(&m_mutex);
    std::memset(m_slot, 0, sizeof m_slot);
    std::memcpy(m_slot, data, length);
    m_pending = length;
    return true;
}

void VtMidiVirtualSendThread::run()
{
    while (m_running && m_handle)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_pending)
            {
                if (virtualMIDISendData(m_handle, m_slot, DWORD(m_pending)))
                    std::memset(m_slot, 0, sizeof m_slot);
                m_pending = 0;
            }
        }
        msleep(50);
    }
}

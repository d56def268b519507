#include "VtMidiVirtualPort.h"

#include "VtMidiVirtualSendThread.h"

#include <QMutexLocker>

VtMidiVirtualPort::VtMidiVirtualPort(const QString &name, QObject *parent)
    : QObject(parent), m_name(name), m_sendThread(new VtMidiVirtualSendThread)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &VtMidiVirtualPort::onTimeOut);
    m_timer.start();
}

VtMidiVirtualPort::~VtMidiVirtualPort()
{
    m_sendThread->stopSending();
    m_sendThread->wait();
    delete m_sendThread;
}

void VtMidiVirtualPort::setHandle(LPVM_MIDI_PORT handle)
{
    m_handle = handle;
    m_sendThread->setHandle(handle);
}

void VtMidiVirtualPort::countBytes(int n)
{
    QMutexLocker lock(&m_mutex);
    m_total += n;
    m_secondCount += n;
}

void VtMidiVirtualPort::sendData(const void *data, size_t length)
{
    m_sendThread->post(data, length);
}

void VtMidiVirtualPort::setDeliveryObserver(std::function<void(const QByteArray &)> observer)
{
    m_sendThread->setObserver(std::move(observer));
}

void VtMidiVirtualPort::startSending()
{
    m_sendThread->startSending();
}

bool VtMidiVirtualPort::stopSending()
{
    return m_sendThread->stopSending();
}

void VtMidiVirtualPort::onTimeOut()
{
    QMutexLocker lock(&m_mutex);
    emit sigRecvData(m_total, m_secondCount);
    m_secondCount = 0;
}

#include "VtMidiVirtualManager.h"

#include "VtMidiVirtualPort.h"

#include <QMutexLocker>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

std::atomic<VtMidiVirtualManager *> g_manager{nullptr};
QMutex g_managerMutex;

// Called by the driver, possibly on its own thread, for every message written into a port:
// counts it and sends it straight back out, paced to MIDI wire speed.
void receiveCallback(LPVM_MIDI_PORT handle, const unsigned char *data, DWORD length,
                     DWORD_PTR context)
{
    Q_UNUSED(context);
    if (!data || length == 0)
    {
        std::printf("empty command - driver was probably shut down!\n");
        std::fflush(stdout);
        return;
    }
    if (VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->findPortByHandle(handle))
        if (port->isEnabled())
            port->countBytes(int(length));
    if (!virtualMIDISendData(handle, data, length))
    {
        std::printf("error sending data: %d\n", int(GetLastError()));
        std::fflush(stdout);
        return;
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(VtMidiVirtualManager::wireTimeMs(length)));
    std::printf("command: %s\n", VtMidiVirtualManager::hexText(data, length).constData());
    std::fflush(stdout);
}

} // namespace

VtMidiVirtualManager *VtMidiVirtualManager::instance()
{
    if (VtMidiVirtualManager *m = g_manager.load())
        return m;
    QMutexLocker lock(&g_managerMutex);
    if (!g_manager.load())
        g_manager.store(new VtMidiVirtualManager);
    return g_manager.load();
}

VtMidiVirtualManager::VtMidiVirtualManager() : QObject(nullptr)
{
    virtualMIDILogging(7);
}

QByteArray VtMidiVirtualManager::hexText(const unsigned char *data, DWORD length)
{
    QByteArray text;
    text.reserve(int(length) * 3);
    static const char digits[] = "0123456789abcdef";
    for (DWORD i = 0; i < length; ++i)
    {
        if (i)
            text.append(':');
        text.append(digits[data[i] >> 4]);
        text.append(digits[data[i] & 0xF]);
    }
    return text;
}

VtMidiVirtualPort *VtMidiVirtualManager::createPort(const QString &name)
{
    const std::wstring wide = name.toStdWString();
    LPVM_MIDI_PORT handle = virtualMIDICreatePortEx2(wide.c_str(), receiveCallback, 0, 65535, 15);
    if (!handle)
        return nullptr;
    const DWORD error = GetLastError();
    auto *port = new VtMidiVirtualPort(name, this);
    port->setHandle(handle);
    port->startSending();
    connect(port, &VtMidiVirtualPort::sigRecvData, this, &VtMidiVirtualManager::onRecvData);
    {
        QMutexLocker lock(&m_lock);
        m_ports.append(port);
    }
    SetLastError(error);
    return port;
}

QString VtMidiVirtualManager::nextPortName()
{
    QMutexLocker lock(&m_lock);
    if (m_ports.isEmpty())
        return QStringLiteral("Loopback Port");
    return QStringLiteral("%1 %2").arg(QStringLiteral("Loopback Port")).arg(m_ports.size());
}

VtMidiVirtualPort *VtMidiVirtualManager::findPort(const QString &name)
{
    QMutexLocker lock(&m_lock);
    for (VtMidiVirtualPort *port : qAsConst(m_ports))
        if (port->name() == name)
            return port;
    return nullptr;
}

VtMidiVirtualPort *VtMidiVirtualManager::findPortByHandle(LPVM_MIDI_PORT handle)
{
    QMutexLocker lock(&m_lock);
    for (VtMidiVirtualPort *port : qAsConst(m_ports))
        if (port->handle() == handle)
            return port;
    return nullptr;
}

QList<VtMidiVirtualPort *> VtMidiVirtualManager::ports()
{
    QMutexLocker lock(&m_lock);
    return m_ports;
}

bool VtMidiVirtualManager::removePort(const QString &name)
{
    VtMidiVirtualPort *port = findPort(name);
    if (!port)
        return false;
    port->stopSending();
    // Not under the list lock: the shutdown waits for a running receive callback, which
    // looks the port up.
    if (!virtualMIDIShutdown(port->handle()))
        return false;
    {
        QMutexLocker lock(&m_lock);
        m_ports.removeOne(port);
    }
    delete port;
    return true;
}

void VtMidiVirtualManager::onRecvData(int total, int len)
{
    if (auto *port = qobject_cast<VtMidiVirtualPort *>(sender()))
        emit sigRecvData(port->name(), total, len);
}

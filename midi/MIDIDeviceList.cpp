/*
 * Keeps a plugin's devices behind one mutex. The lock ends with each call, so a pointer from at()
 * or copy() is used unprotected; work that must keep a device listed runs inside forEach() or
 * holds mutex().
 */
#include "MIDIDeviceList.h"

#include "MIDIDevice.h"

#include <QMutexLocker>

MIDIDevice *MIDIDeviceList::at(int position)
{
    QMutexLocker lock(&m_mutex);
    return position >= 0 && position < m_devices.size() ? m_devices.at(position) : nullptr;
}

int MIDIDeviceList::count()
{
    QMutexLocker lock(&m_mutex);
    return m_devices.size();
}

QList<MIDIDevice *> MIDIDeviceList::copy()
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

void MIDIDeviceList::forEach(const std::function<void(MIDIDevice *)> &f)
{
    QMutexLocker lock(&m_mutex);
    for (MIDIDevice *device : qAsConst(m_devices))
        f(device);
}

void MIDIDeviceList::append(MIDIDevice *device)
{
    QMutexLocker lock(&m_mutex);
    m_devices.append(device);
}

// Takes the device out of the list without deleting it.
bool MIDIDeviceList::removeOne(MIDIDevice *device)
{
    QMutexLocker lock(&m_mutex);
    return m_devices.removeOne(device);
}

// Example: while one device shows "X", another "X" becomes "X[1]".
QString MIDIDeviceList::uniqueName(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const MIDIDevice *d : qAsConst(m_devices))
        if (d->displayName() == name)
            ++count;
    return count == 0 ? name : QStringLiteral("%1[%2]").arg(name).arg(count);
}

#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

class MIDIDevice;

// A plugin's devices in system index order, every access under one lock. The lock is
// recursive: slots connected directly to the plugin's signals may read the list.
class MIDIDeviceList
{
public:
    MIDIDevice *at(int position);
    int count();
    QList<MIDIDevice *> copy();
    void forEach(const std::function<void(MIDIDevice *)> &f);
    void append(MIDIDevice *device);
    bool removeOne(MIDIDevice *device);
    // name, or "name[j]" where j is the number of devices already showing name
    QString uniqueName(const QString &name);
    QMutex &mutex() { return m_mutex; }
    // The list itself; hold mutex() while using it.
    QList<MIDIDevice *> &items() { return m_devices; }

private:
    QList<MIDIDevice *> m_devices;
    QMutex m_mutex{QMutex::Recursive};
};

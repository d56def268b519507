#include "MIDIInput.h"

#include "MIDIDevice.h"
#include "MIDIPluginText.h"

#include <QDebug>
#include <QMutexLocker>

MIDIInput::MIDIInput(QObject *parent) : VtInPlugin(parent)
{}

MIDIInput::~MIDIInput()
{
    removeAllDevices();
}

void MIDIInput::init()
{
    rescan();
}

QString MIDIInput::name()
{
    return QStringLiteral("MIDI Input");
}

void MIDIInput::removeAllDevices()
{
    QMutexLocker lock(&m_mutex);
    for (MIDIDevice *device : qAsConst(m_devices))
    {
        device->closeInput();
        emit deviceRemoved(device);
        delete device;
        emit configurationChanged();
    }
    m_devices.clear();
}

void MIDIInput::rescan()
{
    removeAllDevices();
    const UINT n = midiInGetNumDevs();
    for (UINT i = 0; i < n; ++i)
    {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        auto *device = new MIDIDevice(this, int(i));
        int len = 0;
        while (len < MAXPNAMELEN && caps.szPname[len])
            ++len;
        const QString systemName = QString::fromWCharArray(caps.szPname, len);
        device->setName(systemName);
        device->setDisplayName(uniqueName(systemName));
        if (systemName.contains(QStringLiteral("Vantrel QX64")))
            device->setControlSurface(true);
        {
            QMutexLocker lock(&m_mutex);
            m_devices.append(device);
        }
        open(device->id());
        emit deviceAdded(device);
        emit configurationChanged();
    }
}

QString MIDIInput::uniqueName(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    return MIDIPluginText::uniqueName(m_devices, name);
}

MIDIDevice *MIDIInput::deviceAt(int position)
{
    QMutexLocker lock(&m_mutex);
    return position >= 0 && position < m_devices.size() ? m_devices.at(position) : nullptr;
}

int MIDIInput::deviceCount()
{
    QMutexLocker lock(&m_mutex);
    return m_devices.size();
}

QList<MIDIDevice *> MIDIInput::devices()
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

void MIDIInput::forEachDevice(const std::function<void(MIDIDevice *)> &f)
{
    QMutexLocker lock(&m_mutex);
    for (MIDIDevice *device : qAsConst(m_devices))
        f(device);
}

bool MIDIInput::open(uint input)
{
    MIDIDevice *device = deviceAt(int(input));
    if (!device)
        return false;
    connect(device, &MIDIDevice::valueChanged, this, &MIDIInput::slotDeviceValueChanged,
            Qt::UniqueConnection);
    connect(device, &MIDIDevice::mtcChanged, this, &MIDIInput::slotMTCChanged,
            Qt::UniqueConnection);
    return device->openInput();
}

void MIDIInput::close(uint input)
{
    MIDIDevice *device = deviceAt(int(input));
    if (!device)
    {
        qDebug() << name() << "has no input number:" << input;
        return;
    }
    disconnect(device, &MIDIDevice::valueChanged, this, &MIDIInput::slotDeviceValueChanged);
    device->closeInput();
}

QStringList MIDIInput::inputs()
{
    QMutexLocker lock(&m_mutex);
    QStringList list;
    for (const MIDIDevice *device : qAsConst(m_devices))
        list << device->displayName();
    return list;
}

QString MIDIInput::infoText(uint input)
{
    QMutexLocker lock(&m_mutex);
    return MIDIPluginText::infoPage(
        name(), tr("This plugin provides input support for various MIDI devices."), m_devices,
        input);
}

void MIDIInput::configure()
{
    // The line configuration dialog belongs to the MIDI configuration dialogs; until they
    // are part of the program there is nothing to show.
}

bool MIDIInput::canConfigure()
{
    return true;
}

void MIDIInput::sendFeedback(uint input, uint channel, uchar value)
{
    if (MIDIDevice *device = deviceAt(int(input)))
        device->sendFeedback(channel, value);
}

void MIDIInput::slotDeviceValueChanged(uint channel, uint cc, uchar value, uint ccType)
{
    if (auto *device = qobject_cast<MIDIDevice *>(sender()))
        emit valueChanged(device->id(), channel, cc, value, ccType);
}

void MIDIInput::slotMTCChanged(qulonglong time)
{
    if (auto *device = qobject_cast<MIDIDevice *>(sender()))
        emit mtcChanged(device->id(), time);
}

int MIDIInput::controlSurfaceCount()
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const MIDIDevice *device : qAsConst(m_devices))
        if (device->isControlSurface())
            ++n;
    return n;
}

int MIDIInput::receivedMtcFrameRate()
{
    QMutexLocker lock(&m_mutex);
    for (const MIDIDevice *device : qAsConst(m_devices))
        if (device->receivedMtcFrameRate() > 0)
            return device->receivedMtcFrameRate();
    return 0;
}

int MIDIInput::receivedMtcFrameRateAt(int position)
{
    MIDIDevice *device = deviceAt(position);
    return device ? device->receivedMtcFrameRate() : 0;
}

void MIDIInput::addDevice(MIDIDevice *device)
{
    {
        QMutexLocker lock(&m_mutex);
        m_devices.append(device);
    }
    open(device->id());
    emit deviceAdded(device);
}

void MIDIInput::removeDevice(MIDIDevice *device)
{
    device->closeInput();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_devices.removeOne(device))
            return;
    }
    emit deviceRemoved(device);
    delete device;
}

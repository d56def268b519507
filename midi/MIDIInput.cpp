/*
 * Owns the MIDIDevice objects of the system's inputs and passes their signals on as the plugin's
 * own, with the device id added. rescan() drops the whole list and builds it again, opening each
 * device as it is added. Device pointers therefore end with a rescan, announced by deviceRemoved.
 * Methods that walk the list hold its lock for the whole walk.
 */
#include "MIDIInput.h"

#include "ConfigureMIDIInput.h"
#include "MIDIDevice.h"
#include "MIDIPluginText.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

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

// The lock is held through the whole loop, so other threads wait in deviceAt() or forEachDevice()
// until the list is empty. deviceRemoved goes out before the delete, so a directly connected slot
// can still read the device.
void MIDIInput::removeAllDevices()
{
    QMutexLocker lock(&m_devices.mutex());
    for (MIDIDevice *device : qAsConst(m_devices.items()))
    {
        device->closeInput();
        emit deviceRemoved(device);
        delete device;
        emit configurationChanged();
    }
    m_devices.items().clear();
}

void MIDIInput::rescan()
{
    removeAllDevices();
    const UINT n = midiInGetNumDevs();
    for (UINT i = 0; i < n; ++i)
    {
        MIDIINCAPSW caps{};
        // An input whose capabilities cannot be read gets no device.
        if (midiInGetDevCapsW(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        auto *device = new MIDIDevice(this, int(i));
        // The length is counted with a bound, so a name that fills the whole array without a
        // terminator is not read past its end.
        int len = 0;
        while (len < MAXPNAMELEN && caps.szPname[len])
            ++len;
        const QString systemName = QString::fromWCharArray(caps.szPname, len);
        device->setName(systemName);
        // Only devices already appended are compared: the first of two equal names stays plain,
        // the second gets "[1]".
        device->setDisplayName(uniqueName(systemName));
        if (systemName.contains(QStringLiteral("Vantrel QX64")))
            device->setControlSurface(true);
        // open() looks the device up in the list, so it has to be appended first. The result of
        // open() is not used: an input that fails to open is still listed and announced.
        m_devices.append(device);
        open(device->id());
        emit deviceAdded(device);
        emit configurationChanged();
    }
}

QString MIDIInput::uniqueName(const QString &name)
{
    return m_devices.uniqueName(name);
}

MIDIDevice *MIDIInput::deviceAt(int position)
{
    return m_devices.at(position);
}

int MIDIInput::deviceCount()
{
    return m_devices.count();
}

QList<MIDIDevice *> MIDIInput::devices()
{
    return m_devices.copy();
}

void MIDIInput::forEachDevice(const std::function<void(MIDIDevice *)> &f)
{
    m_devices.forEach(f);
}

// The unique connections make a repeated open() harmless to the relay: each message is still
// passed on once. Returns false when the position holds no device, otherwise the result of
// openInput().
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

// Names come in list order, so an index into the result is also a position for deviceAt().
QStringList MIDIInput::inputs()
{
    QMutexLocker lock(&m_devices.mutex());
    QStringList list;
    for (const MIDIDevice *device : qAsConst(m_devices.items()))
        list << device->displayName();
    return list;
}

QString MIDIInput::infoText(uint input)
{
    // infoPage() gets the list by reference, so the lock must last until the page is built.
    QMutexLocker lock(&m_devices.mutex());
    return MIDIPluginText::infoPage(
        name(), tr("This plugin provides input support for various MIDI devices."),
        m_devices.items(), input);
}

void MIDIInput::configure()
{
    // The dialog is a widget: it runs in the GUI thread, also when asked from the MIDI thread.
    auto run = [this] {
        ConfigureMIDIInput dialog(nullptr, this);
        dialog.exec();
    };
    // Without an application object there is no GUI thread to run in, and the request is dropped.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // A blocking queued call to the caller's own thread would deadlock, so the GUI thread runs the
    // dialog directly. Any other thread waits until the dialog is closed, which also keeps the
    // captured this in use only during the call.
    if (QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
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

// sender() is set only while a signal is being delivered; called directly, the slot emits nothing.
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
    QMutexLocker lock(&m_devices.mutex());
    int n = 0;
    for (const MIDIDevice *device : qAsConst(m_devices.items()))
        if (device->isControlSurface())
            ++n;
    return n;
}

// The first device in list order with a rate above 0 decides; 0 means that none has one.
int MIDIInput::receivedMtcFrameRate()
{
    QMutexLocker lock(&m_devices.mutex());
    for (const MIDIDevice *device : qAsConst(m_devices.items()))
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
    m_devices.append(device);
    open(device->id());
    emit deviceAdded(device);
}

// A device that is not in the list is closed but neither announced nor deleted. A listed one
// leaves the list before deviceRemoved, so slots no longer find it there, and is deleted right
// after the signal.
void MIDIInput::removeDevice(MIDIDevice *device)
{
    device->closeInput();
    if (!m_devices.removeOne(device))
        return;
    emit deviceRemoved(device);
    delete device;
}

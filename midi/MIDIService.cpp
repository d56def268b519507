/*
 * Gives the program one access point to MIDI: a single service object that owns the worker and
 * reaches the input and output plugins through it. Worker signals are passed on as the service's
 * own, and queries are handed to the plugins. Sending runs inside forEachDevice(), so the list
 * lock is held while a device is in use. createInstance() has to come before instance() is used.
 */
#include "MIDIService.h"

#include "DeviceNotification.h"
#include "MIDIDevice.h"
#include "MIDIInput.h"
#include "MIDIOutput.h"
#include "MIDIWorker.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <atomic>

namespace {

// Atomic, so instance() can read it without the mutex, which only orders creation.
std::atomic<MIDIService *> g_service{nullptr};
QMutex g_serviceMutex;

// Interface classes whose arrival and removal are watched; a MIDI device shows up through
// the USB, HID and port classes.
const GUID kNotificationClasses[] = {
    {0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},
    {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}},
    {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},
    {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}},
    {0xAD498944, 0x762F, 0x11D0, {0x8D, 0xCB, 0x00, 0xC0, 0x4F, 0xC3, 0x35, 0x8C}},
    {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}},
    {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}},
    {0x97F76EF0, 0xF883, 0x11D0, {0xAF, 0x1F, 0x00, 0x00, 0xF8, 0x00, 0x84, 0x5C}},
    {0x811FC6A5, 0xF728, 0x11D0, {0xA5, 0x37, 0x00, 0x00, 0xF8, 0x75, 0x3E, 0xD1}},
};

} // namespace

// The second check under the lock keeps two threads from both creating a service. False means it
// existed on entry; a caller that waited at the lock while another thread created it gets true.
bool MIDIService::createInstance(QWidget *window)
{
    if (g_service.load())
        return false;
    QMutexLocker lock(&g_serviceMutex);
    if (!g_service.load())
        g_service.store(new MIDIService(window, nullptr));
    return true;
}

// Null until createInstance() has run.
MIDIService *MIDIService::instance()
{
    return g_service.load();
}

MIDIService::MIDIService(QWidget *window, QObject *parent) : QObject(parent)
{
    m_worker = new MIDIWorker(nullptr);
    connect(m_worker, &MIDIWorker::signal_deviceAdded, this, &MIDIService::onMidiDeviceAdded);
    connect(m_worker, &MIDIWorker::signal_deviceRemoved, this, &MIDIService::onMidiDeviceRemoved);
    // Both signals named signal_valueChanged are overloaded, so qOverload has to pick each pair by
    // its parameters.
    connect(m_worker, qOverload<uint, MIDIKey, QVariant>(&MIDIWorker::signal_valueChanged), this,
            qOverload<uint, MIDIKey, QVariant>(&MIDIService::valueChanged));
    connect(m_worker, qOverload<uint, uint, uint, uchar, uint>(&MIDIWorker::signal_valueChanged),
            this, qOverload<uint, uint, uint, uchar, uint>(&MIDIService::valueChanged));
    connect(m_worker, &MIDIWorker::signal_mtcChanged, this, &MIDIService::mtcChanged);

    // winId() creates the native window if the widget has none yet.
    void *handle = window ? reinterpret_cast<void *>(window->winId()) : nullptr;
    for (const GUID &guid : kNotificationClasses)
    {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        // The structure's size: three 4-byte fields, a 16-byte GUID and one 2-byte character make
        // 30, padded to 32.
        filter.dbcc_size = 32;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = guid;
        // Each class needs its own registration. A failure is only logged, and the remaining
        // classes are still tried.
        if (!RegisterDeviceNotificationW(handle, &filter, DEVICE_NOTIFY_WINDOW_HANDLE))
            qDebug() << "注册失败";
    }
}

void MIDIService::onMidiDeviceAdded(MIDIDevice *device)
{
    emit midiDeviceAdded(device);
}

// Hands on a name instead of a pointer, so receivers need not touch a device that is going away.
void MIDIService::onMidiDeviceRemoved(QString qsDeviceName)
{
    emit midiDeviceRemoved(qsDeviceName);
}

QStringList MIDIService::inputNames()
{
    return m_worker->inputPlugin()->inputs();
}

QStringList MIDIService::outputNames()
{
    return m_worker->outputPlugin()->outputs();
}

int MIDIService::inputCount()
{
    return m_worker->inputPlugin()->deviceCount();
}

// Counts excluded outputs too, so it can be larger than the size of outputNames().
int MIDIService::outputCount()
{
    return m_worker->outputPlugin()->deviceCount();
}

// out must have room for four bytes and is also the return value. 0x7F07B0 becomes B0 07 7F 00,
// status first. A data byte may itself be 0, so the three bytes must not be read as a terminated
// string. The leading :: selects the free function, which this member would otherwise hide.
const char *MIDIService::encodeShortMessage(uint channel, uint cc, uchar value, uint ccType,
                                            char *out)
{
    const quint32 message = ::encodeShortMessage(channel, cc, value, ccType);
    out[0] = char(message & 0xFF);
    out[1] = char((message >> 8) & 0xFF);
    out[2] = char((message >> 16) & 0xFF);
    out[3] = 0;
    return out;
}

// Matches the system name without regard to case, unlike the other sends by name, which compare
// exactly.
void MIDIService::sendRawMessage(const QString &name, quint32 message)
{
    m_worker->outputPlugin()->forEachDevice([&](MIDIDevice *device) {
        if (device->name().compare(name, Qt::CaseInsensitive) == 0)
            device->sendRawMessage(message);
    });
}

void MIDIService::sendShortMessage(int index, uint channel, uint cc, uchar value, uint ccType)
{
    if (index < 0)
        return;
    // deviceAt is checked and used under the list lock, so a rescan cannot delete it between.
    m_worker->outputPlugin()->forEachDevice([&, position = 0](MIDIDevice *device) mutable {
        // position lives in the lambda and grows with each visited device, hence mutable. For
        // index 2 the devices at 0 and 1 are passed over and the third one sends; an index past
        // the end sends nothing.
        if (position++ == index)
            device->sendShortMessage(channel, cc, value, ccType);
    });
}

// Compares system names, so several devices with the same name all get the message.
void MIDIService::sendShortMessage(const QString &name, uint channel, uint cc, uchar value,
                                   uint ccType)
{
    m_worker->outputPlugin()->forEachDevice([&](MIDIDevice *device) {
        if (device->name() == name)
            device->sendShortMessage(channel, cc, value, ccType);
    });
}

void MIDIService::sendMtc(const QString &name, quint64 ms, int fps)
{
    m_worker->outputPlugin()->forEachDevice([&](MIDIDevice *device) {
        if (device->name() == name)
            device->sendMtc(ms, fps);
    });
}

// These are system names, the same ones that the sends by name compare with.
QSet<QString> MIDIService::usableOutputNames()
{
    return m_worker->outputPlugin()->usableOutputNames();
}

int MIDIService::controlSurfaceCount()
{
    return m_worker->inputPlugin()->controlSurfaceCount();
}

int MIDIService::receivedMtcFrameRate()
{
    return m_worker->inputPlugin()->receivedMtcFrameRate();
}

bool MIDIService::nameFlag1(const QString &name)
{
    return m_worker->nameFlag1(name);
}

bool MIDIService::nameFlag2(const QString &name)
{
    return m_worker->nameFlag2(name);
}

void MIDIService::setNameFlag1(const QString &name, bool on)
{
    m_worker->setNameFlag1(name, on);
}

void MIDIService::setNameFlag2(const QString &name, bool on)
{
    m_worker->setNameFlag2(name, on);
}

// Only emits the worker's signal; the scan itself is left to what is connected to it.
void MIDIService::requestRescan()
{
    emit m_worker->RequestStartTimer();
}

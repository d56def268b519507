/*
 * Runs the MIDI input and output plugins in a worker thread and turns their events into signals.
 * Windows device notices arrive in nativeEventFilter on the application's thread, pass through
 * RequestStartTimer to the worker thread, and end in one delayed rescan of both plugins.
 * slot_onValueChanged sorts incoming values by kind of device and by key number: raw values for
 * ordinary devices, analog fractions or on/off states for a control surface.
 */
#include "MIDIWorker.h"

#include "DeviceNotification.h"
#include "MIDIDevice.h"
#include "MIDIInput.h"
#include "MIDIOutput.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <cmath>
#include <cwchar>

MIDIWorker::MIDIWorker(QObject *parent) : QObject(parent)
{
    // Signals that cross threads are queued, and Qt can only copy their arguments if it knows the
    // types.
    qRegisterMetaType<MIDIDevice *>();
    qRegisterMetaType<MIDIKey>("MIDIKey");
    m_timer = new QTimer(this);

    // Created without a parent because Qt refuses to move an object that has one to another
    // thread; the same holds for m_output.
    m_input = new MIDIInput(nullptr);
    m_input->init();
    connect(m_input, &MIDIInput::deviceAdded, this, &MIDIWorker::onDeviceAdded);
    connect(m_input, &MIDIInput::deviceRemoved, this, &MIDIWorker::onDeviceRemoved);
    connect(m_input, SIGNAL(valueChanged(quint32, quint32, quint32, uchar, quint32)), this,
            SLOT(slot_onValueChanged(quint32, quint32, quint32, uchar, quint32)));
    connect(m_input, &MIDIInput::mtcChanged, this, &MIDIWorker::slot_onMTCchanged);

    m_output = new MIDIOutput(nullptr);
    m_output->init();
    connect(m_output, &MIDIOutput::deviceAdded, this, &MIDIWorker::onDeviceAdded);
    connect(m_output, &MIDIOutput::deviceRemoved, this, &MIDIWorker::onDeviceRemoved);

    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &MIDIWorker::slotTimeout);
    // With this as context the lambda runs in the worker thread, where m_timer lives; a QTimer
    // cannot be started from another thread. Each request restarts the 500 ms, so notices at 0,
    // 200 and 350 ms give one rescan at about 850 ms.
    connect(this, &MIDIWorker::RequestStartTimer, this, [this] {
        if (m_timer->isActive())
            m_timer->stop();
        m_timer->start();
    });

    // Without an application object there are no plug and unplug notices, but the rest of the
    // worker is still set up.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
    // The timer is a child of this object and moves along with it; the two plugins have no parent
    // and are moved one by one. All of this comes before start(), so no event is handled in the
    // new thread while the set-up is still running.
    moveToThread(&m_thread);
    m_input->moveToThread(&m_thread);
    m_output->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

// Only observes: each path returns false, so Qt and the other filters still get the message.
bool MIDIWorker::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result);
    if (eventType != "windows_generic_MSG" || !message)
        return false;
    const auto *msg = static_cast<const MSG *>(message);
    // Some device-change events come without a data block; lParam is then 0 and there is no header
    // to read.
    if (msg->message != WM_DEVICECHANGE || !msg->lParam)
        return false;
    const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(msg->lParam);
    if (msg->wParam == DBT_DEVICEARRIVAL)
    {
        if (header->dbch_devicetype == DBT_DEVTYP_VOLUME)
        {
            const auto *volume = reinterpret_cast<const DEV_BROADCAST_VOLUME *>(header);
            if (volume->dbcv_flags == 0)
                qDebug() << "USB_Arrived and The USBDisk is: "
                         << "u盘";
        }
        else if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
        {
            const auto *iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(header);
            // The name ends at its terminating 0, and never beyond the broadcast.
            const size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
            // Number of characters that fit after the fixed part. With the name at offset 28 and
            // 2-byte characters, a dbch_size of 48 leaves room for 10; a size at or below the
            // offset gives 0 and an empty name.
            const size_t room =
                header->dbch_size > offset ? (header->dbch_size - offset) / sizeof(wchar_t) : 0;
            size_t len = 0;
            while (len < room && iface->dbcc_name[len])
                ++len;
            qDebug() << "插入midi设备" << QString::fromWCharArray(iface->dbcc_name, int(len));
            emit RequestStartTimer();
        }
    }
    else if (msg->wParam == DBT_DEVICEREMOVECOMPLETE)
    {
        if (header->dbch_devicetype == DBT_DEVTYP_VOLUME)
        {
            const auto *volume = reinterpret_cast<const DEV_BROADCAST_VOLUME *>(header);
            if (volume->dbcv_flags == 0)
                qDebug() << "USB_Removed";
        }
        else if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
        {
            qDebug() << "移除midi设备：";
            emit RequestStartTimer();
        }
    }
    return false;
}

double MIDIWorker::roundedDifference(double previous, double current)
{
    // Going through text yields the double nearest to the two-decimal number, so a change of one
    // hundredth equals a threshold written as 0.01 and passes the >= test. A raw subtraction could
    // land just below it.
    return QString::number(std::fabs(previous - current), 'f', 2).toDouble();
}

void MIDIWorker::slot_onValueChanged(uint input, uint channel, uint cc, uchar value, uint ccType)
{
    // input is the plugin's index, while the signals carry device->id(). An index without a device
    // is dropped.
    MIDIDevice *device = m_input->deviceAt(int(input));
    if (!device)
        return;
    if (!device->isControlSurface())
    {
        emit signal_valueChanged(device->id(), channel, cc, value, ccType);
        return;
    }
    const MIDIKey key{int(cc)};
    const int k = key.number;
    // Analog keys are 1 to 72 and 125 to 128; 85 to 124 and those from 129 up are switches. Keys
    // 73 to 84 and those below 1 emit nothing.
    if ((k >= 1 && k <= 72) || (k >= 125 && k <= 128))
    {
        const double current = value / 255.0;
        // A key not seen before counts as 0.0. Its first value 1 gives 0.0039, rounded to 0.00,
        // and is not emitted at the default threshold; a first value 2 gives 0.0078, rounded to
        // 0.01, and is.
        const double previous = m_lastValues.value(k, 0.0);
        qDebug() << previous << "---" << current << m_threshold;
        if (roundedDifference(previous, current) >= m_threshold)
            emit signal_valueChanged(device->id(), key, QVariant(current));
        m_lastValues.insert(k, current);
    }
    else if ((k >= 85 && k <= 124) || k >= 129)
    {
        // A switch has no threshold: 0 is sent as false and 1 to 255 as true, repeats included.
        emit signal_valueChanged(device->id(), key, QVariant(bool(value > 0)));
    }
}

void MIDIWorker::slot_onMTCchanged(uint input, qulonglong time)
{
    if (MIDIDevice *device = m_input->deviceAt(int(input)))
        emit signal_mtcChanged(device->id(), time);
}

void MIDIWorker::slotTimeout()
{
    m_input->rescan();
    m_output->rescan();
}

void MIDIWorker::onDeviceAdded(MIDIDevice *device)
{
    emit signal_deviceAdded(device);
}

void MIDIWorker::onDeviceRemoved(MIDIDevice *device)
{
    // The name is taken while the device still exists, so a queued receiver does not depend on the
    // object's lifetime.
    emit signal_deviceRemoved(device->name());
}

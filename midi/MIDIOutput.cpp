/*
 * Owns the MIDIDevice objects of the system's outputs and opens each one's output line as it is
 * added. init() sets the excluded names and then scans; later scans rebuild the list only when the
 * system's count differs from the remembered one. Excluded devices stay in the list but are not
 * marked usable. Sending by position or name goes through the listed devices.
 */
#include "MIDIOutput.h"

#include "MIDIDevice.h"
#include "MIDIPluginText.h"

#include <QDebug>
#include <QMutexLocker>

MIDIOutput::MIDIOutput(QObject *parent) : VtOutPlugin(parent)
{}

// Deletes the devices under the list lock without emitting deviceRemoved.
MIDIOutput::~MIDIOutput()
{
    QMutexLocker lock(&m_devices.mutex());
    qDeleteAll(m_devices.items());
    m_devices.items().clear();
}

void MIDIOutput::init()
{
    // A remembered count of 0 makes the scan build the list as soon as there is an output. The
    // excluded names must be set before it, because rescan() reads them.
    m_lastCount = 0;
    m_excludedNames = QStringList{tr("Microsoft GS Wavetable Synth")};
    rescan();
}

QString MIDIOutput::name()
{
    return QStringLiteral("MIDI Input");
}

void MIDIOutput::rescan()
{
    const int n = int(midiOutGetNumDevs());
    if (n == m_lastCount)
        return;
    {
        QMutexLocker lock(&m_devices.mutex());
        while (!m_devices.items().isEmpty())
        {
            // Taken out before the signal, so a directly connected slot sees a list without this
            // device. deleteLater() keeps the object valid until control is back in the event
            // loop.
            MIDIDevice *device = m_devices.items().takeFirst();
            device->closeInput();
            device->closeOutput();
            emit deviceRemoved(device);
            device->deleteLater();
            emit configurationChanged();
        }
    }
    for (int i = 0; i < n; ++i)
    {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(UINT_PTR(i), &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        auto *device = new MIDIDevice(this, i);
        int len = 0;
        while (len < MAXPNAMELEN && caps.szPname[len])
            ++len;
        const QString systemName = QString::fromWCharArray(caps.szPname, len);
        device->setName(systemName);
        device->setDisplayName(uniqueName(systemName));
        if (!m_excludedNames.contains(systemName))
            device->setUsable(true);
        // open() finds the device through the list, so append comes first.
        m_devices.append(device);
        open(device->id());
        emit deviceAdded(device);
        emit configurationChanged();
    }
    // Stores the devices listed, not n: if one of 3 outputs could not be read, 2 is kept and the
    // next scan tries again.
    m_lastCount = deviceCount();
}

QString MIDIOutput::uniqueName(const QString &name)
{
    return m_devices.uniqueName(name);
}

MIDIDevice *MIDIOutput::deviceAt(int position)
{
    return m_devices.at(position);
}

int MIDIOutput::deviceCount()
{
    return m_devices.count();
}

QList<MIDIDevice *> MIDIOutput::devices()
{
    return m_devices.copy();
}

void MIDIOutput::forEachDevice(const std::function<void(MIDIDevice *)> &f)
{
    m_devices.forEach(f);
}

void MIDIOutput::open(uint output)
{
    if (MIDIDevice *device = deviceAt(int(output)))
        device->openOwnOutput();
}

void MIDIOutput::close(uint output)
{
    MIDIDevice *device = deviceAt(int(output));
    if (!device)
    {
        qDebug() << name() << "has no input number:" << output;
        return;
    }
    device->closeOutput();
}

// Excluded names are left out here but keep their place in the list, so an index into the result
// need not be a position for deviceAt().
QStringList MIDIOutput::outputs()
{
    QMutexLocker lock(&m_devices.mutex());
    QStringList list;
    for (const MIDIDevice *device : qAsConst(m_devices.items()))
        if (!m_excludedNames.contains(device->displayName()))
            list << device->displayName();
    return list;
}

void MIDIOutput::configure()
{}

QString MIDIOutput::infoText(uint output)
{
    QMutexLocker lock(&m_devices.mutex());
    return MIDIPluginText::infoPage(
        name(), tr("This plugin provides input support for various MIDI devices."),
        m_devices.items(), output);
}

// Does nothing; messages leave through the send methods of MIDIDevice.
void MIDIOutput::writeData(uint, const QByteArray &)
{}

bool MIDIOutput::canConfigure()
{
    return false;
}

// Collects system names, not display names, so two devices of the same name give one entry.
QSet<QString> MIDIOutput::usableOutputNames()
{
    QMutexLocker lock(&m_devices.mutex());
    QSet<QString> names;
    for (const MIDIDevice *device : qAsConst(m_devices.items()))
        if (device->isUsable())
            names.insert(device->name());
    return names;
}

void MIDIOutput::sendFeedback(int position, uint channel, uchar value)
{
    if (MIDIDevice *device = deviceAt(position))
        device->sendFeedback(channel, value);
}

void MIDIOutput::addDevice(MIDIDevice *device)
{
    m_devices.append(device);
    open(device->id());
    emit deviceAdded(device);
}

// A device that is not in the list only has its output closed; it is not announced or deleted.
void MIDIOutput::removeDevice(MIDIDevice *device)
{
    device->closeOutput();
    if (!m_devices.removeOne(device))
        return;
    emit deviceRemoved(device);
    device->deleteLater();
}

void MIDIOutput::slotDeviceValueChanged(uint, uchar)
{}

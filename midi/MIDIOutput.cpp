#include "MIDIOutput.h"

#include "MIDIDevice.h"
#include "MIDIPluginText.h"

#include <QDebug>
#include <QMutexLocker>

MIDIOutput::MIDIOutput(QObject *parent) : VtOutPlugin(parent)
{}

MIDIOutput::~MIDIOutput()
{
    QMutexLocker lock(&m_mutex);
    qDeleteAll(m_devices);
    m_devices.clear();
}

void MIDIOutput::init()
{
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
        QMutexLocker lock(&m_mutex);
        while (!m_devices.isEmpty())
        {
            MIDIDevice *device = m_devices.takeFirst();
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
        {
            QMutexLocker lock(&m_mutex);
            m_devices.append(device);
        }
        open(device->id());
        emit deviceAdded(device);
        emit configurationChanged();
    }
    m_lastCount = deviceCount();
}

QString MIDIOutput::uniqueName(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    return MIDIPluginText::uniqueName(m_devices, name);
}

MIDIDevice *MIDIOutput::deviceAt(int position)
{
    QMutexLocker lock(&m_mutex);
    return position >= 0 && position < m_devices.size() ? m_devices.at(position) : nullptr;
}

int MIDIOutput::deviceCount()
{
    QMutexLocker lock(&m_mutex);
    return m_devices.size();
}

QList<MIDIDevice *> MIDIOutput::devices()
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

void MIDIOutput::forEachDevice(const std::function<void(MIDIDevice *)> &f)
{
    QMutexLocker lock(&m_mutex);
    for (MIDIDevice *device : qAsConst(m_devices))
        f(device);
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

QStringList MIDIOutput::outputs()
{
    QMutexLocker lock(&m_mutex);
    QStringList list;
    for (const MIDIDevice *device : qAsConst(m_devices))
        if (!m_excludedNames.contains(device->displayName()))
            list << device->displayName();
    return list;
}

void MIDIOutput::configure()
{}

QString MIDIOutput::infoText(uint output)
{
    QMutexLocker lock(&m_mutex);
    return MIDIPluginText::infoPage(
        name(), tr("This plugin provides input support for various MIDI devices."), m_devices,
        output);
}

void MIDIOutput::writeData(uint, const QByteArray &)
{}

bool MIDIOutput::canConfigure()
{
    return false;
}

QSet<QString> MIDIOutput::usableOutputNames()
{
    QMutexLocker lock(&m_mutex);
    QSet<QString> names;
    for (const MIDIDevice *device : qAsConst(m_devices))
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
    {
        QMutexLocker lock(&m_mutex);
        m_devices.append(device);
    }
    open(device->id());
    emit deviceAdded(device);
}

void MIDIOutput::removeDevice(MIDIDevice *device)
{
    device->closeOutput();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_devices.removeOne(device))
            return;
    }
    emit deviceRemoved(device);
    device->deleteLater();
}

void MIDIOutput::slotDeviceValueChanged(uint, uchar)
{}

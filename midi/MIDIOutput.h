/*
 * Declares the output plugin around one locked device list. init() comes first, since it sets the
 * excluded names and runs the first scan.
 */
#pragma once

#include "VtOutPlugin.h"

#include "MIDIDeviceList.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

class MIDIDevice;

// The MIDI output plugin: one MIDIDevice per system MIDI output, rebuilt when their number
// changes.
class MIDIOutput : public VtOutPlugin
{
    Q_OBJECT

public:
    explicit MIDIOutput(QObject *parent = nullptr);
    ~MIDIOutput() override;

    void init() override;
    QString name() override;
    void open(uint output) override;
    void close(uint output) override;
    QStringList outputs() override;
    void configure() override;
    QString infoText(uint output) override;
    void writeData(uint output, const QByteArray &data) override;
    bool canConfigure() override;

    // A rebuild retires all devices, so callers must drop a kept pointer on deviceRemoved.
    void rescan();
    MIDIDevice *deviceAt(int position);
    QString uniqueName(const QString &name);
    int deviceCount();
    // Copies the list under its lock; the devices in it are not protected afterwards.
    QList<MIDIDevice *> devices();
    void forEachDevice(const std::function<void(MIDIDevice *)> &f);
    QSet<QString> usableOutputNames();
    void sendFeedback(int position, uint channel, uchar value);
    void addDevice(MIDIDevice *device);
    void removeDevice(MIDIDevice *device);

signals:
    void deviceAdded(MIDIDevice *device);
    void deviceRemoved(MIDIDevice *device);

protected slots:
    void slotDeviceValueChanged(uint channel, uchar value);

private:
    MIDIDeviceList m_devices;
    // System names that rescan() does not mark usable.
    QStringList m_excludedNames;
    // Number of devices listed by the last rebuild.
    int m_lastCount = 0;
};

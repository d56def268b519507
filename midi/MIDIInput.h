#pragma once

#include "VtInPlugin.h"

#include "MIDIDeviceList.h"

#include <QList>

#include <functional>

class MIDIDevice;

// The MIDI input plugin: one MIDIDevice per system MIDI input, rebuilt on every rescan.
class MIDIInput : public VtInPlugin
{
    Q_OBJECT

public:
    explicit MIDIInput(QObject *parent = nullptr);
    ~MIDIInput() override;

    void init() override;
    QString name() override;
    bool open(uint input) override;
    void close(uint input) override;
    QStringList inputs() override;
    QString infoText(uint input) override;
    void configure() override;
    bool canConfigure() override;
    void sendFeedback(uint input, uint channel, uchar value) override;

    void rescan();
    MIDIDevice *deviceAt(int position);
    QString uniqueName(const QString &name);
    int deviceCount();
    // A copy of the device list, taken under the device-list lock.
    QList<MIDIDevice *> devices();
    // Runs f for each device while holding the device-list lock.
    void forEachDevice(const std::function<void(MIDIDevice *)> &f);
    int controlSurfaceCount();
    int receivedMtcFrameRate();
    int receivedMtcFrameRateAt(int position);
    void removeAllDevices();
    void addDevice(MIDIDevice *device);
    void removeDevice(MIDIDevice *device);

signals:
    void deviceAdded(MIDIDevice *device);
    void deviceRemoved(MIDIDevice *device);
    void mtcChanged(quint32 device, qulonglong time);

protected slots:
    void slotDeviceValueChanged(uint channel, uint cc, uchar value, uint ccType);
    void slotMTCChanged(qulonglong time);

private:
    MIDIDeviceList m_devices;
};

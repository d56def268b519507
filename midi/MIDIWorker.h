/*
 * Declares the worker that ties the two MIDI plugins, the rescan timer and the thread they run in
 * together. The event filter is called on the application's thread, while the private slots run in
 * the worker thread, and RequestStartTimer links the two. Results leave through the signal_
 * signals.
 */
#pragma once

#include "MIDIKey.h"

#include <QAbstractNativeEventFilter>
#include <QMap>
#include <QObject>
#include <QThread>
#include <QVariant>

class MIDIDevice;
class MIDIInput;
class MIDIOutput;
class QTimer;

// Owns the MIDI plugins in a thread of its own, follows device-change notifications and
// decodes the control surface's controls.
class MIDIWorker : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Leave the parent null: the constructor moves this object to m_thread, which Qt refuses for
    // an object with a parent.
    explicit MIDIWorker(QObject *parent = nullptr);

    MIDIInput *inputPlugin() const { return m_input; }
    MIDIOutput *outputPlugin() const { return m_output; }
    QThread *workerThread() { return &m_thread; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
    // Compared with differences rounded to hundredths, so 0.004 acts like 0.01, and 0 lets
    // unchanged values through as well.
    void setValueThreshold(double threshold) { m_threshold = threshold; }

    // A name that was never set reads as false, and reading does not add it to the map.
    bool nameFlag1(const QString &name) const { return m_nameFlags1.value(name, false); }
    bool nameFlag2(const QString &name) const { return m_nameFlags2.value(name, false); }
    void setNameFlag1(const QString &name, bool on) { m_nameFlags1[name] = on; }
    void setNameFlag2(const QString &name, bool on) { m_nameFlags2[name] = on; }

    // The change of two analog values that is compared with the threshold: |a - b| rounded
    // to two decimals.
    static double roundedDifference(double previous, double current);

signals:
    void signal_deviceAdded(MIDIDevice *device);
    void signal_deviceRemoved(QString qsDeviceName);
    // Sent for control surfaces: var holds a double from 0.0 to 1.0 for analog keys and a bool for
    // switches. Other devices use the overload below.
    void signal_valueChanged(uint input, MIDIKey key, QVariant var);
    void signal_valueChanged(uint input, uint channel, uint cc, uchar value, uint ccType);
    void RequestStartTimer();
    void signal_mtcChanged(uint input, qulonglong time);

private slots:
    void slot_onValueChanged(uint input, uint channel, uint cc, uchar value, uint ccType);
    void slot_onMTCchanged(uint input, qulonglong time);
    void slotTimeout();
    void onDeviceAdded(MIDIDevice *device);
    void onDeviceRemoved(MIDIDevice *device);

private:
    MIDIInput *m_input = nullptr;
    MIDIOutput *m_output = nullptr;
    QThread m_thread;
    QTimer *m_timer = nullptr;
    // Last analog value by key number. The device is not part of the key, so control surfaces
    // share these entries.
    QMap<int, double> m_lastValues;
    double m_threshold = 0.01;
    QMap<QString, bool> m_nameFlags1;
    QMap<QString, bool> m_nameFlags2;
};

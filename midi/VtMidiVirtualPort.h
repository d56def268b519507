#pragma once

#include "VirtualMidi.h"

#include <QMutex>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class VtMidiVirtualSendThread;

// One loop-back virtual MIDI port with its traffic counters and its send thread.
class VtMidiVirtualPort : public QObject
{
    Q_OBJECT

public:
    VtMidiVirtualPort(const QString &name, QObject *parent);
    ~VtMidiVirtualPort() override;

    QString name() const { return m_name; }
    LPVM_MIDI_PORT handle() const { return m_handle; }
    void setHandle(LPVM_MIDI_PORT handle);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    void countBytes(int n);
    void sendData(const void *data, size_t length);
    // Sees every message the port's send thread handed to the driver, on that thread.
    void setDeliveryObserver(std::function<void(const QByteArray &message)> observer);
    void startSending();
    bool stopSending();

signals:
    void sigRecvData(int total, int len);

public slots:
    void onTimeOut();

private:
    QString m_name;
    LPVM_MIDI_PORT m_handle = nullptr;
    VtMidiVirtualSendThread *m_sendThread = nullptr;
    int m_total = 0;
    int m_secondCount = 0;
    volatile bool m_enabled = true;
    QTimer m_timer;
    QMutex m_mutex;
};

#pragma once

#include "VirtualMidi.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class VtMidiVirtualPort;

// The process-wide list of virtual MIDI ports.
class VtMidiVirtualManager : public QObject
{
    Q_OBJECT

public:
    static VtMidiVirtualManager *instance();

    // Null when the driver refuses; the reason is in GetLastError().
    VtMidiVirtualPort *createPort(const QString &name);
    QString nextPortName();
    VtMidiVirtualPort *findPort(const QString &name);
    VtMidiVirtualPort *findPortByHandle(LPVM_MIDI_PORT handle);
    bool removePort(const QString &name);
    QList<VtMidiVirtualPort *> ports();

    // Pause the loop-back takes on a MIDI line for length bytes, in ms.
    static int wireTimeMs(DWORD length) { return int(length * 10000 / 31250); }
    // "90:3c:7f"
    static QByteArray hexText(const unsigned char *data, DWORD length);

signals:
    void sigRecvData(QString name, int total, int len);

public slots:
    void onRecvData(int total, int len);

private:
    VtMidiVirtualManager();

    QList<VtMidiVirtualPort *> m_ports;
    QMutex m_lock;
};

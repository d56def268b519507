/*
 * Declares the object through which callers list MIDI devices, send messages and hear about input.
 * Requests go in as method calls that pick an output by name or by index. Events come out as
 * signals with the same arguments as the worker's own, either a MIDIKey with a QVariant or the raw
 * channel, cc and value.
 */
#pragma once

#include "MIDIKey.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class MIDIDevice;
class MIDIWorker;
class QWidget;

// The process-wide access point to the MIDI devices; lives in the GUI thread and re-emits
// the worker's signals there.
class MIDIService : public QObject
{
    Q_OBJECT

public:
    static bool createInstance(QWidget *window);
    static MIDIService *instance();

    QStringList inputNames();
    QStringList outputNames();
    int inputCount();
    int outputCount();
    const char *encodeShortMessage(uint channel, uint cc, uchar value, uint ccType, char *out);
    void sendRawMessage(const QString &name, quint32 message);
    void sendShortMessage(int index, uint channel, uint cc, uchar value, uint ccType);
    void sendShortMessage(const QString &name, uint channel, uint cc, uchar value, uint ccType);
    void sendMtc(const QString &name, quint64 ms, int fps);
    QSet<QString> usableOutputNames();
    int controlSurfaceCount();
    int receivedMtcFrameRate();
    bool nameFlag1(const QString &name);
    bool nameFlag2(const QString &name);
    void setNameFlag1(const QString &name, bool on);
    void setNameFlag2(const QString &name, bool on);
    void requestRescan();

    MIDIWorker *worker() const { return m_worker; }

signals:
    void midiDeviceAdded(MIDIDevice *device);
    // Carries the name instead of the pointer, so a receiver can drop its entry without touching a
    // device object that may be gone.
    void midiDeviceRemoved(QString qsDeviceName);
    // Two overloads share this name, so a connect by member pointer has to choose one with
    // qOverload.
    void valueChanged(uint input, MIDIKey key, QVariant var);
    void valueChanged(uint input, uint channel, uint cc, uchar value, uint ccType);
    void mtcChanged(uint input, qulonglong time);

public slots:
    void onMidiDeviceAdded(MIDIDevice *device);
    void onMidiDeviceRemoved(QString qsDeviceName);

private:
    MIDIService(QWidget *window, QObject *parent);

    MIDIWorker *m_worker = nullptr;
};

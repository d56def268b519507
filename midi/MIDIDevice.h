#pragma once

#include "MidiApi.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One system MIDI device, used by both plugins: an input with its callback and decoding, and
// an output line for short messages, feedback and MIDI time code.
class MIDIDevice : public QObject
{
    Q_OBJECT

public:
    MIDIDevice(QObject *parent, int id);
    ~MIDIDevice() override;

    uint id() const { return uint(m_id); }
    void setId(int id);
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    bool isControlSurface() const { return m_controlSurface; }
    void setControlSurface(bool on) { m_controlSurface = on; }
    bool isUsable() const { return m_usable; }
    void setUsable(bool on) { m_usable = on; }
    bool isAvailable() const { return m_available; }

    // 0-15 for channels 1-16, 16 for any channel; read and written by the dialogs.
    uchar midiChannel = 0;

    bool openInput();
    bool openInputIfClosed();
    void closeInput();
    void closeOutput();
    void openOwnOutput();
    bool isInputOpen() const { return m_input != nullptr; }
    bool isOutputOpen() const { return m_output != nullptr; }

    int feedbackLine() const { return m_outputLine; }
    void setFeedbackLine(uint line);

    MMRESULT sendFeedback(uint channel, uchar value);
    void sendShortMessage(uint channel, uint cc, uchar value, uint ccType);
    MMRESULT sendRawMessage(quint32 message);
    void sendMtc(quint64 ms, int fps);

    QString infoText() const;
    int receivedMtcFrameRate() const { return m_receivedMtcRate; }

signals:
    void valueChanged(uint channel, uint cc, uchar value, uint ccType);
    void deviceClosed();
    void mtcChanged(qulonglong time);

protected:
    void customEvent(QEvent *event) override;

private:
    void readCapabilities();
    void openOutputLine();
    void sendFullFrame(quint64 ms, int fps);
    void sendQuarterFrames(quint64 ms, int fps);
    bool isInputPluginDevice() const;

    HMIDIIN m_input = nullptr;
    int m_id = 0;
    QString m_name;
    bool m_available = false;
    bool m_controlSurface = false;
    bool m_usable = false;
    QString m_displayName;
    int m_outputLine = -1;
    HMIDIOUT m_output = nullptr;
    char *m_fullFrame = nullptr;
    quint64 m_lastMtcSent = 0;
    uchar m_mtcRateSent = 30;
    MIDIHDR m_header{};
    qint64 m_quarterFrameCalls = 0;
    uchar m_mtcNibbles[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int m_receivedMtcRate = 0;
};

// A decoded channel message.
struct ChannelMessage
{
    int channel;
    int cc;
    uchar value;
    int ccType;
};

// The input callback given to midiInOpen; instance is the device.
void midiInputCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                       DWORD_PTR param2);
// Note off/on, polyphonic pressure and control change; nothing for other statuses.
std::optional<ChannelMessage> parseChannelMessage(uchar status, uchar data1, uchar data2);
// Status, first and second data byte of a channel message packed as for midiOutShortMsg;
// value 0-255 is scaled back to 7 bits.
quint32 encodeShortMessage(uint channel, uint cc, uchar value, uint ccType);
// "MIDI Output %1: %2" for every system output whose capabilities can be read.
QStringList midiOutputLineNames();

/*
 * Wraps one Windows MIDI input with an optional output line for feedback, and converts between
 * packed MIDI messages and Qt signals. Incoming data reaches midiInputCallback, which only posts
 * events; customEvent turns them into signals in the device's own thread. Outgoing values are
 * scaled from 0-255 to 7 bits, and the feedback and message senders open the output on first use.
 * Time code goes out as full or quarter frames and needs that output open already. Line and
 * channel are restored at construction only for devices whose parent is a MIDIInput.
 */
#include "MIDIDevice.h"

#include "MIDIInput.h"
#include "MIDIInputEvent.h"
#include "ProcessDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

#include <cstdio>

namespace {

// Converted to int this is -1, the value openOutputLine tests for, so both forms mean that no line
// is chosen.
constexpr uint NoLine = 4294967295u;

QString capsName(const WCHAR *name)
{
    int n = 0;
    // The length limit stops the scan if the name fills the whole array without a terminating
    // zero.
    while (n < MAXPNAMELEN && name[n])
        ++n;
    return QString::fromWCharArray(name, n);
}

// MTC rate code: 0 = 24, 1 = 25, 2 = 29.97 drop frame, 3 = 30 frames per second.
int mtcRateCode(int fps)
{
    // Code 2 is not produced here: every rate other than 24 and 25 is sent as code 3.
    return fps == 24 ? 0 : fps == 25 ? 1 : 3;
}

struct MtcTime
{
    int hours, minutes, seconds, frames;
};

// Hours wrap after 24. For example, 3723500 ms at 25 fps gives 1 h, 2 min, 3 s and frame 12, since
// 3723500 * 25 / 1000 = 93087 and 93087 % 25 = 12.
MtcTime splitTime(quint64 ms, int fps)
{
    const quint64 s = ms / 1000;
    return {int((s / 3600) % 24), int((s / 60) % 60), int(s % 60),
            int((ms * quint64(fps) / 1000) % quint64(fps))};
}

} // namespace

MIDIDevice::MIDIDevice(QObject *parent, int id) : QObject(parent), m_id(id)
{
    // Holds the ten bytes of a full time code frame. It is a member because midiOutLongMsg may
    // still read the buffer after sendFullFrame has returned.
    m_fullFrame = new char[10];
    readCapabilities();
    if (isInputPluginDevice())
    {
        QSettings settings;
        const QVariant line = settings.value(QStringLiteral("/midiinput/%1/feedbackid").arg(id));
        bool ok = false;
        const uint value = line.toUInt(&ok);
        if (line.isValid() && ok && value != NoLine)
            setFeedbackLine(value);
        const QVariant channel =
            settings.value(QStringLiteral("/midiinput/%1/midichannel").arg(id));
        midiChannel = channel.isValid() ? uchar(channel.toInt()) : 0;
    }
}

MIDIDevice::~MIDIDevice()
{
    // Writes the same two keys the constructor reads. Having no line is stored as 4294967295,
    // which the constructor skips.
    if (isInputPluginDevice())
    {
        QSettings settings;
        settings.setValue(QStringLiteral("/midiinput/%1/feedbackid").arg(m_id), uint(m_outputLine));
        settings.setValue(QStringLiteral("/midiinput/%1/midichannel").arg(m_id), int(midiChannel));
    }
    closeInput();
    // an output line that is still open (closed input, or an output device) is released too
    closeOutput();
    delete[] m_fullFrame;
}

bool MIDIDevice::isInputPluginDevice() const
{
    return qobject_cast<MIDIInput *>(parent()) != nullptr;
}

void MIDIDevice::readCapabilities()
{
    // The name shows the id counted from 1. On failure an error text takes the place of the
    // device's own name, and m_available stays false.
    m_name = QStringLiteral("MIDI Input %1: ").arg(m_id + 1);
    m_available = false;
    MIDIINCAPSW caps{};
    switch (midiInGetDevCapsW(UINT_PTR(m_id), &caps, sizeof caps))
    {
    case MMSYSERR_NOERROR:
        m_name += capsName(caps.szPname);
        m_available = true;
        break;
    case MMSYSERR_BADDEVICEID:
        m_name += QStringLiteral("Bad device ID");
        qDebug() << "MIDI IN device" << m_id + 1 << "has bad device ID";
        break;
    case MMSYSERR_INVALPARAM:
        m_name += QStringLiteral("Invalid parameters");
        qDebug() << "Invalid params for MIDI IN device" << m_id + 1;
        break;
    case MMSYSERR_NODRIVER:
        m_name += QStringLiteral("No driver installed");
        qDebug() << "MIDI IN device" << m_id + 1 << "has no driver";
        break;
    case MMSYSERR_NOMEM:
        m_name += QStringLiteral("Out of memory");
        qDebug() << "Out of memory while opening MIDI IN" << m_id + 1;
        break;
    default:
        break;
    }
}

// Only the name and availability are read again. Feedback line and channel stay as they are, and
// the destructor then saves them under the new id.
void MIDIDevice::setId(int id)
{
    m_id = id;
    readCapabilities();
}

bool MIDIDevice::openInput()
{
    // The device passes itself as instance data and the callback casts it back, so it must outlive
    // the open input handle.
    const MMRESULT result =
        midiInOpen(&m_input, UINT(m_id), reinterpret_cast<DWORD_PTR>(&midiInputCallback),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    const QString prefix = QStringLiteral("Unable to open %1:").arg(m_name);
    switch (result)
    {
    case MMSYSERR_NOERROR:
        qDebug() << QStringLiteral("%1 opened.").arg(m_name);
        // An opened input delivers no data until it is started.
        midiInStart(m_input);
        return true;
    case MMSYSERR_BADDEVICEID:
        qDebug() << prefix << "Bad device ID.";
        break;
    case MMSYSERR_ALLOCATED:
        qDebug() << prefix << "Resource is already allocated.";
        break;
    case MMSYSERR_NOMEM:
        qDebug() << prefix << "Out of memory.";
        break;
    case MMSYSERR_INVALFLAG:
        qDebug() << prefix << "Invalid flags.";
        break;
    case MMSYSERR_INVALPARAM:
        qDebug() << prefix << "Invalid parameters.";
        break;
    default:
        // any other failure is a failure too: the handle is not usable
        qDebug() << prefix << "error" << result;
        break;
    }
    // A null handle marks the input as closed, so openInputIfClosed will try again.
    m_input = nullptr;
    return false;
}

bool MIDIDevice::openInputIfClosed()
{
    return m_input ? true : openInput();
}

void MIDIDevice::closeInput()
{
    switch (midiInClose(m_input))
    {
    case MIDIERR_STILLPLAYING:
        qDebug() << QStringLiteral("Unable to close %1: Buffer not empty").arg(m_name);
        break;
    case MMSYSERR_INVALHANDLE:
        qDebug() << QStringLiteral("Unable to close %1: Invalid handle").arg(m_name);
        break;
    case MMSYSERR_NOMEM:
        qDebug() << QStringLiteral("Unable t close %1: Out of memory").arg(m_name);
        break;
    // Success has no case of its own and ends up here. The error cases above keep the handle, and
    // with it the output line, as they were.
    default:
        qDebug() << QStringLiteral("%1 closed successfully.").arg(m_name);
        m_input = nullptr;
        closeOutput();
        break;
    }
}

// The handle is forgotten only if the close succeeded, so a failed close can be tried again.
void MIDIDevice::closeOutput()
{
    if (m_output && midiOutClose(m_output) == MMSYSERR_NOERROR)
        m_output = nullptr;
}

void MIDIDevice::openOutputLine()
{
    if (m_outputLine != -1 && !m_output)
    {
        if (midiOutOpen(&m_output, UINT(m_outputLine), 0, 0, 0) != MMSYSERR_NOERROR)
            m_output = nullptr;
    }
}

// Uses the device's own id as the output line number, replacing the chosen feedback line.
void MIDIDevice::openOwnOutput()
{
    m_outputLine = m_id;
    openOutputLine();
}

void MIDIDevice::setFeedbackLine(uint line)
{
    bool wasOpen = false;
    if (m_output)
    {
        wasOpen = true;
        closeOutput();
    }
    m_outputLine = int(line);
    QSettings().setValue(QStringLiteral("/MIDIInput/Inputs/%1/FeedBackLine").arg(m_id), line);
    // Reopens at once only if a line was open before; otherwise the new line is opened by the
    // first send.
    if (wasOpen && line != NoLine && !m_output)
        openOutputLine();
}

// The channel number selects the message type: 0-127 control change, 129-256 note, 257-384 key
// pressure, then 385 channel pressure, 386 program change and 387 pitch bend. For example, channel
// 189 with value 200 on MIDI channel 1 gives status 0x90, note 60 and velocity 100. 128 and
// anything above 387 return MMSYSERR_INVALPARAM.
MMRESULT MIDIDevice::sendFeedback(uint channel, uchar value)
{
    openOutputLine();
    // "any channel" has no status nibble: feedback then goes out on channel 1
    const uint c = midiChannel > 15 ? 0 : midiChannel;
    const uint v = value >> 1;
    uint status, data1, data2;
    if (channel <= 127)
    {
        status = 0xB0 | c;
        data1 = channel;
        data2 = v;
    }
    else if (channel >= 129 && channel <= 256)
    {
        status = (value != 0 ? 0x90 : 0x80) | c;
        data1 = channel - 129;
        data2 = v;
    }
    else if (channel >= 257 && channel <= 384)
    {
        status = 0xA0 | c;
        data1 = channel - 257;
        data2 = v;
    }
    else if (channel == 385)
    {
        status = 0xD0 | c;
        data1 = v;
        data2 = 0;
    }
    else if (channel == 386)
    {
        status = 0xC0 | c;
        data1 = v;
        data2 = 0;
    }
    else if (channel == 387)
    {
        // pitch bend: the value is the high data byte, the low byte stays 0
        status = 0xE0 | c;
        data1 = 0;
        data2 = v;
    }
    else
        return MMSYSERR_INVALPARAM;
    // Status goes in the lowest byte, then the two data bytes: 0x90, 60 and 100 become 0x643C90.
    return midiOutShortMsg(m_output, DWORD(status | data1 << 8 | data2 << 16));
}

void MIDIDevice::sendShortMessage(uint channel, uint cc, uchar value, uint ccType)
{
    openOutputLine();
    midiOutShortMsg(m_output, DWORD(encodeShortMessage(channel, cc, value, ccType)));
}

// The channel is or-ed into the status, so it must be 0 to 15 to leave the type bits alone. For
// example, channel 2, cc 60, value 200 and type 0x80 give 0x643C92: the nonzero value turns the
// note off into a note on.
quint32 encodeShortMessage(uint channel, uint cc, uchar value, uint ccType)
{
    // a note on with value 0 is sent as note off, and the other way round
    const uint status = (ccType == 0x80 || ccType == 0x90) ? ((value != 0 ? 0x90 : 0x80) | channel)
                                                           : (ccType | channel);
    const uint data1 = cc & 0xFF;
    const uint data2 = (uint(value) >> 1) & 0x7F;
    return quint32((status & 0xFF) | data1 << 8 | data2 << 16);
}

// The message must already be packed the way encodeShortMessage does it.
MMRESULT MIDIDevice::sendRawMessage(quint32 message)
{
    openOutputLine();
    return midiOutShortMsg(m_output, message);
}

// Small steps forward go out as quarter frames, jumps as a full frame. After 10000 ms, 10040 sends
// quarter frames and 10600 a full frame. Going back to 9000 also sends a full frame, because the
// unsigned difference wraps to a huge number. Neither path opens the output line, so it must be
// open before.
void MIDIDevice::sendMtc(quint64 ms, int fps)
{
    if (!m_usable)
        return;
    if (fps <= 0)
    {
        qDebug() << "MIDI time code needs a positive frame rate, not" << fps;
        return;
    }
    if (m_lastMtcSent != 0 && ms - m_lastMtcSent <= 500)
        sendQuarterFrames(ms, fps);
    else
        sendFullFrame(ms, fps);
    m_lastMtcSent = ms;
}

void MIDIDevice::sendFullFrame(quint64 ms, int fps)
{
    m_mtcRateSent = uchar(fps);
    const MtcTime t = splitTime(ms, fps);
    // A full frame is one system exclusive message whose hour byte also carries the rate code in
    // bits 5 and 6: hour 1 at 25 fps is 0x21.
    const char frame[10] = {char(0xF0),
                            0x7F,
                            0x7F,
                            0x01,
                            0x01,
                            char(t.hours | mtcRateCode(fps) << 5),
                            char(t.minutes),
                            char(t.seconds),
                            char(t.frames),
                            char(0xF7)};
    std::copy(frame, frame + 10, m_fullFrame);
    midiOutReset(m_output);
    m_header.lpData = m_fullFrame;
    m_header.dwBufferLength = 10;
    m_header.dwBytesRecorded = 10;
    midiOutPrepareHeader(m_output, &m_header, sizeof m_header);
    m_header.dwFlags = MHDR_PREPARED;
    midiOutLongMsg(m_output, &m_header, sizeof m_header);
    std::printf("send full mtc: %d %d %d %d\n", t.hours, t.minutes, t.seconds, t.frames);
    std::fflush(stdout);
}

void MIDIDevice::sendQuarterFrames(quint64 ms, int fps)
{
    m_mtcRateSent = uchar(fps);
    const MtcTime t = splitTime(ms, fps);
    ++m_quarterFrameCalls;
    // The count reaches this limit at an even number and goes back to 0, also even, so sending and
    // skipping keep alternating.
    if (m_quarterFrameCalls > 4294967295LL)
        m_quarterFrameCalls = 0;
    // Every second call sends nothing, since a complete set of eight quarter frames stands for two
    // frames of time.
    if (m_quarterFrameCalls % 2 == 1)
        return;
    // The high nibble is the piece number and the low nibble its data, low half of each field
    // first. Frame 29 (0x1D) becomes 0x0D and 0x11. The last piece holds the rate code above the
    // top bit of the hour, so hour 17 at 25 fps ends with 0x61 and 0x73.
    const uint pieces[8] = {
        0x00u | (t.frames & 0x0F),  0x10u | (t.frames >> 4),
        0x20u | (t.seconds & 0x0F), 0x30u | (t.seconds >> 4),
        0x40u | (t.minutes & 0x0F), 0x50u | (t.minutes >> 4),
        0x60u | (t.hours & 0x0F),   0x70u | uint(mtcRateCode(fps) << 1) | uint(t.hours >> 4)};
    for (uint piece : pieces)
        midiOutShortMsg(m_output, DWORD(0xF1 | piece << 8));
    std::printf("send quarter mtc: %d %d %d %d\n", t.hours, t.minutes, t.seconds, t.frames);
    std::fflush(stdout);
}

QString MIDIDevice::infoText() const
{
    QString info = QStringLiteral("<B>%1</B>").arg(m_name);
    if (m_available)
    {
        info += QStringLiteral("<P>") + tr("Device is working correctly.") + QStringLiteral("</P>");
        info += QStringLiteral("<P>");
        info += QStringLiteral("<B>%1:</B> ").arg(tr("MIDI Channel"));
        info += QStringLiteral("%1<BR/>").arg(midiChannel > 15 ? tr("Any")
                                                               : QString::number(midiChannel + 1));
        info += QStringLiteral("<B>%1:</B> ").arg(tr("Feedback Line"));
        const QStringList lines = midiOutputLineNames();
        // As unsigned, -1 becomes the largest value, so one comparison rejects both no line and a
        // line beyond the list.
        info += QStringLiteral("%1<BR/>").arg(
            uint(m_outputLine) < uint(lines.size()) ? lines.at(m_outputLine) : tr("None"));
        info += QStringLiteral("</P>");
    }
    else
    {
        info += QStringLiteral("<P>") + tr("MIDI Input is not available.") + QStringLiteral("</P>");
    }
    return info;
}

// Runs in the thread the device lives in, so the signals are emitted there and not in the driver's
// callback.
void MIDIDevice::customEvent(QEvent *event)
{
    if (event->type() == ProcessDefaults::ValueEvent)
    {
        auto *e = static_cast<MIDIInputEvent *>(event);
        emit valueChanged(uint(e->channel), uint(e->cc), e->value, uint(e->ccType));
        event->accept();
    }
    else if (event->type() == ProcessDefaults::ClosedEvent)
    {
        // The driver has already closed the input, so the handle is dropped without another
        // midiInClose.
        m_input = nullptr;
        emit deviceClosed();
    }
    else if (event->type() == ProcessDefaults::MtcEvent)
    {
        auto *e = static_cast<MIDIInputEvent *>(event);
        if (e->cc < 0 || e->cc > 7)
            return;
        // Pieces are collected until number 7 arrives, and only then is a time worked out. The
        // others keep their last value, so the result relies on pieces coming in rising order.
        m_mtcNibbles[e->cc] = e->value;
        if (e->cc != 7)
            return;
        const uchar *d = m_mtcNibbles;
        // Both 30 fps codes, drop frame (4) and plain (6), are treated as 30.
        const int rateBits = d[7] & 0x06;
        const int fps = rateBits == 0 ? 24 : rateBits == 2 ? 25 : 30;
        m_receivedMtcRate = fps;
        // Capping at the last frame of the second keeps odd nibbles from running into the next
        // one: 31 at 25 fps becomes 24.
        const int frames = qMin((d[1] << 4) | (d[0] & 0x0F), fps - 1);
        const quint64 hours = quint64(((d[7] & 1) << 4) | (d[6] & 0x0F));
        const quint64 minutes = quint64((d[5] << 4) | (d[4] & 0x0F));
        const quint64 seconds = quint64((d[3] << 4) | (d[2] & 0x0F));
        // 1 h, 2 min, 3 s and frame 12 at 25 fps give 3723000 + 480 = 3723480 ms, so a time sent
        // as 3723500 comes back rounded down to its frame.
        const quint64 time =
            ((hours * 60 + minutes) * 60 + seconds) * 1000 + quint64(frames) * 1000 / quint64(fps);
        emit mtcChanged(time);
    }
    else
        QObject::customEvent(event);
}

// Accepts note off, note on, key pressure and control change; other types, and bytes below 0x80,
// give no message. A note off reports value 0 whatever its release velocity.
std::optional<ChannelMessage> parseChannelMessage(uchar status, uchar data1, uchar data2)
{
    if (status < 0x80)
        return std::nullopt;
    const int channel = status & 0x0F;
    const int type = status & 0xF0;
    if (type == 0x80)
        return ChannelMessage{channel, data1, 0, type};
    // Doubling stretches 0-127 to 0-255, with 127 mapped to 255 so that full scale is reached. The
    // senders' shift by one undoes it: 100 becomes 200 and then 100 again.
    if (type == 0x90 || type == 0xA0 || type == 0xB0)
        return ChannelMessage{channel, data1, uchar(data2 == 127 ? 255 : data2 * 2), type};
    return std::nullopt;
}

// Called by the driver outside the device's thread, so it just unpacks the message and posts an
// event. postEvent may be called from any thread and takes ownership of the event.
void midiInputCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto *device = reinterpret_cast<MIDIDevice *>(instance);
    if (message == MIM_DATA)
    {
        const uchar status = uchar(param1 & 0xFF);
        const uchar data1 = uchar((param1 >> 8) & 0xFF);
        const uchar data2 = uchar((param1 >> 16) & 0xFF);
        // Time code is caught first because parseChannelMessage rejects system messages. The data
        // byte 0x72 is split into piece 7 with value 2.
        if (status == 0xF1)
        {
            QCoreApplication::postEvent(device,
                                        new MIDIInputEvent(device, 0, data1 >> 4, data1 & 0x0F,
                                                           0xF1, ProcessDefaults::MtcEvent),
                                        Qt::NormalEventPriority);
            return;
        }
        if (const auto m = parseChannelMessage(status, data1, data2))
            QCoreApplication::postEvent(device,
                                        new MIDIInputEvent(device, m->channel, m->cc, m->value,
                                                           m->ccType, ProcessDefaults::ValueEvent),
                                        Qt::NormalEventPriority);
    }
    else if (message == MIM_CLOSE)
    {
        QCoreApplication::postEvent(
            device, new MIDIInputEvent(device, 0, 0, 0, 0, ProcessDefaults::ClosedEvent),
            Qt::NormalEventPriority);
    }
}

// The position of a name in this list is used as the output line number by infoText and the two
// dialogs.
QStringList midiOutputLineNames()
{
    QStringList names;
    const UINT n = midiOutGetNumDevs();
    for (UINT i = 0; i < n; ++i)
    {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(i, &caps, sizeof caps) == MMSYSERR_NOERROR)
            names << QStringLiteral("MIDI Output %1: %2").arg(i + 1).arg(capsName(caps.szPname));
    }
    return names;
}

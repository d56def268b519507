#pragma once

#include <QEvent>

class MIDIDevice;

// What the input callback posts to its device: a decoded channel message, one MTC
// quarter-frame piece or the driver's close.
class MIDIInputEvent : public QEvent
{
public:
    MIDIInputEvent(MIDIDevice *device, int channel, int cc, uchar value, int ccType,
                   QEvent::Type eventType);

    MIDIDevice *device;
    int channel;
    int cc;
    uchar value;
    int ccType;
    int eventType;
};

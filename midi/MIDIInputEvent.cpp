/*
 * Copies its arguments and keeps the event type a second time as an int.
 */
#include "MIDIInputEvent.h"

MIDIInputEvent::MIDIInputEvent(MIDIDevice *device, int channel, int cc, uchar value, int ccType,
                               QEvent::Type eventType)
    : QEvent(eventType), device(device), channel(channel), cc(cc), value(value), ccType(ccType),
      eventType(eventType)
{}

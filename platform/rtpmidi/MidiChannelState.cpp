/*
 * Tracks channel state by replaying MIDI messages into an array of sixteen, indexed by the low
 * nibble of the status byte.
 */
#include "MidiChannelState.h"

#include <algorithm>
#include <cstring>

namespace rtpmidi {

MidiChannelState::MidiChannelState()
{
    std::fill(std::begin(controllers), std::end(controllers), int16_t(-1));
}

int MidiChannelState::apply(MidiChannelState channels[16], const uint8_t *message, size_t length)
{
    // Running status is not resolved here; a message starting with a data byte gives -1.
    if (!message || length == 0 || message[0] < 0x80 || message[0] >= 0xF0)
        return -1;
    const int channel = message[0] & 0x0F;
    MidiChannelState &c = channels[channel];
    const uint8_t kind = message[0] & 0xF0;
    const uint8_t a = length > 1 ? (message[1] & 0x7F) : 0;
    const uint8_t b = length > 2 ? (message[2] & 0x7F) : 0;
    switch (kind)
    {
    case 0x80:
        if (length >= 3)
            c.notes[a] = 0;
        break;
    case 0x90:
        if (length >= 3)
            c.notes[a] = b; // velocity 0 is a note-off
        break;
    case 0xB0:
        if (length >= 3)
            c.controllers[a] = b;
        break;
    case 0xC0:
        if (length >= 2)
            c.program = a;
        break;
    case 0xE0:
        // The low seven bits come first: data bytes 00 40 give 0x40 << 7 = 8192, the centre.
        if (length >= 3)
            c.wheel = a | (b << 7);
        break;
    // Aftertouch is not stored, yet its channel is still returned.
    default:
        break;
    }
    return channel;
}

bool MidiChannelState::operator==(const MidiChannelState &other) const
{
    // Notes compare as on or off only, so velocities 64 and 100 count as equal.
    for (int n = 0; n < 128; ++n)
        if ((notes[n] != 0) != (other.notes[n] != 0))
            return false;
    return std::memcmp(controllers, other.controllers, sizeof controllers) == 0 &&
           program == other.program && wheel == other.wheel;
}

} // namespace rtpmidi

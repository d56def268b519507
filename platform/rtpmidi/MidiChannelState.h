#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtpmidi {

// What one MIDI channel of a stream has made of its commands: the notes sounding, the
// controller values, the program and the pitch wheel. A receiver keeps one per channel to
// know what a recovery journal has to change.
class MidiChannelState
{
public:
    // Velocity of a sounding note, 0 when it is off.
    uint8_t notes[128] = {};
    // Controller values, -1 where none was seen.
    int16_t controllers[128];
    int16_t program = -1;
    int32_t wheel = -1; // 14-bit value

    MidiChannelState();

    // Follows one whole channel message (status byte first); other messages are ignored.
    // Returns the channel, or -1 when the message is no channel message.
    static int apply(MidiChannelState channels[16], const uint8_t *message, size_t length);
    bool operator==(const MidiChannelState &other) const;
    bool operator!=(const MidiChannelState &other) const { return !(*this == other); }
};

} // namespace rtpmidi

#pragma once

#include "MidiChannelState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rtpmidi {

// The RFC 6295 recovery journal for chapters N (notes), C (controllers), P (program) and W
// (pitch wheel).
//
// Sender side: one journal per stream records the channel commands of every packet sent and
// codes, into each new packet, what changed since the checkpoint: the last packet the
// receiver reported (RS) as received. Receiver side: after a sequence gap, the journal of the
// next packet is read and compared with the receiver's channel state; the commands that bring
// that state up to date are returned in order (program, controllers, wheel, note-offs,
// note-ons).
class RecoveryJournal
{
public:
    // Starts the history: the first packet of the stream will be firstSequence.
    void reset(uint16_t firstSequence);
    // Records the channel messages (whole, status first) of the packet with this sequence
    // number; other messages are not journalled.
    void record(uint16_t sequence, const std::vector<uint8_t> &message);
    // Every packet sent (guard packets without commands as well) may be acknowledged.
    void noteSent(uint16_t sequence);
    // The receiver has everything up to sequence: older history is dropped. Ignored when
    // sequence is not between the checkpoint and the last recorded packet.
    void acknowledge(uint16_t sequence);
    bool empty() const;
    uint16_t checkpoint() const { return m_checkpoint; }

    // The journal for the packet with this sequence number; empty when there is nothing to
    // recover (the packet then goes out with J = 0).
    std::vector<uint8_t> encode(uint16_t sequence) const;

    // What a journal says about one channel.
    struct ChannelJournal
    {
        int channel = 0;
        bool hasProgram = false;
        uint8_t program = 0;
        std::vector<std::pair<uint8_t, uint8_t>> controllers; // number, value
        bool hasWheel = false;
        uint16_t wheel = 0;
        std::vector<std::pair<uint8_t, uint8_t>> noteOns; // note, velocity
        std::vector<uint8_t> noteOffs;
    };
    struct Contents
    {
        uint16_t checkpoint = 0;
        std::vector<ChannelJournal> channels;
    };

    // Reads a journal (the bytes after the command list). Chapters this journal does not
    // code (M, E, T, A, the system journal) are skipped. False when it is cut or malformed;
    // never reads past data + length.
    static bool decode(const uint8_t *data, size_t length, Contents &out, std::string *why);
    // The commands that bring the receiver's channels to the journal's state; the state is
    // updated as they are applied.
    static std::vector<std::vector<uint8_t>> recover(const Contents &journal,
                                                     MidiChannelState channels[16]);

private:
    struct Value
    {
        bool present = false;
        uint16_t value = 0;
        uint16_t sequence = 0;
    };
    struct Channel
    {
        Value notes[128]; // value: velocity, 0 = off
        Value controllers[128];
        Value program;
        Value wheel;
    };
    bool acknowledged(const Value &v) const;

    Channel m_channels[16];
    uint16_t m_checkpoint = 0;
    uint16_t m_last = 0; // newest packet sent
};

} // namespace rtpmidi

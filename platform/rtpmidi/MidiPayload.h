#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rtpmidi {

// RTP header fields of an RTP-MIDI packet.
struct RtpHeader
{
    uint8_t payloadType = 97;
    bool marker = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
};

// One item of a decoded MIDI command list, in stream order. A SysEx segment comes as
// SysexBegin (bytes[0] is F0 for a new SysEx, F7 for a continuation), SysexBody pieces
// (real-time messages inside the segment arrive between them as Message items) and
// SysexFinish (bytes[0] is F7 = complete, F0 = more segments follow, F4 = cancelled).
struct MidiItem
{
    enum Kind
    {
        Message,
        SysexBegin,
        SysexBody,
        SysexFinish
    };
    Kind kind = Message;
    uint32_t delta = 0; // accumulated delta time from the packet's timestamp
    std::vector<uint8_t> bytes;
};

struct DecodedMidiPacket
{
    RtpHeader header;
    bool journal = false;     // J flag: a recovery journal follows the command list
    size_t journalOffset = 0; // where it starts in the datagram
    size_t journalLength = 0;
    std::vector<MidiItem> items;
};

// One command list to send: Z tells whether the first command carries a delta time.
struct CommandList
{
    bool firstDelta = false;
    std::vector<uint8_t> bytes;
    size_t messages = 0; // whole messages that end in this list, in order
};

// The RFC 6295 MIDI payload: RTP header, command section header (B, J, Z, P, length),
// delta times, running status and SysEx segments.
class MidiPayload
{
public:
    static constexpr size_t DefaultListLimit = 1200;

    // Decodes one datagram. False (reason in why) when it is no RTP-MIDI packet or its
    // command section is malformed; never reads past data + length.
    static bool decode(const uint8_t *data, size_t length, DecodedMidiPacket &out,
                       std::string *why);

    // Splits a MIDI byte stream into whole messages (running status resolved, real-time
    // bytes inside a SysEx become messages of their own). Incomplete messages are left out
    // and described in dropped.
    static std::vector<std::vector<uint8_t>> split(const uint8_t *data, size_t length,
                                                   std::vector<std::string> *dropped);

    // Packs whole messages into command lists of at most limit bytes each, using running
    // status; a SysEx that does not fit is sent in segments. firstDelta is the delta time of
    // the first command.
    static std::vector<CommandList> pack(const std::vector<std::vector<uint8_t>> &messages,
                                         uint32_t firstDelta, size_t limit = DefaultListLimit);

    // The datagram for one command list, with a recovery journal (J = 1) when one is given.
    static std::vector<uint8_t> build(const RtpHeader &header, const CommandList &list,
                                      const std::vector<uint8_t> &journal = {});

    // Data bytes that follow a status byte (-1 for F0, F4, F5, F7 and data bytes).
    static int dataLength(uint8_t status);
};

} // namespace rtpmidi

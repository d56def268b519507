#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rtpmidi {

// One packet of the session protocol: 0xFFFF, a two-letter command and its fields.
struct SessionPacket
{
    enum Command : uint16_t
    {
        Invitation = 0x494E,  // "IN"
        Accepted = 0x4F4B,    // "OK"
        Rejected = 0x4E4F,    // "NO"
        Bye = 0x4259,         // "BY"
        Sync = 0x434B,        // "CK"
        Feedback = 0x5253,    // "RS"
        BitrateLimit = 0x524C // "RL"
    };

    static constexpr size_t MaxNameLength = 255;

    uint16_t command = Invitation;
    // IN, OK, NO, BY
    uint32_t version = 2;
    uint32_t token = 0;
    // every command
    uint32_t ssrc = 0;
    // IN, OK
    bool hasName = false;
    std::string name;
    // CK
    uint8_t count = 0;
    uint64_t timestamps[3] = {0, 0, 0};
    // RS
    uint16_t sequence = 0;
    // RL
    uint32_t limit = 0;

    // True when the datagram starts with the session protocol's 0xFFFF signature.
    static bool hasSignature(const uint8_t *data, size_t length);
    // Decodes one datagram; false (with the reason in why) when it is cut, too long or
    // otherwise malformed. Never reads past data + length.
    static bool decode(const uint8_t *data, size_t length, SessionPacket &out, std::string *why);
    std::vector<uint8_t> encode() const;
    static const char *commandText(uint16_t command);
};

} // namespace rtpmidi

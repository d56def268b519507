/*
 * Translates between session datagrams and SessionPacket values. Decoding checks the signature,
 * reads the 16-bit command, then lets that command choose the minimum length and the field layout.
 * Encoding writes the same layouts, so a change to an offset or size on one side needs its match
 * on the other. Integers go through the big-endian helpers, and neither direction keeps state
 * between calls.
 */
#include "SessionPacket.h"

#include "ByteOrder.h"

#include <cstring>

namespace rtpmidi {

namespace {
constexpr size_t HeaderSize = 4;
constexpr size_t InvitationSize = 16; // signature, command, version, token, SSRC
constexpr size_t SyncSize = 36;
constexpr size_t FeedbackSize = 12;
constexpr size_t LimitSize = 12;
} // namespace

bool SessionPacket::hasSignature(const uint8_t *data, size_t length)
{
    // The length test comes before the byte reads, so null, empty or one-byte input yields false
    // without being read.
    return data && length >= 2 && data[0] == 0xFF && data[1] == 0xFF;
}

const char *SessionPacket::commandText(uint16_t command)
{
    switch (command)
    {
    case Invitation:
        return "IN";
    case Accepted:
        return "OK";
    case Rejected:
        return "NO";
    case Bye:
        return "BY";
    case Sync:
        return "CK";
    case Feedback:
        return "RS";
    case BitrateLimit:
        return "RL";
    default:
        return "??";
    }
}

// Fields are gathered in a local packet and moved to out at the end, so a failed decode leaves out
// untouched. The reason text is stored only if why is non-null.
bool SessionPacket::decode(const uint8_t *data, size_t length, SessionPacket &out, std::string *why)
{
    auto fail = [why](const char *reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!hasSignature(data, length))
        return fail("no session signature");
    // The signature check vouches for two bytes only, while the command occupies bytes 2 and 3.
    if (length < HeaderSize)
        return fail("cut before the command");
    SessionPacket p;
    p.command = readBe16(data + 2);
    switch (p.command)
    {
    case Invitation:
    case Accepted:
    case Rejected:
    case Bye: {
        if (length < InvitationSize)
            return fail("cut invitation packet");
        p.version = readBe32(data + 4);
        p.token = readBe32(data + 8);
        p.ssrc = readBe32(data + 12);
        // Bytes after the fixed header (a name, padding) are read where they mean something
        // and ignored otherwise.
        const bool named = p.command == Invitation || p.command == Accepted;
        if (!named || length == InvitationSize)
            break;
        // A name ends at its first zero byte or, lacking one, at the end of the datagram. With
        // length 20 and "Bob" plus a zero after the header, rest is 4 and nameLength 3.
        const size_t rest = length - InvitationSize;
        const void *nul = std::memchr(data + InvitationSize, 0, rest);
        size_t nameLength =
            nul ? size_t(static_cast<const uint8_t *>(nul) - (data + InvitationSize)) : rest;
        if (nameLength > MaxNameLength)
            nameLength = MaxNameLength;
        p.hasName = true;
        p.name.assign(reinterpret_cast<const char *>(data + InvitationSize), nameLength);
        break;
    }
    case Sync:
        if (length < SyncSize)
            return fail("cut CK packet");
        p.ssrc = readBe32(data + 4);
        p.count = data[8];
        if (p.count > 2)
            return fail("CK count above 2");
        // Timestamps start at offsets 12, 20 and 28, so the last ends exactly at SyncSize, 36.
        // Bytes 9 to 11 are skipped.
        for (int i = 0; i < 3; ++i)
            p.timestamps[i] = readBe64(data + 12 + 8 * i);
        break;
    case Feedback:
        if (length < FeedbackSize)
            return fail("cut RS packet");
        p.ssrc = readBe32(data + 4);
        p.sequence = readBe16(data + 8);
        break;
    case BitrateLimit:
        if (length < LimitSize)
            return fail("cut RL packet");
        p.ssrc = readBe32(data + 4);
        p.limit = readBe32(data + 8);
        break;
    default:
        return fail("unknown command");
    }
    out = std::move(p);
    return true;
}

std::vector<uint8_t> SessionPacket::encode() const
{
    std::vector<uint8_t> b;
    b.reserve(InvitationSize + name.size() + 1 + 20);
    b.push_back(0xFF);
    b.push_back(0xFF);
    appendBe16(b, command);
    switch (command)
    {
    case Invitation:
    case Accepted:
    case Rejected:
    case Bye:
        appendBe32(b, version);
        appendBe32(b, token);
        appendBe32(b, ssrc);
        if (command == Invitation || command == Accepted)
        {
            // Clips to the limit decode applies. The terminator follows even an empty name, giving
            // 17 bytes, which decode reports as hasName with an empty string.
            const size_t n = name.size() > MaxNameLength ? MaxNameLength : name.size();
            b.insert(b.end(), name.begin(), name.begin() + n);
            b.push_back(0);
        }
        break;
    case Sync:
        appendBe32(b, ssrc);
        b.push_back(count);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        for (uint64_t t : timestamps)
            appendBe64(b, t);
        break;
    case Feedback:
        appendBe32(b, ssrc);
        appendBe16(b, sequence);
        // Two zero bytes fill the packet to the 12 that decode demands.
        appendBe16(b, 0);
        break;
    case BitrateLimit:
        appendBe32(b, ssrc);
        appendBe32(b, limit);
        break;
    default:
        break;
    }
    return b;
}

} // namespace rtpmidi

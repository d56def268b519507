/*
 * Converts between RTP-MIDI datagrams and plain MIDI messages. On the receiving side decode checks
 * the RTP header and walks the command list into timed items. On the sending side split cuts a
 * byte stream into whole messages, pack arranges them into command lists, and build wraps one list
 * into a datagram. No state survives a call, so running status starts afresh in each datagram and
 * each list.
 */
#include "MidiPayload.h"

#include "ByteOrder.h"

#include <algorithm>

namespace rtpmidi {

namespace {

constexpr size_t RtpHeaderSize = 12;

// Writes seven bits per octet, highest first, with the top bit set on each octet but the last.
// Four octets hold 28 bits, hence the mask. For example, 200 = 1 * 128 + 72 becomes 81 48.
void appendDelta(std::vector<uint8_t> &b, uint32_t d)
{
    d &= 0x0FFFFFFF;
    if (d >= (1u << 21))
        b.push_back(uint8_t(0x80 | ((d >> 21) & 0x7F)));
    if (d >= (1u << 14))
        b.push_back(uint8_t(0x80 | ((d >> 14) & 0x7F)));
    if (d >= (1u << 7))
        b.push_back(uint8_t(0x80 | ((d >> 7) & 0x7F)));
    b.push_back(uint8_t(d & 0x7F));
}

// Must agree with the number of octets appendDelta writes, because pack reserves room with it
// before writing.
size_t deltaSize(uint32_t d)
{
    d &= 0x0FFFFFFF;
    return d >= (1u << 21) ? 4 : d >= (1u << 14) ? 3 : d >= (1u << 7) ? 2 : 1;
}

bool isSysex(const std::vector<uint8_t> &m)
{
    return !m.empty() && m.front() == 0xF0;
}

} // namespace

int MidiPayload::dataLength(uint8_t status)
{
    if (status < 0x80)
        return -1;
    if (status < 0xF0)
    {
        const uint8_t type = status & 0xF0;
        return (type == 0xC0 || type == 0xD0) ? 1 : 2;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF6:
        return 0;
    // These have no fixed data length. decode and split treat F0 before asking, so for them -1
    // marks a status that cannot start an ordinary command.
    case 0xF0:
    case 0xF4:
    case 0xF5:
    case 0xF7:
        return -1;
    default:
        return 0; // real-time
    }
}

bool MidiPayload::decode(const uint8_t *data, size_t length, DecodedMidiPacket &out,
                         std::string *why)
{
    auto fail = [why](const char *reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!data || length < RtpHeaderSize)
        return fail("cut RTP header");
    if ((data[0] >> 6) != 2)
        return fail("not RTP version 2");
    // Filled separately and moved to out only at the end, so a failed decode leaves out unchanged.
    DecodedMidiPacket p;
    const bool padding = data[0] & 0x20;
    const bool extension = data[0] & 0x10;
    const size_t csrcCount = data[0] & 0x0F;
    p.header.marker = data[1] & 0x80;
    p.header.payloadType = data[1] & 0x7F;
    p.header.sequence = readBe16(data + 2);
    p.header.timestamp = readBe32(data + 4);
    p.header.ssrc = readBe32(data + 8);
    size_t pos = RtpHeaderSize + 4 * csrcCount;
    size_t end = length;
    if (padding)
    {
        const size_t pad = data[length - 1];
        // The last octet counts itself among the padding, so 0 is invalid. The upper bound keeps
        // end from falling below the fixed header.
        if (pad == 0 || pad > length - RtpHeaderSize)
            return fail("bad RTP padding");
        end -= pad;
    }
    // Must come before the subtractions below: end - pos is unsigned and would wrap if the CSRC
    // list ran past the end.
    if (pos > end)
        return fail("cut CSRC list");
    if (extension)
    {
        if (end - pos < 4)
            return fail("cut RTP extension");
        const size_t words = readBe16(data + pos + 2);
        pos += 4;
        // The extension length counts 32-bit words and excludes its own four-byte header, which
        // was skipped just above.
        if ((end - pos) / 4 < words)
            return fail("cut RTP extension");
        pos += 4 * words;
    }
    if (pos >= end)
        return fail("no MIDI command section");
    const uint8_t flags = data[pos];
    const bool longHeader = flags & 0x80;
    p.journal = flags & 0x40;
    const bool firstDelta = flags & 0x20;
    size_t listLength = flags & 0x0F;
    ++pos;
    if (longHeader)
    {
        if (pos >= end)
            return fail("cut long command section header");
        // The long form has a 12-bit length, with the high four bits in the flags octet: 81 2C
        // gives (1 << 8) | 0x2C = 300.
        listLength = (listLength << 8) | data[pos];
        ++pos;
    }
    if (listLength > end - pos)
        return fail("command list longer than the packet");
    const size_t listEnd = pos + listLength;
    if (!p.journal && listEnd != end)
        return fail("bytes after the command list without a journal");
    if (p.journal && listEnd == end)
        return fail("journal flag without a journal");
    if (p.journal)
    {
        p.journalOffset = listEnd;
        p.journalLength = end - listEnd;
    }

    uint32_t time = 0;
    uint8_t running = 0;
    bool first = true;
    while (pos < listEnd)
    {
        // Only the first command may lack a delta time, as the Z flag tells; each later one must
        // have it.
        if (!first || firstDelta)
        {
            uint32_t delta = 0;
            int octets = 0;
            for (;;)
            {
                if (pos >= listEnd)
                    return fail("cut delta time");
                const uint8_t b = data[pos++];
                delta = (delta << 7) | (b & 0x7F);
                if (!(b & 0x80))
                    break;
                // Three octets with the continuation bit have been read, so the fourth must be the
                // last. This keeps the value within 28 bits.
                if (++octets == 3)
                {
                    if (pos >= listEnd)
                        return fail("cut delta time");
                    const uint8_t last = data[pos++];
                    if (last & 0x80)
                        return fail("delta time longer than four octets");
                    delta = (delta << 7) | last;
                    break;
                }
            }
            time += delta;
            if (pos >= listEnd)
                return fail("delta time without a command");
        }
        first = false;
        const uint8_t b = data[pos];
        // Real-time messages leave the running status alone, so the next command may still omit
        // its status byte.
        if (b >= 0xF8)
        {
            p.items.push_back({MidiItem::Message, time, {b}});
            ++pos;
            continue;
        }
        // F7 in this position opens a continuation segment. Either kind cancels running status, so
        // the command after it needs its own status byte.
        if (b == 0xF0 || b == 0xF7)
        {
            running = 0;
            p.items.push_back({MidiItem::SysexBegin, time, {b}});
            ++pos;
            std::vector<uint8_t> body;
            bool finished = false;
            while (pos < listEnd)
            {
                const uint8_t c = data[pos++];
                if (c < 0x80)
                {
                    body.push_back(c);
                    continue;
                }
                if (c >= 0xF8)
                {
                    // The body collected so far goes out first, which keeps the real-time message
                    // at its true place in the stream.
                    if (!body.empty())
                        p.items.push_back({MidiItem::SysexBody, time, std::move(body)});
                    // A moved-from vector has unspecified contents, so it is cleared before
                    // collecting the next piece.
                    body.clear();
                    p.items.push_back({MidiItem::Message, time, {c}});
                    continue;
                }
                // F0 closes the segment here instead of opening a new SysEx; the rest follows in a
                // segment that begins with F7.
                if (c == 0xF7 || c == 0xF0 || c == 0xF4)
                {
                    if (!body.empty())
                        p.items.push_back({MidiItem::SysexBody, time, std::move(body)});
                    p.items.push_back({MidiItem::SysexFinish, time, {c}});
                    finished = true;
                    break;
                }
                return fail("status byte inside a SysEx segment");
            }
            if (!finished)
                return fail("SysEx segment without its end byte");
            continue;
        }
        uint8_t status = b;
        if (b < 0x80)
        {
            // pos stays on this byte because it is already the first data byte. With zero deltas,
            // 90 3C 64 00 3E 64 yields 90 3C 64 and then 90 3E 64.
            if (!running)
                return fail("data byte without a running status");
            status = running;
        }
        else
        {
            ++pos;
            // System common messages cancel running status; only channel statuses are remembered.
            if (b >= 0xF0)
                running = 0;
            else
                running = b;
        }
        const int n = dataLength(status);
        if (n < 0)
            return fail("undefined system common status");
        // Covers all n data bytes at once, so the loop below needs no bounds check.
        if (listEnd - pos < size_t(n))
            return fail("cut MIDI command");
        MidiItem item{MidiItem::Message, time, {status}};
        for (int i = 0; i < n; ++i)
        {
            if (data[pos] & 0x80)
                return fail("status byte where a data byte belongs");
            item.bytes.push_back(data[pos++]);
        }
        p.items.push_back(std::move(item));
    }
    out = std::move(p);
    return true;
}

std::vector<std::vector<uint8_t>> MidiPayload::split(const uint8_t *data, size_t length,
                                                     std::vector<std::string> *dropped)
{
    std::vector<std::vector<uint8_t>> messages;
    auto drop = [dropped](const std::string &what) {
        if (dropped)
            dropped->push_back(what);
    };
    uint8_t running = 0;
    size_t i = 0;
    while (data && i < length)
    {
        const uint8_t b = data[i];
        if (b >= 0xF8)
        {
            messages.push_back({b});
            ++i;
            continue;
        }
        if (b == 0xF0)
        {
            running = 0;
            std::vector<uint8_t> sysex{b};
            // Held aside and delivered ahead of the SysEx they interrupt: F0 01 F8 02 F7 gives F8,
            // then F0 01 02 F7.
            std::vector<std::vector<uint8_t>> realtime;
            size_t j = i + 1;
            bool complete = false;
            for (; j < length; ++j)
            {
                const uint8_t c = data[j];
                if (c < 0x80)
                    sysex.push_back(c);
                else if (c >= 0xF8)
                    realtime.push_back({c});
                else
                {
                    complete = c == 0xF7;
                    break;
                }
            }
            messages.insert(messages.end(), realtime.begin(), realtime.end());
            if (complete)
            {
                sysex.push_back(0xF7);
                messages.push_back(std::move(sysex));
                i = j + 1;
            }
            else
            {
                drop("SysEx of " + std::to_string(sysex.size()) + " bytes without its end");
                // j is at the status byte that broke the SysEx off, or at the end of input. That
                // byte is not consumed and starts the next message.
                i = j;
            }
            continue;
        }
        uint8_t status = b;
        size_t next = i + 1;
        if (b < 0x80)
        {
            if (!running)
            {
                drop("data byte without a status");
                ++i;
                continue;
            }
            status = running;
            // The byte is data, not status, so collecting starts at the byte itself.
            next = i;
        }
        const int n = dataLength(status);
        if (n < 0)
        {
            drop("stray status byte");
            // Forgetting the running status makes data bytes after the stray one get dropped
            // instead of joining an older command.
            running = 0;
            ++i;
            continue;
        }
        if (status >= 0xF0)
            running = 0;
        else
            running = status;
        std::vector<uint8_t> m{status};
        size_t j = next;
        // m.size() includes the status byte, so the loop runs until n data bytes are in or another
        // status byte turns up.
        while (int(m.size()) <= n && j < length && data[j] < 0x80)
            m.push_back(data[j++]);
        if (int(m.size()) <= n)
        {
            drop("incomplete MIDI message");
            // Continues at the byte that stopped the collection. Progress is certain: either a
            // status byte was passed, or running status applied and at least one data byte was
            // taken.
            i = j;
            continue;
        }
        messages.push_back(std::move(m));
        i = j;
    }
    return messages;
}

std::vector<CommandList> MidiPayload::pack(const std::vector<std::vector<uint8_t>> &messages,
                                           uint32_t firstDelta, size_t limit)
{
    // An empty list must have room for the largest delta time (4), the SysEx framing (2) and one
    // body byte. Otherwise the flush and retry in the SysEx loop below would never end.
    if (limit < 16)
        limit = 16;
    std::vector<CommandList> lists;
    CommandList current;
    uint8_t running = 0;
    bool empty = true;
    // Closes the current list, if it holds anything. Running status is reset because a receiver
    // starts each list without one.
    auto flush = [&]() {
        if (!empty)
            lists.push_back(std::move(current));
        current = CommandList();
        running = 0;
        empty = true;
    };
    // Size of the next delta time; must mirror writeDelta. A command after another costs one zero
    // octet, the very first command costs firstDelta if nonzero, and the first command of a later
    // list costs nothing.
    auto deltaFor = [&]() -> size_t {
        if (!empty)
            return 1;
        if (lists.empty() && firstDelta != 0)
            return deltaSize(firstDelta);
        return 0;
    };
    auto writeDelta = [&]() {
        if (!empty)
            current.bytes.push_back(0);
        else if (lists.empty() && firstDelta != 0)
        {
            current.firstDelta = true;
            appendDelta(current.bytes, firstDelta);
        }
    };
    for (const auto &m : messages)
    {
        if (m.empty())
            continue;
        if (isSysex(m))
        {
            // body without F0 and F7
            size_t offset = 1;
            // Relies on the message ending in F7, as those from split do.
            const size_t bodyEnd = m.size() - 1;
            bool firstSegment = true;
            while (true)
            {
                const size_t room = limit - current.bytes.size();
                const size_t overhead = deltaFor() + 2;
                const size_t remaining = bodyEnd - offset;
                // Starts a new list unless the framing and at least one body byte fit; an empty
                // body needs the framing only.
                if (room < overhead + (remaining == 0 ? 0 : 1))
                {
                    flush();
                    continue;
                }
                // With limit 16, no first delta and a 20-byte body, the first list takes 16 - 2 =
                // 14 bytes as F0 ... F0, and the next carries the other 6 as F7 ... F7.
                const size_t chunk = std::min(remaining, room - overhead);
                const bool last = chunk == remaining;
                writeDelta();
                current.bytes.push_back(firstSegment ? 0xF0 : 0xF7);
                current.bytes.insert(current.bytes.end(), m.begin() + offset,
                                     m.begin() + offset + chunk);
                current.bytes.push_back(last ? 0xF7 : 0xF0);
                empty = false;
                running = 0;
                offset += chunk;
                firstSegment = false;
                if (last)
                {
                    // Counted only with the final segment, so lists holding earlier segments alone
                    // report no message for this SysEx.
                    ++current.messages;
                    break;
                }
                flush();
            }
            continue;
        }
        const uint8_t status = m.front();
        const bool channel = status >= 0x80 && status < 0xF0;
        const bool omitStatus = channel && status == running;
        const size_t size = deltaFor() + m.size() - (omitStatus ? 1 : 0);
        if (!empty && current.bytes.size() + size > limit)
            flush();
        // Worked out again because flush clears the running status: a message that could omit its
        // status byte in the old list must carry it in the new one.
        const bool omit = channel && status == running;
        writeDelta();
        current.bytes.insert(current.bytes.end(), m.begin() + (omit ? 1 : 0), m.end());
        ++current.messages;
        empty = false;
        if (channel)
            running = status;
        else if (status < 0xF8)
            running = 0;
    }
    // Hands over the last list; without any messages the result is empty.
    flush();
    return lists;
}

std::vector<uint8_t> MidiPayload::build(const RtpHeader &header, const CommandList &list,
                                        const std::vector<uint8_t> &journal)
{
    std::vector<uint8_t> b;
    b.reserve(RtpHeaderSize + 2 + list.bytes.size() + journal.size());
    // Version 2 with no padding, extension or CSRC entries, so the header is exactly twelve bytes.
    b.push_back(0x80);
    // The marker bit follows from whether the list has commands; header.marker is not consulted.
    b.push_back(uint8_t((list.bytes.empty() ? 0 : 0x80) | (header.payloadType & 0x7F)));
    appendBe16(b, header.sequence);
    appendBe32(b, header.timestamp);
    appendBe32(b, header.ssrc);
    // The length field has 12 bits, so a list must stay below 4096 bytes to go out whole.
    const size_t n = list.bytes.size() & 0x0FFF;
    const uint8_t z = list.firstDelta ? 0x20 : 0;
    const uint8_t j = journal.empty() ? 0 : 0x40;
    // Up to 15 fits the low nibble of one octet; 16 needs the long form, 80 10 when neither
    // journal nor first delta is present.
    if (n > 15)
    {
        b.push_back(uint8_t(0x80 | j | z | (n >> 8)));
        b.push_back(uint8_t(n & 0xFF));
    }
    else
        b.push_back(uint8_t(j | z | n));
    b.insert(b.end(), list.bytes.begin(), list.bytes.begin() + n);
    b.insert(b.end(), journal.begin(), journal.end());
    return b;
}

} // namespace rtpmidi

/*
 * Keeps, for one outgoing stream, the newest value of each note, controller, program and pitch
 * wheel together with the sequence number that set it, and turns those values into journal bytes
 * and back. Packets move m_last forward, feedback moves m_checkpoint forward, and whatever lies
 * between the two is what encode() writes. On the receiving side decode() parses the bytes into
 * Contents without touching the history, and recover() compares them with the channel state to
 * produce only the commands that are needed. Sequence numbers wrap at 65536, so they are compared
 * through signed 16-bit differences. reset() has to run before the first packet is recorded.
 */
#include "RecoveryJournal.h"

#include "ByteOrder.h"

#include <algorithm>

namespace rtpmidi {

namespace {
// Chapter flags of a channel journal header, in chapter order.
constexpr uint8_t ChapterP = 0x80;
constexpr uint8_t ChapterC = 0x40;
// encode() does not set this flag; decode() needs it to step over the chapter, because W and N can
// only be found once M's length is known.
constexpr uint8_t ChapterM = 0x20;
constexpr uint8_t ChapterW = 0x10;
constexpr uint8_t ChapterN = 0x08;

// Journal header flags.
constexpr uint8_t FlagS = 0x80;
// Only tested while decoding, where it announces a system journal between the header and the
// channel journals.
constexpr uint8_t FlagY = 0x40;
constexpr uint8_t FlagA = 0x20;

// A structure's S bit is 0 when it codes a command of the packet just before this one (what a
// receiver that lost only that packet must read), else 1.
uint8_t sBit(uint16_t changed, uint16_t sequence)
{
    // The cast makes the predecessor wrap: for sequence 0 it is 65535, whereas the plain int
    // result -1 would equal no uint16_t.
    return changed == uint16_t(sequence - 1) ? 0 : 1;
}
} // namespace

// The checkpoint becomes the number before the first packet, so a stream starting at 1000 has
// checkpoint 999, and one starting at 0 has 65535. With m_last equal to it, acknowledge() rejects
// every number until a packet has been noted.
void RecoveryJournal::reset(uint16_t firstSequence)
{
    for (Channel &c : m_channels)
        c = Channel();
    m_checkpoint = uint16_t(firstSequence - 1);
    m_last = m_checkpoint;
}

void RecoveryJournal::noteSent(uint16_t sequence)
{
    // Moves forward only, across the wrap too: from 65535 to 0 the difference is 1 and is taken,
    // while from 10 back to 8 it is -2 and is ignored.
    if (int16_t(uint16_t(sequence - m_last)) > 0)
        m_last = sequence;
}

// Overwrites the earlier value of the same note or controller, so the history holds final values
// rather than a list of events and its size stays fixed.
void RecoveryJournal::record(uint16_t sequence, const std::vector<uint8_t> &message)
{
    // Lets only channel statuses 0x80 to 0xEF through; system messages have no channel in their
    // low four bits and must not index m_channels.
    if (message.empty() || message[0] < 0x80 || message[0] >= 0xF0)
        return;
    Channel &c = m_channels[message[0] & 0x0F];
    const uint8_t kind = message[0] & 0xF0;
    auto set = [sequence](Value &v, uint16_t value) {
        v.present = true;
        v.value = value;
        v.sequence = sequence;
    };
    // Program change is a two-byte message, so it has to be handled before the three-byte check
    // below.
    if (kind == 0xC0 && message.size() >= 2)
        set(c.program, message[1] & 0x7F);
    if (message.size() < 3)
        return;
    const uint8_t a = message[1] & 0x7F;
    const uint8_t b = message[2] & 0x7F;
    switch (kind)
    {
    case 0x80:
        set(c.notes[a], 0);
        break;
    case 0x90:
        set(c.notes[a], b); // velocity 0 is a note-off
        break;
    case 0xB0:
        set(c.controllers[a], b);
        break;
    // The low seven bits come first: data bytes 0 and 64 give 0 | 64 << 7 = 8192, the wheel's
    // centre.
    case 0xE0:
        set(c.wheel, uint16_t(a | (b << 7)));
        break;
    default:
        break;
    }
    noteSent(sequence);
}

bool RecoveryJournal::acknowledged(const Value &v) const
{
    return int16_t(uint16_t(v.sequence - m_checkpoint)) <= 0;
}

void RecoveryJournal::acknowledge(uint16_t sequence)
{
    // Accepts only numbers after the checkpoint and up to m_last. With checkpoint 100 and last
    // 105, 101 to 105 pass; 100 is a repeat, and 106 would discard history for a packet not sent
    // yet.
    if (int16_t(uint16_t(sequence - m_checkpoint)) <= 0 || int16_t(uint16_t(sequence - m_last)) > 0)
        return;
    // Has to be set before the loops, since acknowledged() compares against the new checkpoint.
    m_checkpoint = sequence;
    for (Channel &c : m_channels)
    {
        for (Value *v : {&c.program, &c.wheel})
            if (v->present && acknowledged(*v))
                v->present = false;
        // A value changed again after the acknowledged packet carries a later sequence number and
        // therefore stays.
        for (Value *list : {c.notes, c.controllers})
            for (int i = 0; i < 128; ++i)
                if (list[i].present && acknowledged(list[i]))
                    list[i].present = false;
    }
}

bool RecoveryJournal::empty() const
{
    for (const Channel &c : m_channels)
    {
        if (c.program.present || c.wheel.present)
            return false;
        for (int i = 0; i < 128; ++i)
            if (c.notes[i].present || c.controllers[i].present)
                return false;
    }
    return true;
}

// Builds from the inside out, because the lengths and S bits in each header depend on what follows
// it. An S bit of 0 in any log is ANDed up through chapter, channel and journal, so a receiver can
// stop at the first level whose S bit is 1. Chapters are appended in the order P, C, W, N, the
// order in which decode() walks them.
std::vector<uint8_t> RecoveryJournal::encode(uint16_t sequence) const
{
    std::vector<uint8_t> channels;
    int count = 0;
    uint8_t journalS = 1;
    for (int ch = 0; ch < 16; ++ch)
    {
        const Channel &c = m_channels[ch];
        std::vector<uint8_t> chapters;
        uint8_t flags = 0;
        uint8_t channelS = 1;
        if (c.program.present)
        {
            const uint8_t s = sBit(c.program.sequence, sequence);
            channelS &= s;
            flags |= ChapterP;
            // no bank: B and X are 0
            chapters.insert(chapters.end(), {uint8_t(s << 7 | (c.program.value & 0x7F)), 0, 0});
        }
        std::vector<uint8_t> logs;
        uint8_t chapterS = 1;
        for (int n = 0; n < 128; ++n)
        {
            const Value &v = c.controllers[n];
            if (!v.present)
                continue;
            const uint8_t s = sBit(v.sequence, sequence);
            chapterS &= s;
            logs.push_back(uint8_t(s << 7 | n));
            logs.push_back(uint8_t(v.value & 0x7F)); // A = 0: the value itself
        }
        if (!logs.empty())
        {
            channelS &= chapterS;
            flags |= ChapterC;
            // The count is stored minus one: 1 log gives 0 and 128 logs give 127, which fits seven
            // bits. An empty chapter cannot be expressed, hence the check above.
            chapters.push_back(uint8_t(chapterS << 7 | (logs.size() / 2 - 1)));
            chapters.insert(chapters.end(), logs.begin(), logs.end());
        }
        if (c.wheel.present)
        {
            const uint8_t s = sBit(c.wheel.sequence, sequence);
            channelS &= s;
            flags |= ChapterW;
            chapters.push_back(uint8_t(s << 7 | (c.wheel.value & 0x7F)));
            chapters.push_back(uint8_t((c.wheel.value >> 7) & 0x7F));
        }
        std::vector<uint8_t> notes;
        std::vector<int> offs;
        chapterS = 1;
        for (int n = 0; n < 128; ++n)
        {
            const Value &v = c.notes[n];
            if (!v.present)
                continue;
            // Note-offs take part here as well, since a bit in OFFBITS has no S bit of its own.
            chapterS &= sBit(v.sequence, sequence);
            if (v.value == 0)
            {
                offs.push_back(n);
                continue;
            }
            // Y = 1: a recovered note-on may still be played
            notes.push_back(uint8_t(sBit(v.sequence, sequence) << 7 | n));
            notes.push_back(uint8_t(0x80 | (v.value & 0x7F)));
        }
        if (!notes.empty() || !offs.empty())
        {
            channelS &= chapterS;
            flags |= ChapterN;
            const size_t logCount = notes.size() / 2;
            // Starting with low above high makes the later low <= high test skip the bit field
            // when no note is off.
            uint8_t low = 1, high = 0; // LOW > HIGH: no OFFBITS
            if (logCount == 128)
            {
                low = 15; // with LEN 127: 128 note logs
                high = 0;
            }
            else if (!offs.empty())
            {
                // The loop over n fills offs in ascending order, so front and back give the first
                // and last octet. Notes 60 and 67 give low 7 and high 8.
                low = uint8_t(offs.front() / 8);
                high = uint8_t(offs.back() / 8);
            }
            // Unlike chapter C, the count is stored as it is. Seven bits cannot hold 128, so that
            // case shares 127 with the real 127 and is told apart by the 15/0 pair in the next
            // octet.
            chapters.push_back(uint8_t(chapterS << 7 | (logCount == 128 ? 127 : logCount)));
            chapters.push_back(uint8_t(low << 4 | high));
            chapters.insert(chapters.end(), notes.begin(), notes.end());
            if (low <= high)
            {
                std::vector<uint8_t> bits(size_t(high - low + 1), 0);
                // The highest bit is the lowest note of an octet: with low 7, note 60 sets 0x08 in
                // the first octet and note 67 sets 0x10 in the second.
                for (int n : offs)
                    bits[size_t(n / 8 - low)] |= uint8_t(0x80 >> (n % 8));
                chapters.insert(chapters.end(), bits.begin(), bits.end());
            }
        }
        if (!flags)
            continue;
        // The length includes the three header octets. Length 300 on channel 2 with S set gives
        // 0x91, 0x2C and then the flags.
        const size_t length = 3 + chapters.size();
        journalS &= channelS;
        channels.push_back(uint8_t(channelS << 7 | ch << 3 | ((length >> 8) & 0x03)));
        channels.push_back(uint8_t(length & 0xFF));
        channels.push_back(flags);
        channels.insert(channels.end(), chapters.begin(), chapters.end());
        ++count;
    }
    if (count == 0)
        return {};
    std::vector<uint8_t> journal;
    // The channel count is also stored minus one, so 16 channels fit in four bits as 15; count is
    // at least 1 here.
    journal.push_back(uint8_t((journalS ? FlagS : 0) | FlagA | (count - 1)));
    appendBe16(journal, m_checkpoint);
    journal.insert(journal.end(), channels.begin(), channels.end());
    return journal;
}

// Works in a local Contents and moves it to out only at the end, so a failed call leaves out as it
// was. The reason is written only if why is not null.
bool RecoveryJournal::decode(const uint8_t *data, size_t length, Contents &out, std::string *why)
{
    auto fail = [why](const char *reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!data || length < 3)
        return fail("cut journal header");
    Contents c;
    const uint8_t flags = data[0];
    c.checkpoint = readBe16(data + 1);
    size_t pos = 3;
    if (flags & FlagY)
    {
        if (length - pos < 2)
            return fail("cut system journal");
        const size_t systemLength = size_t(data[pos] & 0x03) << 8 | data[pos + 1];
        // The length counts its own two octets, so less than 2 is malformed. As pos never exceeds
        // length, the subtraction cannot wrap.
        if (systemLength < 2 || systemLength > length - pos)
            return fail("bad system journal length");
        pos += systemLength;
    }
    if (flags & FlagA)
    {
        const int total = (flags & 0x0F) + 1;
        for (int i = 0; i < total; ++i)
        {
            if (length - pos < 3)
                return fail("cut channel journal header");
            ChannelJournal j;
            j.channel = (data[pos] >> 3) & 0x0F;
            const size_t channelLength = size_t(data[pos] & 0x03) << 8 | data[pos + 1];
            const uint8_t chapters = data[pos + 2];
            if (channelLength < 3 || channelLength > length - pos)
                return fail("bad channel journal length");
            const size_t end = pos + channelLength;
            size_t q = pos + 3;
            // Every chapter is checked against the end of its channel journal, not of the whole
            // data, so a wrong count cannot run into the next channel. q never passes end, which
            // keeps the subtraction from wrapping.
            auto need = [&](size_t n) { return end - q >= n; };
            if (chapters & ChapterP)
            {
                if (!need(3))
                    return fail("cut chapter P");
                j.hasProgram = true;
                j.program = data[q] & 0x7F;
                // Steps over the program octet and the two bank octets, which are not used.
                q += 3;
            }
            if (chapters & ChapterC)
            {
                if (!need(1))
                    return fail("cut chapter C");
                const size_t logs = size_t(data[q] & 0x7F) + 1;
                if (!need(1 + 2 * logs))
                    return fail("cut chapter C");
                for (size_t k = 0; k < logs; ++k)
                {
                    const uint8_t number = data[q + 1 + 2 * k] & 0x7F;
                    const uint8_t value = data[q + 2 + 2 * k];
                    // A = 1 codes toggles and counts, not a value: nothing to restore from it
                    if (!(value & 0x80))
                        j.controllers.push_back({number, value});
                }
                q += 1 + 2 * logs;
            }
            if (chapters & ChapterM)
            {
                if (!need(2))
                    return fail("cut chapter M");
                const size_t m = size_t(data[q] & 0x03) << 8 | data[q + 1];
                if (m < 2 || !need(m))
                    return fail("bad chapter M length");
                q += m;
            }
            if (chapters & ChapterW)
            {
                if (!need(2))
                    return fail("cut chapter W");
                j.hasWheel = true;
                j.wheel = uint16_t((data[q] & 0x7F) | (data[q + 1] & 0x7F) << 7);
                q += 2;
            }
            if (chapters & ChapterN)
            {
                if (!need(2))
                    return fail("cut chapter N");
                const size_t len = data[q] & 0x7F;
                const int low = data[q + 1] >> 4;
                const int high = data[q + 1] & 0x0F;
                // Mirrors the encoder: 127 with the pair 15/0 means 128 logs, and any other pair
                // leaves 127 as it is.
                const size_t logs = (len == 127 && low == 15 && high == 0) ? 128 : len;
                const size_t offOctets = low <= high ? size_t(high - low + 1) : 0;
                if (!need(2 + 2 * logs + offOctets))
                    return fail("cut chapter N");
                q += 2;
                for (size_t k = 0; k < logs; ++k, q += 2)
                {
                    const uint8_t velocity = data[q + 1] & 0x7F;
                    if (velocity)
                        j.noteOns.push_back({uint8_t(data[q] & 0x7F), velocity});
                }
                for (size_t k = 0; k < offOctets; ++k, ++q)
                    for (int bit = 0; bit < 8; ++bit)
                        if (data[q] & (0x80 >> bit))
                            j.noteOffs.push_back(uint8_t(8 * (low + int(k)) + bit));
            }
            // chapters E, T and A follow; they are not restored here
            c.channels.push_back(std::move(j));
            // Jumps by the declared length rather than continuing from q, which passes over
            // whatever chapters were not read.
            pos = end;
        }
    }
    out = std::move(c);
    return true;
}

std::vector<std::vector<uint8_t>> RecoveryJournal::recover(const Contents &journal,
                                                           MidiChannelState channels[16])
{
    std::vector<std::vector<uint8_t>> commands;
    // Applies each command to the channel state before storing it, so later comparisons see its
    // effect and a repeated journal entry yields no second command.
    auto emit = [&](std::vector<uint8_t> message) {
        MidiChannelState::apply(channels, message.data(), message.size());
        commands.push_back(std::move(message));
    };
    for (const ChannelJournal &j : journal.channels)
    {
        const uint8_t ch = uint8_t(j.channel);
        // Must stay a reference, since a copy would not show what emit() changes.
        const MidiChannelState &state = channels[ch];
        if (j.hasProgram && state.program != j.program)
            emit({uint8_t(0xC0 | ch), j.program});
        for (const auto &c : j.controllers)
            if (state.controllers[c.first] != c.second)
                emit({uint8_t(0xB0 | ch), c.first, c.second});
        if (j.hasWheel && state.wheel != j.wheel)
            emit({uint8_t(0xE0 | ch), uint8_t(j.wheel & 0x7F), uint8_t(j.wheel >> 7)});
        // Only sounding notes are released and, below, only silent notes are started, so a note
        // that is still held is not struck again.
        for (uint8_t note : j.noteOffs)
            if (state.notes[note])
                emit({uint8_t(0x80 | ch), note, 64});
        for (const auto &n : j.noteOns)
            if (!state.notes[n.first])
                emit({uint8_t(0x90 | ch), n.first, n.second});
    }
    return commands;
}

} // namespace rtpmidi

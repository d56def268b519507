/*
 * Reads and appends big-endian integers by shifting, so results depend on neither host byte order
 * nor alignment. The readers check no bounds; callers must ensure 2, 4 or 8 readable bytes.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace rtpmidi {

inline uint16_t readBe16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t readBe32(const uint8_t *p)
{
    // Widened first because a byte of 0x80 or more shifted by 24 would overflow int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline uint64_t readBe64(const uint8_t *p)
{
    return (uint64_t(readBe32(p)) << 32) | readBe32(p + 4);
}

inline void appendBe16(std::vector<uint8_t> &b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void appendBe32(std::vector<uint8_t> &b, uint32_t v)
{
    appendBe16(b, uint16_t(v >> 16));
    appendBe16(b, uint16_t(v));
}

inline void appendBe64(std::vector<uint8_t> &b, uint64_t v)
{
    appendBe32(b, uint32_t(v >> 32));
    appendBe32(b, uint32_t(v));
}

} // namespace rtpmidi

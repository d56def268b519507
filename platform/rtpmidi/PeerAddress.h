#pragma once

#include <cstdint>
#include <string>

namespace rtpmidi {

// A remote address: parsed from caller's text, kept in canonical text form.
struct PeerAddress
{
    bool v6 = false;
    std::string text;

    // Parses at most length characters of text (stopping at a NUL); false when the text is
    // not a valid IPv4 (or, with v6, IPv6) address.
    static bool parse(const char *text, uint64_t length, bool v6, PeerAddress &out);
    bool operator==(const PeerAddress &o) const { return v6 == o.v6 && text == o.text; }
};

} // namespace rtpmidi

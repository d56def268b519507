/*
 * Validates address text by converting it to binary and back, so different spellings such as
 * ::0001 and ::1 compare equal.
 */
#include "PeerAddress.h"

#include <arpa/inet.h>
#include <cstring>

namespace rtpmidi {

bool PeerAddress::parse(const char *text, uint64_t length, bool v6, PeerAddress &out)
{
    // At most 63 characters leave room for the terminating NUL that inet_pton needs.
    if (!text || length == 0 || length > 63)
        return false;
    char buffer[64];
    size_t n = 0;
    while (n < length && text[n] != '\0')
    {
        buffer[n] = text[n];
        ++n;
    }
    if (n == 0)
        return false;
    buffer[n] = '\0';
    unsigned char binary[16];
    const int family = v6 ? AF_INET6 : AF_INET;
    if (inet_pton(family, buffer, binary) != 1)
        return false;
    char canonical[INET6_ADDRSTRLEN];
    if (!inet_ntop(family, binary, canonical, sizeof canonical))
        return false;
    // Written only after both conversions succeed, so failure leaves out unchanged.
    out.v6 = v6;
    out.text = canonical;
    return true;
}

} // namespace rtpmidi

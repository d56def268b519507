/*
 * Builds the sort key of a resource name by encoding each run of the lower-cased name and closing
 * it with an end marker. The bytes depend on how the helper splits, encodes and looks up
 * syllables, so keys kept from before a change there no longer order correctly against new ones.
 */
#include "ResourceNameKey.h"

#include "IChineseStringHelper.h"

#include <cstring>

namespace {
// The values of these markers set the order: ASCII text is below both syllable markers, and a
// character without a syllable sorts before one with. The low end marker puts xi before xian.
const char kRunEnd = char(0xff);
const char kNoSyllable = char(0x80);
const char kSyllable = char(0x81);
const char kSyllableEnd = char(0x01);

// Kinds 0 other, 1 digits, 2 letters, 3 two-byte: after the first run letters order last.
char kindByte(int kind, bool first)
{
    static const char firstRun[] = {1, 2, 3, 4};
    static const char laterRun[] = {1, 2, 4, 3};
    return first ? firstRun[kind] : laterRun[kind];
}
} // namespace

QByteArray ResourceNameKey::of(const QString &name)
{
    const IChineseStringHelper *helper = IChineseStringHelper::instance();
    const QStringList runs = helper->splitRuns(name.toLower());
    QByteArray key;
    key.reserve(name.size() * 3 + 8);
    for (int i = 0; i < runs.size(); ++i)
    {
        const QByteArray bytes = IChineseStringHelper::encodeRun(runs[i]);
        const auto *run = reinterpret_cast<const uchar *>(bytes.constData());
        const int len = int(std::strlen(bytes.constData()));
        const int kind = IChineseStringHelper::kindOf(run);
        key += kindByte(kind, i == 0);
        if (kind == 1)
        {
            // The value as compareNumberRuns reads it (32 bits, wrapping), ordered as a
            // signed number, then the bytes as a zero-terminated string.
            quint32 value = 0;
            for (const uchar *p = run; *p >= '0' && *p <= '9'; ++p)
                value = value * 10 + quint32(*p - '0');
            // Flipping the top bit makes byte order follow signed order: 0 becomes 80 00 00 00,
            // while 4294967295, which is -1 when signed, becomes 7f ff ff ff and sorts first. The
            // highest byte is written first for memcmp.
            const quint32 ordered = value ^ 0x80000000u;
            for (int shift = 24; shift >= 0; shift -= 8)
                key += char((ordered >> shift) & 0xff);
            // Breaks ties between equal values: 007 and 7 share the four bytes above, then '0'
            // sorts before '7'.
            key.append(bytes.constData(), len);
            key += '\0';
            continue;
        }
        enum
        {
            Ascii,
            Wide,
            Raw
        } state = kind == 3 ? Wide : Ascii;
        int pos = 0;
        while (pos < len)
        {
            const uchar c = run[pos];
            if (state == Raw)
            {
                key += char(c);
                ++pos;
            }
            else if (c >= 0x80)
            {
                state = Wide;
                const uchar trail = run[pos + 1];
                const QByteArray syllable = helper->syllableOf(c, trail);
                if (syllable.isEmpty())
                {
                    key += kNoSyllable;
                    key += char(c);
                    key += char(trail);
                }
                else
                {
                    key += kSyllable;
                    key += syllable;
                    key += kSyllableEnd;
                }
                pos += 2;
            }
            else if (state == Wide)
            {
                // pos stays put, so the next pass appends this same byte as Raw. From then on
                // bytes of 0x80 and above are copied too, without a syllable look-up.
                state = Raw; // after a two-byte character the rest compares as bytes
            }
            else
            {
                key += char(c);
                ++pos;
            }
        }
        key += kRunEnd;
    }
    key += '\0';
    return key;
}

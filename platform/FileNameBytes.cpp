#include "FileNameBytes.h"

namespace {

const ushort kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at i (0 when the byte there starts none);
// overlong forms, surrogates and code points past U+10FFFF are not valid.
int sequenceAt(const QByteArray &bytes, int i, uint *codePoint)
{
    const uchar b0 = uchar(bytes.at(i));
    int length = 0;
    uint cp = 0;
    uint minimum = 0;
    if (b0 < 0x80)
    {
        *codePoint = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k)
    {
        const uchar b = uchar(bytes.at(i + k));
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *codePoint = cp;
    return length;
}

QString decodeBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size();)
    {
        uint cp = 0;
        const int length = sequenceAt(bytes, i, &cp);
        if (length == 0 || cp == '\\')
        {
            out.append(QChar(ushort(kEscapeBase + uchar(bytes.at(i)))));
            ++i;
            continue;
        }
        if (cp >= 0x10000)
        {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        }
        else
        {
            out.append(QChar(ushort(cp)));
        }
        i += length;
    }
    return out;
}

void appendUtf8(QByteArray *out, uint cp)
{
    if (cp < 0x80)
    {
        out->append(char(cp));
    }
    else if (cp < 0x800)
    {
        out->append(char(0xC0 | (cp >> 6)));
        out->append(char(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out->append(char(0xE0 | (cp >> 12)));
        out->append(char(0x80 | ((cp >> 6) & 0x3F)));
        out->append(char(0x80 | (cp & 0x3F)));
    }
    else
    {
        out->append(char(0xF0 | (cp >> 18)));
        out->append(char(0x80 | ((cp >> 12) & 0x3F)));
        out->append(char(0x80 | ((cp >> 6) & 0x3F)));
        out->append(char(0x80 | (cp & 0x3F)));
    }
}

// The escapes decode makes: bytes 0x80-0xFF that were not valid UTF-8, and
// the backslash. A slash is never made from an escape.
bool isEscape(ushort unit)
{
    const ushort byte = unit - kEscapeBase;
    return unit >= kEscapeBase && unit <= kEscapeBase + 0xFF && (byte >= 0x80 || byte == '\\');
}

} // namespace

QString FileNameBytes::decode(const QByteArray &bytes)
{
    return decodeBytes(bytes);
}

bool FileNameBytes::encode(const QString &text, QByteArray *bytes)
{
    bytes->clear();
    bytes->reserve(text.size() * 3);
    const int size = text.size();
    for (int i = 0; i < size; ++i)
    {
        const ushort unit = text.at(i).unicode();
        if (unit == 0)
            return false;
        if (QChar::isHighSurrogate(unit) && i + 1 < size &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
        {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
            continue;
        }
        if (isEscape(unit))
        {
            bytes->append(char(uchar(unit - kEscapeBase)));
            continue;
        }
        if (QChar::isSurrogate(unit))
            return false;
        appendUtf8(bytes, unit);
    }
    return true;
}

QByteArray FileNameBytes::encoded(const QString &text)
{
    QByteArray bytes;
    return encode(text, &bytes) ? bytes : QByteArray();
}

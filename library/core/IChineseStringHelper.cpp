/*
 * Compares two names by cutting them into digit and non-digit runs, encoding each run as
 * zero-terminated GBK bytes and comparing the runs pair by pair. The first unequal pair decides;
 * if there is none, the name with more runs orders later. compareRuns picks the comparison by the
 * kind of the first byte, and Chinese characters go through syllableOf to the pinyin tables. The
 * byte comparisons rely on the padding that encodeRun adds.
 */
#include "IChineseStringHelper.h"

#include "PinyinLevel1Table.h"
#include "PinyinLevel2Table.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {
// Bytes after the terminator, so that a lead byte at the end never reads outside.
const int kPadding = 4;

int sign(int v)
{
    // strcmp promises only the sign of its result, so it is brought to -1, 0 or 1.
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int compareZeroTerminated(const uchar *a, const uchar *b)
{
    return sign(std::strcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b)));
}
} // namespace

IChineseStringHelper *IChineseStringHelper::instance()
{
    static IChineseStringHelper helper; // thread-safe initialisation
    return &helper;
}

QStringList IChineseStringHelper::splitRuns(const QString &text) const
{
    // Unicode decimal digits, full-width ones included.
    static const QRegularExpression digits(QStringLiteral("(\\d+)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // The runs cover the text without gaps: "img12a" gives "img", "12", "a". Empty text gives no
    // runs.
    QStringList runs;
    int last = 0;
    QRegularExpressionMatchIterator it = digits.globalMatch(text);
    while (it.hasNext())
    {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > last)
            runs << text.mid(last, m.capturedStart() - last);
        runs << m.captured(0);
        last = m.capturedEnd();
    }
    if (last < text.size())
        runs << text.mid(last);
    return runs;
}

QByteArray IChineseStringHelper::encodeRun(const QString &run)
{
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QByteArray bytes = gbk ? gbk->fromUnicode(run) : run.toLatin1();
    // Cut at an embedded zero, so that the length found by strlen and the padding after it fit
    // together.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    bytes.append(QByteArray(kPadding, '\0'));
    return bytes;
}

int IChineseStringHelper::kindOf(const uchar *run)
{
    // The first byte alone decides, and the numbers are also the sort order: other characters 0,
    // digits 1, letters 2, bytes from 0x80 up 3. Full-width digits are split off as digit runs but
    // have kind 3 here.
    const uchar c = run[0];
    if (c >= 0x80)
        return 3;
    if (c >= '0' && c <= '9')
        return 1;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return 2;
    return 0;
}

int IChineseStringHelper::compare(const QString &first, const QString &second) const
{
    const QStringList runsA = splitRuns(first);
    const QStringList runsB = splitRuns(second);
    const int n = std::min(runsA.size(), runsB.size());
    for (int i = 0; i < n; ++i)
    {
        const QByteArray bytesA = encodeRun(runsA[i]);
        const QByteArray bytesB = encodeRun(runsB[i]);
        const auto *a = reinterpret_cast<const uchar *>(bytesA.constData());
        const auto *b = reinterpret_cast<const uchar *>(bytesB.constData());
        const int lenA = int(std::strlen(bytesA.constData()));
        const int lenB = int(std::strlen(bytesB.constData()));
        const int r = compareRuns(a, lenA, b, lenB);
        // Equal does not mean identical: different characters with the same syllable also give 0,
        // so compare can return 0 for two different names.
        if (r == 0)
            continue;
        const int kA = kindOf(a);
        const int kB = kindOf(b);
        if (kA != 1 && kB != 1)
        {
            // Of two runs where one extends the other, the longer orders first.
            if (runsA[i].startsWith(runsB[i]))
                return -1;
            if (runsB[i].startsWith(runsA[i]))
                return 1;
        }
        // Overrides the order of kinds from the second run on. Alone, "a" orders before a Chinese
        // character (2 - 3 is negative), but after an equal "1" the letter run orders after it.
        if (i > 0)
        {
            // After an equal leading run, a letter run orders after any other kind.
            if (kA == 2 && kB != 2)
                return 1;
            if (kB == 2 && kA != 2)
                return -1;
        }
        return r;
    }
    if (runsA.size() != runsB.size())
        return runsA.size() > runsB.size() ? 1 : -1;
    return 0;
}

int IChineseStringHelper::compareRuns(const uchar *a, int lenA, const uchar *b, int lenB) const
{
    const int kA = kindOf(a);
    const int kB = kindOf(b);
    if (kA != kB)
        return kA - kB;
    if (kA == 1)
        return compareNumberRuns(a, lenA, b, lenB);
    if (kA == 3)
        return compareGbkRuns(a, b, std::max(lenA, lenB));
    return compareAsciiRuns(a, b, std::max(lenA, lenB));
}

int IChineseStringHelper::compareAsciiRuns(const uchar *a, const uchar *b, int n) const
{
    // Includes the terminator, so a shorter run ends the comparison there: "ab" against "abc"
    // gives 0 - 99 at index 2.
    for (int i = 0; i <= n; ++i)
    {
        if (a[i] >= 0x80 || b[i] >= 0x80)
            return compareGbkRuns(a + i, b + i, n - i);
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
        if (a[i] == 0)
            break;
    }
    return 0;
}

int IChineseStringHelper::compareGbkRuns(const uchar *a, const uchar *b, int n) const
{
    int pos = 0;
    while (pos <= n)
    {
        const bool wideA = a[pos] >= 0x80;
        const bool wideB = b[pos] >= 0x80;
        if (wideA && wideB)
        {
            // An empty syllable is less than any other, so characters without one order before
            // those that have one.
            const QByteArray sA = syllableOf(a[pos], a[pos + 1]);
            const QByteArray sB = syllableOf(b[pos], b[pos + 1]);
            if (sA != sB)
                return sA < sB ? -1 : 1;
            // Characters without a syllable order by their bytes.
            if (sA.isEmpty() && (a[pos] != b[pos] || a[pos + 1] != b[pos + 1]))
            {
                if (a[pos] != b[pos])
                    return a[pos] < b[pos] ? -1 : 1;
                return a[pos + 1] < b[pos + 1] ? -1 : 1;
            }
            // A lead byte with no trail byte stands right before the terminator, and a step of two
            // would jump over it.
            if (a[pos + 1] == 0 || b[pos + 1] == 0)
                return 0;
            pos += 2;
            continue;
        }
        if (wideA)
            return 1;
        if (wideB)
            return -1;
        // Compares all that is left of both runs, so from the first position where both have
        // ASCII, bytes decide and syllables no longer count.
        const int r = compareZeroTerminated(a + pos, b + pos);
        if (r != 0)
            return r;
        if (a[pos] == 0)
            return 0;
        pos += 1;
    }
    return 0;
}

int IChineseStringHelper::compareNumberRuns(const uchar *a, int lenA, const uchar *b,
                                            int lenB) const
{
    quint32 valueA = 0;
    quint32 valueB = 0;
    for (const uchar *p = a; *p >= '0' && *p <= '9'; ++p)
        valueA = valueA * 10 + quint32(*p - '0');
    for (const uchar *p = b; *p >= '0' && *p <= '9'; ++p)
        valueB = valueB * 10 + quint32(*p - '0');
    if (valueA != valueB)
        return qint32(valueA) < qint32(valueB) ? -1 : 1;
    // Equal values are ordered by their digits: "007" and "7" are both 7, and "007" comes first
    // because '0' is less than '7'.
    return compareGbkRuns(a, b, std::max(lenA, lenB));
}

QByteArray IChineseStringHelper::syllableOf(uchar lead, uchar trail) const
{
    // Row times 100 plus cell, each counted from 0xA0: bytes B0 A1 give 16 * 100 + 1 = 1601, the
    // lowest code of the first table.
    const int q = (int(lead) - 0xA0) * 100 + (int(trail) - 0xA0);
    if (lead <= 0xA0 || trail <= 0xA0)
        return QByteArray();
    if (q >= 5601 && q <= 8794)
        return QByteArray(pinyinLevel2(q));
    if (q >= 1601 && q <= 5589)
    {
        const PinyinSyllable *end = kPinyinLevel1 + kPinyinLevel1Count;
        // Finds the first entry that starts after q; the one before it covers q. The table must be
        // sorted by firstCode and start no later than 1601, or it - 1 would point outside.
        const PinyinSyllable *it =
            std::upper_bound(kPinyinLevel1, end, q,
                             [](int code, const PinyinSyllable &s) { return code < s.firstCode; });
        return QByteArray((it - 1)->syllable);
    }
    return QByteArray();
}

#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

// Orders names as users of Chinese file names expect: digit runs by value, ASCII by
// code, Chinese characters by their pinyin syllable (on their GBK bytes).
class IChineseStringHelper : public QObject
{
    Q_OBJECT
public:
    static IChineseStringHelper *instance();

    // Negative, 0 or positive as first orders before, with or after second.
    int compare(const QString &first, const QString &second) const;

    QStringList splitRuns(const QString &text) const;
    int compareRuns(const uchar *a, int lenA, const uchar *b, int lenB) const;
    int compareAsciiRuns(const uchar *a, const uchar *b, int n) const;
    int compareGbkRuns(const uchar *a, const uchar *b, int n) const;
    int compareNumberRuns(const uchar *a, int lenA, const uchar *b, int lenB) const;
    // The syllable of a two-byte character, empty when it has none.
    QByteArray syllableOf(uchar lead, uchar trail) const;

    // A run as GBK bytes, followed by zero bytes.
    static QByteArray encodeRun(const QString &run);
    static int kindOf(const uchar *run);

private:
    IChineseStringHelper() = default;
};

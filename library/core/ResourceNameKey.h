#pragma once

#include <QByteArray>
#include <QString>

// A byte key per resource name whose byte order (memcmp) is the order of the name sort:
// IChineseStringHelper::compare on the lower-cased names. Built once when a name is
// written, so sorting compares bytes only.
//
// Per run of the name: a kind byte (other, digits, then letters and two-byte characters,
// letters last after the first run), then the run's body: for digits the 32-bit value
// as compare reads it and the run's bytes; otherwise ASCII bytes as they are, a
// two-byte character as its pinyin syllable (or, without one, its bytes), and after a
// two-byte character the rest of the run as raw bytes. A run ends with 0xff, so a run
// that extends another orders first; the name ends with 0x00, so fewer runs order first.
//
// compare treats characters of the same syllable as equal but checks extensions on the
// text, which is no consistent order (阿x < 阿 < 啊x although 阿x == 啊x); the key orders
// such names as if the characters were the same.
class ResourceNameKey
{
public:
    static QByteArray of(const QString &name);
};

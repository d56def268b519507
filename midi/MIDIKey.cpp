/*
 * Maps control numbers to names and derives a key's type from the prefix of its name. The table is
 * filled once under a mutex and not changed afterwards, so the returned reference can be read
 * without the lock.
 */
#include "MIDIKey.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

// Numbers in names start at 1: first 94, count 10, "R" and "C" give 94 "R1C" to 103 "R10C".
void addRange(QMap<int, QString> &map, int first, int count, const QString &prefix,
              const QString &suffix = QString())
{
    for (int i = 0; i < count; ++i)
        map.insert(first + i, prefix + QString::number(i + 1) + suffix);
}

} // namespace

const QMap<int, QString> &controlKeyNames()
{
    static QMap<int, QString> names;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (names.isEmpty())
    {
        const QStringList rows{"A", "B", "C", "D", "E", "F"};
        // For r = 1 this gives 13-24 "BT1" to "BT12", 86 "B" and 149-168 "B1" to "B20".
        for (int r = 0; r < 6; ++r)
        {
            addRange(names, 1 + r * 12, 12, rows[r] + "T");
            names.insert(85 + r, rows[r]);
            addRange(names, 129 + r * 20, 20, rows[r]);
        }
        names.insert(91, QStringLiteral("Mode"));
        names.insert(92, QStringLiteral("Edit"));
        names.insert(93, QStringLiteral("Attr"));
        addRange(names, 94, 10, QStringLiteral("R"), QStringLiteral("C"));
        addRange(names, 104, 10, QStringLiteral("R"), QStringLiteral("L"));
        addRange(names, 114, 10, QStringLiteral("R"), QStringLiteral("R"));
        names.insert(124, QStringLiteral("U1"));
        addRange(names, 125, 4, QStringLiteral("M"));
        // Continues "U1" at 124 with 249 "U2" to 256 "U9".
        for (int i = 0; i < 8; ++i)
            names.insert(249 + i, QStringLiteral("U%1").arg(i + 2));
    }
    return names;
}

MIDIKey::MIDIKey(int k) : number(k)
{
    const QString n = name();
    auto startsWithAny = [&n](const QStringList &prefixes) {
        for (const QString &p : prefixes)
            if (n.startsWith(p))
                return true;
        return false;
    };
    // The order matters: "Mode" would match "M", "Edit" "E", and "AT1" would match "A". An unnamed
    // number has an empty name and ends as type 0.
    if (n == QLatin1String("Mode") || n == QLatin1String("Edit") || n == QLatin1String("Attr"))
        type = 16;
    else if (startsWithAny({"AT", "BT", "CT", "DT", "ET", "FT", "M"}))
        type = 4;
    else if (startsWithAny({"A", "B", "C", "D", "E", "F"}))
        type = 1;
    else if (n.startsWith('R'))
        type = 2;
    else if (n.startsWith('U'))
        type = 8;
    else
        type = 0;
}

QString MIDIKey::name() const
{
    return controlKeyNames().value(number);
}

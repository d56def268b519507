#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// A named control of the maker's control surface.
struct MIDIKey
{
    MIDIKey() = default;
    explicit MIDIKey(int k);

    int number = 0;
    // 1 key rows A-F, 2 R keys, 4 faders (AT-FT, M), 8 U keys, 16 Mode/Edit/Attr; 0 unnamed
    int type = 0;

    QString name() const;
};

Q_DECLARE_METATYPE(MIDIKey)

// Control number -> name; filled on first use.
const QMap<int, QString> &controlKeyNames();

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Small PE32 files with a resource section, for the icon and version readers.
class PeFixture
{
public:
    struct Resource
    {
        quint32 type;
        quint32 id;
        QByteArray data;
    };

    // A PE32 file with one ".rsrc" section holding the given resources.
    static QByteArray peWithResources(const QList<Resource> &resources);
    // An icon image (BITMAPINFOHEADER, 32-bit XOR bitmap, AND mask) of one fill byte.
    static QByteArray iconImage(int size, quint8 fill);
    // The same with the given XOR bitmap bytes (size x size x 4).
    static QByteArray iconImage(int size, const QByteArray &pixels);
    // An icon group of (size, image id) entries.
    static QByteArray iconGroup(const QList<QPair<int, quint16>> &images);
    // A program whose only icon is 32 x 32 with these pixels and no version resource.
    static QByteArray programWithIcon(const QByteArray &pixels);
    // Writes bytes to a file, creating its folders.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};

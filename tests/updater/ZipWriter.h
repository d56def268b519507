#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>

// Writes a stored (uncompressed) zip archive with the given entry names, as
// they are, so tests can build archives that a packer would refuse to make.
class ZipWriter
{
public:
    // Entries named in unixModes carry that mode (S_IFLNK | 0777 makes a link
    // whose target is the entry's data).
    static QByteArray build(const QList<QPair<QByteArray, QByteArray>> &entries,
                            const QMap<QByteArray, quint32> &unixModes = {});
};

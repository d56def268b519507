#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Writes a stored (uncompressed) zip archive with the given entry names, as
// they are, so tests can build archives that a packer would refuse to make.
class ZipWriter
{
public:
    static QByteArray build(const QList<QPair<QByteArray, QByteArray>> &entries);
};

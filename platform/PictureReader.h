#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes pictures that come from a server: the size is read from the header
// first and a picture larger than kMaxSide on either side is refused before
// any pixel is decoded. Safe to use on any thread (QImage only).
class PictureReader
{
public:
    static constexpr int kMaxSide = 4096;

    // True for the picture suffixes a downloaded name may carry.
    static bool hasPictureSuffix(const QString &name);
    // The header of the picture in the bytes names a size within the limits.
    static bool fitsLimits(const QByteArray &bytes);
    static bool fileFitsLimits(const QString &path);
    // Decodes the file, scaled to `size` when it is valid (aspect ratio not kept);
    // a null image when it cannot be read or is too large.
    static QImage read(const QString &path, const QSize &size = QSize());
};

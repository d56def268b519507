#include "PictureReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {
bool sizeAllowed(const QSize &size)
{
    return size.isValid() && size.width() > 0 && size.height() > 0 &&
           size.width() <= PictureReader::kMaxSide && size.height() <= PictureReader::kMaxSide;
}
} // namespace

bool PictureReader::hasPictureSuffix(const QString &name)
{
    static const QStringList suffixes{QStringLiteral("png"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                      QStringLiteral("gif"),  QStringLiteral("webp")};
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

bool PictureReader::fitsLimits(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && sizeAllowed(reader.size());
}

bool PictureReader::fileFitsLimits(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() && sizeAllowed(reader.size());
}

QImage PictureReader::read(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    if (!reader.canRead() || !sizeAllowed(reader.size()))
        return QImage();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

/*
 * Finds a picture's size and makes a small pixmap of it, keeping both until the next
 * DecodePictureInfo call overwrites them. Qt's reader is tried first; if it gives nothing, a
 * placeholder is set and libvips may replace it. Pictures with a side over 16000 are scaled while
 * being read, or left to libvips when Qt's handler cannot do that. The constructor initialises
 * libvips, so an object has to exist before any of the libvips helpers run.
 */
#include <vips/vips.h>

#include "ResourceDecodePicture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {
const int kMaxSide = 16000;

QPixmap invalidPicture()
{
    return QPixmap(QStringLiteral(":/image/image/invalid.png"))
        .scaledToWidth(400, Qt::SmoothTransformation);
}

// Copies the pixels of an sRGB uchar image of three or four bands.
QImage toImage(VipsImage *image)
{
    // libvips images are computed lazily; this brings the pixels into memory, which
    // VIPS_IMAGE_ADDR needs.
    if (vips_image_wio_input(image) != 0)
        return QImage();
    const int bands = vips_image_get_bands(image);
    const int width = vips_image_get_width(image);
    const int height = vips_image_get_height(image);
    const auto *pixels = static_cast<const uchar *>(VIPS_IMAGE_ADDR(image, 0, 0));
    if (!pixels || width <= 0 || height <= 0 || image->BandFmt != VIPS_FORMAT_UCHAR)
        return QImage();
    QImage::Format format;
    if (bands == 3)
        format = QImage::Format_RGB888;
    else if (bands == 4)
        format = QImage::Format_RGBA8888;
    else
        return QImage();
    // The QImage only wraps the libvips buffer, so copy() must detach it before the caller drops
    // the image. The line size is given because Qt otherwise assumes rows padded to four bytes: 5
    // RGB pixels take 15 bytes here, not 16.
    return QImage(pixels, width, height, int(VIPS_IMAGE_SIZEOF_LINE(image)), format).copy();
}

// A thumbnail made by libvips straight from the file (shrink-on-load where the
// format allows), converted to sRGB.
QImage vipsThumbnail(const char *path, int width, int height, VipsSize size)
{
    VipsImage *thumb = nullptr;
    if (vips_thumbnail(path, &thumb, width, "height", height, "size", size, "auto_rotate", FALSE,
                       nullptr) != 0)
    {
        vips_error_clear();
        return QImage();
    }
    VipsImage *srgb = nullptr;
    QImage image;
    if (vips_colourspace(thumb, &srgb, VIPS_INTERPRETATION_sRGB, nullptr) == 0)
    {
        image = toImage(srgb);
        g_object_unref(srgb);
    }
    vips_error_clear();
    g_object_unref(thumb);
    return image;
}
} // namespace

ResourceDecodePicture *ResourceDecodePicture::instance()
{
    static ResourceDecodePicture *probe = new ResourceDecodePicture;
    return probe;
}

ResourceDecodePicture::ResourceDecodePicture()
{
    VIPS_INIT("vantrelassist");
}

QSize ResourceDecodePicture::boundedReadSize(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= kMaxSide && h <= kMaxSide)
        return size;
    // 32000 x 8000 becomes 16000 x 4000. The product needs 64 bits: 200000 * 16000 overflows an
    // int.
    if (h < w)
        return QSize(kMaxSide, int(qint64(h) * kMaxSide / w));
    return QSize(int(qint64(w) * kMaxSide / h), kMaxSide);
}

int ResourceDecodePicture::DecodePictureInfo(const char *path)
{
    mResolution = QSize(0, 0);
    mThumbnail = QPixmap();
    if (readWithImageReader(QFile::decodeName(path)))
        return 1;
    // Set before libvips runs, so a file it can open but not shrink keeps the placeholder together
    // with its real size.
    mThumbnail = invalidPicture();
    readWithVips(path);
    return 1;
}

bool ResourceDecodePicture::readWithImageReader(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    const QSize readSize = boundedReadSize(size);
    if (readSize != size)
    {
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
        {
            // The reader would decode the whole picture before scaling it: let libvips
            // make the thumbnail from the file instead.
            const int thumbHeight = qMax(1, int(qint64(size.height()) * 400 / size.width()));
            // For a 40000 x 50 strip the height 50 * 400 / 40000 is 0 and was raised to 1, as
            // libvips needs a positive height.
            const QImage thumb = vipsThumbnail(QFile::encodeName(path).constData(), 400,
                                               thumbHeight, VIPS_SIZE_FORCE);
            if (thumb.isNull())
                return false;
            mThumbnail = QPixmap::fromImage(thumb);
            mResolution = size;
            return true;
        }
        reader.setScaledSize(readSize);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    mThumbnail = QPixmap::fromImage(image.scaledToWidth(400, Qt::SmoothTransformation));
    // The size the reader reported, not the reduced size that was read.
    mResolution = size;
    return true;
}

void ResourceDecodePicture::readWithVips(const char *path)
{
    VipsImage *image = vips_image_new_from_file(path, nullptr);
    if (!image)
    {
        vips_error_clear();
        return;
    }
    mResolution = QSize(vips_image_get_width(image), vips_image_get_height(image));
    g_object_unref(image);
    // VIPS_SIZE_FORCE ignores the aspect ratio, so this thumbnail is exactly 320 x 180.
    const QImage thumb = vipsThumbnail(path, 320, 180, VIPS_SIZE_FORCE);
    if (!thumb.isNull())
        mThumbnail = QPixmap::fromImage(thumb);
}

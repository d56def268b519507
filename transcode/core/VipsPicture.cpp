/*
 * Turns picture files into packed 8-bit QImages with libvips and reports their size. The reading
 * calls first go through ensureStarted, then open the file; the full read and the thumbnail hand
 * their VipsImage to toImage, which owns it from then on and releases it on every path. A file
 * that cannot be opened gives a null picture or a 0 x 0 size, after the libvips error text is
 * cleared.
 */
#include <vips/vips.h>

#include "VipsPicture.h"

#include <mutex>

namespace {
// Takes ownership of in; returns an 8-bit sRGB picture or null.
QImage toImage(VipsImage *in)
{
    if (!in)
        return QImage();
    VipsImage *image = in;
    VipsImage *next = nullptr;
    // Each conversion writes a new image to next and drops the old reference, so image holds
    // exactly one owned reference throughout.
    if (vips_colourspace_issupported(image) &&
        vips_colourspace(image, &next, VIPS_INTERPRETATION_sRGB, nullptr) == 0)
    {
        g_object_unref(image);
        image = next;
    }
    if (vips_image_get_format(image) == VIPS_FORMAT_USHORT)
    {
        // Keeps the upper byte of 16-bit samples: 65535 becomes 255 and 256 becomes 1. The plain
        // cast further down would clip everything above 255.
        if (vips_rshift_const1(image, &next, 8, nullptr) != 0)
        {
            g_object_unref(image);
            return QImage();
        }
        g_object_unref(image);
        image = next;
    }
    if (vips_image_get_format(image) != VIPS_FORMAT_UCHAR)
    {
        if (vips_cast_uchar(image, &next, nullptr) != 0)
        {
            g_object_unref(image);
            return QImage();
        }
        g_object_unref(image);
        image = next;
    }
    const int width = vips_image_get_width(image);
    const int height = vips_image_get_height(image);
    const int bands = vips_image_get_bands(image);
    if ((bands != 3 && bands != 4) || width < 1 || height < 1)
    {
        g_object_unref(image);
        return QImage();
    }
    // A packed copy of the pixels: the image's own buffer may be unaligned, tiled or
    // not yet computed.
    size_t bytes = 0;
    void *pixels = vips_image_write_to_memory(image, &bytes);
    g_object_unref(image);
    // Rows are packed: 5 pixels of 3 bands take 15 bytes. The stride is passed on because QImage
    // otherwise expects rows padded to 4 bytes.
    const qsizetype stride = qsizetype(width) * bands;
    if (!pixels || bytes < size_t(stride) * size_t(height))
    {
        g_free(pixels);
        return QImage();
    }
    const QImage wrapped(static_cast<const uchar *>(pixels), width, height, stride,
                         bands == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    // The wrapping QImage only points at the pixels, so a deep copy must exist before they are
    // freed.
    QImage result = wrapped.copy();
    g_free(pixels);
    return result;
}
} // namespace

bool VipsPicture::ensureStarted()
{
    static bool started = false;
    static std::once_flag once;
    std::call_once(once, [] { started = vips_init("VantrelAssist") == 0; });
    return started;
}

QSize VipsPicture::size(const QString &path, int *bands)
{
    if (bands)
        *bands = 0;
    if (!ensureStarted())
        return QSize(0, 0);
    VipsImage *image = vips_image_new_from_file(path.toUtf8().constData(), nullptr);
    if (!image)
    {
        vips_error_clear();
        return QSize(0, 0);
    }
    const QSize result(vips_image_get_width(image), vips_image_get_height(image));
    if (bands)
        *bands = vips_image_get_bands(image);
    g_object_unref(image);
    return result;
}

QImage VipsPicture::read(const QString &path)
{
    if (!ensureStarted())
        return QImage();
    VipsImage *image = vips_image_new_from_file(path.toUtf8().constData(), nullptr);
    if (!image)
    {
        vips_error_clear();
        return QImage();
    }
    const int bands = vips_image_get_bands(image);
    if (bands != 3 && bands != 4)
    {
        g_object_unref(image);
        return QImage();
    }
    return toImage(image);
}

QImage VipsPicture::thumbnail(const QString &path, int width, int height)
{
    if (!ensureStarted() || width < 1 || height < 1)
        return QImage();
    VipsImage *image = nullptr;
    // VIPS_SIZE_FORCE gives exactly the requested size, even when that changes the aspect ratio.
    if (vips_thumbnail(path.toUtf8().constData(), &image, width, "height", height, "size",
                       VIPS_SIZE_FORCE, "no_rotate", TRUE, nullptr) != 0)
    {
        vips_error_clear();
        return QImage();
    }
    return toImage(image);
}

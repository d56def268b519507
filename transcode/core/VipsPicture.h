#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// libvips image reading for the probe and the workers' image conversion.
class VipsPicture
{
public:
    // Starts libvips once per process; false when it cannot start.
    static bool ensureStarted();

    // Size of the picture as libvips reads it; invalid (0 x 0) when it cannot open it.
    static QSize size(const QString &path, int *bands = nullptr);

    // The whole picture (3 or 4 bands) as 8-bit RGB888 / RGBA8888; null for other band
    // counts or a file libvips cannot read.
    static QImage read(const QString &path);

    // A thumbnail of exactly width x height (no rotation), converted to sRGB.
    static QImage thumbnail(const QString &path, int width, int height);
};

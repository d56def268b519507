#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// Video probe: the stored size of the first video stream and a thumbnail of its
// best picture among those at 0, a quarter and half of the duration.
class ResourceDecodeMedia
{
public:
    static ResourceDecodeMedia *instance();

    // 1 on success, -1 when the thumbnail is the invalid picture.
    int DecodeVideoInfo(const char *path);

    QSize resolution() const { return mResolution; }
    QPixmap thumbnail() const { return mThumbnail; }

    // Shannon entropy in bits of the grey values, -1 for no image.
    static double frameEntropy(const QImage &image);
    // Thumbnail size for a stored size: the longer side 400, the other rounded up
    // to a multiple of 16 and at least 16. Empty for an empty size.
    static QSize thumbnailSize(const QSize &size);

private:
    ResourceDecodeMedia() = default;
    void setInvalidPicture();

    QSize mResolution;
    QPixmap mThumbnail;
};

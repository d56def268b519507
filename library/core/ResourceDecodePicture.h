#pragma once

#include <QPixmap>
#include <QSize>

// Picture probe: the size of a picture and a thumbnail, through QImageReader with
// libvips as the fallback.
class ResourceDecodePicture
{
public:
    static ResourceDecodePicture *instance();

    // Always 1; afterwards resolution() and thumbnail() hold the results.
    int DecodePictureInfo(const char *path);

    QSize resolution() const { return mResolution; }
    QPixmap thumbnail() const { return mThumbnail; }

    // The size a picture is read at: the longer side at most 16000.
    static QSize boundedReadSize(const QSize &size);

private:
    ResourceDecodePicture();
    bool readWithImageReader(const QString &path);
    void readWithVips(const char *path);

    QSize mResolution;
    QPixmap mThumbnail;
};

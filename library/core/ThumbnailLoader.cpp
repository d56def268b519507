/*
 * Delivers tile images without blocking the caller. request() answers from the cache of recent
 * images or hands load() to a small thread pool, and either way loaded() is emitted later from the
 * loader's own thread. The cache is touched only on that thread, so request() has to be called
 * there.
 */
#include "ThumbnailLoader.h"

#include "MediaType.h"
#include "Resource.h"

#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {
const int kThumbnailSide = 108;
// Pictures larger than this are not decoded for a tile.
const qint64 kMaxPictureBytes = 64 * 1024 * 1024;
} // namespace

ThumbnailLoader *ThumbnailLoader::instance()
{
    static ThumbnailLoader *loader = new ThumbnailLoader;
    return loader;
}

ThumbnailLoader::ThumbnailLoader()
{
    mPool = new QThreadPool(this);
    mPool->setMaxThreadCount(2);
}

// Runs on a pool thread and uses no members. It tries the stored thumbnail, then the icon of the
// media type, then the picture itself; a null image means none of them worked.
QImage ThumbnailLoader::load(const QString &thumbnailPath, const QString &mediaPath, int mediaType)
{
    if (thumbnailPath.isEmpty())
        return QImage();
    QImage image;
    const QString stored = Resource::existingThumbnailFor(thumbnailPath, mediaPath);
    if (!stored.isEmpty() && image.load(stored))
        return image;
    if (!mediaTypeIcon(mediaType).isEmpty())
    {
        image = QImage(mediaTypeIcon(mediaType))
                    .scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio,
                            Qt::FastTransformation);
    }
    else if (mediaType == Picture && QFile(mediaPath).size() <= kMaxPictureBytes)
    {
        QImageReader reader(mediaPath);
        const QSize size = reader.size();
        // Fits the picture into 400 by 400 before it is read, so 4000x3000 becomes 400x300;
        // formats that support it then decode less data.
        if (size.isValid())
            reader.setScaledSize(size.scaled(400, 400, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (!image.isNull())
        image.save(thumbnailPath, "PNG");
    return image;
}

void ThumbnailLoader::request(const QString &resourceId, const QString &thumbnailPath,
                              const QString &mediaPath, int mediaType)
{
    QPointer<ThumbnailLoader> self(this);
    if (const QImage *recent = mRecent.object(thumbnailPath))
    {
        // Copied because the cached object may be dropped before the queued call runs.
        const QImage image = *recent;
        QMetaObject::invokeMethod(
            this,
            [self, resourceId, image] {
                if (self)
                    Q_EMIT self->loaded(resourceId, image);
            },
            Qt::QueuedConnection);
        return;
    }
    mPool->start([self, resourceId, thumbnailPath, mediaPath, mediaType] {
        const QImage image = load(thumbnailPath, mediaPath, mediaType);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, resourceId, thumbnailPath, image] {
                if (!self)
                    return;
                // The cache takes ownership of the new image. A null one is not kept, so a later
                // request tries again, but listeners still get it through loaded().
                if (!image.isNull())
                    self->mRecent.insert(thumbnailPath, new QImage(image));
                Q_EMIT self->loaded(resourceId, image);
            },
            Qt::QueuedConnection);
    });
}

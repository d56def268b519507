#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>

class QThreadPool;

// Reads resource thumbnails on worker threads, for tiles that are about to be shown.
// A thumbnail file that is missing (a library from before, a removed file) is made
// again from the media type's icon or the picture itself; videos keep none until
// they are imported again.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    static ThumbnailLoader *instance();

    // Asks for the thumbnail; loaded follows in the thread of the loader (the GUI thread).
    void request(const QString &resourceId, const QString &thumbnailPath, const QString &mediaPath,
                 int mediaType);
    // Reads (or makes) one thumbnail; safe on any thread.
    static QImage load(const QString &thumbnailPath, const QString &mediaPath, int mediaType);

Q_SIGNALS:
    void loaded(const QString &resourceId, const QImage &image);

private:
    ThumbnailLoader();
    QThreadPool *mPool = nullptr;
    // Thumbnails read lately, by file: a new search shows them without reading again.
    QCache<QString, QImage> mRecent{2000};
};

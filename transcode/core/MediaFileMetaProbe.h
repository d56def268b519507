#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTime>

struct AVFormatContext;
struct AVCodecContext;
class QImage;

// Answers what kind a media file is, its picture size, codecs, duration and a
// thumbnail. Holds no state: every call opens the file and closes it again.
class MediaFileMetaProbe : public QObject
{
    Q_OBJECT

public:
    // Created once, from any thread; never destroyed.
    static MediaFileMetaProbe *instance();

    int fileKind(QString path);
    void audioCodecName(QString path, QString &name);
    QSize videoSize(QString path);
    qint64 duration(QString path);

    // GUI thread only (pixmaps).
    void probeImage(QString path, QSize &size, QString &info, QPixmap &thumbnail);
    int probeMedia(QString path, QSize &size, QString &info, QPixmap &thumbnail);
    int probeMediaEx(QString path, QSize &size, QString &info, QPixmap &thumbnail, QTime &duration);

    double imageEntropy(QImage *image);
    void seekTo(float seconds, AVFormatContext *format, AVCodecContext *decoder, int stream,
                int flags);

    // Size of the thumbnail made for a picture of this size; invalid when a side is 0.
    static QSize thumbnailSize(const QSize &picture);
    // The container duration rounded to 1/60 s; invalid when unknown or 24 h or more.
    static QTime roundedDuration(qint64 microseconds);

private:
    MediaFileMetaProbe();
};

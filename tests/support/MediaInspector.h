#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

// Reads media files back in-process with libavformat/libavcodec: container,
// streams, sizes, duration, metadata and decoded pictures.
class MediaInspector
{
public:
    struct Stream
    {
        int index = -1;
        QString type;  // "video", "audio", "subtitle", "data", "attachment", "unknown"
        QString codec; // decoder name as libavcodec gives it ("mpeg4", "h264", "aac", ...)
        int width = 0;
        int height = 0;
        QString pixelFormat;
        int sampleRate = 0;
        int channels = 0;
        double rotation = 0;   // from display-matrix side data, degrees; 0 when absent
        double duration = -1;  // seconds, -1 when unknown
        qint64 frameCount = 0; // as the container states it, 0 when unknown
        QMap<QString, QString> metadata;
    };

    struct Info
    {
        bool ok = false;
        QString error;
        QString format;       // demuxer name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
        double duration = -1; // seconds, -1 when unknown
        qint64 bitRate = 0;
        QList<Stream> streams;
        QMap<QString, QString> metadata;

        int count(const QString &type) const;
        // The first stream of the type, or an empty one (index -1).
        Stream first(const QString &type) const;
    };

    static Info inspect(const QString &path);
    // The n-th decoded picture of the first video stream (or the picture file), as RGBA.
    static QImage decodeFrame(const QString &path, int frameIndex = 0, QString *error = nullptr);
    static QColor pixelAt(const QString &path, int x, int y, int frameIndex = 0);
    // Number of pictures the first video stream decodes to.
    static int decodedFrameCount(const QString &path);
    // True when two colours differ by at most tolerance in every channel.
    static bool near(const QColor &a, const QColor &b, int tolerance = 24);
};

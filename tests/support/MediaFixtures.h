#pragma once

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>

// Writes small real media files with libavformat/libavcodec, independent of any
// engine of the program. Every writer returns false and fills error on failure.
class MediaFixtures
{
public:
    struct Video
    {
        int width = 64;
        int height = 48;
        int frames = 6;
        int fps = 10;
        // Encoder name: "mpeg4", "libx264", "mjpeg", ... The container follows the suffix.
        QString codec = QStringLiteral("mpeg4");
        // Rotation stored as display-matrix side data (degrees, counter-clockwise), 0 for none.
        int rotation = 0;
        // Each picture's quadrant colours move one place on: picture n shows in
        // quadrant q the colour quadrantColor((q + n) % 4).
        bool cycleColours = false;
        // Adds a tone track beside the picture.
        bool withAudio = false;
        QMap<QString, QString> metadata;
    };

    struct Audio
    {
        int sampleRate = 44100;
        int channels = 2;
        double seconds = 0.5;
        double frequency = 440.0;
        // Empty: chosen from the suffix (wav: pcm_s16le, aac/m4a: aac, mp3: libmp3lame).
        QString codec;
        QMap<QString, QString> metadata;
    };

    enum class Damage
    {
        Garbage,   // bytes that no demuxer recognises
        Truncated, // a valid video cut after its first bytes
    };

    // Quadrant colours of every video and image picture: 0 top-left red, 1 top-right
    // green, 2 bottom-left blue, 3 bottom-right white.
    static QColor quadrantColor(int quadrant);
    // Alpha of the quadrants in pictures with alpha: 255, 255, 128, 0.
    static int quadrantAlpha(int quadrant);

    static bool writeVideo(const QString &path, const Video &params, QString *error = nullptr);
    static bool writeVideo(const QString &path, QString *error = nullptr)
    {
        return writeVideo(path, Video(), error);
    }
    static bool writeAudio(const QString &path, const Audio &params, QString *error = nullptr);
    static bool writeAudio(const QString &path, QString *error = nullptr)
    {
        return writeAudio(path, Audio(), error);
    }
    // The bytes of a small one-colour PNG, as a web service would answer a picture.
    static QByteArray pngBytes(int width, int height, const QColor &color);
    // A png (with or without alpha) or jpg (never alpha) picture, by suffix.
    static bool writeImage(const QString &path, int width, int height, bool alpha,
                           QString *error = nullptr);
    static bool writeDamaged(const QString &path, Damage damage = Damage::Garbage,
                             QString *error = nullptr);
    // A container with one video stream of the given stored size and no pictures;
    // a zero width or height needs an .avi path.
    static bool writeEmptyVideoStream(const QString &path, int width, int height,
                                      QString *error = nullptr);
};

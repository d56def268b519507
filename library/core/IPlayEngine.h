#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Decodes the video of one file on its own thread and hands out every picture.
class IPlayEngine : public QObject
{
    Q_OBJECT
public:
    virtual bool setFilePath(const QString &path, QString &error) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void playPictureChanged(QImage img);
    void playProgressChanged(qulonglong progress);
};

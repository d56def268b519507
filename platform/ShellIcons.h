#pragma once

#include <QByteArray>
#include <QString>

// What the shell tells of a program file's resources: the size of its version
// information, its number of icons and the colour bitmap of its first icon.
class ShellIcons
{
public:
    struct IconBitmap
    {
        int width = 0;
        int height = 0;
        int planes = 0;
        int bitsPerPixel = 0;
        QByteArray pixels; // scan lines bottom-up, each padded to 32 bits
    };

    virtual ~ShellIcons() = default;
    virtual quint32 versionInfoSize(const QString &localPath) = 0;
    virtual int iconCount(const QString &localPath) = 0;
    virtual bool firstIcon(const QString &localPath, IconBitmap *bitmap) = 0;
};

#pragma once

#include <QString>

// The DOS attributes of files and folders (read-only, hidden, system, archive),
// by local path. The directory bit is the file system's, not the store's.
class DosAttributes
{
public:
    enum : quint32
    {
        ReadOnly = 0x01,
        Hidden = 0x02,
        System = 0x04,
        Directory = 0x10,
        Archive = 0x20,
        Normal = 0x80,
        Invalid = 0xFFFFFFFFu
    };

    virtual ~DosAttributes() = default;
    // The stored bits (without Directory); false when they cannot be read.
    virtual bool read(const QString &localPath, quint32 *attributes) = 0;
    virtual bool write(const QString &localPath, quint32 attributes) = 0;
    // The same for the file or folder behind an O_PATH handle (never a link),
    // which localPath names too. A store that keeps its bits by path uses it.
    virtual bool readOpened(int pathFd, const QString &localPath, quint32 *attributes)
    {
        (void)pathFd;
        return read(localPath, attributes);
    }
    virtual bool writeOpened(int pathFd, const QString &localPath, quint32 attributes)
    {
        (void)pathFd;
        return write(localPath, attributes);
    }
};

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
};

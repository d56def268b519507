#pragma once

#include "DosAttributes.h"

// DOS attributes through the attribute extended attribute of the NTFS drivers:
// "system.ntfs_attrib_be" (ntfs-3g and the kernel's ntfs3), else ntfs3's
// one-byte "system.dos_attrib". Bits other than read-only, hidden, system and
// archive are kept as the driver has them. A file on a volume that offers
// neither has none: reads and writes fail. Only regular files and folders are
// opened, never blocking (FileHandles).
class NtfsAttributes : public DosAttributes
{
public:
    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;
    bool readOpened(int pathFd, const QString &localPath, quint32 *attributes) override;
    bool writeOpened(int pathFd, const QString &localPath, quint32 attributes) override;

    // The same on a descriptor open for reading.
    static bool readOpen(int fd, quint32 *attributes);
    static bool writeOpen(int fd, quint32 attributes);
};

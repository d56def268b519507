#pragma once

#include "DosAttributes.h"

// DOS attributes through the attribute extended attribute of the NTFS drivers:
// "system.ntfs_attrib_be" (ntfs-3g and the kernel's ntfs3), else ntfs3's
// one-byte "system.dos_attrib". Bits other than read-only, hidden, system and
// archive are kept as the driver has them. A file on a volume that offers
// neither has none: reads and writes fail.
class NtfsAttributes : public DosAttributes
{
public:
    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;

    // The same on an open file (opened without following links).
    static bool readOpen(int fd, quint32 *attributes);
    static bool writeOpen(int fd, quint32 attributes);
};

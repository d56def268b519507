#pragma once

#include "DosAttributes.h"

// DOS attributes through the FAT attribute ioctls of the kernel's vfat driver;
// on a volume that does not answer them (exFAT, NTFS), through the NTFS
// drivers' attribute extended attribute (NtfsAttributes). A volume that offers
// neither has no attributes that can be read: reads and writes fail. Only
// regular files and folders are opened, never blocking (FileHandles).
class FatAttributes : public DosAttributes
{
public:
    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;
    bool readOpened(int pathFd, const QString &localPath, quint32 *attributes) override;
    bool writeOpened(int pathFd, const QString &localPath, quint32 attributes) override;
};

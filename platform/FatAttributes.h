#pragma once

#include "DosAttributes.h"

// DOS attributes through the FAT attribute ioctls of the kernel's vfat driver.
// A volume that does not answer them has none: reads give 0, writes fail.
class FatAttributes : public DosAttributes
{
public:
    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;
};

#pragma once

#include "ShellIcons.h"

// Reads version information and icons from the resources of a PE file.
// The first icon is the first icon group's 32 x 32 image (else its first
// image); its colour bitmap is the stored XOR bitmap. PNG images give none.
class PeIconReader : public ShellIcons
{
public:
    quint32 versionInfoSize(const QString &localPath) override;
    int iconCount(const QString &localPath) override;
    bool firstIcon(const QString &localPath, IconBitmap *bitmap) override;
};

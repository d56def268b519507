#pragma once

#include "ResourceSortProcess.h"

// Arranges resources names in ascending pinyin-aware order.
class ResourceSortProcessFileNameSmallToBig : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

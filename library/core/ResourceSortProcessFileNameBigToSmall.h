#pragma once

#include "ResourceSortProcess.h"

// Arranges resources names in descending pinyin-aware order.
class ResourceSortProcessFileNameBigToSmall : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

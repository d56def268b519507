#pragma once

#include "ResourceSortProcess.h"

// Arranges resources largest file first.
class ResourceSortProcessFileSizeBigToSmall : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

#pragma once

#include "ResourceSortProcess.h"

// Arranges resources smallest file first.
class ResourceSortProcessFileSizeSmallToBig : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

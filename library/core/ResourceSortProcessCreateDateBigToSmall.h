/*
 * Overrides the base's order-keeping sort with one by creation date.
 */
#pragma once

#include "ResourceSortProcess.h"

// Arranges resources newest first.
class ResourceSortProcessCreateDateBigToSmall : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

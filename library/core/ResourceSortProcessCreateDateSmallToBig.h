/*
 * Replaces the base's pass-through with an ascending sort on addDate().
 */
#pragma once

#include "ResourceSortProcess.h"

// Arranges resources oldest first.
class ResourceSortProcessCreateDateSmallToBig : public ResourceSortProcess
{
public:
    IResourcePtrList sortResources(const IResourcePtrList &list) override;
};

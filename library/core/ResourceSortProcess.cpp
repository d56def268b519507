/*
 * Hands the list back as given, for strategies that don't override it.
 */
#include "ResourceSortProcess.h"

IResourcePtrList ResourceSortProcess::sortResources(const IResourcePtrList &list)
{
    return list;
}

/*
 * Sorts by descending file size, read once per resource; equal sizes keep their order.
 */
#include "ResourceSortProcessFileSizeBigToSmall.h"

IResourcePtrList ResourceSortProcessFileSizeBigToSmall::sortResources(const IResourcePtrList &list)
{
    return sortedBy<qint64>(
        list, [](const IResourcePtr &r) { return r->fileSize(); },
        [](const qint64 &a, const qint64 &b) { return a > b; });
}

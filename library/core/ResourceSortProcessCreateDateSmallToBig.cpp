/*
 * Sorts by ascending addDate(); resources with equal dates keep their given order.
 */
#include "ResourceSortProcessCreateDateSmallToBig.h"

IResourcePtrList
ResourceSortProcessCreateDateSmallToBig::sortResources(const IResourcePtrList &list)
{
    return sortedBy<QDateTime>(
        list, [](const IResourcePtr &r) { return r->addDate(); },
        [](const QDateTime &a, const QDateTime &b) { return a < b; });
}

/*
 * Sorts lower-cased names with the Chinese string helper, descending because a result above zero
 * puts a first; ties keep their order.
 */
#include "ResourceSortProcessFileNameBigToSmall.h"

#include "IChineseStringHelper.h"

IResourcePtrList ResourceSortProcessFileNameBigToSmall::sortResources(const IResourcePtrList &list)
{
    return sortedBy<QString>(
        list, [](const IResourcePtr &r) { return r->name().toLower(); },
        [](const QString &a, const QString &b) {
            return IChineseStringHelper::instance()->compare(a, b) > 0;
        });
}

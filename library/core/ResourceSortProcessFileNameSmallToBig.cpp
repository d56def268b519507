#include "ResourceSortProcessFileNameSmallToBig.h"

#include "ResourceNameKey.h"

IResourcePtrList ResourceSortProcessFileNameSmallToBig::sortResources(const IResourcePtrList &list)
{
    // The name key orders bytes as the pinyin-aware comparison orders lower-cased names.
    return sortedBy<QByteArray>(
        list, [](const IResourcePtr &r) { return ResourceNameKey::of(r->name()); },
        [](const QByteArray &a, const QByteArray &b) { return a < b; });
}

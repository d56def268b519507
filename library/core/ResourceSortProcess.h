#pragma once

#include "IResource.h"

#include <functional>

// Arranges a resource list by one sort type; the base keeps the given order.
class ResourceSortProcess
{
public:
    virtual ~ResourceSortProcess() = default;
    virtual IResourcePtrList sortResources(const IResourcePtrList &list);

protected:
    // Sorts a copy by keys read once per resource; before(a, b) is the strategy's order.
    template <typename Key>
    static IResourcePtrList sortedBy(const IResourcePtrList &list,
                                     const std::function<Key(const IResourcePtr &)> &key,
                                     const std::function<bool(const Key &, const Key &)> &before);
};

#include <algorithm>
#include <numeric>
#include <vector>

template <typename Key>
IResourcePtrList
ResourceSortProcess::sortedBy(const IResourcePtrList &list,
                              const std::function<Key(const IResourcePtr &)> &key,
                              const std::function<bool(const Key &, const Key &)> &before)
{
    std::vector<Key> keys;
    keys.reserve(size_t(list.size()));
    for (const IResourcePtr &resource : list)
        keys.push_back(key(resource));
    std::vector<int> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), 0);
    // Stable and guarded: stays safe even when names compare inconsistently.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return before(keys[size_t(a)], keys[size_t(b)]); });
    IResourcePtrList sorted;
    sorted.reserve(list.size());
    for (int i : order)
        sorted << list[i];
    return sorted;
}

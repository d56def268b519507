/*
 * Holds the current selection in one shared object and emits resSelectChanged with the whole list
 * after a change. Calls that leave the selection as it was return before announce(), so listeners
 * are not woken for nothing.
 */
#include "ResourceSelector.h"

#include "GlobalSignalManager.h"

IResourceSelector *ResourceSelector::instance()
{
    static ResourceSelector *selector = new ResourceSelector;
    return selector;
}

void ResourceSelector::announce()
{
    Q_EMIT GlobalSignalManager::instance()->resSelectChanged(mSelected);
}

void ResourceSelector::setSelectedResources(const IResourcePtrList &list)
{
    // Records are the same when they are the same object, whatever their ids.
    if (list == mSelected)
        return;
    mSelected = list;
    announce();
}

void ResourceSelector::selectResource(const IResourcePtr &item)
{
    if (mSelected.contains(item))
        return;
    mSelected.append(item);
    announce();
}

// Removes the first match only; an unknown item changes nothing.
void ResourceSelector::deselectResource(const IResourcePtr &item)
{
    if (!mSelected.removeOne(item))
        return;
    announce();
}

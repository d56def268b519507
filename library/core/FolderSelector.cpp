/*
 * Keeps the program's one list of selected folders and signals each real change of it.
 */
#include "FolderSelector.h"

#include "GlobalSignalManager.h"

IFolderSelector *FolderSelector::instance()
{
    static FolderSelector *selector = new FolderSelector;
    return selector;
}

void FolderSelector::announce()
{
    // Sends the whole new selection, not the difference, so mSelected must be updated before this
    // is called.
    Q_EMIT GlobalSignalManager::instance()->folderSelectChanged(mSelected);
}

void FolderSelector::setSelectedFolders(const IFolderPtrList &list)
{
    // Records are the same when they are the same object, whatever their ids.
    if (list == mSelected)
        return;
    mSelected = list;
    announce();
}

void FolderSelector::selectFolder(const IFolderPtr &item)
{
    if (mSelected.contains(item))
        return;
    mSelected.append(item);
    announce();
}

void FolderSelector::deselectFolder(const IFolderPtr &item)
{
    // Removes the first match only; an item that is not selected causes no signal.
    if (!mSelected.removeOne(item))
        return;
    announce();
}

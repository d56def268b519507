/*
 * Keeps the child rows of stored folders and the map from folder id to row in step, so that each
 * id has at most one row.
 */
#include "ClassificationTreeItemFolderManager.h"

#include "ClassificationTreeItemFolder.h"
#include "ClassificationWidgetFolderManager.h"

ClassificationTreeItemFolderManager::ClassificationTreeItemFolderManager(QTreeWidget *tree)
    : QTreeWidgetItem(tree, 0), mTree(tree)
{
    if (!mTree)
        return;
    mManagerWidget = new ClassificationWidgetFolderManager;
    mTree->setItemWidget(this, 0, mManagerWidget);
}

void ClassificationTreeItemFolderManager::addFolderItem(const IFolderPtr &folder)
{
    if (!folder || mFolderItems.contains(folder->id()))
        return;
    auto *item = new ClassificationTreeItemFolder(this, mTree);
    item->setFolder(folder);
    mFolderItems.insert(folder->id(), item);
}

void ClassificationTreeItemFolderManager::removeFolderItem(const IFolderPtr &folder)
{
    if (!folder)
        return;
    // An unknown id gives null, and deleting null does nothing. Deleting a row also takes it out
    // of the tree.
    delete mFolderItems.take(folder->id());
}

void ClassificationTreeItemFolderManager::updateFolderItem(const IFolderPtr &folder)
{
    if (!folder)
        return;
    if (ClassificationTreeItemFolder *item = mFolderItems.value(folder->id()))
        item->setFolder(folder);
}

void ClassificationTreeItemFolderManager::clearFolderItems()
{
    qDeleteAll(mFolderItems);
    // The pointers are dead after qDeleteAll, so the map must be emptied too.
    mFolderItems.clear();
}

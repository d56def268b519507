/*
 * Declares the parent row through which stored folder rows are added, updated, removed and found
 * by id.
 */
#pragma once

#include "IFolder.h"

#include <QMap>
#include <QTreeWidgetItem>

class ClassificationTreeItemFolder;
class ClassificationWidgetFolderManager;

// The "文件夹" row; its children are the stored folders, kept by folder id.
class ClassificationTreeItemFolderManager : public QTreeWidgetItem
{
public:
    explicit ClassificationTreeItemFolderManager(QTreeWidget *tree);
    void addFolderItem(const IFolderPtr &folder);
    void removeFolderItem(const IFolderPtr &folder);
    void updateFolderItem(const IFolderPtr &folder);
    void clearFolderItems();
    // Returns a copy of the map; the rows it points to still belong to the tree.
    QMap<QString, ClassificationTreeItemFolder *> folderItems() const { return mFolderItems; }
    ClassificationWidgetFolderManager *managerWidget() const { return mManagerWidget; }

private:
    QTreeWidget *mTree = nullptr;
    // Null when the row was made without a tree.
    ClassificationWidgetFolderManager *mManagerWidget = nullptr;
    QMap<QString, ClassificationTreeItemFolder *> mFolderItems;
};

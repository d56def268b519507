/*
 * Describes a tree row that pairs a folder with the widget showing it and a drop highlight.
 */
#pragma once

#include "IFolder.h"

#include <QTreeWidgetItem>

class ClassificationWidgetFolder;

// A folder entry of the folder tree.
class ClassificationTreeItemFolder : public QTreeWidgetItem
{
public:
    explicit ClassificationTreeItemFolder(QTreeWidget *tree);
    ClassificationTreeItemFolder(QTreeWidgetItem *parent, QTreeWidget *tree);
    IFolderPtr folder() const { return mFolder; }
    void setFolder(const IFolderPtr &folder);
    // Call it when the folder or its count may have changed; it also requests a new count.
    void updateItem();
    void setDrop(bool drop);
    bool isDrop() const { return mDrop; }
    ClassificationWidgetFolder *folderWidget() const { return mFolderWidget; }

private:
    void makeWidget();

    // Null leaves the row without a widget, and updateItem then does nothing.
    QTreeWidget *mTree = nullptr;
    ClassificationWidgetFolder *mFolderWidget = nullptr;
    IFolderPtr mFolder;
    bool mDrop = false;
};

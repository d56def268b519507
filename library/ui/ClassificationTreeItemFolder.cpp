/*
 * Shows a folder in a tree row through a widget of its own; setFolder and setDrop both end in
 * updateItem, which brings the widget up to date.
 */
#include "ClassificationTreeItemFolder.h"

#include "ClassificationWidgetFolder.h"
#include "WidgetStyle.h"

ClassificationTreeItemFolder::ClassificationTreeItemFolder(QTreeWidget *tree)
    : QTreeWidgetItem(tree, 0), mTree(tree)
{
    makeWidget();
}

ClassificationTreeItemFolder::ClassificationTreeItemFolder(QTreeWidgetItem *parent,
                                                           QTreeWidget *tree)
    : QTreeWidgetItem(parent, 0), mTree(tree)
{
    makeWidget();
}

void ClassificationTreeItemFolder::makeWidget()
{
    if (!mTree)
        return;
    mFolderWidget = new ClassificationWidgetFolder;
    // The base constructor has already put the row into the tree, which setItemWidget needs; the
    // tree then owns the widget.
    mTree->setItemWidget(this, 0, mFolderWidget);
    mFolderWidget->setObjectName(QStringLiteral("itemWidget"));
}

void ClassificationTreeItemFolder::setFolder(const IFolderPtr &folder)
{
    mFolder = folder;
    updateItem();
}

void ClassificationTreeItemFolder::updateItem()
{
    if (!mFolderWidget)
        return;
    mFolderWidget->setFolder(mFolder);
    mFolderWidget->setProperty("isDrop", mDrop ? QStringLiteral("true") : QStringLiteral("false"));
    // A style sheet rule on isDrop takes effect only after the widget is polished again.
    WidgetStyle::repolish(mFolderWidget);
    mFolderWidget->repaint();
}

void ClassificationTreeItemFolder::setDrop(bool drop)
{
    if (drop == mDrop)
        return;
    mDrop = drop;
    updateItem();
}

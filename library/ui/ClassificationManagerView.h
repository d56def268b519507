/*
 * Holds the rows the view refreshes and the requests that wait for the next refresh. The slots
 * answer to the library, the tree and the menus; those about resources and relations go through
 * refreshLater, which fills the mRefresh fields, and refreshPending empties them again. The row
 * pointers are set once in the constructor and the rows belong to the tree widget, so callers of
 * the getters must not delete them.
 */
#pragma once

#include <QSet>

#include "IFolder.h"
#include "IResFolderRelation.h"
#include "IResource.h"

#include <QWidget>

class ClassificationManagerTreeWidget;
class ClassificationTreeItemFolder;
class ClassificationTreeItemFolderManager;
class QContextMenuEvent;
class QMenu;
class QTreeWidgetItem;

// The folder tree: all, unclassified, dustbin and the stored folders.
class ClassificationManagerView : public QWidget
{
    Q_OBJECT
public:
    explicit ClassificationManagerView(QWidget *parent = nullptr);

    // The context menu of an entry, or null when it has none; the caller owns it.
    QMenu *makeItemMenu(QTreeWidgetItem *item);

    ClassificationManagerTreeWidget *treeWidget() const { return mTreeWidget; }
    ClassificationTreeItemFolder *allItem() const { return mAllItem; }
    ClassificationTreeItemFolder *unclassifiedItem() const { return mUnclassifiedItem; }
    ClassificationTreeItemFolder *dustbinItem() const { return mDustbinItem; }
    ClassificationTreeItemFolderManager *folderManagerItem() const { return mFolderManagerItem; }

private Q_SLOTS:
    void onAddFolderButtonClick();
    void onFolderAdd(IFolderPtrList folder);
    void onFolderRemove(IFolderPtrList folder);
    void onFolderNameChanged(IFolderPtr folder, QString sName);
    void onResourceToDustbin(IResourcePtrList resList);
    void onResourceFromDustbin(IResourcePtrList resList);
    void onResourceAdd(IResourcePtrList resList);
    void onResourceRemove(IResourcePtrList resList);
    void onResFolderRelationAdd(IResFolderRelationPtrList relationList);
    void onResFolderRelationRemove(IResFolderRelationPtrList relationList);
    void onItemSelectionChanged();
    void onItemMenuPopup(QContextMenuEvent *event, QTreeWidgetItem *item);
    void onActFolderRename();
    void onActFolderDel();
    void onActTrashFolderClear();
    void onActTrashFolderRestore();
    void onDbReplace();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Builds the stored folder rows anew; runs at start and after the library has been replaced.
    void loadFolders();
    // Counts to refresh after the current burst of changes: the fixed entries, the
    // stored folders named, or every stored folder.
    void refreshLater(bool fixed, const QStringList &folderIds, bool allFolders);
    void refreshPending();
    void refreshAll(int size);
    void onRelationsChanged(const IResFolderRelationPtrList &relationList);
    // Leaves out selected rows that are not folder entries; the list may be empty.
    QList<ClassificationTreeItemFolder *> selectedFolderItems() const;
    QStringList dustbinPaths() const;

    ClassificationManagerTreeWidget *mTreeWidget = nullptr;
    ClassificationTreeItemFolder *mAllItem = nullptr;
    ClassificationTreeItemFolder *mUnclassifiedItem = nullptr;
    ClassificationTreeItemFolder *mDustbinItem = nullptr;
    // Parent row of the stored folders; it finds a row by folder id.
    ClassificationTreeItemFolderManager *mFolderManagerItem = nullptr;
    // True from the start of the timer until refreshPending runs, so at most one timer is pending.
    bool mRefreshScheduled = false;
    bool mRefreshFixed = false;
    bool mRefreshAllFolders = false;
    // A set, so a folder changed many times in one burst is refreshed once.
    QSet<QString> mRefreshFolderIds;
};

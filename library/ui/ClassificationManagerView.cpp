/*
 * Keeps the folder tree in step with the library and publishes what is selected in it. Three fixed
 * entries (types 1, 2 and 3) stand above the row that holds the stored folders (type 0). Explorer
 * signals about folders change rows at once, while signals about resources and relations only
 * collect in refreshLater what has to be counted again, and a timer serves the lot in
 * refreshPending. A change of selection goes to FolderSelector. Menu and key commands call the
 * Explorer or the folder object and leave adding and removing rows to the signal handlers.
 */
#include "ClassificationManagerView.h"

#include "ClassificationManagerTreeWidget.h"
#include "ClassificationTreeItemFolder.h"
#include "ClassificationTreeItemFolderManager.h"
#include "ClassificationWidgetFolderManager.h"
#include "Explorer.h"
#include "FolderSelector.h"
#include "RenameDialog.h"
#include "Setting.h"

#include <QTimer>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedPointer>

ClassificationManagerView::ClassificationManagerView(QWidget *parent) : QWidget(parent)
{
    mTreeWidget = new ClassificationManagerTreeWidget(this);
    mTreeWidget->header()->hide();
    mTreeWidget->setAcceptDrops(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 22, 0);
    layout->addWidget(mTreeWidget);

    IExplorer *explorer = Explorer::instance();
    // Top-level rows appear in the order they are built, so these blocks fix the order: all,
    // unclassified, dustbin, stored folders.
    mAllItem = new ClassificationTreeItemFolder(mTreeWidget);
    mAllItem->setFolder(explorer->makeFolder(tr("所有"), 1));
    mUnclassifiedItem = new ClassificationTreeItemFolder(mTreeWidget);
    mUnclassifiedItem->setFolder(explorer->makeFolder(tr("未分类"), 2));
    mDustbinItem = new ClassificationTreeItemFolder(mTreeWidget);
    mDustbinItem->setFolder(explorer->makeFolder(tr("垃圾箱"), 3));
    mFolderManagerItem = new ClassificationTreeItemFolderManager(mTreeWidget);
    connect(mFolderManagerItem->managerWidget(),
            &ClassificationWidgetFolderManager::addButtonClicked, this,
            &ClassificationManagerView::onAddFolderButtonClick);
    // This row stands for no folder; if it could be selected, onItemSelectionChanged would publish
    // an empty list for it.
    mFolderManagerItem->setFlags(mFolderManagerItem->flags() & ~Qt::ItemIsSelectable);

    connect(explorer, &IExplorer::folderAdd, this, &ClassificationManagerView::onFolderAdd);
    connect(explorer, &IExplorer::folderRemove, this, &ClassificationManagerView::onFolderRemove);
    connect(explorer, &IExplorer::folderNameChanged, this,
            &ClassificationManagerView::onFolderNameChanged);
    connect(explorer, &IExplorer::resFolderRelationAdd, this,
            &ClassificationManagerView::onResFolderRelationAdd);
    connect(explorer, &IExplorer::resFolderRelationRemove, this,
            &ClassificationManagerView::onResFolderRelationRemove);
    connect(explorer, &IExplorer::dbReplace, this, &ClassificationManagerView::onDbReplace);
    connect(explorer, &IExplorer::resourceToDustbin, this,
            &ClassificationManagerView::onResourceToDustbin);
    connect(explorer, &IExplorer::resourceFromDustbin, this,
            &ClassificationManagerView::onResourceFromDustbin);
    connect(explorer, &IExplorer::resourceAdd, this, &ClassificationManagerView::onResourceAdd);
    connect(explorer, &IExplorer::resourceRemove, this,
            &ClassificationManagerView::onResourceRemove);
    connect(mTreeWidget, &QTreeWidget::itemSelectionChanged, this,
            &ClassificationManagerView::onItemSelectionChanged);
    connect(mTreeWidget, &ClassificationManagerTreeWidget::itemMenuSignal, this,
            &ClassificationManagerView::onItemMenuPopup);

    loadFolders();
    // Needs the connection to itemSelectionChanged made above: selecting the first entry then
    // sends its folder to FolderSelector, so a selection is there from the start.
    mTreeWidget->setCurrentItem(mAllItem);
}

void ClassificationManagerView::loadFolders()
{
    // addFolderItem skips ids it already has, so without this step an id found in both the old and
    // the new library would keep its old folder object.
    mFolderManagerItem->clearFolderItems();
    for (const IFolderPtr &folder : Explorer::instance()->queryFolders({2}, QVariant()))
        mFolderManagerItem->addFolderItem(folder);
    mAllItem->updateItem();
    mUnclassifiedItem->updateItem();
    mDustbinItem->updateItem();
}

QList<ClassificationTreeItemFolder *> ClassificationManagerView::selectedFolderItems() const
{
    QList<ClassificationTreeItemFolder *> items;
    for (QTreeWidgetItem *item : mTreeWidget->selectedItems())
    {
        if (auto *folderItem = dynamic_cast<ClassificationTreeItemFolder *>(item))
            items << folderItem;
    }
    return items;
}

void ClassificationManagerView::onAddFolderButtonClick()
{
    QString error;
    Explorer::instance()->createFolder(tr("文件夹"), 0, error);
}

void ClassificationManagerView::onFolderAdd(IFolderPtrList folder)
{
    for (const IFolderPtr &f : folder)
        mFolderManagerItem->addFolderItem(f);
}

void ClassificationManagerView::onFolderRemove(IFolderPtrList folder)
{
    for (const IFolderPtr &f : folder)
        mFolderManagerItem->removeFolderItem(f);
}

void ClassificationManagerView::onFolderNameChanged(IFolderPtr folder, QString sName)
{
    if (!folder)
        return;
    ClassificationTreeItemFolder *item = mFolderManagerItem->folderItems().value(folder->id());
    if (!item || !item->folder())
        return;
    // The name goes into the folder object the row holds, which need not be the one announced;
    // setFolder with that same object makes the row show it.
    item->folder()->setName(sName);
    item->setFolder(item->folder());
}

void ClassificationManagerView::refreshLater(bool fixed, const QStringList &folderIds,
                                             bool allFolders)
{
    // Requests add up until the timer fires: a later call with false does not undo an earlier
    // true. With relations announced for folders a, a and b in three calls, one timer is started,
    // the set holds a and b, and each row is updated once.
    mRefreshFixed = mRefreshFixed || fixed;
    mRefreshAllFolders = mRefreshAllFolders || allFolders;
    for (const QString &id : folderIds)
        mRefreshFolderIds.insert(id);
    if (mRefreshScheduled)
        return;
    // A change of many rows is announced row by row: one refresh for all of them.
    mRefreshScheduled = true;
    // Zero milliseconds means once control is back in the event loop, so all changes announced in
    // one go are collected first.
    QTimer::singleShot(0, this, &ClassificationManagerView::refreshPending);
}

void ClassificationManagerView::refreshPending()
{
    // Left true, this would make refreshLater return early, and no later timer would start.
    mRefreshScheduled = false;
    if (mRefreshFixed)
    {
        mAllItem->updateItem();
        mUnclassifiedItem->updateItem();
        mDustbinItem->updateItem();
    }
    // folderItems returns the map by value; this copy keeps both iterators on one container.
    const QMap<QString, ClassificationTreeItemFolder *> items = mFolderManagerItem->folderItems();
    for (auto it = items.cbegin(); it != items.cend(); ++it)
    {
        if (it.value() && (mRefreshAllFolders || mRefreshFolderIds.contains(it.key())))
            it.value()->updateItem();
    }
    mRefreshFixed = mRefreshAllFolders = false;
    mRefreshFolderIds.clear();
}

void ClassificationManagerView::refreshAll(int size)
{
    // Resources in the dustbin count in no stored folder: every stored folder may change.
    if (size > 0)
        refreshLater(true, {}, true);
}

void ClassificationManagerView::onResourceToDustbin(IResourcePtrList resList)
{
    refreshAll(resList.size());
}

void ClassificationManagerView::onResourceFromDustbin(IResourcePtrList resList)
{
    refreshAll(resList.size());
}

void ClassificationManagerView::onResourceAdd(IResourcePtrList resList)
{
    // A new resource is in a stored folder only through a relation, announced on its own.
    if (!resList.isEmpty())
        refreshLater(true, {}, false);
}

void ClassificationManagerView::onResourceRemove(IResourcePtrList resList)
{
    // Its relations go with it, each announced.
    if (!resList.isEmpty())
        refreshLater(true, {}, false);
}

void ClassificationManagerView::onRelationsChanged(const IResFolderRelationPtrList &relationList)
{
    QStringList ids;
    for (const IResFolderRelationPtr &relation : relationList)
        ids << relation->folderId();
    // An empty list starts no refresh. Ids may repeat here, as the set in refreshLater merges
    // them.
    if (!ids.isEmpty())
        refreshLater(true, ids, false);
}

void ClassificationManagerView::onResFolderRelationAdd(IResFolderRelationPtrList relationList)
{
    onRelationsChanged(relationList);
}

void ClassificationManagerView::onResFolderRelationRemove(IResFolderRelationPtrList relationList)
{
    onRelationsChanged(relationList);
}

void ClassificationManagerView::onItemSelectionChanged()
{
    IFolderPtrList folders;
    // The tree widget reads this selection back through FolderSelector to decide whether the
    // dustbin takes a drop, and it looks at the first folder only, so the order matters.
    for (ClassificationTreeItemFolder *item : selectedFolderItems())
        folders << item->folder();
    FolderSelector::instance()->setSelectedFolders(folders);
}

QMenu *ClassificationManagerView::makeItemMenu(QTreeWidgetItem *item)
{
    auto *folderItem = dynamic_cast<ClassificationTreeItemFolder *>(item);
    if (!folderItem || !folderItem->folder())
        return nullptr;
    const int type = folderItem->folder()->type();
    // Type 0 gets rename and delete, type 3 gets clear and restore. The other fixed entries have
    // no menu, and the row above the stored folders has already failed the cast.
    if (type != 0 && type != 3)
        return nullptr;
    // The slots get no entry from the menu: rename and delete work on the selected folders, clear
    // and restore on the whole dustbin.
    auto *menu = new QMenu;
    if (type == 0)
    {
        connect(menu->addAction(tr("重命名")), &QAction::triggered, this,
                &ClassificationManagerView::onActFolderRename);
        connect(menu->addAction(tr("删除")), &QAction::triggered, this,
                &ClassificationManagerView::onActFolderDel);
    }
    else
    {
        connect(menu->addAction(tr("清空")), &QAction::triggered, this,
                &ClassificationManagerView::onActTrashFolderClear);
        connect(menu->addAction(tr("还原")), &QAction::triggered, this,
                &ClassificationManagerView::onActTrashFolderRestore);
    }
    return menu;
}

void ClassificationManagerView::onItemMenuPopup(QContextMenuEvent *event, QTreeWidgetItem *item)
{
    // The scoped pointer also takes the null of an entry without a menu; otherwise it deletes the
    // menu once exec has returned.
    QScopedPointer<QMenu> menu(makeItemMenu(item));
    if (menu)
        menu->exec(event->globalPos());
}

void ClassificationManagerView::onActFolderRename()
{
    QString name;
    if (!RenameDialog::askName(name))
        return;
    // One name was asked for, so each selected stored folder gets it; fixed entries are passed
    // over.
    for (ClassificationTreeItemFolder *item : selectedFolderItems())
    {
        if (item->folder() && item->folder()->type() == 0)
            item->folder()->setName(name);
    }
}

void ClassificationManagerView::onActFolderDel()
{
    QString error;
    // The items are gathered before the first removal, and none is used again after its
    // removeFolder, since onFolderRemove deletes the row of a removed folder.
    for (ClassificationTreeItemFolder *item : selectedFolderItems())
    {
        if (item->folder() && item->folder()->type() == 0)
            Explorer::instance()->removeFolder(item->folder()->id(), error);
    }
}

// Asks the library on each call, so clear and restore cover what the dustbin holds at that moment,
// whatever is selected.
QStringList ClassificationManagerView::dustbinPaths() const
{
    QStringList paths;
    const int sortType = Setting::instance()->sortType(0);
    for (const IResourcePtr &res :
         Explorer::instance()->queryResources(mDustbinItem->folder(), 5, QString(), sortType))
        paths << res->path();
    return paths;
}

void ClassificationManagerView::onActTrashFolderClear()
{
    QString error;
    Explorer::instance()->removeResources(dustbinPaths(), error);
}

void ClassificationManagerView::onActTrashFolderRestore()
{
    QString error;
    Explorer::instance()->restoreResourcesFromDustbin(dustbinPaths(), error);
}

void ClassificationManagerView::onDbReplace()
{
    loadFolders();
}

void ClassificationManagerView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
    {
        // The fixed entries have no stored folder to delete.
        onActFolderDel();
    }
    // QWidget ignores the key, so it travels on to the parent widget, Delete included.
    QWidget::keyPressEvent(event);
}

bool ClassificationManagerView::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

/*
 * Shows a list of resources as tiles and runs the commands on them: menus, keys, export, clipboard
 * and drops. setResources takes the full list, but tiles are made a page at a time by fetchMore as
 * the scroll bar nears its end. mItemMap finds a tile by resource id for thumbnails and renames
 * that arrive later. Commands read the selection, hand the paths to Explorer or FileSystem and
 * leave the list as it is. The type of the last selected folder decides which commands apply.
 */
#include "ResourceView.h"

#include "Explorer.h"
#include "FileExplorer.h"
#include "FileSystem.h"
#include "FolderSelector.h"
#include "ICommon.h"
#include "ProgressBarDialog.h"
#include "ResourceDropImporter.h"
#include "ResourceItemStyleDelegate.h"
#include "ResourceListWidget.h"
#include "ResourceSelector.h"
#include "ResourceViewItem.h"
#include "RenameDialog.h"
#include "Setting.h"
#include "ThumbnailLoader.h"
#include "VtExternalOpen.h"
#include "VtMessageBox.h"
#include "VtFileDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QThreadPool>
#include <QScopedPointer>
#include <QUrl>

#include <algorithm>

namespace {
// Tiles made at a time.
const int kPageSize = 240;
} // namespace

ResourceView::ResourceView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mListWidget = new ResourceListWidget(this);
    layout->addWidget(mListWidget);
    mDelegate = new ResourceItemStyleDelegate(this);
    mListWidget->setItemDelegate(mDelegate);
    mListWidget->setResizeMode(QListView::Adjust);
    mListWidget->setViewMode(QListView::IconMode);
    mListWidget->setMovement(QListView::Static);
    mListWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Must follow setMovement: QListView switches dragging off when the movement is Static.
    mListWidget->setDragEnabled(true);
    // The list does not take drops with static movement, so they reach this widget's own drag and
    // drop handlers.
    setAcceptDrops(true);

    connect(mListWidget, &QListWidget::itemSelectionChanged, this,
            &ResourceView::onItemSelectionChanged);
    connect(mListWidget, &ResourceListWidget::itemMenuSignal, this,
            &ResourceView::onItemMenuSignal);
    connect(mListWidget, &ResourceListWidget::blackMenuSignal, this,
            &ResourceView::onBlackMenuSignal);
    connect(mListWidget, &QListWidget::itemDoubleClicked, this, &ResourceView::onItemDoubleClicked);
    connect(Explorer::instance(), &IExplorer::resourceNameChanged, this,
            &ResourceView::onResNameChanged);
    connect(ThumbnailLoader::instance(), &ThumbnailLoader::loaded, this,
            &ResourceView::onThumbnailLoaded);
    // Scrolling near the end, or a view with room left, makes the next page of tiles.
    connect(mListWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ResourceView::fetchWhileNearTheEnd);
    // Covers the case with no scrolling at all: a change of the range, as after a resize or new
    // tiles, checks again whether more are needed.
    connect(mListWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ResourceView::fetchWhileNearTheEnd);

    // Has no parent, so the destructor deletes it.
    mFileSystem = new FileSystem;
    connect(mFileSystem, &FileSystem::fileCopyed, this, &ResourceView::onFileSystemFileCopyed);
    connect(mFileSystem, &FileSystem::fileCopyError, this,
            &ResourceView::onFileSystemFileCopyError);
    connect(mFileSystem, &FileSystem::processBegin, this, &ResourceView::onFileSystemProcessBegin);
    connect(mFileSystem, &FileSystem::processChanged, this,
            &ResourceView::onFileSystemProcessProcessing);
    connect(mFileSystem, &FileSystem::processFinished, this,
            &ResourceView::onFileSystemProcessFinished);

    mProgressDialog = new ProgressBarDialog(this);
    mProgressDialog->setWindowTitle(tr("文件导出"));
    mProgressDialog->setFixedWidth(300);
}

ResourceView::~ResourceView()
{
    delete mFileSystem;
}

// Replaces everything shown and starts again at the first page. The entries must not be null,
// since fetchMore reads each one.
void ResourceView::setResources(const IResourcePtrList &resList)
{
    mListWidget->clear();
    // clear() has just deleted the tiles, so the pointers in the map would dangle if they stayed.
    mItemMap.clear();
    // A long list is let go on a worker thread: freeing it here would hold the view.
    IResourcePtrList old = resList;
    // After the swap mResList holds the new list and old the previous one.
    old.swap(mResList);
    // A previous list of up to 240 entries is simply freed at the end of this function. The lambda
    // is mutable because clear() changes its captured list.
    if (old.size() > kPageSize)
        QThreadPool::globalInstance()->start([list = std::move(old)]() mutable { list.clear(); });
    mShown = 0;
    fetchMore();
}

// Makes tiles from mShown up to the next page end. With 500 resources, successive calls stop at
// 240, 480 and 500, and a further call does nothing.
void ResourceView::fetchMore()
{
    const int end = std::min(int(mResList.size()), mShown + kPageSize);
    // Painting is held back so that a page appears in one go instead of tile by tile.
    mListWidget->setUpdatesEnabled(false);
    for (; mShown < end; ++mShown)
    {
        const IResourcePtr &res = mResList.at(mShown);
        auto *item = new ResourceViewItem(res);
        // The path is also kept as item data, readable without a cast to ResourceViewItem.
        item->setData(Qt::UserRole, res->path());
        mListWidget->addItem(item);
        mItemMap.insert(res->resourceId(), item);
    }
    mListWidget->setUpdatesEnabled(true);
}

void ResourceView::fetchWhileNearTheEnd()
{
    QScrollBar *bar = mListWidget->verticalScrollBar();
    // True within one page of the end: with a maximum of 1000 and a page step of 300, from 700 on.
    // If all tiles fit, value and maximum are both 0 and the test holds as well, so the view keeps
    // filling.
    if (canFetchMore() && bar->value() >= bar->maximum() - bar->pageStep())
        fetchMore();
}

void ResourceView::onThumbnailLoaded(const QString &resourceId, const QImage &image)
{
    // Images can arrive after the list has changed; an id without a tile gives null and the image
    // is dropped.
    if (ResourceViewItem *item = mItemMap.value(resourceId))
        item->setThumbnail(image);
}

void ResourceView::setIconScale(double scale)
{
    mDelegate->setScale(scale);
    // Rebuilds the tiles so that they are laid out at the new size, which also goes back to the
    // first page. The copy keeps the argument apart from mResList, which is replaced on the way.
    setResources(IResourcePtrList(mResList));
}

IResourcePtrList ResourceView::selectedResources() const
{
    IResourcePtrList list;
    for (QListWidgetItem *item : mListWidget->selectedItems())
    {
        auto *tile = dynamic_cast<ResourceViewItem *>(item);
        if (tile && tile->resource())
            list << tile->resource();
    }
    return list;
}

QStringList ResourceView::selectedPaths() const
{
    return mListWidget->selectedPaths();
}

int ResourceView::currentFolderType() const
{
    const IFolderPtrList folders = FolderSelector::instance()->selectedFolders();
    // The last selected folder counts when there are several. -1 stands for no folder, and callers
    // treat it as "no command applies".
    return folders.isEmpty() || !folders.last() ? -1 : folders.last()->type();
}

void ResourceView::onItemSelectionChanged()
{
    ResourceSelector::instance()->setSelectedResources(selectedResources());
}

void ResourceView::onItemDoubleClicked(QListWidgetItem *)
{
    onActDefaultAppOpen();
}

void ResourceView::onResNameChanged(IResourcePtr res, QString)
{
    if (!res)
        return;
    // Goes through the whole list, not just the tiles, so that a page made later also gets the
    // renamed resource.
    for (IResourcePtr &shown : mResList)
    {
        if (shown->resourceId() == res->resourceId())
            shown = res;
    }
    // Null when the resource has no tile yet.
    if (ResourceViewItem *item = mItemMap.value(res->resourceId()))
        item->setResource(res);
}

// Returns null for a folder type outside 0 to 3; otherwise the caller owns the menu. Type 0 offers
// both removal from the folder and deletion, types 1 and 2 only deletion, and type 3 restoring and
// permanent deletion instead.
QMenu *ResourceView::makeItemMenu()
{
    const int type = currentFolderType();
    if (type < 0 || type > 3)
        return nullptr;
    auto *menu = new QMenu;
    const bool anySelected = !mListWidget->selectedItems().isEmpty();
    auto add = [this, menu](const QString &text, void (ResourceView::*slot)()) {
        // The actions belong to the menu, so they and their connections end with it.
        connect(menu->addAction(text), &QAction::triggered, this, slot);
    };
    if (anySelected)
    {
        add(tr("用默认应用打开"), &ResourceView::onActDefaultAppOpen);
        add(tr("在文件夹中打开"), &ResourceView::onActOpenFilePath);
    }
    add(tr("重命名"), &ResourceView::onActResRename);
    add(tr("复制"), &ResourceView::onActCopyResToClicpboard);
    add(tr("导出"), &ResourceView::onActResExport);
    if (type == 0)
        add(tr("移除文件夹"), &ResourceView::onActResTake);
    if (type != 3)
        add(tr("删除"), &ResourceView::onActResMoveToDustbin);
    if (type == 3)
    {
        add(tr("还原"), &ResourceView::onActResMoveFromDustbin);
        add(tr("永久删除"), &ResourceView::onActResDel);
    }
    return menu;
}

QMenu *ResourceView::makeBlankMenu()
{
    auto *menu = new QMenu;
    QMenu *viewMenu = menu->addMenu(tr("查看"));
    auto addSize = [this, viewMenu](const QString &text, double scale,
                                    void (ResourceView::*slot)()) {
        QAction *act = viewMenu->addAction(text);
        act->setCheckable(true);
        // Exact comparison works here: 2.0, 1.0 and 0.5 have exact binary forms and are the very
        // values the three icon slots set.
        act->setChecked(mDelegate->scale() == scale);
        connect(act, &QAction::triggered, this, slot);
    };
    addSize(tr("大图标"), 2.0, &ResourceView::onActBigIcon);
    addSize(tr("中图标"), 1.0, &ResourceView::onActMiddleIcon);
    addSize(tr("小图标"), 0.5, &ResourceView::onActSmallIcon);

    QMenu *sortMenu = menu->addMenu(tr("排列"));
    const int sortType = Setting::instance()->sortType(0);
    // The position in this list is the stored sort type, so the order must not change: entry 0
    // means unsorted and entry 3 sorts by name, descending.
    const QStringList texts{tr("不排列"),
                            tr("文件大小（大->小）"),
                            tr("文件大小（小->大）"),
                            tr("文件名称（大->小）"),
                            tr("文件名称（小->大）"),
                            tr("添加日期（大->小）"),
                            tr("添加日期（小->大）")};
    for (int i = 0; i < texts.size(); ++i)
    {
        QAction *act = sortMenu->addAction(texts.at(i));
        act->setCheckable(true);
        // onActSort reads this number back from the action that was triggered.
        act->setData(i);
        act->setChecked(sortType == i);
        connect(act, &QAction::triggered, this, &ResourceView::onActSort);
    }
    return menu;
}

void ResourceView::onItemMenuSignal(QContextMenuEvent *event, QListWidgetItem *)
{
    QScopedPointer<QMenu> menu(makeItemMenu());
    // The scoped pointer is null if no command applies. Otherwise exec blocks until the menu
    // closes, and the menu is deleted after that.
    if (menu)
        menu->exec(event->globalPos());
}

void ResourceView::onBlackMenuSignal(QContextMenuEvent *event)
{
    QScopedPointer<QMenu> menu(makeBlankMenu());
    menu->exec(event->globalPos());
}

void ResourceView::onActResRename()
{
    QString name;
    // A cancelled dialog leaves the names untouched.
    if (!RenameDialog::askName(name))
        return;
    // The loop runs over its own list, so name signals that update mResList meanwhile do not
    // disturb it. Each selected resource gets the same name.
    for (const IResourcePtr &res : selectedResources())
        res->setName(name);
}

void ResourceView::onActResMoveToDustbin()
{
    QString error;
    Explorer::instance()->moveResourcesToDustbin(selectedPaths(), error);
}

void ResourceView::onActResMoveFromDustbin()
{
    QString error;
    Explorer::instance()->restoreResourcesFromDustbin(selectedPaths(), error);
}

void ResourceView::onActResDel()
{
    // Read before the question appears, so exactly the resources selected at that moment are
    // deleted, whatever happens to the selection while the box is open.
    const QStringList paths = selectedPaths();
    if (VtMessageBox::question(
            this, tr("询问"), tr("是否永久删除资源"), QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Ok,
            {{QMessageBox::Ok, tr("确定")}, {QMessageBox::Cancel, tr("取消")}}) != QMessageBox::Ok)
        return;
    QString error;
    Explorer::instance()->removeResources(paths, error);
}

void ResourceView::removeFromSelectedFolders()
{
    // Taken once before the loop, because removing from the first folder may change the selection
    // that the next one would see.
    const QStringList paths = selectedPaths();
    QString error;
    for (const IFolderPtr &folder : FolderSelector::instance()->selectedFolders())
    {
        // Folders of other types, and null entries, are passed over even if selected along with
        // type 0.
        if (folder && folder->type() == 0)
            Explorer::instance()->removeResourcesFromFolder(paths, folder->id(), error);
    }
}

void ResourceView::onActResTake()
{
    removeFromSelectedFolders();
}

void ResourceView::onActResExport()
{
    // One copy run at a time: the progress dialog and FileSystem are shared by all exports.
    if (mFileSystem->isBusy())
        return;
    const QString dir = VtFileDialogs::getExistingDirectory(
        this, QStringLiteral("libraryExport"), tr("导出路径选择"), QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return;
    // Maps source to target path: "/a/x.png" exported to "/out" becomes "/out/x.png" with the
    // platform's separator.
    QMap<QString, QString> map;
    for (const QString &path : selectedPaths())
        map.insert(
            path, QStringLiteral("%1%2%3").arg(dir, QDir::separator(), QFileInfo(path).fileName()));
    mFileSystem->requestCopyFiles(map, false);
}

void ResourceView::onActBigIcon()
{
    setIconScale(2.0);
}

void ResourceView::onActMiddleIcon()
{
    setIconScale(1.0);
}

void ResourceView::onActSmallIcon()
{
    setIconScale(0.5);
}

void ResourceView::onActSort()
{
    auto *act = qobject_cast<QAction *>(sender());
    if (!act)
        return;
    // Only stores the choice; the tiles are not reordered here.
    Setting::instance()->setSortType(act->data().toInt());
}

void ResourceView::onActDefaultAppOpen()
{
    const QStringList paths = selectedPaths();
    // With several tiles selected only the first is opened. Double clicks end up here too.
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    VtExternalOpen::openFile(this, tr("文件"), paths.first());
}

void ResourceView::onActOpenFilePath()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    const QString path = ICommon::normalizePath(paths.first());
    // The message box appears only if the file could not be shown in its folder.
    if (!FileExplorer::showFileSelected(path))
        VtMessageBox::information(this, tr("提示"),
                                  VtExternalOpen::failureText(tr("文件所在目录"), path));
}

void ResourceView::onActCopyResToClicpboard()
{
    QList<QUrl> urls;
    for (const QString &path : selectedPaths())
        urls << QUrl::fromLocalFile(path);
    auto *data = new QMimeData;
    data->setUrls(urls);
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void ResourceView::onFileSystemFileCopyed(QString, QString)
{
    qDebug() << "文件拷贝成功";
}

void ResourceView::onFileSystemFileCopyError(QString, QString)
{
    qDebug() << "文件拷贝失败";
}

void ResourceView::onFileSystemProcessBegin(int max)
{
    qDebug() << "开始操作文件: " << max;
    // Set before exec, which does not return until the dialog is closed.
    mProgressDialog->setMaximum(max);
    // Runs a nested event loop, in which the progress and finish slots below are still served.
    mProgressDialog->exec();
}

void ResourceView::onFileSystemProcessProcessing(int n)
{
    qDebug() << "完成操作文件: " << n;
    mProgressDialog->setValue(n);
}

void ResourceView::onFileSystemProcessFinished(int max)
{
    qDebug() << "一共操作文件数量: " << max;
    mProgressDialog->setValue(max);
    // Ends the exec started in onFileSystemProcessBegin; without it the modal dialog would stay
    // open after the last file.
    mProgressDialog->reject();
}

// Plain Delete follows the folder type: 0 to 2 move to the dustbin, 3 deletes for good after a
// question, and -1 does nothing. Shift+Delete takes the resources out of the selected type 0
// folders instead.
void ResourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
    {
        if (event->modifiers() == Qt::NoModifier)
        {
            const int type = currentFolderType();
            if (type >= 0 && type <= 2)
                onActResMoveToDustbin();
            else if (type == 3)
                onActResDel();
        }
        else if (event->modifiers() == Qt::ShiftModifier)
        {
            removeFromSelectedFolders();
        }
    }
    QWidget::keyPressEvent(event);
}

void ResourceView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts any drag; what to do with it is decided in dropEvent.
    event->accept();
}

void ResourceView::dragMoveEvent(QDragMoveEvent *event)
{
    event->accept();
}

void ResourceView::dropEvent(QDropEvent *event)
{
    // source() is set for drags that began inside this application, so tiles dropped back onto the
    // view are not imported again.
    if (event->source())
        return;
    ResourceDropImporter::importUrls(event->mimeData()->urls(), this, tr("询问"),
                                     tr("存在重复添加，是否覆盖所有?"));
}

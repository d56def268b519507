/*
 * Shows a list of resources as tiles in a list widget and runs the menu, keyboard and
 * drag-and-drop commands on them. ResourceViewPanel supplies the list through setResources. From
 * then on mResList holds the whole result while mShown counts into it, and their difference
 * decides whether fetchMore still has work. File operations report back through the FileSystem
 * slots, and thumbnails arrive on their own through onThumbnailLoaded.
 */
#pragma once

#include "IResource.h"

#include <QMap>
#include <QWidget>

class FileSystem;
class ProgressBarDialog;
class QContextMenuEvent;
class QListWidgetItem;
class QMenu;
class ResourceItemStyleDelegate;
class ResourceListWidget;
class ResourceViewItem;

// The tiles of the current search, with the commands on resources.
class ResourceView : public QWidget
{
    Q_OBJECT
public:
    explicit ResourceView(QWidget *parent = nullptr);
    ~ResourceView() override;
    // One search can call this twice: ResourceViewPanel passes the first screen, then the complete
    // list once the rest is read.
    void setResources(const IResourcePtrList &resList);
    // Tiles are made a page at a time, as scrolling comes near the end.
    bool canFetchMore() const { return mShown < mResList.size(); }
    void fetchMore();
    void setIconScale(double scale);

    // The menus the context-menu signals show; the caller owns them.
    QMenu *makeItemMenu();
    QMenu *makeBlankMenu();

    ResourceListWidget *listWidget() const { return mListWidget; }
    ResourceItemStyleDelegate *delegate() const { return mDelegate; }
    FileSystem *fileSystem() const { return mFileSystem; }
    ProgressBarDialog *progressDialog() const { return mProgressDialog; }
    // The whole result, including resources beyond mShown that have no tile yet.
    IResourcePtrList resources() const { return mResList; }
    // The map is a copy but its pointers are the view's own tiles, so a caller must not delete
    // them.
    QMap<QString, ResourceViewItem *> itemMap() const { return mItemMap; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void onItemSelectionChanged();
    void onItemDoubleClicked(QListWidgetItem *item);
    void onResNameChanged(IResourcePtr res, QString sName);
    void onItemMenuSignal(QContextMenuEvent *event, QListWidgetItem *item);
    void onBlackMenuSignal(QContextMenuEvent *event);
    void onActResRename();
    void onActResMoveToDustbin();
    void onActResMoveFromDustbin();
    void onActResDel();
    void onActResTake();
    void onActResExport();
    void onActBigIcon();
    void onActMiddleIcon();
    void onActSmallIcon();
    void onActSort();
    void onActDefaultAppOpen();
    void onActOpenFilePath();
    void onActCopyResToClicpboard();
    void onFileSystemFileCopyed(QString sSrcFilePath, QString sDesFilePath);
    void onFileSystemFileCopyError(QString sSrcFilePath, QString sDesFilePath);
    void onFileSystemProcessBegin(int max);
    void onFileSystemProcessProcessing(int n);
    void onFileSystemProcessFinished(int max);
    // The image comes with a resource id, the same id a tile hands to ThumbnailLoader when it
    // asks.
    void onThumbnailLoaded(const QString &resourceId, const QImage &image);
    void fetchWhileNearTheEnd();

private:
    IResourcePtrList selectedResources() const;
    QStringList selectedPaths() const;
    // Type of the last selected folder, -1 with none selected.
    int currentFolderType() const;
    void removeFromSelectedFolders();

    ResourceListWidget *mListWidget = nullptr;
    ResourceItemStyleDelegate *mDelegate = nullptr;
    QMap<QString, ResourceViewItem *> mItemMap;
    IResourcePtrList mResList;
    // With 600 resources and 240 here, canFetchMore() is true; at 600, or with an empty list, it
    // is false.
    int mShown = 0;
    FileSystem *mFileSystem = nullptr;
    ProgressBarDialog *mProgressDialog = nullptr;
};

#pragma once

#include "IFolder.h"
#include "IResFolderRelation.h"
#include "IResource.h"
#include "ResourceSearchProcess.h"

#include <QMap>
#include <QWidget>

class DustbinEmptyTipView;
class LibrarySearcher;
class QTimer;
class QLineEdit;
class ResourceAddTipView;
class ResourceView;
class SearchTypeLabel;

// Search bar over the resource view: decides which resources the view shows.
class ResourceViewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ResourceViewPanel(QWidget *parent = nullptr);
    void refreshSearch();

    ResourceView *resourceView() const { return mResourceView; }
    ResourceAddTipView *addTipView() const { return mAddTipView; }
    DustbinEmptyTipView *dustbinTipView() const { return mDustbinTipView; }
    QLineEdit *searchLineEdit() const { return mSearchLineEdit; }
    QMap<int, SearchTypeLabel *> searchTypeLabels() const { return mSearchTypeLabels; }

private Q_SLOTS:
    void onSearchTypeSelectButtonClicked();
    void onSearchParamLineEditChanged(QString text);
    void onResourceListAdd(IResourcePtrList resList);
    void onResourceListRemove(IResourcePtrList resList);
    void onFolderSelectChanged(IFolderPtrList folderList);
    void onResFolderRelationAdd(IResFolderRelationPtrList relationList);
    void onResFolderRelationRemove(IResFolderRelationPtrList relationList);
    void onResourceToDustbin(IResourcePtrList resList);
    void onResourceFromDustbin(IResourcePtrList resList);
    void onSettingSortTypeChanged(int type);
    void onTypingPaused();
    void onSearchFinished(quint64 generation, IResourcePtrList found, quint64 count, bool complete);

Q_SIGNALS:
    // The view shows the result of the search for the text typed last.
    void searchShown();

private:
    // Searches the selected folders: the first screen in this thread, the rest (when
    // there is more) on the search thread. No types: all of each folder, unmerged.
    void search(const QString &text);
    void searchFolders(const IFolderPtrList &folders, const QList<int> &types, const QString &text);
    void startSearch(const IFolderPtrList &folders, const QList<int> &types, const QString &text);
    QList<ResourceSearchProcess::Statement> statements(const IFolderPtrList &folders,
                                                       const QList<int> &types, const QString &text,
                                                       int limit = 0) const;
    // How many resources the folders hold, for the empty tips.
    ResourceSearchProcess::Statement countStatement(const IFolderPtrList &folders) const;
    void showFound(const IResourcePtrList &found, quint64 folderCount);
    void updateTipViews(quint64 count);
    void updatePlaceholder();
    void searchIfNotEmpty(int size);
    void onRelationChanged(int size);

    ResourceView *mResourceView = nullptr;
    ResourceAddTipView *mAddTipView = nullptr;
    QLineEdit *mSearchLineEdit = nullptr;
    DustbinEmptyTipView *mDustbinTipView = nullptr;
    QMap<int, SearchTypeLabel *> mSearchTypeLabels;
    // Typing waits for a pause, then searches off this thread.
    QTimer *mTypingPause = nullptr;
    QTimer *mRefreshLater = nullptr;
    LibrarySearcher *mSearcher = nullptr;
};

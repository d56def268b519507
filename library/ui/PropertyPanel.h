#pragma once

#include "IFolder.h"
#include "IResource.h"

#include <QWidget>

class FolderPropertyWidget;
class QFrame;
class QTabWidget;
class ResourceListPropertyWidget;
class ResourceMissingProperty;
class ResourcePropertyWidget;

// The properties column: the selected folder on one tab, the selected
// resources on the other.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget *parent = nullptr);
    void showResource(const IResourcePtr &res);
    void showResources(const IResourcePtrList &resList);
    void showFolder(const IFolderPtr &folder);

    QTabWidget *tabWidget() const { return mTabWidget; }
    FolderPropertyWidget *folderView() const { return mFolderView; }
    ResourcePropertyWidget *resourceView() const { return mResourceView; }
    ResourceMissingProperty *missingView() const { return mMissingView; }
    ResourceListPropertyWidget *listView() const { return mListView; }
    int folderTabIndex() const { return mFolderTabIndex; }
    int resourceTabIndex() const { return mResourceTabIndex; }

private:
    void onResSelectChanged(const IResourcePtrList &resList);
    void onFolderSelectChanged(const IFolderPtrList &folderList);

    QTabWidget *mTabWidget = nullptr;
    QFrame *mFolderPage = nullptr;
    QFrame *mResourcePage = nullptr;
    FolderPropertyWidget *mFolderView = nullptr;
    ResourcePropertyWidget *mResourceView = nullptr;
    ResourceMissingProperty *mMissingView = nullptr;
    ResourceListPropertyWidget *mListView = nullptr;
    int mFolderTabIndex = -1;
    int mResourceTabIndex = -1;
};

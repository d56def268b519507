#include "PropertyPanel.h"

#include "Explorer.h"
#include "FolderPropertyWidget.h"
#include "ResourceListPropertyWidget.h"
#include "ResourceMissingProperty.h"
#include "ResourcePropertyWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTabWidget>

PropertyPanel::PropertyPanel(QWidget *parent) : QWidget(parent)
{
    mTabWidget = new QTabWidget(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mTabWidget);

    mFolderPage = new QFrame;
    auto *folderLayout = new QHBoxLayout(mFolderPage);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    mFolderView = new FolderPropertyWidget;
    folderLayout->addWidget(mFolderView);

    mResourcePage = new QFrame;
    auto *resourceLayout = new QHBoxLayout(mResourcePage);
    resourceLayout->setContentsMargins(0, 0, 0, 0);
    mResourceView = new ResourcePropertyWidget(mResourcePage);
    mMissingView = new ResourceMissingProperty(mResourcePage);
    mListView = new ResourceListPropertyWidget(mResourcePage);
    resourceLayout->addWidget(mResourceView);
    resourceLayout->addWidget(mMissingView);
    resourceLayout->addWidget(mListView);

    mFolderTabIndex = mTabWidget->addTab(mFolderPage, tr("文件夹属性"));
    mResourceTabIndex = mTabWidget->addTab(mResourcePage, tr("资源属性"));

    IExplorer *explorer = Explorer::instance();
    connect(explorer, &IExplorer::resSelectChanged, this, &PropertyPanel::onResSelectChanged);
    connect(explorer, &IExplorer::folderSelectChanged, this, &PropertyPanel::onFolderSelectChanged);
    showResource(IResourcePtr());
    showFolder(IFolderPtr());
}

void PropertyPanel::onResSelectChanged(const IResourcePtrList &resList)
{
    if (resList.size() == 1)
        showResource(resList.first());
    else if (resList.isEmpty())
        showResource(IResourcePtr());
    else
        showResources(resList);
}

void PropertyPanel::onFolderSelectChanged(const IFolderPtrList &folderList)
{
    showFolder(folderList.isEmpty() ? IFolderPtr() : folderList.last());
}

void PropertyPanel::showResource(const IResourcePtr &res)
{
    mResourceView->hide();
    mMissingView->hide();
    mListView->hide();
    if (res)
    {
        mResourceView->setResource(res);
        mResourceView->show();
        mTabWidget->setCurrentIndex(mResourceTabIndex);
    }
    else
    {
        mMissingView->show();
    }
}

void PropertyPanel::showResources(const IResourcePtrList &resList)
{
    mResourceView->hide();
    mMissingView->hide();
    mListView->hide();
    if (resList.size() > 1)
    {
        mListView->setResources(resList);
        mListView->show();
        mTabWidget->setCurrentIndex(mResourceTabIndex);
    }
}

void PropertyPanel::showFolder(const IFolderPtr &folder)
{
    mFolderView->hide();
    if (folder)
    {
        mFolderView->setFolder(folder);
        mFolderView->show();
        mTabWidget->setCurrentIndex(mFolderTabIndex);
    }
    else
    {
        mFolderView->show();
    }
}

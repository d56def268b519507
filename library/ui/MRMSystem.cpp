#include "MRMSystem.h"

#include "ClassificationManagerPanel.h"
#include "CreateDbWidget.h"
#include "Explorer.h"
#include "ICommon.h"
#include "ImportResourceProgressBar.h"
#include "LibraryOpener.h"
#include "PropertyPanel.h"
#include "ResourceDropImporter.h"
#include "ResourceViewPanel.h"
#include "VtFileDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>

MRMSystem::MRMSystem(QWidget *parent) : QFrame(parent)
{
    setWindowTitle(tr("媒体资源管理"));
    auto *layout = new QHBoxLayout(this);
    auto *centre = new QFrame(this);
    mResourceViewPanel = new ResourceViewPanel(this);
    mImportProgressBar = new ImportResourceProgressBar(this);
    mPropertyPanel = new PropertyPanel(this);
    mClassificationPanel = new ClassificationManagerPanel(this);
    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->addWidget(mResourceViewPanel);
    centreLayout->addWidget(mImportProgressBar);
    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setHandleWidth(4);
    layout->addWidget(mSplitter);
    mSplitter->addWidget(mClassificationPanel);
    mSplitter->addWidget(centre);
    mSplitter->addWidget(mPropertyPanel);
    for (int i = 0; i < 3; ++i)
    {
        mSplitter->setStretchFactor(i, i == 1 ? 1 : 0);
        mSplitter->setCollapsible(i, false);
    }

    IExplorer *explorer = Explorer::instance();
    connect(explorer, &IExplorer::dbReplace, this, &MRMSystem::onDbReplace);
    connect(explorer, &IExplorer::resourceAddBegin, this, &MRMSystem::onResourceAddBegin);
    connect(explorer, &IExplorer::resourceAddFinished, this, &MRMSystem::onResourceAddFinished);
    connect(explorer, &IExplorer::resourceAdding, this, &MRMSystem::onResourceAdding);
    mImportProgressBar->hide();
}

void MRMSystem::onNewDb()
{
    if (mImporting)
        return;
    CreateDbWidget dialog;
    dialog.exec();
}

void MRMSystem::onOpenDb()
{
    if (mImporting)
        return;
    const QString path = VtFileDialogs::getOpenFileName(this, QStringLiteral("library"),
                                                        tr("选择库"), tr("资源库文件 (*.db)"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    LibraryOpener::open(path);
}

void MRMSystem::onAddResourceByFile()
{
    if (mImporting)
        return;
    const QStringList paths = VtFileDialogs::getOpenFileNames(
        this, QStringLiteral("libraryResources"), tr("选择资源文件"));
    if (paths.isEmpty())
        return;
    ResourceDropImporter::addReporting(paths, this);
}

void MRMSystem::onAddResourceByFolder()
{
    if (mImporting)
        return;
    QStringList paths, failures;
    if (ResourceDropImporter::chooseFolderFiles(this, paths, failures))
        ResourceDropImporter::addReporting(paths, this, failures);
}

void MRMSystem::onDbReplace()
{
    mResourceViewPanel->refreshSearch();
}

void MRMSystem::onResourceAddBegin(qulonglong resCount)
{
    mImporting = true;
    mImportProgressBar->setMaximum(int(resCount));
    mResourceViewPanel->hide();
    mImportProgressBar->show();
}

void MRMSystem::onResourceAdding(qulonglong resCount)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    mImportProgressBar->setValue(int(resCount));
}

void MRMSystem::onResourceAddFinished(qulonglong)
{
    mImporting = false;
    mResourceViewPanel->show();
    mImportProgressBar->hide();
}

#include "Explorer.h"

#include "FolderManager.h"
#include "FolderSearchProcessAll.h"
#include "FolderSearchProcessFolderId.h"
#include "FolderSearchProcessResId.h"
#include "FolderSelector.h"
#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "LabelManager.h"
#include "LabelSearchProcessAll.h"
#include "LabelSearchProcessInitial.h"
#include "LabelSearchProcessKeyword.h"
#include "LabelSearchProcessResName.h"
#include "LibraryQuery.h"
#include "ResFolderRelationManager.h"
#include "ResLabelRelationManager.h"
#include "ResourceManager.h"
#include "ResourceSearchProcessAll.h"
#include "ResourceSearchProcessInitial.h"
#include "ResourceSearchProcessKeyword.h"
#include "ResourceSearchProcessLabel.h"
#include "ResourceSortProcessCreateDateBigToSmall.h"
#include "ResourceSortProcessCreateDateSmallToBig.h"
#include "ResourceSortProcessFileNameBigToSmall.h"
#include "ResourceSortProcessFileNameSmallToBig.h"
#include "ResourceSortProcessFileSizeBigToSmall.h"
#include "ResourceSortProcessFileSizeSmallToBig.h"
#include "Setting.h"

#include <QSqlError>

IExplorer *Explorer::instance()
{
    static Explorer *explorer = new Explorer;
    return explorer;
}

Explorer::Explorer()
{
    const QString connection = QLatin1String(QSqlDatabase::defaultConnection);
    mDatabase = QSqlDatabase::contains(connection)
                    ? QSqlDatabase::database(connection, false)
                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);

    mResourceManager = new ResourceManager;
    mLabelManager = new LabelManager;
    mResLabelRelationManager = new ResLabelRelationManager;

    mResourceSearch.insert(0, new ResourceSearchProcessKeyword);
    mResourceSearch.insert(1, new ResourceSearchProcessInitial);
    mResourceSearch.insert(2, new ResourceSearchProcessLabel);
    mResourceSearch.insert(5, new ResourceSearchProcessAll);
    mResourceSort.insert(0, nullptr);
    mResourceSort.insert(1, new ResourceSortProcessFileSizeBigToSmall);
    mResourceSort.insert(2, new ResourceSortProcessFileSizeSmallToBig);
    mResourceSort.insert(3, new ResourceSortProcessFileNameBigToSmall);
    mResourceSort.insert(4, new ResourceSortProcessFileNameSmallToBig);
    mResourceSort.insert(5, new ResourceSortProcessCreateDateBigToSmall);
    mResourceSort.insert(6, new ResourceSortProcessCreateDateSmallToBig);
    mLabelSearch.insert(0, new LabelSearchProcessKeyword);
    mLabelSearch.insert(1, new LabelSearchProcessInitial);
    mLabelSearch.insert(2, new LabelSearchProcessResName);
    mLabelSearch.insert(3, new LabelSearchProcessAll);

    mFolderManager = new FolderManager;
    mResFolderRelationManager = new ResFolderRelationManager;
    mFolderSearch.insert(1, new FolderSearchProcessResId);
    mFolderSearch.insert(0, new FolderSearchProcessFolderId);
    mFolderSearch.insert(2, new FolderSearchProcessAll);

    IGlobalSignalManager *hub = GlobalSignalManager::instance();
    connect(hub, &IGlobalSignalManager::resourceAdded, this, &Explorer::onResourceAdd);
    connect(hub, &IGlobalSignalManager::resourceRemoved, this, &Explorer::onResourceRemove);
    connect(hub, &IGlobalSignalManager::resourceNameChanged, this,
            &Explorer::onResourceNameChanged);
    connect(hub, &IGlobalSignalManager::resourceAvailableChanged, this,
            &Explorer::onResourceAvailableChanged);
    connect(hub, &IGlobalSignalManager::resourceDeleteStateChanged, this,
            &Explorer::onResourceDeleteStateChanged);
    connect(hub, &IGlobalSignalManager::resourceToDustbin, this, &Explorer::onResourceToDustbin);
    connect(hub, &IGlobalSignalManager::resourceFromDustbin, this,
            &Explorer::onResourceFromDustbin);
    connect(hub, &IGlobalSignalManager::labelAdded, this, &Explorer::onLabelAdd);
    connect(hub, &IGlobalSignalManager::labelRemoved, this, &Explorer::onLabelRemove);
    connect(hub, &IGlobalSignalManager::labelNameChanged, this, &Explorer::onLabelNameChanged);
    connect(hub, &IGlobalSignalManager::resLabelRelationAdded, this,
            &Explorer::onResLabelRelationAdd);
    connect(hub, &IGlobalSignalManager::resLabelRelationRemoved, this,
            &Explorer::onResLabelRelationRemove);
    connect(hub, &IGlobalSignalManager::folderAdded, this, &Explorer::onFolderAdd);
    connect(hub, &IGlobalSignalManager::folderRemoved, this, &Explorer::onFolderRemove);
    connect(hub, &IGlobalSignalManager::folderNameChanged, this, &Explorer::onFolderNameChanged);
    connect(hub, &IGlobalSignalManager::resFolderRelationAdded, this,
            &Explorer::onResFolderRelationAdd);
    connect(hub, &IGlobalSignalManager::resFolderRelationRemoved, this,
            &Explorer::onResFolderRelationRemove);
    connect(hub, &IGlobalSignalManager::resSelectChanged, this, &Explorer::onResSelectChanged);
    connect(hub, &IGlobalSignalManager::folderSelectChanged, this,
            &Explorer::onFolderSelectChanged);
    connect(hub, &IGlobalSignalManager::resourceAddBegin, this, &IExplorer::resourceAddBegin);
    connect(hub, &IGlobalSignalManager::resourceAdding, this, &IExplorer::resourceAdding);
    connect(hub, &IGlobalSignalManager::resourceAddFinished, this, &IExplorer::resourceAddFinished);
}

// ---- library file ------------------------------------------------------------

bool Explorer::replaceLibrary(const QString &dbPath, bool create, QString &error)
{
    // What was open before, so that a failed attempt can put it back.
    const bool wasOpen = mDatabase.isOpen();
    const QString previousPath = mDatabase.databaseName();

    auto restore = [&] {
        mDatabase.close();
        if (!wasOpen)
            return;
        mDatabase.setDatabaseName(previousPath);
        mDatabase.open();
        // The caller pointed the settings at the new library first: point them back
        // at the one that is open again.
        auto *settings = static_cast<Setting *>(Setting::instance());
        if (mOpenSettings.dbPath == previousPath && settings->resourceDbPath() != previousPath)
        {
            settings->setResourceDbPath(previousPath);
            settings->setValue(QStringLiteral("resourceDbFolder"), mOpenSettings.folder);
            settings->setValue(QStringLiteral("resourceThumbnailFolder"), mOpenSettings.thumbnails);
            QStringList recent = settings->recentlyDbPathList();
            if (dbPath != previousPath && recent.removeAll(dbPath) > 0)
                settings->setRecentlyDbPathList(recent);
        }
    };

    if (mDatabase.isOpen())
        mDatabase.close();
    mDatabase.setDatabaseName(dbPath);
    if (dbPath.isEmpty() || !mDatabase.open())
    {
        error = dbPath.isEmpty() ? QStringLiteral("No database file was given")
                                 : mDatabase.lastError().text();
        restore();
        return false;
    }
    bool ok;
    if (create)
    {
        ok = mResourceManager->createTable(error) && mLabelManager->initTable(error) &&
             mResLabelRelationManager->initTable(error) && mFolderManager->initTable(error) &&
             mResFolderRelationManager->initTable(error);
    }
    else
    {
        ok = mResourceManager->addMissingColumns(error);
    }
    if (!ok)
    {
        restore();
        return false;
    }
    LibraryQuery::ensureIndexes();
    ISettings *settings = Setting::instance();
    mOpenSettings = {settings->resourceDbPath(), settings->resourceDbFolder(),
                     settings->resourceThumbnailFolder()};
    Q_EMIT dbReplace();
    return true;
}

bool Explorer::createLibrary(const QString &dbPath, QString &error)
{
    return replaceLibrary(dbPath, true, error);
}

bool Explorer::openLibrary(const QString &dbPath, QString &error)
{
    return replaceLibrary(dbPath, false, error);
}

bool Explorer::isLibraryOpen()
{
    return mDatabase.isOpen();
}

bool Explorer::inTransaction(const std::function<bool()> &work)
{
    // One commit for a whole operation and its cascades; all or nothing on a crash.
    const bool began = mDatabase.isOpen() && mDatabase.transaction();
    const bool ok = work();
    if (began)
        mDatabase.commit();
    return ok;
}

// ---- resources ---------------------------------------------------------------

IResourcePtrList Explorer::addResources(const QStringList &paths, QString &error)
{
    return mResourceManager->addResources(paths, error);
}

bool Explorer::removeResources(const QStringList &paths, QString &error)
{
    return inTransaction([&] { return mResourceManager->removeResources(paths, error); });
}

bool Explorer::moveResourcesToDustbin(const QStringList &paths, QString &)
{
    return inTransaction([&] { return mResourceManager->moveToDustbin(paths); });
}

bool Explorer::restoreResourcesFromDustbin(const QStringList &paths, QString &)
{
    return inTransaction([&] { return mResourceManager->restoreFromDustbin(paths); });
}

IResourcePtr Explorer::resourceById(const QString &id)
{
    return mResourceManager->resourceById(id);
}

IResourcePtr Explorer::resourceByPath(const QString &path)
{
    return mResourceManager->resourceByPath(ICommon::normalizePath(path));
}

IResourcePtrList Explorer::allResources()
{
    return mResourceManager->allResources();
}

IResourcePtrList Explorer::sortResources(const IResourcePtrList &list, int sortType)
{
    if (sortType == 0)
        return list;
    ResourceSortProcess *sorter = mResourceSort.value(sortType, nullptr);
    return sorter ? sorter->sortResources(list) : list;
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                          const QVariant &value, int sortType)
{
    const QList<int> types = searchTypes.isEmpty() ? QList<int>{5} : searchTypes;
    QMap<QString, IResourcePtr> merged;
    for (int type : types)
    {
        ResourceSearchProcess *search = mResourceSearch.value(type, nullptr);
        if (!search)
            continue;
        for (const IResourcePtr &resource : search->searchResources(this, folder, type, value))
            merged.insert(resource->resourceId(), resource);
    }
    return sortResources(merged.values(), sortType);
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, int searchType,
                                          const QVariant &value, int sortType)
{
    ResourceSearchProcess *search = mResourceSearch.value(searchType, nullptr);
    if (!search)
        return {};
    return sortResources(search->searchResources(this, folder, searchType, value), sortType);
}

// ---- labels ------------------------------------------------------------------

bool Explorer::addLabel(const QString &name, QString &error)
{
    if (!mLabelManager->labelsByName(name).isEmpty())
        return true;
    return !mLabelManager->addLabel(name, error).isNull();
}

bool Explorer::removeLabelsByName(const QString &name, QString &error)
{
    const ILabelPtrList labels = mLabelManager->labelsByName(name);
    bool ok = !labels.isEmpty();
    for (const ILabelPtr &label : labels)
        ok = mLabelManager->removeLabel(label->id(), error) && ok;
    return ok;
}

ILabelPtr Explorer::labelById(const QString &id)
{
    return mLabelManager->labelById(id);
}

ILabelPtrList Explorer::allLabels()
{
    return mLabelManager->allLabels();
}

ILabelPtrList Explorer::queryLabels(const QList<int> &searchTypes, const QVariant &value)
{
    if (searchTypes.isEmpty())
        return {};
    const int type = searchTypes.first();
    LabelSearchProcess *search = mLabelSearch.value(type, nullptr);
    if (!search)
        return {};
    return search->searchLabels(mResourceManager, mLabelManager, mResLabelRelationManager, type,
                                value);
}

bool Explorer::addLabelToResource(const QString &path, const QString &labelName, QString &error)
{
    const IResourcePtr resource = mResourceManager->resourceByPath(path);
    const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
    if (!resource || labels.isEmpty())
        return false;
    bool ok = true;
    for (const ILabelPtr &label : labels)
    {
        QString stepError;
        const IResLabelRelationPtr relation =
            mResLabelRelationManager->addRelation(resource->resourceId(), label->id(), stepError);
        if (!stepError.isEmpty())
        {
            error = stepError;
            ok = false;
        }
        if (relation)
            Q_EMIT resLabelRelationAdd({relation});
    }
    return ok;
}

bool Explorer::removeLabelFromResource(const QString &path, const QString &labelName,
                                       QString &error)
{
    const IResourcePtr resource = mResourceManager->resourceByPath(path);
    if (!resource)
        return false;
    QStringList ids;
    for (const IResLabelRelationPtr &relation :
         mResLabelRelationManager->relationsByResId(resource->resourceId()))
    {
        if (mLabelManager->labelById(relation->labelId())->name() == labelName)
            ids << relation->relationId();
    }
    QString stepError;
    mResLabelRelationManager->removeRelations(ids, stepError);
    bool ok = stepError.isEmpty();
    // A label lives only while some resource carries it.
    for (const ILabelPtr &label : mLabelManager->labelsByName(labelName))
    {
        if (mResLabelRelationManager->relationsByLabelId(label->id()).isEmpty())
            ok = mLabelManager->removeLabel(label->id(), stepError) && ok;
    }
    if (!ok)
        error = stepError;
    return ok;
}

bool Explorer::addLabelToResources(const QStringList &paths, const QString &labelName,
                                   QString &error)
{
    const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
    bool ok = !labels.isEmpty();
    for (const QString &path : paths)
    {
        const IResourcePtr resource = mResourceManager->resourceByPath(path);
        if (!resource)
        {
            ok = false;
            continue;
        }
        for (const ILabelPtr &label : labels)
        {
            QString stepError;
            mResLabelRelationManager->addRelation(resource->resourceId(), label->id(), stepError);
            if (!stepError.isEmpty())
            {
                error = stepError;
                ok = false;
            }
        }
    }
    return ok;
}

bool Explorer::removeLabelFromResources(const QStringList &paths, const QString &labelName,
                                        QString &error)
{
    bool ok = true;
    QStringList ids;
    for (const QString &path : paths)
    {
        const IResourcePtr resource = mResourceManager->resourceByPath(path);
        if (!resource)
        {
            ok = false;
            continue;
        }
        for (const IResLabelRelationPtr &relation :
             mResLabelRelationManager->relationsByResId(resource->resourceId()))
        {
            if (mLabelManager->labelById(relation->labelId())->name() == labelName)
                ids << relation->relationId();
        }
    }
    QString stepError;
    mResLabelRelationManager->removeRelations(ids, stepError);
    if (!stepError.isEmpty())
    {
        error = stepError;
        ok = false;
    }
    return ok;
}

// ---- folders -----------------------------------------------------------------

IFolderPtr Explorer::createFolder(const QString &name, int type, QString &error)
{
    return mFolderManager->addFolder(name, type, error);
}

IFolderPtr Explorer::makeFolder(const QString &name, int type)
{
    return mFolderManager->makeFolder(name, type);
}

bool Explorer::removeFolder(const QString &folderId, QString &error)
{
    return inTransaction([&] {
        // When the folder stays, so do its relations.
        if (!mFolderManager->removeFolder(folderId, error))
            return false;
        for (const IResFolderRelationPtr &relation :
             mResFolderRelationManager->relationsByFolderId(folderId))
            mResFolderRelationManager->removeRelation(relation->relationId(), error);
        return true;
    });
}

IFolderPtr Explorer::folderById(const QString &id)
{
    return mFolderManager->folderById(id);
}

IFolderPtrList Explorer::allFolders()
{
    return mFolderManager->allFolders();
}

IFolderPtrList Explorer::queryFolders(const QList<int> &searchTypes, const QVariant &value)
{
    QMap<QString, IFolderPtr> merged;
    for (int type : searchTypes)
    {
        FolderSearchProcess *search = mFolderSearch.value(type, nullptr);
        if (!search)
            continue;
        for (const IFolderPtr &folder : search->searchFolders(
                 mResourceManager, mFolderManager, mResFolderRelationManager, type, value))
        {
            if (folder)
                merged.insert(folder->id(), folder);
        }
    }
    return merged.values();
}

bool Explorer::addResourcesToFolder(const QStringList &paths, const QString &folderId,
                                    QString &error)
{
    bool ok = true;
    QStringList ids;
    for (const QString &path : paths)
    {
        const IResourcePtr resource = mResourceManager->resourceByPath(path);
        if (resource)
            ids << resource->resourceId();
        else
            ok = false;
    }
    const IFolderPtr folder = mFolderManager->folderById(folderId);
    if (folder->id().isEmpty())
        return false;
    QString stepError;
    mResFolderRelationManager->addRelations(ids, folder->id(), stepError);
    if (!stepError.isEmpty())
    {
        error = stepError;
        ok = false;
    }
    return ok;
}

bool Explorer::removeResourcesFromFolder(const QStringList &paths, const QString &folderId,
                                         QString &error)
{
    bool ok = true;
    IResFolderRelationPtrList removed;
    for (const QString &path : paths)
    {
        const IResourcePtr resource = mResourceManager->resourceByPath(path);
        if (!resource)
        {
            ok = false;
            continue;
        }
        for (const IResFolderRelationPtr &relation :
             mResFolderRelationManager->relationsByFolderId(folderId))
        {
            if (relation->resId() != resource->resourceId())
                continue;
            if (mResFolderRelationManager->removeRelation(relation->relationId(), error))
                removed << relation;
            else
                ok = false;
        }
    }
    Q_EMIT resFolderRelationRemove(removed);
    return ok;
}

// ---- hub notices ---------------------------------------------------------------

void Explorer::onResourceAdd(IResourcePtrList resList)
{
    Q_EMIT resourceAdd(resList);
    QStringList paths;
    for (const IResourcePtr &resource : resList)
        paths << resource->path();
    for (const IFolderPtr &folder : FolderSelector::instance()->selectedFolders())
    {
        if (folder->type() != 0)
            continue;
        QString ignored;
        addResourcesToFolder(paths, folder->id(), ignored);
    }
}

void Explorer::onResourceRemove(IResourcePtrList resList)
{
    QString ignored;
    for (const IResourcePtr &resource : resList)
    {
        QStringList ids;
        for (const IResLabelRelationPtr &relation :
             mResLabelRelationManager->relationsByResId(resource->resourceId()))
            ids << relation->relationId();
        mResLabelRelationManager->removeRelations(ids, ignored);
        for (const IResFolderRelationPtr &relation :
             mResFolderRelationManager->relationsByResId(resource->resourceId()))
            mResFolderRelationManager->removeRelation(relation->relationId(), ignored);
    }
    Q_EMIT resourceRemove(resList);
}

void Explorer::onResourceNameChanged(IResourcePtr res, QString sName)
{
    Q_EMIT resourceNameChanged(res, sName);
}

void Explorer::onResourceAvailableChanged(IResourcePtr res, bool available)
{
    Q_EMIT resourceAvailableChanged(res, available);
}

void Explorer::onResourceDeleteStateChanged(IResourcePtr res, bool b)
{
    Q_EMIT resourceDeleteStateChanged(res, b);
}

void Explorer::onResourceToDustbin(IResourcePtrList resList)
{
    Q_EMIT resourceToDustbin(resList);
}

void Explorer::onResourceFromDustbin(IResourcePtrList resList)
{
    Q_EMIT resourceFromDustbin(resList);
}

void Explorer::onLabelAdd(ILabelPtrList labelList)
{
    Q_EMIT labelAdd(labelList);
}

void Explorer::onLabelRemove(ILabelPtrList labelList)
{
    QStringList ids;
    for (const ILabelPtr &label : labelList)
    {
        for (const IResLabelRelationPtr &relation :
             mResLabelRelationManager->relationsByLabelId(label->id()))
            ids << relation->relationId();
    }
    QString ignored;
    mResLabelRelationManager->removeRelations(ids, ignored);
    Q_EMIT labelRemove(labelList);
}

void Explorer::onLabelNameChanged(ILabelPtr label, QString sName)
{
    Q_EMIT labelNameChanged(label, sName);
}

void Explorer::onResLabelRelationAdd(IResLabelRelationPtrList relationList)
{
    Q_EMIT resLabelRelationAdd(relationList);
}

void Explorer::onResLabelRelationRemove(IResLabelRelationPtrList relationList)
{
    Q_EMIT resLabelRelationRemove(relationList);
}

void Explorer::onFolderAdd(IFolderPtrList folderList)
{
    Q_EMIT folderAdd(folderList);
}

void Explorer::onFolderRemove(IFolderPtrList folderList)
{
    Q_EMIT folderRemove(folderList);
}

void Explorer::onFolderNameChanged(IFolderPtr folder, QString sName)
{
    Q_EMIT folderNameChanged(folder, sName);
}

void Explorer::onResFolderRelationAdd(IResFolderRelationPtrList relationList)
{
    Q_EMIT resFolderRelationAdd(relationList);
}

void Explorer::onResFolderRelationRemove(IResFolderRelationPtrList relationList)
{
    Q_EMIT resFolderRelationRemove(relationList);
}

void Explorer::onResSelectChanged(IResourcePtrList resList)
{
    Q_EMIT resSelectChanged(resList);
}

void Explorer::onFolderSelectChanged(IFolderPtrList folderList)
{
    Q_EMIT folderSelectChanged(folderList);
}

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
#include "LibraryTransaction.h"
#include "ResFolderRelationManager.h"
#include "ResLabelRelationManager.h"
#include "ResourceManager.h"
#include "ResourceNameKeyTable.h"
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
#include <QSqlQuery>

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

bool Explorer::openDatabase()
{
    mDatabase.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Setting::instance()->databaseBusyTimeout()));
    if (!mDatabase.open())
        return false;
    LibraryQuery::tuneConnection(mDatabase);
    return true;
}

bool Explorer::replaceLibrary(const QString &dbPath, bool create, QString &error)
{
    // What was open before, so that a failed attempt can put it back.
    const bool wasOpen = mDatabase.isOpen();
    const QString previousPath = mDatabase.databaseName();

    auto restoreSettings = [&] {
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
    auto restore = [&] {
        mDatabase.close();
        if (!wasOpen)
            return;
        mDatabase.setDatabaseName(previousPath);
        openDatabase();
        restoreSettings();
    };

    // The import in progress keeps writing to the open file until it returns.
    if (busy(error) || LibraryTransaction::isOpen())
    {
        if (error.isEmpty())
            error = QStringLiteral("A change is in progress");
        if (wasOpen)
            restoreSettings();
        return false;
    }

    if (mDatabase.isOpen())
        mDatabase.close();
    mDatabase.setDatabaseName(dbPath);
    if (dbPath.isEmpty() || !openDatabase())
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

// ---- resources ---------------------------------------------------------------

bool Explorer::busy(QString &error) const
{
    if (!mImporting)
        return false;
    error = QStringLiteral("An import is running");
    return true;
}

bool Explorer::change(const std::function<bool(QString &)> &work, QString &error)
{
    mCascadeError.clear();
    return LibraryTransaction::run(
        [&](QString &dbError) {
            const bool ok = work(dbError);
            if (!mCascadeError.isEmpty())
            {
                dbError = mCascadeError;
                return false;
            }
            return ok;
        },
        error);
}

IResourcePtrList Explorer::addResources(const QStringList &paths, QString &error)
{
    if (busy(error))
        return {};
    mImporting = true;
    // Resources added while stored folders are selected go into those folders, in the
    // same transaction as their rows.
    QStringList folderIds;
    for (const IFolderPtr &folder : FolderSelector::instance()->selectedFolders())
    {
        if (folder && folder->type() == 0 && !folderIds.contains(folder->id()))
            folderIds << folder->id();
    }
    QMap<QString, IResFolderRelationPtrList> pending;
    QMap<QString, IResFolderRelationPtrList> committed;
    ResourceManager::AddHooks hooks;
    hooks.inBatch = [&](const IResourcePtrList &batch, QString &dbError) {
        QStringList ids;
        for (const IResourcePtr &resource : batch)
            ids << resource->resourceId();
        for (const QString &folderId : qAsConst(folderIds))
        {
            bool ok = true;
            pending[folderId] << mResFolderRelationManager->insertRelations(ids, folderId, ok,
                                                                            dbError);
            if (!ok)
                return false;
        }
        return true;
    };
    hooks.batchEnded = [&](bool ok) {
        if (ok)
        {
            for (auto it = pending.cbegin(); it != pending.cend(); ++it)
                committed[it.key()] << it.value();
        }
        pending.clear();
    };
    hooks.afterAdded = [&] {
        for (const QString &folderId : qAsConst(folderIds))
        {
            const IResFolderRelationPtrList relations = committed.value(folderId);
            if (!relations.isEmpty())
                Q_EMIT GlobalSignalManager::instance()->resFolderRelationAdded(relations);
        }
    };
    const IResourcePtrList added = mResourceManager->addResources(paths, error, hooks);
    mImporting = false;
    return added;
}

bool Explorer::removeResources(const QStringList &paths, QString &error)
{
    bool removed = false;
    const bool ok = change(
        [&](QString &dbError) {
            bool dbOk = true;
            removed = mResourceManager->removeResources(paths, dbError, dbOk);
            return dbOk;
        },
        error);
    return ok && removed;
}

bool Explorer::moveResourcesToDustbin(const QStringList &paths, QString &error)
{
    bool found = false;
    const bool ok = change(
        [&](QString &dbError) { return mResourceManager->setDeleted(paths, true, found, dbError); },
        error);
    return ok && found;
}

bool Explorer::restoreResourcesFromDustbin(const QStringList &paths, QString &error)
{
    bool found = false;
    const bool ok = change(
        [&](QString &dbError) {
            return mResourceManager->setDeleted(paths, false, found, dbError);
        },
        error);
    return ok && found;
}

IResourcePtr Explorer::resourceById(const QString &id)
{
    return mResourceManager->resourceById(id);
}

IResourcePtr Explorer::resourceByPath(const QString &path)
{
    return mResourceManager->resourceByPath(ICommon::storedPath(path));
}

IResourcePtrList Explorer::allResources()
{
    return mResourceManager->allResources();
}

QString Explorer::orderClause(int sortType, bool merged)
{
    // Stored size and add date, and the stored name key: the database sorts.
    switch (sortType)
    {
    case 1:
        return QStringLiteral(" order by cast(u.resourceSize as integer) desc, u.resourceId");
    case 2:
        return QStringLiteral(" order by cast(u.resourceSize as integer), u.resourceId");
    case 3:
        return QStringLiteral(" order by k.nameKey desc, u.resourceId");
    case 4:
        return QStringLiteral(" order by k.nameKey, u.resourceId");
    case 5:
        return QStringLiteral(" order by u.resourceAddDate desc, u.resourceId");
    case 6:
        return QStringLiteral(" order by u.resourceAddDate, u.resourceId");
    default:
        return merged ? QStringLiteral(" order by u.resourceId") : QString();
    }
}

QString Explorer::sorted(const QString &rows, int sortType, bool merged, int limit)
{
    const bool byName = sortType == 3 || sortType == 4;
    QString text = byName ? QStringLiteral("select u.* from (%1) u left join resourceNameKey k on "
                                           "k.resourceId = u.resourceId")
                                .arg(rows)
                          : QStringLiteral("select u.* from (%1) u").arg(rows);
    text += orderClause(sortType, merged);
    if (limit > 0)
        text += QStringLiteral(" limit %1").arg(limit);
    return text;
}

ResourceSearchProcess::Statement Explorer::resourceStatement(const IFolderPtr &folder,
                                                             const QList<int> &searchTypes,
                                                             const QVariant &value, int sortType,
                                                             bool merged, int limit)
{
    QStringList parts;
    QVariantList values;
    for (int type : searchTypes)
    {
        ResourceSearchProcess *search = mResourceSearch.value(type, nullptr);
        if (!search)
            continue;
        const ResourceSearchProcess::Statement part = search->statement(folder, type, value);
        if (part.text.isEmpty())
            continue;
        parts << part.text;
        values << part.values;
    }
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return {sorted(parts.first(), sortType, merged, limit), values};
    // One statement: the searches' rows merged by the union, sorted by the database. The
    // first rows of a union are among the first rows of its parts.
    if (limit > 0)
    {
        for (QString &part : parts)
            part = QStringLiteral("select * from (%1)").arg(sorted(part, sortType, true, limit));
    }
    const QString rows = QStringLiteral("select * from (%1)")
                             .arg(parts.join(QStringLiteral(") union select * from (")));
    return {sorted(rows, sortType, true, limit), values};
}

IResourcePtrList Explorer::runResourceStatement(const ResourceSearchProcess::Statement &statement)
{
    if (statement.text.isEmpty())
        return {};
    IResourcePtrList rows;
    QString error;
    if (!ResourceManager::fromStatement(
            QSqlDatabase::database(QSqlDatabase::defaultConnection, false), statement.text,
            statement.values, rows, error))
    {
        qWarning("resource query failed: %s", qPrintable(error));
        return {};
    }
    return rows;
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                          const QVariant &value, int sortType)
{
    const QList<int> types = searchTypes.isEmpty() ? QList<int>{5} : searchTypes;
    return runResourceStatement(resourceStatement(folder, types, value, sortType, true));
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, int searchType,
                                          const QVariant &value, int sortType)
{
    return runResourceStatement(resourceStatement(folder, {searchType}, value, sortType, false));
}

quint64 Explorer::countResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                 const QVariant &value)
{
    const QList<int> types = searchTypes.isEmpty() ? QList<int>{5} : searchTypes;
    const ResourceSearchProcess::Statement rows = resourceStatement(folder, types, value, 0, false);
    if (rows.text.isEmpty())
        return 0;
    QSqlQuery query{QSqlDatabase()};
    QString error;
    if (!LibraryQuery::run(query, QStringLiteral("select count(*) from (%1)").arg(rows.text),
                           rows.values, error) ||
        !query.next())
        return 0;
    return query.value(0).toULongLong();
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
    if (labels.isEmpty())
        return false;
    return change(
        [&](QString &dbError) {
            for (const ILabelPtr &label : labels)
            {
                if (!mLabelManager->removeLabel(label->id(), dbError))
                    return false;
            }
            return true;
        },
        error);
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

bool Explorer::relateLabel(const QString &resId, const ILabelPtrList &labels, QString &dbError)
{
    for (const ILabelPtr &label : labels)
    {
        QString stepError;
        const IResLabelRelationPtr relation =
            mResLabelRelationManager->addRelation(resId, label->id(), stepError);
        if (!stepError.isEmpty())
        {
            dbError = stepError;
            return false;
        }
        if (relation)
            LibraryTransaction::afterCommit(
                [this, relation] { Q_EMIT resLabelRelationAdd({relation}); });
    }
    return true;
}

bool Explorer::addLabelToResource(const QString &path, const QString &labelName, QString &error)
{
    const IResourcePtr resource = mResourceManager->resourceByPath(path);
    const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
    if (!resource || labels.isEmpty())
        return false;
    return change(
        [&](QString &dbError) { return relateLabel(resource->resourceId(), labels, dbError); },
        error);
}

QStringList Explorer::labelRelationIds(const QString &resId, const QString &labelName)
{
    QStringList ids;
    for (const IResLabelRelationPtr &relation : mResLabelRelationManager->relationsByResId(resId))
    {
        const ILabelPtr label = mLabelManager->labelById(relation->labelId());
        if (label && label->name() == labelName)
            ids << relation->relationId();
    }
    return ids;
}

bool Explorer::removeLabelFromResource(const QString &path, const QString &labelName,
                                       QString &error)
{
    const IResourcePtr resource = mResourceManager->resourceByPath(path);
    if (!resource)
        return false;
    return change(
        [&](QString &dbError) {
            if (!mResLabelRelationManager->removeRelations(
                    labelRelationIds(resource->resourceId(), labelName), dbError))
                return false;
            // A label lives only while some resource carries it.
            for (const ILabelPtr &label : mLabelManager->labelsByName(labelName))
            {
                if (mResLabelRelationManager->relationsByLabelId(label->id()).isEmpty() &&
                    !mLabelManager->removeLabel(label->id(), dbError))
                    return false;
            }
            return true;
        },
        error);
}

IResourcePtrList Explorer::resourcesOfPaths(const QStringList &paths, bool &allFound)
{
    return mResourceManager->resourcesByPaths(paths, allFound);
}

bool Explorer::addLabelToResources(const QStringList &paths, const QString &labelName,
                                   QString &error)
{
    const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
    bool allFound = !labels.isEmpty();
    const bool ok = change(
        [&](QString &dbError) {
            QStringList ids;
            for (const IResourcePtr &resource : resourcesOfPaths(paths, allFound))
                ids << resource->resourceId();
            for (const ILabelPtr &label : labels)
            {
                bool stored = true;
                mResLabelRelationManager->addRelations(ids, label->id(), stored, dbError);
                if (!stored)
                    return false;
            }
            return true;
        },
        error);
    return ok && allFound;
}

bool Explorer::removeLabelFromResources(const QStringList &paths, const QString &labelName,
                                        QString &error)
{
    bool allFound = true;
    const bool ok = change(
        [&](QString &dbError) {
            QStringList ids;
            for (const IResourcePtr &resource : resourcesOfPaths(paths, allFound))
                ids << labelRelationIds(resource->resourceId(), labelName);
            return mResLabelRelationManager->removeRelations(ids, dbError);
        },
        error);
    return ok && allFound;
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
    bool removed = false;
    const bool ok = change(
        [&](QString &dbError) {
            QString folderError;
            removed = mFolderManager->removeFolder(folderId, folderError);
            if (!removed)
                error = folderError;
            // The folder's relations go whatever the folder removal gave.
            for (const IResFolderRelationPtr &relation :
                 mResFolderRelationManager->relationsByFolderId(folderId))
            {
                if (!mResFolderRelationManager->removeRelation(relation->relationId(), dbError))
                    return false;
            }
            return true;
        },
        error);
    return ok && removed;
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
    bool allFound = true;
    QStringList ids;
    for (const IResourcePtr &resource : resourcesOfPaths(paths, allFound))
        ids << resource->resourceId();
    const IFolderPtr folder = mFolderManager->folderById(folderId);
    if (folder->id().isEmpty())
        return false;
    IResFolderRelationPtrList added;
    const bool ok = change(
        [&](QString &dbError) {
            bool stored = true;
            added = mResFolderRelationManager->insertRelations(ids, folder->id(), stored, dbError);
            return stored;
        },
        error);
    if (!ok)
        return false;
    if (!added.isEmpty())
        Q_EMIT GlobalSignalManager::instance()->resFolderRelationAdded(added);
    return allFound;
}

bool Explorer::removeResourcesFromFolder(const QStringList &paths, const QString &folderId,
                                         QString &error)
{
    bool allFound = true;
    IResFolderRelationPtrList removed;
    const bool ok = change(
        [&](QString &dbError) {
            for (const IResourcePtr &resource : resourcesOfPaths(paths, allFound))
            {
                for (const IResFolderRelationPtr &relation :
                     mResFolderRelationManager->relationsByFolderId(folderId))
                {
                    if (relation->resId() != resource->resourceId())
                        continue;
                    if (!mResFolderRelationManager->removeRelation(relation->relationId(), dbError))
                        return false;
                    removed << relation;
                }
            }
            return true;
        },
        error);
    if (!ok)
        return false;
    Q_EMIT resFolderRelationRemove(removed);
    return allFound;
}

// ---- hub notices ---------------------------------------------------------------

void Explorer::onResourceAdd(IResourcePtrList resList)
{
    announce([this, resList] { Q_EMIT resourceAdd(resList); });
}

void Explorer::onResourceRemove(IResourcePtrList resList)
{
    for (const IResourcePtr &resource : resList)
    {
        QStringList ids;
        for (const IResLabelRelationPtr &relation :
             mResLabelRelationManager->relationsByResId(resource->resourceId()))
            ids << relation->relationId();
        QString stepError;
        if (!mResLabelRelationManager->removeRelations(ids, stepError))
            mCascadeError = stepError;
        for (const IResFolderRelationPtr &relation :
             mResFolderRelationManager->relationsByResId(resource->resourceId()))
        {
            if (!mResFolderRelationManager->removeRelation(relation->relationId(), stepError))
                mCascadeError = stepError;
        }
    }
    announce([this, resList] { Q_EMIT resourceRemove(resList); });
}

void Explorer::onResourceNameChanged(IResourcePtr res, QString sName)
{
    announce([this, res, sName] { Q_EMIT resourceNameChanged(res, sName); });
}

void Explorer::onResourceAvailableChanged(IResourcePtr res, bool available)
{
    announce([this, res, available] { Q_EMIT resourceAvailableChanged(res, available); });
}

void Explorer::onResourceDeleteStateChanged(IResourcePtr res, bool b)
{
    announce([this, res, b] { Q_EMIT resourceDeleteStateChanged(res, b); });
}

void Explorer::onResourceToDustbin(IResourcePtrList resList)
{
    announce([this, resList] { Q_EMIT resourceToDustbin(resList); });
}

void Explorer::onResourceFromDustbin(IResourcePtrList resList)
{
    announce([this, resList] { Q_EMIT resourceFromDustbin(resList); });
}

void Explorer::onLabelAdd(ILabelPtrList labelList)
{
    announce([this, labelList] { Q_EMIT labelAdd(labelList); });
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
    QString stepError;
    if (!mResLabelRelationManager->removeRelations(ids, stepError))
        mCascadeError = stepError;
    announce([this, labelList] { Q_EMIT labelRemove(labelList); });
}

void Explorer::onLabelNameChanged(ILabelPtr label, QString sName)
{
    announce([this, label, sName] { Q_EMIT labelNameChanged(label, sName); });
}

void Explorer::onResLabelRelationAdd(IResLabelRelationPtrList relationList)
{
    announce([this, relationList] { Q_EMIT resLabelRelationAdd(relationList); });
}

void Explorer::onResLabelRelationRemove(IResLabelRelationPtrList relationList)
{
    announce([this, relationList] { Q_EMIT resLabelRelationRemove(relationList); });
}

void Explorer::onFolderAdd(IFolderPtrList folderList)
{
    announce([this, folderList] { Q_EMIT folderAdd(folderList); });
}

void Explorer::onFolderRemove(IFolderPtrList folderList)
{
    announce([this, folderList] { Q_EMIT folderRemove(folderList); });
}

void Explorer::onFolderNameChanged(IFolderPtr folder, QString sName)
{
    announce([this, folder, sName] { Q_EMIT folderNameChanged(folder, sName); });
}

void Explorer::onResFolderRelationAdd(IResFolderRelationPtrList relationList)
{
    announce([this, relationList] { Q_EMIT resFolderRelationAdd(relationList); });
}

void Explorer::onResFolderRelationRemove(IResFolderRelationPtrList relationList)
{
    announce([this, relationList] { Q_EMIT resFolderRelationRemove(relationList); });
}

void Explorer::onResSelectChanged(IResourcePtrList resList)
{
    Q_EMIT resSelectChanged(resList);
}

void Explorer::onFolderSelectChanged(IFolderPtrList folderList)
{
    Q_EMIT folderSelectChanged(folderList);
}

void Explorer::announce(const std::function<void()> &signal)
{
    LibraryTransaction::afterCommit(signal);
}

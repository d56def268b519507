/*
 * Ties the library's managers and searches to one SQLite connection and tells the program what
 * changed. replaceLibrary opens or creates a file and goes back to the previous one on failure.
 * Changes that take several steps run through change(), as one transaction, while resource queries
 * are built as a single SQL statement that the database also sorts. Notices from the global hub
 * arrive in the slots at the end; removals delete the dependent relations there, and notices of
 * stored changes go on through announce. mCascadeError carries a failure from those slots back to
 * change().
 */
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
#include "LibraryCounter.h"
#include "LibraryUpkeep.h"
#include "Setting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <unistd.h>

// Whether the open library has the name key table. replaceLibrary sets it for each library it
// opens; orderClause and sorted read it, because a statement that joins a table the file does not
// have would fail.
bool Explorer::sNameKeys = true;

IExplorer *Explorer::instance()
{
    static Explorer *explorer = new Explorer;
    return explorer;
}

Explorer::Explorer()
{
    const QString connection = QLatin1String(QSqlDatabase::defaultConnection);
    // addDatabase with a name already in use would replace that connection, so an existing one is
    // taken over instead. The false keeps it from being opened here; openDatabase does that once
    // name and options are set.
    mDatabase = QSqlDatabase::contains(connection)
                    ? QSqlDatabase::database(connection, false)
                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);

    mResourceManager = new ResourceManager;
    mLabelManager = new LabelManager;
    mResLabelRelationManager = new ResLabelRelationManager;

    // The keys are the search type numbers that callers pass to queryResources and countResources.
    // Type 5 takes every resource and stands in for an empty list of types. A number without an
    // entry, such as 3 or 4, is skipped by resourceStatement.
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
    // change() reads mCascadeError as soon as its work returns, so the slots that delete relations
    // must run directly, while the work is still going on. A queued connection would report a
    // failure too late.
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
    // The import's progress signals are passed on as they come, without a slot and without waiting
    // for a commit.
    connect(hub, &IGlobalSignalManager::resourceAddBegin, this, &IExplorer::resourceAddBegin);
    connect(hub, &IGlobalSignalManager::resourceAdding, this, &IExplorer::resourceAdding);
    connect(hub, &IGlobalSignalManager::resourceAddFinished, this, &IExplorer::resourceAddFinished);
    // The background pass ends and the file is closed before the program goes.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &Explorer::closeLibrary);
    // aboutToQuit belongs to the event loop; a program that ends without running one still stops
    // the background work here, when the application object is destroyed. The lambda captures
    // nothing because a post routine is a plain function pointer.
    qAddPostRoutine([] {
        LibraryUpkeep::instance()->stop();
        LibraryUpkeep::instance()->waitForFolds();
    });
}

// ---- library file ------------------------------------------------------------

bool Explorer::writable(const QString &dbPath)
{
    // The journal is made beside the file: the folder must take it too. access() also
    // answers for a file system mounted read-only.
    const QByteArray file = QFile::encodeName(dbPath);
    const QByteArray folder = QFile::encodeName(QFileInfo(dbPath).absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return false;
    // A file that does not exist yet counts as writable when its folder is, so that a new library
    // can be created there.
    return ::access(file.constData(), F_OK) != 0 || ::access(file.constData(), W_OK) == 0;
}

// Points the connection at a file and opens it, for reading only where the storage demands it. The
// connection must be closed before the call, because Qt applies name and options when it opens.
// mPath and mReadOnly change even if the open fails; replaceLibrary then opens the previous path
// again, which sets them back.
bool Explorer::openDatabase(const QString &path)
{
    mPath = path;
    mReadOnly = !writable(path);
    QString name = path;
    QString options =
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Setting::instance()->databaseBusyTimeout());
    if (mReadOnly)
    {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // Read-only storage cannot take WAL's shared memory: a file whose header still
        // names WAL, with nothing waiting in a -wal file, is read as an unchanging file.
        const QFileInfo wal(path + QStringLiteral("-wal"));
        if (LibraryQuery::walHeader(path) && (!wal.exists() || wal.size() == 0))
        {
            // Percent encoding keeps a ? or # in the path from being read as part of the URI,
            // while slashes stay as they are: "/media/a b.db" becomes
            // "file:/media/a%20b.db?immutable=1". SQLite reads the name as a URI only with the
            // option added below.
            name = QStringLiteral("file:") +
                   QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
                   QStringLiteral("?immutable=1");
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        }
    }
    mDatabase.setDatabaseName(name);
    mDatabase.setConnectOptions(options);
    if (!mDatabase.open())
        return false;
    // At this point the file may still belong to another program. The call with true comes later,
    // after replaceLibrary has accepted it.
    LibraryQuery::tuneConnection(mDatabase, false);
    return true;
}

// Leaves the open library and opens or creates another. On failure it returns false with a text in
// error and tries to reopen the library that was open before. On success it starts the background
// upkeep and emits dbReplace. The order matters: the file is checked before anything is written to
// it, and mPath and mReadOnly still describe the old library until openDatabase runs.
bool Explorer::replaceLibrary(const QString &dbPath, bool create, QString &error)
{
    // What was open before, so that a failed attempt can put it back.
    const bool wasOpen = mDatabase.isOpen();
    // While a library is open its path comes from mPath, since the connection's own name may be
    // the file: URI that openDatabase builds for read-only storage.
    const QString previousPath = wasOpen ? mPath : mDatabase.databaseName();

    auto restoreSettings = [&] {
        // The caller pointed the settings at the new library first: point them back
        // at the one that is open again.
        auto *settings = static_cast<Setting *>(Setting::instance());
        // Only settings that were remembered for this same library may go back, and only if they
        // were moved away from it.
        if (mOpenSettings.dbPath == previousPath && settings->resourceDbPath() != previousPath)
        {
            settings->setResourceDbPath(previousPath);
            settings->setValue(QStringLiteral("resourceDbFolder"), mOpenSettings.folder);
            settings->setValue(QStringLiteral("resourceThumbnailFolder"), mOpenSettings.thumbnails);
            QStringList recent = settings->recentlyDbPathList();
            // The library that failed to open leaves the recent list, unless it is the very one
            // that stays open.
            if (dbPath != previousPath && recent.removeAll(dbPath) > 0)
                settings->setRecentlyDbPathList(recent);
        }
    };
    auto restore = [&] {
        mDatabase.close();
        if (!wasOpen)
            return;
        if (openDatabase(previousPath))
            LibraryQuery::tuneConnection(mDatabase, !mReadOnly);
        restoreSettings();
    };

    // The import in progress keeps writing to the open file until it returns.
    if (busy(error) || LibraryTransaction::isOpen())
    {
        if (error.isEmpty())
            error = QStringLiteral("A change is in progress");
        // Nothing has been closed yet, so only the settings have to go back.
        if (wasOpen)
            restoreSettings();
        return false;
    }

    LibraryUpkeep::instance()->stop();
    if (mDatabase.isOpen())
    {
        // The library being left is folded back into its file in the background: its
        // readers (a search, a count) may still be at work.
        // (Opened again right away, it is left as it is.)
        mDatabase.close();
        // A read-only library cannot be folded. QFileInfo compares the files and not the path
        // texts, so two spellings of one path count as the same library. This has to come before
        // openDatabase, which overwrites mPath and mReadOnly.
        if (!mReadOnly && QFileInfo(mPath) != QFileInfo(dbPath))
            LibraryUpkeep::instance()->foldLater(mPath, Setting::instance()->databaseBusyTimeout());
    }
    if (dbPath.isEmpty() || !openDatabase(dbPath))
    {
        // The error text is taken before restore(), which uses the same connection again and would
        // replace its last error.
        error = dbPath.isEmpty() ? QStringLiteral("No database file was given")
                                 : mDatabase.lastError().text();
        restore();
        return false;
    }
    // Nothing is written before the file is known to be a library (or empty, to create
    // one): a file of another program stays as it was.
    QStringList tables;
    // SQLite opens a file without reading it, so a file that is no database at all is first
    // noticed by this query.
    if (!LibraryQuery::tableNames(mDatabase, tables, error))
    {
        restore();
        return false;
    }
    const bool library = tables.contains(QStringLiteral("resourceMananger"));
    // Three cases pass: a library, with or without create, and a file without tables when create
    // is set. A file that has only other tables is refused even for creation.
    if (!library && (!create || !tables.isEmpty()))
    {
        error = QStringLiteral("%1 is not a media library").arg(dbPath);
        restore();
        return false;
    }
    bool ok;
    if (mReadOnly)
    {
        // Read as it is; every change is refused by the database.
        ok = library;
        // Only an empty file that was to become a new library gets here, since anything else
        // without the library's table was refused above.
        if (!ok)
            error = QStringLiteral("attempt to write a readonly database");
    }
    else if (create)
    {
        LibraryQuery::tuneConnection(mDatabase, true);
        // The steps stop at the first one that fails, which leaves its own text in error.
        ok = mResourceManager->createTable(error) && mLabelManager->initTable(error) &&
             mResLabelRelationManager->initTable(error) && mFolderManager->initTable(error) &&
             mResFolderRelationManager->initTable(error);
    }
    else
    {
        LibraryQuery::tuneConnection(mDatabase, true);
        ok = mResourceManager->addMissingColumns(error);
    }
    if (!ok)
    {
        restore();
        return false;
    }
    // A new library gets its indexes now; an opened one from the background pass (a large
    // library of an earlier version would wait seconds for them).
    if (create && !mReadOnly)
        LibraryQuery::ensureIndexes(mDatabase);
    // The names are read a second time because the steps above may have created tables. The list
    // is emptied first so that no old name decides about the name keys.
    tables.clear();
    QString ignored;
    LibraryQuery::tableNames(mDatabase, tables, ignored);
    sNameKeys = tables.contains(ResourceNameKeyTable::table());
    ISettings *settings = Setting::instance();
    // Remembered as the settings of the library that is now open; a later failed switch puts them
    // back. The caller must therefore have set them for this library before the call.
    mOpenSettings = {settings->resourceDbPath(), settings->resourceDbFolder(),
                     settings->resourceThumbnailFolder()};
    LibraryUpkeep::instance()->start(dbPath, mOpenSettings.thumbnails, !mReadOnly,
                                     settings->databaseBusyTimeout());
    // Emitted last, so that whoever reads the library in answer to it finds the connection, the
    // name key flag and the settings already in place.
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

bool Explorer::isReadOnly() const
{
    // mReadOnly keeps the value of the last attempt to open a file, so it counts only while the
    // database is open.
    return mDatabase.isOpen() && mReadOnly;
}

// Ends the background work first, then closes the file, and last waits for libraries that
// replaceLibrary left to be folded. While a transaction is open the file is not closed here. A
// second call finds the database closed and skips that step.
void Explorer::closeLibrary()
{
    LibraryUpkeep::instance()->stop();
    LibraryCounter::instance()->finish();
    if (!LibraryTransaction::isOpen() && mDatabase.isOpen())
    {
        if (!mReadOnly)
            LibraryQuery::closeFile(mDatabase);
        mDatabase.close();
    }
    LibraryUpkeep::instance()->waitForFolds();
}

// ---- resources ---------------------------------------------------------------

bool Explorer::busy(QString &error) const
{
    // True only while addResources is at work. addResources uses it to refuse a second import and
    // replaceLibrary to refuse a switch of files; the other changes do not ask. When no import
    // runs, error stays as the caller passed it.
    if (!mImporting)
        return false;
    error = QStringLiteral("An import is running");
    return true;
}

// Runs work as one transaction. The hub slots that delete relations run during work and have no
// way to return a failure, so they leave it in mCascadeError. It is checked even when work itself
// succeeded, or a resource could go while its relations stay. Work must not call change() again:
// the inner call would clear an error already noted for the outer one.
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
    // Stays set until the import has returned, and there must be no return between here and the
    // reset at the end, or each later import and library switch would be refused.
    mImporting = true;
    // Resources added while stored folders are selected go into those folders, in the
    // same transaction as their rows.
    QStringList folderIds;
    QMap<QString, QString> folderNames;
    for (const IFolderPtr &folder : FolderSelector::instance()->selectedFolders())
    {
        // The id test keeps a folder that is selected twice from getting its relations twice.
        if (folder && folder->type() == 0 && !folderIds.contains(folder->id()))
        {
            folderIds << folder->id();
            folderNames.insert(folder->id(), folder->name());
        }
    }
    // Relations of the batch in progress wait in pending. batchEnded moves them to committed if
    // the batch was stored and drops them if not, so that afterAdded announces only relations that
    // are in the library.
    QMap<QString, IResFolderRelationPtrList> pending;
    QMap<QString, IResFolderRelationPtrList> committed;
    // The hooks capture local variables by reference, so they may be called only while
    // addResources of the manager is running.
    ResourceManager::AddHooks hooks;
    QStringList folderErrors;
    hooks.inBatch = [&](const IResourcePtrList &batch, QString &dbError) {
        QStringList ids;
        for (const IResourcePtr &resource : batch)
            ids << resource->resourceId();
        // Each batch finds its folders inside its own transaction: a folder another
        // program removed meanwhile gets no relations.
        for (int i = folderIds.size() - 1; i >= 0; --i)
        {
            // The loop runs backwards because removeAt shifts the entries behind it: with three
            // folders, removing index 1 leaves index 0 still to visit and skips nothing. A folder
            // taken out here is not looked up again for later batches, so its error is noted once.
            const IFolderPtr folder = mFolderManager->folderById(folderIds[i]);
            if (!folder || folder->id().isEmpty())
            {
                folderErrors << QStringLiteral("The folder %1 was removed: files added since "
                                               "are not in it")
                                    .arg(folderNames.value(folderIds[i]));
                folderIds.removeAt(i);
            }
        }
        for (const QString &folderId : qAsConst(folderIds))
        {
            bool ok = true;
            pending[folderId] << mResFolderRelationManager->insertRelations(ids, folderId, ok,
                                                                            dbError);
            // One folder whose relations cannot be stored fails the batch; dbError holds the
            // reason.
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
            // One signal for each folder, and none for a folder that got no relations.
            if (!relations.isEmpty())
                Q_EMIT GlobalSignalManager::instance()->resFolderRelationAdded(relations);
        }
    };
    const IResourcePtrList added = mResourceManager->addResources(paths, error, hooks);
    if (!folderErrors.isEmpty())
    {
        // The import's own error comes first, then one line for each folder that was removed. A
        // returned list can therefore be full although error is not empty.
        if (!error.isEmpty())
            folderErrors.prepend(error);
        error = folderErrors.join(QLatin1Char('\n'));
    }
    mImporting = false;
    return added;
}

bool Explorer::removeResources(const QStringList &paths, QString &error)
{
    bool removed = false;
    const bool ok = change(
        [&](QString &dbError) {
            // dbOk tells whether the database work went well, and removed is the manager's own
            // answer. Only dbOk decides about the transaction, so the method can return false
            // although the transaction succeeded.
            bool dbOk = true;
            removed = mResourceManager->removeResources(paths, dbError, dbOk);
            return dbOk;
        },
        error);
    return ok && removed;
}

bool Explorer::moveResourcesToDustbin(const QStringList &paths, QString &error)
{
    // found reports on the paths and ok on the database; both are needed for true. found starts as
    // false, so the result is also false if the work was never run.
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
    // Stored size and add date, and the stored name key: the database sorts. A size not
    // measured yet (a library of an earlier version) is unknown and sorts last.
    const QString nameKey =
        sNameKeys ? QStringLiteral("k.nameKey") : QStringLiteral("u.resourceName");
    switch (sortType)
    {
    case 1:
        // The first term is 0 for a known size and 1 for an unknown one, which puts unknown sizes
        // last in both directions. The cast compares numbers; as text, 1000 would come before 900.
        // The id at the end gives rows of equal size a fixed order.
        return QStringLiteral(" order by ifnull(u.resourceSize, '') = '', cast(u.resourceSize as "
                              "integer) desc, u.resourceId");
    case 2:
        return QStringLiteral(" order by ifnull(u.resourceSize, '') = '', cast(u.resourceSize as "
                              "integer), u.resourceId");
    case 3:
        return QStringLiteral(" order by %1 desc, u.resourceId").arg(nameKey);
    case 4:
        return QStringLiteral(" order by %1, u.resourceId").arg(nameKey);
    case 5:
        return QStringLiteral(" order by u.resourceAddDate desc, u.resourceId");
    case 6:
        return QStringLiteral(" order by u.resourceAddDate, u.resourceId");
    default:
        // Rows merged from several searches get a fixed order by id; a single unsorted search
        // keeps whatever order the database gives.
        return merged ? QStringLiteral(" order by u.resourceId") : QString();
    }
}

QString Explorer::sorted(const QString &rows, int sortType, bool merged, int limit)
{
    // A library opened read-only before it had name keys sorts by the plain name.
    const bool byName = sNameKeys && (sortType == 3 || sortType == 4);
    // The left join keeps a resource that has no row in the key table; an inner join would drop it
    // from the result. The alias k is the one orderClause refers to, so both must test sNameKeys
    // alike.
    QString text = byName ? QStringLiteral("select u.* from (%1) u left join resourceNameKey k on "
                                           "k.resourceId = u.resourceId")
                                .arg(rows)
                          : QStringLiteral("select u.* from (%1) u").arg(rows);
    text += orderClause(sortType, merged);
    if (limit > 0)
        text += QStringLiteral(" limit %1").arg(limit);
    return text;
}

// Builds one statement from the searches named by searchTypes. Unknown types and searches that
// give no text are left out; if none remain, the statement is empty, which the callers take as no
// rows. A limit of 0 means no limit.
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
        // The values are added in the order of the parts, because the placeholders of the joined
        // text are filled from left to right.
        values << part.values;
    }
    if (parts.isEmpty())
        return {};
    // A single search needs no union and follows the caller's merged flag; the union below is
    // always treated as merged.
    if (parts.size() == 1)
        return {sorted(parts.first(), sortType, merged, limit), values};
    // One statement: the searches' rows merged by the union, sorted by the database. The
    // first rows of a union are among the first rows of its parts.
    if (limit > 0)
    {
        // With a limit of 100 and two searches, each part gives at most 100 rows, and the outer
        // statement picks 100 from at most 200. This holds only while parts and whole use the same
        // order, hence the same sortType and merged flag. The extra select is needed because
        // SQLite does not take order by or limit directly in a member of a union.
        for (QString &part : parts)
            part = QStringLiteral("select * from (%1)").arg(sorted(part, sortType, true, limit));
    }
    // union drops identical rows, so a resource that two searches return with the same columns is
    // listed once.
    const QString rows = QStringLiteral("select * from (%1)")
                             .arg(parts.join(QStringLiteral(") union select * from (")));
    return {sorted(rows, sortType, true, limit), values};
}

// Reads the rows through the default connection, which the false keeps from being opened if it is
// closed. A failed query is logged and gives an empty list, so a caller cannot tell it from a
// search without matches.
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

// Only sort types 1 and 2 order by the stored size, so only they bring the sizes up to date first.
// A failure is not fatal: queryResources ignores the result and sorts by the sizes that are
// stored. For a read-only library the failure is expected and not logged.
bool Explorer::refreshSizesFor(int sortType)
{
    if (sortType != 1 && sortType != 2)
        return true;
    QString error;
    const bool ok =
        LibraryUpkeep::refreshSizes(mDatabase, false, LibraryTransaction::isOpen(), error);
    if (!ok && !mReadOnly)
        qWarning("resource sizes not refreshed: %s", qPrintable(error));
    return ok;
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                          const QVariant &value, int sortType)
{
    refreshSizesFor(sortType);
    // An empty list of types means all resources, type 5.
    const QList<int> types = searchTypes.isEmpty() ? QList<int>{5} : searchTypes;
    return runResourceStatement(resourceStatement(folder, types, value, sortType, true));
}

IResourcePtrList Explorer::queryResources(const IFolderPtr &folder, int searchType,
                                          const QVariant &value, int sortType)
{
    refreshSizesFor(sortType);
    // Differs from the list form in passing merged as false: with sort type 0 the rows come
    // without any order by.
    return runResourceStatement(resourceStatement(folder, {searchType}, value, sortType, false));
}

quint64 Explorer::countResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                 const QVariant &value)
{
    const QList<int> types = searchTypes.isEmpty() ? QList<int>{5} : searchTypes;
    // Sort type 0 is passed because the order does not change a count. With several types the
    // union has removed identical rows before they are counted.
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
    // An existing name counts as success, so that adding a label twice does not make a second one.
    if (!mLabelManager->labelsByName(name).isEmpty())
        return true;
    return !mLabelManager->addLabel(name, error).isNull();
}

bool Explorer::removeLabelsByName(const QString &name, QString &error)
{
    const ILabelPtrList labels = mLabelManager->labelsByName(name);
    if (labels.isEmpty())
        return false;
    // Several labels may share the name; they are removed in one change, so a failure at one of
    // them fails the whole. onLabelRemove deletes their relations when the hub reports the
    // removal.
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
    // Only the first type is used; further ones are ignored.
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
        // An error text, not a null relation, marks a failure. A null relation without an error
        // goes on with the next label and is not announced.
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
    // Resource and label are looked up inside the change: one removed meanwhile by
    // another program is never related.
    bool found = true;
    const bool ok = change(
        [&](QString &dbError) {
            const IResourcePtr resource = mResourceManager->resourceByPath(path);
            const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
            found = resource && !labels.isEmpty();
            // Something not found is no database failure, so the work ends well without writing
            // and found turns the result into false.
            if (!found)
                return true;
            return relateLabel(resource->resourceId(), labels, dbError);
        },
        error);
    return ok && found;
}

QStringList Explorer::labelRelationIds(const QString &resId, const QString &labelName)
{
    // Goes from the resource's relations to their labels and compares names, so it finds each
    // relation of the resource whose label has this name.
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
            // The relations go first: the loop below asks whether a label still has any, and this
            // resource's own would keep it alive.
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

// Labels whatever resources the paths lead to, in one change. If some paths are unknown, the
// result is false although the relations for the others have been stored, so false does not mean
// that nothing changed. A label that does not exist fails the change instead, with an error text.
bool Explorer::addLabelToResources(const QStringList &paths, const QString &labelName,
                                   QString &error)
{
    bool allFound = true;
    const bool ok = change(
        [&](QString &dbError) {
            // The label is looked up inside the change: removed meanwhile, nothing is related.
            const ILabelPtrList labels = mLabelManager->labelsByName(labelName);
            if (labels.isEmpty())
            {
                dbError = QStringLiteral("The label %1 does not exist").arg(labelName);
                return false;
            }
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
            // The relation ids of all resources are collected first and removed in one call. As in
            // addLabelToResources, an unknown path makes the result false while the others are
            // still changed.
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
            // A folder that cannot be removed does not fail the work: its text goes straight to
            // error, and the relations are still deleted. The method then returns false through
            // removed.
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
    // A folder found by several searches is kept once, since the map is keyed by id. The result is
    // therefore in the order of the ids and not of the searches.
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
    bool folderFound = true;
    IResFolderRelationPtrList added;
    const bool ok = change(
        [&](QString &dbError) {
            // Folder and resources are looked up inside the change.
            const IFolderPtr folder = mFolderManager->folderById(folderId);
            // A folder object with an empty id counts as not found, as in addResources.
            folderFound = folder && !folder->id().isEmpty();
            if (!folderFound)
                return true;
            QStringList ids;
            for (const IResourcePtr &resource : resourcesOfPaths(paths, allFound))
                ids << resource->resourceId();
            bool stored = true;
            added = mResFolderRelationManager->insertRelations(ids, folder->id(), stored, dbError);
            return stored;
        },
        error);
    if (!ok || !folderFound)
        return false;
    // Sent only after the change has ended well. The hub also leads back to
    // onResFolderRelationAdd, so Explorer's own signal follows from this one.
    if (!added.isEmpty())
        Q_EMIT GlobalSignalManager::instance()->resFolderRelationAdded(added);
    // False if some paths were unknown, though the relations for the others are stored and
    // announced by now.
    return allFound;
}

bool Explorer::removeResourcesFromFolder(const QStringList &paths, const QString &folderId,
                                         QString &error)
{
    bool allFound = true;
    IResFolderRelationPtrList removed;
    const bool ok = change(
        [&](QString &dbError) {
            bool stored = true;
            removed = mResFolderRelationManager->removeResourcesByPaths(paths, folderId, allFound,
                                                                        stored, dbError);
            return stored;
        },
        error);
    if (!ok)
        return false;
    // Emitted by Explorer itself and not through the hub, and also when the list is empty.
    Q_EMIT resFolderRelationRemove(removed);
    return allFound;
}

// ---- hub notices ---------------------------------------------------------------

void Explorer::onResourceAdd(IResourcePtrList resList)
{
    // The lambda holds its own copy of the list, because it may run after this slot has returned.
    // The other slots that announce do the same.
    announce([this, resList] { Q_EMIT resourceAdd(resList); });
}

// Deletes the label and folder relations of removed resources, so that none points to a resource
// that is gone. It runs inside the change that removes the resources. After a failure it goes on
// with the rest, and the last error reaches change() through mCascadeError, which fails the whole
// removal.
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
    // The relations of all removed labels are collected first and deleted in one call; a failure
    // fails the surrounding change, as in onResourceRemove.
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
    // A selection is not stored in the library, so this signal and the next are sent at once and
    // not through announce.
    Q_EMIT resSelectChanged(resList);
}

void Explorer::onFolderSelectChanged(IFolderPtrList folderList)
{
    Q_EMIT folderSelectChanged(folderList);
}

// Hands the signal to LibraryTransaction::afterCommit instead of sending it on the spot, since a
// change that is still under way can fail. The callback must own what it uses; captured references
// to a slot's arguments would be dangling by then.
void Explorer::announce(const std::function<void()> &signal)
{
    LibraryTransaction::afterCommit(signal);
}

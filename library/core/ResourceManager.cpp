/*
 * Keeps the library's table of media files, with a name key stored beside each row, and turns rows
 * into resource objects. Adding probes the files one by one, collects the results and commits them
 * in batches; a resource is announced once its row is committed. Removing deletes the row and its
 * key, and leaves the thumbnail file alone until the transaction has been committed. The prepared
 * queries use Qt's default connection, so they see the uncommitted rows of a transaction running
 * on it. The table has to be set up through createTable or addMissingColumns before the other
 * methods are of use.
 */
#include "ResourceManager.h"

#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "ISqlCommand.h"
#include "LibraryQuery.h"
#include "LibraryTransaction.h"
#include "Resource.h"
#include "ResourceDecodeMedia.h"
#include "ResourceNameKeyTable.h"
#include "ResourceDecodePicture.h"
#include "Setting.h"
#include "SqliteCommand.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {
const QString kType = QStringLiteral("varchar[128]");
// Longest stretch of an add whose rows are not yet committed; each commit lets the
// window take its events (resourceAdding).
const int kCommitIntervalMs = 60;
// Most rows one commit holds.
const int kBatchRows = 500;
// PNG quality of thumbnails: the same pixels as the default, with quicker compression.
const int kThumbnailQuality = 80;
} // namespace

// The prepared statements of one addResources call.
struct ResourceManager::AddBatch
{
    // QSqlQuery takes the application's default connection when it is given an invalid
    // QSqlDatabase.
    QSqlQuery exists{QSqlDatabase()};
    QSqlQuery insert{QSqlDatabase()};
    QStringList insertColumns;
    bool prepared = false;

    // Prepares both statements for reuse over many rows. If either fails, prepared stays false:
    // addResources then leaves out the look-ups, and insertRecord goes through ISqlCommand
    // instead.
    void start(const QString &table)
    {
        // Taken from a default Resource, so the columns have the key order of toRecord();
        // insertRecord binds values by that order.
        insertColumns = Resource().toRecord().keys();
        prepared = exists.prepare(SqliteCommand::keyedSelectStatement(
                       table, QStringLiteral("resourcePath"))) &&
                   insert.prepare(SqliteCommand::insertStatement(table, insertColumns));
        exists.setForwardOnly(true);
    }

    // 1 when the path is stored, 0 when not, -1 with error set when the look-up failed.
    int isStored(const QString &path, QString &error)
    {
        // Each exec() resets the bind position, so this fills the first placeholder again on every
        // call.
        exists.addBindValue(path);
        if (!exists.exec())
        {
            error = exists.lastError().text();
            return -1;
        }
        const bool found = exists.next();
        // Ends the read but keeps the statement prepared, so no open cursor lingers into the
        // commit.
        exists.finish();
        return found ? 1 : 0;
    }
};

// A probed file waiting for its batch's commit.
struct ResourceManager::Pending
{
    IResourcePtr resource;
    SqlValueMap record;
    QString thumbnailMade; // the thumbnail file this add wrote, if any
};

ResourceManager::ResourceManager() : mTable(QStringLiteral("resourceMananger"))
{
    // The list owns these objects until the destructor deletes them. The names, odd spellings
    // included, are those of the table: if one is changed, addMissingColumns adds a new column to
    // an existing library and the old values stay behind in the old one.
    mColumns << new SqlColumn{QStringLiteral("resourceId"), kType, PrimaryKey};
    for (const char *name :
         {"resourcePath", "resourceName", "resouceFeatureCode", "resourceAddDate", "resourceSize",
          "resourceResolutionWidth", "resourceResolutionHeight", "isDelete"})
        mColumns << new SqlColumn{QString::fromLatin1(name), kType, NoConstraint};
}

ResourceManager::~ResourceManager()
{
    qDeleteAll(mColumns);
}

// Never returns null, not even for an empty row. A caller that must tell a missing row apart
// checks the row first, as resourceByPath does.
IResourcePtr ResourceManager::fromRow(const SqlValueMap &row)
{
    auto *resource = new Resource;
    resource->fromRecord(row);
    return IResourcePtr(resource);
}

IResourcePtrList ResourceManager::fromQuery(QSqlQuery &query)
{
    IResourcePtrList list;
    // The column positions are worked out once for the whole result, not again for each row.
    const Resource::Columns columns = Resource::columnsOf(query.record());
    while (query.next())
    {
        auto *resource = new Resource;
        resource->fromQuery(query, columns);
        list << IResourcePtr(resource);
    }
    return list;
}

bool ResourceManager::fromStatement(const QSqlDatabase &db, const QString &text,
                                    const QVariantList &values, IResourcePtrList &rows,
                                    QString &error)
{
    // The driver hands out its connection as a QVariant holding an sqlite3 pointer. Checking the
    // type name keeps another driver's handle from being cast to it; without a driver the empty
    // QVariant leads to the error below.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *sqlite = qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(handle.constData())
                          : nullptr;
    if (!sqlite || !db.isOpen())
    {
        error = QStringLiteral("database not open");
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = text.toUtf8();
    if (sqlite3_prepare_v2(sqlite, sql.constData(), sql.size(), &statement, nullptr) != SQLITE_OK)
    {
        error = QString::fromUtf8(sqlite3_errmsg(sqlite));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
    {
        // Every value is bound as text, whatever the QVariant held. SQLite numbers parameters from
        // 1, and SQLITE_TRANSIENT makes it copy the bytes, which is needed because value is
        // destroyed at the end of each pass.
        const QByteArray value = values[i].toString().toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), value.size(), SQLITE_TRANSIENT);
    }
    const Resource::Columns columns = Resource::columnsOf(statement);
    int rc;
    // Rows are appended as they arrive, so after an error halfway the list still holds the ones
    // read before it, although the result is false.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        auto *resource = new Resource;
        resource->fromStatement(statement, columns);
        rows << IResourcePtr(resource);
    }
    // The message belongs to the connection's latest call, so it is fetched before the statement
    // is finalized.
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(sqlite));
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

IResourcePtrList ResourceManager::addResources(const QStringList &paths, QString &error)
{
    return addResources(paths, error, AddHooks());
}

// The result holds only committed resources, and error may be set beside it: database failures,
// untried paths and skipped files are joined there, one per line. There is no early return, so
// resourceAddBegin is matched by resourceAddFinished even when nothing was added.
IResourcePtrList ResourceManager::addResources(const QStringList &paths, QString &error,
                                               const AddHooks &hooks)
{
    IGlobalSignalManager *hub = GlobalSignalManager::instance();
    Q_EMIT hub->resourceAddBegin(qulonglong(paths.size()));
    IResourcePtrList added;
    QStringList failures;
    int skipped = 0;
    AddBatch batch;
    batch.start(mTable);
    QList<Pending> pending;
    QElapsedTimer sinceCommit;
    sinceCommit.start();

    // Stores the pending files in one transaction with what the hooks add; only
    // committed rows are announced.
    auto commitPending = [&]() -> bool {
        // An empty batch does not restart the timer. After 60 ms of ignored files the next probed
        // file is therefore committed at once.
        if (pending.isEmpty())
            return true;
        IResourcePtrList stored;
        QString dbError;
        const bool ok = LibraryTransaction::run(
            [&](QString &txError) {
                for (const Pending &item : qAsConst(pending))
                {
                    // This second look-up also catches a path listed twice in one batch: neither
                    // copy was stored when it was probed, but the first copy's row is visible here
                    // by the time the second is reached.
                    const int present =
                        batch.prepared ? batch.isStored(item.resource->path(), txError) : 0;
                    if (present < 0)
                        return false;
                    if (present > 0)
                        continue; // stored meanwhile by another writer
                    if (!storeRow(batch, item.record, txError))
                        return false;
                    stored << item.resource;
                }
                // The hook is called only if this batch really stored something; when it returns
                // false, the rows fail with it.
                return !hooks.inBatch || stored.isEmpty() || hooks.inBatch(stored, txError);
            },
            dbError);
        // Called after a failed transaction too, so a hook can drop what it prepared in inBatch.
        if (hooks.batchEnded)
            hooks.batchEnded(ok);
        if (!ok)
        {
            failures << dbError;
            // The rows were not kept, so the thumbnails written for them go as well. Thumbnails
            // that existed before the add have an empty thumbnailMade and stay.
            for (const Pending &item : qAsConst(pending))
            {
                if (!item.thumbnailMade.isEmpty())
                    QFile::remove(item.thumbnailMade);
            }
            stored.clear();
        }
        pending.clear();
        // The number sent is the running total over all batches: after a batch of 3, a batch of 2
        // sends 4 and 5.
        for (const IResourcePtr &resource : qAsConst(stored))
        {
            added << resource;
            Q_EMIT hub->resourceAdding(qulonglong(added.size()));
        }
        sinceCommit.restart();
        return ok;
    };

    int done = 0;
    bool stopped = false;
    for (const QString &path : paths)
    {
        // Counted before the path is looked at, so the path that stops the loop counts as tried: a
        // stop at the fourth of 10 paths reports 6 as not tried.
        ++done;
        QString lookUpError;
        // The look-up and the probe both use this form, so the path compared is the one the
        // resource is built from.
        const QString stored = ICommon::storedPath(path);
        const int present = batch.prepared ? batch.isStored(stored, lookUpError) : 0;
        if (present < 0)
        {
            failures << lookUpError;
            stopped = true;
            break;
        }
        if (present > 0)
            continue;
        Pending item;
        const int state = probe(stored, item);
        if (state == Skipped)
            ++skipped;
        if (state == Probed)
            pending << item;
        // Checked between files, so one slow probe can exceed the interval. Paths that were
        // already stored have left the loop body before this point.
        if ((sinceCommit.elapsed() >= kCommitIntervalMs || pending.size() >= kBatchRows) &&
            !commitPending())
        {
            stopped = true;
            break;
        }
    }
    if (!stopped)
        commitPending();
    if (paths.size() > done)
        failures << QStringLiteral("%1 files were not tried").arg(paths.size() - done);
    if (skipped > 0)
        failures << QStringLiteral("%1 files no longer exist or are not regular files: skipped")
                        .arg(skipped);
    if (!failures.isEmpty())
        error = failures.join(QLatin1Char('\n'));
    mLastSkipped = skipped;
    if (!added.isEmpty())
        Q_EMIT hub->resourceAdded(added);
    if (hooks.afterAdded)
        hooks.afterAdded();
    Q_EMIT hub->resourceAddFinished(qulonglong(added.size()));
    return added;
}

// A failing record ends the transaction with false, so the list is stored as a whole or not at
// all. Unlike addResources, this neither looks for paths already stored nor emits signals; the
// caller passes records that are new.
bool ResourceManager::storeRecords(const QList<SqlValueMap> &records, QString &error)
{
    AddBatch batch;
    batch.start(mTable);
    return LibraryTransaction::run(
        [&](QString &txError) {
            for (const SqlValueMap &record : records)
            {
                if (!storeRow(batch, record, txError))
                    return false;
            }
            return true;
        },
        error);
}

// The row and its key are two writes, so call this inside a transaction, as both callers do;
// otherwise a failing key would leave a row without one.
bool ResourceManager::storeRow(AddBatch &batch, const SqlValueMap &record, QString &error)
{
    return insertRecord(batch, record, error) &&
           ResourceNameKeyTable::store(record.value(QStringLiteral("resourceId")).toString(),
                                       record.value(QStringLiteral("resourceName")).toString(),
                                       error);
}

bool ResourceManager::insertRecord(AddBatch &batch, const SqlValueMap &record, QString &error)
{
    // Values are bound by position, which is right only if the record has exactly the prepared
    // columns in the same order. Any other record gets a statement of its own through ISqlCommand.
    if (batch.prepared && record.keys() == batch.insertColumns)
    {
        for (const QVariant &value : record)
            batch.insert.addBindValue(value);
        if (!batch.insert.exec())
        {
            error = batch.insert.lastError().text();
            return false;
        }
        return true;
    }
    return ISqlCommand::instance()->insert(mTable, record, error);
}

// Reads the file and may write a thumbnail, but leaves the table alone; storing is up to
// commitPending. A picture that cannot be decoded still counts as Probed, with resolution 0 x 0
// and the placeholder as its thumbnail.
int ResourceManager::probe(const QString &path, Pending &item)
{
    const int type = mediaTypeOfPath(path);
    if (type == Unknown)
        return Ignored;
    // A file gone since it was listed, or a path that is now a folder, is never stored.
    const QFileInfo info(path);
    if (type == Directory || !info.isFile())
        return Skipped;

    auto *resource = new Resource(path);
    item.resource = IResourcePtr(resource);
    QSize resolution(0, 0);
    if (type == Video)
    {
        // The decoders keep the result of their latest call, and thumbnail() is asked for further
        // down, so no other file may be decoded in between.
        ResourceDecodeMedia::instance()->DecodeVideoInfo(path.toUtf8().constData());
        resolution = ResourceDecodeMedia::instance()->resolution();
    }
    else if (type == Picture)
    {
        ResourceDecodePicture::instance()->DecodePictureInfo(path.toUtf8().constData());
        resolution = ResourceDecodePicture::instance()->resolution();
    }
    SqlValueMap record = resource->toRecord();
    record.insert(QStringLiteral("resourceAddDate"), QDateTime::currentDateTime());
    record.insert(QStringLiteral("resourceResolutionWidth"), resolution.width());
    record.insert(QStringLiteral("resourceResolutionHeight"), resolution.height());
    record.insert(QStringLiteral("resourceSize"), quint64(info.size()));
    // Written back so that the object given to hooks and signals carries the same date, size and
    // resolution as the row.
    resource->fromRecord(record);
    item.record = record;

    const QString thumbnailPath = resource->thumbnailPath();
    // With a thumbnail already present nothing is written and thumbnailMade stays empty, which
    // keeps a failed batch from deleting that file.
    if (!thumbnailPath.isEmpty() && Resource::existingThumbnailFor(thumbnailPath, path).isEmpty())
    {
        QPixmap thumbnail;
        if (type == Video)
            thumbnail = ResourceDecodeMedia::instance()->thumbnail();
        else if (type == Picture)
            thumbnail = ResourceDecodePicture::instance()->thumbnail();
        else
            thumbnail = QPixmap(mediaTypeIcon(type))
                            .scaled(108, 108, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Without a format name Qt picks one from the file's suffix. A thumbnail that cannot be
        // saved does not fail the add.
        if (!thumbnail.isNull() && thumbnail.save(thumbnailPath, nullptr, kThumbnailQuality))
            item.thumbnailMade = thumbnailPath;
        else
            QFile::remove(thumbnailPath); // a half-written file on a full disk
    }
    return Probed;
}

bool ResourceManager::removeResources(const QStringList &paths, QString &error)
{
    bool dbOk = true;
    return removeResources(paths, error, dbOk);
}

// When the result is false, dbOk tells why: true means that no path had a row, false that a
// statement failed. In the latter case earlier rows may already be deleted and no signal was sent,
// hence the caller's roll-back. A path without a row sets error but does not stop the loop, so
// error can be filled although the result is true.
bool ResourceManager::removeResources(const QStringList &paths, QString &error, bool &dbOk)
{
    dbOk = true;
    IResourcePtrList removed;
    for (const QString &path : paths)
    {
        IResourcePtr resource = removeResource(path, error, dbOk);
        if (!dbOk)
            return false;
        if (resource)
            removed << resource;
    }
    if (removed.isEmpty())
        return false;
    Q_EMIT GlobalSignalManager::instance()->resourceRemoved(removed);
    return true;
}

IResourcePtr ResourceManager::removeResource(const QString &path, QString &error, bool &dbOk)
{
    ISqlCommand *sql = ISqlCommand::instance();
    QString readError;
    // Read before the delete, because the id for the name key and the thumbnail path come from
    // this row.
    const SqlValueMap row = sql->selectRow(mTable, QStringLiteral("resourcePath"), path, readError);
    if (row.isEmpty())
    {
        // An empty row means either no match or a failed read; only readError tells them apart.
        dbOk = readError.isEmpty();
        error = dbOk ? QStringLiteral("No resource has the path %1").arg(path) : readError;
        return {};
    }
    if (!sql->remove(mTable, QStringLiteral("resourcePath"), path, error) ||
        !ResourceNameKeyTable::remove(row.value(QStringLiteral("resourceId")).toString(), error))
    {
        dbOk = false;
        return {};
    }
    IResourcePtr resource = fromRow(row);
    const QString thumbnailPath = resource->thumbnailPath();
    const QString previous = Resource::previousThumbnailPathFor(
        Setting::instance()->resourceThumbnailFolder(), resource->path());
    // Deleting a file cannot be rolled back, so it waits for the commit. By then the row is gone,
    // so the look-ups in isOwnThumbnail no longer find the removed resource itself. The paths are
    // captured by value because the locals have ended by that time.
    if (!thumbnailPath.isEmpty())
        LibraryTransaction::afterCommit([this, thumbnailPath, previous] {
            for (const QString &file : {thumbnailPath, previous})
            {
                if (isOwnThumbnail(file))
                    QFile::remove(file);
            }
        });
    return resource;
}

bool ResourceManager::isOwnThumbnail(const QString &path)
{
    // Only a file of the thumbnail folder itself, never a stored resource's media.
    const QString folder =
        QFileInfo(Setting::instance()->resourceThumbnailFolder()).canonicalFilePath();
    const QFileInfo info(path);
    // The folder's canonical path is empty if it does not exist. The file's own is compared with
    // links resolved, so a link leading out of the folder, or a file in a subfolder, is refused.
    if (folder.isEmpty() || !info.isFile() || info.canonicalPath() != folder)
        return false;
    // Looked up as given and with links resolved, since a resource may be stored under either
    // path.
    return resourceByPath(path).isNull() && resourceByPath(info.canonicalFilePath()).isNull();
}

// Paths without a row are passed over, and found tells whether any had one. A failed write returns
// before found is set and before a signal is sent.
bool ResourceManager::setDeleted(const QStringList &paths, bool deleted, bool &found,
                                 QString &error)
{
    IResourcePtrList marked;
    for (const QString &path : paths)
    {
        IResourcePtr resource = resourceByPath(path);
        if (!resource)
            continue;
        // The cast holds because resourceByPath gets its objects from fromRow, which creates a
        // Resource.
        if (!static_cast<Resource *>(resource.data())->storeDeleted(deleted, error))
            return false;
        marked << resource;
    }
    found = !marked.isEmpty();
    if (!found)
        return true;
    IGlobalSignalManager *hub = GlobalSignalManager::instance();
    if (deleted)
        Q_EMIT hub->resourceToDustbin(marked);
    else
        Q_EMIT hub->resourceFromDustbin(marked);
    return true;
}

// True needs both a successful transaction and at least one stored path. The order of the &&
// matters: found is set while the transaction runs.
bool ResourceManager::moveToDustbin(const QStringList &paths)
{
    bool found = false;
    QString error;
    return LibraryTransaction::run([&](QString &e) { return setDeleted(paths, true, found, e); },
                                   error) &&
           found;
}

bool ResourceManager::restoreFromDustbin(const QStringList &paths)
{
    bool found = false;
    QString error;
    return LibraryTransaction::run([&](QString &e) { return setDeleted(paths, false, found, e); },
                                   error) &&
           found;
}

quint64 ResourceManager::resourceCount()
{
    return ISqlCommand::instance()->count(mTable);
}

IResourcePtrList ResourceManager::allResources()
{
    QSqlQuery query = ISqlCommand::instance()->selectAll(mTable);
    return fromQuery(query);
}

IResourcePtr ResourceManager::resourceByPath(const QString &path)
{
    QString error;
    const SqlValueMap row =
        ISqlCommand::instance()->selectRow(mTable, QStringLiteral("resourcePath"), path, error);
    if (row.isEmpty())
        return {};
    return fromRow(row);
}

// allFound is only ever lowered, so the caller sets it to true first and can carry it through
// several calls. The result follows the input order, but positions shift after a gap: A, B, C
// without a row for B gives A, C. A query that fails to run counts as a missing path.
IResourcePtrList ResourceManager::resourcesByPaths(const QStringList &paths, bool &allFound)
{
    IResourcePtrList found;
    QSqlQuery query{QSqlDatabase()};
    query.setForwardOnly(true);
    if (!query.prepare(SqliteCommand::keyedSelectStatement(mTable, QStringLiteral("resourcePath"))))
    {
        // Without a statement no path can be found, so only an empty list leaves allFound as it
        // was.
        allFound = allFound && paths.isEmpty();
        return found;
    }
    for (const QString &path : paths)
    {
        query.addBindValue(path);
        const IResourcePtrList one = query.exec() ? fromQuery(query) : IResourcePtrList();
        query.finish();
        if (one.isEmpty())
            allFound = false;
        else
            found << one.first();
    }
    return found;
}

IResourcePtr ResourceManager::resourceAt(int position)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRowAt(mTable, position, error));
}

IResourcePtr ResourceManager::resourceById(const QString &id)
{
    QString error;
    return fromRow(
        ISqlCommand::instance()->selectRow(mTable, QStringLiteral("resourceId"), id, error));
}

// The pattern is a bound value, so quotes in it need no care, but its wildcards work: callers
// escape user text first, with the same '/' as named in the statement. By default SQLite's like
// ignores case for ASCII letters only.
IResourcePtrList ResourceManager::searchByName(const QString &pattern, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(
            query,
            QStringLiteral("select * from %1 where resourceName like ? escape '/'").arg(mTable),
            {pattern}, error))
        return {};
    return fromQuery(query);
}

IResourcePtrList ResourceManager::searchByNameContaining(const QString &keyword, QString &error)
{
    // Only the %1 in the middle is replaced: cat gives %cat%, the outer signs staying as
    // wildcards. An empty keyword gives %%, which matches every name.
    return searchByName(QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(keyword)), error);
}

IResourcePtrList ResourceManager::searchByNamePrefix(const QString &keyword, QString &error)
{
    return searchByName(ICommon::escapeLikePattern(keyword) + QStringLiteral("%"), error);
}

void ResourceManager::ensurePathIndex()
{
    // Adding looks every path up first: without an index each look-up reads the table.
    QSqlQuery query{QSqlDatabase()};
    // The result is not checked, as look-ups find the same rows without the index, only slower.
    // The index is not unique, so it does not itself prevent two rows for one path.
    query.exec(QStringLiteral("create index if not exists resourcePathIndex on %1(resourcePath)")
                   .arg(mTable));
}

// The table comes first because the index is built on it. A failure of the name keys is an error
// here, whereas addMissingColumns only logs it.
bool ResourceManager::createTable(QString &error)
{
    if (!LibraryQuery::createTableIfMissing(mTable, mColumns, error))
        return false;
    ensurePathIndex();
    return ResourceNameKeyTable::ensure(error);
}

bool ResourceManager::addMissingColumns(QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    for (const SqlColumn *column : qAsConst(mColumns))
    {
        // Only columns not found are added, so running this on a complete table changes nothing.
        if (!sql->columnExists(mTable, column->name, error) &&
            !sql->addColumn(mTable, *column, error))
            return false;
    }
    ensurePathIndex();
    // The name keys are derived: a library that cannot be written still opens.
    QString keyError;
    if (!ResourceNameKeyTable::ensure(keyError))
        qWarning("library name keys not brought up to date: %s", qPrintable(keyError));
    return true;
}

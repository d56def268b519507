#include "ResourceManager.h"

#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "ISqlCommand.h"
#include "LibraryQuery.h"
#include "Resource.h"
#include "ResourceDecodeMedia.h"
#include "ResourceDecodePicture.h"
#include "SqliteCommand.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {
const QString kType = QStringLiteral("varchar[128]");
// Longest stretch of an add whose rows are not yet committed.
const int kCommitIntervalMs = 250;
// PNG quality of thumbnails: the same pixels as the default, with quicker compression.
const int kThumbnailQuality = 80;
} // namespace

// The prepared statements and the open transaction of one addResources call.
struct ResourceManager::AddBatch
{
    QSqlQuery exists{QSqlDatabase()};
    QSqlQuery insert{QSqlDatabase()};
    QStringList insertColumns;
    bool prepared = false;
    bool inTransaction = false;
    QElapsedTimer sinceCommit;

    void start(const QString &table)
    {
        insertColumns = Resource().toRecord().keys();
        prepared = exists.prepare(SqliteCommand::keyedSelectStatement(
                       table, QStringLiteral("resourcePath"))) &&
                   insert.prepare(SqliteCommand::insertStatement(table, insertColumns));
        exists.setForwardOnly(true);
        inTransaction =
            QSqlDatabase::database(QSqlDatabase::defaultConnection, false).transaction();
        sinceCommit.start();
    }

    // Commits what was added so far once the interval has passed.
    void commitIfDue()
    {
        if (inTransaction && sinceCommit.elapsed() >= kCommitIntervalMs)
        {
            QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
            exists.finish();
            db.commit();
            inTransaction = db.transaction();
            sinceCommit.restart();
        }
    }

    void finish()
    {
        exists.finish();
        if (inTransaction)
            QSqlDatabase::database(QSqlDatabase::defaultConnection, false).commit();
        inTransaction = false;
    }
};

ResourceManager::ResourceManager() : mTable(QStringLiteral("resourceMananger"))
{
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

IResourcePtr ResourceManager::fromRow(const SqlValueMap &row)
{
    auto *resource = new Resource;
    resource->fromRecord(row);
    return IResourcePtr(resource);
}

IResourcePtrList ResourceManager::fromQuery(QSqlQuery &query)
{
    IResourcePtrList list;
    while (query.next())
        list << fromRow(ISqlCommand::recordOf(query));
    return list;
}

IResourcePtrList ResourceManager::addResources(const QStringList &paths, QString &error)
{
    IGlobalSignalManager *hub = GlobalSignalManager::instance();
    Q_EMIT hub->resourceAddBegin(qulonglong(paths.size()));
    IResourcePtrList added;
    AddBatch batch;
    batch.start(mTable);
    for (const QString &path : paths)
    {
        IResourcePtr resource = addResource(ICommon::normalizePath(path), batch, error);
        if (!resource)
            continue;
        added << resource;
        batch.commitIfDue();
        Q_EMIT hub->resourceAdding(qulonglong(added.size()));
    }
    batch.finish();
    if (!added.isEmpty())
        Q_EMIT hub->resourceAdded(added);
    Q_EMIT hub->resourceAddFinished(qulonglong(added.size()));
    return added;
}

IResourcePtr ResourceManager::addResource(const QString &path, AddBatch &batch, QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    if (batch.prepared)
    {
        batch.exists.addBindValue(path);
        if (!batch.exists.exec())
        {
            error = batch.exists.lastError().text();
        }
        else if (batch.exists.next())
        {
            batch.exists.finish();
            return {};
        }
        batch.exists.finish();
    }
    else
    {
        QString existsError;
        if (sql->exists(mTable, QStringLiteral("resourcePath"), path, existsError))
            return {};
        if (!existsError.isEmpty())
            error = existsError;
    }

    auto *resource = new Resource(path);
    IResourcePtr result(resource);
    const int type = resource->mediaType();
    if (type == Unknown)
        return {};

    SqlValueMap record;
    if (type != Directory)
    {
        QSize resolution(0, 0);
        if (type == Video)
        {
            ResourceDecodeMedia::instance()->DecodeVideoInfo(path.toUtf8().constData());
            resolution = ResourceDecodeMedia::instance()->resolution();
        }
        else if (type == Picture)
        {
            ResourceDecodePicture::instance()->DecodePictureInfo(path.toUtf8().constData());
            resolution = ResourceDecodePicture::instance()->resolution();
        }
        record = resource->toRecord();
        record.insert(QStringLiteral("resourceAddDate"), QDateTime::currentDateTime());
        record.insert(QStringLiteral("resourceResolutionWidth"), resolution.width());
        record.insert(QStringLiteral("resourceResolutionHeight"), resolution.height());
        record.insert(QStringLiteral("resourceSize"), quint64(QFileInfo(path).size()));
        resource->fromRecord(record);
    }

    if (batch.prepared && record.keys() == batch.insertColumns)
    {
        for (const QVariant &value : record)
            batch.insert.addBindValue(value);
        if (!batch.insert.exec())
        {
            error = batch.insert.lastError().text();
            return {};
        }
    }
    else if (!sql->insert(mTable, record, error))
    {
        return {};
    }

    const QString thumbnailPath = resource->thumbnailPath();
    if (!thumbnailPath.isEmpty() && !QFile::exists(thumbnailPath))
    {
        QPixmap thumbnail;
        if (type == Video)
            thumbnail = ResourceDecodeMedia::instance()->thumbnail();
        else if (type == Picture)
            thumbnail = ResourceDecodePicture::instance()->thumbnail();
        else
            thumbnail = QPixmap(mediaTypeIcon(type))
                            .scaled(108, 108, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!thumbnail.isNull())
            thumbnail.save(thumbnailPath, nullptr, kThumbnailQuality);
    }
    return result;
}

bool ResourceManager::removeResources(const QStringList &paths, QString &error)
{
    IResourcePtrList removed;
    for (const QString &path : paths)
    {
        IResourcePtr resource = removeResource(path, error);
        if (resource)
            removed << resource;
    }
    if (removed.isEmpty())
        return false;
    Q_EMIT GlobalSignalManager::instance()->resourceRemoved(removed);
    return true;
}

IResourcePtr ResourceManager::removeResource(const QString &path, QString &error)
{
    SqlValueMap row;
    if (!LibraryQuery::removeRow(mTable, QStringLiteral("resourcePath"), path, row, error))
        return {};
    IResourcePtr resource = fromRow(row);
    const QString thumbnailPath = resource->thumbnailPath();
    if (!thumbnailPath.isEmpty())
        QFile::remove(thumbnailPath);
    return resource;
}

bool ResourceManager::setDeleted(const QStringList &paths, bool deleted)
{
    IResourcePtrList found;
    for (const QString &path : paths)
    {
        IResourcePtr resource = resourceByPath(path);
        if (!resource)
            continue;
        resource->setDeleted(deleted);
        found << resource;
    }
    if (found.isEmpty())
        return false;
    IGlobalSignalManager *hub = GlobalSignalManager::instance();
    if (deleted)
        Q_EMIT hub->resourceToDustbin(found);
    else
        Q_EMIT hub->resourceFromDustbin(found);
    return true;
}

bool ResourceManager::moveToDustbin(const QStringList &paths)
{
    return setDeleted(paths, true);
}

bool ResourceManager::restoreFromDustbin(const QStringList &paths)
{
    return setDeleted(paths, false);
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
    query.exec(QStringLiteral("create index if not exists resourcePathIndex on %1(resourcePath)")
                   .arg(mTable));
}

bool ResourceManager::createTable(QString &error)
{
    if (!LibraryQuery::createTableIfMissing(mTable, mColumns, error))
        return false;
    ensurePathIndex();
    return true;
}

bool ResourceManager::addMissingColumns(QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    for (const SqlColumn *column : qAsConst(mColumns))
    {
        if (!sql->columnExists(mTable, column->name, error) &&
            !sql->addColumn(mTable, *column, error))
            return false;
    }
    ensurePathIndex();
    return true;
}

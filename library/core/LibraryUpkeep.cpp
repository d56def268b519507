/*
 * Maintains the library on a low-priority thread with a connection of its own: indexes, name keys,
 * missing sizes, then the thumbnail folder. start ends an earlier pass first; stop sets mStop,
 * interrupts the current statement through mHandle and waits, while the longer steps poll
 * stopped(). Database changes are gathered by reading and then written by runBatched in short
 * transactions, which leaves other connections room to write. foldLater and waitForFolds manage
 * separate threads that fold a library's WAL back into its file.
 */
#include "LibraryUpkeep.h"

#include "LibraryQuery.h"
#include "Resource.h"
#include "ResourceNameKey.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVector>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {
// Rows one transaction of the background pass holds.
const int kBatchRows = 500;

bool exec(QSqlQuery &query, const QString &statement, QString &error)
{
    if (query.exec(statement))
        return true;
    error = query.lastError().text().trimmed();
    return false;
}

// Runs the prepared statement once per row of values, kBatchRows rows per transaction
// (all of them in one when batchRows is 0, none opened when inTransaction).
bool runBatched(const QSqlDatabase &db, const QString &statement, const QVector<QVariantList> &rows,
                int batchRows, bool inTransaction, QString &error,
                const std::function<bool()> &stopped)
{
    // Returning early also avoids taking the write lock when there is nothing to write.
    if (rows.isEmpty())
        return true;
    QSqlQuery query{db};
    QSqlQuery control{db};
    if (!query.prepare(statement))
    {
        error = query.lastError().text().trimmed();
        return false;
    }
    int i = 0;
    while (i < rows.size())
    {
        // Asked between batches only, so a stop keeps the batches already committed and still
        // counts as success.
        if (stopped && stopped())
            return true;
        // For 1200 rows in batches of 500, end becomes 500, 1000 and 1200; with batchRows 0 it is
        // 1200 at once.
        const int end = batchRows > 0 ? std::min(int(rows.size()), i + batchRows) : rows.size();
        if (!inTransaction && !exec(control, QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        for (; i < end; ++i)
        {
            // The values of a row must stand in the order of the statement's placeholders.
            for (const QVariant &value : rows[i])
                query.addBindValue(value);
            if (!query.exec())
            {
                error = query.lastError().text().trimmed();
                // Inside a caller's transaction the rollback is the caller's decision.
                if (!inTransaction)
                    control.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        }
        if (!inTransaction && !exec(control, QStringLiteral("COMMIT"), error))
        {
            // A COMMIT refused as busy leaves the transaction open, and the next BEGIN on this
            // connection would fail.
            control.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return true;
}

qint64 sizeOnDisk(const QString &path)
{
    struct stat st;
    // A missing file, a folder or anything else that is not a regular file has size 0. Symbolic
    // links are followed.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return qint64(st.st_size);
}
} // namespace

LibraryUpkeep *LibraryUpkeep::instance()
{
    static LibraryUpkeep *upkeep = new LibraryUpkeep;
    return upkeep;
}

void LibraryUpkeep::start(const QString &dbPath, const QString &thumbnailFolder, bool writable,
                          int busyTimeoutMs)
{
    // Waits for a pass still running, so that no two passes share mStop and mHandle.
    stop();
    // Lowered after stop, which may have left it at 1; the new pass would otherwise end at its
    // first check.
    mStop.storeRelease(0);
    mThread = QThread::create([this, dbPath, thumbnailFolder, writable, busyTimeoutMs] {
        run(dbPath, thumbnailFolder, writable, busyTimeoutMs);
    });
    mThread->setObjectName(QStringLiteral("library upkeep"));
    connect(mThread, &QThread::finished, this, &LibraryUpkeep::finished);
    mThread->start(QThread::LowPriority);
}

void LibraryUpkeep::stop()
{
    if (!mThread)
        return;
    // Set before the interrupt, so that a step whose statement was broken off finds the flag
    // already raised.
    mStop.storeRelease(1);
    {
        QMutexLocker lock(&mHandleLock);
        // Called under the lock, because run clears mHandle under the same lock before it closes
        // the connection.
        if (mHandle)
            sqlite3_interrupt(mHandle);
    }
    mThread->wait();
    delete mThread;
    mThread = nullptr;
}

void LibraryUpkeep::foldLater(const QString &dbPath, int busyTimeoutMs)
{
    // Folds that have ended are let go first.
    for (int i = mFolds.size() - 1; i >= 0; --i)
    {
        // Going backwards keeps the indexes still to be visited valid after takeAt.
        if (mFolds[i]->isFinished())
            delete mFolds.takeAt(i);
    }
    // The thread works on copies of its arguments and makes its own connection, so it is
    // independent of the library being closed or another being opened meanwhile.
    QThread *fold = QThread::create([dbPath, busyTimeoutMs] {
        const QString connection =
            QStringLiteral("vt_library_fold_%1").arg(quintptr(QThread::currentThreadId()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(dbPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
            if (db.open())
                LibraryQuery::closeFile(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    });
    fold->setObjectName(QStringLiteral("library fold"));
    mFolds << fold;
    fold->start(QThread::LowPriority);
}

void LibraryUpkeep::waitForFolds()
{
    for (QThread *fold : qAsConst(mFolds))
    {
        fold->wait();
        delete fold;
    }
    mFolds.clear();
}

bool LibraryUpkeep::wait(int msecs)
{
    if (!mThread)
        return true;
    // A negative time waits without limit. False means that the pass was still running when the
    // time was up.
    return msecs < 0 ? mThread->wait() : mThread->wait(ulong(msecs));
}

void LibraryUpkeep::run(const QString &dbPath, const QString &thumbnailFolder, bool writable,
                        int busyTimeoutMs)
{
    const QString connection = QStringLiteral("vt_library_upkeep_%1").arg(quintptr(this));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dbPath);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
        if (!writable)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (db.open())
        {
            // False even for a writable pass: only the file mapping is set up, and the journal
            // form stays as the library's own connection chose it.
            LibraryQuery::tuneConnection(db, false);
            const QVariant handle = db.driver()->handle();
            if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            {
                QMutexLocker lock(&mHandleLock);
                mHandle = *static_cast<sqlite3 *const *>(handle.constData());
            }
            QString error;
            if (writable)
                LibraryQuery::ensureIndexes(db);
            // A step that fails leaves a warning and the next ones still run, as none depends on
            // another's result.
            if (writable && !stopped() && !nameKeys(db, error))
                qWarning("library name keys not brought up to date: %s", qPrintable(error));
            if (writable && !stopped() && !missingSizes(db, error))
                qWarning("library sizes not filled: %s", qPrintable(error));
            if (!stopped())
                thumbnails(db, writable ? thumbnailFolder : QString());
        }
        {
            // Withdrawn before the close, so that stop cannot interrupt a connection that no
            // longer exists.
            QMutexLocker lock(&mHandleLock);
            mHandle = nullptr;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool LibraryUpkeep::nameKeys(const QSqlDatabase &db, QString &error)
{
    // Rows another program added or renamed since, read without a lock.
    QSqlQuery query{db};
    query.setForwardOnly(true);
    // The query's "is not" treats null as a value, so a name that is null on one side only counts
    // as changed; with <> such a row would be missed.
    QVector<QVariantList> stale;
    if (!exec(query,
              QStringLiteral("select r.resourceId, r.resourceName from resourceMananger r left "
                             "join resourceNameKey k on k.resourceId = r.resourceId where "
                             "k.resourceId is null or k.resourceName is not r.resourceName"),
              error))
        return false;
    while (query.next() && !stopped())
    {
        const QString name = query.value(1).toString();
        // Ordered like the placeholders of the insert below: key, id, name.
        stale.append({ResourceNameKey::of(name), query.value(0), name});
    }
    // Ends the read, so that the write transactions do not start from its older snapshot of the
    // file.
    query.finish();
    // Stored only while the row still has that name.
    if (!runBatched(db,
                    QStringLiteral("insert or replace into resourceNameKey(resourceId, "
                                   "resourceName, nameKey) select resourceId, resourceName, ? "
                                   "from resourceMananger where resourceId = ? and "
                                   "resourceName = ?"),
                    stale, kBatchRows, false, error, [this] { return stopped(); }))
        return false;
    // Keys of removed rows.
    QVector<QVariantList> orphans;
    if (!exec(query,
              QStringLiteral("select k.resourceId from resourceNameKey k where not exists "
                             "(select 1 from resourceMananger r where r.resourceId = "
                             "k.resourceId)"),
              error))
        return false;
    while (query.next() && !stopped())
        orphans.append({query.value(0), query.value(0)});
    query.finish();
    return runBatched(db,
                      QStringLiteral("delete from resourceNameKey where resourceId = ? and not "
                                     "exists (select 1 from resourceMananger where resourceId = "
                                     "?)"),
                      orphans, kBatchRows, false, error, [this] { return stopped(); });
}

bool LibraryUpkeep::missingSizes(const QSqlDatabase &db, QString &error)
{
    return refreshSizes(db, true, false, error, [this] { return stopped(); });
}

bool LibraryUpkeep::refreshSizes(const QSqlDatabase &db, bool onlyMissing, bool inTransaction,
                                 QString &error, const std::function<bool()> &stopped)
{
    QSqlQuery query{db};
    query.setForwardOnly(true);
    QString statement =
        QStringLiteral("select resourceId, resourcePath, resourceSize from resourceMananger");
    if (onlyMissing)
        statement += QStringLiteral(" where resourceSize is null or resourceSize = ''");
    if (!exec(query, statement, error))
        return false;
    QVector<QVariantList> changed;
    while (query.next())
    {
        // A stop during the read discards the changes gathered so far and is not reported as a
        // failure.
        if (stopped && stopped())
            return true;
        const qint64 size = sizeOnDisk(query.value(1).toString());
        const QString stored = query.value(2).toString();
        // Compared as text: a stored 2048 matches a file of 2048 bytes and is not written. A file
        // that is gone turns an empty size into 0, so a later pass for missing sizes does not pick
        // the row again.
        if (stored != QString::number(size))
            changed.append({size, query.value(0)});
    }
    query.finish();
    // Missing sizes fill in batches; a sort's refresh is one transaction.
    return runBatched(db,
                      QStringLiteral("update resourceMananger set resourceSize = ? where "
                                     "resourceId = ?"),
                      changed, onlyMissing ? kBatchRows : 0, inTransaction, error, stopped);
}

void LibraryUpkeep::thumbnails(const QSqlDatabase &db, const QString &thumbnailFolder)
{
    // A library that cannot be written keeps its thumbnail folder as it is; the
    // previous names are read where they are.
    if (thumbnailFolder.isEmpty())
        return;
    const QDir folder(thumbnailFolder);
    if (!folder.exists())
        return;
    const QDateTime started = QDateTime::currentDateTimeUtc();
    // Listed before the rows are read: a thumbnail of a row committed meanwhile is kept.
    QHash<QString, QDateTime> listed;
    const QStringList suffix{QStringLiteral("*thumbnail.png")};
    for (const QFileInfo &info :
         folder.entryInfoList(suffix, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        listed.insert(info.fileName(), info.lastModified().toUTC());

    QSqlQuery query{db};
    query.setForwardOnly(true);
    QString error;
    if (!exec(query, QStringLiteral("select resourcePath from resourceMananger"), error))
        return;
    QSet<QString> kept;
    while (query.next())
    {
        // Leaves before any deletion: with kept incomplete, thumbnails of rows not read yet would
        // pass for orphans.
        if (stopped())
            return;
        const QString path = query.value(0).toString();
        const QString current =
            QFileInfo(Resource::thumbnailPathFor(thumbnailFolder, path)).fileName();
        kept.insert(current);
        // With the current name present nothing is renamed. A file under the previous name is then
        // not added to kept, and the clean-up below may remove it.
        if (listed.contains(current))
            continue;
        const QString previous =
            QFileInfo(Resource::previousThumbnailPathFor(thumbnailFolder, path)).fileName();
        if (!listed.contains(previous))
            continue;
        if (!QFile::rename(folder.filePath(previous), folder.filePath(current)))
            kept.insert(previous); // still read under that name
    }
    query.finish();

    // Age is counted back from the start of the pass, so a recent file without a row survives; its
    // row may not be committed yet.
    const QDateTime oldest = started.addSecs(-kOrphanAgeSeconds);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
    {
        // Also catches an interrupted read, where next() returned false as it does at the end and
        // kept lacks the remaining rows.
        if (stopped())
            return;
        if (!kept.contains(it.key()) && it.value() < oldest)
            QFile::remove(folder.filePath(it.key()));
    }
}

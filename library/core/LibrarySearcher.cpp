/*
 * Runs searches one at a time in a worker object living on its own thread. start raises mLatest,
 * interrupts the statement in progress and queues Worker::run with the new number. The worker
 * compares its number with latest() before and between statements, and the queued delivery
 * compares it once more in the owner's thread before finished is emitted. First rows may go out as
 * an incomplete result ahead of the full one. The raw SQLite handle is shared by both threads
 * under mHandleLock, which lets the owner interrupt a search.
 */
#include "LibrarySearcher.h"

#include "LibraryQuery.h"
#include "LibraryUpkeep.h"
#include "ResourceManager.h"

#include <QMetaObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

// Used and deleted in the search thread, because its connections belong to the thread that opened
// them. interrupt is the one method the owner calls directly from its own thread.
class LibrarySearcher::Worker : public QObject
{
public:
    explicit Worker(LibrarySearcher *owner) : mOwner(owner) {}
    ~Worker() override
    {
        for (const QString &name : {mConnection, mConnection + QStringLiteral("_sizes")})
        {
            if (!QSqlDatabase::contains(name))
                continue;
            {
                // This copy must be gone before removeDatabase, hence the inner scope.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    void run(quint64 generation, const QString &dbPath,
             const QList<ResourceSearchProcess::Statement> &rows,
             const ResourceSearchProcess::Statement &countStatement,
             const QList<ResourceSearchProcess::Statement> &firstRows, bool refreshSizes)
    {
        // If searches 1, 2 and 3 are queued in quick succession, 1 and 2 end here and only 3 opens
        // the file.
        if (generation != mOwner->latest())
            return; // a newer search is queued
        // A library that cannot be opened is answered with an empty, complete result, so that the
        // receiver is not left waiting.
        if (!open(dbPath))
            return deliver(generation, {}, 0, true);
        // No connection stays open between searches: closing the library can then fold
        // its WAL back into the file.
        struct Closer
        {
            Worker *worker;
            // Runs on each return below, also when the search was overtaken, and after the local
            // db copy has been destroyed.
            ~Closer() { worker->close(); }
        } closer{this};
        if (refreshSizes)
            refreshStoredSizes(dbPath);
        QSqlDatabase db = QSqlDatabase::database(mConnection, false);
        IResourcePtrList first;
        // An empty first part is held back, as it would look like a search without hits before the
        // full one has run.
        if (!firstRows.isEmpty() && runAll(generation, db, firstRows, first) && !first.isEmpty())
            deliver(generation, first, quint64(first.size()), false);
        IResourcePtrList found;
        if (!runAll(generation, db, rows, found))
            return;
        quint64 count = quint64(found.size());
        // The count statement is a second query, so it runs only for an empty result: 12 rows
        // found give the count 12 directly, while none found send the statement's number along
        // with the empty list.
        if (found.isEmpty() && !countStatement.text.isEmpty())
        {
            QSqlQuery query{db};
            QString error;
            if (LibraryQuery::run(query, countStatement.text, countStatement.values, error) &&
                query.next())
                count = query.value(0).toULongLong();
        }
        deliver(generation, found, count, true);
    }

    void close()
    {
        {
            // Cleared under the lock before the connection closes, so interrupt cannot use a
            // handle that SQLite has already freed.
            QMutexLocker lock(&mHandleLock);
            mHandle = nullptr;
        }
        for (const QString &name : {mConnection, mConnection + QStringLiteral("_sizes")})
        {
            if (QSqlDatabase::contains(name))
                QSqlDatabase::database(name, false).close();
        }
    }

    void interrupt()
    {
        // Held during the call itself: SQLite allows an interrupt from another thread only while
        // the connection stays open.
        QMutexLocker lock(&mHandleLock);
        if (mHandle)
            sqlite3_interrupt(mHandle);
    }

private:
    // Sizes are written on a second connection of this thread; the search's own is
    // read-only. A library that cannot be written sorts by the sizes it has.
    void refreshStoredSizes(const QString &dbPath)
    {
        const QString name = mConnection + QStringLiteral("_sizes");
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isOpen() || db.databaseName() != dbPath)
        {
            db.close();
            db.setDatabaseName(dbPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open())
                return;
        }
        QString error;
        LibraryUpkeep::refreshSizes(db, false, false, error);
    }

    // False when a newer search came meanwhile.
    bool runAll(quint64 generation, const QSqlDatabase &db,
                const QList<ResourceSearchProcess::Statement> &statements, IResourcePtrList &found)
    {
        for (const ResourceSearchProcess::Statement &statement : statements)
        {
            if (generation != mOwner->latest())
                return false;
            QString error;
            IResourcePtrList rows;
            // A statement that fails adds nothing and the loop goes on. One interrupted by a newer
            // search is caught by the next comparison with latest().
            if (!statement.text.isEmpty() &&
                ResourceManager::fromStatement(db, statement.text, statement.values, rows, error))
                found << rows;
        }
        return generation == mOwner->latest();
    }

    bool open(const QString &dbPath)
    {
        // The worker's address keeps the connection names of several searchers apart.
        if (mConnection.isEmpty())
            mConnection = QStringLiteral("vt_library_search_%1").arg(quintptr(this));
        QSqlDatabase db = QSqlDatabase::contains(mConnection)
                              ? QSqlDatabase::database(mConnection, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
        if (db.isOpen() && db.databaseName() == dbPath)
            return true;
        {
            QMutexLocker lock(&mHandleLock);
            mHandle = nullptr;
        }
        db.close();
        db.setDatabaseName(dbPath);
        db.setConnectOptions(LibraryQuery::readOnlyOptions(dbPath));
        if (!db.open())
            return false;
        LibraryQuery::tuneConnection(db, false);
        const QVariant v = db.driver()->handle();
        QMutexLocker lock(&mHandleLock);
        // The driver hands its handle over inside a QVariant, and the cast is valid only for this
        // type. With another type mHandle stays null and interrupt does nothing.
        if (qstrcmp(v.typeName(), "sqlite3*") == 0)
            mHandle = *static_cast<sqlite3 *const *>(v.constData());
        return true;
    }

    void deliver(quint64 generation, const IResourcePtrList &found, quint64 count, bool complete)
    {
        // Checked twice: here to spare a useless call, and in the owner's thread because start may
        // raise the number from 4 to 5 while result 4 is still queued.
        if (generation != mOwner->latest())
            return;
        // The lambda holds the owner instead of the worker, so it does not need the worker to
        // exist when it runs.
        LibrarySearcher *owner = mOwner;
        QMetaObject::invokeMethod(
            owner,
            [owner, generation, found, count, complete] {
                if (generation == owner->latest())
                    Q_EMIT owner->finished(generation, found, count, complete);
            },
            Qt::QueuedConnection);
    }

    LibrarySearcher *mOwner;
    QString mConnection;
    QMutex mHandleLock;
    sqlite3 *mHandle = nullptr;
};

LibrarySearcher::LibrarySearcher(QObject *parent) : QObject(parent)
{
    mThread = new QThread;
    mThread->setObjectName(QStringLiteral("library search"));
    mWorker = new Worker(this);
    mWorker->moveToThread(mThread);
    mThread->start();
}

LibrarySearcher::~LibrarySearcher()
{
    // Raising the number makes queued searches return at once and the interrupt ends the running
    // one; otherwise the blocking call below would wait for all of them.
    mLatest.storeRelease(mLatest.loadAcquire() + 1);
    mWorker->interrupt();
    // Has to come before quit, since the deletion needs the thread's event loop.
    QMetaObject::invokeMethod(
        mWorker, [w = mWorker] { delete w; }, Qt::BlockingQueuedConnection);
    mThread->quit();
    mThread->wait();
    delete mThread;
}

void LibrarySearcher::cancel()
{
    mLatest.storeRelease(mLatest.loadAcquire() + 1);
    mWorker->interrupt();
}

quint64 LibrarySearcher::start(const QString &dbPath,
                               const QList<ResourceSearchProcess::Statement> &rows,
                               const ResourceSearchProcess::Statement &countStatement,
                               const QList<ResourceSearchProcess::Statement> &firstRows,
                               bool refreshSizes)
{
    const quint64 generation = mLatest.loadAcquire() + 1;
    // Stored before the interrupt, so that the interrupted search already sees it is outdated and
    // does not go on to its next statement.
    mLatest.storeRelease(generation);
    mWorker->interrupt(); // the running search is stale now
    Worker *worker = mWorker;
    QMetaObject::invokeMethod(
        worker,
        [worker, generation, dbPath, rows, countStatement, firstRows, refreshSizes] {
            worker->run(generation, dbPath, rows, countStatement, firstRows, refreshSizes);
        },
        Qt::QueuedConnection);
    return generation;
}

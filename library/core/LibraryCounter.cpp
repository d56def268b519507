/*
 * Counts the rows a statement would return by wrapping it in a counting select and running that on
 * a pool of one thread. Each request records a fresh generation number as its key's latest; the
 * worker checks it before opening the database, and the queued delivery checks it again before
 * counted is emitted. mPending is lowered by queued calls in the object's thread, for dropped and
 * failed counts too, so waitIdle can rely on it.
 */
#include "LibraryCounter.h"

#include "LibraryQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

LibraryCounter *LibraryCounter::instance()
{
    // Not deleted here, so the post routine can still reach it while the application object goes
    // down.
    static LibraryCounter *counter = new LibraryCounter;
    return counter;
}

LibraryCounter::LibraryCounter()
{
    mPool = new QThreadPool(this);
    mPool->setMaxThreadCount(1);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { finish(); });
    qAddPostRoutine([] { LibraryCounter::instance()->finish(); });
}

void LibraryCounter::count(const QString &key, const ResourceSearchProcess::Statement &rows)
{
    // Read here and passed on as text, because a connection may only be used in the thread that
    // created it.
    const QString dbPath =
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName();
    if (rows.text.isEmpty() || dbPath.isEmpty())
        return;
    const quint64 generation = ++mNext;
    {
        QMutexLocker lock(&mLock);
        mLatest.insert(key, generation);
    }
    ++mPending;
    const QString statement = QStringLiteral("select count(*) from (%1)").arg(rows.text);
    const QVariantList values = rows.values;
    mPool->start([this, key, generation, dbPath, statement, values] {
        quint64 n = 0;
        bool ok = false;
        // A newer count of the same key is queued: this one is not run.
        if (!isLatest(key, generation))
        {
            QMetaObject::invokeMethod(
                this, [this] { --mPending; }, Qt::QueuedConnection);
            return;
        }
        const QString connection =
            QStringLiteral("vt_library_count_%1").arg(quintptr(QThread::currentThreadId()));
        {
            // The inner scope destroys query and db first; removeDatabase requires that no copy of
            // the connection is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(dbPath);
            db.setConnectOptions(LibraryQuery::readOnlyOptions(dbPath));
            if (db.open())
            {
                QSqlQuery query{db};
                QString error;
                ok = LibraryQuery::run(query, statement, values, error) && query.next();
                if (ok)
                    n = query.value(0).toULongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        QMetaObject::invokeMethod(
            this,
            [this, key, generation, n, ok] {
                --mPending;
                if (ok && isLatest(key, generation))
                {
                    {
                        QMutexLocker lock(&mLock);
                        mLatest.remove(key);
                    }
                    Q_EMIT counted(key, n);
                }
            },
            Qt::QueuedConnection);
    });
}

void LibraryCounter::finish()
{
    mPool->waitForDone();
}

bool LibraryCounter::isLatest(const QString &key, quint64 generation)
{
    QMutexLocker lock(&mLock);
    // A key without an entry yields 0, which matches no request, since the first generation handed
    // out is 1.
    return mLatest.value(key) == generation;
}

bool LibraryCounter::waitIdle(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    // Events first: counts asked for by refreshes still queued.
    do
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (timer.elapsed() > msecs)
            return false;
    } while (mPending > 0);
    return true;
}

#pragma once

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QThread;

// What an opened library needs that may take long, on a thread and connection of its
// own so that opening never waits for it: name keys of rows another program added or
// renamed, sizes missing after an upgrade measured from the files, thumbnails under
// their previous names renamed, and thumbnail files of no resource removed. Writes go
// in short transactions, so the GUI thread's changes wait for one batch at most.
class LibraryUpkeep : public QObject
{
    Q_OBJECT
public:
    static LibraryUpkeep *instance();

    // Stops a pass still running, then starts one for this library.
    void start(const QString &dbPath, const QString &thumbnailFolder, bool writable,
               int busyTimeoutMs);
    // Asks the running pass to stop and waits for it.
    void stop();
    // Waits until the running pass has ended; false when msecs passed first.
    bool wait(int msecs = -1);
    // Folds a closed library's WAL back into its file on a thread of its own, waiting
    // there for readers still at work (a switch of libraries never waits for them).
    void foldLater(const QString &dbPath, int busyTimeoutMs);
    // Waits for every fold started (at program end).
    void waitForFolds();

    // Brings the stored sizes to what the files measure now (a missing file is 0):
    // one stat per resource, the changed rows in one transaction (none opened when
    // inTransaction). Only rows without a size when onlyMissing.
    static bool refreshSizes(const QSqlDatabase &db, bool onlyMissing, bool inTransaction,
                             QString &error, const std::function<bool()> &stopped = {});

    // Thumbnail files older than this many seconds and of no resource are removed; a
    // younger one may belong to an import whose batch is not committed yet.
    static constexpr int kOrphanAgeSeconds = 120;

Q_SIGNALS:
    void finished();

private:
    LibraryUpkeep() = default;
    void run(const QString &dbPath, const QString &thumbnailFolder, bool writable,
             int busyTimeoutMs);
    bool nameKeys(const QSqlDatabase &db, QString &error);
    bool missingSizes(const QSqlDatabase &db, QString &error);
    void thumbnails(const QSqlDatabase &db, const QString &thumbnailFolder);
    bool stopped() const { return mStop.loadAcquire() != 0; }

    QThread *mThread = nullptr;
    QList<QThread *> mFolds;
    QAtomicInt mStop{0};
    // The pass's connection, interrupted by stop() in the middle of a long statement.
    QMutex mHandleLock;
    struct sqlite3 *mHandle = nullptr;
};

#pragma once

#include "ResourceSearchProcess.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

class QThreadPool;

// Counts the rows of resource statements on a worker thread, each count on a read-only
// connection of its own, so that folder counts never hold the GUI thread. A newer count
// for the same key makes the older one's result be dropped.
class LibraryCounter : public QObject
{
    Q_OBJECT
public:
    static LibraryCounter *instance();

    // counted(key, n) follows in the GUI thread; nothing when the library is not open.
    void count(const QString &key, const ResourceSearchProcess::Statement &rows);
    // Runs the event loop until every count asked for (also by refreshes still queued)
    // has been delivered or dropped.
    bool waitIdle(int msecs = 30000);
    // Waits for the counts running, without taking events (the library is closing).
    void finish();

Q_SIGNALS:
    void counted(const QString &key, quint64 count);

private:
    LibraryCounter();
    QThreadPool *mPool = nullptr;
    bool isLatest(const QString &key, quint64 generation);
    QMutex mLock; // guards mLatest, read by the worker too
    QHash<QString, quint64> mLatest;
    quint64 mNext = 0;
    int mPending = 0;
};

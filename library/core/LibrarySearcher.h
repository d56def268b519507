#pragma once

#include "IResource.h"
#include "ResourceSearchProcess.h"

#include <QAtomicInteger>
#include <QObject>
#include <QString>

class QThread;

// Runs resource statements on a thread of its own, on a connection of its own to the
// library file, so that the GUI thread never waits for a search. A newer search
// cancels the older ones: a running statement is interrupted and only the newest
// result is delivered.
class LibrarySearcher : public QObject
{
    Q_OBJECT
public:
    explicit LibrarySearcher(QObject *parent = nullptr);
    ~LibrarySearcher() override;

    // Starts a search of the rows of the statements; countStatement counts for the
    // empty tips when nothing was found (else the count is the rows found). Returns the
    // search's number.
    // firstRows, when given, are the first rows of the same search: delivered first, as
    // not complete.
    // refreshSizes: the stored sizes are brought to the files' first (a sort by size).
    quint64 start(const QString &dbPath, const QList<ResourceSearchProcess::Statement> &rows,
                  const ResourceSearchProcess::Statement &countStatement,
                  const QList<ResourceSearchProcess::Statement> &firstRows = {},
                  bool refreshSizes = false);
    quint64 latest() const { return quint64(mLatest.loadAcquire()); }
    // Drops the running search: its result is not delivered.
    void cancel();

Q_SIGNALS:
    // In the thread of the searcher's owner; only for the newest search.
    void finished(quint64 generation, IResourcePtrList resources, quint64 count, bool complete);

private:
    class Worker;
    QThread *mThread = nullptr;
    Worker *mWorker = nullptr;
    QAtomicInteger<quint64> mLatest{0};
};

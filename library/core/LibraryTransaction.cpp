/*
 * Wraps a change in one transaction on the default connection, with a depth counter deciding who
 * begins and commits. run raises gDepth around the work, so a nested run only calls its own work,
 * and afterCommit collects actions in gPending until the outermost commit. Both are plain globals
 * without a lock, so calls have to come from one thread.
 */
#include "LibraryTransaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
int gDepth = 0;
QList<std::function<void()>> gPending;

bool exec(const QString &statement, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (query.exec(statement))
        return true;
    error = query.lastError().text().trimmed();
    if (error.isEmpty())
        error = QStringLiteral("database not open");
    return false;
}
} // namespace

bool LibraryTransaction::isOpen()
{
    return gDepth > 0;
}

void LibraryTransaction::afterCommit(const std::function<void()> &action)
{
    if (gDepth > 0)
        gPending << action;
    else
        action();
}

bool LibraryTransaction::run(const std::function<bool(QString &error)> &work, QString &error)
{
    if (gDepth > 0)
        return work(error);
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    ++gDepth;
    QString workError;
    bool ok = work(workError);
    --gDepth;
    QString ignored;
    if (ok && !exec(QStringLiteral("COMMIT"), workError))
        ok = false;
    if (!ok)
    {
        // A failed COMMIT may leave the transaction open (busy) or already undone (full).
        exec(QStringLiteral("ROLLBACK"), ignored);
        gPending.clear();
        error = workError.isEmpty() ? QStringLiteral("The change was not stored") : workError;
        return false;
    }
    // Copied and cleared first, because an action may call run itself, and that commit would
    // otherwise go through the same list again.
    const QList<std::function<void()>> actions = gPending;
    gPending.clear();
    for (const std::function<void()> &action : actions)
        action();
    return true;
}

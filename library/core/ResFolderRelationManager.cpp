/*
 * Keeps the table that relates resources to folders: adds, removes and looks up relations, and
 * finds the resources of a folder by name. Rows come back as SqlValueMap and pass through fromRow
 * to become relation objects. Changes are announced through GlobalSignalManager after the database
 * call has succeeded, except by insertRelations, which leaves that to its caller. The table must
 * exist before the rest is used, which initTable sees to.
 */
#include "ResFolderRelationManager.h"

#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "ISqlCommand.h"
#include "LibraryQuery.h"
#include "ResFolderRelation.h"
#include "ResourceManager.h"
#include "SqliteCommand.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {
// Put into statements as text, because SQL can't bind a table name; values are bound instead.
const QString kTable = QStringLiteral("resFolderRelationManager");
}

// The columns are allocated here, read by initTable and deleted by the destructor.
ResFolderRelationManager::ResFolderRelationManager()
{
    const QString type = QStringLiteral("varchar[128]");
    mColumns << new SqlColumn{QStringLiteral("relationId"), type, PrimaryKey}
             << new SqlColumn{QStringLiteral("resId"), type, NoConstraint}
             << new SqlColumn{QStringLiteral("folderId"), type, NoConstraint};
}

ResFolderRelationManager::~ResFolderRelationManager()
{
    qDeleteAll(mColumns);
}

// Gives an object even for an empty row, with all ids empty. A lookup that returns such a row
// therefore yields a relation without ids, not null.
IResFolderRelationPtr ResFolderRelationManager::fromRow(const SqlValueMap &row)
{
    auto *relation = new ResFolderRelation;
    relation->fromRecord(row);
    return IResFolderRelationPtr(relation);
}

// The column name goes into the SQL text, so pass only fixed names; the value is bound. The error
// text stays in here, and callers get just the list.
IResFolderRelationPtrList ResFolderRelationManager::select(const QString &column,
                                                           const QString &value) const
{
    QString error;
    IResFolderRelationPtrList list;
    for (const SqlValueMap &row : LibraryQuery::rows(
             QStringLiteral("select * from %1 where %2=?").arg(kTable, column), {value}, error))
        list << fromRow(row);
    return list;
}

IResFolderRelationPtrList ResFolderRelationManager::addRelations(const QStringList &resIds,
                                                                 const QString &folderId,
                                                                 QString &error)
{
    bool ok = true;
    const IResFolderRelationPtrList added = insertRelations(resIds, folderId, ok, error);
    // One signal carries all new relations, and none is sent when nothing was added.
    if (!added.isEmpty())
        Q_EMIT GlobalSignalManager::instance()->resFolderRelationAdded(added);
    return added;
}

IResFolderRelationPtrList ResFolderRelationManager::insertRelations(const QStringList &resIds,
                                                                    const QString &folderId,
                                                                    bool &ok, QString &error)
{
    IResFolderRelationPtrList added;
    for (const SqlValueMap &row :
         LibraryQuery::relatePairs(kTable, QStringLiteral("folderId"), folderId, resIds, ok, error))
        added << fromRow(row);
    return added;
}

// removeRow hands back the deleted row, so the signal can still tell which resource and folder it
// joined.
bool ResFolderRelationManager::removeRelation(const QString &relationId, QString &error)
{
    SqlValueMap row;
    if (!LibraryQuery::removeRow(kTable, QStringLiteral("relationId"), relationId, row, error))
        return false;
    Q_EMIT GlobalSignalManager::instance()->resFolderRelationRemoved({fromRow(row)});
    return true;
}

// Works batch by batch: finds the resources of the paths, reads their relations in this folder,
// deletes them and then announces them. It opens no transaction itself. When a later batch fails,
// ok is false and the list holds the relations of earlier batches, already deleted and announced.
// With no paths the result is empty and ok is true.
IResFolderRelationPtrList ResFolderRelationManager::removeResourcesByPaths(const QStringList &paths,
                                                                           const QString &folderId,
                                                                           bool &allFound, bool &ok,
                                                                           QString &error)
{
    // Every path needs a bound value, and the delete binds one more for the folder, so at most
    // 501, below SQLite's common limit of 999. 1200 paths go in batches of 500, 500 and 200.
    const int kPathsPerBatch = 500;
    ok = true;
    IResFolderRelationPtrList removed;
    for (int from = 0; from < paths.size(); from += kPathsPerBatch)
    {
        const QStringList batch = paths.mid(from, kPathsPerBatch);
        QStringList marks;
        for (int i = 0; i < batch.size(); ++i)
            marks << QStringLiteral("?");
        // Three paths give "?,?,?".
        const QString in = marks.join(QLatin1Char(','));
        QVariantList values;
        for (const QString &path : batch)
            values << path;

        QSqlQuery query{QSqlDatabase()};
        if (!LibraryQuery::run(query,
                               QStringLiteral("select resourceId, resourcePath from "
                                              "resourceMananger where resourcePath in (%1)")
                                   .arg(in),
                               values, error))
        {
            ok = false;
            return removed;
        }
        // The map serves the sort below; the set tells which paths have a resource at all.
        QHash<QString, QString> pathOfId;
        QSet<QString> found;
        while (query.next())
        {
            pathOfId.insert(query.value(0).toString(), query.value(1).toString());
            found.insert(query.value(1).toString());
        }
        for (const QString &path : batch)
        {
            // Only ever set to false here, so the caller must pass it in as true. A path counts as
            // found when its resource exists, even if it isn't in this folder.
            if (!found.contains(path))
                allFound = false;
        }
        // The folder comes first because its mark stands before those of the paths. The select and
        // the delete share this list and the condition.
        QVariantList bound{folderId};
        bound << values;
        const QString inFolder =
            QStringLiteral("folderId = ? and resId in (select resourceId from resourceMananger "
                           "where resourcePath in (%1))")
                .arg(in);
        // A failed read is recognised by its text, so it gets a fresh string: text already in
        // error would look like a failure.
        QString readError;
        // Read before the delete, since the rows are needed afterwards for the result and the
        // signals.
        QList<SqlValueMap> rows = LibraryQuery::rows(
            QStringLiteral("select * from %1 where %2").arg(kTable, inFolder), bound, readError);
        if (!readError.isEmpty())
        {
            error = readError;
            ok = false;
            return removed;
        }
        if (!LibraryQuery::run(query,
                               QStringLiteral("delete from %1 where %2").arg(kTable, inFolder),
                               bound, error))
        {
            ok = false;
            return removed;
        }
        // In the order of the paths, as one relation after another.
        QHash<QString, int> order;
        // A path given twice keeps its last position: for a, b, a the map holds a = 2 and b = 1,
        // so the relations of b come first.
        for (int i = 0; i < batch.size(); ++i)
            order.insert(batch[i], i);
        // Goes from the row's resId to its path and from there to the position; rows of the same
        // path keep the order they were read in.
        std::stable_sort(rows.begin(), rows.end(), [&](const SqlValueMap &a, const SqlValueMap &b) {
            return order.value(pathOfId.value(a.value(QStringLiteral("resId")).toString())) <
                   order.value(pathOfId.value(b.value(QStringLiteral("resId")).toString()));
        });
        for (const SqlValueMap &row : qAsConst(rows))
        {
            const IResFolderRelationPtr relation = fromRow(row);
            removed << relation;
            Q_EMIT GlobalSignalManager::instance()->resFolderRelationRemoved({relation});
        }
    }
    return removed;
}

int ResFolderRelationManager::relationCount()
{
    return int(ISqlCommand::instance()->count(kTable));
}

IResFolderRelationPtr ResFolderRelationManager::relationAt(int position)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRowAt(kTable, position, error));
}

IResFolderRelationPtr ResFolderRelationManager::relationById(const QString &relationId)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRow(kTable, QStringLiteral("relationId"),
                                                      relationId, error));
}

IResFolderRelationPtrList ResFolderRelationManager::relationsByResId(const QString &resId)
{
    return select(QStringLiteral("resId"), resId);
}

IResFolderRelationPtrList ResFolderRelationManager::relationsByFolderId(const QString &folderId)
{
    return select(QStringLiteral("folderId"), folderId);
}

IResFolderRelationPtrList ResFolderRelationManager::allRelations()
{
    QSqlQuery query = ISqlCommand::instance()->selectAll(kTable);
    IResFolderRelationPtrList list;
    while (query.next())
        list << fromRow(ISqlCommand::recordOf(query));
    return list;
}

// Takes a finished LIKE pattern, in which a literal %, _ or / must be escaped with "/". The
// subquery returns a resource once even if several relations join it to the folder, which a join
// would not. A failed query gives an empty list and sets error.
IResourcePtrList ResFolderRelationManager::resourcesInFolder(const QString &folderId,
                                                             const QString &pattern,
                                                             QString &error) const
{
    QSqlQuery query{QSqlDatabase()};
    const QString statement =
        QStringLiteral("select * from resourceMananger where resourceId in (select resId from %1 "
                       "where folderId=?) and resourceName like ? escape '/'")
            .arg(kTable);
    if (!LibraryQuery::run(query, statement, {folderId, pattern}, error))
        return {};
    return ResourceManager::fromQuery(query);
}

IResourcePtrList ResFolderRelationManager::resourcesInFolderContaining(const QString &folderId,
                                                                       const QString &text,
                                                                       QString &error)
{
    // Only %1 is replaced and the outer signs stay: "cat" becomes "%cat%".
    return resourcesInFolder(folderId, QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(text)),
                             error);
}

// With the wildcard only at the end, "cat" becomes "cat%", which matches "catalog" but not
// "bobcat".
IResourcePtrList ResFolderRelationManager::resourcesInFolderStartingWith(const QString &folderId,
                                                                         const QString &text,
                                                                         QString &error)
{
    return resourcesInFolder(folderId, ICommon::escapeLikePattern(text) + QStringLiteral("%"),
                             error);
}

bool ResFolderRelationManager::initTable(QString &error)
{
    return LibraryQuery::createTableIfMissing(kTable, mColumns, error);
}

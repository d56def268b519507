/*
 * Turns a folder into an SQL statement and its rows into resources. searchResources() asks the
 * virtual statement() for the text and leaves the database alone when it is empty; otherwise run()
 * executes it and ResourceManager reads the rows. Subclasses can take resourceQueryForFolder() and
 * wrap its text as a subquery, so bound values have to stay in the order of the question marks.
 */
#include "ResourceSearchProcess.h"

#include "LibraryQuery.h"
#include "ResourceManager.h"

#include <QDebug>
#include <QSqlDatabase>

IResourcePtrList ResourceSearchProcess::searchResources(IExplorer *, const IFolderPtr &folder,
                                                        int type, const QVariant &value)
{
    const Statement found = statement(folder, type, value);
    return found.text.isEmpty() ? IResourcePtrList() : run(found);
}

ResourceSearchProcess::Statement ResourceSearchProcess::statement(const IFolderPtr &, int,
                                                                  const QVariant &) const
{
    return {};
}

// A null flag counts as not deleted. It needs its own test because null = false does not hold in
// SQL, and such rows would drop out. The inner text must be a complete select that yields an
// isDelete column.
QString ResourceSearchProcess::notDeleted(const QString &inner)
{
    return QStringLiteral("select * from (%1) where %2 = false or %3 is null")
        .arg(inner, QStringLiteral("isDelete"), QStringLiteral("isDelete"));
}

ResourceSearchProcess::Statement
ResourceSearchProcess::resourceQueryForFolder(const IFolderPtr &folder)
{
    const QString all = QStringLiteral("select %1 from %2")
                            .arg(QStringLiteral("*"), QStringLiteral("resourceMananger"));
    // A null folder becomes -1 and ends in the default case, which gives no statement.
    switch (folder ? folder->type() : -1)
    {
    case 0:
        // The folder id is the first bound value, so code that wraps this text appends its own
        // values after it.
        return {notDeleted(QStringLiteral("select * from resourceMananger where resourceId in "
                                          "(select resId from resFolderRelationManager where "
                                          "folderId = ?)")),
                {folder->id()}};
    case 1:
        return {notDeleted(all), {}};
    case 2:
        // Resources in no folder: an anti-join on the relation table's resource index.
        return {notDeleted(QStringLiteral("select * from resourceMananger where not exists "
                                          "(select 1 from resFolderRelationManager where "
                                          "resFolderRelationManager.resId = "
                                          "resourceMananger.resourceId)")),
                {}};
    case 3:
        return {QStringLiteral("select * from (%1) where %2 = true")
                    .arg(all, QStringLiteral("isDelete")),
                {}};
    default:
        return {};
    }
}

IResourcePtrList ResourceSearchProcess::run(const Statement &statement)
{
    QSqlQuery query{QSqlDatabase()};
    QString error;
    if (statement.text.isEmpty())
    {
        qDebug() << "resource search without a statement: the folder stands for nothing";
        return {};
    }
    if (!LibraryQuery::run(query, statement.text, statement.values, error))
    {
        qDebug() << "resource search failed:" << error;
        return {};
    }
    return ResourceManager::fromQuery(query);
}

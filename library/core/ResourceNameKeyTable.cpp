/*
 * Keeps a row for a resource with its name and the sort key of that name, working through
 * LibraryQuery on the default database connection. ensure() has to succeed on that connection
 * before store() or remove() can work, because both address the table by name. store() derives the
 * key itself, so the name and key it writes come from the same string.
 */
#include "ResourceNameKeyTable.h"

#include "LibraryQuery.h"
#include "ResourceNameKey.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool ResourceNameKeyTable::ensure(QString &error)
{
    const QString type = QStringLiteral("varchar[128]");
    SqlColumn id{QStringLiteral("resourceId"), type, PrimaryKey};
    SqlColumn name{QStringLiteral("resourceName"), type, NoConstraint};
    SqlColumn key{QStringLiteral("nameKey"), QStringLiteral("blob"), NoConstraint};
    QSqlQuery query{QSqlDatabase()};
    // The table comes first because the index refers to it; a failure here skips the index.
    if (!LibraryQuery::createTableIfMissing(table(), {&id, &name, &key}, error) ||
        !LibraryQuery::run(query,
                           QStringLiteral("create index if not exists resourceNameKeyIndex on "
                                          "resourceNameKey(nameKey)"),
                           {}, error))
        return false;
    return true;
}

bool ResourceNameKeyTable::store(const QString &resourceId, const QString &name, QString &error)
{
    // The replace works through the primary key on resourceId: storing a renamed resource
    // overwrites its row instead of adding a second.
    static const QString statement = QStringLiteral(
        "insert or replace into resourceNameKey(resourceId, resourceName, nameKey) values(?,?,?)");
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query, statement, {resourceId, name, ResourceNameKey::of(name)},
                             error);
}

bool ResourceNameKeyTable::remove(const QString &resourceId, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query,
                             QStringLiteral("delete from resourceNameKey where resourceId=?"),
                             {resourceId}, error);
}

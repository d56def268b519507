#include "ResourceNameKeyTable.h"

#include "LibraryQuery.h"
#include "LibraryTransaction.h"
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
    if (!LibraryQuery::createTableIfMissing(table(), {&id, &name, &key}, error) ||
        !LibraryQuery::run(query,
                           QStringLiteral("create index if not exists resourceNameKeyIndex on "
                                          "resourceNameKey(nameKey)"),
                           {}, error))
        return false;
    // Rows another program added or renamed since, and keys of removed rows.
    QList<QPair<QString, QString>> stale;
    if (!LibraryQuery::run(
            query,
            QStringLiteral("select r.resourceId, r.resourceName from resourceMananger r left join "
                           "resourceNameKey k on k.resourceId = r.resourceId where k.resourceId "
                           "is null or k.resourceName is not r.resourceName"),
            {}, error))
        return false;
    while (query.next())
        stale << qMakePair(query.value(0).toString(), query.value(1).toString());
    query.finish();
    return LibraryTransaction::run(
        [&](QString &txError) {
            QSqlQuery clean{QSqlDatabase()};
            if (!LibraryQuery::run(clean,
                                   QStringLiteral("delete from resourceNameKey where resourceId "
                                                  "not in (select resourceId from "
                                                  "resourceMananger)"),
                                   {}, txError))
                return false;
            for (const auto &row : qAsConst(stale))
            {
                if (!store(row.first, row.second, txError))
                    return false;
            }
            return true;
        },
        error);
}

bool ResourceNameKeyTable::store(const QString &resourceId, const QString &name, QString &error)
{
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

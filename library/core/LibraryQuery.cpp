#include "LibraryQuery.h"

#include "ISqlCommand.h"

#include <QSqlDatabase>
#include <QSqlError>

bool LibraryQuery::run(QSqlQuery &query, const QString &statement, const QVariantList &values,
                       QString &error)
{
    query.setForwardOnly(true);
    bool ok = query.prepare(statement);
    if (ok)
    {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
    {
        error = query.lastError().text().trimmed();
        if (error.isEmpty())
            error = QStringLiteral("database not open");
    }
    return ok;
}

QList<SqlValueMap> LibraryQuery::rows(const QString &statement, const QVariantList &values,
                                      QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    QList<SqlValueMap> out;
    if (!run(query, statement, values, error))
        return out;
    while (query.next())
        out << ISqlCommand::recordOf(query);
    return out;
}

void LibraryQuery::ensureIndexes()
{
    static const char *const statements[] = {
        "create index if not exists resourcePathIndex on resourceMananger(resourcePath)",
        "create index if not exists resLabelResIndex on resLabelRelationMananger(resId)",
        "create index if not exists resLabelLabelIndex on resLabelRelationMananger(labelId)",
        "create index if not exists resFolderResIndex on resFolderRelationManager(resId)",
        "create index if not exists resFolderFolderIndex on resFolderRelationManager(folderId)",
    };
    for (const char *statement : statements)
    {
        QSqlQuery query{QSqlDatabase()};
        query.exec(QString::fromLatin1(statement)); // a missing table leaves it out
    }
}

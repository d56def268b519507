#include "ResLabelRelationManager.h"

#include "GlobalSignalManager.h"
#include "ISqlCommand.h"
#include "LibraryQuery.h"
#include "ResLabelRelation.h"

#include <QUuid>

ResLabelRelationManager::ResLabelRelationManager()
    : mTable(QStringLiteral("resLabelRelationMananger"))
{
    const QString type = QStringLiteral("varchar[128]");
    mColumns << new SqlColumn{QStringLiteral("relationId"), type, PrimaryKey}
             << new SqlColumn{QStringLiteral("resId"), type, NoConstraint}
             << new SqlColumn{QStringLiteral("labelId"), type, NoConstraint};
}

ResLabelRelationManager::~ResLabelRelationManager()
{
    qDeleteAll(mColumns);
}

IResLabelRelationPtr ResLabelRelationManager::fromRow(const SqlValueMap &row)
{
    auto *relation = new ResLabelRelation;
    relation->fromRecord(row);
    return IResLabelRelationPtr(relation);
}

IResLabelRelationPtrList ResLabelRelationManager::select(const QString &column,
                                                         const QString &value) const
{
    QString error;
    IResLabelRelationPtrList list;
    const QString statement = QStringLiteral("select * from %1 where %2=?").arg(mTable, column);
    for (const SqlValueMap &row : LibraryQuery::rows(statement, {value}, error))
        list << fromRow(row);
    return list;
}

IResLabelRelationPtr ResLabelRelationManager::addRelation(const QString &resId,
                                                          const QString &labelId, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    const QString statement =
        QStringLiteral("select * from %1 where resId=? and labelId=?").arg(mTable);
    if (LibraryQuery::run(query, statement, {resId, labelId}, error) && query.next())
        return {};
    const SqlValueMap row{{QStringLiteral("relationId"), QUuid::createUuid().toString()},
                          {QStringLiteral("resId"), resId},
                          {QStringLiteral("labelId"), labelId}};
    if (!ISqlCommand::instance()->insert(mTable, row, error))
        return {};
    IResLabelRelationPtr relation = fromRow(row);
    Q_EMIT GlobalSignalManager::instance()->resLabelRelationAdded({relation});
    return relation;
}

IResLabelRelationPtrList ResLabelRelationManager::addRelations(const QStringList &resIds,
                                                               const QString &labelId, bool &ok,
                                                               QString &error)
{
    IResLabelRelationPtrList added;
    for (const SqlValueMap &row :
         LibraryQuery::relatePairs(mTable, QStringLiteral("labelId"), labelId, resIds, ok, error))
    {
        const IResLabelRelationPtr relation = fromRow(row);
        Q_EMIT GlobalSignalManager::instance()->resLabelRelationAdded({relation});
        added << relation;
    }
    return added;
}

bool ResLabelRelationManager::removeRelations(const QStringList &relationIds, QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    IResLabelRelationPtrList removed;
    bool ok = true;
    for (const QString &id : relationIds)
    {
        QString readError;
        const SqlValueMap row = sql->selectRow(mTable, QStringLiteral("relationId"), id, readError);
        // A relation that is not there is neither removed nor announced.
        if (row.isEmpty())
        {
            if (!readError.isEmpty())
            {
                error = readError;
                ok = false;
                break;
            }
            continue;
        }
        if (!sql->remove(mTable, QStringLiteral("relationId"), id, error))
        {
            ok = false;
            break;
        }
        removed << fromRow(row);
    }
    if (!removed.isEmpty())
        Q_EMIT GlobalSignalManager::instance()->resLabelRelationRemoved(removed);
    return ok;
}

quint64 ResLabelRelationManager::relationCount()
{
    return ISqlCommand::instance()->count(mTable);
}

IResLabelRelationPtr ResLabelRelationManager::relationAt(int position)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRowAt(mTable, position, error));
}

IResLabelRelationPtr ResLabelRelationManager::relationById(const QString &relationId)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRow(mTable, QStringLiteral("relationId"),
                                                      relationId, error));
}

IResLabelRelationPtrList ResLabelRelationManager::relationsByResId(const QString &resId)
{
    return select(QStringLiteral("resId"), resId);
}

IResLabelRelationPtrList ResLabelRelationManager::relationsByLabelId(const QString &labelId)
{
    return select(QStringLiteral("labelId"), labelId);
}

IResLabelRelationPtrList ResLabelRelationManager::allRelations()
{
    QSqlQuery query = ISqlCommand::instance()->selectAll(mTable);
    IResLabelRelationPtrList list;
    while (query.next())
        list << fromRow(ISqlCommand::recordOf(query));
    return list;
}

bool ResLabelRelationManager::initTable(QString &error)
{
    return LibraryQuery::createTableIfMissing(mTable, mColumns, error);
}

/*
 * Runs the label table: it adds, removes and searches rows and turns each one into a Label that
 * knows its table. Searches by text go through select, single-row look-ups and counts through
 * ISqlCommand, and all results through fromRow. Adding and removing are announced on the hub after
 * the database has accepted them. initTable has to run before the other calls on a library that
 * lacks the table.
 */
#include "LabelManager.h"

#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "ISqlCommand.h"
#include "Label.h"
#include "LibraryQuery.h"

#include <QUuid>

LabelManager::LabelManager() : mTable(QStringLiteral("labelManager"))
{
    // The id is the primary key, so the table rejects a second row with the same id, but names may
    // repeat. SQLite does not enforce the declared length, so 128 is no limit on a name.
    mColumns << new SqlColumn{QStringLiteral("labelId"), QStringLiteral("varchar[128]"), PrimaryKey}
             << new SqlColumn{QStringLiteral("labelName"), QStringLiteral("varchar[128]"),
                              NoConstraint};
}

LabelManager::~LabelManager()
{
    // The list holds plain pointers, which it does not delete by itself.
    qDeleteAll(mColumns);
}

// The result is not null even for a row without labelId: the label then keeps its generated id and
// an empty name. A caller that needs to detect a miss cannot rely on a null check.
ILabelPtr LabelManager::fromRow(const SqlValueMap &row) const
{
    auto *label = new Label;
    label->setTableName(mTable);
    label->fromRecord(row);
    return ILabelPtr(label);
}

// The condition is inserted as SQL text and must hold exactly one placeholder, which value fills.
// For labelsByName the statement becomes "select * from labelManager where labelName=?". The error
// text stays local, so callers see only the list.
ILabelPtrList LabelManager::select(const QString &condition, const QVariant &value) const
{
    QString error;
    ILabelPtrList list;
    const QString statement = QStringLiteral("select * from %1 where %2").arg(mTable, condition);
    for (const SqlValueMap &row : LibraryQuery::rows(statement, {value}, error))
        list << fromRow(row);
    return list;
}

ILabelPtr LabelManager::addLabel(const QString &name, QString &error)
{
    // The id is generated before the insert and the label is built from this same row, so the
    // object and the table agree on it.
    const SqlValueMap row{{QStringLiteral("labelId"), QUuid::createUuid().toString()},
                          {QStringLiteral("labelName"), name}};
    // A failed insert gives a null pointer and no signal.
    if (!ISqlCommand::instance()->insert(mTable, row, error))
        return {};
    ILabelPtr label = fromRow(row);
    Q_EMIT GlobalSignalManager::instance()->labelAdded({label});
    return label;
}

bool LabelManager::removeLabel(const QString &labelId, QString &error)
{
    // Receives the removed row; the table no longer has it, yet listeners still need the label's
    // id and name.
    SqlValueMap row;
    if (!LibraryQuery::removeRow(mTable, QStringLiteral("labelId"), labelId, row, error))
        return false;
    Q_EMIT GlobalSignalManager::instance()->labelRemoved({fromRow(row)});
    return true;
}

quint64 LabelManager::labelCount()
{
    return ISqlCommand::instance()->count(mTable);
}

ILabelPtr LabelManager::labelById(const QString &labelId)
{
    QString error;
    // The error is dropped, and a result without labelId becomes a blank label, as described at
    // fromRow.
    return fromRow(
        ISqlCommand::instance()->selectRow(mTable, QStringLiteral("labelId"), labelId, error));
}

ILabelPtr LabelManager::labelAt(int position)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRowAt(mTable, position, error));
}

ILabelPtrList LabelManager::allLabels()
{
    QSqlQuery query = ISqlCommand::instance()->selectAll(mTable);
    ILabelPtrList list;
    // A query starts before its first row, so next() must come before each recordOf.
    while (query.next())
        list << fromRow(ISqlCommand::recordOf(query));
    return list;
}

ILabelPtrList LabelManager::labelsByName(const QString &text)
{
    return select(QStringLiteral("labelName=?"), text);
}

ILabelPtrList LabelManager::labelsContaining(const QString &text)
{
    // The outer percent signs are wildcards, while those in the text are escaped: "50%" becomes
    // "50/%" and the pattern "%50/%%", which finds names containing "50%" literally.
    return select(QStringLiteral("labelName like ? escape '/'"),
                  QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(text)));
}

ILabelPtrList LabelManager::labelsStartingWith(const QString &text)
{
    // With a wildcard only at the end, "ab" gives "ab%" and matches names that begin with it.
    // Empty text leaves "%" alone, which matches every name that is not null.
    return select(QStringLiteral("labelName like ? escape '/'"),
                  ICommon::escapeLikePattern(text) + QStringLiteral("%"));
}

bool LabelManager::initTable(QString &error)
{
    // An existing table is left to stand, so this can run each time a library is opened.
    return LibraryQuery::createTableIfMissing(mTable, mColumns, error);
}

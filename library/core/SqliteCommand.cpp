/*
 * Builds the SQL for operations on one table and runs it through LibraryQuery on the default
 * connection. Table and column names are mostly pasted into the text, since SQL cannot bind
 * identifiers, so they must be valid SQL names; values are bound to question marks in order.
 * Lookups give the same empty or false result for a missing row and for a failed statement, so a
 * caller that must tell them apart has to look at the error text.
 */
#include "SqliteCommand.h"

#include "ICommon.h"
#include "LibraryQuery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace {
// Column "id" of type "integer" with PrimaryKey gives "id integer primary key". A constraint value
// without a case of its own adds nothing.
QString columnDefinition(const SqlColumn &column)
{
    switch (column.constraint)
    {
    case PrimaryKey:
        return QStringLiteral("%1 %2 primary key").arg(column.name, column.type);
    case Unique:
        return QStringLiteral("%1 %2 unique").arg(column.name, column.type);
    default:
        return QStringLiteral("%1 %2").arg(column.name, column.type);
    }
}

} // namespace

// Table "t" with columns a and b gives "INSERT INTO t (a,b) VALUES (?,?)". The caller must bind
// one value per column, in the same order.
QString SqliteCommand::insertStatement(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// A null key value matches no row, because a comparison with null does not hold in SQL.
QString SqliteCommand::keyedSelectStatement(const QString &table, const QString &keyColumn)
{
    return QStringLiteral("select * from %1 where %2=?").arg(table, keyColumn);
}

bool SqliteCommand::createTable(const QString &table, const QList<SqlColumn *> &columns,
                                QString &error)
{
    // The text has no "if not exists", so creating a table that is already there fails.
    QString statement = QStringLiteral("create table %1").arg(table);
    if (!columns.isEmpty())
    {
        QStringList definitions;
        for (const SqlColumn *column : columns)
            definitions << columnDefinition(*column);
        statement = QStringLiteral("%1(%2)").arg(statement, definitions.join(QLatin1Char(',')));
    }
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query, statement, {}, error);
}

// Compares the names in C++, where case counts, so the table must be named in the case it was
// created with. False comes back both for a missing table and for a failed query.
bool SqliteCommand::tableExists(const QString &table, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(
            query,
            QStringLiteral("select name from sqlite_master where type = 'table' order by name"), {},
            error))
        return false;
    while (query.next())
    {
        if (query.value(0).toString() == table)
            return true;
    }
    return false;
}

bool SqliteCommand::addColumn(const QString &table, const SqlColumn &column, QString &error)
{
    QString statement = QStringLiteral("alter table %1 add column %2 %3");
    if (column.constraint == PrimaryKey)
        statement += QStringLiteral(" primary key");
    else if (column.constraint == Unique)
        statement += QStringLiteral(" unique");
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query, statement.arg(table, column.name, column.type), {}, error);
}

bool SqliteCommand::columnExists(const QString &table, const QString &column, QString &error)
{
    // Table and column are bound; the column is looked for literally anywhere in the
    // stored CREATE text.
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(
            query,
            QStringLiteral(
                "select sql from sqlite_master where name = ? and sql like ? escape '/'"),
            {table, QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(column))}, error))
        return false;
    return query.next();
}

bool SqliteCommand::insert(const QString &table, const SqlValueMap &values, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    // QMap gives keys() and values() in the same ascending key order, so each value meets its
    // column: name "x" and id 7 become the columns id,name with the values 7,"x".
    const QString statement = insertStatement(table, values.keys());
    if (values.isEmpty())
        return LibraryQuery::run(query, statement, {}, error);
    return LibraryQuery::run(query, statement, values.values(), error);
}

// The one-column form of update(), with the same binding and error handling.
bool SqliteCommand::updateValue(const QString &table, const QString &keyColumn,
                                const QVariant &keyValue, const QString &column,
                                const QVariant &value, QString &error)
{
    SqlValueMap values;
    values.insert(column, value);
    return update(table, keyColumn, keyValue, values, error);
}

bool SqliteCommand::update(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                           const SqlValueMap &values, QString &error)
{
    QStringList items;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        items << QStringLiteral("%1=%2").arg(it.key(), QStringLiteral("?"));
    const QString statement = QStringLiteral("update %1 set %2 where %3")
                                  .arg(table, items.join(QLatin1Char(',')),
                                       QStringLiteral("%1=%2").arg(keyColumn, QStringLiteral("?")));
    // The key is bound last because its question mark stands in the where clause. Setting a to 1
    // and b to 2 for id 7 runs "update t set a=?,b=? where id=?" with 1, 2, 7. An update that
    // matches no row is not an SQL error.
    QVariantList bound = values.values();
    bound << keyValue;
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query, statement, bound, error);
}

// One fetched row is enough for the answer; duplicates of the key make no difference.
bool SqliteCommand::exists(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                           QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(query, keyedSelectStatement(table, keyColumn), {keyValue}, error))
        return false;
    return query.next();
}

// Position counts from 0. The statement has no order by, so a position is only meaningful for the
// row order SQLite happens to use.
SqlValueMap SqliteCommand::selectRowAt(const QString &table, int position, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(query, QStringLiteral("select * from %1").arg(table), {}, error))
        return {};
    // The first next() lands on row 0, and the loop below steps on once per position: position 2
    // takes three calls in all. Running out of rows gives an empty map.
    if (position < 0 || !query.next())
        return {};
    for (int i = 0; i < position; ++i)
    {
        if (!query.next())
            return {};
    }
    return recordOf(query);
}

// Gives the first row with the key; if several rows share it, the others are ignored.
SqlValueMap SqliteCommand::selectRow(const QString &table, const QString &keyColumn,
                                     const QVariant &keyValue, QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(query, keyedSelectStatement(table, keyColumn), {keyValue}, error))
        return {};
    if (!query.next())
        return {};
    return recordOf(query);
}

// An invalid QVariant stands for no row or a failed query, and a stored null comes back as a null
// value.
QVariant SqliteCommand::selectValue(const QString &table, const QString &column,
                                    const QString &keyColumn, const QVariant &keyValue,
                                    QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    if (!LibraryQuery::run(
            query, QStringLiteral("select %1 from %2 where %3=?").arg(column, table, keyColumn),
            {keyValue}, error))
        return {};
    if (!query.next())
        return {};
    return query.value(0);
}

// The query comes back placed before its first row, so the caller has to call next() before
// reading. A failure shows in the error text, and the query then yields no rows.
QSqlQuery SqliteCommand::selectColumn(const QString &table, const QString &column,
                                      const QString &keyColumn, const QVariant &keyValue,
                                      QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    LibraryQuery::run(query,
                      QStringLiteral("select %1 from %2 where %3=?").arg(column, table, keyColumn),
                      {keyValue}, error);
    return query;
}

// Deletes all rows with the key value; finding none is not an SQL error.
bool SqliteCommand::remove(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                           QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    return LibraryQuery::run(query,
                             QStringLiteral("delete from %1 where %2=?").arg(table, keyColumn),
                             {keyValue}, error);
}

QSqlQuery SqliteCommand::selectAll(const QString &table)
{
    QSqlQuery query{QSqlDatabase()};
    // The error text is dropped here, so after a failure the caller just sees a query without
    // rows.
    QString ignored;
    LibraryQuery::run(query, QStringLiteral("select * from %1").arg(table), {}, ignored);
    return query;
}

// Returns 0 for an empty table and for a failed query alike, so 0 does not prove that the table
// exists.
quint64 SqliteCommand::count(const QString &table)
{
    QSqlQuery query{QSqlDatabase()};
    QString ignored;
    if (!LibraryQuery::run(query, QStringLiteral("select count(*) from %1").arg(table), {},
                           ignored))
        return 0;
    if (!query.next())
        return 0;
    return query.value(0).toULongLong();
}

/*
 * Declares the basic statements the table classes build on, addressed by table, key column and key
 * value. Callers get the shared object from instance() and need no SQL of their own for simple
 * access. Rows travel as maps from column name to value, in the same shape for insert, selectRow
 * and recordOf, so a row can be written and rebuilt from one map.
 */
#pragma once

#include "SqlColumn.h"
#include "SqlValueMap.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Turns table names, column names and values into one statement on the default
// connection. Values are always bound.
class ISqlCommand
{
public:
    static ISqlCommand *instance();

    // SQL cannot bind an identifier, so table and column names become part of the statement text.
    // Pass fixed names there and leave user text to the value parameters.
    virtual bool createTable(const QString &table, const QList<SqlColumn *> &columns,
                             QString &error) = 0;
    virtual bool tableExists(const QString &table, QString &error) = 0;
    virtual bool addColumn(const QString &table, const SqlColumn &column, QString &error) = 0;
    virtual bool columnExists(const QString &table, const QString &column, QString &error) = 0;
    virtual bool insert(const QString &table, const SqlValueMap &values, QString &error) = 0;
    virtual bool updateValue(const QString &table, const QString &keyColumn,
                             const QVariant &keyValue, const QString &column, const QVariant &value,
                             QString &error) = 0;
    virtual bool update(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                        const SqlValueMap &values, QString &error) = 0;
    // An SQL update that matches no row is not an error, so a caller that must know the row is
    // there asks here first, as Label::setName does.
    virtual bool exists(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                        QString &error) = 0;
    virtual SqlValueMap selectRowAt(const QString &table, int position, QString &error) = 0;
    virtual SqlValueMap selectRow(const QString &table, const QString &keyColumn,
                                  const QVariant &keyValue, QString &error) = 0;
    virtual QVariant selectValue(const QString &table, const QString &column,
                                 const QString &keyColumn, const QVariant &keyValue,
                                 QString &error) = 0;
    // Hands back a query, since a key value may match several rows; step through it with next()
    // before reading.
    virtual QSqlQuery selectColumn(const QString &table, const QString &column,
                                   const QString &keyColumn, const QVariant &keyValue,
                                   QString &error) = 0;
    virtual bool remove(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                        QString &error) = 0;
    // Has no error string, so a failure does not reach the caller as text.
    virtual QSqlQuery selectAll(const QString &table) = 0;
    virtual quint64 count(const QString &table) = 0;

    // The row the query stands on, field names paired with values.
    static SqlValueMap recordOf(const QSqlQuery &query);
};

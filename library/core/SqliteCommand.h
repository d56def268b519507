/*
 * Declares the SQLite form of the SQL command interface. It has no data members: a call opens its
 * own query on the default connection, so calls share nothing but that connection. Most methods
 * report failure through their error parameter, while selectAll() and count() have none.
 */
#pragma once

#include "ISqlCommand.h"

class SqliteCommand : public ISqlCommand
{
public:
    // The column pointers are only read during the call and stay the caller's.
    bool createTable(const QString &table, const QList<SqlColumn *> &columns,
                     QString &error) override;
    bool tableExists(const QString &table, QString &error) override;
    bool addColumn(const QString &table, const SqlColumn &column, QString &error) override;
    bool columnExists(const QString &table, const QString &column, QString &error) override;
    bool insert(const QString &table, const SqlValueMap &values, QString &error) override;
    // Changes a single column in the rows whose key matches.
    bool updateValue(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                     const QString &column, const QVariant &value, QString &error) override;
    bool update(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                const SqlValueMap &values, QString &error) override;
    bool exists(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                QString &error) override;
    // Walks the rows from the start, so the cost grows with the position.
    SqlValueMap selectRowAt(const QString &table, int position, QString &error) override;
    SqlValueMap selectRow(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                          QString &error) override;
    QVariant selectValue(const QString &table, const QString &column, const QString &keyColumn,
                         const QVariant &keyValue, QString &error) override;
    // Returns the executed query itself, for reading several matching rows one by one.
    QSqlQuery selectColumn(const QString &table, const QString &column, const QString &keyColumn,
                           const QVariant &keyValue, QString &error) override;
    bool remove(const QString &table, const QString &keyColumn, const QVariant &keyValue,
                QString &error) override;
    QSqlQuery selectAll(const QString &table) override;
    quint64 count(const QString &table) override;

    // Statement texts, shared with code that keeps a prepared copy.
    static QString insertStatement(const QString &table, const QStringList &columns);
    // Holds one question mark, for the key value; the names are part of the text, so a prepared
    // copy serves one table and key column.
    static QString keyedSelectStatement(const QString &table, const QString &keyColumn);
};

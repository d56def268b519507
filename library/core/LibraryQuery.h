#pragma once

#include "SqlColumn.h"
#include "SqlValueMap.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs one statement with bound values on the default connection; rows come back
// as column maps. Used by the tables for their own look-ups.
class LibraryQuery
{
public:
    // False with the error text set when the statement fails. A statement without
    // values is executed directly, one with values prepared and bound in order.
    static bool run(QSqlQuery &query, const QString &statement, const QVariantList &values,
                    QString &error);
    // Creates the table unless it exists.
    static bool createTableIfMissing(const QString &table, const QList<SqlColumn *> &columns,
                                     QString &error);
    // Reads the row of the key, then deletes it. A key without a row is a failure
    // with its own text; row receives what was deleted.
    static bool removeRow(const QString &table, const QString &keyColumn, const QVariant &key,
                          SqlValueMap &row, QString &error);
    // Relates each resource id to value in a relation table (relationId, resId, column)
    // unless the pair is there already, with one prepared look-up and insert for all.
    // Returns the rows stored; ok false with error when a statement failed.
    static QList<SqlValueMap> relatePairs(const QString &table, const QString &column,
                                          const QString &value, const QStringList &resIds, bool &ok,
                                          QString &error);
    static QList<SqlValueMap> rows(const QString &statement, const QVariantList &values,
                                   QString &error);
    // Makes the look-up columns of the relation tables and the resource paths indexed,
    // for the tables the file has.
    static void ensureIndexes(const QSqlDatabase &db);
    // The file mapped for reading. A writable connection keeps the library in the
    // rollback-journal form: the .db alone holds every commit (copies, backups, shares
    // and read-only media), and a library left in WAL form by an earlier run is
    // checkpointed back into it.
    static void tuneConnection(const QSqlDatabase &db, bool writable);
    // The tables of the open file; false with error when the file cannot be read.
    static bool tableNames(const QSqlDatabase &db, QStringList &names, QString &error);
};

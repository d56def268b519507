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
    // The file mapped for reading. A writable connection of a library on a local file
    // system uses WAL (readers never hold up a commit); on a network file system, where
    // WAL is not safe, the rollback journal. closeFile folds the WAL back into the file.
    static void tuneConnection(const QSqlDatabase &db, bool writable);
    // Checkpoints everything into the .db and leaves it in the rollback-journal form, so
    // that the file alone (a copy, a backup, read-only media) holds every commit. The
    // form stays WAL when another connection still has the file open; the data is in the
    // file all the same.
    static void closeFile(const QSqlDatabase &db);
    // True when the folder is on a file system where WAL's shared memory works.
    static bool localFileSystem(const QString &path);
    // Options of a reading connection to the file the library connection names (a file
    // path, or an URI for a library read as an unchanging file).
    static QString readOnlyOptions(const QString &name);
    // True when the file's header names the WAL form.
    static bool walHeader(const QString &path);
    // The tables of the open file; false with error when the file cannot be read.
    static bool tableNames(const QSqlDatabase &db, QStringList &names, QString &error);
};

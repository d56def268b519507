#pragma once

#include "SqlValueMap.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs one statement with bound values on the default connection; rows come back
// as column maps. Used by the tables for their own look-ups.
class LibraryQuery
{
public:
    // False with the error text set when the statement fails.
    static bool run(QSqlQuery &query, const QString &statement, const QVariantList &values,
                    QString &error);
    static QList<SqlValueMap> rows(const QString &statement, const QVariantList &values,
                                   QString &error);
    // Makes the look-up columns of the relation tables and the resource paths indexed,
    // for the tables the open file has.
    static void ensureIndexes();
};

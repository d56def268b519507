#pragma once

#include <QString>

// The name sort keys of the resources (ResourceNameKey), kept in a table of their own
// beside the resource table, so that sorting by name is an ORDER BY on an index. Rows
// hold the name they were made from; after a library opens, LibraryUpkeep makes the
// missing and stale ones.
class ResourceNameKeyTable
{
public:
    static QString table() { return QStringLiteral("resourceNameKey"); }
    // Creates the table and its index unless they exist.
    static bool ensure(QString &error);
    static bool store(const QString &resourceId, const QString &name, QString &error);
    static bool remove(const QString &resourceId, QString &error);
};

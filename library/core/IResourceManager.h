/*
 * Interface for storing and finding media files by path, id, position or name. Setting up the
 * table is split into createTable and addMissingColumns, where the other managers have a single
 * initTable.
 */
#pragma once

#include "IResource.h"

#include <QObject>
#include <QStringList>

// The resource table.
class IResourceManager : public QObject
{
    Q_OBJECT
public:
    virtual IResourcePtrList addResources(const QStringList &paths, QString &error) = 0;
    virtual bool removeResources(const QStringList &paths, QString &error) = 0;
    // Reports only success or failure; unlike removeResources it has no error string.
    virtual bool moveToDustbin(const QStringList &paths) = 0;
    virtual bool restoreFromDustbin(const QStringList &paths) = 0;
    virtual quint64 resourceCount() = 0;
    virtual IResourcePtrList allResources() = 0;
    virtual IResourcePtr resourceByPath(const QString &path) = 0;
    virtual IResourcePtr resourceAt(int position) = 0;
    virtual IResourcePtr resourceById(const QString &id) = 0;
    // The name searches can return an error text, so check it before taking an empty list as no
    // match.
    virtual IResourcePtrList searchByNameContaining(const QString &keyword, QString &error) = 0;
    virtual IResourcePtrList searchByNamePrefix(const QString &keyword, QString &error) = 0;
    virtual bool createTable(QString &error) = 0;
    virtual bool addMissingColumns(QString &error) = 0;
};

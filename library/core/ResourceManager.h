#pragma once

#include "IResourceManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

#include <QSqlQuery>

class Resource;

class ResourceManager : public IResourceManager
{
public:
    ResourceManager();
    ~ResourceManager() override;

    IResourcePtrList addResources(const QStringList &paths, QString &error) override;
    bool removeResources(const QStringList &paths, QString &error) override;
    bool moveToDustbin(const QStringList &paths) override;
    bool restoreFromDustbin(const QStringList &paths) override;
    quint64 resourceCount() override;
    IResourcePtrList allResources() override;
    IResourcePtr resourceByPath(const QString &path) override;
    IResourcePtr resourceAt(int position) override;
    IResourcePtr resourceById(const QString &id) override;
    IResourcePtrList searchByNameContaining(const QString &keyword, QString &error) override;
    IResourcePtrList searchByNamePrefix(const QString &keyword, QString &error) override;
    bool createTable(QString &error) override;
    bool addMissingColumns(QString &error) override;

    // A resource filled from one row.
    static IResourcePtr fromRow(const SqlValueMap &row);
    // Every row of an executed query as resources, in row order.
    static IResourcePtrList fromQuery(QSqlQuery &query);

private:
    struct AddBatch;
    IResourcePtr addResource(const QString &path, AddBatch &batch, QString &error);
    IResourcePtr removeResource(const QString &path, QString &error);
    IResourcePtrList searchByName(const QString &pattern, QString &error);
    bool setDeleted(const QStringList &paths, bool deleted);
    void ensurePathIndex();

    QString mTable;
    QList<SqlColumn *> mColumns;
};

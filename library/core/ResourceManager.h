#pragma once

#include "IResourceManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

#include <QSqlQuery>

#include <functional>

class Resource;

class ResourceManager : public IResourceManager
{
public:
    ResourceManager();
    ~ResourceManager() override;

    IResourcePtrList addResources(const QStringList &paths, QString &error) override;
    // What the facade adds to each batch of an import: inBatch runs inside the batch's
    // transaction (false fails it), batchEnded after its commit or roll-back, afterAdded
    // after resourceAdded and before resourceAddFinished.
    struct AddHooks
    {
        std::function<bool(const IResourcePtrList &, QString &)> inBatch;
        std::function<void(bool committed)> batchEnded;
        std::function<void()> afterAdded;
    };
    IResourcePtrList addResources(const QStringList &paths, QString &error, const AddHooks &hooks);
    // dbOk false when a statement failed (the caller rolls back).
    bool removeResources(const QStringList &paths, QString &error, bool &dbOk);
    // Sets the dustbin mark of every stored path; false with error when a write failed.
    bool setDeleted(const QStringList &paths, bool deleted, bool &found, QString &error);
    // Stores records probed elsewhere as an import batch stores its rows (with their
    // name keys), in one transaction.
    bool storeRecords(const QList<SqlValueMap> &records, QString &error);
    // Files skipped by the last add because they were gone or not regular files.
    int lastSkipped() const { return mLastSkipped; }
    bool removeResources(const QStringList &paths, QString &error) override;
    bool moveToDustbin(const QStringList &paths) override;
    bool restoreFromDustbin(const QStringList &paths) override;
    quint64 resourceCount() override;
    IResourcePtrList allResources() override;
    IResourcePtr resourceByPath(const QString &path) override;
    // resourceByPath for many paths with one prepared statement; paths without a
    // resource are left out and make allFound false.
    IResourcePtrList resourcesByPaths(const QStringList &paths, bool &allFound);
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
    // The rows of a statement run on the connection's SQLite handle directly, without
    // a QVariant per value; false with error when it failed or was interrupted.
    static bool fromStatement(const QSqlDatabase &db, const QString &text,
                              const QVariantList &values, IResourcePtrList &rows, QString &error);

private:
    struct AddBatch;
    struct Pending;
    enum ProbeResult
    {
        Ignored,
        Skipped,
        Probed
    };
    int probe(const QString &path, Pending &item);
    bool insertRecord(AddBatch &batch, const SqlValueMap &record, QString &error);
    // The row and its name key.
    bool storeRow(AddBatch &batch, const SqlValueMap &record, QString &error);
    IResourcePtr removeResource(const QString &path, QString &error, bool &dbOk);
    bool isOwnThumbnail(const QString &path);
    IResourcePtrList searchByName(const QString &pattern, QString &error);
    void ensurePathIndex();

    QString mTable;
    int mLastSkipped = 0;
    QList<SqlColumn *> mColumns;
};

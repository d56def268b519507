#pragma once

#include "IResFolderRelationManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

class ResFolderRelationManager : public IResFolderRelationManager
{
public:
    ResFolderRelationManager();
    ~ResFolderRelationManager() override;

    IResFolderRelationPtrList addRelations(const QStringList &resIds, const QString &folderId,
                                           QString &error) override;
    // Stores the pairs not related yet without announcing them; ok false with error
    // when a statement failed.
    IResFolderRelationPtrList insertRelations(const QStringList &resIds, const QString &folderId,
                                              bool &ok, QString &error);
    bool removeRelation(const QString &relationId, QString &error) override;
    // Removes the relations of the resources of these paths to the folder: a few
    // statements per batch of paths, each relation announced. allFound false when a path
    // has no resource; ok false with error when a statement failed.
    IResFolderRelationPtrList removeResourcesByPaths(const QStringList &paths,
                                                     const QString &folderId, bool &allFound,
                                                     bool &ok, QString &error);
    int relationCount() override;
    IResFolderRelationPtr relationAt(int position) override;
    IResFolderRelationPtr relationById(const QString &relationId) override;
    IResFolderRelationPtrList relationsByResId(const QString &resId) override;
    IResFolderRelationPtrList relationsByFolderId(const QString &folderId) override;
    IResFolderRelationPtrList allRelations() override;
    IResourcePtrList resourcesInFolderContaining(const QString &folderId, const QString &text,
                                                 QString &error) override;
    IResourcePtrList resourcesInFolderStartingWith(const QString &folderId, const QString &text,
                                                   QString &error) override;
    bool initTable(QString &error) override;

private:
    static IResFolderRelationPtr fromRow(const SqlValueMap &row);
    IResFolderRelationPtrList select(const QString &column, const QString &value) const;
    IResourcePtrList resourcesInFolder(const QString &folderId, const QString &pattern,
                                       QString &error) const;

    QList<SqlColumn *> mColumns;
};

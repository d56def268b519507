/*
 * Interface for the pairs that put resources into folders. One call adds many resources to one
 * folder, but removal takes a single relation id, so taking a resource out of a folder means
 * finding the pair first, for example with relationsByResId.
 */
#pragma once

#include "IResFolderRelation.h"
#include "IResource.h"

#include <QObject>
#include <QStringList>

// The table of resource-folder pairs.
class IResFolderRelationManager : public QObject
{
    Q_OBJECT
public:
    virtual IResFolderRelationPtrList addRelations(const QStringList &resIds,
                                                   const QString &folderId, QString &error) = 0;
    virtual bool removeRelation(const QString &relationId, QString &error) = 0;
    virtual int relationCount() = 0;
    virtual IResFolderRelationPtr relationAt(int position) = 0;
    virtual IResFolderRelationPtr relationById(const QString &relationId) = 0;
    virtual IResFolderRelationPtrList relationsByResId(const QString &resId) = 0;
    virtual IResFolderRelationPtrList relationsByFolderId(const QString &folderId) = 0;
    virtual IResFolderRelationPtrList allRelations() = 0;
    // Returns the resources themselves instead of pairs, limited to one folder. Unlike the plain
    // look-ups above, it has an error string to tell a failure from an empty result.
    virtual IResourcePtrList resourcesInFolderContaining(const QString &folderId,
                                                         const QString &text, QString &error) = 0;
    virtual IResourcePtrList resourcesInFolderStartingWith(const QString &folderId,
                                                           const QString &text, QString &error) = 0;
    virtual bool initTable(QString &error) = 0;
};

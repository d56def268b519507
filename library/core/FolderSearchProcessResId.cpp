/*
 * Goes from a resource id through its folder relations to the folders, with one lookup for each
 * relation that names a folder. The folders come in the order of the relations.
 */
#include "FolderSearchProcessResId.h"

#include "IFolderManager.h"
#include "IResFolderRelationManager.h"
#include "IResourceManager.h"

IFolderPtrList FolderSearchProcessResId::searchFolders(IResourceManager *resources,
                                                       IFolderManager *folders,
                                                       IResFolderRelationManager *relations, int,
                                                       const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    const QString id = value.toString();
    // Without an id there is nothing to look up, so the relations are not queried.
    if (id.isEmpty())
        return {};
    IFolderPtrList list;
    for (const IResFolderRelationPtr &relation : relations->relationsByResId(id))
    {
        if (!relation->folderId().isEmpty())
            list << folders->folderById(relation->folderId());
    }
    return list;
}

/*
 * Looks one folder up by the id in the value and wraps it in a list.
 */
#include "FolderSearchProcessFolderId.h"

#include "IFolderManager.h"
#include "IResFolderRelationManager.h"
#include "IResourceManager.h"

IFolderPtrList FolderSearchProcessFolderId::searchFolders(IResourceManager *resources,
                                                          IFolderManager *folders,
                                                          IResFolderRelationManager *relations, int,
                                                          const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    const QString id = value.toString();
    if (id.isEmpty())
        return {};
    // A non-empty id gives exactly one entry, whatever folderById returns, so the list's size does
    // not tell whether the folder exists.
    return {folders->folderById(id)};
}

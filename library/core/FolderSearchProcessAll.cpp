/*
 * Answers a folder search by passing on the folder manager's full list; the other arguments exist
 * only to fit the common interface and have no effect on the result.
 */
#include "FolderSearchProcessAll.h"

#include "IFolderManager.h"
#include "IResFolderRelationManager.h"
#include "IResourceManager.h"

IFolderPtrList FolderSearchProcessAll::searchFolders(IResourceManager *resources,
                                                     IFolderManager *folders,
                                                     IResFolderRelationManager *relations, int,
                                                     const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    return folders->allFolders();
}

#pragma once

#include "FolderSearchProcess.h"

// Finds the folder whose id is the value.
class FolderSearchProcessFolderId : public FolderSearchProcess
{
public:
    IFolderPtrList searchFolders(IResourceManager *resources, IFolderManager *folders,
                                 IResFolderRelationManager *relations, int type,
                                 const QVariant &value) override;
};

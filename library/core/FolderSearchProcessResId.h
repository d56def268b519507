#pragma once

#include "FolderSearchProcess.h"

// Finds the folders that hold the resource whose id is the value.
class FolderSearchProcessResId : public FolderSearchProcess
{
public:
    IFolderPtrList searchFolders(IResourceManager *resources, IFolderManager *folders,
                                 IResFolderRelationManager *relations, int type,
                                 const QVariant &value) override;
};

/*
 * Declares the search without a condition, which gives the same folders whatever value is passed.
 */
#pragma once

#include "FolderSearchProcess.h"

// Finds every stored folder.
class FolderSearchProcessAll : public FolderSearchProcess
{
public:
    IFolderPtrList searchFolders(IResourceManager *resources, IFolderManager *folders,
                                 IResFolderRelationManager *relations, int type,
                                 const QVariant &value) override;
};

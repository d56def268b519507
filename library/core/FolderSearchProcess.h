/*
 * Defines the interface behind which folder searches are interchangeable: the caller passes in the
 * managers and the value with each call, so a search needs no state of its own.
 */
#pragma once

#include "IFolder.h"

#include <QVariant>

class IResourceManager;
class IFolderManager;
class IResFolderRelationManager;

// A folder search of one search type.
class FolderSearchProcess
{
public:
    virtual ~FolderSearchProcess() = default;
    virtual IFolderPtrList searchFolders(IResourceManager *resources, IFolderManager *folders,
                                         IResFolderRelationManager *relations, int type,
                                         const QVariant &value) = 0;
};

#pragma once

#include "ResourceSearchProcess.h"

// Finds the every resource of the folder.
class ResourceSearchProcessAll : public ResourceSearchProcess
{
public:
    IResourcePtrList searchResources(IExplorer *explorer, const IFolderPtr &folder, int type,
                                     const QVariant &value) override;
};

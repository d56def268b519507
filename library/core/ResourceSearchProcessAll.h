#pragma once

#include "ResourceSearchProcess.h"

// Finds the every resource of the folder.
class ResourceSearchProcessAll : public ResourceSearchProcess
{
public:
    Statement statement(const IFolderPtr &folder, int type, const QVariant &value) const override;
};

#pragma once

#include "ResourceSearchProcess.h"

// Finds the resources of the folder whose name contains the text.
class ResourceSearchProcessKeyword : public ResourceSearchProcess
{
public:
    Statement statement(const IFolderPtr &folder, int type, const QVariant &value) const override;
};

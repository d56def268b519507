#pragma once

#include "ResourceSearchProcess.h"

// Finds the resources of the folder that carry a label of exactly the text, outside the dustbin.
class ResourceSearchProcessLabel : public ResourceSearchProcess
{
public:
    Statement statement(const IFolderPtr &folder, int type, const QVariant &value) const override;
};

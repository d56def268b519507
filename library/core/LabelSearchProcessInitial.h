#pragma once

#include "LabelSearchProcess.h"

// Finds labels whose name begins with the text.
class LabelSearchProcessInitial : public LabelSearchProcess
{
public:
    ILabelPtrList searchLabels(IResourceManager *resources, ILabelManager *labels,
                               IResLabelRelationManager *relations, int type,
                               const QVariant &value) override;
};

#pragma once

#include "LabelSearchProcess.h"

// Finds the labels of the resource whose file path is the value.
class LabelSearchProcessResName : public LabelSearchProcess
{
public:
    ILabelPtrList searchLabels(IResourceManager *resources, ILabelManager *labels,
                               IResLabelRelationManager *relations, int type,
                               const QVariant &value) override;
};

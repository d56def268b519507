#pragma once

#include "LabelSearchProcess.h"

// Finds labels whose name contains the text.
class LabelSearchProcessKeyword : public LabelSearchProcess
{
public:
    ILabelPtrList searchLabels(IResourceManager *resources, ILabelManager *labels,
                               IResLabelRelationManager *relations, int type,
                               const QVariant &value) override;
};

/*
 * Declares a LabelSearchProcess whose override takes the common search arguments but needs only
 * the label manager.
 */
#pragma once

#include "LabelSearchProcess.h"

// Finds every label.
class LabelSearchProcessAll : public LabelSearchProcess
{
public:
    ILabelPtrList searchLabels(IResourceManager *resources, ILabelManager *labels,
                               IResLabelRelationManager *relations, int type,
                               const QVariant &value) override;
};

/*
 * Interface for one way of searching labels, chosen by an integer type.
 */
#pragma once

#include "ILabel.h"

#include <QVariant>

class IResourceManager;
class ILabelManager;
class IResLabelRelationManager;

// A label search of one search type.
class LabelSearchProcess
{
public:
    virtual ~LabelSearchProcess() = default;
    // The managers are handed in with each call, so an implementation need not store them. As a
    // QVariant, value can hold whatever kind of data the search type works with.
    virtual ILabelPtrList searchLabels(IResourceManager *resources, ILabelManager *labels,
                                       IResLabelRelationManager *relations, int type,
                                       const QVariant &value) = 0;
};

/*
 * Turns the search value into text and leaves the matching to the label manager's
 * labelsContaining, so case handling and the effect of an empty text are decided there.
 */
#include "LabelSearchProcessKeyword.h"

#include "ILabelManager.h"
#include "IResLabelRelationManager.h"
#include "IResourceManager.h"

ILabelPtrList LabelSearchProcessKeyword::searchLabels(IResourceManager *resources,
                                                      ILabelManager *labels,
                                                      IResLabelRelationManager *relations, int,
                                                      const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    return labels->labelsContaining(value.toString());
}

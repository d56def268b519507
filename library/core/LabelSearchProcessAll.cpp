/*
 * Answers a label search by returning the label manager's complete list; the resource manager, the
 * relations, the type and the search value play no part in the result.
 */
#include "LabelSearchProcessAll.h"

#include "ILabelManager.h"
#include "IResLabelRelationManager.h"
#include "IResourceManager.h"

ILabelPtrList LabelSearchProcessAll::searchLabels(IResourceManager *resources,
                                                  ILabelManager *labels,
                                                  IResLabelRelationManager *relations, int,
                                                  const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    return labels->allLabels();
}

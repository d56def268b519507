/*
 * Walks from the path in the value to its resource, on to that resource's label relations, and
 * from each relation to its label.
 */
#include "LabelSearchProcessResName.h"

#include "ILabelManager.h"
#include "IResLabelRelationManager.h"
#include "IResourceManager.h"

ILabelPtrList LabelSearchProcessResName::searchLabels(IResourceManager *resources,
                                                      ILabelManager *labels,
                                                      IResLabelRelationManager *relations, int,
                                                      const QVariant &value)
{
    Q_UNUSED(resources)
    Q_UNUSED(relations)
    Q_UNUSED(value)
    const IResourcePtr resource = resources->resourceByPath(value.toString());
    // An unknown path ends here with an empty list, before the loop needs the resource's id.
    if (!resource)
        return {};
    ILabelPtrList list;
    for (const IResLabelRelationPtr &relation : relations->relationsByResId(resource->resourceId()))
        list << labels->labelById(relation->labelId());
    return list;
}

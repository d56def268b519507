/*
 * Copies a relation between a resource and a folder from and to a database record, keyed by column
 * name.
 */
#include "ResFolderRelation.h"

void ResFolderRelation::fromRecord(const SqlValueMap &record)
{
    // A record without this key, an empty one included, leaves the fields unchanged.
    if (!record.contains(QStringLiteral("relationId")))
        return;
    mRelationId = record.value(QStringLiteral("relationId")).toString();
    mResId = record.value(QStringLiteral("resId")).toString();
    mFolderId = record.value(QStringLiteral("folderId")).toString();
}

SqlValueMap ResFolderRelation::toRecord() const
{
    return {{QStringLiteral("relationId"), mRelationId},
            {QStringLiteral("resId"), mResId},
            {QStringLiteral("folderId"), mFolderId}};
}

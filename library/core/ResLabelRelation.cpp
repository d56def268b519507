#include "ResLabelRelation.h"

void ResLabelRelation::fromRecord(const SqlValueMap &record)
{
    if (!record.contains(QStringLiteral("relationId")))
        return;
    mRelationId = record.value(QStringLiteral("relationId")).toString();
    mResId = record.value(QStringLiteral("resId")).toString();
    mLabelId = record.value(QStringLiteral("labelId")).toString();
}

SqlValueMap ResLabelRelation::toRecord() const
{
    return {{QStringLiteral("relationId"), mRelationId},
            {QStringLiteral("resId"), mResId},
            {QStringLiteral("labelId"), mLabelId}};
}

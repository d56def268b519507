#pragma once

#include "IResLabelRelation.h"
#include "SqlValueMap.h"

class ResLabelRelation : public IResLabelRelation
{
    Q_OBJECT
public:
    ResLabelRelation() = default;

    QString relationId() const override { return mRelationId; }
    QString resId() const override { return mResId; }
    QString labelId() const override { return mLabelId; }

    void fromRecord(const SqlValueMap &record);
    SqlValueMap toRecord() const;

private:
    QString mRelationId;
    QString mResId;
    QString mLabelId;
};

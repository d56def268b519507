/*
 * Holds the ids of one relation; they start empty and are set together by fromRecord, as there are
 * no single setters.
 */
#pragma once

#include "IResFolderRelation.h"
#include "SqlValueMap.h"

class ResFolderRelation : public IResFolderRelation
{
    Q_OBJECT
public:
    ResFolderRelation() = default;

    QString relationId() const override { return mRelationId; }
    QString resId() const override { return mResId; }
    QString folderId() const override { return mFolderId; }

    void fromRecord(const SqlValueMap &record);
    SqlValueMap toRecord() const;

private:
    QString mRelationId;
    QString mResId;
    QString mFolderId;
};

/*
 * Declares a folder record held in memory whose setName also updates the stored row, while loading
 * a record that has no folderId leaves the object unchanged.
 */
#pragma once

#include "IFolder.h"
#include "SqlValueMap.h"

class Folder : public IFolder
{
    Q_OBJECT
public:
    explicit Folder(int type = 0);

    int type() const override { return mType; }
    QString id() const override { return mId; }
    void setName(const QString &sName) override;
    QString name() const override { return mName; }

    void fromRecord(const SqlValueMap &record);
    SqlValueMap toRecord() const;
    IFolderPtr clone() const;

private:
    QString mName;
    QString mId;
    int mType = 0;
};

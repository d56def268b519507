/*
 * Declares the stored label: its fields mirror one row, and the record functions convert both
 * ways. The setters for table and record only change the object, while setName also writes to the
 * database.
 */
#pragma once

#include "ILabel.h"
#include "SqlValueMap.h"

class Label : public ILabel
{
    Q_OBJECT
public:
    explicit Label(const QString &name = QString());

    QString id() const override { return mId; }
    void setName(const QString &sName) override;
    QString name() const override { return mName; }

    void setTableName(const QString &table) { mTableName = table; }
    QString tableName() const { return mTableName; }
    void fromRecord(const SqlValueMap &record);
    SqlValueMap toRecord() const;
    ILabelPtr clone() const;

private:
    QString mName;
    QString mId;
    /* Empty until setTableName is called; setName needs it to find the row. */
    QString mTableName;
};

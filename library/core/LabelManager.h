/*
 * Declares the manager of the label table, which implements the public look-ups with two private
 * helpers: select runs a condition and fromRow builds each label. It has no signals of its own;
 * additions and removals are announced on the hub.
 */
#pragma once

#include "ILabelManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

class LabelManager : public ILabelManager
{
public:
    LabelManager();
    ~LabelManager() override;

    ILabelPtr addLabel(const QString &name, QString &error) override;
    bool removeLabel(const QString &labelId, QString &error) override;
    quint64 labelCount() override;
    ILabelPtr labelById(const QString &labelId) override;
    ILabelPtr labelAt(int position) override;
    ILabelPtrList allLabels() override;
    ILabelPtrList labelsByName(const QString &text) override;
    ILabelPtrList labelsContaining(const QString &text) override;
    ILabelPtrList labelsStartingWith(const QString &text) override;
    bool initTable(QString &error) override;

private:
    /* Also sets the table name on the label, without which a later rename could not reach its row. */
    ILabelPtr fromRow(const SqlValueMap &row) const;
    ILabelPtrList select(const QString &condition, const QVariant &value) const;

    QString mTable;
    /* Owned by this object: allocated in the constructor and deleted in the destructor. */
    QList<SqlColumn *> mColumns;
};

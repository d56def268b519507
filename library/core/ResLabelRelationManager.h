#pragma once

#include "IResLabelRelationManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

class ResLabelRelationManager : public IResLabelRelationManager
{
public:
    ResLabelRelationManager();
    ~ResLabelRelationManager() override;

    IResLabelRelationPtr addRelation(const QString &resId, const QString &labelId,
                                     QString &error) override;
    bool removeRelations(const QStringList &relationIds, QString &error) override;
    quint64 relationCount() override;
    IResLabelRelationPtr relationAt(int position) override;
    IResLabelRelationPtr relationById(const QString &relationId) override;
    IResLabelRelationPtrList relationsByResId(const QString &resId) override;
    IResLabelRelationPtrList relationsByLabelId(const QString &labelId) override;
    IResLabelRelationPtrList allRelations() override;
    bool initTable(QString &error) override;

private:
    static IResLabelRelationPtr fromRow(const SqlValueMap &row);
    IResLabelRelationPtrList select(const QString &column, const QString &value) const;

    QString mTable;
    QList<SqlColumn *> mColumns;
};

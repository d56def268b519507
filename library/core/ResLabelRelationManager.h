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
    // addRelation for many resources with one prepared look-up and insert; each new
    // relation announced as addRelation does. ok false with error when a statement failed.
    IResLabelRelationPtrList addRelations(const QStringList &resIds, const QString &labelId,
                                          bool &ok, QString &error);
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

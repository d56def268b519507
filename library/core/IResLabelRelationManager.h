/*
 * Interface for the pairs that attach labels to resources. It adds one pair per call but removes
 * many at once, the reverse of the folder relations.
 */
#pragma once

#include "IResLabelRelation.h"

#include <QObject>
#include <QStringList>

// The table of resource-label pairs.
class IResLabelRelationManager : public QObject
{
    Q_OBJECT
public:
    virtual IResLabelRelationPtr addRelation(const QString &resId, const QString &labelId,
                                             QString &error) = 0;
    // Takes relation ids, not resource or label ids; relationsByResId and relationsByLabelId
    // supply the pairs to read them from.
    virtual bool removeRelations(const QStringList &relationIds, QString &error) = 0;
    virtual quint64 relationCount() = 0;
    virtual IResLabelRelationPtr relationAt(int position) = 0;
    virtual IResLabelRelationPtr relationById(const QString &relationId) = 0;
    virtual IResLabelRelationPtrList relationsByResId(const QString &resId) = 0;
    virtual IResLabelRelationPtrList relationsByLabelId(const QString &labelId) = 0;
    virtual IResLabelRelationPtrList allRelations() = 0;
    virtual bool initTable(QString &error) = 0;
};

/*
 * Ties one resource to one label by their ids; a resource with three labels therefore needs three
 * such pairs, each with its own id.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class IResLabelRelation : public QObject
{
    Q_OBJECT
public:
    virtual QString relationId() const = 0;
    virtual QString resId() const = 0;
    virtual QString labelId() const = 0;
};

using IResLabelRelationPtr = QSharedPointer<IResLabelRelation>;
using IResLabelRelationPtrList = QList<IResLabelRelationPtr>;
Q_DECLARE_METATYPE(IResLabelRelationPtrList)

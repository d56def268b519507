/*
 * Ties one resource to one folder by their ids. The pair has an id of its own, and that is what
 * removal works on.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class IResFolderRelation : public QObject
{
    Q_OBJECT
public:
    /* Identifies the pair itself, not either of its two ends. */
    virtual QString relationId() const = 0;
    virtual QString resId() const = 0;
    virtual QString folderId() const = 0;
};

using IResFolderRelationPtr = QSharedPointer<IResFolderRelation>;
using IResFolderRelationPtrList = QList<IResFolderRelationPtr>;
Q_DECLARE_METATYPE(IResFolderRelationPtrList)

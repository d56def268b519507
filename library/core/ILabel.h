/*
 * Describes a label by id and name; labels are QObjects held by shared pointers, so they must not
 * also get a parent that deletes them.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class ILabel : public QObject
{
    Q_OBJECT
public:
    virtual QString id() const = 0;
    /* Gives no result. Label keeps its old name when storing fails, so comparing name() afterwards
       shows whether the rename took effect. */
    virtual void setName(const QString &sName) = 0;
    virtual QString name() const = 0;
};

using ILabelPtr = QSharedPointer<ILabel>;
using ILabelPtrList = QList<ILabelPtr>;
Q_DECLARE_METATYPE(ILabelPtrList)

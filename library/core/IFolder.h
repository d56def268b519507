/*
 * Describes a folder by id, name and an integer type. Folders are QObjects and cannot be copied,
 * so they travel as shared pointers.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class IFolder : public QObject
{
    Q_OBJECT
public:
    virtual int type() const = 0;
    virtual QString id() const = 0;
    /* Returns nothing and takes no error string, so the call itself does not tell whether the
       rename succeeded. */
    virtual void setName(const QString &sName) = 0;
    virtual QString name() const = 0;
};

using IFolderPtr = QSharedPointer<IFolder>;
using IFolderPtrList = QList<IFolderPtr>;
/* Lets a QVariant hold the whole list. */
Q_DECLARE_METATYPE(IFolderPtrList)

#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QSharedPointer>
#include <QSize>
#include <QString>

// One media file known to the library: a plain value record (no QObject), since a
// library lists tens of thousands of them at once.
class IResource
{
public:
    virtual ~IResource() = default;
    virtual QString resourceId() const = 0;
    virtual bool isAvailable() const = 0;
    virtual void refresh() = 0;
    virtual QString featureCode() const = 0;
    virtual QString name() const = 0;
    virtual void setName(const QString &sName) = 0;
    virtual void setDeleted(bool b) = 0;
    virtual bool isDeleted() const = 0;
    virtual int mediaType() const = 0;
    virtual QString path() const = 0;
    virtual QPixmap thumbnail() const = 0;
    virtual QString thumbnailPath() const = 0;
    virtual QSize resolution() const = 0;
    virtual qint64 fileSize() const = 0;
    virtual QDateTime addDate() const = 0;
    virtual QString suffix() const = 0;
};

using IResourcePtr = QSharedPointer<IResource>;
using IResourcePtrList = QList<IResourcePtr>;
Q_DECLARE_METATYPE(IResourcePtr)
Q_DECLARE_METATYPE(IResourcePtrList)

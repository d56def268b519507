#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the library remembers between runs.
class ISettings : public QObject
{
    Q_OBJECT
public:
    virtual QVariant value(const QString &key) = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void setResourceDb(const QString &folder, const QString &name) = 0;
    virtual QString resourceDbPath() = 0;
    virtual QString resourceDbFolder() = 0;
    virtual QString resourceThumbnailFolder() = 0;
    virtual QList<int> searchTypeList(const QList<int> &defaultTypes) = 0;
    virtual void setSearchTypeList(const QList<int> &types) = 0;
    virtual int sortType(int defaultType) = 0;
    virtual void setSortType(int type) = 0;
    virtual QStringList recentlyDbPathList() = 0;
    virtual void setRecentlyDbPathList(const QStringList &paths) = 0;
    // How long a change waits for another writer of the library file, in milliseconds.
    virtual int databaseBusyTimeout() = 0;

Q_SIGNALS:
    void sortTypeChanged(int type);
};

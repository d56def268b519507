/*
 * Declares the settings object that wraps one QSettings; values are read from it on request, and
 * no copies are held in members.
 */
#pragma once

#include "ISettings.h"

#include <QSettings>

class Setting : public ISettings
{
public:
    static ISettings *instance();

    QVariant value(const QString &key) override;
    void setValue(const QString &key, const QVariant &value) override;
    void setResourceDb(const QString &folder, const QString &name) override;
    QString resourceDbPath() override;
    QString resourceDbFolder() override;
    QString resourceThumbnailFolder() override;
    QList<int> searchTypeList(const QList<int> &defaultTypes) override;
    void setSearchTypeList(const QList<int> &types) override;
    int sortType(int defaultType) override;
    void setSortType(int type) override;
    QStringList recentlyDbPathList() override;
    void setRecentlyDbPathList(const QStringList &paths) override;
    int databaseBusyTimeout() override;

    /* Records the path and moves it to the front of the recent list, but leaves the library and
       thumbnail folder settings as they are. */
    void setResourceDbPath(const QString &path);

private:
    Setting();

    QSettings mSettings;
};

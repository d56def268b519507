#pragma once

#include "RequestOperator.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QVariant>

class VtRequestWorker;
class VtServerPerson;
class VtStart;

// The one object through which the program talks to the maker's web services:
// account requests, start-page lists, the update check and the usage record.
class VtRegisterLoginManager : public QObject
{
    Q_OBJECT

public:
    static VtRegisterLoginManager *instance();

    // Public for tests that need a fresh manager; the program uses instance().
    VtRegisterLoginManager();
    ~VtRegisterLoginManager() override;

    bool login(const QString &account, const QString &password);
    bool getSMS(const QString &account, int purpose);
    bool registerUser(const QJsonObject &object);
    bool changePassword(const QString &account, const QString &newPassword);
    bool requestClassifiedUse(const QString &username, const QString &pwd);
    bool addSource(const QString &username, const QString &pwd, const QString &imgUrl,
                   const QString &encryptVideoUrl, const QString &previewVideoUrl, double price,
                   const QString &name, const QStringList &typeIds, const QStringList &useIds,
                   const QString &sourcePwd, const QString &sourceFlag, const QString &seconds,
                   int width, int height, qint64 size, const QString &acodec,
                   const QString &vformat);
    QString account() const { return m_account; }
    QString password() const { return m_password; }

    // Start-page lists (blocking, bounded by the configured wait).
    bool loadStarList();
    bool loadCustomerServiceList(bool english);
    QList<VtStart *> stars() const { return m_stars; }
    QList<VtServerPerson *> servicePersons() const { return m_persons; }
    static QString cacheFolder();
    // Where the downloaded pictures of the two lists are kept.
    static QString starPictureFolder();
    static QString servicePictureFolder();

    // Update check.
    bool checkForUpdate();
    bool hasPendingUpdateDownload();
    static QString pendingDownloadFolder();
    static uint versionToNumber(const QString &text);
    // <0 when a is older than b, 0 when equal, >0 when newer; part by part.
    static int compareVersions(const QString &a, const QString &b);
    static bool removeDirectoryTree(const QString &folder);
    static QString builtInVersion() { return QStringLiteral("4.9.0"); }

    // Usage record "info.assist".
    void loadUsageCounters();
    QJsonObject transcodeUsage() const { return m_transcodeUsage; }
    void setTranscodeUsage(const QJsonObject &object);
    QJsonObject ledCalcUsage() const { return m_ledUsage; }
    void setLedCalcUsage(const QJsonObject &object);
    void saveUsageCounters();
    static QString usageRecordPath();
    QDateTime usageTimeStamp() const { return m_timeStamp; }

    VtRequestWorker *worker() const { return m_worker; }

    // A plain file name that stays inside its folder.
    static bool isPlainFileName(const QString &name);
    // A plain file name with a picture suffix.
    static bool isPictureName(const QString &name);

signals:
    void requestFinished(RequestOperator oper, QByteArray array);
    void requestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void starAdded(VtStart *star, bool local);
    void mediaServerPersonAdded(VtServerPerson *person);
    void errorCode(RequestOperator oper, int nCode, QVariant value = QVariant());
    void requestTimeOut(RequestOperator oper);

protected slots:
    void onRequestFinished(RequestOperator oper, QByteArray array);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onLoginChanged(bool login);

private:
    struct Fetch
    {
        bool networkError = true;
        QByteArray body;
    };
    static Fetch fetch(const QString &url);

    void onLoginAnswer(const QByteArray &body);
    void addStars(const QJsonObject &object, bool local);
    void addServicePersons(const QJsonObject &object, bool builtIn, bool english);
    bool allPicturesExist(const QJsonObject &object, const QString &listKey, const QString &folder,
                          const QString &language) const;
    void onStarPicture(const QByteArray &body);
    void onServicePicture(const QByteArray &body);
    void requestNextStarPicture();
    void requestNextServicePicture();
    void useCachedOrBuiltInContacts(const QJsonObject &cached, bool english);

    QList<VtStart *> m_stars;
    int m_starCursor = -1;
    bool m_pictureFailed = false;
    QDateTime m_timeStamp;
    QJsonObject m_transcodeUsage;
    QJsonObject m_ledUsage;
    // A failed write of the usage record is told once per run.
    bool m_usageWriteFailureTold = false;
    QList<VtServerPerson *> m_persons;
    int m_personCursor = -1;
    QString m_account;
    QString m_password;
    VtRequestWorker *m_worker = nullptr;
};

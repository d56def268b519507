#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// One advert: its picture (a resource path, or a name below the cache folder and
// the remote base) and its link.
struct AdvertisingItem
{
    QString filePath;
    QString url;
    bool isEnglish = false;
};

// One advert slot and the advert it shows.
struct AdvertisingPosition
{
    QList<AdvertisingItem> items;
    int currentIndex = 0;
};

struct AdvertisingConfig
{
    QList<AdvertisingPosition> positions;
    int refreshInterval = -1; // seconds
    QString version;
};

// Fetches the advert list and pictures of the maker's download server into a cache
// folder and announces the advert to show at a fixed interval.
class AdvertisingThread : public QThread
{
    Q_OBJECT

public:
    explicit AdvertisingThread(QObject *parent = nullptr);
    ~AdvertisingThread() override;

    void setRemoteUrl(const QString &url);
    void setLocalConfigPath(const QString &path);
    void setEnglish(bool english);

    // Loads the configuration on the calling thread; waits for the server at most
    // configTimeoutMs.
    void loadConfiguration();
    void startThread();
    // Ends the rotation and waits for the thread.
    void stopThread();

    AdvertisingConfig config() const;
    void selectAdvertisement(const AdvertisingPosition &position);

    QString remoteUrl() const { return m_remoteUrl; }
    QString localConfigPath() const { return m_localPath; }

    static constexpr int configTimeoutMs = 3000;
    static constexpr int downloadTimeoutMs = 15000;

signals:
    void beginUpdataAdvertising();
    void endUpdataAdvertising();
    void haveUpdataSignal(QString strFilePath, QString strUrl);
    void configDataLoadFinishSignal();

protected:
    void run() override;

private:
    AdvertisingConfig parseConfig(const QByteArray &bytes) const;
    AdvertisingConfig readConfigFile(const QString &path) const;
    AdvertisingConfig builtInConfig();
    QString localConfigFile() const;
    // A picture name of the server resolved below the cache folder; empty when the
    // name would leave it.
    QString cachedPath(const QString &filePath) const;
    QString picturePath(const AdvertisingItem &item) const;
    void removeCachedPictures(const AdvertisingConfig &old) const;
    void downloadImage(const QString &base, const QString &filePath);
    void downloadAll();
    void showCurrent(bool advance);
    void apply(const AdvertisingConfig &config);

    QString m_remoteUrl;
    QString m_localPath;
    std::atomic<bool> m_running{false};
    QList<AdvertisingPosition> m_positions;
    int m_refreshInterval = -1;
    QString m_version;
    mutable QMutex m_listLock;
    QMutex m_tickLock;
    qint64 m_elapsedMs = 0;
    bool m_english = false;
};

#pragma once

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QSettings;
class QTimer;
class ProcessStopper;
class SevenZip;
class UpdateNotifier;

// Installs a package downloaded by an earlier run, then checks the published
// version list and downloads a differing version for the next run.
class VtAutoUpdater : public QObject
{
    Q_OBJECT

public:
    // Settings of the updater's store besides "version_Tool".
    static const char *const kServerKey;         // update server base address
    static const char *const kPendingVersionKey; // version of the waiting download
    static const char *const kRequestTimeoutKey; // ms without an answer
    static const char *const kRetryIntervalKey;  // ms before a failed download retries
    static const char *const kQuitDelayKey;      // ms before a run without download quits
    static const char *const kMainStartWaitKey;  // ms to wait after starting the main program

    explicit VtAutoUpdater(QObject *parent = nullptr);
    ~VtAutoUpdater() override;

    void installUpdate();
    void checkVersion();
    // True when the published version differs from the recorded one.
    bool loadUpdateList();

    bool copyDirectory(const QString &source, const QString &target, bool overwrite);
    void removeDirectory(const QString &path);
    QString ensurePath(const QString &path);

    QString downloadFolder() const;
    QString workingFolder() const { return m_workingFolder; }
    QString publishedVersion() const { return m_version; }

    // Seams for the stop of the main program, 7-Zip and the message box.
    void setProcessStopper(ProcessStopper *stopper);
    void setSevenZip(SevenZip *sevenZip);
    void setNotifier(UpdateNotifier *notifier);

    static bool looksExecutable(const QString &path);

public slots:
    void onFinished();
    void onReadyRead();
    void onError(QNetworkReply::NetworkError code);
    void onTimeout();

private:
    void writeLog(const QString &message, const QString &value = QString());
    void writeRawLog(const QByteArray &bytes);
    void closeLog();
    void releaseSettings();
    int settingMs(const char *key, int fallback) const;
    bool createDownloadDirs();
    void startDownload();
    void endWithoutDownload();
    void abandonDownloads();
    void startRetryTimer();
    void onStalled();
    void releaseTransfer();
    bool backupEntry(const QString &name);
    bool backupFile(const QString &relative);
    void rollback();
    void startMainProgram();
    bool unpack(const QString &archive, const QString &targetFolder);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    QStringList m_installEntries;
    QList<QUrl> m_urls;
    int m_index = 0;
    QString m_version;
    QSettings *m_settings = nullptr;
    QStringList m_dirs;
    QString m_mainProgram;
    QFile *m_log = nullptr;
    QTimer *m_retryTimer = nullptr;

    QStringList m_localPaths;
    QList<QByteArray> m_digests;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QTimer *m_stallTimer = nullptr;
    QString m_workingFolder;
    QString m_downloadFolder;
    QString m_backupFolder;
    ProcessStopper *m_stopper = nullptr;
    SevenZip *m_sevenZip = nullptr;
    UpdateNotifier *m_notifier = nullptr;
    ProcessStopper *m_ownStopper = nullptr;
    SevenZip *m_ownSevenZip = nullptr;
    UpdateNotifier *m_ownNotifier = nullptr;
};

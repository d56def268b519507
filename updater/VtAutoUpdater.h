#pragma once

#include "InstallJournal.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QFile;
class StagedFile;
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
    static const char *const kServerKey;               // update server base address
    static const char *const kPendingVersionKey;       // version of the waiting download
    static const char *const kRequestTimeoutKey;       // ms without an answer
    static const char *const kRetryIntervalKey;        // ms before a failed download retries
    static const char *const kQuitDelayKey;            // ms before a run without download quits
    static const char *const kMainStartWaitKey;        // ms to wait after starting the main program
    static const char *const kListLimitKey;            // bytes the version list may have
    static const char *const kFileLimitKey;            // bytes one downloaded file may have
    static const char *const kFileDeadlineKey;         // ms one file download may take at least ...
    static const char *const kFileDeadlinePerChunkKey; // ... plus this per 256 KiB declared
    static const char *const kFailedCheckKey;          // version whose download failed its check
    static const char *const kFailedCheckCountKey;     // ... and how often in a row

    explicit VtAutoUpdater(QObject *parent = nullptr);
    ~VtAutoUpdater() override;

    void installUpdate();
    // Finishes or undoes an install that was cut off (its journal is present).
    // True when no journal remains.
    bool recoverInterruptedInstall();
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
    // 2xx with a body: 204, 205 and 206 do not count.
    static bool isAcceptedStatus(int status);
    // One line of the log: local time, then the message and its value.
    static QByteArray logLine(const QString &message, const QString &value = QString());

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
    void onDeadline();
    void onHeaders();
    void failTransfer(const QString &message, const QString &value = QString());
    void armDeadline();
    qint64 settingBytes(const char *key, qint64 fallback) const;
    void releaseTransfer();
    bool planFolder(const QString &source, const QString &relativeFolder);
    void addToPlan(const QString &source, const QString &relative);
    bool applyPlan();
    bool journal(char action, const QString &relative);
    bool failInstall(const QString &relative, const QString &reason);
    bool makeParents(const QString &relative);
    bool makeFolder(const QString &relative);
    bool saveCopy(const QString &installed, const QString &backup, QString *error);
    bool restoreCopy(const QString &backup, const QString &installed, QString *error);
    QString backupPath(char action, const QString &relative) const;
    bool undoJournal(const QList<InstallJournal::Record> &records, QString *error);
    bool completeJournal(const QString &version);
    void finishInstall(const QList<InstallJournal::Record> &records);
    void recordInstalledVersion(const QString &version);
    void noteFailedCheck(const QString &version);
    QString journalPath() const;
    void rollback();
    void removeDownload();
    void removeInstallLeftovers();
    void removeBackupFolder();
    void startMainProgram();
    static bool isInstallPath(const QString &relative);
    // The temporary name of a file being placed, and of a backup being copied.
    static QString stagedPath(const QString &path);
    static QString partPath(const QString &path);
    bool unpack(const QString &archive, const QString &targetFolder);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    StagedFile *m_file = nullptr;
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
    QTimer *m_deadlineTimer = nullptr;
    QElapsedTimer m_transferClock;
    qint64 m_received = 0;
    qint64 m_declared = -1;
    QString m_failure; // log line of a failure found by the updater itself
    QString m_failureValue;
    QList<QPair<QString, qint64>> m_downloaded; // relative path and size, this run
    QList<QByteArray> m_downloadedDigests;

    // The install: package files in order (source, path below the installation;
    // an empty source is a folder), and the journal of what was changed.
    QList<QPair<QString, QString>> m_plan;
    QHash<QString, int> m_planIndex;
    InstallJournal *m_journal = nullptr;
    QString m_installError; // the first failure of the install, with its reason
    QString m_unpackFolder;
    int m_unpackCount = 0;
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

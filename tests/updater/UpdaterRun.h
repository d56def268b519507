#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

// Runs the built updater as a child in a TestEnv and reads what it leaves.
class UpdaterRun
{
public:
    static QString program();
    // Starts the updater (default: the built one) in the folder; the environment
    // is this process's plus extra.
    static void start(QProcess &process, const QString &folder,
                      const QStringList &extraEnvironment = {},
                      const QString &programPath = QString());
    // Waits (serving the event loop, so FakeHttpServer can answer) for the end.
    static bool waitForEnd(QProcess &process, int timeoutMs);

    // The messages of the log, each without its time stamp; false in *wellFormed
    // when a line lacks the stamp or the CR LF ending.
    static QStringList logMessages(const QString &logPath, bool *wellFormed = nullptr);
    static bool waitForLogLine(const QString &logPath, const QString &message, int timeoutMs);

    // The updater's settings store, read afresh from its file.
    static QVariant setting(const QString &key);
    static void setSettings(const QVariantMap &values);
    static QString downloadFolder();
    // Records the download folder's files (hidden ones too) with their sizes and
    // sha256 as one complete download of the version, as a download run does
    // after its last file.
    static void recordDownload(const QString &version);
    // Every file, folder and link below the folder with the hash of its content
    // (folders end in '/'); the log, the lock file and the named files are left out.
    static QMap<QString, QByteArray> treeHashes(const QString &folder,
                                                const QStringList &leftOut = {});
};

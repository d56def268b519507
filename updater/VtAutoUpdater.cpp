/*
 * Carries out an update in two runs that meet in the download folder. One run reads the version
 * list, fetches the files one after another and closes with a record that marks the download
 * complete; the next run checks that record, stops the main program and swaps the package in under
 * a journal. A failed swap is undone from the journal, while a failed transfer empties the
 * download folder and starts the retry timer. Transfers are driven by signals, with m_reply,
 * m_file and m_index as their shared state. The settings store carries the installed version and
 * the count of failed checks between runs.
 */
#include "VtAutoUpdater.h"

#include "DownloadRecord.h"
#include "InstallJournal.h"
#include "InstallRecovery.h"
#include "ProcessStopper.h"
#include "ProcessTable.h"
#include "SevenZip.h"
#include "StagedFile.h"
#include "UpdateNotifier.h"
#include "VersionList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

// Entry names in the settings store. The times and size limits are read through settingMs and
// settingBytes, so a missing, negative or unreadable entry falls back to a built-in default.
const char *const VtAutoUpdater::kServerKey = "updateServer";
const char *const VtAutoUpdater::kPendingVersionKey = "downloadedVersion";
const char *const VtAutoUpdater::kRequestTimeoutKey = "requestTimeoutMs";
const char *const VtAutoUpdater::kRetryIntervalKey = "retryIntervalMs";
const char *const VtAutoUpdater::kQuitDelayKey = "quitDelayMs";
const char *const VtAutoUpdater::kMainStartWaitKey = "mainStartWaitMs";
const char *const VtAutoUpdater::kListLimitKey = "listLimitBytes";
const char *const VtAutoUpdater::kFileLimitKey = "fileLimitBytes";
const char *const VtAutoUpdater::kFileDeadlineKey = "fileDeadlineMs";
const char *const VtAutoUpdater::kFileDeadlinePerChunkKey = "fileDeadlineMsPer256KiB";
const char *const VtAutoUpdater::kFailedCheckKey = "failedCheckVersion";
const char *const VtAutoUpdater::kFailedCheckCountKey = "failedCheckCount";

namespace {

const QString kVersionKey = QStringLiteral("version_Tool");
const QString kDefaultVersion = QStringLiteral("v2.2.1");
const QString kSelfName = QStringLiteral("VtUpdaterPro");
const QString kPackage = QStringLiteral("VantrelAssist");

const qint64 kDefaultListLimit = qint64(1) << 20;
// The cast comes before the shift because 2 << 30 does not fit a 32-bit int; the result is 2 GiB.
const qint64 kDefaultFileLimit = qint64(2) << 30;
const int kDefaultRequestTimeout = 30000;
const qint64 kDefaultFileDeadline = 60000;
const qint64 kDefaultFileDeadlinePerChunk = 1000;
const qint64 kDeadlineChunk = 256 * 1024;

// Every entry of a folder, hidden ones too (an unpacked archive keeps them).
QFileInfoList allEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

// Files and folders without hidden ones, sorted by name without regard to case.
QFileInfoList visibleEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

bool isZipName(const QString &name)
{
    // The comparison respects case: "a.ZIP" is installed as a plain file, "a.zip" is unpacked.
    return name.endsWith(QLatin1String(".zip"));
}

} // namespace

VtAutoUpdater::VtAutoUpdater(QObject *parent) : QObject(parent)
{
    m_mainProgram = kPackage;
    m_manager = new QNetworkAccessManager(this);
    m_workingFolder = QDir::currentPath();

    m_log = new QFile(QDir(m_workingFolder).filePath(QStringLiteral("autoUpdate_error.log")));
    // Without a log file the updater still runs: m_log stays null and the log functions return at
    // once.
    if (!m_log->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
    {
        qDebug() << "Creat the logFile failured";
        delete m_log;
        m_log = nullptr;
    }

    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(120000);
    connect(m_retryTimer, &QTimer::timeout, this, &VtAutoUpdater::onTimeout);

    // Both names are part of AppConfigLocation, so they must be set before the download folder is
    // worked out below.
    QCoreApplication::setOrganizationName(QStringLiteral("UpdateTools"));
    QCoreApplication::setApplicationName(QStringLiteral("ToolsSoft"));
    m_settings = new QSettings(QStringLiteral("UpdateTools"), QStringLiteral("ToolsSoft"), this);
    // Replaces the interval set above, now that there is a settings store to ask.
    m_retryTimer->setInterval(settingMs(kRetryIntervalKey, 120000));

    m_stallTimer = new QTimer(this);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &VtAutoUpdater::onStalled);
    m_deadlineTimer = new QTimer(this);
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, &VtAutoUpdater::onDeadline);

    m_downloadFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                       QDir::separator() + QStringLiteral("download");
    m_backupFolder = InstallRecovery::backupFolder(m_workingFolder);
    // Lies beside the download folder, not in it, so unpacked files do not show up among the
    // downloaded entries.
    m_unpackFolder = QFileInfo(m_downloadFolder).path() + QStringLiteral("/unpacked");
}

VtAutoUpdater::~VtAutoUpdater()
{
    // Deletes an uncommitted staged file and with it the temporary file on disk.
    releaseTransfer();
    delete m_journal;
    closeLog();
    // The m_own pointers hold helpers created here on demand; helpers passed in through the
    // setters stay with the caller.
    delete m_ownStopper;
    delete m_ownSevenZip;
    delete m_ownNotifier;
}

void VtAutoUpdater::setProcessStopper(ProcessStopper *stopper)
{
    // Not owned. installUpdate creates its own stopper if none is set by the time it needs one;
    // the other two setters work the same way.
    m_stopper = stopper;
}

void VtAutoUpdater::setSevenZip(SevenZip *sevenZip)
{
    m_sevenZip = sevenZip;
}

void VtAutoUpdater::setNotifier(UpdateNotifier *notifier)
{
    m_notifier = notifier;
}

QString VtAutoUpdater::downloadFolder() const
{
    return m_downloadFolder;
}

int VtAutoUpdater::settingMs(const char *key, int fallback) const
{
    // QTimer takes an int, so larger values are capped: 3000000000 becomes 2147483647.
    return int(qMin<qint64>(settingBytes(key, fallback), std::numeric_limits<int>::max()));
}

// A non-negative number of the settings store, or the fallback.
qint64 VtAutoUpdater::settingBytes(const char *key, qint64 fallback) const
{
    // The store is gone after releaseSettings; from then on the fallbacks apply.
    if (!m_settings)
        return fallback;
    bool ok = false;
    const qint64 value = m_settings->value(QLatin1String(key)).toLongLong(&ok);
    // Zero is a valid setting and is returned as it stands, not replaced by the fallback.
    return ok && value >= 0 ? value : fallback;
}

bool VtAutoUpdater::isAcceptedStatus(int status)
{
    // 204 and 205 carry no body and 206 carries a part of one, so none of them can deliver a whole
    // file. Redirects fail here too, since requests are sent with the manual redirect policy.
    return status >= 200 && status < 300 && status != 204 && status != 205 && status != 206;
}

// Judges by content, because downloaded files are committed with mode 0644 and so carry no
// executable bit. applyPlan gives 0755 to what passes here.
bool VtAutoUpdater::looksExecutable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because E and F are hex digits and would otherwise be read as part of
    // the \x7f escape. A file shorter than four bytes can still match "#!".
    return head == QByteArray("\x7f"
                              "ELF") ||
           head.startsWith("#!");
}

void VtAutoUpdater::writeRawLog(const QByteArray &bytes)
{
    if (!m_log)
        return;
    m_log->write(bytes);
    // Flushed line by line, so that a run ended abruptly leaves its last messages in the file.
    m_log->flush();
}

QByteArray VtAutoUpdater::logLine(const QString &message, const QString &value)
{
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + message +
        value;
    return line.toUtf8() + "\r\n";
}

void VtAutoUpdater::writeLog(const QString &message, const QString &value)
{
    writeRawLog(logLine(message, value));
}

void VtAutoUpdater::closeLog()
{
    // May be called again, as the destructor does; lines written after the first call are dropped.
    if (!m_log)
        return;
    m_log->close();
    delete m_log;
    m_log = nullptr;
}

void VtAutoUpdater::releaseSettings()
{
    if (!m_settings)
        return;
    // Pending values are written out before the object goes. Later calls find a null pointer and
    // use fallbacks or return.
    m_settings->sync();
    delete m_settings;
    m_settings = nullptr;
}

// ---------------------------------------------------------------- install

void VtAutoUpdater::installUpdate()
{
    // A journal means an install was cut off: it is finished or undone first,
    // and nothing new is installed over an installation that could not be.
    if (!recoverInterruptedInstall())
        return;
    // Without a download folder there is nothing to install, and the main program is not started
    // from here either.
    if (!QFileInfo(m_downloadFolder).isDir())
        return;
    const QFileInfoList entries = visibleEntries(m_downloadFolder);
    if (entries.isEmpty())
    {
        writeLog(QStringLiteral("：no install files"));
        return;
    }
    // Only a download that its record calls complete is installed; anything
    // else is removed and downloaded again.
    const DownloadRecord record(m_downloadFolder);
    QString version;
    QString reason;
    if (!record.matches(&version, &reason))
    {
        writeLog(QStringLiteral("：install files incomplete"),
                 reason.isEmpty() ? QString() : QStringLiteral(" ") + reason);
        // Counted before the download is removed; an empty version is not counted.
        noteFailedCheck(version);
        removeDownload();
        return;
    }

    writeLog(QStringLiteral("：close main program"));
    if (!m_stopper)
        m_stopper = m_ownStopper = new ProcessStopper;
    // Stopped before the first file is swapped, so that the program does not run on a mix of old
    // and new files.
    m_stopper->stopProgram(QDir(m_workingFolder).filePath(m_mainProgram));

    // A backup without a journal belongs to an older installation.
    QDir(m_backupFolder).removeRecursively();
    for (const QFileInfo &entry : entries)
        m_installEntries.append(entry.fileName());

    writeLog(QStringLiteral("：copy install files"));
    writeLog(QStringLiteral("：install path"), m_workingFolder);

    m_installError.clear();
    // The Complete record is written after the last planned file is in place. If writing it fails,
    // the install counts as failed and is rolled back like one that failed halfway.
    const bool copied =
        copyDirectory(m_downloadFolder + QStringLiteral("/") + kPackage, m_workingFolder, true) &&
        completeJournal(version);
    if (copied)
    {
        writeLog(QStringLiteral("：install after delete install and backup files"));
        // Recorded before the message box, which may stay open for long. If the run is killed
        // meanwhile, the journal still holds Complete and the next run records the version again.
        recordInstalledVersion(version);
        if (!m_notifier)
            m_notifier = m_ownNotifier = new UpdateNotifier;
        m_notifier->notify(QCoreApplication::translate("VtAutoUpdater", "提示"),
                           QCoreApplication::translate("VtAutoUpdater", "已更新到最新版本!"));
        // The records are read back before the cleanup deletes the journal; finishInstall needs
        // them to find the updater's ".bak".
        finishInstall(InstallJournal::read(journalPath()));
    }
    else
    {
        // Some early failures in copyDirectory set no reason; then just the line below is written.
        if (!m_installError.isEmpty())
            writeLog(QStringLiteral("：install error "), m_installError);
        writeLog(QStringLiteral("：install failed"));
        rollback();
    }

    m_installEntries.clear();
    writeLog(QStringLiteral("：start main program"));
    // Reached after success and after a rollback alike, since the program was stopped in both
    // cases.
    startMainProgram();
}

QString VtAutoUpdater::journalPath() const
{
    return InstallRecovery::journalPath(m_workingFolder);
}

// The journal alone decides: none means there are at most leftovers to clear, one with a Complete
// record is carried to its end, and any other is undone. The result tells whether the way is free
// for a new install.
bool VtAutoUpdater::recoverInterruptedInstall()
{
    const QString kept = InstallRecovery::keptUpdaterPath(m_workingFolder);
    if (!QFileInfo::exists(journalPath()))
    {
        // A backup folder without a journal is what a finished install did not
        // remove; the previous program file of the updater is kept only while a
        // journal may need it.
        if (QFileInfo::exists(m_backupFolder))
            QDir(m_backupFolder).removeRecursively();
        if (QFileInfo::exists(kept))
            QFile::remove(kept);
        return true;
    }
    const QList<InstallJournal::Record> records = InstallJournal::read(journalPath());
    const auto complete = std::find_if(records.begin(), records.end(), [](const auto &record) {
        return record.action == InstallJournal::Complete;
    });
    if (complete != records.end())
    {
        writeLog(QStringLiteral("：finish interrupted install"));
        // The version comes from the Complete record itself, so it is known even if the earlier
        // run died before storing it. Storing it twice does no harm.
        recordInstalledVersion(complete->value);
        finishInstall(records);
    }
    else
    {
        writeLog(QStringLiteral("：roll back interrupted install"));
        QString error;
        if (!undoJournal(records, &error))
            writeLog(QStringLiteral("：roll back failed "), error);
    }
    // A journal that is still there means the finishing or the undo did not get through.
    // installUpdate then stops, and the next run tries again with the same records.
    if (QFileInfo::exists(journalPath()))
        return false;
    // Removed after the journal check, because an undo that has to be repeated may still need this
    // file.
    if (QFileInfo::exists(kept))
        QFile::remove(kept);
    return true;
}

void VtAutoUpdater::recordInstalledVersion(const QString &version)
{
    if (!m_settings)
        return;
    // An empty version leaves the stored one as it is, while the pending version and the failure
    // count are cleared in either case.
    if (!version.isEmpty())
        m_settings->setValue(kVersionKey, version);
    m_settings->remove(QLatin1String(kPendingVersionKey));
    m_settings->remove(QLatin1String(kFailedCheckKey));
    m_settings->remove(QLatin1String(kFailedCheckCountKey));
    m_settings->sync();
}

// The journal's last record says the install is complete: from then on nothing is taken back.
bool VtAutoUpdater::completeJournal(const QString &version)
{
    // No journal object means that no step was taken, for instance when the plan holds nothing but
    // folders that already exist. There is nothing to mark as complete then.
    if (!m_journal)
        return true;
    return journal(InstallJournal::Complete, version);
}

// Removes what the install kept for an undo, the journal last.
void VtAutoUpdater::finishInstall(const QList<InstallJournal::Record> &records)
{
    const QDir installation(m_workingFolder);
    for (const InstallJournal::Record &record : records)
    {
        // The updater's copy lies beside the program file, not in the backup folder, so it needs
        // its own removal. Values that lead out of the installation are skipped.
        if (record.action == InstallJournal::KeptSelf && isInstallPath(record.value))
            QFile::remove(installation.filePath(record.value) + QStringLiteral(".bak"));
    }
    // The removal of the ".bak" reaches the disk before the journal that names it is deleted.
    StagedFile::syncFolder(m_workingFolder);
    removeInstallLeftovers();
}

// A download that fails its check at install is fetched again once; when the
// same version fails again, the user is told and it is not fetched again.
void VtAutoUpdater::noteFailedCheck(const QString &version)
{
    if (!m_settings || version.isEmpty())
        return;
    // The count belongs to one version: its first failure stores 1, its second 2, and a failure of
    // another version starts again at 1.
    const bool again = m_settings->value(QLatin1String(kFailedCheckKey)).toString() == version;
    const int count =
        again ? m_settings->value(QLatin1String(kFailedCheckCountKey)).toInt() + 1 : 1;
    m_settings->setValue(QLatin1String(kFailedCheckKey), version);
    m_settings->setValue(QLatin1String(kFailedCheckCountKey), count);
    // Written out before the message box opens, so a kill while it is showing does not lose the
    // count.
    m_settings->sync();
    // Tests for exactly 2, so the user is told once; loadUpdateList refuses the version from 2
    // upwards.
    if (count != 2)
        return;
    if (!m_notifier)
        m_notifier = m_ownNotifier = new UpdateNotifier;
    m_notifier->notify(
        QCoreApplication::translate("VtAutoUpdater", "提示"),
        QCoreApplication::translate("VtAutoUpdater", "更新文件两次校验失败，新版本没有安装。"));
}

void VtAutoUpdater::removeDownload()
{
    QDir(m_downloadFolder).removeRecursively();
    DownloadRecord(m_downloadFolder).remove();
}

void VtAutoUpdater::removeInstallLeftovers()
{
    // The object goes before removeBackupFolder deletes the file it writes to.
    delete m_journal;
    m_journal = nullptr;
    // This also runs after a successful rollback, so a failed install loses its download and the
    // package has to be fetched again.
    removeDownload();
    QDir(m_unpackFolder).removeRecursively();
    // Comes after the other folders: if the cleanup is cut off earlier, the journal is still there
    // and the next run resumes from it.
    removeBackupFolder();
    m_plan.clear();
    m_planIndex.clear();
}

// Everything of the backup folder goes before the journal, which goes last.
void VtAutoUpdater::removeBackupFolder()
{
    for (const QFileInfo &entry : allEntries(m_backupFolder))
    {
        // The journal lies inside the backup folder and has to outlive the copies it refers to.
        if (entry.absoluteFilePath() == journalPath())
            continue;
        // A link to a folder is deleted as a link; its target is not entered.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
    // Fixes the order on disk: the copies are gone before the journal is. The other way round, a
    // crash could leave copies that no journal explains.
    StagedFile::syncFolder(m_backupFolder);
    QFile::remove(journalPath());
    // rmdir takes an empty folder only. If something could not be deleted the folder stays, and
    // recoverInterruptedInstall clears it in a later run.
    QDir().rmdir(m_backupFolder);
    StagedFile::syncFolder(QFileInfo(m_backupFolder).absolutePath());
}

// Appends one step to the journal, synced, before it is taken.
bool VtAutoUpdater::journal(char action, const QString &relative)
{
    QString error;
    // The first step creates the backup folder and the journal, so an install that changes nothing
    // leaves neither behind.
    const bool fresh = !m_journal;
    if (fresh)
    {
        if (!QDir().mkpath(m_backupFolder))
            return failInstall(relative, QStringLiteral("cannot create ") + m_backupFolder);
        m_journal = new InstallJournal(journalPath());
    }
    if (!m_journal->append(action, relative, &error))
        return failInstall(QStringLiteral("journal"), error);
    // The journal's own name must last as long as its first record.
    if (fresh && (!StagedFile::syncFolder(m_backupFolder, &error) ||
                  !StagedFile::syncFolder(QFileInfo(m_backupFolder).absolutePath(), &error)))
        return failInstall(QStringLiteral("journal"), error);
    return true;
}

bool VtAutoUpdater::failInstall(const QString &relative, const QString &reason)
{
    // Keeps the first reason and ignores later ones, which may be mere consequences of it. The
    // constant false lets callers write "return failInstall(...)".
    if (m_installError.isEmpty())
        m_installError = relative + QStringLiteral(": ") + reason;
    return false;
}

// Applied to values read back from the journal before they are joined to the installation folder:
// "lib/a.so" passes, while an empty value, an absolute path or "lib/../../x" does not.
bool VtAutoUpdater::isInstallPath(const QString &relative)
{
    return !relative.isEmpty() && !QDir::isAbsolutePath(relative) &&
           !relative.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

QString VtAutoUpdater::backupPath(char action, const QString &relative) const
{
    if (action == InstallJournal::KeptSelf)
        return QDir(m_workingFolder).filePath(relative) + QStringLiteral(".bak");
    // "lib/a.so" is kept as "files/lib/a.so" in the backup folder. The "files" level keeps
    // installed names apart from the journal, which lies directly in that folder.
    return m_backupFolder + QStringLiteral("/files/") + relative;
}

// Creates the missing folders above a path below the installation, each one
// journalled first.
bool VtAutoUpdater::makeParents(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString folder;
    // Stops before the last part, which is the item itself: "a/b/c.so" handles "a" and then "a/b".
    // Parents come first, so mkdir finds the level above in place.
    for (int i = 0; i + 1 < parts.size(); ++i)
    {
        folder = folder.isEmpty() ? parts[i] : folder + QLatin1Char('/') + parts[i];
        if (!makeFolder(folder))
            return false;
    }
    return true;
}

bool VtAutoUpdater::makeFolder(const QString &relative)
{
    const QFileInfo info(QDir(m_workingFolder).filePath(relative));
    // An existing folder gets no record, so an undo does not try to remove it.
    if (info.isDir() && !info.isSymLink())
        return true;
    // A link to a folder is refused as well, since files written through it would land elsewhere.
    // isSymLink is asked separately because exists() is false for a link whose target is gone.
    if (info.exists() || info.isSymLink())
        return failInstall(relative, QStringLiteral("a file is in the way of the folder"));
    if (!journal(InstallJournal::Folder, relative))
        return false;
    // If the run ends between the record and this call, the undo tries to remove a folder that was
    // not made, which fails without effect.
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0755) != 0)
        return failInstall(relative, StagedFile::reason(errno));
    QString error;
    // The new entry in the parent folder is synced before files are put into the folder.
    if (!StagedFile::syncFolder(info.absolutePath(), &error))
        return failInstall(relative, error);
    return true;
}

// Keeps an installed file whole under its backup name: a second link where
// the file system allows it, else a complete synced copy.
bool VtAutoUpdater::saveCopy(const QString &installed, const QString &backup, QString *error)
{
    const QString folder = QFileInfo(backup).absolutePath();
    if (!QDir().mkpath(folder))
    {
        *error = QStringLiteral("cannot create ") + folder;
        return false;
    }
    // A second link is enough because the new version arrives by rename as a different file: the
    // installed name moves on while the backup name keeps the old content. Writing into the
    // installed file in place would change both names.
    if (::link(QFile::encodeName(installed).constData(), QFile::encodeName(backup).constData()) ==
        0)
        return StagedFile::syncFolder(folder, error);
    // Reached when linking fails for whatever reason, including a backup name that is already
    // taken; the copy replaces that one by rename.
    struct stat st = {};
    if (::stat(QFile::encodeName(installed).constData(), &st) != 0)
    {
        *error = StagedFile::reason(errno);
        return false;
    }
    // The mask keeps the permission bits and drops the file type: 0100755 becomes 0755.
    return StagedFile::copy(installed, backup, partPath(backup), st.st_mode & 07777, error);
}

// Puts a kept file back under its installed name in one step.
bool VtAutoUpdater::restoreCopy(const QString &backup, const QString &installed, QString *error)
{
    if (::rename(QFile::encodeName(backup).constData(), QFile::encodeName(installed).constData()) ==
        0)
        return StagedFile::syncFolder(QFileInfo(installed).absolutePath(), error);
    // EXDEV means the backup lies on another file system, where rename cannot work but a copy can.
    // Other errors are reported as they are.
    if (errno != EXDEV)
    {
        *error = StagedFile::reason(errno);
        return false;
    }
    struct stat st = {};
    if (::stat(QFile::encodeName(backup).constData(), &st) != 0)
    {
        *error = StagedFile::reason(errno);
        return false;
    }
    // The copy leaves the backup in place, to be removed with the backup folder once the undo has
    // succeeded.
    return StagedFile::copy(backup, installed, stagedPath(installed), st.st_mode & 07777, error);
}

// "/x/a.so" is staged as "/x/.a.so.vtnew". The shared folder keeps the final rename within one
// file system, and undoJournal derives the same name to remove what a killed run left.
QString VtAutoUpdater::stagedPath(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".vtnew");
}

// The temporary name of downloads and backup copies: "a.so" is written as "a.so.vtpart".
QString VtAutoUpdater::partPath(const QString &path)
{
    return path + QStringLiteral(".vtpart");
}

// Walks a package folder in name order into the plan; archives are unpacked
// into a folder of their own and planned as files of the folder they lie in.
bool VtAutoUpdater::planFolder(const QString &source, const QString &relativeFolder)
{
    for (const QFileInfo &entry : allEntries(source))
    {
        const QString name = entry.fileName();
        const QString relative =
            relativeFolder.isEmpty() ? name : relativeFolder + QLatin1Char('/') + name;
        // Refused because the later copy would open the link's target, which may lie outside the
        // package.
        if (entry.isSymLink())
            return failInstall(relative, QStringLiteral("a link in the package"));
        if (entry.isDir())
        {
            // An empty source marks a folder, so that folders without files are created too.
            addToPlan(QString(), relative);
            if (!planFolder(entry.absoluteFilePath(), relative))
                return false;
            continue;
        }
        if (!isZipName(name))
        {
            addToPlan(entry.absoluteFilePath(), relative);
            continue;
        }
        // The running number gives each archive its own folder, so equal names in two archives do
        // not meet before they are planned.
        const QString unpacked =
            m_unpackFolder + QLatin1Char('/') + QString::number(m_unpackCount++);
        if (!QDir().mkpath(unpacked) || !unpack(entry.absoluteFilePath(), unpacked))
            return failInstall(relative, QStringLiteral("the archive cannot be unpacked"));
        // Passes the folder of the archive, not its name: "lib/x.zip" holding "a.so" is planned as
        // "lib/a.so". An archive inside the archive is unpacked by the same recursion.
        if (!planFolder(unpacked, relativeFolder))
            return false;
    }
    return true;
}

// A later file for the same path replaces the earlier one, as a second copy would.
void VtAutoUpdater::addToPlan(const QString &source, const QString &relative)
{
    const auto known = m_planIndex.constFind(relative);
    if (known != m_planIndex.constEnd())
    {
        // The entry keeps its place in the plan and changes its source alone. A folder that comes
        // up again has no source and changes nothing.
        if (!source.isEmpty())
            m_plan[known.value()].first = source;
        return;
    }
    // The size before the append is the index that the new entry is about to get.
    m_planIndex.insert(relative, m_plan.size());
    m_plan.append({source, relative});
}

// Swaps the planned files in, one rename each; every step is in the journal
// before it is taken, and a replaced file is kept whole before it is replaced.
bool VtAutoUpdater::applyPlan()
{
    const QDir installation(m_workingFolder);
    for (const auto &item : qAsConst(m_plan))
    {
        const QString &relative = item.second;
        // Called for each item, though repeated calls are cheap: a parent that already exists
        // returns before anything is journalled.
        if (!makeParents(relative))
            return false;
        if (item.first.isEmpty())
        {
            if (!makeFolder(relative))
                return false;
            continue;
        }
        const QString installed = installation.filePath(relative);
        const QFileInfo target(installed);
        if (target.isDir() && !target.isSymLink())
            return failInstall(relative, QStringLiteral("a folder is in the way of the file"));
        QString error;
        // isSymLink covers a link without a target, which exists() does not see but which the
        // rename would still replace.
        if (target.exists() || target.isSymLink())
        {
            // Only the updater's file directly in the installation folder matches; a
            // "VtUpdaterPro" in a subfolder is backed up like any other file.
            const char action =
                relative == kSelfName ? InstallJournal::KeptSelf : InstallJournal::Backup;
            const QString backup = backupPath(action, relative);
            // A ".bak" left by an earlier updater is no copy of ours.
            if (action == InstallJournal::KeptSelf && QFileInfo::exists(backup))
                QFile::remove(backup);
            // The record comes before the copy. If the run ends in between, the undo finds no
            // backup and leaves the installed file alone, which is right because it was not yet
            // replaced.
            if (!journal(action, relative))
                return false;
            if (!saveCopy(installed, backup, &error))
                return failInstall(relative, error);
        }
        else if (!journal(InstallJournal::Added, relative))
        {
            return false;
        }
        const mode_t mode = looksExecutable(item.first) ? 0755 : 0644;
        // The installed name switches by rename, so a program still running from the old file,
        // such as this updater, keeps its content.
        if (!StagedFile::copy(item.first, installed, stagedPath(installed), mode, &error))
            return failInstall(relative, error);
    }
    return true;
}

// Takes the journal's steps back, last first. Every step can be taken again:
// an undo that is itself cut off is finished by the next one.
bool VtAutoUpdater::undoJournal(const QList<InstallJournal::Record> &records, QString *error)
{
    // Closes the journal first; the undo works from the records handed in and deletes the file at
    // the end.
    delete m_journal;
    m_journal = nullptr;
    const QDir installation(m_workingFolder);
    bool ok = true;
    QSet<QString> changedFolders;
    // Backwards, so that files leave a folder before the folder is tried: for the records "lib"
    // and then "lib/a.so", the file goes first and rmdir finds "lib" empty.
    for (int i = records.size() - 1; i >= 0; --i)
    {
        const InstallJournal::Record &record = records.at(i);
        if (!isInstallPath(record.value))
            continue;
        const QString installed = installation.filePath(record.value);
        changedFolders.insert(QFileInfo(installed).absolutePath());
        switch (record.action)
        {
        case InstallJournal::Added:
            QFile::remove(stagedPath(installed));
            // A missing file is no failure: the run may have ended after the record and before the
            // copy, or an earlier undo may have removed it.
            if (QFileInfo(installed).isFile() || QFileInfo(installed).isSymLink())
                ok = QFile::remove(installed) && ok;
            break;
        case InstallJournal::Backup:
        case InstallJournal::KeptSelf: {
            const QString backup = backupPath(record.action, record.value);
            // Clears the half-written files that a killed run can leave, for the new version and
            // for the backup.
            QFile::remove(stagedPath(installed));
            QFile::remove(partPath(backup));
            // Without a whole backup the installed file was never replaced.
            QString reason;
            if (QFileInfo::exists(backup) && !restoreCopy(backup, installed, &reason))
            {
                // The loop goes on after a failure, so that as much as possible is restored; the
                // first reason is the one kept.
                ok = false;
                if (error && error->isEmpty())
                    *error = record.value + QStringLiteral(": ") + reason;
            }
            // A rename between two links of one file leaves both: the kept
            // updater goes now, before the journal that names it.
            else if (record.action == InstallJournal::KeptSelf && QFileInfo::exists(backup))
            {
                QFile::remove(backup);
            }
            break;
        }
        case InstallJournal::Folder:
            // Removes the folder if it is empty. One that has gained other files stays, and this
            // does not count as a failure.
            QDir().rmdir(installed);
            break;
        default:
            break;
        }
    }
    // The journal and the backups stay on disk, so recoverInterruptedInstall can repeat the undo
    // in the next run.
    if (!ok)
        return false;
    // The journal goes only once what was taken back is on the disk.
    for (const QString &folder : qAsConst(changedFolders))
    {
        QString reason;
        // A folder that the undo itself removed is skipped; its parent is in the set, since that
        // is recorded for the folder's own record.
        if (QFileInfo(folder).isDir() && !StagedFile::syncFolder(folder, &reason))
        {
            if (error)
                *error = folder + QStringLiteral(": ") + reason;
            return false;
        }
    }
    removeBackupFolder();
    return true;
}

void VtAutoUpdater::rollback()
{
    QString error;
    if (!undoJournal(InstallJournal::read(journalPath()), &error))
    {
        writeLog(QStringLiteral("：roll back failed "), error);
        // Leaves the download and the backup untouched for the next attempt at the undo.
        return;
    }
    removeInstallLeftovers();
}

void VtAutoUpdater::startMainProgram()
{
    qint64 pid = 0;
    const bool started =
        QProcess::startDetached(QStringLiteral("./") + m_mainProgram, {}, m_workingFolder, &pid);
    // Without a process id there is nothing to wait for.
    if (!started || pid <= 0)
        return;
    ProcessTable::waitGone(pid_t(pid), settingMs(kMainStartWaitKey, 30000));
}

bool VtAutoUpdater::unpack(const QString &archive, const QString &targetFolder)
{
    if (!m_sevenZip)
        m_sevenZip = m_ownSevenZip = new SevenZip(m_workingFolder);
    QString error;
    const bool ok = m_sevenZip->extract(archive, targetFolder, &error);
    // The detail goes to the debug output; planFolder puts its own reason into the install log.
    if (!ok)
        qDebug() << "unpack failed" << archive << error;
    return ok;
}

// Plans the whole package first (archives unpacked aside), so a damaged
// archive fails before the installation is touched; then swaps the files in.
bool VtAutoUpdater::copyDirectory(const QString &source, const QString &target, bool overwrite)
{
    Q_UNUSED(overwrite)
    const QFileInfo targetInfo(target);
    if (!targetInfo.isDir() && !QDir().mkdir(targetInfo.absoluteFilePath()))
        return false;
    // The journal names files relative to the installation.
    QString prefix = QDir(m_workingFolder).relativeFilePath(targetInfo.absoluteFilePath());
    // A target equal to the installation gives ".", which becomes the empty prefix, while its
    // subfolder "plugins" gives "plugins".
    if (prefix == QLatin1String("."))
        prefix.clear();
    // A target outside the installation is refused, because the journal could not name its files
    // and the undo would skip them.
    if (QDir::isAbsolutePath(prefix) ||
        prefix.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    m_plan.clear();
    m_planIndex.clear();
    m_unpackCount = 0;
    // The numbering starts at 0 again, so files unpacked by an earlier run would otherwise mix
    // with the new ones.
    QDir(m_unpackFolder).removeRecursively();
    if (QFileInfo(source).isDir() && !planFolder(source, prefix))
        return false;
    // Planning has finished by now, so from here on a failure may leave changes that the journal
    // has to undo.
    return applyPlan();
}

void VtAutoUpdater::removeDirectory(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    // Hidden files too: the folder is the updater's own.
    for (const QFileInfo &entry : allEntries(path))
    {
        // Recurses into real folders; a link to a folder is deleted below as a file, without
        // touching its target.
        if (entry.isDir() && !entry.isSymLink())
        {
            removeDirectory(path + QLatin1Char('/') + entry.fileName());
            QDir().rmdir(entry.absoluteFilePath());
        }
        else
        {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    QDir().rmdir(QFileInfo(path).absoluteFilePath());
}

// ---------------------------------------------------------------- check and download

// Creates the folder with its missing parents in one pass over the path.
QString VtAutoUpdater::ensurePath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    // An empty result signals failure, which createDownloadDirs tests for.
    return QDir().mkpath(path) ? path : QString();
}

bool VtAutoUpdater::createDownloadDirs()
{
    // The list holds one folder per file, so an empty one means there is nothing to download, and
    // checkVersion ends the run.
    if (m_dirs.isEmpty())
    {
        writeLog(QStringLiteral("：need download dir is 0"));
        return false;
    }
    for (const QString &dir : qAsConst(m_dirs))
    {
        // Several files may share a folder; after the first, ensurePath returns at once.
        if (ensurePath(m_downloadFolder + QLatin1Char('/') + dir).isEmpty())
            return false;
    }
    return true;
}

void VtAutoUpdater::checkVersion()
{
    writeLog(QStringLiteral("：checking version"));
    // False stands for "nothing new" as well as for a failed request or a refused list, and ends
    // the run in each case. The retry timer serves failed downloads.
    if (!loadUpdateList())
    {
        endWithoutDownload();
        return;
    }

    writeLog(QStringLiteral("：create download dir"));
    // What an earlier run left is no complete download any more.
    DownloadRecord(m_downloadFolder).remove();
    m_downloaded.clear();
    m_downloadedDigests.clear();
    // The folders must exist before startDownload opens a temporary file in them.
    const bool created = QDir().mkpath(m_downloadFolder) && createDownloadDirs();
    qDebug() << m_downloadFolder;
    writeLog(QStringLiteral("：create download dir"),
             created ? QStringLiteral("1") : QStringLiteral("0"));
    if (created && !m_urls.isEmpty())
    {
        m_index = 0;
        startDownload();
        return;
    }
    // Nothing can be downloaded: end like a run without download.
    removeDirectory(m_downloadFolder);
    endWithoutDownload();
}

bool VtAutoUpdater::loadUpdateList()
{
    // These lists run in parallel, with one index for one file, so they are emptied and filled
    // together. A retry starts from a fresh list.
    m_version.clear();
    m_urls.clear();
    m_dirs.clear();
    m_localPaths.clear();
    m_digests.clear();
    if (!m_settings)
        return false;

    QString recorded = m_settings->value(kVersionKey).toString();
    // A store without a version is given the default, so that the comparison at the end has a
    // value.
    if (recorded.isEmpty())
    {
        recorded = kDefaultVersion;
        m_settings->setValue(kVersionKey, recorded);
        m_settings->sync();
    }

    const QString server = m_settings->value(QLatin1String(kServerKey)).toString();
    if (server.trimmed().isEmpty())
        return false;

    // A manager of its own and a local event loop turn the request into a blocking call.
    QNetworkAccessManager manager;
    QNetworkRequest request(VersionList::address(server, VersionList::listPath()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    const qint64 maxBytes = settingBytes(kListLimitKey, kDefaultListLimit);
    // Nothing is read before the end, so bytesAvailable is the total received so far. The declared
    // length allows a refusal before the body arrives, and tooLarge keeps the signals of abort
    // from aborting again.
    const auto checkSize = [&]() {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && (reply->bytesAvailable() > maxBytes ||
                          (declared.isValid() && declared.toLongLong() > maxBytes)))
        {
            tooLarge = true;
            reply->abort();
        }
    };
    // Limits the whole request, not the silence between blocks: unlike the stall timer, it is not
    // restarted when data arrives.
    connect(&limit, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkSize);
    connect(reply, &QNetworkReply::readyRead, &loop, checkSize);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(settingMs(kRequestTimeoutKey, kDefaultRequestTimeout));
    // For a reply that has already finished the signal is past, and nothing but the time limit
    // could end the loop.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = timedOut || tooLarge || reply->error() != QNetworkReply::NoError ||
                        !isAcceptedStatus(status);
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
    if (tooLarge)
        writeLog(QStringLiteral("：list over the size limit"));
    if (failed)
        return false;

    writeLog(QStringLiteral("：Load the update list file"));
    VersionList list;
    if (!list.parse(body, m_downloadFolder))
    {
        writeLog(QStringLiteral("：refused version list "), list.error());
        return false;
    }
    m_version = list.version();
    // The block applies to the version that failed twice; a list with another version passes.
    if (m_settings && m_version == m_settings->value(QLatin1String(kFailedCheckKey)).toString() &&
        m_settings->value(QLatin1String(kFailedCheckCountKey)).toInt() >= 2)
    {
        writeLog(QStringLiteral("：download of this version failed its check twice "), m_version);
        return false;
    }
    for (const VersionList::File &file : list.files())
    {
        m_urls.append(VersionList::address(server, file.addressPath));
        m_dirs.append(file.dir);
        m_localPaths.append(file.localPath);
        m_digests.append(file.sha256);
    }
    // Compares for difference, not for order: with "v2.2.1" recorded, a list that offers "v2.2.0"
    // is downloaded too.
    return recorded != m_version;
}

void VtAutoUpdater::endWithoutDownload()
{
    writeLog(QStringLiteral("：not update files and quit update Program"));
    // Read before releaseSettings, after which settingMs would return the fallback.
    const int delay = settingMs(kQuitDelayKey, 2000);
    closeLog();
    releaseSettings();
    QTimer::singleShot(delay, qApp, &QCoreApplication::quit);
}

// A download that cannot even start: nothing of this run stays behind.
void VtAutoUpdater::abandonDownloads()
{
    releaseTransfer();
    removeDirectory(m_downloadFolder);
    endWithoutDownload();
}

void VtAutoUpdater::startDownload()
{
    const QUrl url = m_urls.at(m_index);
    // The name is empty when the address ends in a slash, as for a list entry without a fileName.
    const QString name = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    if (name.isEmpty())
    {
        abandonDownloads();
        return;
    }
    writeLog(QStringLiteral("：download the file"), url.toString());

    // The file gets its name only once it arrived whole.
    const QString local = m_localPaths.at(m_index);
    if (QFileInfo::exists(local))
        QFile::remove(local);
    // Opened as ".vtpart" beside the final name; onFinished commits it after its checks.
    m_file = new StagedFile(local, partPath(local));
    QString error;
    if (!m_file->open(&error))
    {
        writeLog(QStringLiteral("：write error"), error);
        abandonDownloads();
        return;
    }
    m_hash.reset();
    m_received = 0;
    // Minus one means that no length was declared so far; onReadyRead and armDeadline rely on it
    // being below zero.
    m_declared = -1;
    m_failure.clear();
    m_failureValue.clear();

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &VtAutoUpdater::onFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &VtAutoUpdater::onReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &VtAutoUpdater::onHeaders);
    // This timer starts again with each block that arrives, while the clock below runs on through
    // the whole file. One catches silence, the other a transfer that trickles.
    m_stallTimer->start(settingMs(kRequestTimeoutKey, kDefaultRequestTimeout));
    // Must start before armDeadline, which subtracts the time already used.
    m_transferClock.start();
    armDeadline();
}

// The time one file may take: a base plus a share per 256 KiB of its size as
// declared, or as far as it arrived when no size was declared.
void VtAutoUpdater::armDeadline()
{
    const qint64 size = qMax(m_declared, m_received);
    // Rounds up to whole chunks: 600000 bytes make (600000 + 262143) / 262144 = 3. With the
    // defaults that allows 60000 + 3 * 1000 = 63000 ms, and after 5000 ms a new call sets 58000.
    const qint64 chunks = (size + kDeadlineChunk - 1) / kDeadlineChunk;
    const qint64 total =
        settingBytes(kFileDeadlineKey, kDefaultFileDeadline) +
        chunks * settingBytes(kFileDeadlinePerChunkKey, kDefaultFileDeadlinePerChunk);
    // An overdue transfer gets 0, so the timer fires as soon as the event loop runs again.
    const qint64 left = qMax<qint64>(0, total - m_transferClock.elapsed());
    m_deadlineTimer->start(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
}

void VtAutoUpdater::releaseTransfer()
{
    if (m_stallTimer)
        m_stallTimer->stop();
    if (m_deadlineTimer)
        m_deadlineTimer->stop();
    if (m_reply)
    {
        // Cut off first, so that late signals of the old reply do not reach the handlers.
        // deleteLater is needed because this may run inside one of the reply's own signals.
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // After a commit nothing is left to clean up; before it, the destructor removes the temporary
    // file.
    delete m_file;
    m_file = nullptr;
}

void VtAutoUpdater::startRetryTimer()
{
    // One failed transfer can come here twice, from onError and from onFinished. A running timer
    // is left alone, so the wait counts from the first call.
    if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

// Ends the current transfer as failed, with a line that names the reason.
void VtAutoUpdater::failTransfer(const QString &message, const QString &value)
{
    if (!m_reply)
        return;
    // Stored before the abort, whose finished signal runs onFinished, where the reason is read.
    m_failure = message;
    m_failureValue = value;
    // The abort also raises an error signal, which would add a second, misleading network error to
    // the log.
    disconnect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    m_reply->abort();
    // onFinished clears m_reply. If it is still set, the abort sent no finished signal and the
    // handler is called directly.
    if (m_reply)
        onFinished();
}

void VtAutoUpdater::onHeaders()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 4xx and 5xx come as network errors of their own.
    if (status.isValid() && status.toInt() < 400 && !isAcceptedStatus(status.toInt()))
    {
        failTransfer(QStringLiteral("：http status"), QString::number(status.toInt()));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    m_declared = length.toLongLong();
    const qint64 limit = settingBytes(kFileLimitKey, kDefaultFileLimit);
    // Refuses by the declared size before the body is fetched; onReadyRead checks the bytes that
    // really arrive.
    if (m_declared > limit)
    {
        failTransfer(QStringLiteral("：download over the size limit"), QString::number(limit));
        return;
    }
    // The size is known now, so the deadline is set again with its share included.
    armDeadline();
}

void VtAutoUpdater::onReadyRead()
{
    if (!m_file || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    const qint64 limit = settingBytes(kFileLimitKey, kDefaultFileLimit);
    // Covers a response that declares no length or sends more than it declared.
    if (m_received > limit)
    {
        failTransfer(QStringLiteral("：download over the size limit"), QString::number(limit));
        // failTransfer has already released m_file and m_reply, so neither may be used after it.
        return;
    }
    QString error;
    if (!m_file->write(bytes, &error))
    {
        failTransfer(QStringLiteral("：write error"), error);
        return;
    }
    // Hashes the bytes just written, so the digest describes the content of the staged file
    // without reading it again.
    m_hash.addData(bytes);
    m_stallTimer->start();
    // With a declared size the deadline stays fixed; without one it grows with the bytes received.
    if (m_declared < 0)
        armDeadline();
}

void VtAutoUpdater::onFinished()
{
    // Guards against a second call for a transfer that was already released.
    if (!m_reply)
        return;
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    const QString address = m_urls.at(m_index).toString();
    QString failure = m_failure;
    QString value = m_failureValue;
    const bool netError = m_reply->error() != QNetworkReply::NoError;
    if (failure.isEmpty() && !netError)
    {
        // The checks run as one chain with the commit last, so the file gets its final name after
        // passing the others.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a length a body ends only with its last chunk; an answer
        // ended by closing the connection may have been cut anywhere.
        const bool chunked = m_reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
        const QByteArray expected = m_digests.value(m_index);
        const QByteArray digest = m_hash.result().toHex();
        QString error;
        if (!isAcceptedStatus(status))
        {
            failure = QStringLiteral("：http status");
            value = QString::number(status);
        }
        else if (length.isValid() && length.toLongLong() != m_received)
        {
            failure = QStringLiteral("：download incomplete");
            // Logged as received/declared, for example "1000/4096".
            value = QStringLiteral("%1/%2").arg(m_received).arg(length.toLongLong());
        }
        else if (!length.isValid() && !chunked)
        {
            failure = QStringLiteral("：download length unknown ");
            value = address;
        }
        else if (!expected.isEmpty() && digest != expected)
        {
            failure = QStringLiteral("：sha256 mismatch");
            value = address;
        }
        else if (m_received == 0 && expected.isEmpty())
        {
            // Only a list that gives the digest of nothing asks for an empty file.
            failure = QStringLiteral("：download empty ");
            value = address;
        }
        else if (!m_file || !m_file->commit(0644, &error))
        {
            failure = QStringLiteral("：write error");
            value = error;
        }
    }

    if (netError || !failure.isEmpty())
    {
        // A plain network error has no text here, as onError has already logged its code.
        if (!failure.isEmpty())
            writeLog(failure, value);
        writeLog(QStringLiteral("：download failed the file"), address);
        releaseTransfer();
        // Drops the files finished earlier in this run as well; the retry begins again with the
        // first one.
        removeDirectory(m_downloadFolder);
        startRetryTimer();
        return;
    }

    m_downloaded.append(
        {QDir(m_downloadFolder).relativeFilePath(m_localPaths.at(m_index)), m_received});
    // Kept even when the list gave no digest, so that the record can hold one for each file.
    m_downloadedDigests.append(m_hash.result().toHex());
    delete m_file;
    m_file = nullptr;
    // The old reply has to be let go before startDownload puts a new one into m_reply.
    releaseTransfer();
    ++m_index;
    if (m_index < m_urls.size())
    {
        startDownload();
        return;
    }

    // The record makes the download complete; without it nothing is installed.
    QList<DownloadRecord::File> files;
    for (int i = 0; i < m_downloaded.size(); ++i)
        files.append(
            {m_downloaded.at(i).first, m_downloaded.at(i).second, m_downloadedDigests.value(i)});
    QString error;
    if (!DownloadRecord(m_downloadFolder).write(m_version, files, &error))
    {
        writeLog(QStringLiteral("：write error"), error);
        writeLog(QStringLiteral("：download failed the file"), address);
        removeDirectory(m_downloadFolder);
        startRetryTimer();
        return;
    }
    writeLog(QStringLiteral("：download completion and quit update Program"));
    // The version counts as installed only once the next run installed it.
    if (m_settings)
    {
        // Noted as downloaded, not as installed: kVersionKey changes in recordInstalledVersion.
        m_settings->setValue(QLatin1String(kPendingVersionKey), m_version);
        m_settings->sync();
    }
    closeLog();
    QCoreApplication::quit();
}

// Runs before the finished signal of the same reply. It logs the code and clears the folder, and
// onFinished then releases the transfer.
void VtAutoUpdater::onError(QNetworkReply::NetworkError code)
{
    writeLog(QStringLiteral("：net error"), QString::number(int(code)));
    removeDirectory(m_downloadFolder);
    startRetryTimer();
}

// Nothing arrived for the time limit: fail the download like a network error.
void VtAutoUpdater::onStalled()
{
    if (!m_reply)
        return;
    // Disconnected because the abort below would raise a second error; onError is called by hand
    // instead, with the timeout code.
    disconnect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    onError(QNetworkReply::TimeoutError);
    // Its finished signal leads to onFinished, which releases the reply and the staged file.
    m_reply->abort();
}

// The file took longer than its size allows, however steadily bytes came.
void VtAutoUpdater::onDeadline()
{
    failTransfer(QStringLiteral("：download deadline passed"),
                 QString::number(m_transferClock.elapsed()));
}

void VtAutoUpdater::onTimeout()
{
    // Asks for the list again, so a version published during the wait is the one that gets
    // downloaded.
    checkVersion();
}

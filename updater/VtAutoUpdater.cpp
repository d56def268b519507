#include "VtAutoUpdater.h"

#include "DownloadRecord.h"
#include "ProcessStopper.h"
#include "ProcessTable.h"
#include "SevenZip.h"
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
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <limits>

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

namespace {

const QString kVersionKey = QStringLiteral("version_Tool");
const QString kDefaultVersion = QStringLiteral("v2.2.1");
const QString kSelfName = QStringLiteral("VtUpdaterPro");
const QString kPackage = QStringLiteral("VantrelAssist");
const QString kJournalName = QStringLiteral("install.journal");

const qint64 kDefaultListLimit = qint64(1) << 20;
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

// Copies a file with every read, write and the close checked.
bool copyChecked(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer;
    while (!in.atEnd())
    {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(buffer) != buffer.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    out.close();
    if (out.error() != QFileDevice::NoError)
        return false;
    return out.setPermissions(in.permissions());
}

// Moves a file, by copying when a rename is not possible.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    return copyChecked(from, to) && QFile::remove(from);
}

// Files and folders without hidden ones, sorted by name without regard to case.
QFileInfoList visibleEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

bool isZipName(const QString &name)
{
    return name.endsWith(QLatin1String(".zip"));
}

void makeExecutableWhenProgram(const QString &path)
{
    if (!VtAutoUpdater::looksExecutable(path))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser |
                                    QFile::ExeGroup | QFile::ExeOther);
}

} // namespace

VtAutoUpdater::VtAutoUpdater(QObject *parent) : QObject(parent)
{
    m_mainProgram = kPackage;
    m_manager = new QNetworkAccessManager(this);
    m_workingFolder = QDir::currentPath();

    m_log = new QFile(QDir(m_workingFolder).filePath(QStringLiteral("autoUpdate_error.log")));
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

    QCoreApplication::setOrganizationName(QStringLiteral("UpdateTools"));
    QCoreApplication::setApplicationName(QStringLiteral("ToolsSoft"));
    m_settings = new QSettings(QStringLiteral("UpdateTools"), QStringLiteral("ToolsSoft"), this);
    m_retryTimer->setInterval(settingMs(kRetryIntervalKey, 120000));

    m_stallTimer = new QTimer(this);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &VtAutoUpdater::onStalled);
    m_deadlineTimer = new QTimer(this);
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this, &VtAutoUpdater::onDeadline);

    m_downloadFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                       QDir::separator() + QStringLiteral("download");
    m_backupFolder = QDir::cleanPath(m_workingFolder + QStringLiteral("/../temp_back"));
    m_unpackFolder = QFileInfo(m_downloadFolder).path() + QStringLiteral("/unpacked");
}

VtAutoUpdater::~VtAutoUpdater()
{
    releaseTransfer();
    delete m_journal;
    closeLog();
    delete m_ownStopper;
    delete m_ownSevenZip;
    delete m_ownNotifier;
}

void VtAutoUpdater::setProcessStopper(ProcessStopper *stopper)
{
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
    return int(qMin<qint64>(settingBytes(key, fallback), std::numeric_limits<int>::max()));
}

// A non-negative number of the settings store, or the fallback.
qint64 VtAutoUpdater::settingBytes(const char *key, qint64 fallback) const
{
    if (!m_settings)
        return fallback;
    bool ok = false;
    const qint64 value = m_settings->value(QLatin1String(key)).toLongLong(&ok);
    return ok && value >= 0 ? value : fallback;
}

bool VtAutoUpdater::isAcceptedStatus(int status)
{
    return status >= 200 && status < 300 && status != 204 && status != 205 && status != 206;
}

bool VtAutoUpdater::looksExecutable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7f"
                              "ELF") ||
           head.startsWith("#!");
}

void VtAutoUpdater::writeRawLog(const QByteArray &bytes)
{
    if (!m_log)
        return;
    m_log->write(bytes);
    m_log->flush();
}

void VtAutoUpdater::writeLog(const QString &message, const QString &value)
{
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + message +
        value;
    writeRawLog(line.toUtf8() + "\r\n");
}

void VtAutoUpdater::closeLog()
{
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
    m_settings->sync();
    delete m_settings;
    m_settings = nullptr;
}

// ---------------------------------------------------------------- install

void VtAutoUpdater::installUpdate()
{
    // A journal means an install was cut off: put the installation back first.
    if (QFileInfo::exists(journalPath()))
    {
        writeLog(QStringLiteral("：roll back interrupted install"));
        undoJournal();
        QDir(m_backupFolder).removeRecursively();
    }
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
    if (!record.matches(&version))
    {
        writeLog(QStringLiteral("：install files incomplete"));
        removeDirectory(m_downloadFolder);
        record.remove();
        return;
    }

    writeLog(QStringLiteral("：close main program"));
    if (!m_stopper)
        m_stopper = m_ownStopper = new ProcessStopper;
    m_stopper->stopProgram(QDir(m_workingFolder).filePath(m_mainProgram));

    // A backup without a journal belongs to an older installation.
    QDir(m_backupFolder).removeRecursively();
    for (const QFileInfo &entry : entries)
        m_installEntries.append(entry.fileName());

    writeLog(QStringLiteral("：copy install files"));
    writeLog(QStringLiteral("：install path"), m_workingFolder);

    const bool copied =
        copyDirectory(m_downloadFolder + QStringLiteral("/") + kPackage, m_workingFolder, true) &&
        commitJournal();
    if (copied)
    {
        writeLog(QStringLiteral("：install after delete install and backup files"));
        if (m_settings)
        {
            if (!version.isEmpty())
                m_settings->setValue(kVersionKey, version);
            m_settings->remove(QLatin1String(kPendingVersionKey));
            m_settings->sync();
        }
        if (!m_notifier)
            m_notifier = m_ownNotifier = new UpdateNotifier;
        m_notifier->notify(QCoreApplication::translate("VtAutoUpdater", "提示"),
                           QCoreApplication::translate("VtAutoUpdater", "已更新到最新版本!"));
        removeInstallLeftovers();
    }
    else
    {
        writeLog(QStringLiteral("：install failed"));
        rollback();
    }

    m_installEntries.clear();
    writeLog(QStringLiteral("：start main program"));
    startMainProgram();
}

QString VtAutoUpdater::journalPath() const
{
    return m_backupFolder + QLatin1Char('/') + kJournalName;
}

// Removing the journal commits the install: from then on nothing is taken back.
bool VtAutoUpdater::commitJournal()
{
    const QString path = journalPath();
    if (m_journal)
    {
        m_journal->close();
        if (m_journal->error() != QFileDevice::NoError)
            return false;
        delete m_journal;
        m_journal = nullptr;
    }
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void VtAutoUpdater::removeInstallLeftovers()
{
    removeDirectory(m_downloadFolder);
    DownloadRecord(m_downloadFolder).remove();
    QDir(m_unpackFolder).removeRecursively();
    QDir(m_backupFolder).removeRecursively();
    m_plan.clear();
    m_planIndex.clear();
}

// Appends one step to the journal before it is taken: 'B' a replaced file saved
// in the backup folder, 'M' the updater's own file renamed to ".bak", 'A' an
// added file, 'D' an added folder.
bool VtAutoUpdater::journal(char action, const QString &relative)
{
    if (!m_journal)
    {
        if (!QDir().mkpath(m_backupFolder))
            return false;
        m_journal = new QFile(journalPath());
        if (!m_journal->open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    const QByteArray line =
        QByteArray(1, action) + ' ' + relative.toUtf8().toPercentEncoding() + '\n';
    return m_journal->write(line) == line.size() && m_journal->flush();
}

// Creates the missing folders above a path below the installation, each one
// journalled first.
bool VtAutoUpdater::makeParents(const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString folder;
    for (int i = 0; i + 1 < parts.size(); ++i)
    {
        folder = folder.isEmpty() ? parts[i] : folder + QLatin1Char('/') + parts[i];
        const QFileInfo info(QDir(m_workingFolder).filePath(folder));
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink() || !journal('D', folder) ||
            !QDir().mkdir(info.absoluteFilePath()))
            return false;
    }
    return true;
}

// Moves an installed file out of the way: the updater's own file to its ".bak"
// name, any other into the backup folder.
bool VtAutoUpdater::moveAside(const QString &relative, bool renameSelf)
{
    const QString installed = QDir(m_workingFolder).filePath(relative);
    if (renameSelf && QFileInfo(relative).fileName().contains(kSelfName))
    {
        const QString bak = relative + QStringLiteral(".bak");
        if (QFileInfo::exists(QDir(m_workingFolder).filePath(bak)) && !moveAside(bak, false))
            return false;
        if (!journal('M', relative))
            return false;
        if (QFile::rename(installed, installed + QStringLiteral(".bak")))
        {
            qDebug() << "rename success";
            return true;
        }
        qDebug() << "rename failed";
        writeRawLog(QStringLiteral("Rename the file %1 failed\r\n\r\n")
                        .arg(QFileInfo(relative).fileName())
                        .toUtf8());
    }
    const QString saved = m_backupFolder + QStringLiteral("/files/") + relative;
    return journal('B', relative) && QDir().mkpath(QFileInfo(saved).absolutePath()) &&
           moveFile(installed, saved);
}

// Walks a package folder in name order into the plan; archives are unpacked
// into a folder of their own and planned as files of the folder they lie in.
bool VtAutoUpdater::planFolder(const QString &source, const QString &relativeFolder,
                               bool withHidden)
{
    const QFileInfoList entries = withHidden ? allEntries(source) : visibleEntries(source);
    for (const QFileInfo &entry : entries)
    {
        const QString name = entry.fileName();
        const QString relative =
            relativeFolder.isEmpty() ? name : relativeFolder + QLatin1Char('/') + name;
        if (entry.isSymLink())
            return false;
        if (entry.isDir())
        {
            addToPlan(QString(), relative);
            if (!planFolder(entry.absoluteFilePath(), relative, withHidden))
                return false;
            continue;
        }
        if (!isZipName(name))
        {
            addToPlan(entry.absoluteFilePath(), relative);
            continue;
        }
        const QString unpacked =
            m_unpackFolder + QLatin1Char('/') + QString::number(m_unpackCount++);
        if (!QDir().mkpath(unpacked) || !unpack(entry.absoluteFilePath(), unpacked) ||
            !planFolder(unpacked, relativeFolder, true))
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
        if (!source.isEmpty())
            m_plan[known.value()].first = source;
        return;
    }
    m_planIndex.insert(relative, m_plan.size());
    m_plan.append({source, relative});
}

// Swaps the planned files in; every step is in the journal before it is taken.
bool VtAutoUpdater::applyPlan()
{
    const QDir installation(m_workingFolder);
    for (const auto &item : qAsConst(m_plan))
    {
        const QString &relative = item.second;
        const QFileInfo target(installation.filePath(relative));
        if (!makeParents(relative))
            return false;
        if (item.first.isEmpty())
        {
            if (target.isDir())
                continue;
            if (target.exists() || target.isSymLink() || !journal('D', relative) ||
                !QDir().mkdir(target.absoluteFilePath()))
                return false;
            continue;
        }
        if (target.isDir() && !target.isSymLink())
            return false;
        if (target.exists() || target.isSymLink())
        {
            if (!moveAside(relative, true))
                return false;
        }
        else if (!journal('A', relative))
        {
            return false;
        }
        if (!copyChecked(item.first, target.absoluteFilePath()))
            return false;
        makeExecutableWhenProgram(target.absoluteFilePath());
    }
    return true;
}

// Takes the journal's steps back, last first.
void VtAutoUpdater::undoJournal()
{
    delete m_journal;
    m_journal = nullptr;
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QDir installation(m_workingFolder);
    for (int i = lines.size() - 1; i >= 0; --i)
    {
        const QByteArray &line = lines.at(i);
        if (line.size() < 3)
            continue;
        const QString relative = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2)));
        if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
            relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            continue;
        const QString installed = installation.filePath(relative);
        switch (line.at(0))
        {
        case 'A':
            QFile::remove(installed);
            break;
        case 'B': {
            const QString saved = m_backupFolder + QStringLiteral("/files/") + relative;
            if (QFileInfo::exists(saved))
            {
                QFile::remove(installed);
                moveFile(saved, installed);
            }
            break;
        }
        case 'M':
            if (QFileInfo::exists(installed + QStringLiteral(".bak")))
            {
                QFile::remove(installed);
                QFile::rename(installed + QStringLiteral(".bak"), installed);
            }
            break;
        case 'D':
            QDir().rmdir(installed);
            break;
        default:
            break;
        }
    }
    QFile::remove(file.fileName());
}

void VtAutoUpdater::rollback()
{
    undoJournal();
    removeInstallLeftovers();
}

void VtAutoUpdater::startMainProgram()
{
    qint64 pid = 0;
    const bool started =
        QProcess::startDetached(QStringLiteral("./") + m_mainProgram, {}, m_workingFolder, &pid);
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
    if (prefix == QLatin1String("."))
        prefix.clear();
    if (QDir::isAbsolutePath(prefix) ||
        prefix.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    m_plan.clear();
    m_planIndex.clear();
    m_unpackCount = 0;
    QDir(m_unpackFolder).removeRecursively();
    if (QFileInfo(source).isDir() && !planFolder(source, prefix, false))
        return false;
    return applyPlan();
}

void VtAutoUpdater::removeDirectory(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    for (const QFileInfo &entry : visibleEntries(path))
    {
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
    return QDir().mkpath(path) ? path : QString();
}

bool VtAutoUpdater::createDownloadDirs()
{
    if (m_dirs.isEmpty())
    {
        writeLog(QStringLiteral("：need download dir is 0"));
        return false;
    }
    for (const QString &dir : qAsConst(m_dirs))
    {
        if (ensurePath(m_downloadFolder + QLatin1Char('/') + dir).isEmpty())
            return false;
    }
    return true;
}

void VtAutoUpdater::checkVersion()
{
    writeLog(QStringLiteral("：checking version"));
    if (!loadUpdateList())
    {
        endWithoutDownload();
        return;
    }

    writeLog(QStringLiteral("：create download dir"));
    // What an earlier run left is no complete download any more.
    DownloadRecord(m_downloadFolder).remove();
    m_downloaded.clear();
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
    m_version.clear();
    m_urls.clear();
    m_dirs.clear();
    m_localPaths.clear();
    m_digests.clear();
    if (!m_settings)
        return false;

    QString recorded = m_settings->value(kVersionKey).toString();
    if (recorded.isEmpty())
    {
        recorded = kDefaultVersion;
        m_settings->setValue(kVersionKey, recorded);
        m_settings->sync();
    }

    const QString server = m_settings->value(QLatin1String(kServerKey)).toString();
    if (server.trimmed().isEmpty())
        return false;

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
    const auto checkSize = [&]() {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && (reply->bytesAvailable() > maxBytes ||
                          (declared.isValid() && declared.toLongLong() > maxBytes)))
        {
            tooLarge = true;
            reply->abort();
        }
    };
    connect(&limit, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkSize);
    connect(reply, &QNetworkReply::readyRead, &loop, checkSize);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(settingMs(kRequestTimeoutKey, kDefaultRequestTimeout));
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
        qDebug() << "refused version list:" << list.error();
        return false;
    }
    m_version = list.version();
    for (const VersionList::File &file : list.files())
    {
        m_urls.append(VersionList::address(server, file.addressPath));
        m_dirs.append(file.dir);
        m_localPaths.append(file.localPath);
        m_digests.append(file.sha256);
    }
    return recorded != m_version;
}

void VtAutoUpdater::endWithoutDownload()
{
    writeLog(QStringLiteral("：not update files and quit update Program"));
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
    m_file = new QSaveFile(local);
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly))
    {
        abandonDownloads();
        return;
    }
    m_hash.reset();
    m_received = 0;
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
    m_stallTimer->start(settingMs(kRequestTimeoutKey, kDefaultRequestTimeout));
    m_transferClock.start();
    armDeadline();
}

// The time one file may take: a base plus a share per 256 KiB of its size as
// declared, or as far as it arrived when no size was declared.
void VtAutoUpdater::armDeadline()
{
    const qint64 size = qMax(m_declared, m_received);
    const qint64 chunks = (size + kDeadlineChunk - 1) / kDeadlineChunk;
    const qint64 total =
        settingBytes(kFileDeadlineKey, kDefaultFileDeadline) +
        chunks * settingBytes(kFileDeadlinePerChunkKey, kDefaultFileDeadlinePerChunk);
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
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file)
    {
        m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
}

void VtAutoUpdater::startRetryTimer()
{
    if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

// Ends the current transfer as failed, with a line that names the reason.
void VtAutoUpdater::failTransfer(const QString &message, const QString &value)
{
    if (!m_reply)
        return;
    m_failure = message;
    m_failureValue = value;
    disconnect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    m_reply->abort();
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
    if (m_declared > limit)
    {
        failTransfer(QStringLiteral("：download over the size limit"), QString::number(limit));
        return;
    }
    armDeadline();
}

void VtAutoUpdater::onReadyRead()
{
    if (!m_file || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    const qint64 limit = settingBytes(kFileLimitKey, kDefaultFileLimit);
    if (m_received > limit)
    {
        failTransfer(QStringLiteral("：download over the size limit"), QString::number(limit));
        return;
    }
    if (m_file->write(bytes) != bytes.size())
    {
        failTransfer(QStringLiteral("：write error"), m_file->errorString());
        return;
    }
    m_hash.addData(bytes);
    m_stallTimer->start();
    if (m_declared < 0)
        armDeadline();
}

void VtAutoUpdater::onFinished()
{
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
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray expected = m_digests.value(m_index);
        if (!isAcceptedStatus(status))
        {
            failure = QStringLiteral("：http status");
            value = QString::number(status);
        }
        else if (length.isValid() && length.toLongLong() != m_received)
        {
            failure = QStringLiteral("：download incomplete");
            value = QStringLiteral("%1/%2").arg(m_received).arg(length.toLongLong());
        }
        else if (!expected.isEmpty() && m_hash.result().toHex() != expected)
        {
            failure = QStringLiteral("：sha256 mismatch");
            value = address;
        }
        else if (!m_file || !m_file->commit())
        {
            failure = QStringLiteral("：write error");
            value = m_file ? m_file->errorString() : QString();
        }
    }

    if (netError || !failure.isEmpty())
    {
        if (!failure.isEmpty())
            writeLog(failure, value);
        writeLog(QStringLiteral("：download failed the file"), address);
        releaseTransfer();
        removeDirectory(m_downloadFolder);
        startRetryTimer();
        return;
    }

    m_downloaded.append(
        {QDir(m_downloadFolder).relativeFilePath(m_localPaths.at(m_index)), m_received});
    delete m_file;
    m_file = nullptr;
    releaseTransfer();
    ++m_index;
    if (m_index < m_urls.size())
    {
        startDownload();
        return;
    }

    // The record makes the download complete; without it nothing is installed.
    QList<DownloadRecord::File> files;
    for (const auto &file : qAsConst(m_downloaded))
        files.append({file.first, file.second});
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
        m_settings->setValue(QLatin1String(kPendingVersionKey), m_version);
        m_settings->sync();
    }
    closeLog();
    QCoreApplication::quit();
}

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
    disconnect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    onError(QNetworkReply::TimeoutError);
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
    checkVersion();
}

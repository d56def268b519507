#include "VtAutoUpdater.h"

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
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

const char *const VtAutoUpdater::kServerKey = "updateServer";
const char *const VtAutoUpdater::kPendingVersionKey = "downloadedVersion";
const char *const VtAutoUpdater::kRequestTimeoutKey = "requestTimeoutMs";
const char *const VtAutoUpdater::kRetryIntervalKey = "retryIntervalMs";
const char *const VtAutoUpdater::kQuitDelayKey = "quitDelayMs";
const char *const VtAutoUpdater::kMainStartWaitKey = "mainStartWaitMs";

namespace {

const QString kVersionKey = QStringLiteral("version_Tool");
const QString kDefaultVersion = QStringLiteral("v2.2.1");
const QString kSelfName = QStringLiteral("VtUpdaterPro");
const QString kPackage = QStringLiteral("VantrelAssist");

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

    m_downloadFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                       QDir::separator() + QStringLiteral("download");
    m_backupFolder = QDir::cleanPath(m_workingFolder + QStringLiteral("/../temp_back"));
}

VtAutoUpdater::~VtAutoUpdater()
{
    releaseTransfer();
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
    if (!m_settings)
        return fallback;
    bool ok = false;
    const int value = m_settings->value(QLatin1String(key)).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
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
    if (!QFileInfo(m_downloadFolder).isDir())
        return;
    const QFileInfoList entries = visibleEntries(m_downloadFolder);
    if (entries.isEmpty())
    {
        writeLog(QStringLiteral("：no install files"));
        return;
    }

    writeLog(QStringLiteral("：close main program"));
    if (!m_stopper)
        m_stopper = m_ownStopper = new ProcessStopper;
    m_stopper->stopProgram(QDir(m_workingFolder).filePath(m_mainProgram));

    // A backup left by an interrupted run belongs to an older installation.
    QDir(m_backupFolder).removeRecursively();
    bool backedUp = true;
    for (const QFileInfo &entry : entries)
    {
        m_installEntries.append(entry.fileName());
        backedUp = backupEntry(entry.fileName()) && backedUp;
    }

    writeLog(QStringLiteral("：copy install files"));
    writeLog(QStringLiteral("：install path"), m_workingFolder);

    const bool copied = backedUp && copyDirectory(m_downloadFolder + QStringLiteral("/") + kPackage,
                                                  m_workingFolder, true);
    if (copied)
    {
        writeLog(QStringLiteral("：install after delete install and backup files"));
        if (m_settings)
        {
            const QString installed =
                m_settings->value(QLatin1String(kPendingVersionKey)).toString();
            if (!installed.isEmpty())
                m_settings->setValue(kVersionKey, installed);
            m_settings->remove(QLatin1String(kPendingVersionKey));
            m_settings->sync();
        }
        if (!m_notifier)
            m_notifier = m_ownNotifier = new UpdateNotifier;
        m_notifier->notify(QCoreApplication::translate("VtAutoUpdater", "提示"),
                           QCoreApplication::translate("VtAutoUpdater", "已更新到最新版本!"));
        removeDirectory(m_downloadFolder);
        removeDirectory(m_backupFolder);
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

bool VtAutoUpdater::backupFile(const QString &relative)
{
    const QString installed = QDir(m_workingFolder).filePath(relative);
    const QFileInfo info(installed);
    if (!info.isFile())
        return true;
    const QString saved = m_backupFolder + QLatin1Char('/') + relative;
    if (!QDir().mkpath(QFileInfo(saved).absolutePath()))
        return false;
    QFile::remove(saved);
    return QFile::copy(installed, saved);
}

// Saves the installed files that the package would replace, also those that
// its archives would unpack over.
bool VtAutoUpdater::backupEntry(const QString &name)
{
    if (name != kPackage)
        return true;
    const QString package = m_downloadFolder + QLatin1Char('/') + kPackage;
    if (!QFileInfo(package).isDir())
        return true;

    bool ok = true;
    QStringList pending{QString()};
    while (!pending.isEmpty())
    {
        const QString relativeFolder = pending.takeLast();
        const QString folder = relativeFolder.isEmpty() ? package : package + '/' + relativeFolder;
        for (const QFileInfo &entry : visibleEntries(folder))
        {
            const QString relative = relativeFolder.isEmpty()
                                         ? entry.fileName()
                                         : relativeFolder + QLatin1Char('/') + entry.fileName();
            if (entry.isDir())
            {
                pending.append(relative);
                continue;
            }
            ok = backupFile(relative) && ok;
            if (!isZipName(entry.fileName()))
                continue;
            if (!m_sevenZip)
                m_sevenZip = m_ownSevenZip = new SevenZip(m_workingFolder);
            QList<SevenZip::Entry> archived;
            if (!m_sevenZip->list(entry.absoluteFilePath(), &archived))
                continue; // the unpack step fails the install for it
            for (const SevenZip::Entry &item : archived)
            {
                if (item.folder || SevenZip::isUnsafeEntryPath(item.path))
                    continue;
                const QString inner = QString(item.path).replace(QLatin1Char('\\'), '/');
                ok = backupFile(relativeFolder.isEmpty() ? inner : relativeFolder + '/' + inner) &&
                     ok;
            }
        }
    }
    return ok;
}

void VtAutoUpdater::rollback()
{
    QDirIterator it(m_backupFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir backup(m_backupFolder);
    while (it.hasNext())
    {
        const QString saved = it.next();
        const QString installed = QDir(m_workingFolder).filePath(backup.relativeFilePath(saved));
        QDir().mkpath(QFileInfo(installed).absolutePath());
        QFile::remove(installed);
        if (QFile::copy(saved, installed))
            makeExecutableWhenProgram(installed);
    }
    removeDirectory(m_downloadFolder);
    removeDirectory(m_backupFolder);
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

bool VtAutoUpdater::copyDirectory(const QString &source, const QString &target, bool overwrite)
{
    QDir targetDir(target);
    if (!targetDir.exists() && !QDir().mkdir(QFileInfo(target).absoluteFilePath()))
        return false;

    for (const QFileInfo &entry : visibleEntries(source))
    {
        const QString name = entry.fileName();
        const QString destination = QDir(target).filePath(name);
        if (entry.isDir())
        {
            if (!copyDirectory(entry.absoluteFilePath(), destination, overwrite))
                return false;
            continue;
        }

        if (overwrite && QFileInfo::exists(destination))
        {
            if (name.contains(kSelfName))
            {
                const QString own = QDir(m_workingFolder).filePath(name);
                QFile::remove(own + QStringLiteral(".bak"));
                if (QFile::rename(own, own + QStringLiteral(".bak")))
                {
                    qDebug() << "rename success";
                }
                else
                {
                    qDebug() << "rename failed";
                    writeRawLog(
                        QStringLiteral("Rename the file %1 failed\r\n\r\n").arg(name).toUtf8());
                }
            }
            else
            {
                QFile::remove(destination);
            }
        }
        QFile::remove(destination);
        if (!QFile::copy(entry.absoluteFilePath(), destination))
            return false;
        makeExecutableWhenProgram(destination);

        if (isZipName(name))
        {
            const bool unpacked = unpack(destination, target);
            QFile::remove(destination);
            if (!unpacked)
                return false;
        }
    }
    return true;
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

QString VtAutoUpdater::ensurePath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QDir().mkpath(path) ? path : QString();
    const QString head = path.left(slash);
    const QString tail = path.mid(slash + 1);
    const QString made = head.isEmpty() ? QStringLiteral("/") : ensurePath(head);
    if (made.isEmpty())
        return QString();
    if (tail.isEmpty())
        return made + QLatin1Char('/');
    const QString result = made.endsWith(QLatin1Char('/')) ? made + tail : made + '/' + tail;
    return QDir().mkpath(result) ? result : QString();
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
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    connect(&limit, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(settingMs(kRequestTimeoutKey, 30000));
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    const bool failed = timedOut || reply->error() != QNetworkReply::NoError;
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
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

    const QString local = m_localPaths.at(m_index);
    if (QFileInfo::exists(local))
        QFile::remove(local);
    m_file = new QFile(local);
    if (!m_file->open(QIODevice::WriteOnly))
    {
        abandonDownloads();
        return;
    }
    m_hash.reset();

    m_reply = m_manager->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, &VtAutoUpdater::onFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &VtAutoUpdater::onReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &VtAutoUpdater::onError);
    m_stallTimer->start(settingMs(kRequestTimeoutKey, 30000));
}

void VtAutoUpdater::releaseTransfer()
{
    if (m_stallTimer)
        m_stallTimer->stop();
    if (m_reply)
    {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file)
    {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
}

void VtAutoUpdater::startRetryTimer()
{
    if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

void VtAutoUpdater::onReadyRead()
{
    if (!m_file || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    m_file->write(bytes);
    m_hash.addData(bytes);
    m_stallTimer->start();
}

void VtAutoUpdater::onFinished()
{
    if (!m_reply)
        return;
    m_stallTimer->stop();
    if (m_file)
    {
        m_file->flush();
        m_file->close();
    }
    bool failed = m_reply->error() != QNetworkReply::NoError;
    const QByteArray expected = m_digests.value(m_index);
    if (!failed && !expected.isEmpty() && m_hash.result().toHex() != expected)
    {
        qDebug() << "digest mismatch" << m_urls.at(m_index);
        failed = true;
    }

    if (failed)
    {
        writeLog(QStringLiteral("：download failed the file"), m_urls.at(m_index).toString());
        if (m_file)
            m_file->remove();
        releaseTransfer();
        removeDirectory(m_downloadFolder);
        startRetryTimer();
        return;
    }

    releaseTransfer();
    ++m_index;
    if (m_index < m_urls.size())
    {
        startDownload();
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

void VtAutoUpdater::onTimeout()
{
    checkVersion();
}

/*
 * Builds a 24 MiB image, formats it and mounts it by running the system's own tools, handing back
 * a reason when a step is refused. Control runs from the machine checks through the image and its
 * formatting to the driver, and a mount that succeeded is put on m_mounts. Undoing goes the other
 * way: unmountAll empties that list from the back, and the destructor gives the loop device back
 * after that.
 */
#include "TestVolume.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

bool kernelHas(const QByteArray &fileSystem)
{
    QFile list(QStringLiteral("/proc/filesystems"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : list.readAll().split('\n'))
    {
        // The name is the last tab-separated field, with or without "nodev" before it. The empty
        // piece after the final newline still splits into one empty field, so last() has something
        // to return.
        if (line.trimmed().split('\t').last() == fileSystem)
            return true;
    }
    return false;
}

QString find(const QString &program)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        return found;
    // An ordinary PATH may lack the sbin folders where mkfs and losetup usually live. An empty
    // result means the program is in none of these places either.
    return QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin", "/usr/bin"});
}

} // namespace

TestVolume::~TestVolume()
{
    // Unmounting comes first because a loop device stays in use while the file system on it is
    // mounted.
    unmountAll(0);
    if (!m_loop.isEmpty())
    {
        QString ignored;
        run("losetup", {"-d", m_loop}, &ignored);
    }
}

bool TestVolume::attachLoop(const QString &image, QString *why)
{
    const QString path = find("losetup");
    if (path.isEmpty())
    {
        *why = QStringLiteral("losetup is not installed");
        return false;
    }
    QProcess process;
    // losetup picks a free device and prints its name, which becomes m_loop.
    process.start(path, {"--find", "--show", image});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
    {
        *why = QStringLiteral("no loop device: ") +
               QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    m_loop = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return !m_loop.isEmpty();
}

QString TestVolume::kindName(Kind kind)
{
    switch (kind)
    {
    case Folder:
        return QStringLiteral("mapped folder");
    case Ntfs3g:
        return QStringLiteral("ntfs-3g");
    case ExfatFuse:
        return QStringLiteral("exfat-fuse");
    case Vfat:
        return QStringLiteral("vfat loop");
    }
    return QString();
}

bool TestVolume::ntfsWord(const QString &path, quint32 *word)
{
    unsigned char bytes[4];
    // The value is exactly four bytes, highest first: 00 00 00 06 reads as 0x6. Any other length
    // or an error returns false and leaves *word as it was.
    if (::getxattr(QFile::encodeName(path).constData(), "system.ntfs_attrib_be", bytes, 4) != 4)
        return false;
    *word = qFromBigEndian<quint32>(bytes);
    return true;
}

bool TestVolume::setNtfsWord(const QString &path, quint32 word)
{
    unsigned char bytes[4];
    qToBigEndian<quint32>(word, bytes);
    return ::setxattr(QFile::encodeName(path).constData(), "system.ntfs_attrib_be", bytes, 4, 0) ==
           0;
}

bool TestVolume::run(const QString &program, const QStringList &arguments, QString *why) const
{
    const QString path = find(program);
    if (path.isEmpty())
    {
        *why = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    // waitForFinished is false both when the program could not start and when it runs past 30
    // seconds; a crash and a nonzero exit code are caught separately.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
    {
        *why = program + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

bool TestVolume::mount(const QString &dir, QString *why)
{
    m_root = dir + QStringLiteral("/volume");
    QDir().mkpath(m_root);
    if (m_kind == Folder)
        return true;
    if (::geteuid() != 0)
    {
        *why = QStringLiteral("mounting needs root");
        return false;
    }
    if (m_kind != Vfat && !QFile::exists(QStringLiteral("/dev/fuse")))
    {
        *why = QStringLiteral("no /dev/fuse");
        return false;
    }
    if (m_kind == Vfat && !kernelHas("vfat"))
    {
        *why = QStringLiteral("the kernel has no vfat");
        return false;
    }
    const QString image = dir + QStringLiteral("/volume.img");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(24 * 1024 * 1024))
    {
        *why = QStringLiteral("cannot make the image");
        return false;
    }
    file.close();
    bool made = false;
    switch (m_kind)
    {
    case Ntfs3g:
        // The steps are joined by &&, so a failed format skips the mount and *why keeps the text
        // of the step that failed. mkntfs needs -F because its target is a plain file, not a block
        // device.
        made =
            run("mkntfs", {"-F", "-Q", "-q", image}, why) && run("ntfs-3g", {image, m_root}, why);
        break;
    case ExfatFuse:
        // exfat-fuse mounts block devices only.
        made = run("mkfs.exfat", {image}, why) && attachLoop(image, why) &&
               run("mount.exfat-fuse", {m_loop, m_root}, why);
        break;
    case Vfat:
        made = run("mkfs.vfat", {image}, why) &&
               run("mount", {"-t", "vfat", "-o", "loop", image, m_root}, why);
        break;
    case Folder:
        break;
    }
    // A failed mount leaves nothing to unmount, but a loop device attached on the way is already
    // in m_loop for the destructor.
    if (made)
        m_mounts.append(m_root);
    return made;
}

bool TestVolume::makeReadOnly(QString *why)
{
    if (::geteuid() != 0)
    {
        *why = QStringLiteral("a read-only bind mount needs root");
        return false;
    }
    const QByteArray path = QFile::encodeName(m_root);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
    {
        *why = QStringLiteral("bind mount refused: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Recorded before the remount, so the bind is undone even if that is refused. m_root is then
    // listed twice for a mounted image, once for each layer.
    m_mounts.append(m_root);
    // Linux ignores MS_RDONLY on the call that creates a bind mount, so it takes this second call.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    {
        *why =
            QStringLiteral("read-only remount refused: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

void TestVolume::detach()
{
    unmountAll(MNT_DETACH);
}

void TestVolume::unmountAll(int flags)
{
    while (!m_mounts.isEmpty())
    {
        // The entry leaves the list before the attempt, so the loop ends even if unmounting fails.
        // A busy mount refuses flags 0 and is then detached lazily.
        const QByteArray path = QFile::encodeName(m_mounts.takeLast());
        if (::umount2(path.constData(), flags) != 0)
            ::umount2(path.constData(), MNT_DETACH);
    }
}

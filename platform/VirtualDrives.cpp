#include "VirtualDrives.h"

#include "DosAttributes.h"
#include "FileHandles.h"
#include "FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Folders of the chain kept open at most (deeper trees park the shallower ones).
const int kMaxOpenLevels = 128;
const unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_MNT_ID;

bool lstatPath(const QByteArray &path, struct stat *st)
{
    return ::lstat(path.constData(), st) == 0;
}

bool statxAt(int dirFd, const char *name, int flags, struct statx *st)
{
    return ::statx(dirFd, name, flags | AT_STATX_SYNC_AS_STAT, kStatxMask, st) == 0;
}

// Tells mounted volumes apart: the mount id, or the device where the kernel has none.
quint64 mountKeyOf(const struct statx &st)
{
    if (st.stx_mask & STATX_MNT_ID)
        return st.stx_mnt_id;
    return (quint64(1) << 63) | (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
}

int openFolderAt(int dirFd, const QByteArray &name)
{
    return ::openat(dirFd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isRemovableDevice(const QString &device)
{
    // /dev/sdb1 -> /sys/block/sdb/removable
    QString name = QFileInfo(device).fileName();
    while (!name.isEmpty() && name.back().isDigit())
        name.chop(1);
    if (name.endsWith(QLatin1Char('p')) && name.startsWith(QLatin1String("mmcblk")))
        name.chop(1);
    QFile flag(QStringLiteral("/sys/block/%1/removable").arg(name));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

QString unescapeMount(const QString &text)
{
    // mountinfo writes spaces and a few others as \ooo.
    QString out;
    for (int i = 0; i < text.size(); ++i)
    {
        if (text.at(i) == QLatin1Char('\\') && i + 3 < text.size() + 0)
        {
            bool ok = false;
            const int code = text.mid(i + 1, 3).toInt(&ok, 8);
            if (ok)
            {
                out.append(QChar(code));
                i += 3;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace

VirtualDrives::VirtualDrives() = default;

VirtualDrives::~VirtualDrives()
{
    releaseLocked();
}

VirtualDrives::Entry::~Entry()
{
    if (fd >= 0)
        ::close(fd);
}

bool VirtualDrives::map(QChar letter, const QString &folder, DriveType type)
{
    const QChar upper = letter.toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QByteArray rootBytes = FileNameBytes::encoded(root);
    struct stat st;
    if (root.isEmpty() || root == QLatin1String("/") || rootBytes.isEmpty() ||
        !lstatPath(rootBytes, &st) || !S_ISDIR(st.st_mode))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_chainLetter == upper)
        releaseLocked();
    m_drives.insert(upper, Drive{root, rootBytes, type, quint64(st.st_dev), quint64(st.st_ino)});
    return true;
}

void VirtualDrives::unmap(QChar letter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_chainLetter == letter.toUpper())
        releaseLocked();
    m_drives.remove(letter.toUpper());
}

void VirtualDrives::clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    releaseLocked();
    m_drives.clear();
}

int VirtualDrives::mapMountedVolumes()
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return 0;
    static const QStringList types{"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk"};
    char letter = 'C';
    int count = 0;
    for (const QByteArray &raw : mounts.readAll().split('\n'))
    {
        // id parent major:minor root mountpoint options ... - fstype source options
        const QString line = QString::fromUtf8(raw);
        const int dash = line.indexOf(QLatin1String(" - "));
        if (dash < 0)
            continue;
        const QStringList head = line.left(dash).split(QLatin1Char(' '));
        const QStringList tail = line.mid(dash + 3).split(QLatin1Char(' '));
        if (head.size() < 5 || tail.size() < 2 || !types.contains(tail.at(0)))
            continue;
        const QString mountPoint = unescapeMount(head.at(4));
        if (mountPoint == QLatin1String("/") || letter > 'Z')
            continue;
        while (letter <= 'Z' && m_drives.contains(QLatin1Char(letter)))
            ++letter;
        const DriveType type = isRemovableDevice(tail.at(1)) ? Removable : Fixed;
        if (letter <= 'Z' && map(QLatin1Char(letter), mountPoint, type))
        {
            ++letter;
            ++count;
        }
    }
    return count;
}

QStringList VirtualDrives::logicalDriveRoots() const
{
    QStringList roots;
    for (auto it = m_drives.constBegin(); it != m_drives.constEnd(); ++it)
        roots.append(QString(it.key()) + QStringLiteral(":\\"));
    return roots;
}

VirtualDrives::DriveType VirtualDrives::driveType(const QString &root) const
{
    if (root.size() < 2 || root.at(1) != QLatin1Char(':'))
        return NoRootDir;
    const auto it = m_drives.constFind(root.at(0).toUpper());
    return it == m_drives.constEnd() ? NoRootDir : it->type;
}

void VirtualDrives::releaseFolders() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    releaseLocked();
}

void VirtualDrives::releaseLocked() const
{
    for (const Level &level : qAsConst(m_chain))
    {
        if (level.fd >= 0)
            ::close(level.fd);
    }
    m_chain.clear();
    m_chainPath.clear();
    m_chainLocal.clear();
    m_listedPath.clear();
    m_listedFolders.clear();
    m_chainLetter = QChar();
    m_chainMountKey = 0;
}

void VirtualDrives::parkLevels(int keep) const
{
    int open = 0;
    for (int i = 1; i < m_chain.size(); ++i)
        open += m_chain.at(i).fd >= 0 ? 1 : 0;
    // The shallowest go first; the root and the level in use stay open.
    for (int i = 1; open > kMaxOpenLevels && i < keep; ++i)
    {
        if (m_chain.at(i).fd < 0)
            continue;
        ::close(m_chain.at(i).fd);
        m_chain[i].fd = -1;
        --open;
    }
}

int VirtualDrives::chainFd(int level) const
{
    if (m_chain.at(level).fd >= 0)
        return m_chain.at(level).fd;
    int open = level;
    while (open > 0 && m_chain.at(open).fd < 0)
        --open;
    for (int i = open + 1; i <= level; ++i)
    {
        const int fd = openFolderAt(m_chain.at(i - 1).fd, m_chain.at(i).name);
        struct statx st;
        if (fd < 0 || !statxAt(fd, "", AT_EMPTY_PATH, &st) || mountKeyOf(st) != m_chainMountKey)
        {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        m_chain[i].fd = fd;
        parkLevels(i);
    }
    return m_chain.at(level).fd;
}

VirtualDrives::Target VirtualDrives::resolve(const QString &drivePath, bool wholeIsFolder) const
{
    Target target;
    // An entry of the deepest open folder (or that folder itself) is reached
    // without looking at the parts above it.
    if (!m_chainPath.isEmpty() && drivePath.startsWith(m_chainPath) &&
        (drivePath.size() == m_chainPath.size() ||
         drivePath.at(m_chainPath.size()) == QLatin1Char('\\')))
    {
        QStringRef rest = drivePath.midRef(m_chainPath.size());
        if (wholeIsFolder && rest.endsWith(QLatin1Char('\\')))
            rest.chop(1);
        if (rest.isEmpty() && wholeIsFolder)
        {
            target.name = ".";
            target.local = m_chainLocal;
        }
        else if (!wholeIsFolder && rest.size() > 1 && rest.lastIndexOf(QLatin1Char('\\')) == 0)
        {
            const QStringRef part = rest.mid(1);
            if (part == QLatin1String(".") || part == QLatin1String("..") ||
                part.contains(QLatin1Char('/')))
                return target;
            target.name = FileNameBytes::encoded(part.toString());
            if (target.name.isEmpty())
                return target;
            target.local = m_chainLocal + QLatin1Char('/') + part;
        }
        if (!target.name.isEmpty())
        {
            target.dirFd = chainFd(m_chain.size() - 1);
            target.mountKey = m_chainMountKey;
            target.status = target.dirFd >= 0 ? Target::Ok : Target::UnreadableParent;
            return target;
        }
    }

    if (drivePath.size() < 2 || drivePath.at(1) != QLatin1Char(':'))
        return target;
    const QChar letter = drivePath.at(0).toUpper();
    const auto it = m_drives.constFind(letter);
    if (it == m_drives.constEnd())
        return target;
    const QString rest = drivePath.mid(2);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('\\')))
        return target;

    QList<QByteArray> folders;
    const QStringList parts = rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    target.local = it->root;
    for (const QString &part : parts)
    {
        if (part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QLatin1Char('/')))
            return target;
        const QByteArray bytes = FileNameBytes::encoded(part);
        if (bytes.isEmpty())
            return target;
        folders.append(bytes);
        target.local += QLatin1Char('/') + part;
    }
    target.name = ".";
    if (!wholeIsFolder && !folders.isEmpty())
        target.name = folders.takeLast();

    if (m_chainLetter != letter || m_chain.isEmpty())
    {
        releaseLocked();
        const int fd =
            ::open(it->rootBytes.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct statx st;
        if (fd < 0 || !statxAt(fd, "", AT_EMPTY_PATH, &st) ||
            (quint64(makedev(st.stx_dev_major, st.stx_dev_minor)) != it->device ||
             st.stx_ino != it->inode))
        {
            if (fd >= 0)
                ::close(fd);
            target.status = Target::MissingParent;
            return target;
        }
        m_chainLetter = letter;
        m_chainMountKey = mountKeyOf(st);
        m_chain.append(Level{QByteArray(), fd});
    }

    // Set again once the chain reaches the folder.
    m_chainPath.clear();
    int common = 0;
    while (common < folders.size() && common + 1 < m_chain.size() &&
           m_chain.at(common + 1).name == folders.at(common))
        ++common;
    while (m_chain.size() > common + 1)
    {
        if (m_chain.last().fd >= 0)
            ::close(m_chain.last().fd);
        m_chain.removeLast();
    }
    for (int i = common; i < folders.size(); ++i)
    {
        const int parent = chainFd(m_chain.size() - 1);
        if (parent < 0)
        {
            target.status = Target::UnreadableParent;
            return target;
        }
        const int fd = openFolderAt(parent, folders.at(i));
        if (fd < 0)
        {
            const int error = errno;
            struct stat st;
            if (::fstatat(parent, folders.at(i).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                target.status = Target::Refused;
            else if (error == ENOENT || error == ENOTDIR)
                target.status = Target::MissingParent;
            else
                target.status = Target::UnreadableParent;
            return target;
        }
        struct statx st;
        if (!statxAt(fd, "", AT_EMPTY_PATH, &st) || mountKeyOf(st) != m_chainMountKey)
        {
            ::close(fd);
            target.status = Target::ForeignParent;
            return target;
        }
        m_chain.append(Level{folders.at(i), fd});
        parkLevels(m_chain.size() - 1);
    }
    m_chainPath = QString(letter) + QLatin1Char(':');
    m_chainLocal = it->root;
    for (int i = 0; i < folders.size(); ++i)
    {
        m_chainPath += QLatin1Char('\\') + parts.at(i);
        m_chainLocal += QLatin1Char('/') + parts.at(i);
    }
    target.dirFd = chainFd(m_chain.size() - 1);
    target.mountKey = m_chainMountKey;
    target.status = target.dirFd >= 0 ? Target::Ok : Target::UnreadableParent;
    return target;
}

bool VirtualDrives::openEntry(const Target &target, Entry *entry) const
{
    if (target.status != Target::Ok)
        return false;
    entry->fd = ::openat(target.dirFd, target.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct statx st;
    if (entry->fd < 0 || !statxAt(entry->fd, "", AT_EMPTY_PATH, &st))
        return false;
    entry->mode = st.stx_mode;
    entry->foreign = mountKeyOf(st) != target.mountKey;
    return true;
}

quint32 VirtualDrives::attributesOf(const Target &target, const Entry &entry) const
{
    if (S_ISLNK(entry.mode) || entry.foreign)
        return DosAttributes::Invalid;
    const bool folder = S_ISDIR(entry.mode);
    quint32 bits = 0;
    // Anything but a file or folder is its type alone: it is never opened.
    if (m_attributes && (folder || S_ISREG(entry.mode)) &&
        !m_attributes->readOpened(entry.fd, target.local, &bits))
        bits = 0;
    bits &= ~quint32(DosAttributes::Directory);
    if (folder)
        bits |= DosAttributes::Directory;
    return bits == 0 ? quint32(DosAttributes::Normal) : bits;
}

QString VirtualDrives::toLocal(const QString &drivePath) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    if (target.status == Target::MissingParent)
        return target.local; // the rest does not exist (yet); no link can lie below
    if (target.status != Target::Ok)
        return QString();
    Entry entry;
    if (!openEntry(target, &entry))
        return target.local;
    return S_ISLNK(entry.mode) || entry.foreign ? QString() : target.local;
}

QString VirtualDrives::toDrivePath(const QString &localPath) const
{
    const QString clean = QDir::cleanPath(localPath);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = m_drives.constBegin(); it != m_drives.constEnd(); ++it)
    {
        const QString &root = it->root;
        if (clean != root && !clean.startsWith(root + QLatin1Char('/')))
            continue;
        QString rest = clean.mid(root.size());
        // A backslash is part of a name, carried as its escape.
        rest.replace(QLatin1Char('\\'), QChar(0xDC5C));
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QString drivePath =
            QString(it.key()) + QLatin1Char(':') + (rest.isEmpty() ? "\\" : rest);
        // Only a path that maps back to the same file (no link on the way) counts.
        const QString back = toLocal(drivePath);
        return !back.isEmpty() && FileNameBytes::encoded(back) == FileNameBytes::encoded(clean)
                   ? drivePath
                   : QString();
    }
    return QString();
}

quint32 VirtualDrives::fileAttributes(const QString &drivePath) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    Entry entry;
    if (!openEntry(target, &entry))
        return DosAttributes::Invalid;
    return attributesOf(target, entry);
}

quint32 VirtualDrives::folderAttributes(const QString &drivePath) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int listed = m_listedPath.size();
    if (listed > 0 && drivePath.size() > listed + 1 && drivePath.startsWith(m_listedPath) &&
        drivePath.at(listed) == QLatin1Char('\\') &&
        drivePath.indexOf(QLatin1Char('\\'), listed + 1) < 0 &&
        !m_listedFolders.contains(drivePath.mid(listed + 1)))
        return DosAttributes::Invalid;
    const Target target = resolve(drivePath, false);
    Entry entry;
    if (!openEntry(target, &entry) || !S_ISDIR(entry.mode))
        return DosAttributes::Invalid;
    return attributesOf(target, entry);
}

bool VirtualDrives::attributesReadable(const QString &drivePath) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    Entry entry;
    quint32 bits = 0;
    return m_attributes && openEntry(target, &entry) && !S_ISLNK(entry.mode) && !entry.foreign &&
           m_attributes->readOpened(entry.fd, target.local, &bits);
}

bool VirtualDrives::isPresent(const QString &drivePath) const
{
    if (drivePath.size() < 2 || drivePath.at(1) != QLatin1Char(':'))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_drives.constFind(drivePath.at(0).toUpper());
    struct stat st;
    return it != m_drives.constEnd() && lstatPath(it->rootBytes, &st) && S_ISDIR(st.st_mode) &&
           quint64(st.st_dev) == it->device && quint64(st.st_ino) == it->inode;
}

bool VirtualDrives::setFileAttributes(const QString &drivePath, quint32 attributes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    Entry entry;
    if (!m_attributes || !openEntry(target, &entry) || entry.foreign ||
        !(S_ISREG(entry.mode) || S_ISDIR(entry.mode)))
        return false;
    return m_attributes->writeOpened(
        entry.fd, target.local,
        attributes & ~quint32(DosAttributes::Directory | DosAttributes::Normal));
}

bool VirtualDrives::deleteFile(const QString &drivePath)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    Entry entry;
    if (!openEntry(target, &entry))
        return false;
    const quint32 attributes = attributesOf(target, entry);
    if (attributes == DosAttributes::Invalid || (attributes & DosAttributes::Directory) ||
        (attributes & DosAttributes::ReadOnly))
        return false;
    if (::unlinkat(target.dirFd, target.name.constData(), 0) != 0)
        return false;
    struct stat st;
    return ::fstatat(target.dirFd, target.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

bool VirtualDrives::moveFile(const QString &from, const QString &to)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target source = resolve(from, false);
    Entry entry;
    if (!openEntry(source, &entry) || attributesOf(source, entry) == DosAttributes::Invalid)
        return false;
    // The source folder stays open while the target's is reached.
    const int sourceDir = ::fcntl(source.dirFd, F_DUPFD_CLOEXEC, 0);
    if (sourceDir < 0)
        return false;
    const Target target = resolve(to, false);
    struct stat st;
    bool moved = false;
    if (target.status == Target::Ok && target.name != "." &&
        ::fstatat(target.dirFd, target.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    {
        moved = ::renameat2(sourceDir, source.name.constData(), target.dirFd,
                            target.name.constData(), RENAME_NOREPLACE) == 0;
        if (!moved && errno == EINVAL)
            moved = ::renameat(sourceDir, source.name.constData(), target.dirFd,
                               target.name.constData()) == 0;
    }
    ::close(sourceDir);
    return moved;
}

bool VirtualDrives::findFiles(const QString &folder, QList<FindEntry> *entries) const
{
    return listFolder(folder, entries) == Listed;
}

VirtualDrives::ListResult VirtualDrives::listFolder(const QString &folder,
                                                    QList<FindEntry> *entries) const
{
    entries->clear();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_listedPath.clear();
    m_listedFolders.clear();
    const Target target = resolve(folder, true);
    switch (target.status)
    {
    case Target::Ok:
        break;
    case Target::ForeignParent:
        return Foreign;
    case Target::UnreadableParent:
        return Unreadable;
    case Target::Refused:
    case Target::MissingParent:
        return Missing;
    }
    const int fd = ::openat(target.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Missing : Unreadable;
    DIR *dir = ::fdopendir(fd);
    if (!dir)
    {
        ::close(fd);
        return Unreadable;
    }
    bool failed = false;
    for (;;)
    {
        errno = 0;
        const dirent *item = ::readdir(dir);
        if (!item)
        {
            failed = errno != 0;
            break;
        }
        const char *name = item->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        FindEntry entry;
        entry.name = FileNameBytes::decode(QByteArray(name));
        entry.attributes = DosAttributes::Normal;
        if (item->d_type == DT_LNK)
        {
            entry.link = true;
            entry.attributes = 0;
        }
        else if (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN)
        {
            // Folders are looked at for a volume mounted on them.
            struct statx st;
            if (!statxAt(fd, name, AT_SYMLINK_NOFOLLOW, &st))
            {
                if (errno == ENOENT)
                    continue; // gone meanwhile
                entry.unreadable = true;
            }
            else if (S_ISLNK(st.stx_mode))
            {
                entry.link = true;
                entry.attributes = 0;
            }
            else
            {
                if (S_ISDIR(st.stx_mode))
                    entry.attributes = DosAttributes::Directory;
                entry.foreign = mountKeyOf(st) != target.mountKey;
            }
        }
        entries->append(entry);
    }
    ::closedir(dir);
    if (failed)
    {
        entries->clear();
        return Unreadable;
    }
    m_listedPath = m_chainPath;
    m_listedFolders.clear();
    for (const FindEntry &entry : qAsConst(*entries))
    {
        // What could not be read may be a folder.
        if ((entry.attributes & DosAttributes::Directory) || entry.unreadable)
            m_listedFolders.insert(entry.name);
    }
    std::sort(entries->begin(), entries->end(), [](const FindEntry &a, const FindEntry &b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return Listed;
}

bool VirtualDrives::readBytes(const QString &drivePath, qint64 offset, int length,
                              QByteArray *bytes) const
{
    bytes->clear();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Target target = resolve(drivePath, false);
    Entry entry;
    if (offset < 0 || length < 0 || !openEntry(target, &entry) || entry.foreign ||
        !S_ISREG(entry.mode))
        return false;
    const int fd = FileHandles::reopenForReading(entry.fd);
    if (fd < 0)
        return false;
    bytes->resize(length);
    qint64 got = 0;
    while (got < length)
    {
        const ssize_t n = ::pread(fd, bytes->data() + got, size_t(length - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes->resize(int(got));
    return true;
}

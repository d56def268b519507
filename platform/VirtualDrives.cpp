#include "VirtualDrives.h"

#include "DosAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lstatPath(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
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
VirtualDrives::~VirtualDrives() = default;

bool VirtualDrives::map(QChar letter, const QString &folder, DriveType type)
{
    const QChar upper = letter.toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    struct stat st;
    if (root.isEmpty() || root == QLatin1String("/") || !lstatPath(root, &st) ||
        !S_ISDIR(st.st_mode))
        return false;
    m_drives.insert(upper, Drive{root, type, quint64(st.st_dev), quint64(st.st_ino)});
    return true;
}

void VirtualDrives::unmap(QChar letter)
{
    m_drives.remove(letter.toUpper());
}

void VirtualDrives::clear()
{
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

QString VirtualDrives::toLocal(const QString &drivePath) const
{
    if (drivePath.size() < 2 || drivePath.at(1) != QLatin1Char(':'))
        return QString();
    const auto it = m_drives.constFind(drivePath.at(0).toUpper());
    if (it == m_drives.constEnd())
        return QString();
    const QString rest = drivePath.mid(2);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('\\')))
        return QString();

    QString local = it->root;
    const QStringList parts = rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
    {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains('/'))
            return QString();
        local += QLatin1Char('/') + part;
        struct stat st;
        if (!lstatPath(local, &st))
            continue; // the rest does not exist (yet); no link can lie below
        if (S_ISLNK(st.st_mode))
            return QString();
    }
    return local;
}

QString VirtualDrives::toDrivePath(const QString &localPath) const
{
    const QString clean = QDir::cleanPath(localPath);
    for (auto it = m_drives.constBegin(); it != m_drives.constEnd(); ++it)
    {
        const QString &root = it->root;
        if (clean != root && !clean.startsWith(root + QLatin1Char('/')))
            continue;
        QString rest = clean.mid(root.size());
        if (rest.contains(QLatin1Char('\\')))
            return QString();
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QString drivePath =
            QString(it.key()) + QLatin1Char(':') + (rest.isEmpty() ? "\\" : rest);
        // Only a path that maps back to the same file (no link on the way) counts.
        return toLocal(drivePath) == clean ? drivePath : QString();
    }
    return QString();
}

quint32 VirtualDrives::localAttributes(const QString &localPath) const
{
    struct stat st;
    if (!lstatPath(localPath, &st) || S_ISLNK(st.st_mode))
        return DosAttributes::Invalid;
    quint32 bits = 0;
    if (m_attributes && !m_attributes->read(localPath, &bits))
        bits = 0;
    bits &= ~quint32(DosAttributes::Directory);
    if (S_ISDIR(st.st_mode))
        bits |= DosAttributes::Directory;
    return bits == 0 ? quint32(DosAttributes::Normal) : bits;
}

quint32 VirtualDrives::fileAttributes(const QString &drivePath) const
{
    const QString local = toLocal(drivePath);
    return local.isEmpty() ? quint32(DosAttributes::Invalid) : localAttributes(local);
}

bool VirtualDrives::attributesReadable(const QString &drivePath) const
{
    const QString local = toLocal(drivePath);
    quint32 bits = 0;
    return !local.isEmpty() && m_attributes && m_attributes->read(local, &bits);
}

bool VirtualDrives::isPresent(const QString &drivePath) const
{
    if (drivePath.size() < 2 || drivePath.at(1) != QLatin1Char(':'))
        return false;
    const auto it = m_drives.constFind(drivePath.at(0).toUpper());
    struct stat st;
    return it != m_drives.constEnd() && lstatPath(it->root, &st) && S_ISDIR(st.st_mode) &&
           quint64(st.st_dev) == it->device && quint64(st.st_ino) == it->inode;
}

bool VirtualDrives::setFileAttributes(const QString &drivePath, quint32 attributes)
{
    const QString local = toLocal(drivePath);
    if (local.isEmpty() || localAttributes(local) == DosAttributes::Invalid || !m_attributes)
        return false;
    return m_attributes->write(
        local, attributes & ~quint32(DosAttributes::Directory | DosAttributes::Normal));
}

bool VirtualDrives::deleteFile(const QString &drivePath)
{
    const QString local = toLocal(drivePath);
    if (local.isEmpty())
        return false;
    const quint32 attributes = localAttributes(local);
    if (attributes == DosAttributes::Invalid || (attributes & DosAttributes::Directory) ||
        (attributes & DosAttributes::ReadOnly))
        return false;
    if (::unlink(QFile::encodeName(local).constData()) != 0)
        return false;
    struct stat st;
    return !lstatPath(local, &st);
}

bool VirtualDrives::moveFile(const QString &from, const QString &to)
{
    const QString source = toLocal(from);
    const QString target = toLocal(to);
    if (source.isEmpty() || target.isEmpty() || localAttributes(source) == DosAttributes::Invalid ||
        QFileInfo::exists(target))
        return false;
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
           0;
}

bool VirtualDrives::findFiles(const QString &folder, QList<FindEntry> *entries) const
{
    entries->clear();
    const QString local = toLocal(folder);
    if (local.isEmpty() || !(localAttributes(local) & DosAttributes::Directory) ||
        localAttributes(local) == DosAttributes::Invalid)
        return false;
    QDir dir(local);
    if (!dir.isReadable())
        return false;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : infos)
    {
        const QString name = info.fileName();
        if (name.contains(QLatin1Char('\\')))
            continue; // no drive path can name it
        FindEntry entry;
        entry.name = name;
        entry.link = info.isSymLink();
        entry.attributes = entry.link ? 0u : localAttributes(info.absoluteFilePath());
        entries->append(entry);
    }
    return true;
}

bool VirtualDrives::readBytes(const QString &drivePath, qint64 offset, int length,
                              QByteArray *bytes) const
{
    bytes->clear();
    const QString local = toLocal(drivePath);
    if (local.isEmpty())
        return false;
    struct stat st;
    if (!lstatPath(local, &st) || !S_ISREG(st.st_mode))
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return false;
    *bytes = file.read(length);
    return true;
}

/*
 * Offers helpers for paths and files that share no state: they bring paths into one form, list the
 * files of a folder tree, sample or hash file contents and escape text for LIKE patterns. The tree
 * walk goes depth first, with collectInto calling itself on subfolders and adding to one common
 * list.
 */
#include "ICommon.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>

namespace {
int sampledByte(char c)
{
    // The cast makes the result the same where plain char is unsigned. 0xFF counts as -1 and gives
    // 1, 0x80 gives 128, so the range is 0 to 128.
    const int v = static_cast<signed char>(c);
    return v < 0 ? -v : v;
}

// chain holds the real paths of the folders being walked, so a link back up the
// tree ends instead of looping.
// Names in the folder that do not decode to text (bytes that are not valid in the
// locale's encoding): Qt's listing cannot name them, so they are counted here.
void collectUndecodable(const QString &folder, QStringList *undecodable)
{
    if (!undecodable)
        return;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir))
    {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // A name is decodable if it survives the way to QString and back. The stored text is for
        // display: fromUtf8 replaces invalid bytes, so it may not open the entry.
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            *undecodable << folder + QLatin1Char('/') + QString::fromUtf8(name);
    }
    ::closedir(dir);
}

void collectInto(const QString &folder, QSet<QString> &chain, QStringList &out,
                 QStringList *undecodable)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    collectUndecodable(folder, undecodable);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries)
    {
        if (!entry.isDir())
        {
            out << entry.absoluteFilePath();
            continue;
        }
        if (entry.absoluteFilePath() == folder)
            continue;
        const QString canonical = entry.canonicalFilePath();
        if (canonical.isEmpty() || chain.contains(canonical))
            continue;
        // Present only while this folder is being walked. Because it is removed afterwards, a
        // folder reached through two sibling links is listed under both, and only a link back to a
        // folder still being walked is skipped.
        chain.insert(canonical);
        collectInto(entry.absoluteFilePath(), chain, out, undecodable);
        chain.remove(canonical);
    }
}
} // namespace

QString ICommon::normalizePath(const QString &path)
{
    const QString sep = QDir::separator();
    QString s = path;
    // Backslashes go first, so that a mixed "\/" becomes "//" and is then reduced to one
    // separator.
    s.replace(QLatin1Char('\\'), sep);
    s.replace(QStringLiteral("//"), sep);
    s.replace(QLatin1Char('/'), sep);
    s.replace(QStringLiteral("\\\\"), sep);
    return s;
}

QString ICommon::storedPath(const QString &path)
{
#ifndef Q_OS_WIN
    // A backslash is a legal character in file names here, so a path that exists as written keeps
    // it; other paths are normalized.
    if (path.contains(QLatin1Char('\\')) && QFileInfo::exists(path))
    {
        QString s = path;
        // One pass only halves a row of slashes: "////" becomes "//" and needs a second pass.
        while (s.contains(QStringLiteral("//")))
            s.replace(QStringLiteral("//"), QStringLiteral("/"));
        return s;
    }
#endif
    return normalizePath(path);
}

bool ICommon::getFileFeatureCode(const QString &path, QString &code)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
    {
        code = QString();
        return false;
    }
    const qint64 size = file.size();
    if (size == 0)
        return false;
    const QString s = QString::number(size);
    const qint64 q = size / 4;
    QByteArray bytes;
    // Two bytes are taken at each quarter: for a size of 100 these are bytes 25, 26, 50, 51, 75
    // and 76. Above 4 bytes the last pair always lies inside the file.
    for (qint64 offset : {q, 2 * q, 3 * q})
    {
        file.seek(offset);
        QByteArray two = file.read(2);
        two.resize(2);
        bytes += two;
    }
    file.close();
    if (size <= 4)
    {
        code = s;
        return false;
    }
    code = QStringLiteral("%1_%2%3%4%5%6%7")
               .arg(s)
               .arg(sampledByte(bytes[0]))
               .arg(sampledByte(bytes[1]))
               .arg(sampledByte(bytes[2]))
               .arg(sampledByte(bytes[3]))
               .arg(sampledByte(bytes[4]))
               .arg(sampledByte(bytes[5]));
    return false;
}

QString ICommon::escapeLikePattern(const QString &text)
{
    QString s = text;
    // The escape character itself must go first, or the slashes added below would be doubled.
    // "a_b/c%" becomes "a/_b//c/%", for a statement that names "/" as its escape character.
    s.replace(QStringLiteral("/"), QStringLiteral("//"));
    for (const char *c : {"[", "]", "%", "&", "_", "(", ")"})
        s.replace(QLatin1String(c), QStringLiteral("/") + QLatin1String(c));
    return s;
}

QStringList ICommon::collectFilesRecursively(const QString &folder, QStringList *undecodable)
{
    QStringList out;
    QSet<QString> chain;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (!root.isEmpty())
        chain.insert(root);
    collectInto(folder, chain, out, undecodable);
    return out;
}

bool ICommon::getFileMd5(const QString &path, QString &digest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        qDebug() << "file open error.";
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 size = file.size();
    qint64 done = 0;
    // Limits the memory for one read to 100 MiB; a file of 250 MiB is read in three parts.
    const qint64 chunk = 104857600;
    while (done < size)
    {
        const QByteArray part = file.read(qMin(chunk, size - done));
        if (part.isEmpty())
            break;
        hash.addData(part);
        done += part.size();
    }
    file.close();
    digest.clear();
    digest = QString::fromLatin1(hash.result().toHex());
    return true;
}

QString ICommon::getBackupFilePath(const QString &path)
{
    // Both markers are filled in one call, so a path that itself contains "%2" stays as it is.
    return QStringLiteral("%1%2").arg(path, QStringLiteral(".MRMBK"));
}

QStringList ICommon::getAncestorPaths(const QString &path)
{
    const QString sep = QDir::separator();
    const QStringList parts = normalizePath(path).split(sep);
    QStringList out;
    QString current;
    for (int i = 0; i < parts.size(); ++i)
    {
        // With "/" as separator, "/a/b" splits into "", "a", "b" and gives "", "/a", "/a/b": the
        // first entry is empty and the last is the path itself.
        current = i == 0 ? parts[0] : current + sep + parts[i];
        out << current;
    }
    return out;
}

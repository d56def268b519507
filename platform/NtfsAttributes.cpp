#include "NtfsAttributes.h"

#include "FileHandles.h"

#include <QtEndian>

#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char kNtfsAttrib[] = "system.ntfs_attrib_be";
const char kDosAttrib[] = "system.dos_attrib";
const quint32 kDosBits = DosAttributes::ReadOnly | DosAttributes::Hidden | DosAttributes::System |
                         DosAttributes::Archive;

// The driver's whole attribute word and which name gave it.
bool readWord(int fd, quint32 *word, const char **name)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (::fgetxattr(fd, kNtfsAttrib, bytes, sizeof bytes) == 4)
    {
        *word = qFromBigEndian<quint32>(bytes);
        *name = kNtfsAttrib;
        return true;
    }
    const ssize_t size = ::fgetxattr(fd, kDosAttrib, bytes, sizeof bytes);
    if (size == 1 || size == 4)
    {
        *word = size == 1 ? bytes[0] : qFromLittleEndian<quint32>(bytes);
        *name = kDosAttrib;
        return true;
    }
    return false;
}

} // namespace

bool NtfsAttributes::readOpen(int fd, quint32 *attributes)
{
    quint32 word = 0;
    const char *name = nullptr;
    if (!readWord(fd, &word, &name))
        return false;
    *attributes = word & kDosBits;
    return true;
}

bool NtfsAttributes::writeOpen(int fd, quint32 attributes)
{
    quint32 word = 0;
    const char *name = nullptr;
    if (!readWord(fd, &word, &name))
        return false;
    word = (word & ~kDosBits) | (attributes & kDosBits);
    if (name == kNtfsAttrib)
    {
        unsigned char bytes[4];
        qToBigEndian<quint32>(word, bytes);
        return ::fsetxattr(fd, name, bytes, sizeof bytes, 0) == 0;
    }
    const unsigned char byte = static_cast<unsigned char>(word & 0xFF);
    return ::fsetxattr(fd, name, &byte, 1, 0) == 0;
}

bool NtfsAttributes::read(const QString &localPath, quint32 *attributes)
{
    return FileHandles::withPathHandle(
        localPath, [&](int pathFd) { return readOpened(pathFd, localPath, attributes); });
}

bool NtfsAttributes::write(const QString &localPath, quint32 attributes)
{
    return FileHandles::withPathHandle(
        localPath, [&](int pathFd) { return writeOpened(pathFd, localPath, attributes); });
}

bool NtfsAttributes::readOpened(int pathFd, const QString &, quint32 *attributes)
{
    return FileHandles::withReadable(pathFd, [&](int fd) { return readOpen(fd, attributes); });
}

bool NtfsAttributes::writeOpened(int pathFd, const QString &, quint32 attributes)
{
    return FileHandles::withReadable(pathFd, [&](int fd) { return writeOpen(fd, attributes); });
}

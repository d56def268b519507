#include "FatAttributes.h"

#include "FileHandles.h"
#include "NtfsAttributes.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <linux/types.h>
#include <linux/msdos_fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The driver does not know the FAT ioctls at all (as opposed to refusing one).
bool notOffered(int error)
{
    return error == ENOTTY || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

bool FatAttributes::read(const QString &localPath, quint32 *attributes)
{
    const int pathFd = FileHandles::openPath(localPath);
    if (pathFd < 0)
        return false;
    const bool ok = readOpened(pathFd, localPath, attributes);
    ::close(pathFd);
    return ok;
}

bool FatAttributes::write(const QString &localPath, quint32 attributes)
{
    const int pathFd = FileHandles::openPath(localPath);
    if (pathFd < 0)
        return false;
    const bool ok = writeOpened(pathFd, localPath, attributes);
    ::close(pathFd);
    return ok;
}

bool FatAttributes::readOpened(int pathFd, const QString &, quint32 *attributes)
{
    const int fd = FileHandles::reopenForReading(pathFd);
    if (fd < 0)
        return false;
    quint32 value = 0;
    bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &value) == 0;
    if (ok)
        *attributes = value & ~quint32(Directory);
    else if (notOffered(errno))
        ok = NtfsAttributes::readOpen(fd, attributes);
    ::close(fd);
    return ok;
}

bool FatAttributes::writeOpened(int pathFd, const QString &, quint32 attributes)
{
    const int fd = FileHandles::reopenForReading(pathFd);
    if (fd < 0)
        return false;
    struct stat st;
    quint32 value = attributes & (ReadOnly | Hidden | System | Archive);
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        value |= Directory;
    bool ok = ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &value) == 0;
    if (!ok && notOffered(errno))
        ok = NtfsAttributes::writeOpen(fd, attributes);
    ::close(fd);
    return ok;
}

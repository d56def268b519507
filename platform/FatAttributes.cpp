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
    return FileHandles::withPathHandle(
        localPath, [&](int pathFd) { return readOpened(pathFd, localPath, attributes); });
}

bool FatAttributes::write(const QString &localPath, quint32 attributes)
{
    return FileHandles::withPathHandle(
        localPath, [&](int pathFd) { return writeOpened(pathFd, localPath, attributes); });
}

bool FatAttributes::readOpened(int pathFd, const QString &, quint32 *attributes)
{
    return FileHandles::withReadable(pathFd, [&](int fd) {
        quint32 value = 0;
        if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &value) == 0)
        {
            *attributes = value & ~quint32(Directory);
            return true;
        }
        return notOffered(errno) && NtfsAttributes::readOpen(fd, attributes);
    });
}

bool FatAttributes::writeOpened(int pathFd, const QString &, quint32 attributes)
{
    return FileHandles::withReadable(pathFd, [&](int fd) {
        struct stat st;
        quint32 value = attributes & (ReadOnly | Hidden | System | Archive);
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
            value |= Directory;
        if (::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &value) == 0)
            return true;
        return notOffered(errno) && NtfsAttributes::writeOpen(fd, attributes);
    });
}

#include "FileHandles.h"

#include "FileNameBytes.h"

#include <QByteArray>
#include <QList>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int FileHandles::openPath(const QString &localPath)
{
    QByteArray bytes;
    if (!FileNameBytes::encode(localPath, &bytes) || bytes.isEmpty())
        return -1;
    if (bytes.size() < PATH_MAX)
        return ::open(bytes.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // Past the path limit: one folder at a time, following no link.
    if (!bytes.startsWith('/'))
        return -1;
    QList<QByteArray> parts = bytes.split('/');
    parts.removeAll(QByteArray());
    if (parts.isEmpty())
        return -1;
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < parts.size() && fd >= 0; ++i)
    {
        const bool last = i + 1 == parts.size();
        const int next = ::openat(fd, parts.at(i).constData(),
                                  O_PATH | O_NOFOLLOW | O_CLOEXEC | (last ? 0 : O_DIRECTORY));
        ::close(fd);
        fd = next;
    }
    return fd;
}

int FileHandles::reopenForReading(int pathFd)
{
    struct stat before;
    if (pathFd < 0 || ::fstat(pathFd, &before) != 0 ||
        !(S_ISREG(before.st_mode) || S_ISDIR(before.st_mode)))
        return -1;
    // The handle's own entry in /proc reopens the very file it holds.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(pathFd);
    const int fd = ::open(self.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat after;
    if (::fstat(fd, &after) != 0 || after.st_dev != before.st_dev || after.st_ino != before.st_ino)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

int FileHandles::openForReading(const QString &localPath)
{
    const int pathFd = openPath(localPath);
    if (pathFd < 0)
        return -1;
    const int fd = reopenForReading(pathFd);
    ::close(pathFd);
    return fd;
}

bool FileHandles::withPathHandle(const QString &localPath, const std::function<bool(int)> &use)
{
    const int pathFd = openPath(localPath);
    if (pathFd < 0)
        return false;
    const bool ok = use(pathFd);
    ::close(pathFd);
    return ok;
}

bool FileHandles::withReadable(int pathFd, const std::function<bool(int)> &use)
{
    const int fd = reopenForReading(pathFd);
    if (fd < 0)
        return false;
    const bool ok = use(fd);
    ::close(fd);
    return ok;
}

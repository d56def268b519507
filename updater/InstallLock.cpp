#include "InstallLock.h"

#include "StagedFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstallLock::InstallLock(const QString &installFolder) : m_path(path(installFolder))
{}

InstallLock::~InstallLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString InstallLock::path(const QString &installFolder)
{
    return QDir(installFolder).absoluteFilePath(QStringLiteral("VtUpdaterPro.lock"));
}

bool InstallLock::tryLock(QString *error)
{
    if (m_fd >= 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Another user's lock file may be read-only for us; a lock works on that too.
    if (fd < 0)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = StagedFile::reason(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        const int number = errno;
        ::close(fd);
        if (error)
            *error = number == EWOULDBLOCK ? QString() : StagedFile::reason(number);
        return false;
    }
    m_fd = fd;
    return true;
}

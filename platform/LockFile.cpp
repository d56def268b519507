#include "LockFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

LockFile::LockFile(const QString &path, mode_t mode) : m_path(path), m_mode(mode)
{}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LockFile::lock(QString *error)
{
    return acquire(true, error);
}

bool LockFile::tryLock(QString *error)
{
    return acquire(false, error);
}

bool LockFile::acquire(bool wait, QString *error)
{
    if (m_fd >= 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, m_mode);
    // Another user's lock file may be read-only for us; a lock works on that too.
    if (fd < 0)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EINTR)
            continue;
        const int number = errno;
        ::close(fd);
        if (error)
            *error = number == EWOULDBLOCK && !wait ? QString()
                                                    : QString::fromLocal8Bit(std::strerror(number));
        return false;
    }
    m_fd = fd;
    return true;
}

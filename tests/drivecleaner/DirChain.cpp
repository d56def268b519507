#include "DirChain.h"

#include "NtfsAttributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DirChain::DirChain(const QByteArray &root, const QList<QByteArray> &names, bool create)
{
    m_fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &name : names)
    {
        if (m_fd < 0)
            return;
        if (name.isEmpty())
            continue;
        if (create)
            ::mkdirat(m_fd, name.constData(), 0755);
        const int next =
            ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(m_fd);
        m_fd = next;
    }
}

DirChain::~DirChain()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DirChain::exists(const QByteArray &name) const
{
    struct stat st;
    return m_fd >= 0 && ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DirChain::isFifo(const QByteArray &name) const
{
    struct stat st;
    return m_fd >= 0 && ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISFIFO(st.st_mode);
}

bool DirChain::write(const QByteArray &name, const QByteArray &content) const
{
    const int fd = ::openat(m_fd, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return ok;
}

bool DirChain::fifo(const QByteArray &name) const
{
    return ::mkfifoat(m_fd, name.constData(), 0644) == 0;
}

bool DirChain::ntfsBits(const QByteArray &name, quint32 *bits) const
{
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = NtfsAttributes::readOpen(fd, bits);
    ::close(fd);
    return ok;
}

bool DirChain::setNtfsBits(const QByteArray &name, quint32 bits) const
{
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = NtfsAttributes::writeOpen(fd, bits);
    ::close(fd);
    return ok;
}

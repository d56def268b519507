/*
 * Bytes go to a descriptor on the temporary name, and the final name changes through the rename in
 * commit. The calls run open, write, commit, and share m_fd, where -1 means that nothing is
 * staged. A failure before the rename removes the temporary file, either in commit or through
 * cancel, which the destructor also calls. The static copy runs the same sequence from a source
 * file.
 */
#include "StagedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool failWith(QString *error, int number)
{
    if (error)
        *error = StagedFile::reason(number);
    return false;
}

} // namespace

StagedFile::StagedFile(const QString &finalPath, const QString &tempPath)
    : m_finalPath(finalPath), m_tempPath(tempPath)
{}

StagedFile::~StagedFile()
{
    cancel();
}

QString StagedFile::reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool StagedFile::open(QString *error)
{
    cancel();
    const QByteArray temp = native(m_tempPath);
    ::unlink(temp.constData());
    // O_EXCL fails if the name exists again after the unlink, even as a link, so the bytes go to a
    // new file. Mode 0600 holds until commit sets the real one.
    m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    m_size = 0;
    return m_fd >= 0 || failWith(error, errno);
}

bool StagedFile::write(const char *data, qint64 size, QString *error)
{
    if (m_fd < 0)
        return failWith(error, EBADF);
    qint64 done = 0;
    while (done < size)
    {
        // The system may take fewer bytes than asked: of 10 bytes with 4 taken, the next call
        // offers 6 from offset 4.
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is retried, so that the system names the reason (ENOSPC, EFBIG).
        if (n <= 0)
            return failWith(error, n < 0 ? errno : ENOSPC);
        done += n;
    }
    m_size += size;
    return true;
}

bool StagedFile::commit(mode_t mode, QString *error)
{
    if (m_fd < 0)
        return failWith(error, EBADF);
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
    {
        // Saved first, because the close and unlink in cancel may overwrite errno.
        const int number = errno;
        cancel();
        return failWith(error, number);
    }
    const int fd = m_fd;
    // Cleared before the close, so that a failed close is not repeated on a number that may
    // already belong to another file. cancel does nothing from here on, hence the explicit unlinks
    // below.
    m_fd = -1;
    if (::close(fd) != 0)
    {
        const int number = errno;
        ::unlink(native(m_tempPath).constData());
        return failWith(error, number);
    }
    if (::rename(native(m_tempPath).constData(), native(m_finalPath).constData()) != 0)
    {
        const int number = errno;
        ::unlink(native(m_tempPath).constData());
        return failWith(error, number);
    }
    // A failure here comes after the rename: the final name already holds the new file.
    return syncFolder(QFileInfo(m_finalPath).absolutePath(), error);
}

void StagedFile::cancel()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(native(m_tempPath).constData());
}

bool StagedFile::copy(const QString &source, const QString &target, const QString &tempPath,
                      mode_t mode, QString *error)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failWith(error, errno);
    StagedFile out(target, tempPath);
    bool ok = out.open(error);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (ok)
    {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = failWith(error, errno);
        // Zero is the end of the source and leaves ok true; an error has set it to false above.
        if (n <= 0)
            break;
        ok = out.write(buffer.constData(), n, error);
    }
    ::close(in);
    return ok && out.commit(mode, error);
}

bool StagedFile::syncFolder(const QString &folder, QString *error)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, errno);
    const bool ok = ::fsync(fd) == 0;
    const int number = errno;
    ::close(fd);
    return ok || failWith(error, number);
}

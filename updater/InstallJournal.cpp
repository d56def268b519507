/*
 * Logs actions as text lines that can be read back after an interruption. append() opens the file
 * on first use and keeps it open until close() or destruction; read() works from a path alone and
 * returns the records up to the first damaged line.
 */
#include "InstallJournal.h"

#include "StagedFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The first record of a journal of this format.
const char kFormatAction = 'V';
const QString kFormat = QStringLiteral("2");

// Eight hex digits, enough to notice a torn or altered line.
QByteArray checksum(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(8);
}

bool failWith(QString *error, int number)
{
    if (error)
        *error = StagedFile::reason(number);
    return false;
}

} // namespace

InstallJournal::InstallJournal(const QString &path) : m_path(path)
{}

InstallJournal::~InstallJournal()
{
    close();
}

// Percent encoding turns spaces and newlines in the value into %20 and %0A, so a raw space only
// separates fields and a raw newline only ends a record.
QByteArray InstallJournal::encode(char action, const QString &value)
{
    const QByteArray body = QByteArray(1, action) + ' ' + value.toUtf8().toPercentEncoding();
    return body + ' ' + checksum(body) + '\n';
}

// True means the record has reached the disk, not just the system's cache.
bool InstallJournal::append(char action, const QString &value, QString *error)
{
    QByteArray bytes = encode(action, value);
    if (m_fd < 0)
    {
        const QByteArray native = QFile::encodeName(m_path);
        // Must be asked before open, which creates the file.
        const bool fresh = !QFileInfo::exists(m_path);
        m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return failWith(error, errno);
        if (fresh)
            bytes.prepend(encode(kFormatAction, kFormat));
    }
    qint64 done = 0;
    while (done < bytes.size())
    {
        // A write may take only part of the bytes; the loop continues from there.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failWith(error, n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fdatasync(m_fd) != 0)
        return failWith(error, errno);
    return true;
}

void InstallJournal::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QList<InstallJournal::Record> InstallJournal::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (64 << 20))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // What follows the last newline is a record cut short.
    lines.removeLast();
    QList<Record> records;
    // Without the format record first, lines are read as two fields with no checksum.
    const bool checked =
        !lines.isEmpty() && lines.first() == encode(kFormatAction, kFormat).chopped(1);
    for (int i = checked ? 1 : 0; i < lines.size(); ++i)
    {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        // Stops rather than skips, so the result is an unbroken run from the start.
        if (checked &&
            (fields.size() != 3 || checksum(fields.at(0) + ' ' + fields.at(1)) != fields.at(2)))
            break;
        if (!checked && fields.size() != 2)
            break;
        if (fields.at(0).size() != 1)
            break;
        records.append(
            {fields.at(0).at(0), QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1)))});
    }
    return records;
}

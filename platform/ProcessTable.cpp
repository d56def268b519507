#include "ProcessTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readExecutable(pid_t pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // An image that was replaced or removed reads as "<path> (deleted)".
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

// The fields of /proc/<pid>/stat after the process name, the state first; empty
// when the process does not exist.
QList<QByteArray> statFields(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return {};
    return line.mid(close + 2).split(' ');
}

bool isZombie(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    if (fields.isEmpty() || fields.first().isEmpty())
        return true;
    const char state = fields.first().at(0);
    return state == 'Z' || state == 'X';
}

} // namespace

bool ProcessTable::read(pid_t pid, Entry *entry)
{
    struct stat st;
    if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) != 0)
        return false;
    if (isZombie(pid))
        return false;
    entry->pid = pid;
    entry->uid = st.st_uid;
    entry->executable = readExecutable(pid);
    if (!entry->executable.isEmpty())
    {
        entry->name = QFileInfo(entry->executable).fileName();
    }
    else
    {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        entry->name = comm.open(QIODevice::ReadOnly)
                          ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                          : QString();
    }
    return true;
}

QList<ProcessTable::Entry> ProcessTable::list()
{
    QList<Entry> entries;
    const QStringList names =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names)
    {
        bool ok = false;
        const pid_t pid = name.toInt(&ok);
        Entry entry;
        if (ok && pid > 0 && read(pid, &entry))
            entries.append(entry);
    }
    return entries;
}

bool ProcessTable::kill(pid_t pid)
{
    if (pid <= 1 || pid == getpid())
        return false;
    return ::kill(pid, SIGKILL) == 0;
}

int ProcessTable::killByName(const QString &name)
{
    QString wanted = name;
    if (wanted.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        wanted.chop(4);
    int count = 0;
    const uid_t me = getuid();
    for (const Entry &entry : list())
    {
        if (entry.uid == me && entry.name == wanted && kill(entry.pid))
            ++count;
    }
    return count;
}

bool ProcessTable::waitGone(pid_t pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    Entry entry;
    while (read(pid, &entry))
    {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

qint64 ProcessTable::startTime(pid_t pid)
{
    // Field 22 of the stat line; the list starts at field 3.
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? fields.at(19).toLongLong() : -1;
}

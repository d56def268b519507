#include "MappedDriveProcesses.h"

#include "FileNameBytes.h"
#include "ProcessTable.h"
#include "VirtualDrives.h"

#include <climits>
#include <unistd.h>

namespace {

const int kMaxPath = 260;

// The image's path as the bytes of its names (the table's text loses those
// that are not UTF-8).
QString imageOf(pid_t pid, const QString &fallback)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    if (size <= 0 || size >= ssize_t(sizeof buffer))
        return fallback;
    QByteArray bytes(buffer, int(size));
    // An image that was replaced or removed reads as "<path> (deleted)".
    if (bytes.endsWith(" (deleted)"))
        bytes.chop(10);
    return FileNameBytes::decode(bytes);
}

} // namespace

MappedDriveProcesses::MappedDriveProcesses(const VirtualDrives *drives) : m_drives(drives)
{}

QString MappedDriveProcesses::drivePathOf(quint32 processId) const
{
    ProcessTable::Entry entry;
    if (!ProcessTable::read(pid_t(processId), &entry) || entry.uid != getuid() ||
        entry.pid == getpid() || entry.pid <= 1 || entry.executable.isEmpty())
        return QString();
    return m_drives ? m_drives->toDrivePath(imageOf(entry.pid, entry.executable)) : QString();
}

bool MappedDriveProcesses::snapshot(QList<quint32> *processIds)
{
    processIds->clear();
    for (const ProcessTable::Entry &entry : ProcessTable::list())
    {
        if (!drivePathOf(quint32(entry.pid)).isEmpty())
            processIds->append(quint32(entry.pid));
    }
    return true;
}

int MappedDriveProcesses::open(quint32 processId, quint32)
{
    if (drivePathOf(processId).isEmpty())
        return 0;
    const int handle = m_nextHandle++;
    m_handles.insert(handle, processId);
    return handle;
}

bool MappedDriveProcesses::imagePath(int handle, QString *drivePath)
{
    if (!m_handles.contains(handle))
        return false;
    const QString path = drivePathOf(m_handles.value(handle));
    if (path.isEmpty() || path.size() >= kMaxPath)
        return false;
    *drivePath = path;
    return true;
}

bool MappedDriveProcesses::terminate(int handle, quint32)
{
    if (!m_handles.contains(handle))
        return false;
    const pid_t pid = pid_t(m_handles.value(handle));
    // Still the same visible process: never a pid that was reused meanwhile.
    if (drivePathOf(quint32(pid)).isEmpty())
        return false;
    return ProcessTable::kill(pid);
}

void MappedDriveProcesses::close(int handle)
{
    m_handles.remove(handle);
}

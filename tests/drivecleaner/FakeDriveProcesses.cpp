#include "FakeDriveProcesses.h"

bool FakeDriveProcesses::snapshot(QList<quint32> *processIds)
{
    m_calls.append(QStringLiteral("snapshot"));
    if (failSnapshot)
        return false;
    *processIds = m_processes.keys();
    return true;
}

int FakeDriveProcesses::open(quint32 processId, quint32 access)
{
    m_calls.append(QStringLiteral("open %1 %2").arg(processId).arg(access, 0, 16));
    const auto it = m_processes.constFind(processId);
    if (it == m_processes.constEnd() || !it->openable || it->terminated)
        return 0;
    m_handles.insert(m_next, processId);
    return m_next++;
}

bool FakeDriveProcesses::imagePath(int handle, QString *drivePath)
{
    if (!m_handles.contains(handle))
        return false;
    *drivePath = m_processes.value(m_handles.value(handle)).image;
    return !drivePath->isEmpty();
}

bool FakeDriveProcesses::terminate(int handle, quint32 exitCode)
{
    if (!m_handles.contains(handle))
        return false;
    const quint32 pid = m_handles.value(handle);
    m_calls.append(QStringLiteral("terminate %1 %2").arg(pid).arg(exitCode));
    m_processes[pid].terminated = true;
    return true;
}

void FakeDriveProcesses::close(int handle)
{
    m_handles.remove(handle);
}

void FakeDriveProcesses::add(quint32 pid, const QString &image, bool openable)
{
    m_processes.insert(pid, Process{image, openable, false});
}

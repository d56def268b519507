#pragma once

#include "DriveProcesses.h"

#include <QMap>
#include <QStringList>

// A process table of the test's making. Records the order of its calls.
class FakeDriveProcesses : public DriveProcesses
{
public:
    struct Process
    {
        QString image;
        bool openable = true;
        bool terminated = false;
    };

    bool snapshot(QList<quint32> *processIds) override;
    int open(quint32 processId, quint32 access) override;
    bool imagePath(int handle, QString *drivePath) override;
    bool terminate(int handle, quint32 exitCode) override;
    void close(int handle) override;

    void add(quint32 pid, const QString &image, bool openable = true);
    Process process(quint32 pid) const { return m_processes.value(pid); }
    QStringList calls() const { return m_calls; }
    int openHandles() const { return m_handles.size(); }
    bool failSnapshot = false;

private:
    QMap<quint32, Process> m_processes;
    QMap<int, quint32> m_handles;
    QStringList m_calls;
    int m_next = 1;
};

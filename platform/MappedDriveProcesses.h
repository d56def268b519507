#pragma once

#include "DriveProcesses.h"

#include <QMap>

class VirtualDrives;

// The real process table: only the user's own processes whose image lies on a
// mapped drive are visible; ending one is a forced kill.
class MappedDriveProcesses : public DriveProcesses
{
public:
    explicit MappedDriveProcesses(const VirtualDrives *drives);

    bool snapshot(QList<quint32> *processIds) override;
    int open(quint32 processId, quint32 access) override;
    bool imagePath(int handle, QString *drivePath) override;
    bool terminate(int handle, quint32 exitCode) override;
    void close(int handle) override;

private:
    QString drivePathOf(quint32 processId) const;

    const VirtualDrives *m_drives;
    QMap<int, quint32> m_handles;
    int m_nextHandle = 1;
};

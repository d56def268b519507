#pragma once

#include <QList>
#include <QString>

// The process calls of the Windows API as the drive cleaner uses them: a
// snapshot of process ids, opening, the image path as a drive path, ending.
class DriveProcesses
{
public:
    virtual ~DriveProcesses() = default;
    // False when no snapshot can be taken.
    virtual bool snapshot(QList<quint32> *processIds) = 0;
    // A handle above 0, or 0 when the process cannot be opened.
    virtual int open(quint32 processId, quint32 access) = 0;
    // The full path of the main module (at most 260 characters).
    virtual bool imagePath(int handle, QString *drivePath) = 0;
    virtual bool terminate(int handle, quint32 exitCode) = 0;
    virtual void close(int handle) = 0;
};

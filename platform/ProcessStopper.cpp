#include "ProcessStopper.h"

#include "ProcessTable.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>

#include <unistd.h>

int ProcessStopper::stopProgram(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    QString wanted = info.canonicalFilePath();
    if (wanted.isEmpty())
        wanted = info.absoluteFilePath();

    const uid_t me = getuid();
    const pid_t self = getpid();
    QList<pid_t> stopped;
    for (const ProcessTable::Entry &entry : ProcessTable::list())
    {
        if (entry.pid <= 1 || entry.pid == self || entry.uid != me)
            continue;
        if (entry.executable.isEmpty() || entry.executable != wanted)
            continue;
        if (ProcessTable::kill(entry.pid))
            stopped.append(entry.pid);
    }

    QElapsedTimer timer;
    timer.start();
    for (pid_t pid : stopped)
        ProcessTable::waitGone(pid, qMax(0, m_waitMs - int(timer.elapsed())));
    return stopped.size();
}

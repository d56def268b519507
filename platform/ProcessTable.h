#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// The process list of this machine as far as the user may see it (/proc), and
// forced ends like "taskkill /f".
class ProcessTable
{
public:
    struct Entry
    {
        pid_t pid = 0;
        uid_t uid = 0;
        QString name;       // the executable's file name ("comm" when the image is unreadable)
        QString executable; // the image path, empty when it cannot be read
    };

    // Every process; pid 1 and this process are included.
    static QList<Entry> list();
    // One process; false when it is gone or a zombie.
    static bool read(pid_t pid, Entry *entry);

    // Forced end of every process of this user with that executable file name
    // (pid 1 and this process are never touched). Returns the number signalled.
    static int killByName(const QString &name);
    // Forced end of one process; false when it could not be signalled.
    static bool kill(pid_t pid);

    // When the process started, in clock ticks since boot; -1 when it does not exist.
    // With the pid it names one process for good: a reused pid has another start.
    static qint64 startTime(pid_t pid);

    // True when the process has gone (or is a zombie) within timeoutMs.
    static bool waitGone(pid_t pid, int timeoutMs);
};

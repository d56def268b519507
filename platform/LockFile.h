#pragma once

#include <QString>

#include <sys/types.h>

// A lock that holds across processes: flock on a lock file, which stays when the
// lock ends (with the object or with the process). Threads of one process exclude
// each other too, as long as each takes its own LockFile.
class LockFile
{
public:
    explicit LockFile(const QString &path, mode_t mode = 0644);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Waits for the lock; false when the file cannot be opened or locked (error says why).
    bool lock(QString *error = nullptr);
    // False when another holder has the lock (error stays empty) or the file cannot be
    // opened (error says why).
    bool tryLock(QString *error = nullptr);
    bool isLocked() const { return m_fd >= 0; }

private:
    bool acquire(bool wait, QString *error);

    QString m_path;
    mode_t m_mode;
    int m_fd = -1;
};

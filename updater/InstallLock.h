#pragma once

#include "LockFile.h"

#include <QString>

// The one lock of an installation: a lock file in the installation folder, held
// for the whole run of an updater, whatever its user, temporary folder or
// environment. The file stays; only the lock on it ends with the run.
class InstallLock
{
public:
    explicit InstallLock(const QString &installFolder);

    static QString path(const QString &installFolder);
    // False when another process holds the lock (error stays empty) or the lock
    // file cannot be opened (error says why).
    bool tryLock(QString *error) { return m_lock.tryLock(error); }

private:
    LockFile m_lock;
};

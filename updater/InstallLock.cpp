#include "InstallLock.h"

#include <QDir>

// Every user of the installation may take the lock.
InstallLock::InstallLock(const QString &installFolder) : m_lock(path(installFolder), 0666)
{}

QString InstallLock::path(const QString &installFolder)
{
    return QDir(installFolder).absoluteFilePath(QStringLiteral("VtUpdaterPro.lock"));
}

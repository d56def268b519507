#include "InstallRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

const char *const InstallRecovery::kArgument = "--recover";

QString InstallRecovery::backupFolder(const QString &installFolder)
{
    return QDir::cleanPath(QDir(installFolder).absolutePath() + QStringLiteral("/../temp_back"));
}

QString InstallRecovery::journalPath(const QString &installFolder)
{
    return backupFolder(installFolder) + QStringLiteral("/install.journal");
}

QString InstallRecovery::updaterPath(const QString &installFolder)
{
    return QDir(installFolder).absoluteFilePath(QStringLiteral("VtUpdaterPro"));
}

QString InstallRecovery::keptUpdaterPath(const QString &installFolder)
{
    return updaterPath(installFolder) + QStringLiteral(".bak");
}

bool InstallRecovery::isPending(const QString &installFolder)
{
    return QFileInfo::exists(journalPath(installFolder));
}

bool InstallRecovery::runIfPending(const QString &installFolder, int timeoutMs)
{
    if (!isPending(installFolder))
        return false;
    for (const QString &program : {updaterPath(installFolder), keptUpdaterPath(installFolder)})
    {
        if (!QFileInfo(program).isExecutable())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments({QString::fromLatin1(kArgument)});
        process.setWorkingDirectory(installFolder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted(10000))
            continue;
        if (!process.waitForFinished(timeoutMs))
        {
            process.kill();
            process.waitForFinished(5000);
            continue;
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
    }
    return false;
}

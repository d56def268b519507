#include "InstallLock.h"
#include "InstallRecovery.h"
#include "VtAutoUpdater.h"
#include "Widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>

namespace {

void logOnly(const QString &message, const QString &value)
{
    QFile log(QDir::current().filePath(QStringLiteral("autoUpdate_error.log")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(VtAutoUpdater::logLine(message, value));
}

} // namespace

int main(int argc, char *argv[])
{
    const bool recoverOnly = argc > 1 && std::strcmp(argv[1], InstallRecovery::kArgument) == 0;
    std::unique_ptr<QCoreApplication> app;
    if (recoverOnly)
        app.reset(new QCoreApplication(argc, argv));
    else
        app.reset(new QApplication(argc, argv));

    // One updater per installation, whatever its user or temporary folder.
    InstallLock lock(QDir::currentPath());
    QString error;
    if (!lock.tryLock(&error))
    {
        if (error.isEmpty())
            logOnly(QStringLiteral("：another updater is running on this installation"), QString());
        else
            logOnly(QStringLiteral("：cannot lock the installation "), error);
        return 0;
    }

    // Started by the main program: only finish or undo a cut-off install.
    if (recoverOnly)
    {
        VtAutoUpdater updater;
        return updater.recoverInterruptedInstall() ? 0 : 1;
    }

    QApplication::setQuitOnLastWindowClosed(false);
    Widget window;
    window.hide();
    return app->exec();
}

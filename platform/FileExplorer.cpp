#include "FileExplorer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

namespace {
QMutex gMutex;
QList<FileExplorer::Request> gRequests;
bool gEnabled = qEnvironmentVariableIntValue("VT_SHELL_DRY_RUN") != 1;
} // namespace

bool FileExplorer::showFileSelected(const QString &path)
{
    // The path travels as an argument of its own, never through a command string.
    const Request request{QStringLiteral("explorer"), {QStringLiteral("/select,"), path}};
    bool enabled;
    {
        QMutexLocker lock(&gMutex);
        gRequests << request;
        enabled = gEnabled;
    }
    if (!enabled)
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QList<FileExplorer::Request> FileExplorer::requests()
{
    QMutexLocker lock(&gMutex);
    return gRequests;
}

void FileExplorer::clearRequests()
{
    QMutexLocker lock(&gMutex);
    gRequests.clear();
}

void FileExplorer::setLaunchEnabled(bool enabled)
{
    QMutexLocker lock(&gMutex);
    gEnabled = enabled;
}

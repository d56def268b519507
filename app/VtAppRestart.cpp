#include "VtAppRestart.h"

#include "ShellLauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <atomic>

#include <unistd.h>

namespace {
std::atomic<bool> g_pending{false};
}

void VtAppRestart::request()
{
    g_pending = true;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

bool VtAppRestart::isPending()
{
    return g_pending;
}

void VtAppRestart::clear()
{
    g_pending = false;
}

bool VtAppRestart::launchIfPending()
{
    if (!g_pending.exchange(false))
        return false;
    // The application object may be gone already: take the path from /proc.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        return false;
    return ShellLauncher::execute(QStringLiteral("runas"), exe, QString(),
                                  QFileInfo(exe).absolutePath(), ShellLauncher::ShowNormal);
}

void VtAppRestart::markAsPreviousInstance()
{
    qputenv(previousInstanceVariable(), QByteArray::number(qint64(::getpid())));
}

bool VtAppRestart::waitForPreviousInstance(int timeoutMs)
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(previousInstanceVariable()).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == ::getpid())
        return false;
    // Only the same program counts: any other process that happens to carry the
    // variable is not waited for.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString procExe = QStringLiteral("/proc/%1/exe").arg(pid);
    QElapsedTimer timer;
    timer.start();
    bool waited = false;
    while (QFileInfo(procExe).canonicalFilePath() == own && !own.isEmpty())
    {
        if (timer.elapsed() > timeoutMs)
            break;
        waited = true;
        QThread::msleep(20);
    }
    return waited;
}

#include "VtAppRestart.h"

#include "ShellLauncher.h"

#include <QApplication>
#include <QFileInfo>

#include <atomic>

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

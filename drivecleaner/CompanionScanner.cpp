/*
 * Holds the companion program's path and the offered flag for the whole process, and uses them to
 * report, download or start that program. ReadCompanionPath has to run before
 * StartCompanionScanner can find anything to start. The path is guarded by a mutex and the flag is
 * atomic, so different threads may use both.
 */
#include "CompanionScanner.h"

#include "MakerSites.h"
#include "RegistryStore.h"
#include "ShellLauncher.h"
#include "UsageReport.h"

#include <QVariant>

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QString g_path;
std::atomic<int> g_offered{0};
const int kPathBytes = 512;
} // namespace

QString CompanionScanner::path()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_path;
}

void CompanionScanner::setPath(const QString &path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_path = path;
}

int CompanionScanner::offered()
{
    return g_offered;
}

void CompanionScanner::setOffered(int offered)
{
    g_offered = offered;
}

bool ReadCompanionPath()
{
    RegistryStore machine(RegistryStore::Machine);
    QVariant value;
    QString path;
    // At two bytes per UTF-16 unit the cut leaves 512 / 2 - 1 = 255 characters.
    if (machine.readValue(QStringLiteral("SOFTWARE\\pellmor\\PellmorScan"),
                          QStringLiteral("ExePath"), value))
        path = value.toString().left(kPathBytes / 2 - 1);
    // Stored even when the value is missing, so a failed read clears an earlier path.
    CompanionScanner::setPath(path);
    if (!path.isEmpty())
        SendUsageReport(kUsageActionCompanion);
    // True does not mean that a path was found; a caller has to ask path() for that.
    return true;
}

void OpenCompanionDownloadPage()
{
    MakerSites::openPage(MakerSites::mainSite(), QStringLiteral("/down.php"));
}

bool StartCompanionScanner()
{
    // Works on a copy, so the lock is not held while the program is launched.
    const QString path = CompanionScanner::path();
    if (path.isEmpty())
        return false;
    return ShellLauncher::execute(QString(), path, QStringLiteral("/as /update:n"), QString(),
                                  ShellLauncher::Show);
}

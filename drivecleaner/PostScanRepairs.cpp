#include "PostScanRepairs.h"

#include "DriveProcesses.h"
#include "FolderVirusScan.h"
#include "RegistryStore.h"
#include "ScanState.h"
#include "ScanSystem.h"
#include "VirtualDrives.h"

#include <QStringList>
#include <QVariant>

const QString kNoHiddenKey = QStringLiteral(
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Folder\\Hidden\\NOHIDDEN");
const QString kShowAllKey = QStringLiteral(
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Folder\\Hidden\\SHOWALL");
const QString kExplorerPoliciesKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer");
const QString kSessionManagerKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Session Manager");

namespace {

const quint32 kProcessAllAccess = 0x1F0FFF;
const int kImagePathLimit = 260;
const quint32 kDefaultNoDriveTypeAutoRun = 0x91;

bool stopRequested()
{
    return ScanState::instance().stopRequest != 0;
}

// Reads a value preset to the given number; a value that is no number keeps it.
quint32 readNumber(const RegistryStore &store, const QString &key, const QString &name,
                   quint32 preset)
{
    quint32 value = preset;
    if (!store.readDword(key, name, value))
        value = preset;
    return value;
}

} // namespace

bool ScheduleRenameAtReboot(const QString &from, const QString &to)
{
    RegistryStore machine(RegistryStore::Machine);
    const QString name = QStringLiteral("PendingFileRenameOperations");
    QVariant stored;
    QStringList pending;
    if (machine.readValue(kSessionManagerKey, name, stored))
        pending = stored.toStringList();
    pending << QStringLiteral("\\??\\") + from << QStringLiteral("\\??\\") + to;
    return machine.writeValue(kSessionManagerKey, name, pending);
}

void KillOutbreakProcesses()
{
    const uint32_t outbreak = ScanState::instance().outbreakIconSignature;
    if (outbreak == 0)
        return;
    DriveProcesses *processes = ScanSystem::current().processes;
    VirtualDrives *drives = ScanSystem::current().drives;
    ProcessSnapshot snapshot;
    if (!processes || !TakeProcessSnapshot(&snapshot))
        return;
    for (quint32 pid : qAsConst(snapshot.processIds))
    {
        const int handle = processes->open(pid, kProcessAllAccess);
        if (handle <= 0)
            continue;
        QString image;
        if (processes->imagePath(handle, &image) && image.size() < kImagePathLimit &&
            IconSignature(image) == outbreak)
        {
            processes->terminate(handle, 0);
            const QString renamed = image + QStringLiteral(".bak");
            if (!drives || !drives->moveFile(image, renamed))
                ScheduleRenameAtReboot(image, renamed);
        }
        processes->close(handle);
    }
}

void RepairExplorerSettings()
{
    RegistryStore machine(RegistryStore::Machine);
    const QString checked = QStringLiteral("CheckedValue");
    if (machine.keyExists(kNoHiddenKey))
    {
        if (readNumber(machine, kNoHiddenKey, checked, 0) == 3)
            machine.writeDword(kNoHiddenKey, checked, 2);
        if (stopRequested())
            return;
    }
    if (machine.keyExists(kShowAllKey))
    {
        if (readNumber(machine, kShowAllKey, checked, 0) == 2)
            machine.writeDword(kShowAllKey, checked, 1);
        if (stopRequested())
            return;
    }
    RegistryStore user(RegistryStore::User);
    if (user.keyExists(kExplorerPoliciesKey))
    {
        const QString autoRun = QStringLiteral("NoDriveTypeAutoRun");
        if (readNumber(user, kExplorerPoliciesKey, autoRun, 1) == 0)
            user.writeDword(kExplorerPoliciesKey, autoRun, kDefaultNoDriveTypeAutoRun);
        if (stopRequested())
            return;
    }
    DeleteAutorunFiles();
}

bool DeleteAutorunFiles()
{
    VirtualDrives *drives = ScanSystem::current().drives;
    if (!drives)
        return true;
    for (const QString &root : drives->logicalDriveRoots())
    {
        if (root.contains(QLatin1String("A:"), Qt::CaseInsensitive))
            continue;
        const VirtualDrives::DriveType type = drives->driveType(root);
        if (type != VirtualDrives::Removable && type != VirtualDrives::Fixed)
            continue;
        // Found without regard to case: a case-sensitive volume may hold
        // "autorun.inf" beside (or instead of) "Autorun.inf".
        QList<VirtualDrives::FindEntry> entries;
        if (!drives->findFiles(root, &entries))
            continue;
        for (const VirtualDrives::FindEntry &entry : qAsConst(entries))
        {
            if (!entry.link &&
                entry.name.compare(QLatin1String("Autorun.inf"), Qt::CaseInsensitive) == 0)
                drives->deleteFile(QStringLiteral("%1%2").arg(root, entry.name));
        }
    }
    return true;
}

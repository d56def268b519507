#pragma once

#include <QString>

// An install of an update keeps a journal beside the installation until every
// file is in place. When a start finds that journal, the install was cut off:
// the updater is run in its recovery mode, which finishes or undoes it, before
// anything else of the installation is used.
class InstallRecovery
{
public:
    // Argument that makes the updater only finish or undo a cut-off install.
    static const char *const kArgument;

    // The updater's own folders and files beside and inside the installation.
    static QString backupFolder(const QString &installFolder);
    static QString journalPath(const QString &installFolder);
    static QString updaterPath(const QString &installFolder);
    // The copy of the updater that an install keeps while it replaces the updater.
    static QString keptUpdaterPath(const QString &installFolder);

    static bool isPending(const QString &installFolder);
    // Runs the recovery when a journal is present and waits for it, at most
    // timeoutMs. The installed updater is tried first, then the kept copy.
    // Returns false when nothing was pending or no updater could run.
    static bool runIfPending(const QString &installFolder, int timeoutMs = 120000);
};

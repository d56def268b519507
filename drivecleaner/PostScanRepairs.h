#pragma once

#include <QString>

// What runs after every scan, on the dialog thread: processes whose program
// carries the outbreak icon are ended and set aside, the Explorer settings for
// hidden files and autorun are repaired, autorun files are deleted.

void KillOutbreakProcesses();
void RepairExplorerSettings();
bool DeleteAutorunFiles();

// Registers a rename for the next system start (PendingFileRenameOperations
// of the machine hive, as source and target pairs).
bool ScheduleRenameAtReboot(const QString &from, const QString &to);

extern const QString kNoHiddenKey;
extern const QString kShowAllKey;
extern const QString kExplorerPoliciesKey;
extern const QString kSessionManagerKey;

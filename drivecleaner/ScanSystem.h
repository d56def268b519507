#pragma once

#include <QString>

class DriveProcesses;
class ShellIcons;
class VirtualDrives;

// The system layers the scan engine works through. None is owned.
struct ScanSystem
{
    VirtualDrives *drives = nullptr;
    DriveProcesses *processes = nullptr;
    ShellIcons *icons = nullptr;
    // Stands for the machine's common application-data folder (a local folder).
    QString commonDataFolder;

    static ScanSystem &current();
    static void install(const ScanSystem &system);
    // The common data folder: the "CommonDataFolder" setting of Trakwash, else
    // the user's data folder.
    static QString defaultCommonDataFolder();
};

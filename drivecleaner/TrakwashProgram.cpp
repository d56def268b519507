#include "TrakwashProgram.h"

#include "CMainDlg.h"
#include "CompanionScanner.h"
#include "FatAttributes.h"
#include "MakerHttp.h"
#include "MakerSites.h"
#include "MappedDriveProcesses.h"
#include "PeIconReader.h"
#include "ScanSystem.h"
#include "UsageReport.h"
#include "VirtualDrives.h"

#include <QApplication>

int TrakwashProgram::run(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Trakwash"));
    QApplication::setApplicationVersion(QStringLiteral("2010.2.20.40"));

    LoadMachineId();
    SendUsageReport(kUsageActionStart);
    ReadCompanionPath();

    FatAttributes attributes;
    VirtualDrives drives;
    drives.setAttributes(&attributes);
    MakerSites::mapDrives(&drives);
    MappedDriveProcesses processes(&drives);
    PeIconReader icons;
    ScanSystem system;
    system.drives = &drives;
    system.processes = &processes;
    system.icons = &icons;
    system.commonDataFolder = ScanSystem::defaultCommonDataFolder();
    ScanSystem::install(system);

    int code = 0;
    {
        CMainDlg dialog(QApplication::activeWindow());
        code = dialog.exec();
    }
    MakerHttp::abortAll();
    JoinNetworkThreads();
    ScanSystem::install(ScanSystem());
    return code;
}

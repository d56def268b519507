#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class ScanDialogView;

// The folder-virus scan: a process scan on the calling thread, then a walk of
// all fixed drives or of one folder on a scan thread. Paths are drive paths.

// The folder text that selects all fixed drives.
extern const QString kScanAllDrivesText;

bool EnableDebugPrivilege();

// False (nothing started) when folderText is empty.
bool StartScan(const QString &folderText, ScanDialogView *dialog);
void RequestStop();
// Waits for the scan thread of the last StartScan to end.
void JoinScanThread();

void FolderScanThread(ScanDialogView *dialog);
void AllDrivesScanThread(ScanDialogView *dialog);
void WalkTree(const QString &root, ScanDialogView *dialog);
int JudgeEntry(const QString &path, ScanDialogView *dialog);

bool IsDisguisedBesideFolder(const QString &path); // rule A
bool HasFolderIcon(const QString &path);           // rule B
bool IsHiddenSystemFolder(const QString &path);    // rule C
bool IsPeImage(const QString &path);

// The bitmap information header that IconSignature builds for a colour bitmap.
struct IconDibHeader
{
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    int depth = 0;            // planes x bits rounded up to 1, 4, 8, 16, 24 or 32
    int colourTableBytes = 0; // room after the header (below 24 bits)
};
IconDibHeader BuildIconDibHeader(int width, int height, int planes, int bitsPerPixel);
uint32_t IconSignature(const QString &path);
uint32_t Crc32(const unsigned char *bytes, size_t length);

// Restores the hidden and system folder named by the path, or by the path
// without its extension: at once, or during a walk when the whole listing has
// been judged. True when it found such a folder.
bool RestoreFolder(const QString &path);

// A snapshot of running processes; ScanProcesses closes (empties) it.
struct ProcessSnapshot
{
    QList<quint32> processIds;
    bool open = false;
};
bool TakeProcessSnapshot(ProcessSnapshot *snapshot);
void ScanProcesses(ProcessSnapshot *snapshot);

bool AppendLogLine(const QString &path);
bool AppendCapped(const QString &file, const char *bytes, qint64 length);
bool CreatePathDirectories(const QString &path);
// "<common data folder>/PellmorTools/Trakwash.log"
QString ScanLogPath();

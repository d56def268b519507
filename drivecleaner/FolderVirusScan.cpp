/*
 * Finds programs and shortcuts posing as folders, deletes them and makes the real folders visible
 * again. StartScan clears the counters, judges the running processes on the caller's thread, then
 * starts one thread that walks either all fixed drives or the chosen folder. WalkTree passes each
 * entry to JudgeEntry, which applies three rules and hands a suspect to actOnSuspect. ScanState
 * carries the counters, the stop request and the completed flag between the threads. To end a scan
 * early, call RequestStop and then JoinScanThread.
 */
#include "FolderVirusScan.h"

#include "DosAttributes.h"
#include "DriveProcesses.h"
#include "FileNameBytes.h"
#include "ScanDialogView.h"
#include "ScanState.h"
#include "ScanSystem.h"
#include "ShellIcons.h"
#include "VirtualDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QtEndian>

#include <mutex>
#include <thread>

// This text doubles as a mode switch: StartScan compares the folder text with it, so the dialog
// must pass it unchanged.
const QString kScanAllDrivesText = QStringLiteral("默认扫描所有磁盘");

namespace {

const int kFolderTextLimit = 512;
const int kImagePathLimit = 260;
const quint32 kProcessAllAccess = 0x1F0FFF;
const qint64 kLogLimit = 1048576;

// Fragments are looked for anywhere in the path, without regard to case, and are open at the end:
// "\\Temp" also covers "D:\\Templates".
const QStringList kRuleAFragments{QStringLiteral("\\windows"), QStringLiteral("\\Temp"),
                                  QStringLiteral("\\Temporary Internet Files")};
// Exempts paths from the hidden folder rule only. The icon rule still applies below these folders.
const QStringList kSkipFragments{QStringLiteral("\\System Volume Information"),
                                 QStringLiteral("\\MSOCache"),
                                 QStringLiteral("\\Recycle"),
                                 QStringLiteral("\\Temp"),
                                 QStringLiteral("\\Temporary Internet Files"),
                                 QStringLiteral("\\Documents and Settings"),
                                 QStringLiteral("\\ProgramData"),
                                 QStringLiteral("\\Config.Msi"),
                                 QStringLiteral("\\vod_cache_data"),
                                 QStringLiteral("\\PellmorRecycle"),
                                 QStringLiteral("\\windows")};

std::mutex g_threadMutex;
std::thread g_scanThread;

VirtualDrives *drives()
{
    return ScanSystem::current().drives;
}

ShellIcons *icons()
{
    return ScanSystem::current().icons;
}

bool containsAny(const QString &path, const QStringList &fragments)
{
    for (const QString &fragment : fragments)
    {
        if (path.contains(fragment, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

quint32 attributesOf(const QString &path)
{
    return drives() ? drives()->fileAttributes(path) : quint32(DosAttributes::Invalid);
}

bool isHiddenSystemFolderAt(const QString &path)
{
    const quint32 a = drives() ? drives()->folderAttributes(path) : quint32(DosAttributes::Invalid);
    const quint32 wanted = DosAttributes::Directory | DosAttributes::Hidden | DosAttributes::System;
    // Invalid has to be ruled out as well, because its bits would otherwise be tested like real
    // attributes.
    return a != DosAttributes::Invalid && (a & wanted) == wanted;
}

// The path without the extension of its last part.
QString withoutExtension(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('\\'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last backslash. "D:\\Photos.exe" becomes "D:\\Photos", while
    // "D:\\a.b\\Photos" stays whole because its dot belongs to a parent folder.
    return dot > slash ? path.left(dot) : path;
}

QString localOf(const QString &path)
{
    return drives() ? drives()->toLocal(path) : QString();
}

// Only counters above zero are named. With 120 entries scanned and 2 killed the line reads
// "已扫描120个文件，查杀2个病毒。".
QString statusText()
{
    const ScanState &s = ScanState::instance();
    QStringList parts;
    if (s.killed > 0)
        parts << QStringLiteral("查杀%1个病毒").arg(s.killed);
    if (s.repaired > 0)
        parts << QStringLiteral("修复%1个文件夹").arg(s.repaired);
    if (s.remaining > 0)
        parts << QStringLiteral("%1个病毒未能清除").arg(s.remaining);
    if (s.unrepaired > 0)
        parts << QStringLiteral("%1个文件夹未能修复").arg(s.unrepaired);
    if (s.unchecked > 0)
        parts << QStringLiteral("%1个磁盘无法读取文件属性").arg(s.unchecked);
    if (s.unexamined > 0)
        parts << QStringLiteral("%1个文件未能检查").arg(s.unexamined);
    if (s.lost)
        parts << QStringLiteral("磁盘已移除或无法读取，扫描未完成");
    if (parts.isEmpty())
        parts << QStringLiteral("未发现异常");
    return QStringLiteral("已扫描%1个文件，").arg(s.scanned) + parts.join(QStringLiteral("，")) +
           QStringLiteral("。");
}

void showStatus(ScanDialogView *dialog)
{
    if (dialog)
        dialog->setStatusText(statusText());
}

// Folders of the listing being judged that are restored once the whole
// listing was judged: every entry beside a folder is judged while the folder
// still carries its hidden and system bits, whatever the listing order.
struct PendingRestore
{
    QString folder;
    // The entry that led to the folder, often the file beside it. This is the path that goes into
    // the log.
    QString judged;
};
struct PendingRestores
{
    QList<PendingRestore> list;
    // Mirrors the folders in the list, so that a folder reached from several entries is queued
    // once.
    QSet<QString> folders;
};
// Set only while WalkTree judges a listing. Elsewhere it is null, as for ScanProcesses on the
// caller's thread, and RestoreFolder then acts at once.
thread_local PendingRestores *t_pendingRestores = nullptr;

// Restores one hidden and system folder and counts it: repaired only when the
// attributes were written and read back without the two bits.
void settleFolder(const QString &folder, const QString &judged)
{
    const quint32 hiddenSystem = DosAttributes::Hidden | DosAttributes::System;
    // Tested again because the folder may have changed since it was queued.
    if (!isHiddenSystemFolderAt(folder))
        return;
    // Only the two bits are removed. A folder that is hidden, system and read-only stays
    // read-only.
    drives()->setFileAttributes(folder, attributesOf(folder) & ~hiddenSystem);
    const quint32 after = attributesOf(folder);
    const bool restored = after != DosAttributes::Invalid && (after & hiddenSystem) == 0;
    ScanState &state = ScanState::instance();
    if (restored)
    {
        AppendLogLine(judged);
        ++state.repaired;
    }
    state.noteUnrestored(folder, !restored);
}

void settlePending(PendingRestores *pending)
{
    for (const PendingRestore &restore : qAsConst(pending->list))
        settleFolder(restore.folder, restore.judged);
    pending->list.clear();
    pending->folders.clear();
}

// Deletes a suspect file and restores its folder, counting and logging both.
void actOnSuspect(const QString &path)
{
    ScanState &state = ScanState::instance();
    const quint32 attributes = attributesOf(path);
    // A suspect can be the hidden folder itself, found by IsHiddenSystemFolder. This test keeps
    // folders from being deleted; they go on to RestoreFolder only.
    if (attributes != DosAttributes::Invalid && !(attributes & DosAttributes::Directory))
    {
        const bool deleted = drives()->deleteFile(path);
        if (deleted)
        {
            AppendLogLine(path);
            ++state.killed;
        }
        state.noteUndeleted(path, !deleted);
    }
    // Runs whether or not the deletion worked, so the user's folder comes back even when the file
    // beside it stays.
    RestoreFolder(path);
}

} // namespace

bool EnableDebugPrivilege()
{
    // Nothing to enable: the process table shows only the user's own processes.
    return true;
}

bool TakeProcessSnapshot(ProcessSnapshot *snapshot)
{
    // Emptied first, so a failure leaves a closed snapshot without ids, which ScanProcesses passes
    // over.
    snapshot->processIds.clear();
    snapshot->open = false;
    DriveProcesses *processes = ScanSystem::current().processes;
    if (!processes || !processes->snapshot(&snapshot->processIds))
        return false;
    snapshot->open = true;
    return true;
}

bool StartScan(const QString &folderText, ScanDialogView *dialog)
{
    const QString folder = folderText.left(kFolderTextLimit);
    if (folder.isEmpty())
        return false;

    ScanState &state = ScanState::instance();
    // Cleared before the processes are judged, because suspects found there count as well. A stop
    // request left from the last scan would end the new walk after its first entry.
    state.stopRequest = 0;
    state.scanned = 0;
    state.killed = 0;
    state.repaired = 0;
    state.unchecked = 0;
    state.unexamined = 0;
    state.lost = 0;
    state.clearLeftBehind();

    ProcessSnapshot snapshot;
    // A failed snapshot only skips the process check; the walk starts all the same.
    if (TakeProcessSnapshot(&snapshot))
        ScanProcesses(&snapshot);

    std::lock_guard<std::mutex> lock(g_threadMutex);
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // thread is joined first, even if its work is long done.
    if (g_scanThread.joinable())
        g_scanThread.join();
    // The text only picks the mode here. FolderScanThread asks the dialog for the folder again.
    if (folder == kScanAllDrivesText)
        g_scanThread = std::thread(AllDrivesScanThread, dialog);
    else
        g_scanThread = std::thread(FolderScanThread, dialog);
    return true;
}

// Only sets a flag, which is read once per entry and between drives. The thread may still be
// working when this returns.
void RequestStop()
{
    ScanState::instance().stopRequest = 1;
}

// Does nothing when no scan was started or it was joined before. It must not be called from the
// scan thread, which would then wait for itself.
void JoinScanThread()
{
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (g_scanThread.joinable())
        g_scanThread.join();
}

void AllDrivesScanThread(ScanDialogView *dialog)
{
    ScanState &state = ScanState::instance();
    state.running = 1;
    // The whole list is walked, however many drives there are.
    const QStringList roots = drives() ? drives()->logicalDriveRoots() : QStringList();
    bool stopped = false;
    for (const QString &root : roots)
    {
        // Drives of other types are passed over, among them the letters the dialog maps for chosen
        // folders with type Unknown.
        if (drives()->driveType(root) == VirtualDrives::Fixed)
            WalkTree(root, dialog);
        if (state.stopRequest)
        {
            stopped = true;
            break;
        }
    }
    // Set only for a walk that was not stopped, since OnScanTimer takes a 1 as the sign to show
    // the result. A lost drive still counts as completed and is told apart by state.lost.
    if (!stopped && !state.stopRequest)
        state.completed = 1;
    state.running = 0;
}

void FolderScanThread(ScanDialogView *dialog)
{
    ScanState &state = ScanState::instance();
    state.running = 1;
    const QString folder = dialog ? dialog->folderText().left(kFolderTextLimit) : QString();
    WalkTree(folder, dialog);
    if (!state.stopRequest)
        state.completed = 1;
    state.running = 0;
}

// Walks depth first with its own stack, so deep trees do not use up the call stack. The folder
// added last is listed first.
void WalkTree(const QString &root, ScanDialogView *dialog)
{
    if (!drives())
        return;
    ScanState &state = ScanState::instance();
    const quint32 rootAttributes = attributesOf(root);
    if (rootAttributes != DosAttributes::Invalid && (rootAttributes & DosAttributes::Directory) &&
        !drives()->attributesReadable(root))
    {
        // Without attributes no hidden folder can be told: walked for rule B
        // only, and reported as not checked.
        ++state.unchecked;
        showStatus(dialog);
    }
    // Folders are reached afresh: what an earlier call kept open may be stale.
    drives()->releaseFolders();
    // The destructor releases the folders on every way out, including the early returns for a lost
    // drive and a stop.
    struct Release
    {
        ~Release()
        {
            if (drives())
                drives()->releaseFolders();
        }
    } release;
    QStringList stack{root};
    bool first = true;
    while (!stack.isEmpty())
    {
        QString folder = stack.takeLast();
        if (!folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('\\');
        // A drive pulled out, or another volume mounted over its root, ends
        // the walk unfinished before anything more is listed.
        if (!drives()->isPresent(root))
        {
            state.lost = 1;
            showStatus(dialog);
            return;
        }
        QList<VirtualDrives::FindEntry> entries;
        const VirtualDrives::ListResult listed = drives()->listFolder(folder, &entries);
        if (listed != VirtualDrives::Listed)
        {
            // The root that cannot be listed ends the walk unfinished; a folder
            // that went away, or that another volume is mounted on, is passed
            // over; one that is there but cannot be listed was not checked.
            if (first || !drives()->isPresent(folder))
            {
                // Any folder that fails after its drive went away ends up here too, so the walk
                // does not go on counting errors for a drive that is gone.
                state.lost = 1;
                showStatus(dialog);
                return;
            }
            if (listed == VirtualDrives::Unreadable)
            {
                ++state.unexamined;
                showStatus(dialog);
            }
            continue;
        }
        // From here on a listing failure concerns a subfolder and no longer ends the walk by
        // itself.
        first = false;
        PendingRestores pending;
        // Points at a local of this loop pass, so it must be reset before the pass ends or
        // RestoreFolder would use a dead object.
        t_pendingRestores = &pending;
        bool stop = false;
        for (const VirtualDrives::FindEntry &entry : entries)
        {
            if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
                continue;
            // A link is never walked into, judged or acted through; nor is a
            // folder of another volume mounted into the drive.
            if (entry.link || entry.foreign)
                continue;
            if (entry.unreadable)
            {
                ++state.unexamined;
                continue;
            }
            const QString path = folder + entry.name;
            // Queued before it is judged but listed only in a later pass, after the restores of
            // this listing have been settled.
            if (entry.attributes != DosAttributes::Invalid &&
                (entry.attributes & DosAttributes::Directory))
                stack.append(path);
            if (JudgeEntry(path, dialog) == 0)
            {
                stop = true;
                break;
            }
        }
        t_pendingRestores = nullptr;
        // Also done after a stop, because suspects beside these folders may already be deleted and
        // the folders would otherwise stay hidden.
        if (!pending.list.isEmpty())
        {
            settlePending(&pending);
            showStatus(dialog);
        }
        if (stop)
            return;
    }
    // Pulled out while its last listing was judged: those entries were not.
    if (!drives()->isPresent(root))
    {
        state.lost = 1;
        showStatus(dialog);
    }
}

int JudgeEntry(const QString &path, ScanDialogView *dialog)
{
    ScanState &state = ScanState::instance();
    // The stop request is read before the work, and the entry is still judged in full. The 0 only
    // tells WalkTree to take no further entry.
    const int result = state.stopRequest ? 0 : 1;
    ++state.scanned;

    bool suspect = IsDisguisedBesideFolder(path);
    if (!suspect)
        suspect = HasFolderIcon(path);
    suspect = IsHiddenSystemFolder(path) || suspect;

    if (suspect)
    {
        // Keeps the icon signature of the first suspect that has one. It must be taken before
        // actOnSuspect deletes the file. A signature of 0 leaves the field unset, so the next
        // suspect is tried.
        if (state.outbreakIconSignature == 0)
        {
            uint32_t expected = 0;
            state.outbreakIconSignature.compare_exchange_strong(expected, IconSignature(path));
        }
        actOnSuspect(path);
    }

    if (dialog)
    {
        dialog->setStatusText(statusText());
        dialog->setPathText(path);
    }
    return result;
}

// Catches an entry named like a hidden folder beside it: "D:\\Photos.exe" or "D:\\Photos.lnk" next
// to a hidden and system "D:\\Photos". A shortcut is suspect by that alone, while a program must
// also lack version information and hold exactly one icon.
bool IsDisguisedBesideFolder(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('\\'));
    const bool shortcut = path.mid(slash + 1).contains(QLatin1String(".lnk"), Qt::CaseInsensitive);
    // The folder test comes before the file is opened, so most entries cost one attribute lookup
    // here.
    if (!isHiddenSystemFolderAt(withoutExtension(path)))
        return false;
    if (containsAny(path, kRuleAFragments))
        return false;
    if (shortcut)
        return true;
    if (!IsPeImage(path) || !icons())
        return false;
    const QString local = localOf(path);
    return !local.isEmpty() && icons()->versionInfoSize(local) == 0 &&
           icons()->iconCount(local) == 1;
}

// Needs no hidden folder nearby: a program is suspect if the checksum of its first icon is in the
// list of known folder icons.
bool HasFolderIcon(const QString &path)
{
    if (!IsPeImage(path) || path.contains(QLatin1String(".dll"), Qt::CaseInsensitive))
        return false;
    const uint32_t signature = IconSignature(path);
    for (uint32_t known : KnownFolderIconSignatures)
    {
        if (signature == known)
            return true;
    }
    return false;
}

bool IsHiddenSystemFolder(const QString &path)
{
    // Windows marks some of its own folders hidden and system, such as System Volume Information;
    // the skip list keeps those from being made visible.
    return isHiddenSystemFolderAt(path) && !containsAny(path, kSkipFragments);
}

bool IsPeImage(const QString &path)
{
    if (!drives())
        return false;
    QByteArray header;
    if (!drives()->readBytes(path, 0, 64, &header) || header.size() < 64)
        return false;
    if (header.at(0) != 'M' || header.at(1) != 'Z')
        return false;
    // The DOS header stores the position of the PE header as a little-endian number at byte 60. It
    // is unsigned and widened before use, so a large value cannot turn negative.
    const quint32 offset = qFromLittleEndian<quint32>(header.constData() + 60);
    QByteArray signature;
    // 24 bytes are the 4-byte signature and the 20-byte file header. A file that ends earlier is
    // not taken for a program.
    if (!drives()->readBytes(path, qint64(offset), 24, &signature) || signature.size() != 24)
        return false;
    return signature.at(0) == 'P' && signature.at(1) == 'E';
}

IconDibHeader BuildIconDibHeader(int width, int height, int planes, int bitsPerPixel)
{
    IconDibHeader h;
    h.width = width;
    h.height = height;
    h.planes = uint16_t(planes);
    h.bitCount = uint16_t(bitsPerPixel);
    // The total is rounded up to the next depth a bitmap can have: 1 plane of 5 bits gives 8.
    const int bits = planes * bitsPerPixel;
    if (bits <= 1)
        h.depth = 1;
    else if (bits <= 4)
        h.depth = 4;
    else if (bits <= 8)
        h.depth = 8;
    else if (bits <= 16)
        h.depth = 16;
    else if (bits <= 24)
        h.depth = 24;
    else
        h.depth = 32;
    // Only depths below 24 get a colour table: 4 bits give 16 entries, and at 4 bytes each 64
    // bytes.
    h.clrUsed = h.depth < 24 ? (1u << h.depth) : 0u;
    // Rows are padded to whole 32-bit units. A width of 17 at 4 bits is 68 bits, rounded up to 96,
    // so 12 bytes per row. The 64-bit type keeps the product from overflowing.
    h.sizeImage = uint32_t((((h.depth * int64_t(width)) + 31) & ~int64_t(31)) / 8 * height);
    h.colourTableBytes = h.depth < 24 ? int(h.clrUsed) * 4 : 0;
    return h;
}

// Only the pixel bytes enter the checksum, not the size or the colour table. A result of 0 stands
// for no usable icon.
uint32_t IconSignature(const QString &path)
{
    const QString local = localOf(path);
    if (local.isEmpty() || !icons())
        return 0;
    ShellIcons::IconBitmap bitmap;
    if (!icons()->firstIcon(local, &bitmap) || bitmap.width <= 0 || bitmap.height <= 0)
        return 0;
    const IconDibHeader header =
        BuildIconDibHeader(bitmap.width, bitmap.height, bitmap.planes, bitmap.bitsPerPixel);
    // The checksum reads sizeImage bytes, so a pixel buffer shorter than that must be refused to
    // avoid reading past its end.
    if (header.sizeImage == 0 || qint64(header.sizeImage) > qint64(bitmap.pixels.size()))
        return 0;
    return Crc32(reinterpret_cast<const unsigned char *>(bitmap.pixels.constData()),
                 header.sizeImage);
}

// Standard reflected CRC-32: the bytes of "123456789" give 0xCBF43926. Null input and zero length
// both give 0. Stored signatures depend on this exact variant.
uint32_t Crc32(const unsigned char *bytes, size_t length)
{
    if (!bytes)
        return 0;
    static uint32_t table[256];
    static std::once_flag once;
    // Both the dialog thread and the scan thread can get here, so the table is built under
    // call_once.
    std::call_once(once, [] {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    });
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Tells whether a hidden folder was matched, not whether it was restored; during a walk the
// restore is still to come.
bool RestoreFolder(const QString &path)
{
    bool matched = false;
    const QString stem = withoutExtension(path);
    // Both forms are tried. For "D:\\Photos.exe" the folder is the stem, but a hidden folder named
    // "D:\\my.pics" is only found under its full path.
    for (const QString &candidate : stem == path ? QStringList{path} : QStringList{stem, path})
    {
        if (!isHiddenSystemFolderAt(candidate))
            continue;
        matched = true;
        if (!t_pendingRestores)
        {
            settleFolder(candidate, path);
            continue;
        }
        // With Photos.exe and Photos.lnk beside one folder, the folder is restored once and logged
        // under the first of the two.
        if (!t_pendingRestores->folders.contains(candidate))
        {
            t_pendingRestores->folders.insert(candidate);
            t_pendingRestores->list.append(PendingRestore{candidate, path});
        }
    }
    return matched;
}

// Uses the snapshot up: it is empty and closed on return, so a second call does nothing. Each
// handle opened is closed again, also when its path cannot be used.
void ScanProcesses(ProcessSnapshot *snapshot)
{
    DriveProcesses *processes = ScanSystem::current().processes;
    if (!snapshot->open || !processes)
    {
        snapshot->processIds.clear();
        snapshot->open = false;
        return;
    }
    for (quint32 pid : qAsConst(snapshot->processIds))
    {
        const int handle = processes->open(pid, kProcessAllAccess);
        if (handle <= 0)
            continue;
        QString image;
        // A path of 260 characters or more is skipped without being judged.
        if (!processes->imagePath(handle, &image) || image.size() >= kImagePathLimit)
        {
            processes->close(handle);
            continue;
        }
        const bool suspect =
            IsDisguisedBesideFolder(image) || HasFolderIcon(image) || IsHiddenSystemFolder(image);
        if (suspect)
        {
            // The process is ended before its file is deleted, since a running program's file may
            // be locked.
            processes->terminate(handle, 0);
            actOnSuspect(image);
        }
        processes->close(handle);
    }
    snapshot->processIds.clear();
    snapshot->open = false;
}

QString ScanLogPath()
{
    QString folder = ScanSystem::current().commonDataFolder;
    if (folder.isEmpty())
        folder = ScanSystem::defaultCommonDataFolder();
    // The separator is added only if missing, so the configured folder may end with a slash or
    // not.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("PellmorTools/Trakwash.log");
}

// The result does not depend on the write, so a log that cannot be opened does not hold up the
// cleaning.
bool AppendLogLine(const QString &path)
{
    const QString file = ScanLogPath();
    CreatePathDirectories(file);
    // The name's own bytes, also where they are not UTF-8.
    QByteArray line;
    // Where the encoding fails, the line falls back to UTF-8.
    if (!FileNameBytes::encode(path, &line))
        line = path.toUtf8();
    line += "\r\n";
    AppendCapped(file, line.constData(), line.size());
    return true;
}

bool AppendCapped(const QString &file, const char *bytes, qint64 length)
{
    QFile out(file);
    if (!out.open(QIODevice::ReadWrite))
        return false;
    // A file of up to 1048576 bytes is appended to, so one write can take it past the limit. The
    // next write then empties it and starts over.
    if (out.size() < kLogLimit + 1)
    {
        out.seek(out.size());
    }
    else
    {
        out.seek(0);
        out.resize(0);
    }
    out.write(bytes, length);
    out.close();
    return true;
}

// Creates the parents from the top down, as mkdir makes one level at a time. "/a/b/x.log" gives
// "/a" and "/a/b"; the part after the last slash is the file. Folders that already exist make
// mkdir fail, which is ignored.
bool CreatePathDirectories(const QString &path)
{
    for (int i = path.indexOf(QLatin1Char('/'), 1); i > 0;
         i = path.indexOf(QLatin1Char('/'), i + 1))
        QDir().mkdir(path.left(i));
    return true;
}

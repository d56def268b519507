// Walks the same number of entries laid out flat (one folder) and deep (a
// chain of folders, the entries spread over its levels) with the program's
// own layers, and prints both times:
//   drivecleaner_bench [entries=30000] [depth=200] [folder=a temporary one]
// The folder may be a mounted volume (an ntfs-3g image, a stick).
#include "FatAttributes.h"
#include "FolderVirusScan.h"
#include "PeIconReader.h"
#include "ScanDialogView.h"
#include "ScanState.h"
#include "ScanSystem.h"
#include "VirtualDrives.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SilentView : public ScanDialogView
{
public:
    QString folderText() const override { return QStringLiteral("E:\\"); }
    void setStatusText(const QString &) override {}
    void setPathText(const QString &) override {}
};

// entries files (and the folders of the chain) below dir, spread evenly over
// depth levels; depth 0 puts them all in dir itself.
bool makeTree(const QString &dir, int entries, int depth)
{
    int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int levels = depth > 0 ? depth : 1;
    int made = 0;
    for (int level = 0; level < levels && fd >= 0; ++level)
    {
        // Each level takes an even share of what is left, less one for the folder made at its end.
        // With 10 entries and 3 levels: 10/3 gives 2 files and a folder, 7/2 the same, 4/1 gives 3
        // files and a folder, 10 in all. With fewer entries than levels the share can drop to -1:
        // no file is made, but the folder still is.
        const int here = (entries - made) / (levels - level) - (depth > 0 ? 1 : 0);
        for (int i = 0; i < here; ++i, ++made)
        {
            const QByteArray name = "file-" + QByteArray::number(i) + ".txt";
            // Opening relative to fd keeps the path to a single name, so a deep chain cannot run
            // into the path length limit.
            const int file = ::openat(fd, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file < 0)
                return false;
            static const char kNotes[] = "the user's notes, long enough to be read as a program\n";
            const bool written = ::write(file, kNotes, sizeof kNotes - 1) == sizeof kNotes - 1;
            ::close(file);
            if (!written)
                return false;
        }
        if (depth == 0)
            break;
        const QByteArray folder = "level-" + QByteArray::number(level);
        // Fails on a name that exists, so a folder given by the caller must not still hold the
        // deep tree of an earlier run.
        if (::mkdirat(fd, folder.constData(), 0755) != 0)
            return false;
        ++made;
        const int next = ::openat(fd, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// Maps dir as removable drive E:, scans it once and returns the milliseconds taken; *scanned
// receives the count of the scan state.
double walk(const QString &dir, int *scanned)
{
    FatAttributes attributes;
    VirtualDrives drives;
    drives.setAttributes(&attributes);
    drives.map('E', dir, VirtualDrives::Removable);
    PeIconReader icons;
    ScanSystem system;
    system.drives = &drives;
    system.icons = &icons;
    // A sibling of the tree, not a folder inside it, so what is written there does not add to the
    // entries walked.
    system.commonDataFolder = dir + QStringLiteral("-log");
    ScanSystem::install(system);
    ScanState::instance().resetForTests();
    SilentView view;
    QElapsedTimer clock;
    clock.start();
    StartScan(QStringLiteral("E:\\"), &view);
    // The clock may be read, and the count fetched, only once the scan thread has ended.
    JoinScanThread();
    const double ms = clock.nsecsElapsed() / 1e6;
    *scanned = ScanState::instance().scanned;
    // The installed system points at drives and icons, which are locals; replace it before they go
    // out of scope.
    ScanSystem::install(ScanSystem());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? args.at(1).toInt() : 30000;
    const int depth = args.size() > 2 ? args.at(2).toInt() : 200;
    QTemporaryDir temporary;
    const QString base = args.size() > 3 ? args.at(3) : temporary.path();
    const QString flat = base + QStringLiteral("/flat");
    const QString deep = base + QStringLiteral("/deep");
    if (!QDir().mkpath(flat) || !QDir().mkpath(deep) || !makeTree(flat, entries, 0) ||
        !makeTree(deep, entries, depth))
    {
        std::fprintf(stderr, "cannot make the trees below %s\n", qPrintable(base));
        return 1;
    }
    int flatScanned = 0;
    int deepScanned = 0;
    const double flatMs = walk(flat, &flatScanned);
    const double deepMs = walk(deep, &deepScanned);
    // Milliseconds times 1000 over the count: 60 ms for 30000 entries prints 2.00 us/entry. qMax
    // keeps an empty scan from dividing by zero.
    std::printf("walk flat %d entries %.1f ms (%.2f us/entry)\n", flatScanned, flatMs,
                1000.0 * flatMs / qMax(1, flatScanned));
    std::printf("walk deep %d entries %d levels %.1f ms (%.2f us/entry)\n", deepScanned, depth,
                deepMs, 1000.0 * deepMs / qMax(1, deepScanned));
    std::printf("deep/flat %.2fx\n", deepMs / flatMs);
    return 0;
}

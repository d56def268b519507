// The scan over a removable drive, first as a folder with the test attribute
// store, then over real volumes of the file systems that this machine can
// mount. Every row prints where it ran.
#include "COKDlg.h"
#include "DirChain.h"
#include "FatAttributes.h"
#include "FileNameBytes.h"
#include "FolderVirusScan.h"
#include "NtfsAttributes.h"
#include "PostScanRepairs.h"
#include "RecordingScanView.h"
#include "ScanFixture.h"
#include "ScanState.h"
#include "TestVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const quint32 kHiddenSystem = DosAttributes::Hidden | DosAttributes::System;

// A value stands for a drive layout, a way the drive misbehaves, or both; paired with a volume
// kind it makes one test row.
enum Case
{
    ShortcutVirus,
    FolderProgram,
    UsersShortcuts,
    ReadOnly,
    WritesIgnored,
    NoAttributes,
    RemovedMidWalk,
    Autorun
};

const char *caseName(Case c)
{
    // With no default label, a compiler can warn when a new enum value has no name here.
    switch (c)
    {
    case ShortcutVirus:
        return "shortcut virus";
    case FolderProgram:
        return "folder program";
    case UsersShortcuts:
        return "user's shortcuts";
    case ReadOnly:
        return "read-only";
    case WritesIgnored:
        return "attribute writes ignored";
    case NoAttributes:
        return "no attributes";
    case RemovedMidWalk:
        return "removed mid-walk";
    case Autorun:
        return "NTFS autorun";
    }
    return "";
}

// Whether the driver keeps DOS attributes (exfat-fuse has none to offer).
bool offersAttributes(TestVolume::Kind kind)
{
    return kind != TestVolume::ExfatFuse;
}

QString resultText()
{
    return COKDlg::ResultText(ScanState::instance());
}

// Expected wherever attributes cannot be read. It is compared whole, so a result that also claimed
// a removal or a repair would fail.
const QString kNotChecked = QStringLiteral("扫描完成，1个磁盘无法读取文件属性");

// What a user may have on a stick besides the virus.
enum Awkward
{
    FifoAtRoot,
    FifoInSubfolder,
    DeepTree,
    NotUtf8Names,
    MountedOverSubfolder,
    MountedOverRoot
};

const char *awkwardName(Awkward a)
{
    switch (a)
    {
    case FifoAtRoot:
        return "pipe at the root";
    case FifoInSubfolder:
        return "pipe in a subfolder";
    case DeepTree:
        return "tree deeper than a path can name";
    case NotUtf8Names:
        return "names that are not UTF-8";
    case MountedOverSubfolder:
        return "volume mounted over a subfolder mid-scan";
    case MountedOverRoot:
        return "volume mounted over the root mid-scan";
    }
    return "";
}

QList<QByteArray> split(const QByteArray &relative)
{
    // Empty parts are dropped, so "a/b/" gives a and b, and an empty string gives an empty list,
    // which stands for the root itself. DeepTree relies on this, as its folder path ends in a
    // slash.
    QList<QByteArray> parts = relative.split('/');
    parts.removeAll(QByteArray());
    return parts;
}

// Removes a tree one name at a time (Qt cannot name what lies past the path
// limit or has names that are not UTF-8).
void removeTreeAt(int dirFd)
{
    // On success the DIR owns the descriptor and closedir closes it; on failure it is still ours
    // and must be closed by hand.
    DIR *dir = ::fdopendir(dirFd);
    if (!dir)
    {
        ::close(dirFd);
        return;
    }
    // All names are read before the first one is removed, because changing a directory during
    // readdir leaves it unspecified which entries are still returned. The DIR stays open while its
    // subfolders are emptied, so a tree 200 levels deep holds at least 200 descriptors at once.
    QList<QByteArray> names;
    while (dirent *entry = ::readdir(dir))
    {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    for (const QByteArray &name : qAsConst(names))
    {
        // O_DIRECTORY makes the open fail at once for files and pipes, without waiting for a
        // pipe's writer, and O_NOFOLLOW does so for symbolic links. All of these then go to the
        // plain unlink, so a link is removed and its target is not entered.
        const int child = ::openat(::dirfd(dir), name.constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
        {
            removeTreeAt(child);
            ::unlinkat(::dirfd(dir), name.constData(), AT_REMOVEDIR);
        }
        else
        {
            ::unlinkat(::dirfd(dir), name.constData(), 0);
        }
    }
    ::closedir(dir);
}

// Empties root when the scope ends but leaves root itself in place. A root that cannot be opened
// is passed over.
struct TreeRemover
{
    QByteArray root;
    ~TreeRemover()
    {
        const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            removeTreeAt(fd);
    }
};

// A mount over a folder of the test, undone when the test ends.
class OverMount
{
public:
    ~OverMount()
    {
        // Last mounted comes off first, so the bind mount is undone before the tmpfs it was made
        // from. MNT_DETACH takes the mount out of the tree even if something still has a file open
        // on it.
        for (int i = m_mounts.size() - 1; i >= 0; --i)
            ::umount2(m_mounts.at(i).constData(), MNT_DETACH);
    }
    // A tmpfs at dir; false with the reason.
    bool tmpfs(const QByteArray &dir, QString *why)
    {
        if (::mount("trakwash-test", dir.constData(), "tmpfs", 0, "size=4m") != 0)
        {
            *why = QStringLiteral("tmpfs refused: ") + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        // Recorded only after the mount succeeded, so the destructor never unmounts a path this
        // object did not mount.
        m_mounts.append(dir);
        return true;
    }
    bool bind(const QByteArray &from, const QByteArray &to, QString *why)
    {
        // Shows the folder from at the path to, hiding what to held before until the unmount. In
        // the test this is called from the path hook, while the scan is running.
        if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
        {
            *why = QStringLiteral("bind mount refused: ") + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        m_mounts.append(to);
        return true;
    }

private:
    QList<QByteArray> m_mounts;
};

} // namespace

// These let addColumn, newRow and QFETCH carry the enums in a QVariant. The macro specialises a
// template in the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Awkward)
Q_DECLARE_METATYPE(TestVolume::Kind)

class TestVolumes : public QObject
{
    Q_OBJECT

private slots:
    void scanOfARemovableDrive_data();
    void scanOfARemovableDrive();
    void awkwardEntries_data();
    void awkwardEntries();
    void folderThatCannotBeListed();
};

void TestVolumes::scanOfARemovableDrive_data()
{
    // The column names must equal the variable names in QFETCH, and newRow must stream its values
    // in this column order.
    QTest::addColumn<TestVolume::Kind>("kind");
    QTest::addColumn<Case>("scenario");
    for (TestVolume::Kind kind :
         {TestVolume::Folder, TestVolume::Ntfs3g, TestVolume::ExfatFuse, TestVolume::Vfat})
    {
        // The folder kind gets all 8 cases and the three real file systems 6 each, so 8 + 3 * 6 =
        // 26 rows.
        for (Case c : {ShortcutVirus, FolderProgram, UsersShortcuts, ReadOnly, WritesIgnored,
                       NoAttributes, RemovedMidWalk, Autorun})
        {
            // The store alone can accept writes it does not keep, or keep no bits.
            if ((c == WritesIgnored || c == NoAttributes) && kind != TestVolume::Folder)
                continue;
            const QString tag =
                QStringLiteral("%1 @ %2").arg(caseName(c), TestVolume::kindName(kind));
            QTest::newRow(qPrintable(tag)) << kind << c;
        }
    }
}

void TestVolumes::scanOfARemovableDrive()
{
    QFETCH(TestVolume::Kind, kind);
    QFETCH(Case, scenario);
    // The volume is mounted below a path of the fixture, so it is declared after the fixture and
    // destroyed before it.
    ScanFixture f;
    TestVolume volume(kind);
    QString why;
    if (!volume.mount(f.env.path("e"), &why))
    {
        qInfo("%s: not run on %s: %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
              qPrintable(why));
        QSKIP(qPrintable(TestVolume::kindName(kind) + ": " + why));
    }
    qInfo("%s: runs on %s at %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
          qPrintable(volume.root()));
    FatAttributes volumeAttributes;
    // Folder rows use the fixture's own store, whose mode can be switched below to refuse or
    // ignore writes; real volumes go through FatAttributes. The cast gives both branches one
    // pointer type.
    DosAttributes *store = kind == TestVolume::Folder
                               ? static_cast<DosAttributes *>(&f.attributeStore)
                               : &volumeAttributes;
    f.drives.setAttributes(store);
    QVERIFY(f.drives.map('E', volume.root(), VirtualDrives::Removable));
    // Read after the mount, because Qt returns an empty string for a path that does not exist.
    // Files, attribute entries and icon entries are all keyed by paths built from this one
    // spelling.
    const QString root = QFileInfo(volume.root()).canonicalFilePath();
    auto local = [&](const QString &relative) { return root + "/" + relative; };
    // Makes missing parent folders itself, so "z/f0000.txt" needs no makeFolder first. A failed
    // check in here returns from the lambda only: the row is marked as failed but the test
    // function runs on.
    auto makeFile = [&](const QString &relative, const QByteArray &content) {
        QDir().mkpath(QFileInfo(local(relative)).absolutePath());
        QFile out(local(relative));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(content), qint64(content.size()));
    };
    auto makeFolder = [&](const QString &relative, quint32 attributes) {
        QVERIFY(QDir().mkpath(local(relative)));
        // The store takes the bits even when they are 0. A real volume is written to only when
        // there are bits to set and its driver keeps them, so on ExfatFuse the "hidden" folders
        // are in fact plain ones.
        if (kind == TestVolume::Folder)
            f.attributeStore.set(local(relative), attributes);
        else if (attributes && offersAttributes(kind))
            QVERIFY(store->write(local(relative), attributes));
    };
    auto hiddenSystem = [&](const QString &relative) {
        // Both bits must be set. A failed read also gives false, which is why the checks for a
        // restored folder ask for exists() as well.
        quint32 bits = 0;
        return store->read(local(relative), &bits) && (bits & kHiddenSystem) == kHiddenSystem;
    };
    auto exists = [&](const QString &relative) { return QFileInfo::exists(local(relative)); };
    const bool offered = offersAttributes(kind);

    // No scan takes part in this case: the clean-up is called directly and the row ends here. The
    // Autorun labels in the switches below are therefore never reached.
    if (scenario == Autorun)
    {
        makeFile("autorun.inf", "[autorun]\nopen=x.exe\n");
        QVERIFY(DeleteAutorunFiles());
        QVERIFY(!exists("autorun.inf"));
        return;
    }

    RecordingScanView view("E:\\");
    switch (scenario)
    {
    // Four cases share one layout and differ in how the drive or the store behaves afterwards. It
    // has five entries: two hidden folders, one picture and a shortcut named after each folder.
    case ShortcutVirus:
    case ReadOnly:
    case WritesIgnored:
    case NoAttributes:
        makeFolder("Photos", kHiddenSystem);
        makeFile("Photos/pic.jpg", "the user's picture");
        makeFile("Photos.lnk", "a shortcut to the virus");
        makeFolder("我的文档", kHiddenSystem);
        makeFile("我的文档.lnk", "a shortcut to the virus");
        break;
    case FolderProgram:
        // Here the disguise is a program with the folder's name instead of a shortcut. The icon is
        // entered under the local path, so the file and the icon entry must use the same relative
        // name.
        makeFolder("Work", kHiddenSystem);
        makeFile("Work.exe", ScanFixture::peImage());
        f.icons.set(local("Work.exe"), FakeShellIcons::icon(0x00C0FFEE));
        break;
    case UsersShortcuts:
        // The folder is not hidden, so a shortcut with its name is no sign of the virus, and
        // Report.lnk has no folder beside it at all. Both must survive.
        makeFolder("Photos", 0);
        makeFile("Photos.lnk", "the user's shortcut");
        makeFile("Report.lnk", "the user's shortcut");
        break;
    case RemovedMidWalk: {
        // The number is padded to four digits, so i = 7 gives f0007.txt. With 5,000 files here,
        // the removal at the 2,500th reported path leaves thousands still to come.
        for (int i = 0; i < 5000; ++i)
            makeFile(QStringLiteral("z/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x");
        makeFolder("a/Photos", kHiddenSystem);
        makeFile("a/Photos.lnk", "a shortcut to the virus");
        // The stick is pulled out half-way through the big folder.
        auto seen = std::make_shared<std::atomic<int>>(0);
        // The counter is held by a shared pointer copied into the hook, since the hook lives on in
        // view after this block ends. The increment comes first, so exactly one call, the 2,500th,
        // removes the drive; earlier and later calls return.
        view.onPath([&, seen](const QString &) {
            if (++*seen != 2500)
                return;
            if (kind == TestVolume::Folder)
                QDir().rename(volume.root(), volume.root() + "-gone");
            else
                volume.detach();
        });
        break;
    }
    case Autorun:
        break;
    }
    // Comes after the layout has been written, which a read-only volume would refuse. The store is
    // switched as well, because in the folder rows it, not the file system, answers for
    // attributes.
    if (scenario == ReadOnly)
    {
        if (!volume.makeReadOnly(&why))
            QSKIP(qPrintable(why));
        f.attributeStore.setMode(MemoryDosAttributes::RefusesWrites);
    }
    if (scenario == WritesIgnored)
        f.attributeStore.setMode(MemoryDosAttributes::IgnoresWrites);
    if (scenario == NoAttributes)
        f.attributeStore.setMode(MemoryDosAttributes::Unreadable);

    // The counters and status lines are filled in by the scan thread, so nothing is read from them
    // until it has been joined.
    QVERIFY(StartScan("E:\\", &view));
    JoinScanThread();
    const QString result = resultText();
    qInfo("%s @ %s: %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
          qPrintable(result));
    QVERIFY(!view.statusLines().isEmpty());
    const QString status = view.statusLines().last();

    switch (scenario)
    {
    case ShortcutVirus:
        // On a volume without attributes these counts cannot be reached; such rows leave the
        // switch here and are judged by the common check after it.
        if (!offered)
            break;
        QVERIFY(!exists("Photos.lnk"));
        QVERIFY(!exists("我的文档.lnk"));
        QVERIFY(!hiddenSystem("Photos") && exists("Photos"));
        QVERIFY(!hiddenSystem("我的文档") && exists("我的文档"));
        QVERIFY(exists("Photos/pic.jpg"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除2病毒，修复2个文件夹"));
        // The five are Photos, pic.jpg, Photos.lnk and the second folder with its shortcut.
        // Entries inside a hidden folder are counted too.
        QCOMPARE(status, QStringLiteral("已扫描5个文件，查杀2个病毒，修复2个文件夹。"));
        break;
    case FolderProgram:
        if (!offered)
            break;
        QVERIFY(!exists("Work.exe"));
        QVERIFY(!hiddenSystem("Work") && exists("Work"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除1病毒，修复1个文件夹"));
        break;
    case UsersShortcuts:
        QVERIFY(exists("Photos.lnk") && exists("Report.lnk") && exists("Photos"));
        if (offered)
            QCOMPARE(result, QStringLiteral("扫描完成，未发现病毒"));
        break;
    case ReadOnly:
        QVERIFY(exists("Photos.lnk") && exists("我的文档.lnk"));
        QVERIFY(f.logLines().isEmpty());
        // These checks come before the test for offered because they hold on any read-only volume:
        // the result may not say that no virus was found, and may speak of repair only in the
        // phrase for a failed one.
        QVERIFY2(!result.contains(QStringLiteral("未发现病毒")), qPrintable(result));
        QVERIFY2(!status.contains(QStringLiteral("未发现")), qPrintable(status));
        QVERIFY2(!result.contains(QStringLiteral("修复")) ||
                     result.contains(QStringLiteral("未能修复")),
                 qPrintable(result));
        if (!offered)
            break;
        QVERIFY(hiddenSystem("Photos") && hiddenSystem("我的文档"));
        QCOMPARE(result, QStringLiteral("扫描完成，2个病毒未能清除，2个文件夹未能修复"));
        QCOMPARE(status, QStringLiteral("已扫描5个文件，2个病毒未能清除，2个文件夹未能修复。"));
        break;
    case WritesIgnored:
        // Deleting works here and only the attribute writes are lost, so the two counts part: 2
        // shortcuts removed, 2 folders not repaired. The write itself reports no failure, so the
        // bits have to be read back to find this out.
        QVERIFY(!exists("Photos.lnk") && !exists("我的文档.lnk"));
        QVERIFY(hiddenSystem("Photos") && hiddenSystem("我的文档"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除2病毒，2个文件夹未能修复"));
        break;
    case NoAttributes:
        // Without attributes nobody can tell whether Photos is hidden, so its shortcut cannot be
        // told from a user's own and has to stay.
        QVERIFY(exists("Photos.lnk") && exists("我的文档.lnk"));
        QCOMPARE(result, kNotChecked);
        break;
    case RemovedMidWalk:
        QCOMPARE(ScanState::instance().lost.load(), 1);
        // With attributes on offer the text must match in full, with no counts after it. Other
        // volumes may add something, so for them only the beginning is fixed.
        if (offered)
            QCOMPARE(result, QStringLiteral("扫描未完成，磁盘已移除或无法读取"));
        QVERIFY2(result.startsWith(QStringLiteral("扫描未完成，磁盘已移除或无法读取")),
                 qPrintable(result));
        QVERIFY2(status.contains(QStringLiteral("扫描未完成")), qPrintable(status));
        break;
    case Autorun:
        break;
    }
    if (!offered && scenario != RemovedMidWalk)
    {
        // A volume without attributes is never reported clean or cleaned.
        QCOMPARE(result, kNotChecked);
        // The layouts differ in what they leave behind: FolderProgram has Work.exe, the other
        // cases that get here have Photos.lnk. A removed drive is excluded because its files can
        // no longer be looked up.
        QVERIFY(exists("Photos.lnk") || exists("Work.exe"));
    }
    QCOMPARE(ScanState::instance().running.load(), 0);
}

void TestVolumes::awkwardEntries_data()
{
    QTest::addColumn<TestVolume::Kind>("kind");
    QTest::addColumn<Awkward>("scenario");
    for (TestVolume::Kind kind : {TestVolume::Folder, TestVolume::Ntfs3g})
    {
        // Two kinds with 6 cases each make 12 rows.
        for (Awkward a : {FifoAtRoot, FifoInSubfolder, DeepTree, NotUtf8Names, MountedOverSubfolder,
                          MountedOverRoot})
        {
            const QString tag =
                QStringLiteral("%1 @ %2").arg(awkwardName(a), TestVolume::kindName(kind));
            QTest::newRow(qPrintable(tag)) << kind << a;
        }
    }
}

// The scan over a removable drive that holds what the file system allows but
// a virus cleaner may not expect. A pipe is opened by nothing (the folder
// rows use the program's own attribute layer for it, which opens files); a
// tree is judged at any depth; every name is judged as its bytes; a volume
// mounted into the drive is never walked or cleaned.
void TestVolumes::awkwardEntries()
{
    QFETCH(TestVolume::Kind, kind);
    QFETCH(Awkward, scenario);
    ScanFixture f;
    TestVolume volume(kind);
    QString why;
    if (!volume.mount(f.env.path("e"), &why))
        QSKIP(qPrintable(TestVolume::kindName(kind) + ": " + why));
    const bool fifo = scenario == FifoAtRoot || scenario == FifoInSubfolder;
    const bool ntfs = kind == TestVolume::Ntfs3g;
    FatAttributes volumeAttributes;
    // The pipe cases use FatAttributes even on a plain folder, so that real opens are tried. In
    // those rows neither memory nor ntfs is true, and makeFolder then drops the bits without
    // failing.
    DosAttributes *store =
        (ntfs || fifo) ? static_cast<DosAttributes *>(&volumeAttributes) : &f.attributeStore;
    const bool memory = store == &f.attributeStore;
    f.drives.setAttributes(store);
    QVERIFY(f.drives.map('E', volume.root(), VirtualDrives::Removable));
    const QString rootText = QFileInfo(volume.root()).canonicalFilePath();
    // The root is kept in two forms: text for the attribute and icon stores, bytes for system
    // calls, where names need not be valid UTF-8.
    const QByteArray root = QFile::encodeName(rootText);
    // Its place matters, as locals are destroyed in reverse order. The OverMount declared further
    // down unmounts first, then this empties the tree, then the volume goes. In another order the
    // removal would descend into the mounted volume.
    TreeRemover remover{root};
    auto at = [&](const QByteArray &relative) {
        // Splits off the last name: "sub/pipe" gives the parent list (sub) and the leaf pipe,
        // while "pipe" gives an empty list and pipe. The path must hold at least one name, since
        // takeLast needs a list that is not empty.
        QList<QByteArray> parts = split(relative);
        const QByteArray leaf = parts.takeLast();
        return qMakePair(parts, leaf);
    };
    auto localText = [&](const QByteArray &relative) {
        return rootText + "/" + FileNameBytes::decode(relative);
    };
    auto makeFile = [&](const QByteArray &relative, const QByteArray &content) {
        const auto p = at(relative);
        // Works from the parent folder with the leaf name alone, so the length of the whole path
        // does not matter. The last argument, true, lets missing parents be made; the lookups
        // below pass false.
        DirChain dir(root, p.first, true);
        return dir.write(p.second, content);
    };
    auto makeFolder = [&](const QByteArray &relative, quint32 attributes) {
        const auto p = at(relative);
        DirChain dir(root, p.first, true);
        // An existing folder counts as a failure, so the name must still be free when this is
        // called.
        if (::mkdirat(dir.fd(), p.second.constData(), 0755) != 0)
            return false;
        if (memory)
            f.attributeStore.set(localText(relative), attributes);
        else if (attributes && ntfs)
            return dir.setNtfsBits(p.second, attributes);
        return true;
    };
    auto exists = [&](const QByteArray &relative) {
        const auto p = at(relative);
        return DirChain(root, p.first, false).exists(p.second);
    };
    auto hiddenSystem = [&](const QByteArray &relative) {
        const auto p = at(relative);
        quint32 bits = 0;
        if (memory)
            bits = f.attributeStore.get(localText(relative));
        else if (!DirChain(root, p.first, false).ntfsBits(p.second, &bits))
            return false;
        return (bits & kHiddenSystem) == kHiddenSystem;
    };
    auto folderIconProgram = [&](const QByteArray &relative) {
        // Unlike Work.exe in the other test, these programs have no folder of the same name beside
        // them; the icon is what marks them. It is entered under the decoded text of the path,
        // while the file is made by its bytes.
        f.icons.set(localText(relative), ScanFixture::iconWithSignature(0x709A9772u));
        return makeFile(relative, ScanFixture::peImage());
    };

    QList<QByteArray> pipes;
    QList<QByteArray> mustStay; // user's files and what lies on another volume
    QList<QByteArray> mustGo;
    QList<QByteArray> restored;
    QString expected;
    RecordingScanView view("E:\\");
    OverMount over;
    // The hook runs on the scan thread and cannot skip the test from there, so it leaves a flag
    // for the test to look at after the join.
    std::atomic<bool> hookFailed{false};
    QString mountWhy; // written by the scan thread before hookFailed
    switch (scenario)
    {
    case FifoAtRoot:
    case FifoInSubfolder: {
        // The same layout is built at the root or one level down; only this prefix changes.
        const QByteArray dir = scenario == FifoAtRoot ? "" : "sub/";
        QVERIFY(makeFolder("sub", 0));
        QVERIFY(makeFolder(dir + "Photos", kHiddenSystem));
        QVERIFY(makeFile(dir + "Photos.lnk", "a shortcut to the virus"));
        QVERIFY(makeFolder(dir + "Music", kHiddenSystem));
        const auto p = at(dir + "pipe");
        DirChain chain(root, p.first, false);
        QVERIFY(chain.fifo("pipe"));
        // Named as a disguise beside a hidden folder, but a pipe: no program.
        QVERIFY(chain.fifo("Music.exe"));
        // Kept as absolute paths for endsOnItsOwn; the final check cuts the root off again.
        pipes << root + "/" + dir + "pipe" << root + "/" + dir + "Music.exe";
        mustStay << dir + "pipe" << dir + "Music.exe";
        if (ntfs)
        {
            // One virus but two repairs: Photos.lnk is deleted, while Music is restored although
            // its namesake is only a pipe and stays.
            mustGo << dir + "Photos.lnk";
            restored << dir + "Photos" << dir + "Music";
            expected = QStringLiteral("扫描完成。清除1病毒，修复2个文件夹");
        }
        else
        {
            // FatAttributes gets no attributes from a plain folder, so the drive counts as not
            // checked and the shortcut is left alone.
            mustStay << dir + "Photos.lnk";
            expected = kNotChecked;
        }
        break;
    }
    case DeepTree: {
        // 200 folders of 27 bytes: far past the 4,096 bytes a path may have.
        QByteArray dir;
        // 200 * 27 = 5,400 bytes below the root, so the deepest entries cannot be named by one
        // path in a system call. A notes.txt at each level shows that the scan spares user files
        // all the way down.
        for (int level = 1; level <= 200; ++level)
        {
            dir +=
                QStringLiteral("level-%1-abcdefghijklmnop/").arg(level, 3, 10, QChar('0')).toUtf8();
            QVERIFY(DirChain(root, split(dir), true).fd() >= 0);
            QVERIFY(makeFile(dir + "notes.txt", "the user's notes"));
            mustStay << dir + "notes.txt";
        }
        QVERIFY(rootText.size() + dir.size() > 4096);
        QVERIFY(makeFolder(dir + "Photos", kHiddenSystem));
        QVERIFY(makeFile(dir + "Photos/pic.jpg", "the user's picture"));
        QVERIFY(makeFile(dir + "Photos.lnk", "a shortcut to the virus"));
        QVERIFY(folderIconProgram(dir + "Docs.exe"));
        mustStay << dir + "Photos/pic.jpg";
        // Docs.exe is known by its icon and Photos.lnk by the hidden folder beside it, so both
        // ways of judging are tried at the bottom of the tree.
        mustGo << dir + "Photos.lnk" << dir + "Docs.exe";
        restored << dir + "Photos";
        expected = QStringLiteral("扫描完成。清除2病毒，修复1个文件夹");
        break;
    }
    case NotUtf8Names: {
        // The literal is split because D is a hexadecimal digit: written in one piece, the escape
        // before it would take in the D as well. The expected log line further down is split for
        // the same reason.
        const QByteArray bad = "Bad\xff\xfe"
                               "Dir";
        // A trial run: some drivers refuse such a name, and then the row is skipped instead of
        // failing.
        if (::mkdirat(DirChain(root, {}, false).fd(), bad.constData(), 0755) != 0)
            QSKIP(qPrintable(TestVolume::kindName(kind) +
                             ": the driver refuses names that are "
                             "not UTF-8: " +
                             QString::fromLocal8Bit(strerror(errno))));
        ::rmdir((root + "/" + bad).constData());
        // The trial folder has just been removed, because makeFolder fails on a name that exists.
        QVERIFY(makeFolder(bad, kHiddenSystem));
        QVERIFY(folderIconProgram(bad + "/setup.exe"));
        QVERIFY(folderIconProgram(bad + "/\xe4\xbd\xa0\xc0.exe"));
        QVERIFY(folderIconProgram("virus\xff.exe"));
        QVERIFY(makeFile(bad + "/pic\xe9.jpg", "the user's picture"));
        mustGo << bad + "/setup.exe" << bad + "/\xe4\xbd\xa0\xc0.exe"
               << "virus\xff.exe";
        mustStay << bad + "/pic\xe9.jpg";
        restored << bad;
        // Three programs go, two inside the folder and one at the root; the folder itself is the
        // one repair.
        expected = QStringLiteral("扫描完成。清除3病毒，修复1个文件夹");
        break;
    }
    case MountedOverSubfolder:
    case MountedOverRoot: {
        // The stick's own virus at its root, and a second volume with a
        // virus layout of its own mounted into the stick during the scan.
        QVERIFY(makeFolder("Work", kHiddenSystem));
        QVERIFY(makeFile("Work.lnk", "a shortcut to the virus"));
        QVERIFY(makeFolder("m", 0));
        QVERIFY(makeFile("m/keep.txt", "x"));
        const QByteArray other = QFile::encodeName(f.env.path("other"));
        QDir().mkpath(f.env.path("other"));
        QString tmpfsWhy;
        // If tmpfs is refused, other stays an ordinary folder and is bind-mounted all the same. In
        // the folder rows it then lies on the same file system as the drive, and only the mount
        // sets it apart.
        const bool onTmpfs = over.tmpfs(other, &tmpfsWhy);
        qInfo("other volume: %s", onTmpfs ? "tmpfs" : qPrintable(tmpfsWhy + "; a bind mount"));
        const QString target = scenario == MountedOverRoot ? rootText : rootText + "/m";
        // Its files at the paths they will have once mounted.
        auto otherFile = [&](const QString &name, const QByteArray &content) {
            QFile out(QFile::decodeName(other) + "/" + name);
            return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
        };
        QVERIFY(QDir().mkpath(QFile::decodeName(other) + "/Photos"));
        // The names m and Work exist on the drive too, so a path the scan learned before the mount
        // can still resolve afterwards, but on the wrong volume.
        QVERIFY(QDir().mkpath(QFile::decodeName(other) + "/m"));
        QVERIFY(QDir().mkpath(QFile::decodeName(other) + "/Work"));
        f.attributeStore.set(target + "/Photos", kHiddenSystem);
        QVERIFY(otherFile("Photos.lnk", "a shortcut on the other volume"));
        QVERIFY(otherFile("Docs.exe", ScanFixture::peImage()));
        f.icons.set(target + "/Docs.exe", ScanFixture::iconWithSignature(0x709A9772u));
        QVERIFY(otherFile("m/Report.exe", ScanFixture::peImage()));
        f.icons.set(target + "/m/Report.exe", ScanFixture::iconWithSignature(0x709A9772u));
        const QByteArray mountAt = QFile::encodeName(target);
        auto mounted = std::make_shared<std::atomic<bool>>(false);
        view.onPath([&, mounted, other, mountAt](const QString &) {
            // The first reported path does the mounting; exchange returns true for all later ones.
            // The names are copied into the hook because they are locals of this block.
            if (mounted->exchange(true))
                return;
            QString bindWhy;
            if (!over.bind(other, mountAt, &bindWhy))
            {
                mountWhy = bindWhy;
                hookFailed = true;
            }
        });
        const QString otherText = QFile::decodeName(other);
        // Proves that the files are there before the scan; otherwise finding them afterwards would
        // say nothing.
        for (const char *name : {"Photos.lnk", "Docs.exe", "m/Report.exe"})
            QVERIFY(QFileInfo::exists(otherText + "/" + name));
        if (scenario == MountedOverRoot)
        {
            // Nothing is put in mustGo or restored here: once the root is covered, the drive's own
            // Work can no longer be seen by path.
            expected = QStringLiteral("扫描未完成，磁盘已移除或无法读取");
        }
        else
        {
            mustGo << "Work.lnk";
            restored << "Work";
            expected = QStringLiteral("扫描完成。清除1病毒，修复1个文件夹");
        }
        break;
    }
    }

    // Opening a pipe for reading normally blocks until a writer comes, so the scan runs under a
    // limit and a hang is reported as a failed check.
    const bool ended = ScanFixture::endsOnItsOwn(
        [&]() {
            StartScan("E:\\", &view);
            JoinScanThread();
        },
        pipes, 20000);
    QVERIFY2(ended, "the scan hung on an entry that cannot be opened without a writer");
    // Has to come before the comparisons: without the mount this was an ordinary scan, and the
    // expected text would not fit.
    if (hookFailed)
        QSKIP(qPrintable("no volume could be mounted over the drive here: " + mountWhy));
    const QString result = resultText();
    qInfo("%s @ %s: %s", awkwardName(scenario), qPrintable(TestVolume::kindName(kind)),
          qPrintable(result));
    QCOMPARE(ScanState::instance().running.load(), 0);

    if (scenario == MountedOverSubfolder || scenario == MountedOverRoot)
    {
        // Nothing of the other volume was touched.
        const QString otherText = f.env.path("other");
        for (const char *name : {"Photos.lnk", "Docs.exe", "m/Report.exe"})
            QVERIFY2(QFileInfo::exists(otherText + "/" + name), name);
        const QString target = scenario == MountedOverRoot ? rootText : rootText + "/m";
        if (memory)
            QCOMPARE(f.attributeStore.get(target + "/Photos"), kHiddenSystem);
    }
    for (const QByteArray &relative : qAsConst(mustStay))
        QVERIFY2(exists(relative), relative.constData());
    for (const QByteArray &relative : qAsConst(mustGo))
        QVERIFY2(!exists(relative), relative.constData());
    // The folder must exist as well as be visible, since hiddenSystem also returns false when the
    // bits cannot be read.
    for (const QByteArray &relative : qAsConst(restored))
        QVERIFY2(exists(relative) && !hiddenSystem(relative), relative.constData());
    for (const QByteArray &pipe : qAsConst(pipes))
    {
        // Removes the root and the slash after it: with a root of "/t/e", mid(5) turns
        // "/t/e/sub/pipe" into "sub/pipe". The type is checked too, so a regular file left under
        // that name would not pass.
        const auto p = at(pipe.mid(root.size() + 1));
        QVERIFY2(DirChain(root, p.first, false).isFifo(p.second), pipe.constData());
    }
    if (scenario == MountedOverRoot)
        QVERIFY2(result.startsWith(expected), qPrintable(result));
    else
        QCOMPARE(result, expected);
    // The log names what was deleted or restored by its bytes.
    if (scenario == NotUtf8Names)
    {
        QFile log(f.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // Compared as raw bytes, because decoding the log as UTF-8 would replace the very bytes in
        // question.
        QVERIFY(lines.contains("E:\\virus\xff.exe\r\n"));
        QVERIFY(lines.contains("E:\\Bad\xff\xfe"
                               "Dir\\setup.exe\r\n"));
    }

    if (fifo)
    {
        // The autorun clean-up lists the root too, after every scan.
        QVERIFY2(ScanFixture::endsOnItsOwn([]() { DeleteAutorunFiles(); }, pipes, 20000),
                 "the autorun clean-up hung on a pipe");
    }
}

// A folder that is there but cannot be listed (here: a scan without the
// right to read it) is not checked, and the result never says complete.
void TestVolumes::folderThatCannotBeListed()
{
    // Root normally passes the permission checks, so a locked folder stops nothing until the scan
    // runs as another user, and only a privileged process can switch to one.
    if (::geteuid() != 0)
        QSKIP("needs root to scan as another user");
    ScanFixture f;
    f.mapDrive('E', VirtualDrives::Removable);
    f.folder("E:\\Photos", kHiddenSystem);
    f.file("E:\\Photos.lnk", "a shortcut to the virus");
    f.folder("E:\\Locked");
    f.file("E:\\Locked\\Music.lnk", "a shortcut to the virus");
    f.folder("E:\\Locked\\Music", kHiddenSystem);
    // Every folder up to the drive may be passed by the other user.
    for (QString dir = f.local("E:\\"); dir.size() > 1; dir = QFileInfo(dir).path())
    {
        if (dir == QDir::tempPath() || dir == QFileInfo(QDir::tempPath()).canonicalFilePath())
            break;
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
    }
    // Done last, after Locked has been filled and the loop has opened the folders above it.
    QVERIFY(::chmod(QFile::encodeName(f.local("E:\\Locked")).constData(), 0) == 0);

    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    // Giving up root cannot be undone, so it happens in a child process. The scan thread has to be
    // started there too, since fork copies only the calling thread.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 3 means the switch was refused, 4 that the result could not be sent. The child
        // leaves by _exit, so it does not run the fixture's destructor on files the parent still
        // needs.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        RecordingScanView view("E:\\");
        StartScan("E:\\", &view);
        JoinScanThread();
        // Two lines, the result and the last status. With no status lines the index is -1, for
        // which value() gives an empty string instead of failing.
        const QByteArray text =
            (resultText() + "\n" + view.statusLines().value(view.statusLines().size() - 1))
                .toUtf8();
        const bool written = ::write(fds[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray got;
    char buffer[4096];
    // Reads until the end of the data, which comes only because the parent has closed its own copy
    // of the write end. Reading before waitpid also keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, int(n));
    ::close(fds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(f.local("E:\\Locked")).constData(), 0755);
    // Tested before the general check, so a refused switch skips the test while any other bad
    // ending fails it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        QSKIP("the scan cannot be run as another user here (setuid refused)");
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
    const QStringList lines = QString::fromUtf8(got).split('\n');
    QCOMPARE(lines.size(), 2);
    qInfo("result: %s | status: %s", qPrintable(lines.at(0)), qPrintable(lines.at(1)));
    QCOMPARE(lines.at(0), QStringLiteral("扫描未完成。清除1病毒，修复1个文件夹，1个文件未能检查"));
    // Five entries were made but two lie inside Locked, which leaves three: Photos, Photos.lnk and
    // Locked. Locked is the one that could not be checked, and it alone keeps the result from
    // saying complete.
    QCOMPARE(lines.at(1),
             QStringLiteral("已扫描3个文件，查杀1个病毒，修复1个文件夹，1个文件未能检查。"));
    QVERIFY(!f.exists("E:\\Photos.lnk"));
    // The mode was set back above, so the shortcut can be looked up again. It must still be there,
    // since the scan never saw it.
    QVERIFY(f.exists("E:\\Locked\\Music.lnk"));
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "test_volumes.moc"

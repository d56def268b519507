/*
 * Tests the layers beneath the scan against real files, links, pipes, processes and, where one can
 * be mounted, an NTFS volume. Typically a test makes a folder in a TestEnv, maps it as drive E: in
 * VirtualDrives, acts through drive paths and then checks the result on the local path with Qt or
 * POSIX calls. DOS attributes come from a store plugged in with setAttributes, either one kept in
 * memory or FatAttributes. The icon reader, the process table and the file name codec are tested
 * directly as well. Tests that need a mount or /proc/self/io skip themselves where there is none.
 */
#include "FatAttributes.h"
#include "FileNameBytes.h"
#include "MappedDriveProcesses.h"
#include "MemoryDosAttributes.h"
#include "NtfsAttributes.h"
#include "PeFixture.h"
#include "PeIconReader.h"
#include "ScanFixture.h"
#include "TestEnv.h"
#include "TestVolume.h"
#include "VirtualDrives.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// The slots share no members, so none depends on another having run. Qt Test calls a slot ending
// in _data first, to fill the rows for the slot of the same name.
class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void drivesMapFoldersButNeverTheRoot();
    void drivePathsStayInsideTheirRoot_data();
    void drivePathsStayInsideTheirRoot();
    void plainDeleteAndRename();
    void listingIsSortedAndMarksLinks();
    void peResourcesGiveIconsAndVersionSize();
    void attributesOfAVolumeWithoutFatIoctls();
    void ntfsAttributesThroughTheDriversAttribute();
    void realProcessTableShowsOnlyImagesOnMappedDrives();
    void fileNamesRoundTripAsBytes_data();
    void fileNamesRoundTripAsBytes();
    void textsThatNoNameCanHave();
    void pipesAndDevicesAreNeverOpened();
    void largeProgramIsReadSparingly();
    void deepFoldersKeepFewDescriptors();
};

void TestLayers::drivesMapFoldersButNeverTheRoot()
{
    TestEnv env;
    VirtualDrives drives;
    QVERIFY(!drives.map('C', "/", VirtualDrives::Fixed));
    QVERIFY(!drives.map('C', env.path("missing"), VirtualDrives::Fixed));
    // The letter is what is tested here: a digit names no drive.
    QVERIFY(!drives.map('1', env.root(), VirtualDrives::Fixed));
    QDir().mkpath(env.path("e"));
    QDir().mkpath(env.path("c"));
    // Mapped in lower case and ahead of C, so the list below shows that letters are folded to
    // upper case and sorted rather than kept in mapping order.
    QVERIFY(drives.map('e', env.path("e"), VirtualDrives::Removable));
    QVERIFY(drives.map('C', env.path("c"), VirtualDrives::Fixed));
    QCOMPARE(drives.logicalDriveRoots(), QStringList({"C:\\", "E:\\"}));
    QCOMPARE(drives.driveType("E:\\"), VirtualDrives::Removable);
    QCOMPARE(drives.driveType("c:\\"), VirtualDrives::Fixed);
    // An unmapped letter is an ordinary answer, not a failure.
    QCOMPARE(drives.driveType("Q:\\"), VirtualDrives::NoRootDir);
    // Many drives: the list holds every one of them, never more.
    for (char letter = 'D'; letter <= 'Z'; ++letter)
        drives.map(QLatin1Char(letter), env.path("c"), VirtualDrives::Fixed);
    // C plus the 23 letters from D to Z make 24. E was mapped before the loop, so mapping a letter
    // again must not add a second entry.
    QCOMPARE(drives.logicalDriveRoots().size(), 24);
}

void TestLayers::drivePathsStayInsideTheirRoot_data()
{
    QTest::addColumn<QString>("drivePath");
    QTest::addColumn<QString>("local"); // relative to the root; "-" refused
    // The expected local path of the root is the folder itself, without a trailing slash.
    QTest::newRow("root") << "E:\\"
                          << "";
    QTest::newRow("file") << "E:\\a\\b.exe"
                          << "/a/b.exe";
    QTest::newRow("lower-case letter") << "e:\\a"
                                       << "/a";
    // Parent parts are refused, not resolved: here the first would lead back to the root and the
    // second above it.
    QTest::newRow("parent part") << "E:\\a\\..\\..\\x"
                                 << "-";
    // This path would stay inside the root, yet a dot part is refused as well.
    QTest::newRow("dot part") << "E:\\.\\a"
                              << "-";
    // Split at backslashes this is the single part "a/../../x". Handed on as it is, the local file
    // system would see separators in it and climb out of the root.
    QTest::newRow("slash in a part") << "E:\\a/../../x"
                                     << "-";
    QTest::newRow("through a link") << "E:\\link\\secret"
                                    << "-";
    // A link is refused as the last part too, not only when the path leads through it.
    QTest::newRow("the link itself") << "E:\\link"
                                     << "-";
    QTest::newRow("unmapped letter") << "F:\\a"
                                     << "-";
    // In Windows this form is relative to the drive's current folder, so it names no fixed place.
    QTest::newRow("no backslash after the colon") << "E:a"
                                                  << "-";
}

void TestLayers::drivePathsStayInsideTheirRoot()
{
    QFETCH(QString, drivePath);
    QFETCH(QString, local);
    TestEnv env;
    // Only the folder part is wanted, so the root is "e"; the file .keep is never made.
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    QDir().mkpath(root + "/a");
    QDir().mkpath(env.path("outside"));
    QVERIFY(QFile::link(env.path("outside"), root + "/link"));
    VirtualDrives drives;
    QVERIFY(drives.map('E', root, VirtualDrives::Fixed));
    // toLocal answers with links resolved, so the expected path must start from the canonical
    // root, or the test would fail where the temporary folder itself lies behind a link.
    const QString canonical = QFileInfo(root).canonicalFilePath();
    // The file b.exe is never created, so a translated path need not exist. A refused one comes
    // back as an empty string.
    QCOMPARE(drives.toLocal(drivePath), local == "-" ? QString() : canonical + local);
    if (local == "-")
        QCOMPARE(drives.fileAttributes(drivePath), quint32(DosAttributes::Invalid));
}

void TestLayers::plainDeleteAndRename()
{
    TestEnv env;
    MemoryDosAttributes store;
    VirtualDrives drives;
    // The store is declared before the drives, so it is destroyed after the object that holds its
    // address.
    drives.setAttributes(&store);
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    // Nothing in this test creates the root, and map refuses a missing folder, so the test counts
    // on env.path() to make the parent folders of the path it returns.
    QVERIFY(drives.map('E', root, VirtualDrives::Fixed));
    const QString canonical = QFileInfo(root).canonicalFilePath();
    QVERIFY(PeFixture::writeFile(canonical + "/plain.exe", "x"));
    QVERIFY(PeFixture::writeFile(canonical + "/locked.exe", "x"));
    QVERIFY(PeFixture::writeFile(env.path("outside.exe"), "x"));
    QVERIFY(QFile::link(env.path("outside.exe"), canonical + "/link.exe"));
    QDir().mkpath(canonical + "/Folder");
    // The store is keyed by canonical local path, the form that drive paths are translated to.
    store.set(canonical + "/locked.exe", DosAttributes::ReadOnly);

    // A file with no bits in the store reads as Normal and not as 0.
    QCOMPARE(drives.fileAttributes("E:\\plain.exe"), quint32(DosAttributes::Normal));
    QCOMPARE(drives.fileAttributes("E:\\Folder"), quint32(DosAttributes::Directory));
    // Four refusals in a row: a folder, a read-only file, a link and a missing name. Only the
    // plain file after them may go.
    QVERIFY(!drives.deleteFile("E:\\Folder"));
    QVERIFY(!drives.deleteFile("E:\\locked.exe"));
    QVERIFY(!drives.deleteFile("E:\\link.exe"));
    QVERIFY(!drives.deleteFile("E:\\missing.exe"));
    QVERIFY(drives.deleteFile("E:\\plain.exe"));
    QVERIFY(!QFileInfo::exists(canonical + "/plain.exe"));
    // Refusing the link must also leave the file it points to alone.
    QVERIFY(QFileInfo::exists(env.path("outside.exe")));

    // The value includes Directory, as a caller would pass it after reading the attributes and
    // adding bits. It is accepted, and the same value reads back.
    QVERIFY(drives.setFileAttributes("E:\\Folder", DosAttributes::Hidden | DosAttributes::System |
                                                       DosAttributes::Directory));
    QCOMPARE(drives.fileAttributes("E:\\Folder"),
             quint32(DosAttributes::Hidden | DosAttributes::System | DosAttributes::Directory));
    QVERIFY(!drives.setFileAttributes("E:\\link.exe", DosAttributes::Hidden));

    // ReadOnly stops the delete above but not a rename, so a locked file can still be set aside.
    QVERIFY(drives.moveFile("E:\\locked.exe", "E:\\locked.exe.bak"));
    QVERIFY(QFileInfo::exists(canonical + "/locked.exe.bak"));
    // An existing target is never overwritten, and in the next check a link is not moved either.
    QVERIFY(!drives.moveFile("E:\\locked.exe.bak", "E:\\Folder"));
    QVERIFY(!drives.moveFile("E:\\link.exe", "E:\\moved.exe"));

    // The file x.exe does not exist: the way back from local to drive path works on the name.
    // Outside the root, or on a link, the result is empty.
    QCOMPARE(drives.toDrivePath(canonical + "/Folder/x.exe"), QStringLiteral("E:\\Folder\\x.exe"));
    QCOMPARE(drives.toDrivePath(env.path("outside.exe")), QString());
    QCOMPARE(drives.toDrivePath(canonical + "/link.exe"), QString());
}

void TestLayers::listingIsSortedAndMarksLinks()
{
    TestEnv env;
    VirtualDrives drives;
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    QVERIFY(drives.map('E', root, VirtualDrives::Fixed));
    QVERIFY(PeFixture::writeFile(root + "/b.txt", "x"));
    QVERIFY(PeFixture::writeFile(root + "/A.txt", "x"));
    QVERIFY(PeFixture::writeFile(root + "/.hidden", "x"));
    QVERIFY(PeFixture::writeFile(root + "/back\\slash", "x"));
    QDir().mkpath(root + "/Photos");
    // The link leads back to the folder that holds it, so a walk that followed it would never end.
    QVERIFY(QFile::link(env.path("e"), root + "/loop"));

    QList<VirtualDrives::FindEntry> entries;
    QVERIFY(drives.findFiles("E:\\", &entries));
    QStringList names;
    for (const auto &entry : entries)
        names.append(entry.name + (entry.link ? "@" : "") +
                     ((entry.attributes & DosAttributes::Directory) ? "/" : ""));
    // A backslash in a name is carried as its escape, so the name is listed
    // and can be acted on like any other.
    const QString backslashName = QStringLiteral("back") + QChar(0xDC5C) + "slash";
    // The order ignores case: by plain byte order "Photos" would come before "b.txt". The link
    // gets "@" but no "/", so it does not carry the Directory bit although its target is a folder.
    // The backslash, 0x5C, appears as U+DC5C, which is 0xDC00 plus the byte.
    QCOMPARE(names, QStringList({".hidden", "A.txt", "b.txt", backslashName, "loop@", "Photos/"}));
    // The escape must turn back into the real backslash byte for the delete to find the file.
    QVERIFY(drives.deleteFile("E:\\" + backslashName));
    QVERIFY(!QFileInfo::exists(root + "/back\\slash"));
    QCOMPARE(drives.toDrivePath(root + "/Photos/x\\y.exe"),
             QStringLiteral("E:\\Photos\\x") + QChar(0xDC5C) + "y.exe");
    // Neither a link to a folder nor a plain file can be listed.
    QVERIFY(!drives.findFiles("E:\\loop\\", &entries));
    QVERIFY(!drives.findFiles("E:\\b.txt", &entries));
}

void TestLayers::peResourcesGiveIconsAndVersionSize()
{
    TestEnv env;
    PeIconReader reader;
    // The second argument is the fill byte of the pixels, which later tells which of the two
    // images was picked.
    const QByteArray small = PeFixture::iconImage(16, 0x11);
    const QByteArray large = PeFixture::iconImage(32, 0x22);
    const QString program = env.path("program.exe");
    QVERIFY(PeFixture::writeFile(
        program, PeFixture::peWithResources({{3, 1, small},
                                             {3, 2, large},
                                             {14, 101, PeFixture::iconGroup({{16, 1}, {32, 2}})},
                                             {14, 102, PeFixture::iconGroup({{16, 1}})},
                                             {16, 1, QByteArray(100, 'v')}})));
    QCOMPARE(reader.iconCount(program), 2);
    // The size is that of the raw resource data, 100 bytes of 'v', which is not checked for being
    // a real version block.
    QCOMPARE(reader.versionInfoSize(program), 100u);
    ShellIcons::IconBitmap bitmap;
    // The group with id 101 lists a 16 and a 32 pixel image. The larger is chosen although it
    // comes second, as the width and the fill byte 0x22 show.
    QVERIFY(reader.firstIcon(program, &bitmap));
    QCOMPARE(bitmap.width, 32);
    QCOMPARE(bitmap.height, 32);
    QCOMPARE(bitmap.planes, 1);
    QCOMPARE(bitmap.bitsPerPixel, 32);
    // At 32 bits per pixel the image takes 32 * 32 * 4 = 4096 bytes.
    QCOMPARE(bitmap.pixels, QByteArray(32 * 32 * 4, char(0x22)));

    const QString bare = env.path("bare.exe");
    QVERIFY(PeFixture::writeFile(
        bare,
        PeFixture::peWithResources({{3, 1, small}, {14, 1, PeFixture::iconGroup({{16, 1}})}})));
    QCOMPARE(reader.iconCount(bare), 1);
    // Without a version resource the size is 0, which stands for "none".
    QCOMPARE(reader.versionInfoSize(bare), 0u);
    QVERIFY(reader.firstIcon(bare, &bitmap));
    // A lone 16 pixel image is returned at its own size, not scaled up to 32.
    QCOMPARE(bitmap.width, 16);

    const QString png = env.path("png.exe");
    // The image data starts with the PNG signature instead of a bitmap header. Such an icon counts
    // as unreadable, so firstIcon fails rather than hand out compressed bytes as pixels.
    QVERIFY(PeFixture::writeFile(
        png,
        PeFixture::peWithResources({{3, 1, QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(60, '\0')},
                                    {14, 1, PeFixture::iconGroup({{0, 1}})}})));
    QVERIFY(!reader.firstIcon(png, &bitmap));

    const QString text = env.path("text.exe");
    // The first two bytes match a program, but no headers follow. The questions must answer
    // "nothing" without reading past these few bytes.
    QVERIFY(PeFixture::writeFile(text, "MZ but nothing else"));
    QCOMPARE(reader.iconCount(text), 0);
    QCOMPARE(reader.versionInfoSize(text), 0u);
    QVERIFY(!reader.firstIcon(text, &bitmap));
    // A damaged resource table reads as no icon.
    QByteArray broken =
        PeFixture::peWithResources({{3, 1, small}, {14, 1, PeFixture::iconGroup({{16, 1}})}});
    // The file now ends at byte 1044, 20 bytes past 0x400, so the headers still promise more data
    // than there is.
    broken.truncate(0x400 + 20);
    const QString cut = env.path("cut.exe");
    QVERIFY(PeFixture::writeFile(cut, broken));
    QVERIFY(!reader.firstIcon(cut, &bitmap));
}

// This holds while the TestEnv folder lies on a file system such as ext4 or tmpfs. On a FAT volume
// the reads would succeed and the test would fail.
void TestLayers::attributesOfAVolumeWithoutFatIoctls()
{
    TestEnv env;
    FatAttributes attributes;
    QVERIFY(PeFixture::writeFile(env.path("plain.txt"), "x"));
    // Neither the FAT ioctls nor an NTFS attribute: nothing can be read.
    quint32 value = 77;
    QVERIFY(!attributes.read(env.path("plain.txt"), &value));
    QVERIFY(!attributes.write(env.path("plain.txt"), DosAttributes::Hidden));
    QVERIFY(!attributes.read(env.path("missing.txt"), &value));
    QVERIFY(QFile::link(env.path("plain.txt"), env.path("link.txt")));
    QVERIFY(!attributes.read(env.path("link.txt"), &value));
}

void TestLayers::ntfsAttributesThroughTheDriversAttribute()
{
    TestEnv env;
    TestVolume volume(TestVolume::Ntfs3g);
    QString why;
    // The mount depends on the machine, so a failure here skips the test and gives the reason
    // instead of failing it.
    if (!volume.mount(env.path("ntfs"), &why))
        QSKIP(qPrintable("ntfs-3g: " + why));
    const QString folder = volume.root() + "/Photos";
    const QString file = volume.root() + "/Photos.lnk";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(PeFixture::writeFile(file, "x"));
    // Fetches the driver's attribute word without going through FatAttributes, so that writes made
    // by that class are checked by a second route. A failed fetch gives 0.
    auto word = [](const QString &path) {
        quint32 value = 0;
        return TestVolume::ntfsWord(path, &value) ? value : 0u;
    };
    // Taken before any write, as the base for the comparison below.
    const quint32 folderWord = word(folder);
    QVERIFY(folderWord & DosAttributes::Directory);

    FatAttributes attributes;
    const quint32 hiddenSystem = DosAttributes::Hidden | DosAttributes::System;
    QVERIFY(attributes.write(folder, hiddenSystem));
    quint32 value = 0;
    QVERIFY(attributes.read(folder, &value));
    // The Directory bit is set in the raw word but absent here, so read leaves it out of its
    // answer.
    QCOMPARE(value, hiddenSystem);
    // The driver's own bits (directory, archive) stay as they were.
    QCOMPARE(word(folder), (folderWord & ~quint32(DosAttributes::Archive)) | hiddenSystem);
    // After clearing, read must still succeed and give 0, which is different from the failed read
    // on a volume that has no attributes.
    QVERIFY(attributes.write(folder, 0));
    QVERIFY(attributes.read(folder, &value));
    QCOMPARE(value, 0u);

    VirtualDrives drives;
    drives.setAttributes(&attributes);
    QVERIFY(drives.map('E', volume.root(), VirtualDrives::Removable));
    QVERIFY(drives.attributesReadable("E:\\"));
    // The same attribute object now works behind the drive layer: ReadOnly is stored on the volume
    // itself and makes deleteFile refuse until it is cleared.
    QVERIFY(drives.setFileAttributes("E:\\Photos.lnk", DosAttributes::ReadOnly));
    QVERIFY(!drives.deleteFile("E:\\Photos.lnk"));
    QVERIFY(drives.setFileAttributes("E:\\Photos.lnk", 0));
    QVERIFY(drives.deleteFile("E:\\Photos.lnk"));
    QVERIFY(!QFile::exists(file));
    QVERIFY(drives.isPresent("E:\\Photos"));
    // The mapping of E: stays, but the volume beneath it goes. Presence has to be asked anew and
    // not answered from what was seen before.
    volume.detach();
    QVERIFY(!drives.isPresent("E:\\Photos"));
}

void TestLayers::realProcessTableShowsOnlyImagesOnMappedDrives()
{
    TestEnv env;
    const QString sleep = QStandardPaths::findExecutable("sleep");
    QVERIFY(!sleep.isEmpty());
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    // A process counts by where its image lies, so a real program is copied onto the drive.
    QVERIFY(QFile::copy(sleep, root + "/napper"));
    QFile::setPermissions(root + "/napper", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    VirtualDrives drives;
    QVERIFY(drives.map('E', root, VirtualDrives::Fixed));

    QProcess onDrive, elsewhere;
    onDrive.start(root + "/napper", {"20"});
    // The same program from its usual place: only the image path differs between the two
    // processes.
    elsewhere.start(sleep, {"20"});
    QVERIFY(onDrive.waitForStarted() && elsewhere.waitForStarted());

    MappedDriveProcesses processes(&drives);
    QList<quint32> ids;
    // Retries the snapshot until the new process shows up with its image.
    QTRY_VERIFY(processes.snapshot(&ids) && ids.contains(quint32(onDrive.processId())));
    QVERIFY(!ids.contains(quint32(elsewhere.processId())));
    QVERIFY(!ids.contains(quint32(QCoreApplication::applicationPid())));
    // A process whose image is off the drives is not only unlisted: it cannot be opened by its id
    // either, and 0 is the handle for "not opened".
    QCOMPARE(processes.open(quint32(elsewhere.processId()), 0x1F0FFF), 0);

    const int handle = processes.open(quint32(onDrive.processId()), 0x1F0FFF);
    QVERIFY(handle > 0);
    QString image;
    QVERIFY(processes.imagePath(handle, &image));
    QCOMPARE(image, QStringLiteral("E:\\napper"));
    QVERIFY(processes.terminate(handle, 0));
    processes.close(handle);
    QVERIFY(onDrive.waitForFinished(3000));
    // Ending one process must not touch the other, although both run the same program.
    QCOMPARE(elsewhere.state(), QProcess::Running);
    // A closed handle no longer gives an image path.
    QVERIFY(!processes.imagePath(handle, &image));
    elsewhere.kill();
    elsewhere.waitForFinished();

    // An image whose name is not UTF-8 is seen by its bytes.
    const QByteArray raw = QFile::encodeName(QFileInfo(root).canonicalFilePath()) + "/nap\xff";
    // A QString path cannot be relied on to carry the byte 0xFF through Qt's file calls, so the
    // copy gets a plain name first and the raw name comes from rename().
    QVERIFY(QFile::copy(sleep, QFileInfo(root).canonicalFilePath() + "/copy"));
    QVERIFY(::rename(QFile::encodeName(QFileInfo(root).canonicalFilePath() + "/copy").constData(),
                     raw.constData()) == 0);
    QVERIFY(::chmod(raw.constData(), 0755) == 0);
    // QProcess takes the program as a QString, so the raw path needs fork and execl. If execl
    // fails, _exit leaves the child at once, without running the clean-up of the test program it
    // was copied from.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::execl(raw.constData(), "nap", "20", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    QVERIFY(child > 0);
    // A failed check returns from the test at once. This guard then still kills the child and
    // collects it, so no sleeping process or zombie is left.
    struct Reaper
    {
        pid_t pid;
        ~Reaper()
        {
            // The test needs a real process id: kill() with -1 would signal every process it may
            // reach, and with 0 its own process group.
            if (pid <= 0)
                return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    // Until execl has taken effect the child still runs the test's own image, which is off the
    // drives, so the snapshot is repeated.
    QTRY_VERIFY(processes.snapshot(&ids) && ids.contains(quint32(child)));
    const int rawHandle = processes.open(quint32(child), 0x1F0FFF);
    QVERIFY(rawHandle > 0);
    QVERIFY(processes.imagePath(rawHandle, &image));
    // Byte 0xFF becomes 0xDC00 + 0xFF = U+DCFF, the same escape that file names use.
    QCOMPARE(image, QStringLiteral("E:\\nap") + QChar(0xDCFF));
    QVERIFY(processes.terminate(rawHandle, 0));
    processes.close(rawHandle);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Death by a signal proves that terminate did it: a failed execl or the end of the sleep would
    // be a normal exit.
    QVERIFY(WIFSIGNALED(status));
    // The child is already collected and its id may be given to another process, so the guard is
    // disarmed.
    reaper.pid = -1;
    ::unlink(raw.constData());
}

void TestLayers::fileNamesRoundTripAsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // True where decoding must give the same text as QString::fromUtf8. It is false for broken
    // UTF-8 and also for names in which a valid backslash gets escaped.
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << QByteArray("Photos.exe") << true;
    QTest::newRow("chinese") << QByteArray("我的文档.lnk") << true;
    // These bytes are U+1F4C1, stored as the pair D83D DCC1. The second half alone would look like
    // the escape of byte 0xC1, so encoding has to check for the pair first.
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x93\x81 folder") << true;
    // The literal is split because "D" is a hex digit and would otherwise be read as part of the
    // \xfe escape.
    QTest::newRow("stray bytes") << QByteArray("Bad\xff\xfe"
                                               "Dir")
                                 << false;
    QTest::newRow("latin-1") << QByteArray("caf\xe9.exe") << false;
    // The byte 0xE4 announces two more bytes, but only one follows before the name ends.
    QTest::newRow("cut sequence at the end") << QByteArray("x\xe4\xbd") << false;
    // C0 AF is an overlong form of "/". A lenient decoder would turn it into a separator that the
    // name does not contain.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << false;
    // Decoded loosely, these three bytes give U+DCFF, which is the escape of the single byte 0xFF,
    // and encoding would return one byte instead of three.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xbf") << false;
    // The value would be 0x110000, the first one past the end of Unicode.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("backslash") << QByteArray("back\\slash") << false;
    // Real slashes pass through unchanged, so a whole path can be converted and not just one name.
    QTest::newRow("path") << QByteArray("/tmp/a\xff/b") << false;
}

void TestLayers::fileNamesRoundTripAsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString text = FileNameBytes::decode(bytes);
    QCOMPARE(FileNameBytes::encoded(text), bytes);
    // A replacement character would mean that the original bytes are lost.
    QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
    if (utf8)
        QCOMPARE(text, QString::fromUtf8(bytes));
    // A drive path part never holds a separator of either kind.
    QVERIFY(!text.contains('\\'));
    if (!bytes.contains('/'))
        QVERIFY(!text.contains('/'));
}

void TestLayers::textsThatNoNameCanHave()
{
    // Every two-byte name comes back as it was.
    for (int a = 1; a < 256; ++a)
    {
        // Zero is left out since no file name can hold it. That leaves 255 * 255 = 65025 names,
        // among them every pair of broken, escaped and plain bytes.
        for (int b = 1; b < 256; ++b)
        {
            const QByteArray bytes{char(a), char(b)};
            if (FileNameBytes::encoded(FileNameBytes::decode(bytes)) != bytes)
                QFAIL(qPrintable(QString("not kept: %1").arg(QString(bytes.toHex()))));
        }
    }
    QByteArray out;
    // A zero character would end the name early in any system call that takes a C string.
    QVERIFY(!FileNameBytes::encode(QString(QChar(0)), &out));
    // Half of a surrogate pair has no UTF-8 form and is no escape either.
    QVERIFY(!FileNameBytes::encode(QString(QChar(0xD800)), &out));
    // Only escapes that decoding makes turn back into bytes: never a slash.
    QVERIFY(!FileNameBytes::encode(QString(QChar(0xDC2F)), &out));
    // This would stand for "A", which decoding never escapes. Accepting it would give one file two
    // different texts.
    QVERIFY(!FileNameBytes::encode(QString(QChar(0xDC41)), &out));
    QVERIFY(FileNameBytes::encode(QString(QChar(0xDCFF)), &out) && out == "\xff");
}

// A pipe without a writer blocks whoever opens it for reading; a device may
// do anything when opened. No layer of the scan opens either.
void TestLayers::pipesAndDevicesAreNeverOpened()
{
    TestEnv env;
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    QDir().mkpath(root);
    const QByteArray pipe = QFile::encodeName(root + "/pipe.exe");
    QVERIFY(::mkfifo(pipe.constData(), 0644) == 0);
    QStringList names{"pipe.exe"};
    // Making a device node usually needs root, so an ordinary run tests the pipe alone.
    if (::mknod(QFile::encodeName(root + "/null.exe").constData(), S_IFCHR | 0644, makedev(1, 3)) ==
        0)
        names << "null.exe";
    else
        qInfo("no device node made here (%s): the pipe alone", strerror(errno));
    FatAttributes fat;
    NtfsAttributes ntfs;
    PeIconReader icons;
    VirtualDrives drives;
    drives.setAttributes(&fat);
    QVERIFY(drives.map('E', root, VirtualDrives::Removable));
    for (const QString &name : qAsConst(names))
    {
        const QString local = QFileInfo(root).canonicalFilePath() + "/" + name;
        const QString drivePath = "E:\\" + name;
        quint32 bits = 0;
        QByteArray bytes;
        ShellIcons::IconBitmap bitmap;
        // Starts as true, so that only a run that got through all the calls can clear it.
        bool anyRead = true;
        quint32 attributes = 0;
        QList<VirtualDrives::FindEntry> entries;
        const bool ended = ScanFixture::endsOnItsOwn(
            [&]() {
                // The chain stops at the first call that succeeds. In the expected case all of
                // them fail, so every one is really tried.
                anyRead = fat.read(local, &bits) || fat.write(local, DosAttributes::Hidden) ||
                          ntfs.read(local, &bits) || ntfs.write(local, DosAttributes::Hidden) ||
                          icons.iconCount(local) != 0 || icons.firstIcon(local, &bitmap) ||
                          drives.readBytes(drivePath, 0, 64, &bytes) ||
                          drives.attributesReadable(drivePath) ||
                          drives.setFileAttributes(drivePath, DosAttributes::Hidden);
                attributes = drives.fileAttributes(drivePath);
                drives.findFiles("E:\\", &entries);
            },
            {pipe}, 5000);
        QVERIFY2(ended, qPrintable(name + " was opened"));
        QVERIFY2(!anyRead, qPrintable(name));
        // Judged by its type alone: a plain file without DOS bits.
        QCOMPARE(attributes, quint32(DosAttributes::Normal));
        // Pipe and device still appear in the listing: they are not opened, but not hidden either.
        QCOMPARE(entries.size(), names.size());
    }
    // Removing a name does not open the file, so the pipe can be deleted like any other entry.
    QVERIFY(drives.deleteFile("E:\\pipe.exe"));
    QVERIFY(!QFileInfo::exists(root + "/pipe.exe"));
}

namespace {

// Bytes this process has read through read calls so far.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    // The value -1 means that the count is not available, and the test skips on it.
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
    {
        // The rchar line counts bytes returned by read calls, also those served from the page
        // cache, so a repeated read is not hidden by caching. The label is 6 characters long,
        // hence mid(6).
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// A large program on a slow stick must not be read whole, let alone once per
// question: only its headers and resources are read.
void TestLayers::largeProgramIsReadSparingly()
{
    TestEnv env;
    if (bytesReadSoFar() < 0)
        QSKIP("no /proc/self/io here");
    const QByteArray pixels(32 * 32 * 4, '\x5a');
    QByteArray image = PeFixture::programWithIcon(pixels);
    image += QByteArray(60 * 1024 * 1024, '\0'); // data appended after the image
    const QString program = env.path("setup.exe");
    QVERIFY(PeFixture::writeFile(program, image));
    image.clear();
    PeIconReader reader;
    // The count covers the whole process, so nothing but the reader's questions may stand between
    // the two samples.
    const qint64 before = bytesReadSoFar();
    QCOMPARE(reader.iconCount(program), 1);
    QCOMPARE(reader.versionInfoSize(program), 0u);
    ShellIcons::IconBitmap bitmap;
    QVERIFY(reader.firstIcon(program, &bitmap));
    const qint64 read = bytesReadSoFar() - before;
    QCOMPARE(bitmap.width, 32);
    // The limit is 2 MiB for all three questions together. Reading the file whole even once would
    // exceed 60 MiB.
    QVERIFY2(read < 2 * 1024 * 1024, qPrintable(QString::number(read)));
}

namespace {

int openDescriptors()
{
    // The descriptor that lists the folder may be counted too. It is so in every call, and the
    // tests use only differences.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
        .size();
}

} // namespace

// A tree far deeper than the folders kept open: moving up and down it still
// reaches every entry, with a bounded number of descriptors.
void TestLayers::deepFoldersKeepFewDescriptors()
{
    TestEnv env;
    MemoryDosAttributes store;
    VirtualDrives drives;
    drives.setAttributes(&store);
    const QString root = QFileInfo(env.path("e/.keep")).absolutePath();
    QDir().mkpath(root);
    QVERIFY(drives.map('E', root, VirtualDrives::Removable));
    // The tree is built with calls relative to an open folder, so no step needs the ever longer
    // full path.
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString drivePath = "E:";
    QStringList levels;
    for (int level = 0; level < 400 && fd >= 0; ++level)
    {
        const QByteArray name = "d" + QByteArray::number(level);
        QVERIFY(::mkdirat(fd, name.constData(), 0755) == 0);
        // If openat fails, close gets -1 and fails as well, so one check covers both calls.
        QVERIFY(::close(::openat(fd, "file.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0);
        // Stored before the name is added: levels[0] is "E:" and levels[2] is "E:\d0\d1".
        levels << drivePath;
        drivePath += "\\" + QString::fromLatin1(name);
        // The child is opened through its parent, so the parent can be closed only afterwards.
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    // The loop ends early when a folder cannot be opened. This check keeps the indexes used below
    // within the list.
    QVERIFY(fd >= 0);
    ::close(fd);
    const int before = openDescriptors();
    int most = 0;
    // Down, up, and down again, as a walk of sibling folders does.
    for (int i : {399, 0, 250, 10, 399, 200, 398, 1, 300})
    {
        QCOMPARE(drives.fileAttributes(levels.at(i) + "\\file.txt"),
                 quint32(DosAttributes::Normal));
        QList<VirtualDrives::FindEntry> entries;
        QVERIFY(drives.findFiles(levels.at(i) + "\\", &entries));
        // Each visited level holds file.txt and the next folder down.
        QCOMPARE(entries.size(), 2);
        most = qMax(most, openDescriptors() - before);
    }
    // The bound is far below the 400 levels, so keeping one descriptor open for each folder on the
    // way down would fail here.
    QVERIFY2(most <= 140, qPrintable(QString::number(most)));
    // Giving up the kept folders must bring the count back exactly, or a descriptor has leaked.
    drives.releaseFolders();
    QCOMPARE(openDescriptors(), before);
    // Qt cannot remove what lies past the path limit.
    QProcess::execute("rm", {"-rf", root});
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"

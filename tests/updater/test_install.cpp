/*
 * Runs the updater's install step against a throwaway installation and checks what it leaves on
 * disk, in the log, in the settings and in the recorded notifications. A test writes an old
 * installation and a waiting download, records that download, then runs a new VtAutoUpdater whose
 * process stopper and notifier are replaced by recorders. The failure tests hash the installation
 * before the run and expect equal hashes afterwards, from the same run or from a later recovery.
 * Tests that need a full disk or a killed install run it in a forked child under a file-size
 * limit, and the parent inspects the files once the child has ended.
 */
#include "InstallJournal.h"
#include "ProcessStopper.h"
#include "TestEnv.h"
#include "UpdateNotifier.h"
#include "UpdaterRun.h"
#include "VtAutoUpdater.h"
#include "Widget.h"
#include "ZipWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands in for the real stopper, so no process is ended. An empty list after a run shows that the
// install gave up before it reached the main program.
class RecordingStopper : public ProcessStopper
{
public:
    int stopProgram(const QString &executablePath) override
    {
        stopped.append(executablePath);
        return 0;
    }
    QStringList stopped;
};

// Keeps title and text as one string joined by "|", so a single comparison covers both, as in
// "提示|已更新到最新版本!".
class RecordingNotifier : public UpdateNotifier
{
public:
    void notify(const QString &title, const QString &text) override
    {
        shown.append(title + "|" + text);
    }
    QStringList shown;
};

// A file that cannot be opened yields "<missing>" rather than an empty array, so a comparison can
// tell an absent file from an empty one and shows which it was.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders and replaces earlier content. The file is closed on return, so its
// bytes are on disk before an install or a fork follows. A failed QVERIFY leaves only this helper;
// the calling test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A main program that records its start in the working folder.
QByteArray mainScript(const QByteArray &tag)
{
    // The ">>" appends, so a second start would show as a second line instead of hiding behind the
    // first.
    return "#!/bin/sh\necho " + tag + " >> started.txt\n";
}

// The installation's files; the record of started programs is left out.
QMap<QString, QByteArray> treeHashes(const QString &folder)
{
    // The started script writes its record in its own time. Hashing that file would make
    // before-and-after comparisons depend on how fast the script runs.
    return UpdaterRun::treeHashes(folder, {QStringLiteral("started.txt")});
}

// One ustar header and the data of one entry; type '0' is a file, '2' a link.
QByteArray tarEntry(const QByteArray &name, const QByteArray &data, char type = '0',
                    const QByteArray &linkTarget = QByteArray())
{
    // Fields that are not set below stay zero. Each put overwrites as many bytes as it writes, so
    // the header keeps its 512 bytes as long as every text fits its field.
    QByteArray header(512, '\0');
    const auto put = [&header](int at, const QByteArray &text) {
        header.replace(at, text.size(), text);
    };
    put(0, name);
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    // Sizes are octal text of eleven digits: the 10 bytes of "from a tar" become "00000000012".
    // Links carry no data, so their size is 0.
    put(124, QByteArray::number(type == '0' ? data.size() : 0, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    header[156] = type;
    put(157, linkTarget);
    put(257, "ustar");
    put(263, "00");
    // The checksum is defined with its own field counted as eight spaces, so the spaces must be in
    // place before the bytes are summed.
    put(148, "        ");
    int sum = 0;
    for (char c : header)
        sum += uchar(c);
    // The sum is stored as six octal digits, a zero byte and a space, which fills the eight bytes
    // exactly.
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0' + ' ');
    QByteArray out = header;
    if (type == '0')
    {
        out += data;
        // Data is padded to whole 512-byte blocks: 10 bytes get 502 zeros. The outer modulo keeps
        // data of exactly 512 bytes, or none at all, from getting a needless extra block.
        out += QByteArray((512 - data.size() % 512) % 512, '\0');
    }
    return out;
}

QByteArray tarEnd()
{
    // Two zero blocks of 512 bytes mark the end of a tar archive.
    return QByteArray(1024, '\0');
}

} // namespace

// Qt Test calls init() before and cleanup() after each test, and again for each row that a
// matching "_data" slot supplies, so no row sees another row's files.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nothingWaitingDoesNothing();
    void downloadWithoutPackageSucceeds();
    void packageReplacesAndStartsTheMain();
    void topLevelZipIsUnpackedAndDeleted();
    void selfReplacedAndBakGoneAfterInstall();
    void keptUpdaterIsRestoredBeforeItIsDeleted();
    void dotFilesOfThePackageAreInstalled();
    void failedCopyRollsBack_data();
    void failedCopyRollsBack();
    void archiveEntriesOutsideAreRefused_data();
    void archiveEntriesOutsideAreRefused();
    void damagedArchiveLeavesTheInstallation();
    void archiveOfOtherTypeOrWithLinksIsRefused_data();
    void archiveOfOtherTypeOrWithLinksIsRefused();
    void fullDiskDuringInstall_data();
    void fullDiskDuringInstall();
    void incompleteDownloadIsNotInstalled_data();
    void incompleteDownloadIsNotInstalled();
    void changedDownloadIsFetchedOnceMoreThenReported();
    void cutJournalRecordIsNeverReplayed_data();
    void cutJournalRecordIsNeverReplayed();

private:
    // Files below this folder are installed with the prefix dropped: package("plugins/filter.dat")
    // ends up at installed("plugins/filter.dat"). A file directly in the download folder is not
    // installed.
    QString package(const QString &relative) const
    {
        return UpdaterRun::downloadFolder() + "/VantrelAssist/" + relative;
    }
    QString installed(const QString &relative) const { return m_env->workDir() + "/" + relative; }
    QStringList log() const { return UpdaterRun::logMessages(installed("autoUpdate_error.log")); }
    // With recorded set, the record is made from the files as they are at this moment, so the
    // package must be complete before the call. Tests pass false when they made the record
    // themselves, want it to disagree with the files, or want none.
    void runInstall(bool recorded = true)
    {
        if (recorded)
            UpdaterRun::recordDownload(QStringLiteral("4.9.1"));
        // Each call uses a new updater, as a new program run would. The recorders have to be set
        // before installUpdate(), otherwise the real stopper and notifier could be used.
        VtAutoUpdater updater;
        updater.setProcessStopper(&m_stopper);
        updater.setNotifier(&m_notifier);
        updater.installUpdate();
    }

    // Owned by the fixture: created in init(), deleted in cleanup(), and valid only between the
    // two.
    TestEnv *m_env = nullptr;
    RecordingStopper m_stopper;
    RecordingNotifier m_notifier;
};

void TestInstall::init()
{
    m_env = new TestEnv;
    // The recorders live as long as the test object, so entries of the previous test or row must
    // be dropped here.
    m_stopper.stopped.clear();
    m_notifier.shown.clear();
    UpdaterRun::setSettings({{"mainStartWaitMs", 0}, {"quitDelayMs", 600000}});
}

void TestInstall::cleanup()
{
    // This also runs after a failed check, which returns early from its test, so the environment
    // is released either way.
    delete m_env;
    m_env = nullptr;
}

// Covers two kinds of "nothing": the run before the test makes the download folder must not log at
// all, while an empty folder gives exactly one line. Neither may stop the main program.
void TestInstall::nothingWaitingDoesNothing()
{
    runInstall();
    QVERIFY(log().isEmpty());
    QDir().mkpath(UpdaterRun::downloadFolder());
    runInstall();
    QCOMPARE(log(), QStringList{"：no install files"});
    QVERIFY(m_stopper.stopped.isEmpty());
}

// The only file lies beside the package folder, so there is nothing to copy, yet the run goes
// through all its steps and counts as a success.
void TestInstall::downloadWithoutPackageSucceeds()
{
    writeFile(UpdaterRun::downloadFolder() + "/readme.txt", "not installed");
    UpdaterRun::setSettings({{"downloadedVersion", "4.9.1"}});
    runInstall();

    QCOMPARE(m_stopper.stopped, QStringList{installed("VantrelAssist")});
    // Comparing the whole list pins the order as well: the main program is closed before files are
    // copied, and the download and backups are gone before it starts again.
    QCOMPARE(log(), QStringList({"：close main program", "：copy install files",
                                 "：install path" + m_env->workDir(),
                                 "：install after delete install and backup files",
                                 "：start main program"}));
    QCOMPARE(m_notifier.shown, QStringList{"提示|已更新到最新版本!"});
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QVERIFY(!QFileInfo::exists(installed("readme.txt")));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
    // Success moves the version from "downloadedVersion" to "version_Tool" and removes the first
    // key.
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.1"));
    QVERIFY(!UpdaterRun::setting("downloadedVersion").isValid());
}

// keep.txt is not part of the package, so its unchanged content shows that an install merges into
// the folder rather than replacing it.
void TestInstall::packageReplacesAndStartsTheMain()
{
    writeFile(installed("VantrelAssist"), mainScript("old"));
    QFile::setPermissions(installed("VantrelAssist"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(installed("keep.txt"), "untouched");
    writeFile(package("VantrelAssist"), mainScript("new"));
    writeFile(package("plugins/filter.dat"), "plugin data");
    runInstall();

    QCOMPARE(readAll(installed("VantrelAssist")), mainScript("new"));
    QCOMPARE(readAll(installed("plugins/filter.dat")), QByteArray("plugin data"));
    QCOMPARE(readAll(installed("keep.txt")), QByteArray("untouched"));
    // Downloads carry no modes: a script or ELF file gets its executable bits.
    QVERIFY(QFileInfo(installed("VantrelAssist")).isExecutable());
    // Plain data has neither a script's "#!" nor an ELF header, so it must not become executable.
    QVERIFY(!QFileInfo(installed("plugins/filter.dat")).isExecutable());
    // The main program is a separate process that may still be starting, so the check is repeated
    // until the line appears or the time runs out.
    QTRY_COMPARE(readAll(installed("started.txt")), QByteArray("new\n"));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
}

void TestInstall::topLevelZipIsUnpackedAndDeleted()
{
    // One archive entry replaces this file and the other adds a new one next to it, so both cases
    // of unpacking are covered.
    writeFile(installed("data/config.ini"), "old config");
    writeFile(package("bundle.zip"),
              ZipWriter::build({{"data/config.ini", "new config"}, {"data/new.txt", "added"}}));
    writeFile(package("plugins/sub.zip"), ZipWriter::build({{"inner.txt", "inside plugins"}}));
    runInstall();

    QVERIFY(log().contains("：install after delete install and backup files"));
    QCOMPARE(readAll(installed("data/config.ini")), QByteArray("new config"));
    QCOMPARE(readAll(installed("data/new.txt")), QByteArray("added"));
    QVERIFY(!QFileInfo::exists(installed("bundle.zip")));
    // An archive in a sub-folder unpacks into its own folder.
    QCOMPARE(readAll(installed("plugins/inner.txt")), QByteArray("inside plugins"));
    QVERIFY(!QFileInfo::exists(installed("plugins/sub.zip")));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
}

void TestInstall::selfReplacedAndBakGoneAfterInstall()
{
    writeFile(installed("VtUpdaterPro"), "old updater");
    // The name only begins like the updater's. It must be replaced like any other file and must
    // not leave a ".bak" behind.
    writeFile(installed("plugins/VtUpdaterPro-notes.txt"), "old notes");
    writeFile(package("VtUpdaterPro"), "new updater");
    writeFile(package("plugins/VtUpdaterPro-notes.txt"), "new notes");
    runInstall();
    QCOMPARE(readAll(installed("VtUpdaterPro")), QByteArray("new updater"));
    QCOMPARE(readAll(installed("plugins/VtUpdaterPro-notes.txt")), QByteArray("new notes"));
    // The kept copy of the updater goes with the journal; other names are no updater.
    QVERIFY(!QFileInfo::exists(installed("VtUpdaterPro.bak")));
    QVERIFY(!QFileInfo::exists(installed("plugins/VtUpdaterPro-notes.txt.bak")));

    // A ".bak" left by an earlier updater goes at the next start (no server: the run ends).
    writeFile(installed("VtUpdaterPro.bak"), "older updater");
    // Constructing the window is enough to remove the file; the check below follows without an
    // event loop having run.
    Widget window;
    QVERIFY(!QFileInfo::exists(installed("VtUpdaterPro.bak")));
    QCOMPARE(window.objectName(), QStringLiteral("Widget"));
    QCOMPARE(window.size(), QSize(400, 200));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!window.isVisible());
}

// An install cut off while it replaced the updater: the start does not delete
// the kept ".bak" before the journal is undone, it puts it back.
void TestInstall::keptUpdaterIsRestoredBeforeItIsDeleted()
{
    writeFile(installed("VtUpdaterPro"), "new updater, cut off");
    writeFile(installed("VtUpdaterPro.bak"), "old updater");
    const QString journal = m_env->root() + "/temp_back/install.journal";
    // The journal is written by hand: a 'V' record first, then an 'M' record that names the
    // updater. Undoing it moves the ".bak" back over the cut-off file. Were the ".bak" deleted
    // first, the old updater would be lost.
    writeFile(journal,
              InstallJournal::encode('V', "2") + InstallJournal::encode('M', "VtUpdaterPro"));
    Widget window;
    QVERIFY(log().contains("：roll back interrupted install"));
    QCOMPARE(readAll(installed("VtUpdaterPro")), QByteArray("old updater"));
    QVERIFY(!QFileInfo::exists(installed("VtUpdaterPro.bak")));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
}

// Qt's folder listings leave out names that begin with a dot unless hidden entries are asked for.
// Such files are therefore checked both at the top and in a sub-folder, next to a plain one.
void TestInstall::dotFilesOfThePackageAreInstalled()
{
    writeFile(package("visible.txt"), "v");
    writeFile(package(".portable"), "h");
    writeFile(package("data/.settings"), "s");
    runInstall();
    QVERIFY(log().contains("：install after delete install and backup files"));
    QCOMPARE(readAll(installed("visible.txt")), QByteArray("v"));
    QCOMPARE(readAll(installed(".portable")), QByteArray("h"));
    QCOMPARE(readAll(installed("data/.settings")), QByteArray("s"));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
}

void TestInstall::failedCopyRollsBack_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "read-only"
                                      << "Permission denied";
    QTest::newRow("folder in the way of a file") << "folder"
                                                 << "a folder is in the way of the file";
}

void TestInstall::failedCopyRollsBack()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    if (blocker == "read-only" && geteuid() == 0)
        QSKIP("root writes into read-only folders");

    writeFile(installed("VantrelAssist"), mainScript("old"));
    QFile::setPermissions(installed("VantrelAssist"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(installed("plugins/a.dat"), "old a");
    writeFile(package("VantrelAssist"), mainScript("new"));
    writeFile(package("plugins/a.dat"), "new a");
    writeFile(package("plugins/added.dat"), "added by the package");
    writeFile(package("newdir/deep/added.txt"), "added in a new folder");
    // This name sorts after all the others, so when files are copied in name order everything else
    // is already in place when the failure comes and has to be taken back.
    writeFile(package("zdata/locked.txt"), "cannot land");
    if (blocker == "read-only")
    {
        QDir().mkpath(installed("zdata"));
        // Without write permission on the folder no file can be created in it, although it can
        // still be listed and entered.
        QFile::setPermissions(installed("zdata"), QFile::ReadOwner | QFile::ExeOwner);
    }
    else
    {
        // Writing "inside" creates a folder named locked.txt, exactly where the package wants to
        // put a file.
        writeFile(installed("zdata/locked.txt/inside"), "a folder where the file goes");
    }
    UpdaterRun::setSettings({{"downloadedVersion", "4.9.1"}, {"version_Tool", "4.9.0"}});
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());
    runInstall();
    // Write permission is given back before the first check, because a failed check leaves the
    // function and the folder could then not be emptied by an ordinary user.
    QFile::setPermissions(installed("zdata"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Byte for byte as before: no file the package added stays behind.
    QCOMPARE(treeHashes(m_env->workDir()), before);

    // The last line shows that the main program is started after a failed install too; otherwise
    // the user would be left with it closed.
    QCOMPARE(log(), QStringList({"：close main program", "：copy install files",
                                 "：install path" + m_env->workDir(),
                                 "：install error zdata/locked.txt: " + reason, "：install failed",
                                 "：start main program"}));
    QVERIFY(m_notifier.shown.isEmpty());
    // The installation is back as it was and the old main program starts.
    QCOMPARE(readAll(installed("VantrelAssist")), mainScript("old"));
    QCOMPARE(readAll(installed("plugins/a.dat")), QByteArray("old a"));
    QVERIFY(QFileInfo(installed("VantrelAssist")).isExecutable());
    QTRY_COMPARE(readAll(installed("started.txt")), QByteArray("old\n"));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
    // A failed install records nothing: the next run downloads it again.
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.0"));
}

void TestInstall::archiveEntriesOutsideAreRefused_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("parent") << QByteArray("../evil");
    // From the unpacking folder this goes into data, back out, and then one level up, so it ends
    // at the same place as "../evil" without starting with "..".
    QTest::newRow("nested parent") << QByteArray("data/../../evil");
    QTest::newRow("absolute") << QByteArray("/tmp/evil");
}

void TestInstall::archiveEntriesOutsideAreRefused()
{
    QFETCH(QByteArray, entry);
    writeFile(installed("data/config.ini"), "old config");
    // The first entry is harmless. The old config must still be there afterwards, so one bad entry
    // voids the whole archive and not just itself.
    writeFile(package("bundle.zip"),
              ZipWriter::build({{"data/config.ini", "new config"}, {entry, "escaped"}}));
    runInstall();

    QVERIFY(log().contains("：install failed"));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/evil"));
    QVERIFY(!QFileInfo::exists("/tmp/evil"));
    QCOMPARE(readAll(installed("data/config.ini")), QByteArray("old config"));
    QVERIFY(!QFileInfo::exists(installed("bundle.zip")));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
}

void TestInstall::damagedArchiveLeavesTheInstallation()
{
    writeFile(installed("a.txt"), "old a");
    writeFile(installed("data/config.ini"), "old config");
    // a.txt and zz_added.txt lie on either side of bundle.zip in name order. The comparison of the
    // whole tree therefore also covers plain files, whichever side of the archive is handled
    // first.
    writeFile(package("a.txt"), "new a");
    QByteArray zip = ZipWriter::build({{"data/config.ini", "new config"},
                                       {"data/new.txt", "added by the archive"},
                                       {"data/zbroken.txt", "DAMAGED-CONTENT"}});
    // Both texts have 15 bytes, so the sizes and offsets in the archive stay right and only the
    // entry's checksum disagrees. This needs the entry to be stored uncompressed, or the text
    // would not be found.
    zip.replace("DAMAGED-CONTENT", "DAMAGED-CONTEXT");
    writeFile(package("bundle.zip"), zip);
    writeFile(package("zz_added.txt"), "added after the archive");
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());
    runInstall();

    QVERIFY(log().contains("：install failed"));
    QVERIFY(m_notifier.shown.isEmpty());
    QCOMPARE(treeHashes(m_env->workDir()), before);
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
}

void TestInstall::archiveOfOtherTypeOrWithLinksIsRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    // A well-formed tar with a harmless file: only the mismatch between content and name can be
    // the reason to refuse it.
    QTest::newRow("tar named .zip") << tarEntry("data/new.txt", "from a tar") + tarEnd();
    QTest::newRow("tar with a link named .zip") << tarEntry("data/new.txt", "from a tar") +
                                                       tarEntry("data/escape", {}, '2', "/etc") +
                                                       tarEnd();
    // Type '1' is a hard link. Its target lies inside the archive itself, and it must be refused
    // all the same.
    QTest::newRow("tar with a hard link named .zip")
        << tarEntry("data/new.txt", "from a tar") + tarEntry("data/hard", {}, '1', "data/new.txt") +
               tarEnd();
    // In a zip the Unix mode makes an entry a symbolic link, and the entry's data, here "/etc", is
    // the link's target.
    QTest::newRow("zip with a link")
        << ZipWriter::build({{"data/new.txt", "from a zip"}, {"data/escape", "/etc"}},
                            {{"data/escape", S_IFLNK | 0777}});
}

void TestInstall::archiveOfOtherTypeOrWithLinksIsRefused()
{
    QFETCH(QByteArray, archive);
    writeFile(installed("data/config.ini"), "old config");
    writeFile(package("bundle.zip"), archive);
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());
    runInstall();

    QVERIFY(log().contains("：install failed"));
    QVERIFY(m_notifier.shown.isEmpty());
    QCOMPARE(treeHashes(m_env->workDir()), before);
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
}

void TestInstall::fullDiskDuringInstall_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("last file cannot be written") << false;
    QTest::newRow("install killed half-way") << true;
}

// The last, large file meets a file-size limit: the install fails and takes
// everything back, or (when the limit's signal kills it) the next run does.
void TestInstall::fullDiskDuringInstall()
{
    QFETCH(bool, killed);
    writeFile(installed("VantrelAssist"), mainScript("old"));
    writeFile(installed("VtUpdaterPro"), "old updater");
    writeFile(installed("plugins/a.dat"), "old a");
    writeFile(package("VantrelAssist"), mainScript("new"));
    writeFile(package("VtUpdaterPro"), "new updater");
    writeFile(package("plugins/a.dat"), "new a");
    writeFile(package("plugins/added.dat"), "added");
    // At 256 KiB this file is four times the 64 KiB limit set in the child, while the other files
    // are a few bytes each and fit.
    writeFile(package("zz/big.bin"), QByteArray(256 * 1024, 'b'));
    // Record and settings are written by the parent before the fork, so the limit cannot touch
    // them.
    UpdaterRun::recordDownload(QStringLiteral("4.9.1"));
    UpdaterRun::setSettings({{"version_Tool", "4.9.0"}});
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());

    // A lowered hard limit cannot be raised again by an ordinary process, and the signal may kill
    // the process that meets it. The install therefore runs in a child, and the test program keeps
    // its own limits.
    const pid_t child = fork();
    if (child == 0)
    {
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Ignored, the signal turns into a failed write that the install can handle. With the
        // default action the process dies in the middle of the copy and has no chance to clean up.
        signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        runInstall(false);
        // The child's notifier is a copy the parent cannot see, so the exit code reports it: 3 if
        // anything was shown, otherwise 0. _exit() skips the test framework's own shutdown, which
        // belongs to the parent.
        _exit(m_notifier.shown.isEmpty() ? 0 : 3);
    }
    int status = 0;
    // The files may be inspected only after the child has ended.
    QCOMPARE(waitpid(child, &status, 0), child);
    if (!killed)
    {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(log().contains("：install failed"));
        QCOMPARE(treeHashes(m_env->workDir()), before);
        QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
        QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.0"));
        return;
    }
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    // Proves that the killed run really left changes behind; without it the recovery check below
    // could pass with nothing to undo.
    QVERIFY(treeHashes(m_env->workDir()) != before);

    // Without the download the next run only takes the install back.
    QDir(UpdaterRun::downloadFolder()).removeRecursively();
    runInstall(false);
    QVERIFY(log().contains("：roll back interrupted install"));
    QCOMPARE(treeHashes(m_env->workDir()), before);
    QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.0"));
}

void TestInstall::incompleteDownloadIsNotInstalled_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no record") << "none"
                               << "no record";
    QTest::newRow("file shorter than recorded") << "short"
                                                << "size of VantrelAssist/libcore.so";
    QTest::newRow("file not in the record") << "extra"
                                            << "not recorded VantrelAssist/stray.txt";
    QTest::newRow("hidden file not in the record") << "hidden"
                                                   << "not recorded VantrelAssist/.stray";
    // The changed text has the same 13 bytes as the recorded one, so a size check passes and only
    // the hash can tell them apart.
    QTest::newRow("one byte changed between the runs") << "changed"
                                                       << "sha256 of VantrelAssist/libcore.so";
}

void TestInstall::incompleteDownloadIsNotInstalled()
{
    QFETCH(QString, record);
    QFETCH(QString, reason);
    writeFile(installed("VantrelAssist"), mainScript("old"));
    writeFile(package("VantrelAssist"), mainScript("new"));
    writeFile(package("libcore.so"), "whole library");
    // The record is made while the files are whole; the changes below come after it, so that
    // record and files disagree.
    if (record != "none")
        UpdaterRun::recordDownload(QStringLiteral("4.9.1"));
    // "short" leaves 5 of the 13 recorded bytes. The two stray files are whole but unknown to the
    // record, one of them hidden from a plain folder listing.
    if (record == "short")
        writeFile(package("libcore.so"), "whole");
    else if (record == "extra")
        writeFile(package("stray.txt"), "left by a killed run");
    else if (record == "hidden")
        writeFile(package(".stray"), "left by a killed run");
    else if (record == "changed")
        writeFile(package("libcore.so"), "whole librarz");
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());
    UpdaterRun::setSettings({{"downloadedVersion", "4.9.1"}, {"version_Tool", "4.9.0"}});
    // Recording here would make the record fit the altered files, or create one for the "none"
    // row, and the install would go through.
    runInstall(false);

    QCOMPARE(log(), QStringList{"：install files incomplete " + reason});
    // The check comes before anything is touched: a refused download must not even close the main
    // program.
    QVERIFY(m_stopper.stopped.isEmpty());
    QVERIFY(m_notifier.shown.isEmpty());
    QCOMPARE(treeHashes(m_env->workDir()), before);
    // What is left is removed, so the next check downloads it again.
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.0"));
}

// A download whose files no longer match their record is removed and fetched
// again; when the same version fails its check a second time the user is told
// and that version is not fetched again.
void TestInstall::changedDownloadIsFetchedOnceMoreThenReported()
{
    writeFile(installed("VantrelAssist"), mainScript("old"));
    const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());
    UpdaterRun::setSettings({{"version_Tool", "4.9.0"}});
    for (int round = 1; round <= 2; ++round)
    {
        // A refused download is deleted, so each round has to build it anew, as a second fetch
        // would.
        writeFile(package("libcore.so"), "whole library");
        UpdaterRun::recordDownload(QStringLiteral("4.9.1"));
        writeFile(package("libcore.so"), "whole librarz");
        runInstall(false);
        QCOMPARE(treeHashes(m_env->workDir()), before);
        QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
        // Round 1 expects no message and round 2 expects one. Each round uses a new updater, so
        // the first failure has to be remembered outside that object.
        QCOMPARE(m_notifier.shown.size(), round - 1);
    }
    QCOMPARE(m_notifier.shown, QStringList{"提示|更新文件两次校验失败，新版本没有安装。"});
    QCOMPARE(UpdaterRun::setting("failedCheckVersion").toString(), QStringLiteral("4.9.1"));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.0"));
}

void TestInstall::cutJournalRecordIsNeverReplayed_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("install fails") << false;
    QTest::newRow("install killed by the limit") << true;
}

// The journal meets a full disk (a file-size limit) at every byte of its first
// record, the one of a file added beside the user's "data/config.ini". The cut
// record "A data%2Fconfig.ini" is never taken back as if it named that file.
void TestInstall::cutJournalRecordIsNeverReplayed()
{
    QFETCH(bool, killed);
    // The bytes the journal should begin with: the 'V' record, then the 'A' record of the added
    // file. Their total length sets the range of limits below.
    const QByteArray journal =
        InstallJournal::encode('V', "2") + InstallJournal::encode('A', "data/config.ini.default");
    // Without a log the journal is the first file the install writes.
    QDir().mkpath(installed("autoUpdate_error.log"));
    // Each limit is smaller than the two records together, so the second is never whole. Small
    // sizes cut the 'V' record, larger ones the 'A' record. At journal.size() both would fit,
    // which is a different case.
    for (int size = 1; size < journal.size(); ++size)
    {
        QDir(m_env->root() + "/temp_back").removeRecursively();
        writeFile(installed("data/config.ini"), "[user]\nkept=1\n");
        writeFile(package("data/config.ini.default"), "[user]\nkept=0\n");
        UpdaterRun::recordDownload(QStringLiteral("4.9.1"));
        const QMap<QString, QByteArray> before = treeHashes(m_env->workDir());

        const pid_t child = fork();
        if (child == 0)
        {
            // A write that crosses the limit is shortened to the bytes that fit, and the next one
            // fails or raises the signal. That is how a partial record reaches the disk.
            const rlimit limit{rlim_t(size), rlim_t(size)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            runInstall(false);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        if (killed)
        {
            // The sizes are not separate data rows, so the message names the one that failed.
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ,
                     qPrintable(QString::number(size)));
            // The parent has no limit, so recovery can work freely. It must report success at
            // every cut, even when a single byte of the journal was written.
            VtAutoUpdater updater;
            QVERIFY(updater.recoverInterruptedInstall());
        }
        // Undoing an 'A' record takes the added file away. Read as a whole record, the cut name
        // would remove the user's file, and readAll() would return "<missing>" here.
        QCOMPARE(readAll(installed("data/config.ini")), QByteArray("[user]\nkept=1\n"));
        QCOMPARE(treeHashes(m_env->workDir()), before);
        QVERIFY(!QFileInfo::exists(m_env->root() + "/temp_back"));
    }
}

// The macro's main() creates the application object that the Widget windows need. The moc output
// is included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestInstall)
#include "test_install.moc"

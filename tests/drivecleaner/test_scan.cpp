/*
 * Builds small virtual drives and checks which programs and shortcuts the scan deletes and which
 * hidden folders it restores. Cases either judge one path directly with JudgeEntry or run a whole
 * scan through scanFolder, which waits for the scan thread before results are read. The outcome is
 * taken from the shared ScanState counters, the log, the folder attributes and the lines kept by
 * RecordingScanView. A case creates its ScanFixture before it touches the scan code, and its
 * expected counts start from zero.
 */
#include "FolderVirusScan.h"
#include "RecordingScanView.h"
#include "ScanFixture.h"
#include "ScanState.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const quint32 kHidden = DosAttributes::Hidden;
// A folder counts as hidden by the virus when both bits are set; the row "folder only hidden" uses
// kHidden to show that one is not enough.
const quint32 kHiddenSystem = DosAttributes::Hidden | DosAttributes::System;

// Needs both bits, so the negated form also accepts a folder that kept one of them. Cases that
// demand a full restore compare the masked value with 0 instead.
bool hiddenSystem(quint32 attributes)
{
    return (attributes & kHiddenSystem) == kHiddenSystem;
}

ScanState &state()
{
    return ScanState::instance();
}

// Runs a scan to its end. A view passed in supplies the folder text itself, so it must have been
// built with the same folder; the argument serves only the view made here. That local view
// outlives the scan because the thread is joined before the return.
void scanFolder(const QString &folder, RecordingScanView *view = nullptr)
{
    RecordingScanView own(folder);
    RecordingScanView *used = view ? view : &own;
    // A failure here leaves this helper but not the calling test, which goes on to its own checks.
    QVERIFY(StartScan(used->folderText(), used));
    JoinScanThread();
}

} // namespace

class TestScan : public QObject
{
    Q_OBJECT

private slots:
    void disguisedProgramJudgedBeforeItsFolder();
    void listingOrderDecidesNothing_data();
    void listingOrderDecidesNothing();
    void shortcutBesideHiddenFolderIsDeleted();
    void ruleAConditions_data();
    void ruleAConditions();
    void skipListAndDriveTypes();
    void readOnlyProgramStaysWhileItsFolderIsRestored();
    void statusTexts_data();
    void statusTexts();
    void emptyFolderTextStartsNothing();
    void outbreakSignatureIsKeptAcrossScans();
    void runningDisguisedProgramEndsBeforeTheWalk();
    void linksAreNeverFollowed();
};

void TestScan::disguisedProgramJudgedBeforeItsFolder()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Photos", kHiddenSystem);
    f.disguisedProgram("E:\\Photos.exe", 0x00ABCDEF);
    RecordingScanView view;

    // The 1 is no verdict: shortcutBesideHiddenFolderIsDeleted gets it for a file left in place as
    // well.
    QCOMPARE(JudgeEntry("E:\\Photos.exe", &view), 1);
    QVERIFY(!f.exists("E:\\Photos.exe"));
    // The path appears twice, once for the deleted program and once for the restored folder, which
    // is logged under the program that led to it.
    QCOMPARE(f.logLines(), QStringList({"E:\\Photos.exe", "E:\\Photos.exe"}));
    QCOMPARE(state().killed.load(), 1);
    QCOMPARE(state().repaired.load(), 1);
    QCOMPARE(state().scanned.load(), 1);
    QCOMPARE(f.attributes("E:\\Photos") & kHiddenSystem, 0u);
    QVERIFY(f.exists("E:\\Photos"));
    QCOMPARE(view.statusLines(), QStringList{"已扫描1个文件，查杀1个病毒，修复1个文件夹。"});
    QCOMPARE(view.paths(), QStringList{"E:\\Photos.exe"});
    // The first suspect with an icon sets the outbreak signature.
    QVERIFY(state().outbreakIconSignature != 0u);
}

// With its own icon the program is recognised by the hidden folder beside it, so this row fails if
// the folder is restored too early. With a known folder icon the program is suspect by itself, and
// the outcome must be the same.
void TestScan::listingOrderDecidesNothing_data()
{
    QTest::addColumn<bool>("folderIcon");
    QTest::newRow("own icon") << false;
    QTest::newRow("known folder icon") << true;
}

void TestScan::listingOrderDecidesNothing()
{
    QFETCH(bool, folderIcon);
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Photos", kHiddenSystem);
    const QString exe = f.file("E:\\Photos.exe", ScanFixture::peImage());
    f.icons.set(exe, folderIcon ? ScanFixture::iconWithSignature(KnownFolderIconSignatures[2])
                                : FakeShellIcons::icon(0x123456));
    // Checks the fixture first: the made icon must really yield the wanted signature, or the row
    // would test nothing.
    if (folderIcon)
        QCOMPARE(IconSignature("E:\\Photos.exe"), KnownFolderIconSignatures[2]);
    f.file("E:\\Photos.lnk", "a shortcut to the virus");

    RecordingScanView view("E:\\");
    scanFolder("E:\\", &view);
    // The folder is listed first, but restored only once its whole listing
    // was judged: the program and the shortcut beside it are still taken.
    QCOMPARE(view.paths(), QStringList({"E:\\Photos", "E:\\Photos.exe", "E:\\Photos.lnk"}));
    QCOMPARE(f.attributes("E:\\Photos") & kHiddenSystem, 0u);
    QVERIFY(!f.exists("E:\\Photos.exe"));
    QVERIFY(!f.exists("E:\\Photos.lnk"));
    // The program and the shortcut make 2, the folder makes the one repair, and together they are
    // the 3 scanned entries of the status line.
    QCOMPARE(state().killed.load(), 2);
    QCOMPARE(state().repaired.load(), 1);
    // Here the folder is logged under its own path and last, since it is restored after its
    // neighbours were judged.
    QCOMPARE(f.logLines(), QStringList({"E:\\Photos.exe", "E:\\Photos.lnk", "E:\\Photos"}));
    QCOMPARE(view.statusLines().last(),
             QStringLiteral("已扫描3个文件，查杀2个病毒，修复1个文件夹。"));
    QCOMPARE(state().completed.load(), 1);
    QCOMPARE(state().running.load(), 0);
}

void TestScan::shortcutBesideHiddenFolderIsDeleted()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Photos", kHiddenSystem);
    f.file("E:\\Photos.lnk", "not a shortcut at all, and no program");
    f.file("E:\\Other.LNK", "no folder beside it");
    QCOMPARE(JudgeEntry("E:\\Photos.lnk", nullptr), 1);
    QCOMPARE(JudgeEntry("E:\\Other.LNK", nullptr), 1);
    QVERIFY(!f.exists("E:\\Photos.lnk"));
    QVERIFY(f.exists("E:\\Other.LNK"));
    QCOMPARE(state().killed.load(), 1);
    QCOMPARE(state().repaired.load(), 1);
}

// A program with its own icon is deleted if a folder of the same name is hidden and system, it has
// one icon and no version resource, and it is not below the Temp or WINDOWS folder. A known folder
// icon outweighs the version resource and needs no matching folder, but ".dll" in the path still
// spares the file.
void TestScan::ruleAConditions_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");
    QTest::addColumn<quint32>("versionSize");
    QTest::addColumn<int>("icons");
    QTest::addColumn<quint32>("signature"); // 0: own icon
    QTest::addColumn<bool>("deleted");

    QTest::newRow("disguise") << "E:\\Docs"
                              << "E:\\Docs.exe" << 0u << 1 << 0u << true;
    QTest::newRow("with a version resource") << "E:\\Docs"
                                             << "E:\\Docs.exe" << 1200u << 1 << 0u << false;
    QTest::newRow("version resource, known icon")
        << "E:\\Docs"
        << "E:\\Docs.exe" << 1200u << 1 << KnownFolderIconSignatures[0] << true;
    QTest::newRow("two icons") << "E:\\Docs"
                               << "E:\\Docs.exe" << 0u << 2 << 0u << false;
    QTest::newRow("below \\Temp") << "E:\\Temp\\Docs"
                                  << "E:\\Temp\\Docs.exe" << 0u << 1 << 0u << false;
    QTest::newRow("below \\WINDOWS") << "E:\\WINDOWS\\Docs"
                                     << "E:\\WINDOWS\\Docs.exe" << 0u << 1 << 0u << false;
    // The folder column is filled because the test always creates one; its name does not match the
    // program.
    QTest::newRow("known icon, no folder")
        << "E:\\Elsewhere"
        << "E:\\Docs.exe" << 0u << 1 << KnownFolderIconSignatures[3] << true;
    QTest::newRow("known icon, .dll in the path")
        << "E:\\Elsewhere"
        << "E:\\x.dll\\Docs.exe" << 0u << 1 << KnownFolderIconSignatures[1] << false;
    // Has the same columns as "disguise" apart from the result. The difference is made in
    // ruleAConditions, which looks for this row name, so the two must be renamed together.
    QTest::newRow("folder only hidden") << "E:\\Docs"
                                        << "E:\\Docs.exe" << 0u << 1 << 0u << false;
}

void TestScan::ruleAConditions()
{
    QFETCH(QString, folder);
    QFETCH(QString, program);
    QFETCH(quint32, versionSize);
    QFETCH(int, icons);
    QFETCH(quint32, signature);
    QFETCH(bool, deleted);
    ScanFixture f;
    f.mapDrive('E');
    f.folder(folder,
             QString(QTest::currentDataTag()) == "folder only hidden" ? kHidden : kHiddenSystem);
    FakeShellIcons::Entry entry =
        signature ? ScanFixture::iconWithSignature(signature) : FakeShellIcons::icon(0x445566);
    // Rows override these two fields for both kinds of icon, and the entry is completed before it
    // is registered.
    entry.versionSize = versionSize;
    entry.iconCount = icons;
    f.icons.set(f.file(program, ScanFixture::peImage()), entry);

    JudgeEntry(program, nullptr);
    QCOMPARE(!f.exists(program), deleted);
    QCOMPARE(state().killed.load(), deleted ? 1 : 0);
}

// Scanning all drives covers C, D and E here. RECYCLER and Templates are left as they are, the
// latter even below another folder, while $Recycle.Bin and Backup are restored, which makes the 2
// repairs.
void TestScan::skipListAndDriveTypes()
{
    ScanFixture f;
    f.mapDrive('C');
    f.mapDrive('D');
    f.mapDrive('E');
    f.mapDrive('F', VirtualDrives::Removable);
    f.folder("C:\\RECYCLER", kHiddenSystem);
    f.folder("C:\\$Recycle.Bin", kHiddenSystem);
    f.folder("D:\\Data\\Templates", kHiddenSystem);
    f.folder("E:\\Backup", kHiddenSystem);
    f.folder("F:\\Stick", kHiddenSystem);
    f.disguisedProgram("F:\\Stick.exe");

    RecordingScanView view(kScanAllDrivesText);
    scanFolder(kScanAllDrivesText, &view);
    QVERIFY(hiddenSystem(f.attributes("C:\\RECYCLER")));
    QVERIFY(hiddenSystem(f.attributes("D:\\Data\\Templates")));
    QVERIFY(!hiddenSystem(f.attributes("C:\\$Recycle.Bin")));
    QVERIFY(!hiddenSystem(f.attributes("E:\\Backup")));
    QCOMPARE(state().repaired.load(), 2);
    QCOMPARE(state().completed.load(), 1);
    // The removable drive is not walked in this mode.
    QVERIFY(hiddenSystem(f.attributes("F:\\Stick")));
    QVERIFY(f.exists("F:\\Stick.exe"));
    for (const QString &path : view.paths())
        QVERIFY2(!path.startsWith("F:"), qPrintable(path));

    // Chosen as the folder, it is walked.
    state().completed = 0;
    scanFolder("F:\\");
    QVERIFY(!hiddenSystem(f.attributes("F:\\Stick")));
    QCOMPARE(state().completed.load(), 1);
}

void TestScan::readOnlyProgramStaysWhileItsFolderIsRestored()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Photos", kHiddenSystem);
    f.disguisedProgram("E:\\Photos.exe");
    // The attribute makes the deletion fail, which must not keep the folder from being restored.
    f.setAttributes("E:\\Photos.exe", DosAttributes::ReadOnly);
    JudgeEntry("E:\\Photos.exe", nullptr);
    QVERIFY(f.exists("E:\\Photos.exe"));
    QCOMPARE(state().killed.load(), 0);
    QCOMPARE(state().repaired.load(), 1);
    // Told as left behind, not as "no virus".
    QCOMPARE(state().remaining.load(), 1);
    QCOMPARE(f.attributes("E:\\Photos") & kHiddenSystem, 0u);
    // One line instead of the two of a successful deletion: the restored folder is logged, the
    // program that stayed is not.
    QCOMPARE(f.logLines(), QStringList{"E:\\Photos.exe"});
}

// The text names the scanned count, then the killed viruses and the repaired folders, leaving out
// a part whose count is zero. If both are zero it says that nothing unusual was found.
void TestScan::statusTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << "plain"
                             << "已扫描1个文件，未发现异常。";
    QTest::newRow("killed") << "icon"
                            << "已扫描1个文件，查杀1个病毒。";
    QTest::newRow("repaired") << "folder"
                              << "已扫描1个文件，修复1个文件夹。";
    QTest::newRow("both") << "disguise"
                          << "已扫描1个文件，查杀1个病毒，修复1个文件夹。";
}

void TestScan::statusTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    ScanFixture f;
    f.mapDrive('E');
    QString judged = "E:\\Thing.exe";
    if (kind == "plain")
    {
        f.file(judged, "text");
    }
    else if (kind == "icon")
    {
        // The known icon is enough for a deletion without a folder, so the repair part stays out
        // of the text.
        f.icons.set(f.file(judged, ScanFixture::peImage()),
                    ScanFixture::iconWithSignature(KnownFolderIconSignatures[1]));
    }
    else if (kind == "folder")
    {
        // The folder itself is judged here, and the text counts it as one scanned file.
        judged = "E:\\Backup";
        f.folder(judged, kHiddenSystem);
    }
    else
    {
        f.folder("E:\\Thing", kHiddenSystem);
        f.disguisedProgram(judged);
    }
    RecordingScanView view;
    JudgeEntry(judged, &view);
    QCOMPARE(view.statusLines(), QStringList{text});
    QCOMPARE(view.paths(), QStringList{judged});
}

void TestScan::emptyFolderTextStartsNothing()
{
    ScanFixture f;
    f.mapDrive('E');
    // An unusual value set beforehand shows that a refused start does not reset the counters. The
    // empty call list below shows that no process was looked at either.
    state().killed = 7;
    RecordingScanView view;
    QVERIFY(!StartScan(QString(), &view));
    QCOMPARE(state().killed.load(), 7);
    QVERIFY(f.processes.calls().isEmpty());
}

// The signature is 0 until the first suspect sets it. After that neither a complete scan nor a
// suspect with another icon may replace it.
void TestScan::outbreakSignatureIsKeptAcrossScans()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\one\\Photos", kHiddenSystem);
    f.disguisedProgram("E:\\one\\Photos.exe", 0x111111);
    f.folder("E:\\two\\Music", kHiddenSystem);
    f.disguisedProgram("E:\\two\\Music.exe", 0x222222);
    // Empty on purpose, so this scan meets nothing that could set a signature.
    f.folder("E:\\three");
    // Taken before judging, because the file is gone afterwards.
    const quint32 first = IconSignature("E:\\one\\Photos.exe");
    // If both icons had the same signature, the last comparison could not tell whether it was
    // replaced.
    QVERIFY(first != 0 && first != IconSignature("E:\\two\\Music.exe"));

    QCOMPARE(state().outbreakIconSignature.load(), 0u);
    JudgeEntry("E:\\one\\Photos.exe", nullptr);
    QCOMPARE(state().outbreakIconSignature.load(), first);
    scanFolder("E:\\three");
    QCOMPARE(state().outbreakIconSignature.load(), first);
    JudgeEntry("E:\\two\\Music.exe", nullptr);
    QVERIFY(!f.exists("E:\\two\\Music.exe"));
    QCOMPARE(state().outbreakIconSignature.load(), first);
}

// Windows does not delete the file of a running program, so the process must end first. Process 42
// runs the disguised program and is ended; 43 runs a program without a hidden folder beside it and
// goes on.
void TestScan::runningDisguisedProgramEndsBeforeTheWalk()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Photos", kHiddenSystem);
    f.disguisedProgram("E:\\Photos.exe");
    f.file("E:\\tool.exe", ScanFixture::peImage());
    f.processes.add(42, "E:\\Photos.exe");
    f.processes.add(43, "E:\\tool.exe");
    f.processes.add(44, "E:\\Photos.exe", false);

    RecordingScanView view("E:\\");
    scanFolder("E:\\", &view);
    QVERIFY(f.processes.process(42).terminated);
    QVERIFY(!f.processes.process(43).terminated);
    QVERIFY(f.processes.calls().contains("open 42 1f0fff"));
    QVERIFY(f.processes.calls().contains("terminate 42 0"));
    // Handles opened while looking at the processes must be closed again, including those of
    // processes left running.
    QCOMPARE(f.processes.openHandles(), 0);
    QVERIFY(!f.exists("E:\\Photos.exe"));
    // Deleted and restored by the process scan; the walk finds nothing more.
    QCOMPARE(f.logLines(), QStringList({"E:\\Photos.exe", "E:\\Photos.exe"}));
    QCOMPARE(state().killed.load(), 1);
    QCOMPARE(state().repaired.load(), 1);
    // Photos.exe is missing because it was deleted before the walk listed the drive. The process
    // scan adds a status line, but no path to this list.
    QCOMPARE(view.paths(), QStringList({"E:\\Photos", "E:\\tool.exe"}));
    QCOMPARE(view.statusLines().first(),
             QStringLiteral("已扫描1个文件，查杀1个病毒，修复1个文件夹。"));
    // The process scan does not set the outbreak signature.
    QCOMPARE(state().outbreakIconSignature.load(), 0u);
}

// Puts a hidden folder and a program with a known icon outside the mapped drive, where they would
// be changed if reached, and then offers links to them. The walk, the process scan and direct
// judging must each leave them alone.
void TestScan::linksAreNeverFollowed()
{
    ScanFixture f;
    f.mapDrive('E');
    // absolutePath drops the last part, so this is the folder that would hold .keep.
    const QString outside = QFileInfo(f.env.path("outside/.keep")).absolutePath();
    QDir().mkpath(outside + "/Photos");
    QDir().mkpath(outside + "/Backup");
    f.attributeStore.set(outside + "/Photos", kHiddenSystem);
    f.attributeStore.set(outside + "/Backup", kHiddenSystem);
    QFile exe(outside + "/Photos.exe");
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write(ScanFixture::peImage());
    exe.close();
    f.icons.set(outside + "/Photos.exe",
                ScanFixture::iconWithSignature(KnownFolderIconSignatures[0]));

    f.folder("E:\\Music", kHiddenSystem);
    QVERIFY(QFile::link(outside, f.local("E:\\link")));
    // The name matches the hidden folder Music and the target has a known icon, so being a link is
    // what spares it.
    QVERIFY(QFile::link(outside + "/Photos.exe", f.local("E:\\Music.exe")));
    f.processes.add(7, "E:\\link\\Photos.exe");

    scanFolder("E:\\");
    // Reached by name, a path through a link is refused too.
    JudgeEntry("E:\\link\\Photos.exe", nullptr);
    // Backup is hidden and system, so a judgement that went through the link would restore it.
    JudgeEntry("E:\\link\\Backup", nullptr);
    JudgeEntry("E:\\Music.exe", nullptr);

    QVERIFY(QFileInfo::exists(outside + "/Photos.exe"));
    QVERIFY(QFileInfo(f.local("E:\\Music.exe")).isSymLink());
    QCOMPARE(f.attributeStore.get(outside + "/Photos"), kHiddenSystem);
    QCOMPARE(f.attributeStore.get(outside + "/Backup"), kHiddenSystem);
    QVERIFY(!f.processes.process(7).terminated);
    QCOMPARE(state().killed.load(), 0);
    // The real folder beside the link is still restored.
    QCOMPARE(f.attributes("E:\\Music") & kHiddenSystem, 0u);
    const QString linkLocal = f.local("E:\\link");
    const QString linkedExe = f.local("E:\\Music.exe");
    // Unchanged files are not proof enough: neither the attribute store nor the icon source may
    // even have been asked about a path outside or through a link.
    for (const QStringList &seen : {f.attributeStore.seenPaths(), f.icons.seenPaths()})
    {
        for (const QString &path : seen)
        {
            QVERIFY2(!path.startsWith(outside), qPrintable(path));
            QVERIFY2(!path.startsWith(linkLocal) && path != linkedExe, qPrintable(path));
        }
    }
}

// Creates an application object without a GUI, which suffices because RecordingScanView takes the
// place of a window.
QTEST_GUILESS_MAIN(TestScan)
#include "test_scan.moc"

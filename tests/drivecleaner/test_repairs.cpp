/*
 * Runs the repairs that follow a scan against the drives, icons, processes and registry of a
 * ScanFixture, then checks which files, processes and registry values are left. The repair
 * functions take no arguments: they find their input in the fixture and in the ScanState
 * singleton, which holds the outbreak signature and the stop request. Each test therefore builds
 * the fixture first, then sets the state, and calls the repair last. Registry values are written
 * and compared as text through store() and stored().
 */
#include "PostScanRepairs.h"
#include "RegistryStore.h"
#include "ScanFixture.h"
#include "ScanState.h"

#include <QFile>
#include <QtTest>

namespace {

const quint32 kOutbreak = 0x12345678u;
const QString kCheckedValue = QStringLiteral("CheckedValue");
const QString kAutoRun = QStringLiteral("NoDriveTypeAutoRun");

// One object for the whole process. Nothing here sets its fields back, so the tests rely on each
// new ScanFixture to start from a clean state.
ScanState &state()
{
    return ScanState::instance();
}

// A value as RegistryStore reads it back; "missing" when absent.
QString stored(RegistryStore::Hive hive, const QString &key, const QString &name)
{
    QVariant value;
    // A missing key and a missing value give the same answer. Where the difference matters, a test
    // asks keyExists.
    if (!RegistryStore(hive).readValue(key, name, value))
        return QStringLiteral("missing");
    // Numbers come back as decimal text, so 0xff is compared as "255".
    return value.toString();
}

// For "missing" it writes a different value, so that the key exists while the name asked for does
// not. A test that wants no key at all must not call this.
void store(RegistryStore::Hive hive, const QString &key, const QString &name, const QString &value)
{
    if (value == QLatin1String("missing"))
        QVERIFY(RegistryStore(hive).writeValue(key, QStringLiteral("Other"), 7));
    else
        QVERIFY(RegistryStore(hive).writeValue(key, name, value));
}

} // namespace

class TestRepairs : public QObject
{
    Q_OBJECT

private slots:
    void outbreakProcessesAreEndedAndSetAside();
    void noOutbreakSignatureEndsNothing();
    void explorerSettings_data();
    void explorerSettings();
    void stopRequestLeavesAllButTheFirstStep();
    void missingPolicyKeyStillDeletesAutorunFiles();
    void autorunFilesByDriveType();
};

void TestRepairs::outbreakProcessesAreEndedAndSetAside()
{
    ScanFixture f;
    f.mapDrive('C');
    f.mapDrive('E', VirtualDrives::Removable);
    const QString virus = f.file("C:\\Windows\\svch0st.exe", ScanFixture::peImage());
    f.icons.set(virus, ScanFixture::iconWithSignature(kOutbreak));
    const QString locked = f.file("E:\\Photos.exe", ScanFixture::peImage());
    f.icons.set(locked, ScanFixture::iconWithSignature(kOutbreak));
    // With this file in place the target name is taken, which forces the postponed rename for
    // Photos.exe.
    f.file("E:\\Photos.exe.bak", "an older copy: the rename cannot happen now");
    const QString other = f.file("C:\\tools\\editor.exe", ScanFixture::peImage());
    f.icons.set(other, ScanFixture::iconWithSignature(0x0BADF00Du));
    f.processes.add(10, "C:\\Windows\\svch0st.exe");
    f.processes.add(11, "E:\\Photos.exe");
    f.processes.add(12, "C:\\tools\\editor.exe");
    // Same image as process 10, but added with false. The checks below expect an attempt to open
    // it and no termination.
    f.processes.add(13, "C:\\Windows\\svch0st.exe", false);
    state().outbreakIconSignature = kOutbreak;

    KillOutbreakProcesses();

    QVERIFY(f.processes.process(10).terminated);
    // The process is ended even though its file cannot be renamed at this moment.
    QVERIFY(f.processes.process(11).terminated);
    QVERIFY(!f.processes.process(12).terminated);
    QVERIFY(!f.processes.process(13).terminated);
    QVERIFY(f.processes.calls().contains("open 13 1f0fff"));
    QVERIFY(!f.exists("C:\\Windows\\svch0st.exe"));
    QVERIFY(f.exists("C:\\Windows\\svch0st.exe.bak"));
    QVERIFY(f.exists("C:\\tools\\editor.exe"));
    // The one that could not be renamed now is renamed at the next system start.
    QVERIFY(f.exists("E:\\Photos.exe"));
    QVariant pending;
    QVERIFY(RegistryStore(RegistryStore::Machine)
                .readValue(kSessionManagerKey, "PendingFileRenameOperations", pending));
    QCOMPARE(pending.toStringList(),
             QStringList({"\\??\\E:\\Photos.exe", "\\??\\E:\\Photos.exe.bak"}));
    // Every handle opened on the way must be closed again, including those of processes that were
    // left alone.
    QCOMPARE(f.processes.openHandles(), 0);
    // Nothing of this is counted or logged.
    QCOMPARE(state().killed.load(), 0);
    QVERIFY(f.logLines().isEmpty());
}

void TestRepairs::noOutbreakSignatureEndsNothing()
{
    ScanFixture f;
    f.mapDrive('C');
    const QString program = f.file("C:\\a.exe", ScanFixture::peImage());
    f.icons.set(program, ScanFixture::iconWithSignature(kOutbreak));
    f.processes.add(10, "C:\\a.exe");

    KillOutbreakProcesses();

    // The icon does carry the signature, but none is set in the state, so the process list is not
    // even asked for.
    QVERIFY(f.processes.calls().isEmpty());
    QVERIFY(f.exists("C:\\a.exe"));
}

void TestRepairs::explorerSettings_data()
{
    QTest::addColumn<QString>("noHidden");
    QTest::addColumn<QString>("showAll");
    QTest::addColumn<QString>("autoRun");
    QTest::addColumn<QString>("noHiddenAfter");
    QTest::addColumn<QString>("showAllAfter");
    QTest::addColumn<QString>("autoRunAfter");

    // All three values are changed: 3 becomes 2, 2 becomes 1 and 0 becomes 145.
    QTest::newRow("virus values") << "3"
                                  << "2"
                                  << "0"
                                  << "2"
                                  << "1"
                                  << "145";
    // Only the ShowAll value differs from the row above in its outcome: a 0 is left as it is,
    // while a 2 is corrected to 1.
    QTest::newRow("showall 0 stays") << "2"
                                     << "0"
                                     << "0"
                                     << "2"
                                     << "0"
                                     << "145";
    // The policy key exists here without the value, and the repair must not add it. The other two
    // are corrected all the same.
    QTest::newRow("autorun missing: nothing written") << "3"
                                                      << "2"
                                                      << "missing"
                                                      << "2"
                                                      << "1"
                                                      << "missing";
    // 255 already has every bit of 145 set, so it is not lowered to 145.
    QTest::newRow("autorun 0xff stays") << "3"
                                        << "1"
                                        << "255"
                                        << "2"
                                        << "1"
                                        << "255";
    // Text that is no number is kept unchanged, not treated as 0 and overwritten.
    QTest::newRow("not numbers") << "abc"
                                 << "x"
                                 << "y"
                                 << "abc"
                                 << "x"
                                 << "y";
}

void TestRepairs::explorerSettings()
{
    QFETCH(QString, noHidden);
    QFETCH(QString, showAll);
    QFETCH(QString, autoRun);
    ScanFixture f;
    store(RegistryStore::Machine, kNoHiddenKey, kCheckedValue, noHidden);
    store(RegistryStore::Machine, kShowAllKey, kCheckedValue, showAll);
    store(RegistryStore::User, kExplorerPoliciesKey, kAutoRun, autoRun);

    RepairExplorerSettings();

    // QTEST compares with the column of that name in the current row.
    QTEST(stored(RegistryStore::Machine, kNoHiddenKey, kCheckedValue), "noHiddenAfter");
    QTEST(stored(RegistryStore::Machine, kShowAllKey, kCheckedValue), "showAllAfter");
    QTEST(stored(RegistryStore::User, kExplorerPoliciesKey, kAutoRun), "autoRunAfter");
}

void TestRepairs::stopRequestLeavesAllButTheFirstStep()
{
    ScanFixture f;
    f.mapDrive('C');
    f.file("C:\\Autorun.inf", "[autorun]");
    store(RegistryStore::Machine, kNoHiddenKey, kCheckedValue, "3");
    store(RegistryStore::Machine, kShowAllKey, kCheckedValue, "2");
    store(RegistryStore::User, kExplorerPoliciesKey, kAutoRun, "0");
    // Set before the repair starts, yet the first value is still corrected from 3 to 2. The stop
    // takes effect only after that step.
    state().stopRequest = 1;

    RepairExplorerSettings();

    QCOMPARE(stored(RegistryStore::Machine, kNoHiddenKey, kCheckedValue), QString("2"));
    QCOMPARE(stored(RegistryStore::Machine, kShowAllKey, kCheckedValue), QString("2"));
    QCOMPARE(stored(RegistryStore::User, kExplorerPoliciesKey, kAutoRun), QString("0"));
    QVERIFY(f.exists("C:\\Autorun.inf"));

    // Without the first key the second one is where the stop cuts in.
    ScanFixture g;
    g.mapDrive('C');
    g.file("C:\\Autorun.inf", "[autorun]");
    // The NoHidden key is left out, so ShowAll is the first value that can be corrected. It goes
    // from 2 to 1 before the stop request is obeyed, and the file still stays.
    store(RegistryStore::Machine, kShowAllKey, kCheckedValue, "2");
    state().stopRequest = 1;
    RepairExplorerSettings();
    QCOMPARE(stored(RegistryStore::Machine, kShowAllKey, kCheckedValue), QString("1"));
    QVERIFY(g.exists("C:\\Autorun.inf"));
}

void TestRepairs::missingPolicyKeyStillDeletesAutorunFiles()
{
    ScanFixture f;
    f.mapDrive('C');
    f.file("C:\\Autorun.inf", "[autorun]");

    RepairExplorerSettings();

    QVERIFY(!f.exists("C:\\Autorun.inf"));
    QCOMPARE(stored(RegistryStore::User, kExplorerPoliciesKey, kAutoRun), QString("missing"));
    // The repair corrects keys that exist and must not create one.
    QVERIFY(!RegistryStore(RegistryStore::Machine).keyExists(kNoHiddenKey));
}

void TestRepairs::autorunFilesByDriveType()
{
    ScanFixture f;
    f.mapDrive('A', VirtualDrives::Removable);
    f.mapDrive('C');
    f.mapDrive('D', VirtualDrives::CdRom);
    f.mapDrive('E', VirtualDrives::Removable);
    f.mapDrive('F');
    f.mapDrive('N', VirtualDrives::Remote);
    // A is removable like E, yet its file has to stay. The CD-ROM and the network drive are left
    // alone too.
    for (const char *drive : {"A", "C", "D", "E", "N"})
        f.file(QString("%1:\\Autorun.inf").arg(drive), "[autorun]");
    // Only the file in the root of a drive is meant, not one of the same name in a folder.
    f.file("C:\\sub\\Autorun.inf", "[autorun]");
    f.file("F:\\Autorun.inf", "[autorun]");
    // A read-only file is not forced: it stays on F, and the call still reports success.
    f.setAttributes("F:\\Autorun.inf", DosAttributes::ReadOnly);

    QVERIFY(DeleteAutorunFiles());

    QVERIFY(!f.exists("C:\\Autorun.inf"));
    QVERIFY(!f.exists("E:\\Autorun.inf"));
    QVERIFY(f.exists("A:\\Autorun.inf"));
    QVERIFY(f.exists("D:\\Autorun.inf"));
    QVERIFY(f.exists("N:\\Autorun.inf"));
    QVERIFY(f.exists("F:\\Autorun.inf"));
    QVERIFY(f.exists("C:\\sub\\Autorun.inf"));
}

QTEST_GUILESS_MAIN(TestRepairs)
#include "test_repairs.moc"

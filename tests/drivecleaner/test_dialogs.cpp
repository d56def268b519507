/*
 * Drives the main dialog and the result dialog as a user would, against mapped drives and doubles
 * for icons, attributes and processes. Some tests put counts straight into the shared ScanState
 * and read the wording of the result; others click through a whole scan, in which a walk thread
 * sets the state and the main dialog's timer picks it up. Modal dialogs block the code that opened
 * them, so a polling timer answers them from inside their own event loop. Pages and programs are
 * not really opened: ShellLauncher records the launches and the tests compare that record.
 */
#include "CMainDlg.h"
#include "COKDlg.h"
#include "CSimpleLink.h"
#include "CompanionScanner.h"
#include "FolderVirusScan.h"
#include "MessageCatcher.h"
#include "PostScanRepairs.h"
#include "RegistryStore.h"
#include "ScanFixture.h"
#include "ScanState.h"
#include "ShellLauncher.h"
#include "TwFontPool.h"
#include "UsageReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <thread>

namespace {

// The attribute pair put on folders that a scan is expected to bring back into view.
const quint32 kHiddenSystem = DosAttributes::Hidden | DosAttributes::System;
const QColor kBand(222, 239, 255);
// Both sites are loopback addresses, so a request sent to them stays on this machine.
const QString kMainSite = QStringLiteral("http://127.0.0.1:9/main");
const QString kForumSite = QStringLiteral("http://127.0.0.1:9/forum");

ScanState &state()
{
    // One instance is shared by the tests, the dialogs and the walk thread; a ScanFixture has to
    // be made before a test sets values here, because it resets them.
    return ScanState::instance();
}

template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    // The callers use the result directly, so this warning is what names a widget that was renamed
    // or removed.
    if (!found)
        qWarning("no child %s", name);
    return found;
}

void setSetting(const QString &key, const QString &value)
{
    QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
    settings.setValue(key, value);
}

// Answers every modal dialog of type T that opens while it lives.
template <typename T> class ModalAnswer
{
public:
    // Has to be alive before the click that opens the dialog, since that click does not return
    // until the dialog closes. The answer must close the dialog, or the caller stays blocked.
    explicit ModalAnswer(std::function<void(T *)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            // A modal window of another type casts to null and is left alone. m_last keeps a
            // dialog that is still open at the next tick from being answered twice.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            // Counted before the answer runs, so a test that waits on count may go on while the
            // dialog is still closing.
            ++count;
            m_answer(dialog);
        });
        m_timer.start(20);
    }
    int count = 0;

private:
    std::function<void(T *)> m_answer;
    QTimer m_timer;
    T *m_last = nullptr;
};

QString resultTextOf(COKDlg *dialog)
{
    return child<QLabel>(dialog, "labelResult")->text();
}

} // namespace

// Qt Test runs init and cleanup around each test, and around each row of the tests that have a
// _data slot.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void resultTexts_data();
    void resultTexts();
    void repairsRunBeforeTheResultDialogShows();
    void companionOfferWithoutTheCompanion();
    void companionStartsWhenInstalled();
    void mainDialogAtStart();
    void enterStartsAScanAndTheTimerShowsTheResult();
    void stopShowsTheResultOnce();
    void closingDuringAScanEndsIt();
    void emptyFolderTextAsksForAFolder();
    void chosenFolders();
    void linksOpenTheirPages_data();
    void linksOpenTheirPages();
    void linkLooks();
    void fontPool();
    void backgroundBands();
};

void TestDialogs::init()
{
    // The companion's path and its offered mark outlive a single dialog, so each test starts with
    // none installed and none offered.
    CompanionScanner::setPath(QString());
    CompanionScanner::setOffered(0);
    // With launching disabled a launch is still recorded, which is what the tests read back.
    ShellLauncher::setLaunchEnabled(false);
    ShellLauncher::clearLaunches();
}

void TestDialogs::cleanup()
{
    // Waits for the threads a dialog may have started, so that none of them adds a launch during
    // the next test.
    JoinNetworkThreads();
}

void TestDialogs::resultTexts_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("killed");
    QTest::addColumn<int>("repaired");
    // Left behind or not done: files not deleted, folders not restored,
    // drives without attributes, drive gone during the walk.
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QString>("text");
    // Same order as the left column: remaining, unrepaired, unchecked, lost.
    const QList<int> none{0, 0, 0, 0};
    QTest::newRow("completed, nothing") << 0 << 0 << 0 << none << "扫描完成，未发现病毒";
    QTest::newRow("completed, 3 and 5")
        << 0 << 3 << 5 << none << "扫描完成。清除3病毒，修复5个文件夹";
    QTest::newRow("completed, killed") << 0 << 2 << 0 << none << "扫描完成。清除2病毒";
    // Without a removed virus the text goes on after a comma, and "未发现病毒" stands even beside
    // repaired folders. With killed above 0 a new sentence starts instead, as in the next row.
    QTest::newRow("stopped, repaired only")
        << 1 << 0 << 2 << none << "扫描已被用户终止，未发现病毒，修复2个文件夹";
    QTest::newRow("stopped, killed") << 1 << 4 << 0 << none << "扫描已被用户终止。清除4病毒";
    // Viruses that could not be removed count as found: killed is 0, yet "未发现病毒" gives way to the
    // 2 left behind.
    QTest::newRow("nothing could be removed")
        << 0 << 0 << 0 << QList<int>{2, 2, 0, 0} << "扫描完成，2个病毒未能清除，2个文件夹未能修复";
    QTest::newRow("one of two removed") << 0 << 1 << 1 << QList<int>{1, 0, 0, 0}
                                        << "扫描完成。清除1病毒，1个病毒未能清除，修复1个文件夹";
    QTest::newRow("stopped, one left")
        << 1 << 0 << 0 << QList<int>{1, 0, 0, 0} << "扫描已被用户终止，1个病毒未能清除";
    QTest::newRow("no attributes")
        << 0 << 1 << 0 << QList<int>{0, 0, 1, 0} << "扫描完成。清除1病毒，1个磁盘无法读取文件属性";
    // A lost drive replaces the "completed" opening and also drops the claim that no virus was
    // found, since the walk did not see everything.
    QTest::newRow("drive gone") << 0 << 0 << 0 << QList<int>{0, 0, 0, 1}
                                << "扫描未完成，磁盘已移除或无法读取";
    QTest::newRow("drive gone, one removed")
        << 0 << 1 << 1 << QList<int>{0, 0, 0, 1}
        << "扫描未完成，磁盘已移除或无法读取。清除1病毒，修复1个文件夹";
}

void TestDialogs::resultTexts()
{
    QFETCH(int, stop);
    QFETCH(int, killed);
    QFETCH(int, repaired);
    QFETCH(QList<int>, left);
    ScanFixture f;
    state().stopRequest = stop;
    state().killed = killed;
    state().repaired = repaired;
    state().remaining = left.at(0);
    state().unrepaired = left.at(1);
    state().unchecked = left.at(2);
    state().lost = left.at(3);
    // The counts must be in place by now: the text is read from a dialog that is built but never
    // shown.
    COKDlg dialog;
    QTEST(resultTextOf(&dialog), "text");
    QCOMPARE(dialog.windowTitle(), QString("文件夹EXE病毒查杀修复工具v1.0"));
}

void TestDialogs::repairsRunBeforeTheResultDialogShows()
{
    ScanFixture f;
    f.mapDrive('C');
    f.file("C:\\Autorun.inf", "[autorun]");
    const QString virus = f.file("C:\\v.exe", ScanFixture::peImage());
    // The file's icon signature equals the outbreak signature set below, and process 7 runs from
    // that file. Together they make it a target of the repairs.
    f.icons.set(virus, ScanFixture::iconWithSignature(0x1234u));
    f.processes.add(7, "C:\\v.exe");
    state().outbreakIconSignature = 0x1234u;
    // Starts at 3 so that the 2 read back later can only come from the repair.
    QVERIFY(RegistryStore(RegistryStore::Machine).writeDword(kNoHiddenKey, "CheckedValue", 3));

    COKDlg dialog;
    // The dialog has only been constructed, so the effects checked below come from its
    // constructor. The virus file is kept under a .bak name, while Autorun.inf is deleted.
    QVERIFY(!dialog.isVisible());
    QVERIFY(f.processes.process(7).terminated);
    QVERIFY(f.exists("C:\\v.exe.bak"));
    QVERIFY(!f.exists("C:\\Autorun.inf"));
    quint32 value = 0;
    QVERIFY(RegistryStore(RegistryStore::Machine).readDword(kNoHiddenKey, "CheckedValue", value));
    QCOMPARE(value, 2u);
}

void TestDialogs::companionOfferWithoutTheCompanion()
{
    ScanFixture f;
    setSetting("MainSite", kMainSite);
    {
        COKDlg first;
        QCheckBox *box = child<QCheckBox>(&first, "checkCompanion");
        QVERIFY(box->isChecked());
        QCOMPARE(box->text(), QString("安装《Pellmor木马专杀》，检测其他威胁"));
        // Showing the install wording does not count as an offer yet; the mark becomes 1 only
        // after OK.
        QCOMPARE(CompanionScanner::offered(), 0);
        first.OnOK();
        QCOMPARE(first.result(), 1);
    }
    // The launch and the mark are compared only once the threads have ended, as they may be set
    // from there.
    JoinNetworkThreads();
    QCOMPARE(CompanionScanner::offered(), 1);
    QCOMPARE(ShellLauncher::launches().size(), 1);
    QCOMPARE(ShellLauncher::launches().first().verb, QString("open"));
    QCOMPARE(ShellLauncher::launches().first().file, kMainSite + "/down.php");

    // Later dialogs of the run read the start wording and start nothing.
    ShellLauncher::clearLaunches();
    COKDlg later;
    QCOMPARE(child<QCheckBox>(&later, "checkCompanion")->text(),
             QString("启动《Pellmor木马专杀》，检测其他威胁"));
    later.OnOK();
    JoinNetworkThreads();
    QVERIFY(ShellLauncher::launches().isEmpty());

    // Cleared box or Cancel: nothing is opened.
    CompanionScanner::setOffered(0);
    // With the mark back at 0, OK would open the page again, so an empty launch list shows that
    // the cleared box and Cancel prevent it.
    COKDlg cleared;
    child<QCheckBox>(&cleared, "checkCompanion")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&cleared, "btnOK"), Qt::LeftButton);
    QCOMPARE(cleared.result(), 1);
    COKDlg cancelled;
    QTest::mouseClick(child<QPushButton>(&cancelled, "btnCancel"), Qt::LeftButton);
    // Cancel ends with 2, not with QDialog::Rejected, which is 0.
    QCOMPARE(cancelled.result(), 2);
    JoinNetworkThreads();
    QVERIFY(ShellLauncher::launches().isEmpty());
    QCOMPARE(CompanionScanner::offered(), 0);
}

void TestDialogs::companionStartsWhenInstalled()
{
    ScanFixture f;
    // The file only has to exist: launching is disabled, so the script is not run.
    const QString companion = f.env.writeFile("pellmor/PellmorScan", "#!/bin/sh\n");
    CompanionScanner::setPath(companion);
    COKDlg dialog;
    QCheckBox *box = child<QCheckBox>(&dialog, "checkCompanion");
    QVERIFY(box->isChecked());
    QCOMPARE(box->text(), QString("启动《Pellmor木马专杀》，检测其他威胁"));
    // With the companion installed the mark is already 1 once the dialog is built, unlike the
    // install case, where it waits for OK.
    QCOMPARE(CompanionScanner::offered(), 1);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), 1);
    QCOMPARE(ShellLauncher::launches().size(), 1);
    const ShellLauncher::Launch launch = ShellLauncher::launches().first();
    QCOMPARE(launch.file, companion);
    QCOMPARE(launch.parameters, QString("/as /update:n"));
    QCOMPARE(launch.show, int(ShellLauncher::Show));

    ShellLauncher::clearLaunches();
    COKDlg cancelled;
    QTest::mouseClick(child<QPushButton>(&cancelled, "btnCancel"), Qt::LeftButton);
    QCOMPARE(cancelled.result(), 2);
    QVERIFY(ShellLauncher::launches().isEmpty());
}

void TestDialogs::mainDialogAtStart()
{
    ScanFixture f;
    CMainDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("文件夹EXE病毒查杀修复工具v1.0 - Pellmor安全系列产品"));
    QCOMPARE(dialog.folderText(), kScanAllDrivesText);
    QCOMPARE(child<QLineEdit>(&dialog, "editFolder")->text(), kScanAllDrivesText);
    QVERIFY(child<QLineEdit>(&dialog, "editFolder")->isReadOnly());
    QPushButton *start = child<QPushButton>(&dialog, "btnStartStop");
    QCOMPARE(start->text(), QString("开始查杀"));
    QVERIFY(start->isDefault());
    // This wording is for a fresh dialog only; after a scan the prompt comes back without the
    // leading "请".
    QCOMPARE(child<QLabel>(&dialog, "labelPrompt")->text(), QString("请选择扫描目录："));
    QCOMPARE(child<QLabel>(&dialog, "labelStatus")->text(), QString("已扫描0个文件，未发现病毒。"));
    dialog.show();
    QVERIFY(child<QLabel>(&dialog, "labelPath")->isHidden());
    QVERIFY(child<QPushButton>(&dialog, "btnChooseFolder")->isVisible());
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestDialogs::enterStartsAScanAndTheTimerShowsTheResult()
{
    ScanFixture f;
    f.mapDrive('C');
    f.mapDrive('E', VirtualDrives::Removable);
    f.folder("C:\\Photos", kHiddenSystem);
    f.disguisedProgram("C:\\Photos.exe");
    // Running: the process scan takes it while its folder is still hidden.
    f.processes.add(40, "C:\\Photos.exe");
    // The same disguise on the removable drive. If E: were walked too, the result would count 2
    // viruses and 2 folders.
    f.disguisedProgram("E:\\Music.exe");
    f.folder("E:\\Music", kHiddenSystem);

    CMainDlg dialog;
    QStringList results;
    QStringList statusWhileOpen;
    QStringList idleStates;
    ModalAnswer<COKDlg> answer([&](COKDlg *result) {
        results << resultTextOf(result);
        statusWhileOpen << child<QLabel>(&dialog, "labelStatus")->text();
        idleStates << child<QPushButton>(&dialog, "btnStartStop")->text();
        result->accept();
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // No button is clicked: Return reaches the start button because it is the default one, which
    // needs the window to be active.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(child<QPushButton>(&dialog, "btnStartStop")->text(), QString("停止查杀"));
    QCOMPARE(child<QLabel>(&dialog, "labelPrompt")->text(), QString("正在扫描..."));
    QVERIFY(child<QLabel>(&dialog, "labelPath")->isVisible());
    QVERIFY(child<QLineEdit>(&dialog, "editFolder")->isHidden());

    // Waiting here runs the event loop, which both the dialog's own timer and the answering timer
    // need.
    QTRY_COMPARE_WITH_TIMEOUT(answer.count, 1, 5000);
    // Only the fixed drive was walked.
    QCOMPARE(results, QStringList{"扫描完成。清除1病毒，修复1个文件夹"});
    // The process scan has already removed Photos.exe, so the walk meets only the folder: 1
    // scanned, 1 killed, 1 repaired.
    QCOMPARE(statusWhileOpen, QStringList{"已扫描1个文件，查杀1个病毒，修复1个文件夹。"});
    // While the result is open the button still reads "stop"; the main dialog goes back to its
    // idle look after the result closes, hence the wait for the start wording below.
    QCOMPARE(idleStates, QStringList{"停止查杀"});
    QCOMPARE(dialog.pathText(), QString("C:\\Photos"));
    QVERIFY(f.processes.process(40).terminated);
    QVERIFY(!f.exists("C:\\Photos.exe"));
    QVERIFY(f.exists("E:\\Music.exe"));
    QTRY_COMPARE(child<QPushButton>(&dialog, "btnStartStop")->text(), QString("开始查杀"));
    QCOMPARE(child<QLabel>(&dialog, "labelPrompt")->text(), QString("选择扫描目录："));
    QVERIFY(child<QLabel>(&dialog, "labelPath")->isHidden());
    QVERIFY(child<QLineEdit>(&dialog, "editFolder")->isVisible());
    QVERIFY(child<QPushButton>(&dialog, "btnChooseFolder")->isVisible());
    // Further ticks show nothing more.
    QTest::qWait(500);
    QCOMPARE(answer.count, 1);
}

void TestDialogs::stopShowsTheResultOnce()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Backup", kHiddenSystem);
    CMainDlg dialog;
    dialog.setFolderText("E:\\");
    QStringList results;
    ModalAnswer<COKDlg> answer([&](COKDlg *result) {
        results << resultTextOf(result);
        result->reject();
    });
    dialog.show();
    QPushButton *button = child<QPushButton>(&dialog, "btnStartStop");
    button->click();
    // The walk completes before the timer notices it; the stop comes in
    // between: the result dialog comes once, from the stop button.
    QElapsedTimer wait;
    wait.start();
    // Yields without running the event loop, so the dialog's timer cannot react to completed
    // before the stop click does.
    while (state().completed == 0 && wait.elapsed() < 5000)
        std::this_thread::yield();
    QCOMPARE(state().completed.load(), 1);
    // Returns only after the result dialog has been answered, so count can be compared without
    // waiting.
    button->click();
    QCOMPARE(answer.count, 1);
    QCOMPARE(button->text(), QString("开始查杀"));
    QTest::qWait(500);
    QCOMPARE(answer.count, 1);
    // The stop has cleared completed as well; a value left at 1 would let a later tick show a
    // second result.
    QCOMPARE(state().completed.load(), 0);
    // The stop wins over the finished walk: the text says stopped although completed was 1.
    QVERIFY(results.first().startsWith("扫描已被用户终止"));
}

void TestDialogs::closingDuringAScanEndsIt()
{
    ScanFixture f;
    f.mapDrive('E');
    // Enough entries that the walk is still under way when the dialog is destroyed a moment after
    // the click.
    const int total = 4000;
    for (int i = 0; i < total; ++i)
        f.file(QString("E:\\many\\clip%1.mov").arg(i));
    {
        CMainDlg dialog;
        dialog.setFolderText("E:\\many");
        dialog.show();
        child<QPushButton>(&dialog, "btnStartStop")->click();
        QVERIFY(dialog.isScanning());
    }
    // The walk stopped after its current entry and its thread is gone; the
    // texts it handed over are dropped with the dialog.
    QCOMPARE(state().running.load(), 0);
    QCOMPARE(state().completed.load(), 0);
    // Fewer than 4000 scanned entries shows that the walk was cut short rather than waited out; on
    // failure the count is printed.
    QVERIFY2(state().scanned < total, qPrintable(QString::number(state().scanned)));
    // Delivers what is still queued, so a call into the destroyed dialog would surface here.
    QCoreApplication::processEvents();
}

void TestDialogs::emptyFolderTextAsksForAFolder()
{
    ScanFixture f;
    MessageCatcher catcher;
    CMainDlg dialog;
    dialog.setFolderText(QString());
    dialog.show();
    child<QPushButton>(&dialog, "btnStartStop")->click();
    // The catcher takes the message in place of a modal box, so the click returns without an
    // answer.
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text, QString("请输入目录"));
    QCOMPARE(catcher.last().title, QString("Pellmor安全"));
    QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(catcher.last().parent, &dialog);
    QCOMPARE(child<QPushButton>(&dialog, "btnStartStop")->text(), QString("开始查杀"));
    QVERIFY(child<QLabel>(&dialog, "labelPath")->isHidden());
    QVERIFY(!dialog.isScanning());
}

void TestDialogs::chosenFolders()
{
    ScanFixture f;
    f.mapDrive('E');
    f.folder("E:\\Work\\Clips");
    const QString outside = f.env.path("elsewhere/stick");
    QDir().mkpath(outside);
    f.env.writeFile("elsewhere/stick/Autorun.inf", "[autorun]");
    CMainDlg dialog;
    dialog.show();

    {
        ModalAnswer<QFileDialog> cancel([](QFileDialog *browser) {
            QCOMPARE(browser->windowTitle(), QString("选择目录"));
            QCOMPARE(browser->fileMode(), QFileDialog::Directory);
            browser->reject();
        });
        child<QPushButton>(&dialog, "btnChooseFolder")->click();
        QCOMPARE(cancel.count, 1);
        QCOMPARE(dialog.folderText(), kScanAllDrivesText);
    }
    {
        ModalAnswer<QFileDialog> pick([&](QFileDialog *browser) {
            // The browser works on local paths, and the dialog must turn the choice back into its
            // drive path, E:\Work\Clips.
            browser->setDirectory(f.local("E:\\Work\\Clips"));
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(browser)->accept();
        });
        child<QPushButton>(&dialog, "btnChooseFolder")->click();
        QCOMPARE(pick.count, 1);
        QCOMPARE(dialog.folderText(), QString("E:\\Work\\Clips"));
        QCOMPARE(child<QLineEdit>(&dialog, "editFolder")->text(), QString("E:\\Work\\Clips"));
    }
    {
        // A folder on no drive gets a letter of its own, not a disk's.
        ModalAnswer<QFileDialog> pick([&](QFileDialog *browser) {
            browser->setDirectory(outside);
            static_cast<QDialog *>(browser)->accept();
        });
        child<QPushButton>(&dialog, "btnChooseFolder")->click();
        QCOMPARE(dialog.folderText(), QString("Z:\\"));
        QCOMPARE(f.drives.driveType("Z:\\"), VirtualDrives::Unknown);
        // The letter's type is Unknown, and the Autorun.inf in the chosen folder must survive the
        // clean-up that removes such files from disks.
        DeleteAutorunFiles();
        QVERIFY(QFile::exists(outside + "/Autorun.inf"));
    }
}

void TestDialogs::linksOpenTheirPages_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");
    QTest::newRow("topic") << "linkTopic" << kMainSite + "/ztexe.html";
    QTest::newRow("home") << "linkHome" << kMainSite + "/?s=1";
    QTest::newRow("forum") << "linkForum" << kForumSite + "/?s=1";
}

void TestDialogs::linksOpenTheirPages()
{
    QFETCH(QString, link);
    QFETCH(QString, page);
    ScanFixture f;
    {
        CMainDlg unconfigured;
        unconfigured.show();
        CSimpleLink *target = unconfigured.findChild<CSimpleLink *>(link);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, 3));
        // Without a configured site a click on the link launches nothing.
        QVERIFY(ShellLauncher::launches().isEmpty());
    }
    setSetting("MainSite", kMainSite);
    setSetting("ForumSite", kForumSite);
    CMainDlg dialog;
    dialog.show();
    CSimpleLink *target = dialog.findChild<CSimpleLink *>(link);
    QVERIFY(target);
    // Pressed on the link, released outside it: still a click.
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(-40, 60));
    QCOMPARE(ShellLauncher::launches().size(), 1);
    QCOMPARE(ShellLauncher::launches().first().verb, QString("open"));
    QCOMPARE(ShellLauncher::launches().first().file, page);
    QCOMPARE(ShellLauncher::launches().first().show, int(ShellLauncher::ShowNormal));
    // A right click opens nothing.
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(ShellLauncher::launches().size(), 1);
}

void TestDialogs::linkLooks()
{
    ScanFixture f;
    CMainDlg dialog;
    dialog.show();
    CSimpleLink *topic = dialog.findChild<CSimpleLink *>("linkTopic");
    CSimpleLink *home = dialog.findChild<CSimpleLink *>("linkHome");
    // Home and forum lie on the coloured band and topic on the plain dialog face; each link must
    // paint the background it sits on.
    QCOMPARE(home->backgroundColour(), kBand);
    QCOMPARE(dialog.findChild<CSimpleLink *>("linkForum")->backgroundColour(), kBand);
    QCOMPARE(topic->backgroundColour(), QApplication::palette().color(QPalette::Button));
    QCOMPARE(topic->cursor().shape(), Qt::PointingHandCursor);

    // Collects every colour of the rendered link, so the checks need just one pixel in the full
    // text colour and do not depend on where glyphs fall.
    auto textPixels = [](CSimpleLink *link) {
        const QImage image = link->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixelColor(x, y).rgb());
        return colours;
    };
    QVERIFY(textPixels(home).contains(kBand.rgb()));
    QVERIFY(textPixels(home).contains(QColor(48, 100, 165).rgb()));
    QTest::mouseMove(home, QPoint(4, 4));
    QVERIFY(home->isHovered());
    QVERIFY(textPixels(home).contains(QColor(255, 0, 0).rgb()));
    // Sent by hand, so the end of the hover does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(home, &leave);
    QVERIFY(!home->isHovered());
    QVERIFY(!textPixels(home).contains(QColor(255, 0, 0).rgb()));
}

void TestDialogs::fontPool()
{
    TwFontPool &pool = TwFontPool::Instance();
    QCOMPARE(&pool, &TwFontPool::Instance());
    const QFont base = pool.GetFont(0);
    QCOMPARE(base.family(), QString("Tahoma"));
    QCOMPARE(base.pixelSize(), 11);
    // The bits from 0x100 up add to the base size of 11 pixels: 0xA00 adds 10 and gives 21, and
    // 0x0307 below adds 3 and gives 14.
    const QFont title = pool.GetFont(0xA00);
    QCOMPARE(title.pixelSize(), 21);
    QCOMPARE(title.weight(), int(QFont::Normal));
    const QFont link = pool.GetFont(2);
    QVERIFY(link.underline());
    QVERIFY(!link.bold());
    QCOMPARE(link.pixelSize(), 11);
    // The low bits choose the style: 2 alone underlines, and 7 sets bold, underline and italic
    // together.
    const QFont all = pool.GetFont(0x0307);
    QVERIFY(all.bold() && all.underline() && all.italic());
    QCOMPARE(all.pixelSize(), 14);
    QCOMPARE(pool.GetFont(0x0307), all);
}

void TestDialogs::backgroundBands()
{
    ScanFixture f;
    CMainDlg dialog;
    dialog.show();
    const QImage image = dialog.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    QCOMPARE(image.pixelColor(w - 3, 2), kBand);
    QCOMPARE(image.pixelColor(w - 3, 40), QColor(Qt::black));
    QCOMPARE(image.pixelColor(w - 3, h - 40), QColor(Qt::black));
    QCOMPARE(image.pixelColor(w - 3, h - 3), kBand);
    QCOMPARE(image.pixelColor(w - 3, 60), QApplication::palette().color(QPalette::Button));
    // The logo's bar and the program icon's folder colour.
    QCOMPARE(image.pixelColor(w - 120 + 40, h - 40 + 7 + 9), QColor(48, 100, 165));
    // The sum is the icon's corner plus an offset inside it, giving the point (14, 25).
    QCOMPARE(image.pixelColor(10 + 4, 5 + 20), QColor(230, 180, 60));
}

// Creates the QApplication that the widgets need and runs the private slots. The moc include after
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

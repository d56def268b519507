/*
 * Checks what a stop request does to a scan that is already under way. A path hook holds the scan
 * thread at a chosen file until stopRequest is set, while the test's own thread waits for progress
 * and then asks for the stop. The two threads meet in the shared ScanState counters, so the hook
 * has to be installed before StartScan and the scan thread joined before results are compared.
 */
#include "FolderVirusScan.h"
#include "RecordingScanView.h"
#include "ScanFixture.h"
#include "ScanState.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

namespace {

const quint32 kHiddenSystem = DosAttributes::Hidden | DosAttributes::System;

// Holds the scan thread at the given path until the stop request is seen.
void holdAt(RecordingScanView &view, const QString &at)
{
    view.onPath([at](const QString &path) {
        if (path != at)
            return;
        QElapsedTimer timer;
        timer.start();
        // The five-second cap turns a missed request into a failed comparison instead of a hang.
        while (!ScanState::instance().stopRequest && timer.elapsed() < 5000)
            std::this_thread::yield();
    });
}

// The dialog thread's side: watch the counters while the scan runs, then stop.
void stopOnceScanning()
{
    ScanState &state = ScanState::instance();
    QElapsedTimer timer;
    timer.start();
    while ((state.running == 0 || state.scanned < 1) && timer.elapsed() < 5000)
        std::this_thread::yield();
    RequestStop();
}

} // namespace

class TestStop : public QObject
{
    Q_OBJECT

private slots:
    void stopActsOnTheNextEntryThenEnds();
    void stopEndsTheDriveLoopAfterTheCurrentDrive();
};

void TestStop::stopActsOnTheNextEntryThenEnds()
{
    ScanFixture f;
    f.mapDrive('E');
    f.file("E:\\a.txt");
    f.folder("E:\\b", kHiddenSystem);
    f.folder("E:\\c", kHiddenSystem);
    f.file("E:\\d.txt");
    RecordingScanView view("E:\\");
    holdAt(view, "E:\\a.txt");

    QVERIFY(StartScan("E:\\", &view));
    stopOnceScanning();
    JoinScanThread();

    ScanState &state = ScanState::instance();
    // The entry whose judgement started after the request is still acted on.
    QCOMPARE(view.paths(), QStringList({"E:\\a.txt", "E:\\b"}));
    QCOMPARE(f.attributes("E:\\b") & kHiddenSystem, 0u);
    QCOMPARE(f.attributes("E:\\c"), kHiddenSystem);
    // a.txt and b are counted, c and d.txt are not; b is the one repair.
    QCOMPARE(state.scanned.load(), 2);
    QCOMPARE(state.repaired.load(), 1);
    QCOMPARE(state.completed.load(), 0);
    QCOMPARE(state.running.load(), 0);
    QCOMPARE(state.stopRequest.load(), 1);
}

void TestStop::stopEndsTheDriveLoopAfterTheCurrentDrive()
{
    ScanFixture f;
    f.mapDrive('C');
    f.mapDrive('D');
    f.file("C:\\a.txt");
    f.file("C:\\b.txt");
    f.file("C:\\c.txt");
    f.folder("D:\\x", kHiddenSystem);
    RecordingScanView view(kScanAllDrivesText);
    holdAt(view, "C:\\a.txt");

    QVERIFY(StartScan(kScanAllDrivesText, &view));
    stopOnceScanning();
    JoinScanThread();

    // b.txt is the one entry after the request; c.txt and drive D: are never reached.
    QCOMPARE(view.paths(), QStringList({"C:\\a.txt", "C:\\b.txt"}));
    QCOMPARE(f.attributes("D:\\x"), kHiddenSystem);
    QCOMPARE(ScanState::instance().completed.load(), 0);
    QCOMPARE(ScanState::instance().running.load(), 0);
}

QTEST_GUILESS_MAIN(TestStop)
#include "test_stop.moc"

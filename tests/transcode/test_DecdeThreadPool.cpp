/*
 * Tests DecdeThreadPool with FakeEngine in place of the real engine: how many files run at once,
 * how a batch ends, stopping, output names and progress. FakeEngine is installed once, before any
 * pool exists, and init() gives each test a fresh folder and empty records. A test builds a
 * TranscodeBatch, sets behaviours by source path, starts the pool and waits on signal spies. It
 * then compares the signals with the engine's records. Pools are local to the tests, so they are
 * gone before cleanup() removes the folder.
 */
#include "DecdeThreadPool.h"
#include "OutputRecord.h"
#include "FakeEngine.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

class TestDecdeThreadPool : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    // Builds a batch whose sources are one-byte files named prefix plus index, for example
    // in/f0.mp4. That is enough because the fake engine doesn't read its input. With files = 0 the
    // result still has its output folder and options, ready for a test to append its own sources.
    TranscodeBatch batch(int mode, int files, const QString &prefix = "f")
    {
        TranscodeBatch b;
        b.outputDir = env->path("out");
        QDir().mkpath(b.outputDir); // the job page creates it before it starts
        b.videoMode = mode;
        b.audioMode = 0;
        b.audioBitRate = 1;
        for (int i = 0; i < files; ++i)
        {
            const QString src = env->writeFile(QString("in/%1%2.mp4").arg(prefix).arg(i), "x");
            b.files << SrcFileData{src, QString()};
            // files and durations are parallel lists, so a test that appends a source appends a
            // duration too. The unit is milliseconds.
            b.durations << 2500;
        }
        return b;
    }
    static FakeEngine::Behaviour runFor(int ms, int result = 0)
    {
        FakeEngine::Behaviour b;
        b.runMs = ms;
        b.result = result;
        return b;
    }

private slots:
    void initTestCase() { FakeEngine::install(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Runs after the previous test's pool has been destroyed, so no run still points into the
        // records cleared here.
        FakeEngine::reset();
    }
    void cleanup() { env.reset(); }

    void hapRunsFourAtOnceAndRefillsWithinATick()
    {
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(500));
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QSignalSpy fileEnds(&pool, &DecdeThreadPool::threadDecodeOnceEndSignal);
        // Ten files of 500 ms on four workers take three rounds (4, 4 and 2), about 1.5 s, far
        // below the 15 s limit.
        QVERIFY(pool.startDecode(batch(4, 10)));
        QVERIFY(ends.wait(15000));
        pool.stop();
        QCOMPARE(ends.first().first().toInt(), 0);
        QCOMPARE(fileEnds.size(), 10);
        QList<FakeEngine::Record> runs = FakeEngine::records();
        QCOMPARE(runs.size(), 10);
        QCOMPARE(FakeEngine::maxConcurrent(), 4);
        // Records are appended by several threads, so they are sorted by start time before the
        // order is judged.
        std::sort(runs.begin(), runs.end(),
                  [](const auto &a, const auto &b) { return a.startMs < b.startMs; });
        // Dispatched in list order.
        for (int i = 0; i < 10; ++i)
            QVERIFY(runs[i].source().endsWith(QString("f%1.mp4").arg(i)));
        // With four workers busy, the fifth file has to wait for a free one. The first file to
        // start is taken as the first to end, since the runs are equally long.
        const qint64 firstEnd = runs[0].endMs;
        // A poll every 100 ms; the slack is for a machine busy with other tests.
        QVERIFY2(runs[4].startMs - firstEnd <= 100 + 400,
                 qPrintable(QString("fifth started %1 ms after the first end")
                                .arg(runs[4].startMs - firstEnd)));
        // An earlier start would mean five runs at once.
        QVERIFY(runs[4].startMs >= firstEnd);
    }

    void encoderModesRunOneAfterAnotherOnTheFirstWorker_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("hvc") << 0;
        QTest::newRow("h265") << 1;
        QTest::newRow("h264") << 3;
    }
    void encoderModesRunOneAfterAnotherOnTheFirstWorker()
    {
        QFETCH(int, mode);
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(60));
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QSignalSpy begins(&pool, &DecdeThreadPool::threadDecodeOnceBeginSignal);
        QVERIFY(pool.startDecode(batch(mode, 5)));
        QVERIFY(ends.wait(15000));
        pool.stop();
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        QCOMPARE(runs.size(), 5);
        // The peak is kept across the whole batch, so a single overlap between two of the five
        // runs would show here as 2.
        QCOMPARE(FakeEngine::maxConcurrent(), 1);
        for (const auto &r : runs)
            QCOMPARE(r.engine, runs.first().engine);
        // The first argument of the begin signal is the worker. It must be the front one for each
        // file, which matches the single engine object seen in the records.
        for (const QList<QVariant> &b : qAsConst(begins))
            QCOMPARE(b.first().value<DecodeThread *>(), pool.workerList().front());
        // Records are in start order here, because a run is recorded when it begins and the runs
        // don't overlap.
        for (int i = 1; i < runs.size(); ++i)
            QVERIFY(runs[i].startMs >= runs[i - 1].endMs);
    }

    void progressStartsAtZeroForEachFile()
    {
        DecdeThreadPool pool;
        // Mode 3 runs one file after the other on the same worker, so the second run inherits an
        // engine that has just counted up to about 90.
        TranscodeBatch b = batch(3, 2);
        FakeEngine::setBehaviour(b.files[0].srcFilePath, runFor(900));
        // The second run takes a while before its engine resets anything.
        FakeEngine::Behaviour slowStart = runFor(100);
        // For 900 ms the fake leaves its progress untouched. If the pool didn't clear the value
        // before the run, its polls would report the old 90 during that time.
        slowStart.holdBeforeResetMs = 900;
        FakeEngine::setBehaviour(b.files[1].srcFilePath, slowStart);
        QList<qlonglong> secondFile;
        bool second = false;
        // Passing this as context makes the lambdas run in the test's thread, so the flag and the
        // list need no lock.
        connect(&pool, &DecdeThreadPool::threadDecodeOnceBeginSignal, this,
                [&](DecodeThread *, QString path) { second = path == b.files[1].srcFilePath; });
        connect(&pool, &DecdeThreadPool::threadDecodeOnceProgressChanged, this,
                [&](DecodeThread *, qlonglong value) {
                    if (second)
                        secondFile << value;
                });
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(b));
        QVERIFY(ends.wait(10000));
        pool.stop();
        // The first run reached about 90; the second never shows it.
        QVERIFY(secondFile.size() >= 2);
        // The second run lasts 100 ms after its hold, and 100 / 10 gives 10 as the highest value
        // it can properly show.
        for (qlonglong v : qAsConst(secondFile))
            QVERIFY2(v <= 10, qPrintable(QString::number(v)));
    }

    void stopWithFilesQueuedStartsNoMore()
    {
        DecdeThreadPool pool;
        // Runs of 20 s can't end by themselves within the test, so any end seen below comes from
        // the stop.
        FakeEngine::setDefault(runFor(20000));
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QSignalSpy fileEnds(&pool, &DecdeThreadPool::threadDecodeOnceEndSignal);
        QVERIFY(pool.startDecode(batch(4, 7)));
        QTRY_COMPARE_WITH_TIMEOUT(FakeEngine::records().size(), 4, 5000);
        // Hidden files are included because outputs in progress carry names that begin with a dot.
        QTRY_VERIFY(QDir(env->path("out")).entryList(QDir::Files | QDir::Hidden).size() == 4);
        pool.stop();
        QTRY_COMPARE_WITH_TIMEOUT(fileEnds.size(), 4, 5000);
        QVERIFY(!pool.isAnyWorkerRunning() ||
                QTest::qWaitFor([&] { return !pool.isAnyWorkerRunning(); }));
        // Several polls of 100 ms fit in this wait, enough for a wrongly continued queue to start
        // one of the three remaining files.
        QTest::qWait(300);
        QCOMPARE(FakeEngine::records().size(), 4);
        for (const auto &r : FakeEngine::records())
            QCOMPARE(r.result, 255);
        // Three files were never dispatched, so the batch as a whole doesn't count as ended.
        QCOMPARE(ends.size(), 0);
        // The partial outputs are gone.
        QVERIFY(QDir(env->path("out")).entryList(QDir::Files).isEmpty());
    }

    void stopBeforeTheEngineResetStillStops()
    {
        DecdeThreadPool pool;
        FakeEngine::Behaviour b = runFor(20000);
        b.holdBeforeResetMs = 400; // the first stop request arrives here and is reset
        FakeEngine::setDefault(b);
        QSignalSpy fileEnds(&pool, &DecdeThreadPool::threadDecodeOnceEndSignal);
        QVERIFY(pool.startDecode(batch(1, 1)));
        // The record is added before the hold begins, so once it appears the run is inside the 400
        // ms in which a stop gets lost.
        QTRY_COMPARE(FakeEngine::records().size(), 1);
        pool.stop();
        QVERIFY(fileEnds.wait(5000));
        const FakeEngine::Record r = FakeEngine::records().first();
        QCOMPARE(r.result, 255);
        // The run would last 20 s. Ending within 3 s with 255 takes another stop request after the
        // reset, so asking once is not enough.
        QVERIFY(r.endMs - r.startMs < 3000);
    }

    void aFailedFileFailsTheBatch_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("code");
        QTest::newRow("last fails with 1") << 2 << 1;
        QTest::newRow("first fails with 69") << 0 << 69;
        QTest::newRow("middle fails with 1") << 1 << 1;
    }
    // The failing file's code must become the batch result wherever it stands. With the first
    // failing with 69, the two later runs return 0 and must not replace it.
    void aFailedFileFailsTheBatch()
    {
        QFETCH(int, failing);
        QFETCH(int, code);
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(30));
        const TranscodeBatch b = batch(1, 3);
        FakeEngine::setBehaviour(b.files[failing].srcFilePath, runFor(30, code));
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(b));
        QVERIFY(ends.wait(10000));
        pool.stop();
        QCOMPARE(ends.first().first().toInt(), code);
    }

    void unsupportedFileIsReportedAndCounted()
    {
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(30));
        TranscodeBatch b = batch(4, 1);
        const QString text = env->writeFile("in/notes.txt", "x");
        // The text file is added after a valid clip. The clip's run returns 0, so the -1 expected
        // at the end comes from the unsupported file.
        b.files << SrcFileData{text, QString()};
        b.durations << 0;
        QSignalSpy errors(&pool, &DecdeThreadPool::decodeError);
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(b));
        QVERIFY(ends.wait(10000));
        pool.stop();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), "不支持文件解码:" + text);
        QCOMPARE(ends.first().first().toInt(), -1);
    }

    void emptyBatchBeginsButNeverEnds()
    {
        DecdeThreadPool pool;
        QSignalSpy begins(&pool, &DecdeThreadPool::decodeBeginSignal);
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        TranscodeBatch b;
        b.outputDir = env->path("out");
        // An empty batch is accepted and announced, but with no file to finish nothing triggers
        // the end signal. A caller must not wait for one.
        QVERIFY(pool.startDecode(b));
        QVERIFY(begins.wait(2000));
        QTest::qWait(300);
        QCOMPARE(ends.size(), 0);
        pool.stop();
    }

    void startRightAfterStopRunsTheNewBatch()
    {
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(20000));
        QSignalSpy begins(&pool, &DecdeThreadPool::decodeBeginSignal);
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(batch(4, 3, "old")));
        // With three files and four workers the whole old batch is running at this point and
        // nothing is queued.
        QTRY_COMPARE(FakeEngine::records().size(), 3);
        // A batch in progress is not replaced.
        QVERIFY(!pool.startDecode(batch(4, 1, "refused")));
        pool.stop();
        const TranscodeBatch next = batch(4, 2, "new");
        // The default is still 20 s, so without these two entries the new batch would outlast the
        // wait below.
        FakeEngine::setBehaviour(next.files[0].srcFilePath, runFor(50));
        FakeEngine::setBehaviour(next.files[1].srcFilePath, runFor(50));
        QVERIFY(pool.startDecode(next));
        QVERIFY(ends.wait(10000));
        pool.stop();
        QCOMPARE(begins.size(), 2);
        // The old batch had every file dispatched: its stopped files end it with 255,
        // counted before the new batch begins.
        QCOMPARE(ends.size(), 2);
        QCOMPARE(ends.first().first().toInt(), 255);
        QCOMPARE(ends.last().first().toInt(), 0);
        // One run per new file shows that the restart neither skipped nor repeated a file, and the
        // refused batch left no trace.
        QCOMPARE(FakeEngine::recordsFor(next.files[0].srcFilePath).size(), 1);
        QCOMPARE(FakeEngine::recordsFor(next.files[1].srcFilePath).size(), 1);
        QVERIFY(FakeEngine::recordsFor(env->path("in/refused0.mp4")).isEmpty());
    }

    void filesWithTheSameBaseNameGetTheirOwnOutputs()
    {
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(300));
        TranscodeBatch b = batch(4, 0);
        // a.mp4 and a.mov would both become a_Vantrel优化_HAP.mov. The file listed first keeps the
        // plain name and the second gets " (2)".
        for (const char *name : {"in/a.mp4", "in/a.mov", "in/b.mp4"})
        {
            b.files << SrcFileData{env->writeFile(name, "x"), QString()};
            b.durations << 0;
        }
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(b));
        QVERIFY(ends.wait(10000));
        pool.stop();
        QCOMPARE(FakeEngine::records().size(), 3);
        // Sorted by name, the " (2)" file comes first, because a space sorts before the dot of
        // ".mov".
        QStringList files = QDir(env->path("out")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"a_Vantrel优化_HAP (2).mov", "a_Vantrel优化_HAP.mov",
                                     "b_Vantrel优化_HAP.mov"}));
        // Names alone don't show which source went where, so the records tie each output to its
        // source.
        QVERIFY(OutputRecord::isMadeFrom(env->path("out/a_Vantrel优化_HAP.mov"),
                                         b.files[0].srcFilePath));
        QVERIFY(OutputRecord::isMadeFrom(env->path("out/a_Vantrel优化_HAP (2).mov"),
                                         b.files[1].srcFilePath));
    }

    // Two pools of one process into one folder, one starting while the other writes:
    // neither removes the other's temporary files or takes its names.
    void twoPoolsIntoOneFolder()
    {
        DecdeThreadPool first, second;
        FakeEngine::setDefault(runFor(400));
        TranscodeBatch a = batch(4, 0), b = batch(4, 0);
        for (int i = 0; i < 4; ++i)
        {
            // Both folders hold s0.mp4 to s3.mp4, so each file of one batch competes for an output
            // name with a file of the other.
            a.files << SrcFileData{env->writeFile(QString("inA/s%1.mp4").arg(i), "a"), QString()};
            b.files << SrcFileData{env->writeFile(QString("inB/s%1.mp4").arg(i), "bb"), QString()};
            a.durations << 0;
            b.durations << 0;
        }
        QSignalSpy endsA(&first, &DecdeThreadPool::decodeEndSignal);
        QSignalSpy endsB(&second, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(first.startDecode(a));
        // Waiting for running files makes the second pool start while the folder already holds the
        // first pool's unfinished outputs.
        QTRY_VERIFY(FakeEngine::records().size() >= 2);
        QVERIFY(second.startDecode(b));
        // wait() reports only signals that arrive during the call. A batch that ended while the
        // other was awaited is caught by the isEmpty() check.
        QVERIFY(endsA.wait(10000) || !endsA.isEmpty());
        QVERIFY(endsB.wait(10000) || !endsB.isEmpty());
        first.stop();
        second.stop();
        QCOMPARE(endsA.first().first().toInt(), 0);
        QCOMPARE(endsB.first().first().toInt(), 0);
        const QStringList files = QDir(env->path("out")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 8);
        // Eight files could still include one source twice and another not at all, so exactly one
        // output is required for each source.
        for (const SrcFileData &f : a.files + b.files)
        {
            int outputs = 0;
            for (const QString &name : files)
                outputs += OutputRecord::isMadeFrom(env->path("out/" + name), f.srcFilePath);
            QVERIFY2(outputs == 1, qPrintable(f.srcFilePath));
        }
    }

    void progressAndDurations()
    {
        DecdeThreadPool pool;
        FakeEngine::setDefault(runFor(1200));
        TranscodeBatch b = batch(4, 2);
        b.durations = {2999, 61000};
        QSignalSpy progress(&pool, &DecdeThreadPool::threadDecodeOnceProgressChanged);
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        QVERIFY(pool.startDecode(b));
        // Durations are cut to whole seconds: 2999 ms counts as 2 and 61000 ms as 61. Rounding
        // would give 64.
        QCOMPARE(pool.totalDurationSeconds(), qint64(2 + 61));
        QVERIFY(ends.wait(10000));
        QVERIFY(progress.size() >= 2);
        qint64 last = -1;
        // Two files run side by side and report independently, so the rising order is checked for
        // one worker alone.
        for (const QList<QVariant> &p : qAsConst(progress))
            if (p.first().value<DecodeThread *>() == pool.workerList().front())
            {
                QVERIFY(p.at(1).toLongLong() >= last);
                last = p.at(1).toLongLong();
            }
        QVERIFY(last > 0);
        // Each fake run counts up to about 120, far from the durations of 2 and 61, yet a finished
        // batch must show exactly its total.
        QCOMPARE(pool.overallProgressSeconds(), qint64(63));
        pool.stop();
        QCOMPARE(pool.sourceDuration(env->path("in/none.mp4")), qint64(0));
    }

    void destroyingAPoolStopsItsRuns()
    {
        FakeEngine::setDefault(runFor(20000));
        {
            DecdeThreadPool pool;
            QVERIFY(pool.startDecode(batch(4, 2)));
            QTRY_COMPARE(FakeEngine::records().size(), 2);
        }
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        for (const auto &r : runs)
        {
            // endMs starts at -1 and is set when run() finishes, so this proves that the
            // destructor waited for the runs instead of leaving them behind.
            QVERIFY(r.endMs >= 0);
            QCOMPARE(r.result, 255);
        }
    }
};

QTEST_GUILESS_MAIN(TestDecdeThreadPool)
#include "test_DecdeThreadPool.moc"

// Frame-rate fitting, time-stamp repair, progress report texts and output
// failures.

#include "EngineTestSupport.h"
#include "MediaInspector.h"
#include "ParsedRun.h"
#include "TestEnv.h"

#include <QtTest>

// Checks the engine at two levels. The table-driven tests call small decision functions directly
// (frame sync, time-stamp repair, counting, warning steps, queue growth) and compare their results
// with worked numbers. The others run whole conversions on generated lavfi sources through
// runEngine(), then read the return code, the captured log, the context's fields or the written
// file. Qt Test calls the private slots in the order declared here, and a slot ending in _data
// only fills the rows for the slot of the same name. A LogCapture has to exist before the run
// whose messages it should hold.
class TestEngineStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void videoSyncDecision_data();
    void videoSyncDecision();
    void timestampRepair_data();
    void timestampRepair();
    void dropAndDuplicateCounts_data();
    void dropAndDuplicateCounts();
    void duplicateWarningThresholds_data();
    void duplicateWarningThresholds();
    void duplicateWarnings();
    void reportLineTexts();
    void audioOnlyLineStartsWithSize();
    void copiedStreamQuality();
    void muxingQueueLimit_data();
    void muxingQueueLimit();
    void packetsWaitForTheHeader_data();
    void packetsWaitForTheHeader();
    void failedWritesFailTheRun_data();
    void failedWritesFailTheRun();
    void headerWriteFailureFailsTheRun();
    void dispositionReachesTheFile();
    void fileWithoutHeaderFailsTheRun();

private:
    // Shared by all tests of the object, so a file made for one data row is still there for the
    // next one.
    TestEnv m_env;
};

void TestEngineStreams::initTestCase()
{
    // The folder must exist before setCurrent() can enter it. Relative paths in the tests, such as
    // no/such/folder/out.mkv, are resolved from here.
    QDir().mkpath(m_env.workDir());
    QDir::setCurrent(m_env.workDir());
}

void TestEngineStreams::videoSyncDecision_data()
{
    // Each row must supply its values in the order and with the exact types of these columns,
    // hence the qint64(...) around plain numbers. "opts" is the next output frame number, "ipts"
    // the input time counted in output frames, "nb" the frames to write and "nb0" how many of
    // those repeat the previous picture.
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("ipts");
    QTest::addColumn<qint64>("opts");
    QTest::addColumn<int>("frameNumber");
    QTest::addColumn<int>("nb");
    QTest::addColumn<int>("nb0");
    QTest::addColumn<qint64>("newOpts");
    // one frame, on time
    QTest::newRow("cfr on time") << VSYNC_CFR << 10.0 << qint64(10) << 5 << 1 << 0 << qint64(10);
    // 25 -> 50 fps: every frame comes two output frames apart: one duplicate
    QTest::newRow("cfr duplicate") << VSYNC_CFR << 11.0 << qint64(10) << 5 << 2 << 0 << qint64(10);
    // far ahead: frames repeated from the previous picture as well
    QTest::newRow("cfr gap") << VSYNC_CFR << 14.0 << qint64(10) << 5 << 5 << 3 << qint64(10);
    // late by more than 1.1 frames: dropped
    QTest::newRow("cfr late") << VSYNC_CFR << 7.5 << qint64(10) << 5 << 0 << 0 << qint64(10);
    // The frame covers 8 to 9 while the output already stands at 10, so it is a full frame late
    // and nothing is written.
    QTest::newRow("vfr late") << VSYNC_VFR << 8.0 << qint64(10) << 5 << 0 << 0 << qint64(10);
    // Variable rate leaves the gap open: the output position jumps from 10 to 14 and one frame is
    // written, where the constant rate row with the same input writes five.
    QTest::newRow("vfr jump") << VSYNC_VFR << 14.0 << qint64(10) << 5 << 1 << 0 << qint64(14);
    // Passthrough keeps the input time even when it goes backwards, here from 10 to 3.
    QTest::newRow("passthrough") << VSYNC_PASSTHROUGH << 3.0 << qint64(10) << 5 << 1 << 0
                                 << qint64(3);
    // With frame number 0 the output numbering starts at the input time 5, instead of filling
    // positions 0 to 4 with duplicates.
    QTest::newRow("vscfr first") << VSYNC_VSCFR << 5.0 << qint64(0) << 0 << 1 << 0 << qint64(5);
}

void TestEngineStreams::videoSyncDecision()
{
    QFETCH(int, method);
    QFETCH(double, ipts);
    QFETCH(qint64, opts);
    QFETCH(int, frameNumber);
    QFETCH(int, nb);
    QFETCH(int, nb0);
    QFETCH(qint64, newOpts);
    VideoSyncDecision d;
    // The frame lasts 1.0 output frames, so the gap row ends at 14 + 1 = 15. Five frames are due
    // from position 10: three repeats of the old picture and two of the new one. The 1 near the
    // end says that a frame is present; the 0 after it is the median, which matters only when
    // flushing.
    video_sync_decide(method, ipts, 1.0, opts, frameNumber, 0, 1, 0, &d);
    QCOMPARE(d.nb, nb);
    QCOMPARE(d.nb0, nb0);
    // The cast gives both sides of QCOMPARE the same type. Only the position moves here; writing
    // the frames is left to the caller.
    QCOMPARE(qint64(d.sync_opts), newOpts);
    // flushing repeats the median of the last decisions
    video_sync_decide(method, 0, 1.0, opts, frameNumber, 0, 0, 2, &d);
    // Without a frame, both counts equal the median of 2 passed in: there is no new picture, so
    // everything written is a repeat of the previous one. This holds for each sync method in the
    // table.
    QCOMPARE(d.nb, 2);
    QCOMPARE(d.nb0, 2);
}

void TestEngineStreams::timestampRepair_data()
{
    // Stands for a missing time stamp, both as input and as the expected "no lower limit" result.
    const qint64 none = AV_NOPTS_VALUE;
    QTest::addColumn<qint64>("pts");
    QTest::addColumn<qint64>("dts");
    QTest::addColumn<qint64>("last");
    // Added to the last decode time to get the lowest one allowed: after 9, strict streams need at
    // least 10 and the others may repeat 9.
    QTest::addColumn<int>("strict");
    QTest::addColumn<qint64>("outPts");
    QTest::addColumn<qint64>("outDts");
    QTest::addColumn<qint64>("lowest");  // lowest allowed decode time
    QTest::addColumn<qint64>("checked"); // decode time compared with it (the one logged)
    QTest::newRow("monotonous") << 20ll << 10ll << 9ll << 1 << 20ll << 10ll << 10ll << 10ll;
    // The decode time 5 is raised to 9 + 1 = 10. The presentation time 20 is already later and
    // stays, but the value reported for the log is still the 5 that came in.
    QTest::newRow("dts behind") << 20ll << 5ll << 9ll << 1 << 20ll << 10ll << 10ll << 5ll;
    QTest::newRow("equal non-strict") << 9ll << 9ll << 9ll << 0 << 9ll << 9ll << 9ll << 9ll;
    // Raising the decode time to 10 would leave the presentation time 8 before it, so that is
    // raised to 10 as well.
    QTest::newRow("pts raised") << 8ll << 8ll << 9ll << 1 << 10ll << 10ll << 10ll << 8ll;
    // dts after pts: both become the middle of dts, pts and last + 1, which is then in order
    QTest::newRow("dts after pts") << 10ll << 30ll << 19ll << 1 << 20ll << 20ll << 20ll << 20ll;
    // The middle of 8, 5 and 20 is 8, which is still below 20. Both times are therefore raised in
    // a second step, and 8 is the value that was checked.
    QTest::newRow("dts after pts, behind")
        << 5ll << 8ll << 19ll << 1 << 20ll << 20ll << 20ll << 8ll;
    // Without an earlier packet there is nothing to compare with, so the times pass unchanged.
    QTest::newRow("first packet") << 3ll << 1ll << none << 1 << 3ll << 1ll << none << 1ll;
    // A missing decode time is not invented: it stays missing, and no lower limit is applied
    // although a last time is known.
    QTest::newRow("no decode time") << 3ll << none << 9ll << 1 << 3ll << none << none << none;
}

void TestEngineStreams::timestampRepair()
{
    QFETCH(qint64, pts);
    QFETCH(qint64, dts);
    QFETCH(qint64, last);
    QFETCH(int, strict);
    QFETCH(qint64, outPts);
    QFETCH(qint64, outDts);
    QFETCH(qint64, lowest);
    QFETCH(qint64, checked);
    // fix_mux_dts() changes the two times in place and returns the lower limit, so it works on
    // copies. It must run before the comparisons below, which read what it left in them.
    int64_t p = pts, d = dts, c = 0;
    QCOMPARE(qint64(fix_mux_dts(&p, &d, last, strict, &c)), lowest);
    QCOMPARE(qint64(p), outPts);
    QCOMPARE(qint64(d), outDts);
    QCOMPARE(qint64(c), checked);
}

void TestEngineStreams::dropAndDuplicateCounts_data()
{
    QTest::addColumn<int>("nb");
    QTest::addColumn<int>("nb0");
    // Whether the frame before this one was dropped. A drop is not final at once: the next frame
    // may still show the dropped picture, so "nowDropped" of one call is meant to become
    // "lastDropped" of the next.
    QTest::addColumn<int>("lastDropped");
    QTest::addColumn<int>("haveFrame");
    QTest::addColumn<int>("dropPrevious");
    QTest::addColumn<int>("dups");
    QTest::addColumn<int>("tooMany");
    QTest::addColumn<int>("nowDropped");
    QTest::newRow("on time") << 1 << 0 << 0 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("one duplicate") << 2 << 0 << 0 << 1 << 0 << 1 << 0 << 0;
    // three repeats of the previous frame and two of the new one: the new frame counts once
    QTest::newRow("gap") << 5 << 3 << 0 << 1 << 0 << 4 << 0 << 0;
    // Nothing is written, so the new frame is marked as dropped, but dropPrevious stays 0 because
    // the frame before it was not dropped.
    QTest::newRow("dropped") << 0 << 0 << 0 << 1 << 0 << 0 << 0 << 1;
    // Nothing repeats the earlier dropped frame (nb0 is 0), so its loss is now counted, while the
    // current one becomes the new pending drop.
    QTest::newRow("dropped after a drop") << 0 << 0 << 1 << 1 << 1 << 0 << 0 << 1;
    // the dropped previous frame shown in its place is no duplicate
    QTest::newRow("previous repeated") << 2 << 1 << 1 << 1 << 0 << 0 << 0 << 0;
    // With no new frame both written pictures are repeats and count as duplicates, and there is no
    // frame that could be marked as dropped.
    QTest::newRow("flushing") << 2 << 2 << 0 << 0 << 0 << 2 << 0 << 0;
    // The limit is 30 x 108000 = 3240000 and must be exceeded. One frame more is refused and adds
    // no duplicates; exactly at the limit, all but the new frame count, 3240000 - 1 = 3239999.
    QTest::newRow("beyond 30 x threshold") << 3240001 << 0 << 0 << 1 << 0 << 0 << 1 << 0;
    QTest::newRow("at 30 x threshold") << 3240000 << 0 << 0 << 1 << 0 << 3239999 << 0 << 0;
}

void TestEngineStreams::dropAndDuplicateCounts()
{
    QFETCH(int, nb);
    QFETCH(int, nb0);
    QFETCH(int, lastDropped);
    QFETCH(int, haveFrame);
    QFETCH(int, dropPrevious);
    QFETCH(int, dups);
    QFETCH(int, tooMany);
    QFETCH(int, nowDropped);
    VideoSyncCounts c;
    // 108000 is the threshold that the last two rows are built on, so they must change together
    // with it.
    video_sync_count(nb, nb0, lastDropped, haveFrame, 108000, &c);
    QCOMPARE(c.drop_previous, dropPrevious);
    QCOMPARE(c.dups, dups);
    QCOMPARE(c.too_many, tooMany);
    QCOMPARE(c.last_dropped, nowDropped);
}

void TestEngineStreams::duplicateWarningThresholds_data()
{
    // The threshold must be passed, not just reached: 1000 duplicates stay silent and 1001 warn.
    // Each warning makes the threshold ten times larger.
    QTest::addColumn<int>("duplicated");
    QTest::addColumn<uint>("threshold");
    QTest::addColumn<uint>("warned"); // 0: no warning
    QTest::addColumn<uint>("next");
    QTest::newRow("at 1000") << 1000 << 1000u << 0u << 1000u;
    QTest::newRow("past 1000") << 1001 << 1000u << 1000u << 10000u;
    QTest::newRow("between") << 5000 << 10000u << 0u << 10000u;
    QTest::newRow("past 10000") << 10001 << 10000u << 10000u << 100000u;
    // one warning per frame, even after a large jump
    QTest::newRow("jump") << 200000 << 1000u << 1000u << 10000u;
}

void TestEngineStreams::duplicateWarningThresholds()
{
    QFETCH(int, duplicated);
    QFETCH(uint, threshold);
    QFETCH(uint, warned);
    QFETCH(uint, next);
    // dup_warning_step() returns the threshold that was passed, or 0, and raises t itself, so both
    // the result and the new t are checked.
    unsigned t = threshold;
    QCOMPARE(dup_warning_step(duplicated, &t), warned);
    QCOMPARE(t, next);
}

void TestEngineStreams::duplicateWarnings()
{
    LogCapture log;
    auto ctx = newContext();
    // 400 frames at one per second become about 400 x 30 = 12000 at 30 fps, roughly 29 duplicates
    // for each input frame. That passes 1000 and 10000 at different frames, so both warnings
    // appear, but stays far below 100000.
    QCOMPARE(
        runEngine(ctx.get(), {"-v", "warning", "-f", "lavfi", "-i", "testsrc2=s=16x16:r=1:d=400",
                              "-r", "30", "-vsync", "cfr", "-f", "null", "-"}),
        0);
    QVERIFY(ctx->nb_frames_dup > 10000);
    QVERIFY(log.containsAtLevel("More than 1000 frames duplicated\n", AV_LOG_WARNING));
    QVERIFY(log.containsAtLevel("More than 10000 frames duplicated\n", AV_LOG_WARNING));
    QVERIFY(!log.contains("More than 100000 frames duplicated"));
    // The threshold has moved twice, from 1000 to 10000 to 100000, and waits there.
    QCOMPARE(ctx->dup_warning, 100000u);
}

void TestEngineStreams::reportLineTexts()
{
    LogCapture log;
    auto ctx = newContext();
    const QString progress = m_env.path("progress.txt");
    // One frame per second for 91 seconds gives time stamps 0 to 90. The reported time is
    // therefore 90 s, or 00:01:30, while the frame count is 91.
    QCOMPARE(runEngine(ctx.get(), {"-v", "info", "-progress", progress, "-f", "lavfi", "-i",
                                   "testsrc2=s=32x32:r=1:d=91", "-c:v", "mpeg4", "-y",
                                   m_env.path("ninety.mkv")}),
             0);
    QCOMPARE(transcodeProgressSeconds(ctx.get()), 90);
    const QByteArray all = log.all();
    QVERIFY2(all.contains("frame=   91 fps="), all.right(400).constData());
    QVERIFY(all.contains(" time=00:01:30.00 bitrate="));
    // The final report is marked with an L. Either form of the text after it is accepted.
    QVERIFY(all.contains("L    \n") || all.contains("Lsize="));
    QFile f(progress);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray block = f.readAll();
    QVERIFY(block.contains("frame=91\n"));
    // Only the leading digits are compared, which leaves the rest of the microsecond value open.
    QVERIFY(block.contains("out_time_us=9000")); // 90 s, rounded to the container's 1 ms
    QVERIFY(block.contains("out_time=00:01:30.00"));
    QVERIFY(block.contains("dup_frames=0\ndrop_frames=0\n"));
    // The last block must close the file, since a reader of the progress file takes this line as
    // the end of the run.
    QVERIFY(block.endsWith("progress=end\n"));
}

void TestEngineStreams::audioOnlyLineStartsWithSize()
{
    LogCapture log;
    auto ctx = newContext();
    QCOMPARE(runEngine(ctx.get(), {"-v", "info", "-f", "lavfi", "-i", "sine=d=1", "-c:a",
                                   "pcm_s16le", "-y", m_env.path("a.wav")}),
             0);
    // Without this flag the test would pass when no progress line was logged at all, as the check
    // in the loop would not be reached.
    bool found = false;
    for (const LogCapture::Line &l : log.lines())
        if (l.text.contains(" time=") && l.text.contains("bitrate="))
        {
            // With no video stream there is no frame count to put first, so the line has to begin
            // with the size.
            QVERIFY2(l.text.startsWith("size="), l.text.constData());
            found = true;
        }
    QVERIFY(found);
}

void TestEngineStreams::copiedStreamQuality()
{
    auto ctx = newContext();
    const QString src = m_env.path("copysrc.mkv");
    QCOMPARE(runEngine(ctx.get(), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=32x32:d=1",
                                   "-c:v", "mpeg4", "-y", src}),
             0);
    // Created after the source file was made, so the log holds only the copying run.
    LogCapture log;
    QCOMPARE(runEngine(ctx.get(),
                       {"-v", "info", "-i", src, "-c", "copy", "-y", m_env.path("copied.mkv")}),
             0);
    // A copied stream has no encoder that could report a quality, and -1.0 is shown in its place.
    QVERIFY2(log.contains(" q=-1.0 "), log.all().right(300).constData());
}

void TestEngineStreams::muxingQueueLimit_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("allocated");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("result"); // 0 fits, > 0 new allocation, -1 too many
    // While packets still fit into the allocation, nothing changes and the result is 0. A full
    // queue doubles, 8 to 16, but not beyond the limit: 100 would become 200 and is cut to 128.
    QTest::newRow("room left") << 3 << 8 << 128 << 0;
    QTest::newRow("first growth") << 8 << 8 << 128 << 16;
    QTest::newRow("doubles up to the limit") << 64 << 64 << 128 << 128;
    QTest::newRow("capped by the limit") << 100 << 100 << 128 << 128;
    QTest::newRow("limit reached") << 128 << 128 << 128 << -1;
    QTest::newRow("one below the limit") << 127 << 128 << 128 << 0;
    // a limit below the first allocation holds at most limit packets
    QTest::newRow("limit below allocation") << 4 << 8 << 4 << -1;
    // Doubling zero would stay zero, so an empty allocation has to grow to at least one packet.
    QTest::newRow("empty queue") << 0 << 0 << 1 << 1;
    QTest::newRow("zero limit") << 0 << 8 << 0 << -1;
    // A negative limit refuses the first packet just like zero. Compared as an unsigned number, -1
    // would instead be a huge limit.
    QTest::newRow("negative limit") << 0 << 8 << -1 << -1;
}

void TestEngineStreams::muxingQueueLimit()
{
    QFETCH(int, queued);
    QFETCH(int, allocated);
    QFETCH(int, limit);
    QFETCH(int, result);
    // The limit is passed as a signed int on purpose of the negative row, and long matches the
    // function's return type, which QCOMPARE requires.
    QCOMPARE(muxing_queue_grow(size_t(queued), size_t(allocated), limit), long(result));
}

void TestEngineStreams::packetsWaitForTheHeader_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("code");
    // the audio starts 2 s into the file: 50 copied video packets wait for its first frame
    QTest::newRow("queue too small") << "4" << 1;
    // An empty string leaves the option out, so the engine's own limit applies, which must hold
    // the waiting packets.
    QTest::newRow("default queue") << QString() << 0;
}

void TestEngineStreams::packetsWaitForTheHeader()
{
    QFETCH(QString, limit);
    QFETCH(int, code);
    const QString src = m_env.path("late-audio.mkv");
    // Both rows read the same source, so only the first one to run has to make it.
    if (!QFile::exists(src))
    {
        auto maker = newContext();
        // -itsoffset applies to the input named after it, which delays only the sine tone. The
        // video is 4 s at 25 fps, 100 frames, and 2 s x 25 = 50 of them come before the first
        // sound.
        QCOMPARE(
            runEngine(
                maker.get(),
                {"-v",         "error",     "-f",   "lavfi", "-i",   "testsrc2=s=64x48:r=25:d=4",
                 "-itsoffset", "2",         "-f",   "lavfi", "-i",   "sine=d=2",
                 "-map",       "0",         "-map", "1",     "-c:v", "mpeg4",
                 "-c:a",       "pcm_s16le", "-y",   src}),
            0);
    }
    const QString out = m_env.path("queued.mkv");
    // The video is copied and is ready at once, but the audio is encoded to AAC. The header needs
    // both streams set up, so video packets queue until the first audio frame arrives.
    QStringList args = {"-v", "error", "-i", src, "-map", "0", "-c:v", "copy", "-c:a", "aac"};
    if (!limit.isEmpty())
        args << "-max_muxing_queue_size" << limit;
    LogCapture log;
    auto ctx = newContext();
    QCOMPARE(runEngine(ctx.get(), args << "-y" << out), code);
    // Compared with the expected code in both directions: the message must appear in the failing
    // row and must be absent in the other.
    QCOMPARE(
        log.containsAtLevel("Too many packets buffered for output stream 0:0.\n", AV_LOG_ERROR),
        code != 0);
    // After a failed run the output has no defined content, so only the successful row is
    // inspected.
    if (code != 0)
        return;
    // the queued packets were written after the header, none lost
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY2(info.ok, qPrintable(info.error));
    QCOMPARE(info.count("audio"), 1);
    // All 4 s x 25 fps = 100 frames must come back, including those that had waited in the queue.
    QCOMPARE(MediaInspector::decodedFrameCount(out), 100);
}

void TestEngineStreams::failedWritesFailTheRun_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("message");
    // a read-only folder cannot be tested as root: a full device and a missing folder stand in
    QTest::newRow("full device") << "/dev/full"
                                 << QByteArray("Error writing trailer of /dev/full: ");
    QTest::newRow("missing folder")
        << "no/such/folder/out.mkv" << QByteArray("no/such/folder/out.mkv: ");
}

void TestEngineStreams::failedWritesFailTheRun()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, message);
    LogCapture log;
    auto ctx = newContext();
    // The format is named because /dev/full has no extension to choose a muxer from.
    const int r = runEngine(ctx.get(), {"-f", "lavfi", "-i", "testsrc2=s=320x240:d=2", "-c:v",
                                        "mpeg4", "-f", "matroska", "-y", target});
    QCOMPARE(r, 1);
    QVERIFY2(log.contains(message), log.all().right(400).constData());
}

// A muxer that refuses the stream's codec: the header is never written.
void TestEngineStreams::headerWriteFailureFailsTheRun()
{
    LogCapture log;
    auto ctx = newContext();
    const QString out = m_env.path("refused.webm");
    // WebM does not accept MPEG-4 video, so encoding can be set up but the muxer rejects the
    // stream when the header is due.
    QCOMPARE(runEngine(ctx.get(), {"-f", "lavfi", "-i", "testsrc2=s=64x48:d=1", "-c:v", "mpeg4",
                                   "-f", "webm", "-y", out}),
             1);
    QVERIFY(log.containsAtLevel("Could not write header for output file #0 (incorrect codec "
                                "parameters ?): Invalid argument\n",
                                AV_LOG_ERROR));
    // A trailer belongs only to a file whose header was written, so the finishing step must not
    // even try here.
    QVERIFY(!log.contains("Error writing trailer"));
    QVERIFY(!ctx->output_files); // released
    // no playable file is left behind
    QCOMPARE(MediaInspector::decodedFrameCount(out), 0);
}

// Output files opened, streams never initialised: the finishing step writes no trailer.
void TestEngineStreams::fileWithoutHeaderFailsTheRun()
{
    const QString out = m_env.path("never.mkv");
    // Parses the options and opens the files without converting anything, which leaves the state
    // that the finishing step has to recognise.
    ParsedRun run(
        {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=64x48:d=1", "-c:v", "mpeg4", "-y", out});
    QVERIFY(run.ok());
    QCOMPARE(run.ctx->nb_output_files, 1);
    QVERIFY(!run.ctx->output_files[0]->header_written);
    LogCapture log;
    // Called directly, as the conversion that would normally come before it is left out on
    // purpose.
    write_trailers(run.ctx.get());
    QCOMPARE(run.ctx->main_return_code, 1);
    QVERIFY(log.containsAtLevel(
        QString("Nothing was written into output file 0 (%1), because at least one of its "
                "streams received no packets.\n")
            .arg(out)
            .toUtf8(),
        AV_LOG_ERROR));
    // Pushes out bytes that may still sit in the write buffer. Without it, a wrongly written
    // trailer could stay there and the size would still read 0.
    avio_flush(run.ctx->output_files[0]->ctx->pb);
    QCOMPARE(QFileInfo(out).size(), 0);
}

void TestEngineStreams::dispositionReachesTheFile()
{
    const QString out = m_env.path("disposition.mkv");
    auto ctx = newContext();
    QCOMPARE(
        runEngine(ctx.get(), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=64x48:d=0.3", "-c:v",
                              "mpeg4", "-disposition:v", "forced+hearing_impaired", "-y", out}),
        0);
    // Must be null, so that avformat_open_input() allocates the context itself.
    AVFormatContext *fmt = nullptr;
    QCOMPARE(avformat_open_input(&fmt, out.toUtf8().constData(), nullptr, nullptr), 0);
    // Copied before closing, because avformat_close_input() frees the streams.
    const int disposition = fmt->streams[0]->disposition;
    avformat_close_input(&fmt);
    // The flags are tested one by one, so further flags set by the muxer would not matter.
    QVERIFY(disposition & AV_DISPOSITION_FORCED);
    QVERIFY(disposition & AV_DISPOSITION_HEARING_IMPAIRED);
    LogCapture log;
    // An unknown flag name is found only when the output stream is initialised, and must end the
    // run with code 1.
    QCOMPARE(runEngine(ctx.get(), {"-f", "lavfi", "-i", "testsrc2=s=64x48:d=0.3", "-c:v", "mpeg4",
                                   "-disposition:v", "bogus", "-y", out}),
             1);
    QVERIFY(log.contains("Error initializing output stream 0:0 -- Invalid argument\n"));
}

// Runs without a GUI application, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestEngineStreams)
#include "test_streams.moc"

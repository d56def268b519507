// Frame-rate fitting, time-stamp repair, progress report texts and output
// failures.

#include "EngineTestSupport.h"
#include "TestEnv.h"

#include <QtTest>

class TestEngineStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void videoSyncDecision_data();
    void videoSyncDecision();
    void timestampRepair_data();
    void timestampRepair();
    void duplicateWarnings();
    void reportLineTexts();
    void audioOnlyLineStartsWithSize();
    void copiedStreamQuality();
    void failedWritesFailTheRun_data();
    void failedWritesFailTheRun();

private:
    TestEnv m_env;
};

void TestEngineStreams::initTestCase()
{
    QDir().mkpath(m_env.workDir());
    QDir::setCurrent(m_env.workDir());
}

void TestEngineStreams::videoSyncDecision_data()
{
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
    QTest::newRow("vfr late") << VSYNC_VFR << 8.0 << qint64(10) << 5 << 0 << 0 << qint64(10);
    QTest::newRow("vfr jump") << VSYNC_VFR << 14.0 << qint64(10) << 5 << 1 << 0 << qint64(14);
    QTest::newRow("passthrough") << VSYNC_PASSTHROUGH << 3.0 << qint64(10) << 5 << 1 << 0
                                 << qint64(3);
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
    video_sync_decide(method, ipts, 1.0, opts, frameNumber, 0, 1, 0, &d);
    QCOMPARE(d.nb, nb);
    QCOMPARE(d.nb0, nb0);
    QCOMPARE(qint64(d.sync_opts), newOpts);
    // flushing repeats the median of the last decisions
    video_sync_decide(method, 0, 1.0, opts, frameNumber, 0, 0, 2, &d);
    QCOMPARE(d.nb, 2);
    QCOMPARE(d.nb0, 2);
}

void TestEngineStreams::timestampRepair_data()
{
    QTest::addColumn<qint64>("pts");
    QTest::addColumn<qint64>("dts");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("strict");
    QTest::addColumn<qint64>("outPts");
    QTest::addColumn<qint64>("outDts");
    QTest::newRow("monotonous") << qint64(20) << qint64(10) << qint64(9) << 1 << qint64(20)
                                << qint64(10);
    QTest::newRow("dts behind") << qint64(20) << qint64(5) << qint64(9) << 1 << qint64(20)
                                << qint64(10);
    QTest::newRow("equal non-strict")
        << qint64(9) << qint64(9) << qint64(9) << 0 << qint64(9) << qint64(9);
    QTest::newRow("pts raised") << qint64(8) << qint64(8) << qint64(9) << 1 << qint64(10)
                                << qint64(10);
    // dts after pts: both become the middle of dts, pts and last + 1
    QTest::newRow("dts after pts")
        << qint64(10) << qint64(30) << qint64(19) << 1 << qint64(20) << qint64(20);
    QTest::newRow("first packet") << qint64(3) << qint64(1) << qint64(AV_NOPTS_VALUE) << 1
                                  << qint64(3) << qint64(1);
}

void TestEngineStreams::timestampRepair()
{
    QFETCH(qint64, pts);
    QFETCH(qint64, dts);
    QFETCH(qint64, last);
    QFETCH(int, strict);
    QFETCH(qint64, outPts);
    QFETCH(qint64, outDts);
    int64_t p = pts, d = dts;
    fix_mux_dts(&p, &d, last, strict);
    QCOMPARE(qint64(p), outPts);
    QCOMPARE(qint64(d), outDts);
}

void TestEngineStreams::duplicateWarnings()
{
    LogCapture log;
    auto ctx = newContext();
    QCOMPARE(
        runEngine(ctx.get(), {"-v", "warning", "-f", "lavfi", "-i", "testsrc2=s=16x16:r=1:d=400",
                              "-r", "30", "-vsync", "cfr", "-f", "null", "-"}),
        0);
    QVERIFY(ctx->nb_frames_dup > 10000);
    QVERIFY(log.containsAtLevel("More than 1000 frames duplicated\n", AV_LOG_WARNING));
    QVERIFY(log.containsAtLevel("More than 10000 frames duplicated\n", AV_LOG_WARNING));
    QVERIFY(!log.contains("More than 100000 frames duplicated"));
    QCOMPARE(ctx->dup_warning, 100000u);
}

void TestEngineStreams::reportLineTexts()
{
    LogCapture log;
    auto ctx = newContext();
    const QString progress = m_env.path("progress.txt");
    QCOMPARE(runEngine(ctx.get(), {"-v", "info", "-progress", progress, "-f", "lavfi", "-i",
                                   "testsrc2=s=32x32:r=1:d=91", "-c:v", "mpeg4", "-y",
                                   m_env.path("ninety.mkv")}),
             0);
    QCOMPARE(transcodeProgressSeconds(ctx.get()), 90);
    const QByteArray all = log.all();
    QVERIFY2(all.contains("frame=   91 fps="), all.right(400).constData());
    QVERIFY(all.contains(" time=00:01:30.00 bitrate="));
    QVERIFY(all.contains("L    \n") || all.contains("Lsize="));
    QFile f(progress);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray block = f.readAll();
    QVERIFY(block.contains("frame=91\n"));
    QVERIFY(block.contains("out_time_us=9000")); // 90 s, rounded to the container's 1 ms
    QVERIFY(block.contains("out_time=00:01:30.00"));
    QVERIFY(block.contains("dup_frames=0\ndrop_frames=0\n"));
    QVERIFY(block.endsWith("progress=end\n"));
}

void TestEngineStreams::audioOnlyLineStartsWithSize()
{
    LogCapture log;
    auto ctx = newContext();
    QCOMPARE(runEngine(ctx.get(), {"-v", "info", "-f", "lavfi", "-i", "sine=d=1", "-c:a",
                                   "pcm_s16le", "-y", m_env.path("a.wav")}),
             0);
    bool found = false;
    for (const LogCapture::Line &l : log.lines())
        if (l.text.contains(" time=") && l.text.contains("bitrate="))
        {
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
    LogCapture log;
    QCOMPARE(runEngine(ctx.get(),
                       {"-v", "info", "-i", src, "-c", "copy", "-y", m_env.path("copied.mkv")}),
             0);
    QVERIFY2(log.contains(" q=-1.0 "), log.all().right(300).constData());
}

void TestEngineStreams::failedWritesFailTheRun_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("full device") << "/dev/full";
    QTest::newRow("missing folder") << "no/such/folder/out.mkv";
}

void TestEngineStreams::failedWritesFailTheRun()
{
    QFETCH(QString, target);
    QDir().mkpath("readonly");
    QFile::setPermissions("readonly", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    LogCapture log;
    auto ctx = newContext();
    const int r = runEngine(ctx.get(), {"-f", "lavfi", "-i", "testsrc2=s=320x240:d=2", "-c:v",
                                        "mpeg4", "-f", "matroska", "-y", target});
    QCOMPARE(r, 1);
    QFile::setPermissions("readonly",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestEngineStreams)
#include "test_streams.moc"

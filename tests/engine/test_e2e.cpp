// Whole engine runs: codecs of the output modes, stop hook, decode-error rule,
// parallel runs and repeated runs on one context.

#include "EngineTestSupport.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// An AVI whose video frames after the first are overwritten with noise.
bool writeNoisyAvi(TranscodeContext *ctx, const QString &path, int frames)
{
    // A valid file is encoded first and then spoiled in memory, so that the container itself stays
    // intact.
    const QString clean = path + ".clean.avi";
    // At 10 frames per second, frames / 10.0 is the length in seconds: 10 frames give d=1.
    if (runEngine(ctx, {"-v", "error", "-f", "lavfi", "-i",
                        QString("testsrc2=s=64x48:r=10:d=%1").arg(frames / 10.0), "-c:v", "mpeg4",
                        "-y", clean}) != 0)
        return false;
    QFile in(clean);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray d = in.readAll();
    in.close();
    QFile::remove(clean);
    // The fixed seed gives the same noise each time, so the test result does not vary between
    // runs.
    std::mt19937 rng(7);
    // The index at the end repeats the "00dc" chunk ids, so the search must stop before it or
    // index entries would be taken for frames.
    const int end = d.indexOf("idx1");
    int i = d.indexOf("movi"), n = 0;
    while ((i = d.indexOf("00dc", i)) >= 0 && i < end)
    {
        // A chunk is a 4-byte id, a 4-byte little-endian size and then the data, so the size sits
        // at i + 4 and the data at i + 8.
        const quint32 size = qFromLittleEndian<quint32>(d.constData() + i + 4);
        // The first frame stays whole to give the decoder a valid start. Ids and sizes are not
        // touched, so the demuxer still delivers every damaged packet.
        if (n++ >= 1)
            for (quint32 k = 0; k < size; k++)
                d[i + 8 + int(k)] = char(rng());
        // Jumps over the header and data, 1008 bytes for a size of 1000, so noise that happens to
        // look like an id is not matched. The pad byte after an odd size needs no step, since the
        // search runs on to the next id.
        i += 8 + int(size);
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(d) == d.size();
}

// Two seconds at 25 frames per second give the 50 frames that several tests count.
const QStringList kSrc2s = {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2"};
const QStringList kSine2s = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:d=2"};

} // namespace

class TestEngineE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void videoModes_data();
    void videoModes();
    void audioOnly_data();
    void audioOnly();
    void streamCopyKeepsCodec();
    void previewWithLogo();
    void hvcWritesReadableAvi();
    void stopAfterOneSecond();
    void damagedInputGives69();
    void fourRunsOneStopped();
    void sharedRunsWriteWhatOneAloneWrites_data();
    void sharedRunsWriteWhatOneAloneWrites();
    void hundredRunsKeepDescriptors();
    void outputSameAsInput_data();
    void outputSameAsInput();
    void versionNamesLoadedConfiguration();
    void failedParsingLeaksNothing_data();
    void failedParsingLeaksNothing();

private:
    // One folder serves all tests of the class, so file names must differ between tests unless a
    // file is meant to be reused.
    TestEnv m_env;
};

void TestEngineE2e::initTestCase()
{
    // Qt Test calls this slot before the others; a failure here skips them all.
    QVERIFY(m_env.isValid());
    QDir().mkpath(m_env.workDir());
    QDir::setCurrent(m_env.workDir());
    // Lets the whole suite be run with standard input closed, which leaves descriptor 0 free for
    // the next file that is opened.
    if (qEnvironmentVariableIsSet("VT_TEST_CLOSE_STDIN"))
        ::close(0);
    // The base level for tests without a recorder. LogCapture raises it and puts it back when
    // destroyed.
    av_log_set_level(AV_LOG_ERROR);
}

void TestEngineE2e::videoModes_data()
{
    QTest::addColumn<QStringList>("opts");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("codec");
    QTest::newRow("libx264") << QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-crf", "30"}
                             << "x264.mp4"
                             << "h264";
    QTest::newRow("libx265") << QStringList{"-c:v",      "libx265",      "-preset",
                                            "ultrafast", "-x265-params", "log-level=error"}
                             << "x265.mp4"
                             << "hevc";
    // The three hap rows differ in -format only. The inspected codec name is "hap" for each, so
    // the variant itself is not checked.
    QTest::newRow("hap") << QStringList{"-vcodec", "hap", "-format", "hap", "-chunks", "8"}
                         << "hap.mov"
                         << "hap";
    QTest::newRow("hap_alpha") << QStringList{"-vcodec",   "hap",     "-format",
                                              "hap_alpha", "-chunks", "8"}
                               << "hap_alpha.mov"
                               << "hap";
    QTest::newRow("hap_q") << QStringList{"-vcodec", "hap", "-format", "hap_q", "-chunks", "8"}
                           << "hap_q.mov"
                           << "hap";
}

void TestEngineE2e::videoModes()
{
    QFETCH(QStringList, opts);
    QFETCH(QString, file);
    QFETCH(QString, codec);
    auto ctx = newContext();
    const QString out = m_env.path(file);
    // The codec options come after the input, so they apply to the output file.
    QCOMPARE(runEngine(ctx.get(), kSrc2s + opts + QStringList{"-y", out}), 0);
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY2(info.ok, qPrintable(info.error));
    const MediaInspector::Stream v = info.first("video");
    QCOMPARE(v.codec, codec);
    QCOMPARE(v.width, 320);
    QCOMPARE(v.height, 240);
    QVERIFY2(qAbs(info.duration - 2.0) < 0.15, qPrintable(QString::number(info.duration)));
    // 2 s at 25 frames per second: no frame may be lost or doubled at the end of the run, when the
    // encoder is flushed.
    QCOMPARE(MediaInspector::decodedFrameCount(out), 50);
    // the end time is the last packet's time (1.96 s)
    QCOMPARE(transcodeProgressSeconds(ctx.get()), 1);
}

void TestEngineE2e::audioOnly_data()
{
    QTest::addColumn<QStringList>("opts");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("rate");
    // The sine source has 44100 Hz, so the 48000 Hz rows also go through the resampler, while the
    // mp3 row keeps the source rate.
    QTest::newRow("aac") << QStringList{"-c:a", "aac", "-ar", "48000", "-b:a", "128000"} << "a.aac"
                         << "aac" << 48000;
    QTest::newRow("mp3") << QStringList{"-c:a", "mp3", "-ar", "44100", "-b:a", "128000"} << "a.mp3"
                         << "mp3" << 44100;
    QTest::newRow("pcm") << QStringList{"-c:a", "pcm_s16le", "-ar", "48000"} << "a.wav"
                         << "pcm_s16le" << 48000;
}

void TestEngineE2e::audioOnly()
{
    QFETCH(QStringList, opts);
    QFETCH(QString, file);
    QFETCH(QString, codec);
    QFETCH(int, rate);
    auto ctx = newContext();
    const QString out = m_env.path(file);
    // video in the input is not taken by an audio-only container
    QCOMPARE(runEngine(ctx.get(), kSrc2s + kSine2s + opts + QStringList{"-y", out}), 0);
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY2(info.ok, qPrintable(info.error));
    QCOMPARE(info.count("video"), 0);
    QCOMPARE(info.first("audio").codec, codec);
    QCOMPARE(info.first("audio").sampleRate, rate);
    // Encoders pad to whole frames. An AAC frame has 1024 samples, about 0.02 s at 48000 Hz, so a
    // few extra ones fit in the tolerance.
    QVERIFY2(qAbs(info.duration - 2.0) < 0.15, qPrintable(QString::number(info.duration)));
}

void TestEngineE2e::streamCopyKeepsCodec()
{
    const QString src = m_env.path("src.mp4");
    MediaFixtures::Video params;
    params.width = 160;
    params.height = 120;
    params.frames = 20;
    params.withAudio = true;
    QString err;
    QVERIFY2(MediaFixtures::writeVideo(src, params, &err), qPrintable(err));
    auto ctx = newContext();
    const QString out = m_env.path("copy.mkv");
    // Without a stream letter, -c copy applies to video and audio alike, so nothing is decoded or
    // encoded.
    QCOMPARE(runEngine(ctx.get(), {"-i", src, "-c", "copy", "-y", out}), 0);
    const MediaInspector::Info in = MediaInspector::inspect(src);
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY(info.ok);
    // Compared with the inspected source rather than a fixed name, so the test does not depend on
    // the codecs the fixture writer picks.
    QCOMPARE(info.first("video").codec, in.first("video").codec);
    QCOMPARE(info.first("audio").codec, in.first("audio").codec);
    QCOMPARE(info.first("video").width, 160);
    // The copied packets must still decode to all 20 frames, which a wrong codec header in the new
    // container would prevent.
    QCOMPARE(MediaInspector::decodedFrameCount(out), 20);
}

void TestEngineE2e::previewWithLogo()
{
    auto ctx = newContext();
    const QString logo = m_env.path("logo.png");
    QVERIFY(MediaFixtures::writeImage(logo, 100, 50, true));
    const QString out = m_env.path("preview.mp4");
    // The logo is scaled with the picture as reference: half of 320 gives a width of 160, and the
    // logo's 2:1 shape gives a height of 80. The overlay then centres it at x = (320-160)/2 = 80
    // and y = (240-80)/2 = 80.
    const QString graph =
        "[1][0]scale2ref=h=ow/mdar:w=iw/2[logo][content];[logo]format=argb,colorchannelmixer=aa=0.7"
        "[logo transparent];[content][logo transparent]overlay=(main_w-w)/2:(main_h-h)/2";
    // mid(0, 0) yields an empty list, so input 0 is the picture and input 1 is the logo, as the
    // labels [0] and [1] in the graph require. An input added between them would shift the logo's
    // number.
    QCOMPARE(
        runEngine(
            ctx.get(),
            kSrc2s + kSine2s.mid(0, 0) +
                QStringList{
                    "-i",      logo,  "-vcodec", "libx264",         "-crf", "34",    "-pix_fmt",
                    "yuv420p", "-r",  "10",      "-filter_complex", graph,  "-s",    "200x150",
                    "-c:a",    "aac", "-ar",     "48000",           "-b:a", "64000", "-y",
                    out}),
        0);
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY(info.ok);
    QCOMPARE(info.first("video").codec, QString("h264"));
    QCOMPARE(info.first("video").width, 200);
    QCOMPARE(info.first("video").height, 150);
    const int frames = MediaInspector::decodedFrameCount(out); // 2 s at 10 fps
    // 2 s at 10 frames per second are 20 frames; the rate conversion may add up to two at the end.
    QVERIFY2(frames >= 20 && frames <= 22, qPrintable(QString::number(frames)));
    QVERIFY2(qAbs(info.duration - 2.0) < 0.3, qPrintable(QString::number(info.duration)));
    // the logo (red quadrant at its top-left) sits in the middle, 70 % opaque
    const QColor logoTopLeft = MediaInspector::pixelAt(out, 60, 60, 5); // logo's red quadrant
    // Since the logo is blended with the picture and then compressed, red only has to dominate
    // clearly, not match exactly.
    QVERIFY2(logoTopLeft.red() > logoTopLeft.green() + 60, qPrintable(logoTopLeft.name()));
    const QColor corner = MediaInspector::pixelAt(out, 5, 5, 5); // outside: the test picture
    QVERIFY(corner.isValid());
    // Guards against a logo stretched over the whole picture, which the check on its centre area
    // alone would not notice.
    QVERIFY(!MediaInspector::near(corner, logoTopLeft));
}

void TestEngineE2e::hvcWritesReadableAvi()
{
    auto ctx = newContext();
    const QString out = m_env.path("hvc.avi");
    QCOMPARE(
        runEngine(ctx.get(), kSrc2s + QStringList{"-vcodec", "hvc", "-use_cpu", "1", "-quality",
                                                  "65", "-pix_fmt", "yuv420p", "-y", out}),
        0);
    const MediaInspector::Info info = MediaInspector::inspect(out);
    QVERIFY(info.ok);
    QCOMPARE(info.format, QString("avi"));
    // The encoder is chosen as "hvc", but the stream it writes is identified by its codec, HEVC.
    QCOMPARE(info.first("video").codec, QString("hevc"));
    QCOMPARE(MediaInspector::decodedFrameCount(out), 50);

    // a value outside the option's range fails the run
    QCOMPARE(runEngine(ctx.get(), kSrc2s + QStringList{"-vcodec", "hvc", "-quality", "250", "-y",
                                                       m_env.path("hvc_bad.avi")}),
             1);
}

void TestEngineE2e::stopAfterOneSecond()
{
    auto ctx = newContext();
    const QString out = m_env.path("stopped.mp4");
    // Ends the watcher when the run finishes before reaching one second; otherwise the join below
    // would wait forever.
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load())
        {
            if (transcodeProgressSeconds(ctx.get()) >= 1)
            {
                transcodeRequestStop(ctx.get());
                // One request is enough, as the flag stays raised for the rest of the run.
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    LogCapture log;
    // The recorder has just set the debug level. Info is enough for the message checked below and
    // keeps the debug output of the run out of the record.
    av_log_set_level(AV_LOG_INFO);
    // -re reads the source at its natural speed. Without it the 30 seconds could be encoded before
    // the watcher asks for the stop.
    const int r = runEngine(ctx.get(), {"-re", "-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=30",
                                        "-c:v", "libx264", "-preset", "ultrafast", "-y", out});
    done = true;
    // Joined before the checks, because a failing check returns and would destroy a running thread
    // object.
    watcher.join();
    // 255 marks a run ended by a stop request, as opposed to 0 for a full run and 1 for an error.
    QCOMPARE(r, 255);
    QVERIFY(log.contains("Exiting normally, received signal 1.\n"));
    QVERIFY(!log.contains("Conversion failed!"));
    const MediaInspector::Info info = MediaInspector::inspect(out);
    // An MP4 can be read only when its index has been written, so a stopped run must still drain
    // its encoder and finish the file.
    QVERIFY(info.ok);
    // The lower bound follows from the stop being asked for at one second; the upper one leaves
    // time to react, yet stays far from the full 30 seconds.
    QVERIFY2(info.duration >= 1.0 && info.duration < 5, qPrintable(QString::number(info.duration)));
    QVERIFY(MediaInspector::decodedFrameCount(out) >= 25);
}

void TestEngineE2e::damagedInputGives69()
{
    auto ctx = newContext();
    const QString damaged = m_env.path("noisy.avi");
    QVERIFY(writeNoisyAvi(ctx.get(), damaged, 10));
    // Nine of the ten frames are noise, so decoding errors exceed the share that max_error_rate
    // allows, 2/3 by default. The output is still written, but the run reports 69 instead of 0.
    QCOMPARE(
        runEngine(ctx.get(), {"-i", damaged, "-c:v", "mpeg4", "-y", m_env.path("noisy_out.mkv")}),
        69);
    // The error counter survives the clean-up and can be read until the next reset.
    QVERIFY(ctx->decode_error_stat[1] > 0);

    // a garbage file is no media at all
    const QString garbage = m_env.path("garbage.mp4");
    QVERIFY(MediaFixtures::writeDamaged(garbage, MediaFixtures::Damage::Garbage));
    QCOMPARE(runEngine(ctx.get(), {"-i", garbage, "-y", m_env.path("garbage_out.mkv")}), 1);
}

void TestEngineE2e::fourRunsOneStopped()
{
    std::unique_ptr<TranscodeContext> ctx[4];
    // -2 is none of the codes expected below, so a run that never stored its result would be
    // noticed.
    int results[4] = {-2, -2, -2, -2};
    std::thread threads[4];
    for (int i = 0; i < 4; i++)
    {
        // Created here and not in the thread, so that ctx[2] is already set when the loop below
        // starts to poll it.
        ctx[i] = newContext();
        // The index is captured by value, because the loop changes i while the thread is starting.
        threads[i] = std::thread([&, i] {
            const QString out = m_env.path(QString("par%1.mkv").arg(i));
            QStringList args = {
                "-f",   "lavfi",
                "-i",   i == 2 ? "testsrc2=s=160x120:r=25:d=60" : "testsrc2=s=160x120:r=25:d=3",
                "-c:v", "mpeg4",
                "-y",   out};
            // Only the run to be stopped is paced, and its source lasts 60 s, so it cannot finish
            // before the request. The others run at full speed.
            if (i == 2)
                args.prepend("-re");
            results[i] = runEngine(ctx[i].get(), args);
        });
    }
    while (transcodeProgressSeconds(ctx[2].get()) < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The flag belongs to one context, so the other three runs must finish with 0 and complete
    // files.
    transcodeRequestStop(ctx[2].get());
    for (auto &t : threads)
        t.join();
    QCOMPARE(results[0], 0);
    QCOMPARE(results[1], 0);
    QCOMPARE(results[2], 255);
    QCOMPARE(results[3], 0);
    for (int i : {0, 1, 3})
    {
        // 3 s at 25 frames per second are 75 frames, the last at 74/25 = 2.96 s; progress counts
        // whole seconds, hence 2.
        QCOMPARE(transcodeProgressSeconds(ctx[i].get()), 2); // last packet at 2.96 s
        QCOMPARE(MediaInspector::decodedFrameCount(m_env.path(QString("par%1.mkv").arg(i))), 75);
    }
}

void TestEngineE2e::hundredRunsKeepDescriptors()
{
    auto ctx = newContext();
    const QString out = m_env.path("repeat.mkv");
    const QStringList args = {"-f",   "lavfi", "-i",   "testsrc2=s=32x32:r=10:d=0.3",
                              "-f",   "lavfi", "-i",   "sine=d=0.3",
                              "-c:v", "mpeg4", "-c:a", "aac",
                              "-y",   out};
    // A first run lets the libraries open what they keep open for good, so that the count taken
    // next is a fair base.
    QCOMPARE(runEngine(ctx.get(), args), 0);
    const int before = openFdCount();
    for (int i = 0; i < 100; i++)
        QCOMPARE(runEngine(ctx.get(), args), 0);
    // Both inputs and the output of each run must be closed again: one descriptor lost per run
    // would add 100.
    QCOMPARE(openFdCount(), before);
    // The context is reused without a reset by the caller, so each run has to leave empty lists
    // behind.
    QCOMPARE(ctx->nb_output_files, 0);
    QCOMPARE(ctx->filtergraphs, nullptr);
}

// Runs at once take a share of the processors each: the encoders whose output does not
// depend on their thread count write the same bytes as one run alone, and the
// others still write whole outputs.
void TestEngineE2e::sharedRunsWriteWhatOneAloneWrites_data()
{
    QTest::addColumn<QStringList>("opts");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("hap") << QStringList{"-vcodec", "hap", "-format", "hap", "-chunks", "8"} << "mov"
                         << true;
    QTest::newRow("copy") << QStringList{"-c", "copy"} << "mkv" << true;
    QTest::newRow("libx264") << QStringList{"-c:v",      "libx264", "-preset",
                                            "ultrafast", "-flags",  "+bitexact"}
                             << "mp4" << false;
}

void TestEngineE2e::sharedRunsWriteWhatOneAloneWrites()
{
    QFETCH(QStringList, opts);
    QFETCH(QString, suffix);
    QFETCH(bool, sameBytes);
    const QString src = m_env.path("shared_src.mkv");
    // The first data row makes the source and later rows reuse it, so all of them read the same
    // input.
    if (!QFile::exists(src))
        QCOMPARE(runEngine(newContext().get(),
                           kSrc2s + QStringList{"-c:v", "mpeg4", "-q:v", "3", "-y", src}),
                 0);
    const QStringList common = {"-v", "error", "-i", src};
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString alone = m_env.path("shared_alone." + suffix);
    // The reference must come from a run with all processors to itself, so no other run may be in
    // progress.
    QCOMPARE(transcodeActiveRuns(), 0);
    // The bitexact flag keeps varying data, such as Matroska's random ids, out of the file.
    // Without it even two lone runs could differ.
    QCOMPARE(runEngine(newContext().get(),
                       common + opts + QStringList{"-fflags", "+bitexact", "-y", alone}),
             0);
    const QByteArray expected = bytes(alone);
    // The helper returns an empty array when a file cannot be read, and two unreadable files would
    // compare as equal.
    QVERIFY(!expected.isEmpty());

    std::atomic<int> started{0}, mostAtOnce{0};
    // -1 means "still running"; the watch loop below relies on it.
    std::atomic<int> codes[4] = {{-1}, {-1}, {-1}, {-1}};
    std::vector<std::thread> runs;
    for (int i = 0; i < 4; i++)
        runs.emplace_back([&, i] {
            started++;
            // Holds each thread until all four have arrived, so that the runs start together and
            // overlap.
            while (started.load() < 4)
                std::this_thread::yield();
            auto ctx = newContext();
            codes[i] = runEngine(
                ctx.get(), common + opts +
                               QStringList{"-fflags", "+bitexact", "-y",
                                           m_env.path(QString("shared_%1.%2").arg(i).arg(suffix))});
        });
    // Watch how many runs were in progress at once.
    for (int k = 0; k < 5000; k++)
    {
        // Only this thread writes mostAtOnce, so reading and storing in two steps loses no update.
        mostAtOnce = std::max(mostAtOnce.load(), transcodeActiveRuns());
        bool done = true;
        for (const auto &c : codes)
            done = done && c.load() != -1;
        if (done)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto &t : runs)
        t.join();
    // Each run must have taken itself off the count, or later runs would get too small a share of
    // the processors.
    QCOMPARE(transcodeActiveRuns(), 0);
    // Without any overlap the comparison below would prove nothing about shared runs.
    QVERIFY2(mostAtOnce.load() >= 2, "the runs never overlapped");
    for (int i = 0; i < 4; i++)
    {
        QCOMPARE(codes[i].load(), 0);
        const QString out = m_env.path(QString("shared_%1.%2").arg(i).arg(suffix));
        // Encoders whose output depends on the thread count are exempt from the byte comparison;
        // for them the frame count has to do.
        if (sameBytes)
            QVERIFY2(bytes(out) == expected, qPrintable(out + " differs from the lone run's"));
        const MediaInspector::Info info = MediaInspector::inspect(out);
        QVERIFY2(info.ok, qPrintable(info.error));
        QCOMPARE(MediaInspector::decodedFrameCount(out), 50);
    }
}

// Each row names one file in two ways. The engine must see through relative paths, protocol
// prefixes, even nested ones, and links. An "@" stands for the absolute folder, which is known
// only at run time.
void TestEngineE2e::outputSameAsInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("relative") << "same.mp4"
                              << "./same.mp4";
    QTest::newRow("absolute") << "same.mp4"
                              << "@/same.mp4";
    QTest::newRow("file prefix") << "same.mp4"
                                 << "file:same.mp4";
    QTest::newRow("symlink") << "same.mp4"
                             << "link.mp4";
    // Here the file is not a link itself; one of the folders on its path is.
    QTest::newRow("through a linked folder") << "same.mp4"
                                             << "linkdir/same.mp4";
    QTest::newRow("async input") << "async:same.mp4"
                                 << "same.mp4";
    QTest::newRow("cache input") << "cache:same.mp4"
                                 << "same.mp4";
    QTest::newRow("nested input") << "async:cache:file:same.mp4"
                                  << "./same.mp4";
    QTest::newRow("async input, linked output") << "async:@/same.mp4"
                                                << "linkdir/same.mp4";
}

void TestEngineE2e::outputSameAsInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const QString src = m_env.path("same.mp4");
    MediaFixtures::Video params;
    params.frames = 20;
    params.withAudio = true;
    // Written anew for each row, so a row that spoiled the file cannot affect the next.
    QVERIFY(MediaFixtures::writeVideo(src, params));
    // QFile::link does not replace an existing name, so the link left by the previous row is
    // removed first.
    QFile::remove(m_env.path("link.mp4"));
    QVERIFY(QFile::link(src, m_env.path("link.mp4")));
    QFile::remove(m_env.path("linkdir"));
    const QString dir = QFileInfo(src).absolutePath();
    QVERIFY(QFile::link(dir, m_env.path("linkdir")));
    output.replace('@', dir);
    input.replace('@', dir);
    QFile f(src);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed so that the same object can open the file again after the run.
    f.close();

    LogCapture log;
    auto ctx = newContext();
    // The rows use relative names, which must resolve to the folder that holds the source.
    QDir::setCurrent(dir);
    // -y agrees to overwriting, so the refusal can come only from the input and output being the
    // same file.
    const int code = runEngine(ctx.get(), {"-i", input, "-c", "copy", "-y", output});
    QVERIFY(code != 0);
    QVERIFY2(log.contains("same as Input #0"), log.all().right(400).constData());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Opening the output for writing would already have cut the file to zero bytes, so equal
    // content shows that the check came first.
    QCOMPARE(f.readAll(), before);
}

void TestEngineE2e::versionNamesLoadedConfiguration()
{
    // Asked of the library loaded at run time, which may differ from the one whose headers were
    // used for building.
    const QByteArray loaded = avutil_configuration();
    int code = -1;
    const QByteArray version = stdoutOfRun({"-version"}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(version.contains("configuration: " + loaded + "\n"), version.constData());
    // A library name may be printed only if the loaded configuration has it; a text fixed at build
    // time would fail here.
    if (!loaded.contains("fdk-aac"))
        QVERIFY(!version.contains("fdk-aac"));
    if (!loaded.contains("nvenc"))
        QVERIFY(!version.contains("nvenc"));

    const QByteArray buildconf = stdoutOfRun({"-buildconf"}, &code);
    QCOMPARE(code, 0);
    // The build options are listed one to a line, indented by four spaces. Pieces without leading
    // dashes, such as the rest of a quoted value with spaces, are passed over.
    for (const QByteArray &token : loaded.split(' '))
        if (token.startsWith("--"))
            QVERIFY2(buildconf.contains("    " + token), token.constData());

    // The banner of an ordinary run, and no mismatch warning while the libraries agree.
    LogCapture log;
    // The banner is logged at info level. The recorder is created only after the -version and
    // -buildconf runs, since information options replace the log callback.
    av_log_set_level(AV_LOG_INFO);
    auto ctx = newContext();
    runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=d=0.1", "-f", "null", "-"});
    av_log_set_level(AV_LOG_ERROR);
    QVERIFY(log.contains("  configuration: " + loaded + "\n"));
    const bool agree = QByteArray(avcodec_configuration()) == loaded &&
                       QByteArray(avformat_configuration()) == loaded &&
                       QByteArray(avfilter_configuration()) == loaded;
    // Works both ways: the warning must appear when one of the libraries differs and must be
    // absent when all agree.
    QCOMPARE(log.contains("library configuration mismatch"), !agree);
}

// "@" stands for the source file and "#" for the output. The decoder is named before -i and the
// encoder after it, so that parsing fails once on the input side and once on the output side.
void TestEngineE2e::failedParsingLeaksNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown decoder") << QStringList{"-c:v", "no_such_decoder", "-i", "@", "-y", "#"}
                                     << QByteArray("Unknown decoder 'no_such_decoder'");
    QTest::newRow("unknown encoder") << QStringList{"-i", "@", "-c:v", "no_such_encoder", "-y", "#"}
                                     << QByteArray("Unknown encoder 'no_such_encoder'");
    QTest::newRow("output is the input")
        << QStringList{"-i", "@", "-c", "copy", "-y", "@"} << QByteArray("same as Input #0");
}

void TestEngineE2e::failedParsingLeaksNothing()
{
#ifndef VT_LSAN_RUNNER
    QSKIP("The compiler offers no leak sanitizer runtime (-fsanitize=leak)");
#else
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const QString src = m_env.path("leak_src.mp4");
    QVERIFY(MediaFixtures::writeVideo(src));
    args.replaceInStrings("@", src);
    args.replaceInStrings("#", m_env.path("leak_out.mkv"));
    // The engine runs in a process of its own, because the leak check takes place when a process
    // ends and sets its exit code.
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // 23 differs from the 0 and 1 that the runner returns, so a leak cannot pass for an ordinary
    // failure. VT_LSAN_SUPPRESSIONS must be a string literal, since it is joined to the text at
    // compile time.
    env.insert("LSAN_OPTIONS", "exitcode=23:suppressions=" VT_LSAN_SUPPRESSIONS);
    run.setProcessEnvironment(env);
    run.start(VT_LSAN_RUNNER, QStringList{"-v", "error"} + args);
    QVERIFY(run.waitForFinished(60000));
    const QByteArray err = run.readAllStandardError();
    // The expected message proves that parsing failed at the intended place and not earlier, which
    // would leave the interesting paths unchecked.
    QVERIFY2(err.contains(message), err.constData());
    QVERIFY2(!err.contains("LeakSanitizer"), err.constData());
    // The run must fail with the engine's own error: 1 says it failed without a leak report, while
    // 23 would mean memory was left behind.
    QCOMPARE(run.exitCode(), 1);
#endif
}

QTEST_GUILESS_MAIN(TestEngineE2e)
#include "test_e2e.moc"

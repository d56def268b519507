/*
 * Checks the ffmpeg command lines that DecodeThread plans for a transcode job, comparing them
 * argument by argument with literal expected text. Each planning test describes a TranscodeJob and
 * the facts of a source, passes both to DecodeThread::planRun and inspects the returned RunPlan,
 * so no media file is read and no engine is started. Most cases go through the helpers at the top,
 * where output names are derived first and then handed to the planner. Two tests call
 * DecodeThread's helpers for audio arguments and size fitting directly.
 */
#include "DecodeThread.h"
#include "FakeEngine.h"
#include "FileType.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kSrc = QStringLiteral("/in/clip.mp4");
const QString kLogo = QStringLiteral("/prog/resources/logo.png");
// This is what the audio settings in job() produce: mode 0 gives aac, rate 0 adds no -ar, and bit
// rate index 1 gives 320000. Changing those defaults breaks the vectors that embed this text.
const QString kAudio = QStringLiteral("-acodec|aac|-b:a|320000");

// Builds the baseline job that tests then adjust. It leaves the split, the size cap and the
// relative folder at TranscodeJob's own defaults, and the untiled vectors rely on those defaults
// meaning one output.
TranscodeJob job(int mode, int quality = 0)
{
    TranscodeJob j;
    j.srcFilePath = kSrc;
    j.outputDir = QStringLiteral("/out");
    j.videoMode = mode;
    j.videoQuality = quality;
    j.audioMode = 0;
    j.audioSampleRate = 0;
    j.audioBitRate = 1;
    j.customQuality = 50;
    return j;
}

// The audio codec name also tells the planner whether the source has sound: passing an empty
// QString describes a silent video, as noVideoWithoutAudioRunsNothing() does.
DecodeThread::SourceFacts video(int w, int h, const QString &audio = QStringLiteral("AAC"))
{
    DecodeThread::SourceFacts f;
    f.kind = FileTypeVideo;
    f.size = QSize(w, h);
    f.audioCodecName = audio;
    return f;
}

QStringList names(const TranscodeJob &j)
{
    // The split is clamped before naming, so the number of names matches a valid grid even when a
    // test sets 0, -3 or 15 columns.
    return DecodeThread::outputFileNames(j.srcFilePath, j.outputDir, j.relativeDir, j.videoMode,
                                         j.videoQuality, j.customQuality, j.audioMode,
                                         DecodeThread::clampTiles(j.splitColumns),
                                         DecodeThread::clampTiles(j.splitRows));
}

DecodeThread::RunPlan plan(const TranscodeJob &j, const DecodeThread::SourceFacts &f,
                           bool gpuUsable = false, bool gpu7 = false)
{
    // The names come from the same job as the plan. Taking them from a different one could leave
    // the tile count and the name list out of step.
    return DecodeThread::planRun(j, f, names(j), gpuUsable, gpu7, kLogo);
}

// Joins with a separator so that argument boundaries show in the comparison. A space would hide
// them, because the preview filter has spaces inside a single argument.
QString joined(const QList<QByteArray> &args)
{
    QStringList out;
    for (const QByteArray &a : args)
        out << QString::fromUtf8(a);
    return out.join('|');
}

QString head()
{
    // Ends with the separator so a vector can append its first option directly. Code that joins
    // further parts with '|' must drop it first, as tilesOfHap3x2() does.
    return QStringLiteral("ffmpeg|-i|") + kSrc + QLatin1Char('|');
}
} // namespace

class TestVectors : public QObject
{
    Q_OBJECT

private slots:
    // Untiled vectors, one per mode, with and without the size cap.
    void golden_data()
    {
        // The rows below stream their values in exactly this column order, and golden() fetches
        // them by these names and types.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("custom");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QSize>("cap");
        QTest::addColumn<bool>("gpuUsable");
        QTest::addColumn<bool>("gpu7");
        QTest::addColumn<QString>("expected");

        const QSize hd(1920, 1080);
        // A default QSize is invalid (-1 x -1). It fills the cap column in rows where the limit is
        // off.
        const QSize none;
        const QString h265 = "-vcodec|libx265|-profile:v|main|-preset|superfast|-crf|";
        const QString h265Tail = "|-metadata|comment=Vantrel|-y|/out/clip_Vantrel优化_H265";
        // Both sides shrink by 2/3 here. Quality 0 gives crf 22 and adds nothing to the file name.
        QTest::newRow("h265 capped 1280x720")
            << 1 << 0 << 50 << hd << true << QSize(1280, 720) << false << false
            << head() + h265 + "22|-pix_fmt|yuv420p|-vf|scale=w=1280:h=720|" + kAudio + h265Tail +
                   ".mov";
        // A cap never enlarges: 1920x1080 already fits into 3840x2160, so no -vf appears. Quality
        // 1 lowers the crf to 16 and marks the name.
        QTest::newRow("h265 cap larger than the source")
            << 1 << 1 << 50 << hd << true << QSize(3840, 2160) << false << false
            << head() + h265 + "16|-pix_fmt|yuv420p|" + kAudio +
                   "|-metadata|comment=Vantrel|-y|/out/clip_Vantrel优化_H265_高质量.mov";
        // The height decides: 1080 / 1920 = 0.5625, and 1080 * 0.5625 = 607.5. That is cut to 607
        // and then lowered to the even 606, which the 4:2:0 pixel format needs.
        QTest::newRow("portrait into 1920x1080: 606x1080")
            << 1 << 0 << 50 << QSize(1080, 1920) << true << hd << false << false
            << head() + h265 + "22|-pix_fmt|yuv420p|-vf|scale=w=606:h=1080|" + kAudio + h265Tail +
                   ".mov";
        // An odd source gets a scale filter even without a cap, because each side is lowered to an
        // even number.
        QTest::newRow("1921x1081 without cap aligns to 1920x1080")
            << 1 << 0 << 50 << QSize(1921, 1081) << false << none << false << false
            << head() + h265 + "22|-pix_fmt|yuv420p|-vf|scale=w=1920:h=1080|" + kAudio + h265Tail +
                   ".mov";
        // The out-of-range value still reaches the file name as Q120, while the crf written is 4.
        QTest::newRow("h265 custom 120 is 4")
            << 1 << 2 << 120 << hd << false << none << false << false
            << head() + h265 + "4|-pix_fmt|yuv420p|" + kAudio +
                   "|-metadata|comment=Vantrel|-y|/out/clip_Vantrel优化_H265_Q120.mov";
        // The low end behaves alike: -5 stays in the name and the crf is 30. Unlike the H.265
        // rows, this mode writes no metadata comment.
        QTest::newRow("h264 custom -5 is 30")
            << 3 << 2 << -5 << hd << false << none << false << false
            << head() +
                   "-vcodec|libx264|-g|10|-profile:v|baseline|-preset|ultrafast|-crf|30|-pix_fmt|"
                   "yuv420p|" +
                   kAudio + "|-y|/out/clip_Vantrel优化_H264_Q-5.mov";
        QTest::newRow("h264 capped")
            << 3 << 0 << 50 << hd << true << QSize(1280, 720) << false << false
            << head() +
                   "-vcodec|libx264|-g|10|-profile:v|baseline|-preset|ultrafast|-crf|20|-pix_fmt|"
                   "yuv420p|-vf|scale=w=1280:h=720|" +
                   kAudio + "|-y|/out/clip_Vantrel优化_H264.mov";
        QTest::newRow("gpu custom 50 is 17, compute 6")
            << 2 << 2 << 50 << hd << false << none << true << false
            << head() + "-vcodec|hevc_nvenc|-profile:v|main|-preset|fast|-qp|17|-pix_fmt|yuv420p|" +
                   kAudio + "|-metadata|comment=Vantrel|-y|/out/clip_Vantrel优化_H265GPU_Q50.mov";
        // The last two flags differ from the row above: gpu7 alone is set here, and it brings in
        // -bf 3. The encoder is hevc_nvenc in both rows.
        QTest::newRow("gpu compute 7 has -bf 3")
            << 2 << 1 << 50 << hd << false << none << false << true
            << head() +
                   "-vcodec|hevc_nvenc|-bf|3|-profile:v|main|-preset|fast|-qp|18|-pix_fmt|"
                   "yuv420p|" +
                   kAudio +
                   "|-metadata|comment=Vantrel|-y|/out/clip_Vantrel优化_H265GPU_高质量.mov";
        // gpuUsable picks the value of -use_cpu for this codec: false gives 1 here, true gives 0
        // in the next row. The encoder name stays the same.
        QTest::newRow("hvc on the processor")
            << 0 << 0 << 50 << hd << false << none << false << false
            << head() + "-vcodec|hvc|-use_cpu|1|-quality|65|-pix_fmt|yuv420p|" + kAudio +
                   "|-y|/out/clip_Vantrel优化_HVC.avi";
        QTest::newRow("hvc on the gpu, lossless")
            << 0 << 2 << 50 << hd << false << none << true << false
            << head() + "-vcodec|hvc|-use_cpu|0|-quality|95|-pix_fmt|yuv420p|" + kAudio +
                   "|-y|/out/clip_Vantrel优化_HVC_Q50.avi";
        // Widths for this codec go down to a multiple of 4, so 1918 becomes 1916 although it is
        // already even; 1080 is 4 * 270 and stays. Quality 2 selects hap_q here, and no Q50
        // appears in the name.
        QTest::newRow("hap-q, aligned to 4")
            << 4 << 2 << 50 << QSize(1918, 1080) << false << none << false << false
            << head() + "-vcodec|hap|-format|hap_q|-chunks|8|-vf|scale=w=1916:h=1080|" + kAudio +
                   "|-y|/out/clip_Vantrel优化_HAPQ.mov";
        // A cap of 640x360 is set on purpose. A copied stream is not decoded, so it cannot be
        // filtered, and the cap must leave no scale argument.
        QTest::newRow("copy") << 6 << 0 << 50 << hd << true << QSize(640, 360) << false << false
                              << head() + "-vcodec|copy|" + kAudio +
                                     "|-y|/out/clip_Vantrel优化_复制.mov";
        QTest::newRow("no video") << 8 << 0 << 50 << hd << false << none << false << false
                                  << head() + "-vn|" + kAudio + "|-y|/out/clip_Vantrel优化.m4a";
        // 1920x1080 fits into 800x800 as 800x450, and the height is then lowered to 448, so
        // rounding to even alone would not pass. The logo is the second input, hence [1] in the
        // filter, and the audio settings are the preview's own instead of the job's.
        QTest::newRow("preview fits into 800x800")
            << 101 << 0 << 50 << hd << false << none << false << false
            << head() + "-i|" + kLogo +
                   "|-vcodec|libx264|-crf|34|-pix_fmt|yuv420p|-r|10|-filter_complex|[1][0]"
                   "scale2ref=h=ow/mdar:w=iw/2[logo][content];[logo]format=argb,"
                   "colorchannelmixer=aa=0.7[logo transparent];[content][logo "
                   "transparent]overlay=(main_w-w)/2:(main_h-h)/2|-s|800x448|-c:a|aac|-ar|48000|-"
                   "b:a|64000|-y|/out/clip_Vantrel优化.mov";
        // 641x361 is within 800x800, so it is only aligned, to 640x360, and not enlarged.
        QTest::newRow("preview of a small source keeps its size")
            << 101 << 0 << 50 << QSize(641, 361) << false << none << false << false
            << head() + "-i|" + kLogo +
                   "|-vcodec|libx264|-crf|34|-pix_fmt|yuv420p|-r|10|-filter_complex|[1][0]"
                   "scale2ref=h=ow/mdar:w=iw/2[logo][content];[logo]format=argb,"
                   "colorchannelmixer=aa=0.7[logo transparent];[content][logo "
                   "transparent]overlay=(main_w-w)/2:(main_h-h)/2|-s|640x360|-c:a|aac|-ar|48000|-"
                   "b:a|64000|-y|/out/clip_Vantrel优化.mov";
    }
    void golden()
    {
        QFETCH(int, mode);
        QFETCH(int, quality);
        QFETCH(int, custom);
        QFETCH(QSize, source);
        QFETCH(bool, limit);
        QFETCH(QSize, cap);
        QFETCH(bool, gpuUsable);
        QFETCH(bool, gpu7);
        TranscodeJob j = job(mode, quality);
        j.customQuality = custom;
        j.limitSize = limit;
        j.maxSize = cap;
        const DecodeThread::RunPlan p =
            plan(j, video(source.width(), source.height()), gpuUsable, gpu7);
        // Checked first, since comparing the arguments says little if the plan would not start the
        // engine at all.
        QVERIFY(p.runEngine);
        QTEST(joined(p.arguments), "expected");
    }

    void tilesOfHap3x2()
    {
        TranscodeJob j = job(4);
        j.splitColumns = 3;
        j.splitRows = 2;
        const DecodeThread::RunPlan p = plan(j, video(1920, 1080));
        QCOMPARE(p.outputNames.size(), 6);
        // The input is given once and shared by all six outputs. The trailing separator is removed
        // because join() below adds its own.
        QStringList expected{head().chopped(1)};
        int k = 0;
        // Tiles run row by row, left to right, and k follows the same order through the names.
        // Each tile is 1920 / 3 = 640 by 1080 / 2 = 540.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c, ++k)
                expected << QString(
                                "-vcodec|hap|-format|hap|-chunks|8|-vf|crop=640:540:%1:%2|%3|-y|%4")
                                .arg(c * 640)
                                .arg(r * 540)
                                .arg(kAudio, p.outputNames[k]);
        QCOMPARE(joined(p.arguments), expected.join('|'));
        // The last tile, column 2 and row 1 counted from zero, starts at 2 * 640 = 1280 and 1 *
        // 540. Its name counts from one and puts the row first: _2_3.
        QVERIFY(joined(p.arguments).contains("crop=640:540:1280:540|"));
        QVERIFY(p.outputNames.last().endsWith("_HAP_2_3.mov"));
        // With several outputs there is no single file to report.
        QVERIFY(p.reportedPath.isEmpty());
    }

    void tileWidths_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("crop");
        // 1920 / 7 is 274 after dropping the fraction. That is even and stays for three of the
        // codecs, while hap needs a multiple of 4 and gets 272.
        QTest::newRow("h265") << 1 << "crop=274:1080:0:0";
        QTest::newRow("hvc") << 0 << "crop=274:1080:0:0";
        QTest::newRow("hap") << 4 << "crop=272:1080:0:0";
        QTest::newRow("gpu") << 2 << "crop=274:1080:0:0";
    }
    void tileWidths()
    {
        QFETCH(int, mode);
        TranscodeJob j = job(mode);
        j.splitColumns = 7;
        const DecodeThread::RunPlan p = plan(j, video(1920, 1080));
        QCOMPARE(p.outputNames.size(), 7);
        QFETCH(QString, crop);
        // indexOf() finds the first -vf, so this checks the filter of the top left tile, whose
        // offsets are zero.
        QCOMPARE(QString::fromUtf8(p.arguments.at(p.arguments.indexOf("-vf") + 1)), crop);
        // A tiled run is never scaled, even when capped.
        j.limitSize = true;
        j.maxSize = QSize(640, 360);
        QVERIFY(!joined(plan(j, video(1920, 1080)).arguments).contains("scale="));
    }

    void h265TilesRoundToEven()
    {
        // Offsets step by the rounded size: the last tile starts at 2 * 332 = 664, not 666. It
        // ends at 996, so the remaining 4 columns and 5 rows of pixels fall outside the grid.
        TranscodeJob j = job(1);
        j.splitColumns = 3;
        j.splitRows = 3;
        const DecodeThread::RunPlan p = plan(j, video(1000, 1001));
        // 1000 / 3 = 333 -> 332, 1001 / 3 = 333 -> 332
        QVERIFY(joined(p.arguments).contains("crop=332:332:664:664|"));
    }

    void splitValuesAreClamped_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("outputs");
        // Each side is clamped to 1 through 10 on its own, so 0 and -3 give one output, 15 x 1
        // gives ten and 10 x 10 gives a hundred.
        QTest::newRow("0 and -3") << 0 << -3 << 1;
        QTest::newRow("15 x 1") << 15 << 1 << 10;
        QTest::newRow("10 x 10") << 10 << 10 << 100;
    }
    void splitValuesAreClamped()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        TranscodeJob j = job(1);
        j.splitColumns = columns;
        j.splitRows = rows;
        const DecodeThread::RunPlan p = plan(j, video(1920, 1080));
        QTEST(int(p.outputNames.size()), "outputs");
        QFETCH(int, outputs);
        // Every output carries its own -y, so counting them shows that the command line has as
        // many outputs as there are names.
        QCOMPARE(int(p.arguments.count("-y")), outputs);
    }

    void singleOutputModesIgnoreTheSplit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("h264") << 3;
        QTest::newRow("copy") << 6;
        QTest::newRow("no video") << 8;
        QTest::newRow("preview") << 101;
    }
    void singleOutputModesIgnoreTheSplit()
    {
        QFETCH(int, mode);
        TranscodeJob j = job(mode);
        // A 3 x 2 split would give six files in a tiling mode. Here it must affect neither the
        // name nor the arguments.
        j.splitColumns = 3;
        j.splitRows = 2;
        const DecodeThread::RunPlan p = plan(j, video(1920, 1080));
        QCOMPARE(p.outputNames.size(), 1);
        QVERIFY(!p.outputNames.first().contains("_1_1"));
        QCOMPARE(p.reportedPath, p.outputNames.first());
        QCOMPARE(int(p.arguments.count("-y")), 1);
        QVERIFY(!joined(p.arguments).contains("crop="));
    }

    void noVideoWithoutAudioRunsNothing()
    {
        // Dropping the picture from a silent source leaves nothing to encode. The plan still
        // reports the path the output would have had.
        const DecodeThread::RunPlan p = plan(job(8), video(1920, 1080, QString()));
        QVERIFY(!p.runEngine);
        QCOMPARE(p.reportedPath, QString("/out/clip_Vantrel优化.m4a"));
    }

    void audioArguments_data()
    {
        QTest::addColumn<int>("audioMode");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<QString>("expected");
        // Rate index 0 and the unknown 7 add no -ar. Bit rate index 0 means 1024000, 2 means
        // 256000, and the unknown -1 falls back to 320000. With no audio or a copy, neither option
        // is written.
        QTest::newRow("none") << 4 << 1 << 0 << "-an";
        QTest::newRow("copy") << 3 << 1 << 0 << "-acodec|copy";
        QTest::newRow("mp3 48k 256k") << 1 << 2 << 2 << "-acodec|mp3|-ar|48000|-b:a|256000";
        QTest::newRow("pcm keeps rate, bit rate written")
            << 2 << 0 << 0 << "-acodec|pcm_s16le|-b:a|1024000";
        QTest::newRow("aac 96k") << 0 << 1 << 1 << "-acodec|aac|-ar|96000|-b:a|320000";
        QTest::newRow("aac 44.1k, unknown bit rate")
            << 0 << 3 << -1 << "-acodec|aac|-ar|44100|-b:a|320000";
        QTest::newRow("unknown mode is aac") << 9 << 7 << 1 << "-acodec|aac|-b:a|320000";
    }
    void audioArguments()
    {
        QFETCH(int, audioMode);
        QFETCH(int, rate);
        QFETCH(int, bitRate);
        // The two markers show that the arguments are inserted at index 1 and not appended or
        // written over existing ones. The returned index must be that of "z", where the caller
        // would insert next.
        QList<QByteArray> argv{"a", "z"};
        const int next = DecodeThread::appendAudioArguments(argv, 1, audioMode, rate, bitRate);
        QCOMPARE(argv.first(), QByteArray("a"));
        QCOMPARE(argv.last(), QByteArray("z"));
        QCOMPARE(next, argv.size() - 1);
        QTEST(joined(argv.mid(1, argv.size() - 2)), "expected");
    }

    void audioFiles()
    {
        // The video mode of 1 has no effect on an audio source: the plan holds audio arguments
        // only, and the name gets the .mp3 of audio mode 1.
        TranscodeJob j = job(1);
        j.srcFilePath = "/in/song.wav";
        j.audioMode = 1;
        j.audioSampleRate = 3;
        j.audioBitRate = 0;
        DecodeThread::SourceFacts f;
        f.kind = FileTypeAudio;
        f.audioCodecName = "PCM_S16LE";
        DecodeThread::RunPlan p = DecodeThread::planRun(j, f, names(j), false, false, kLogo);
        QCOMPARE(joined(p.arguments), QString("ffmpeg|-i|/in/song.wav|-acodec|mp3|-ar|44100|-b:a|"
                                              "1024000|-y|/out/song_Vantrel优化.mp3"));
        QVERIFY(p.reportedPath.isEmpty());
        // With sound switched off, an audio source has nothing left to write, so the engine must
        // not run.
        j.audioMode = 4;
        p = DecodeThread::planRun(j, f, names(j), false, false, kLogo);
        QVERIFY(!p.runEngine);
    }

    void imageFallbackVector()
    {
        TranscodeJob j = job(1);
        j.srcFilePath = "/in/logo.png";
        j.relativeDir = "shows/day1";
        DecodeThread::SourceFacts f;
        f.kind = FileTypeImage;
        // Twice as wide as high and beyond the 12000x12000 cap, so the factor is 0.6 and the
        // result 12000x6000. The alpha flag is what leads to the rgba pixel format.
        f.size = QSize(20000, 10000);
        f.imageAlpha = true;
        QStringList n{"/out/shows/day1/logo_Vantrel优化.png"};
        const DecodeThread::RunPlan p = DecodeThread::planRun(j, f, n, false, false, kLogo);
        QVERIFY(p.image);
        // Written under the relative folder, as the naming expects.
        QCOMPARE(p.imageOutput, n.first());
        QCOMPARE(p.outputNames, n);
        QCOMPARE(p.imageCap, QSize(12000, 12000));
        QCOMPARE(joined(p.arguments),
                 QString("ffmpeg|-i|/in/logo.png|-pix_fmt|rgba|-vf|scale=w=12000:h=6000|-y|") +
                     n.first());
    }

    void fitSizeRule_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("cap");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<bool>("resized");
        QTest::newRow("same ratio")
            << QSize(1920, 1080) << QSize(1280, 720) << QSize(1280, 720) << true;
        // fitSize() itself only drops the fraction: 607.5 becomes the odd 607. Rounding to even is
        // a later step, which is why the portrait vector above has 606.
        QTest::newRow("height capped")
            << QSize(1080, 1920) << QSize(1920, 1080) << QSize(607, 1080) << true;
        QTest::newRow("fits") << QSize(800, 600) << QSize(1920, 1080) << QSize(800, 600) << false;
        // A zero cap means no limit, not an empty picture.
        QTest::newRow("no cap") << QSize(800, 600) << QSize(0, 0) << QSize(800, 600) << false;
        // 100 / 333 is about 0.3003, and 200 times that is 60.06, cut to 60.
        QTest::newRow("odd picture")
            << QSize(333, 200) << QSize(100, 100) << QSize(100, 60) << true;
    }
    void fitSizeRule()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, cap);
        bool resized = false;
        QTEST(DecodeThread::fitSize(source, cap, &resized), "fitted");
        QTEST(resized, "resized");
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVectors)
#include "test_vectors.moc"

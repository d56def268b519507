/*
 * Builds a small source clip, sends it through DecdeThreadPool in one of several video modes, and
 * inspects the files that come out. Each test takes a TranscodeBatch from batch(), adjusts it, and
 * hands it to runBatch(), which blocks until the pool reports its end and then lists the output
 * directory. Result code, file names, codecs, picture sizes and some pixels are then compared with
 * fixed expectations. The fixture is rebuilt before every test row, so a listing holds only what
 * that row's run produced.
 */
#include "DecdeThreadPool.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"
#include "TranscodeEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

// Real engine runs of the front end's vectors, through the pool.
class TestTranscodeE2e : public QObject
{
    Q_OBJECT

private:
    // Owns the directory tree that all input and output paths come from. init() replaces it and
    // cleanup() drops it around every data row, so no path may be kept from one row to the next.
    std::unique_ptr<TestEnv> env;
    QString clip;

    // Reads clip at the moment of the call, so a test that wants another source must set clip
    // first. One audio setup serves all modes; tests change the remaining fields on the returned
    // copy.
    TranscodeBatch batch(int mode, int quality = 0)
    {
        TranscodeBatch b;
        b.outputDir = env->path("out");
        QDir().mkpath(b.outputDir);
        b.files << SrcFileData{clip, QStringLiteral("shows")};
        // One entry per file, in step with files. The value fits the clip from init(): 6 frames at
        // 10 fps last 0.6 s, or 600 ms.
        b.durations << 600;
        b.videoMode = mode;
        b.videoQuality = quality;
        b.audioMode = 0;
        b.audioBitRate = 1;
        return b;
    }

    // Returns the first argument of the first end signal, which the tests expect to be 0 on
    // success. If the start is refused or no signal arrives within 60 seconds it returns -1000 and
    // leaves files untouched. A return code is used because QVERIFY and QCOMPARE can't return a
    // value from a non-void function.
    int runBatch(const TranscodeBatch &b, QStringList *files = nullptr)
    {
        DecdeThreadPool pool;
        // The spy is connected before the start so that even a very quick end is recorded.
        QSignalSpy ends(&pool, &DecdeThreadPool::decodeEndSignal);
        if (!pool.startDecode(b) || !ends.wait(60000))
            return -1000;
        pool.stop();
        if (files)
        {
            // Sorting by name gives callers a fixed order to index. A directory that doesn't exist
            // yields an empty list, not an error.
            QDir out(env->path("out/shows"));
            *files = out.entryList(QDir::Files, QDir::Name);
        }
        return ends.first().first().toInt();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        clip = env->path("in/clip.mp4");
        MediaFixtures::Video spec;
        spec.width = 96;
        spec.height = 64;
        spec.frames = 6;
        spec.fps = 10;
        spec.withAudio = true;
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(clip, spec, &error), qPrintable(error));
        // Looked up beside the test executable, not in the working directory. A failure in init()
        // makes Qt Test skip the test function, so an incomplete setup shows up here.
        QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/resources/logo.png"));
    }
    void cleanup() { env.reset(); }

    void singleOutputModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("h265") << 1 << "clip_Vantrel优化_H265.mov"
                              << "hevc"
                              << "aac" << QSize(96, 64);
        QTest::newRow("h264") << 3 << "clip_Vantrel优化_H264.mov"
                              << "h264"
                              << "aac" << QSize(96, 64);
        QTest::newRow("copy") << 6 << "clip_Vantrel优化_复制.mov"
                              << "mpeg4"
                              << "aac" << QSize(96, 64);
        QTest::newRow("no video") << 8 << "clip_Vantrel优化.m4a"
                                  << ""
                                  << "aac" << QSize();
        QTest::newRow("preview") << 101 << "clip_Vantrel优化.mov"
                                 << "h264"
                                 << "aac" << QSize(96, 64);
        // The asterisk accepts any video codec, while an empty string, as in the "no video" row,
        // demands that no video stream exists.
        QTest::newRow("hvc stand-in") << 0 << "clip_Vantrel优化_HVC.avi"
                                      << "*"
                                      << "aac" << QSize(96, 64);
    }
    void singleOutputModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QSize, size);
        QStringList files;
        QCOMPARE(runBatch(batch(mode), &files), 0);
        // Comparing the whole list also catches extra files, such as leftovers beside the expected
        // one.
        QCOMPARE(files, QStringList{name});
        const MediaInspector::Info info = MediaInspector::inspect(env->path("out/shows/" + name));
        QVERIFY2(info.ok, qPrintable(info.error));
        if (video.isEmpty())
            QCOMPARE(info.count("video"), 0);
        else
        {
            QCOMPARE(info.count("video"), 1);
            if (video != "*")
                QCOMPARE(info.first("video").codec, video);
            QCOMPARE(QSize(info.first("video").width, info.first("video").height), size);
        }
        QCOMPARE(info.first("audio").codec, audio);
        // Pixel (10, 10) lies well inside the first 48 x 32 quadrant of the 96 x 64 picture. The
        // tolerance of 40 allows for colour shifts from lossy encoding.
        if (mode == 1 || mode == 3)
            QVERIFY(MediaInspector::near(
                MediaInspector::pixelAt(env->path("out/shows/" + name), 10, 10),
                MediaFixtures::quadrantColor(0), 40));
    }

    void cappedH264IsScaled()
    {
        TranscodeBatch b = batch(3);
        b.limitSize = true;
        // Exactly half of 96 x 64 in both directions, so the aspect ratio stays the same and the
        // output must match the limit exactly.
        b.maxSize = QSize(48, 32);
        QStringList files;
        QCOMPARE(runBatch(b, &files), 0);
        const auto info = MediaInspector::inspect(env->path("out/shows/" + files.value(0)));
        QCOMPARE(QSize(info.first("video").width, info.first("video").height), QSize(48, 32));
    }

    void hapTiles()
    {
        TranscodeBatch b = batch(4);
        b.splitColumns = 2;
        QStringList files;
        QCOMPARE(runBatch(b, &files), 0);
        QCOMPARE(files,
                 QStringList({"clip_Vantrel优化_HAP_1_1.mov", "clip_Vantrel优化_HAP_1_2.mov"}));
        // Indexing is in range because QCOMPARE above leaves the function unless both names match.
        // Sorted names put column 1 first, so t selects both the tile and the colour quadrant at
        // its top left.
        for (int t = 0; t < 2; ++t)
        {
            const QString path = env->path("out/shows/" + files[t]);
            const auto info = MediaInspector::inspect(path);
            QCOMPARE(info.first("video").codec, QString("hap"));
            QCOMPARE(QSize(info.first("video").width, info.first("video").height), QSize(48, 64));
            // The left tile starts with red, the right one with green.
            QVERIFY(MediaInspector::near(MediaInspector::pixelAt(path, 4, 4),
                                         MediaFixtures::quadrantColor(t), 40));
        }
    }

    void tilesOfUnsubsampledSources_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("tile");
        // 309 x 150 pictures: the plain shares are odd (103 wide, 75 high).
        const struct
        {
            int mode;
            const char *name;
            // Expected tile sizes for the 3x1 and the 2x2 split, rounded down to what the codec
            // can hold. For 3x1, 309 / 3 = 103 becomes 102 for the even sizes of modes 0 and 1,
            // and 100 for HAP, which works in blocks of 4 x 4. For 2x2, 150 / 2 = 75 becomes 74 or
            // 72.
            QSize across, grid;
        } modes[] = {{0, "hvc", {102, 150}, {154, 74}},
                     {1, "h265", {102, 150}, {154, 74}},
                     {4, "hap", {100, 148}, {152, 72}}};
        for (const auto &m : modes)
            for (const char *src : {"qtrle argb", "yuv444p"})
            {
                QTest::addRow("%s, %s, 3x1", m.name, src) << m.mode << src << 3 << 1 << m.across;
                QTest::addRow("%s, %s, 2x2", m.name, src) << m.mode << src << 2 << 2 << m.grid;
            }
    }
    void tilesOfUnsubsampledSources()
    {
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, tile);
        const bool alpha = source.startsWith("qtrle");
        // Redirects the source that batch() will pick up below; init() sets it back before the
        // next row.
        clip = env->path(alpha ? "in/alpha.mov" : "in/full.mp4");
        QStringList args = {
            "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=309x150:r=10:d=0.5"};
        // Both pixel formats keep full colour resolution, which is what permits a source with the
        // odd width of 309; 4:2:0 would need an even one.
        args << (alpha ? QStringList{"-pix_fmt", "argb", "-c:v", "qtrle"}
                       : QStringList{"-pix_fmt", "yuv444p", "-c:v", "libx264", "-preset",
                                     "ultrafast"});
        args << "-y" << clip;
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        for (const QString &a : args)
            bytes.push_back(a.toUtf8());
        // Pointers are taken only once bytes is complete, since it owns the text and must neither
        // grow nor go away while argv is in use. The closing null follows the convention for
        // main() and isn't counted in the size passed on.
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        auto context = std::make_unique<TranscodeContext>();
        QCOMPARE(transcodeMain(int(bytes.size()), argv.data(), context.get()), 0);

        TranscodeBatch b = batch(mode);
        b.splitColumns = columns;
        b.splitRows = rows;
        QStringList files;
        QCOMPARE(runBatch(b, &files), 0);
        QCOMPARE(files.size(), columns * rows);
        for (const QString &name : files)
        {
            const auto info = MediaInspector::inspect(env->path("out/shows/" + name));
            QVERIFY2(info.ok, qPrintable(name + ": " + info.error));
            QCOMPARE(QSize(info.first("video").width, info.first("video").height), tile);
            // Half a second at 10 fps gives 5 source frames, so one missing frame is tolerated.
            QVERIFY(MediaInspector::decodedFrameCount(env->path("out/shows/" + name)) >= 4);
        }
    }

    void gpuModeFailsCleanlyWithoutAGpu()
    {
        QStringList files;
        const int result = runBatch(batch(2), &files);
        // Failure has to be reported through the result code, and no partial output may remain in
        // the directory.
        QVERIFY(result != 0);
        QVERIFY2(files.isEmpty(), qPrintable(files.join(',')));
    }
};

// Supplies a QCoreApplication without any GUI, which applicationDirPath() and the event loop
// inside QSignalSpy::wait() rely on. The moc include after it is needed because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(TestTranscodeE2e)
#include "test_e2e.moc"

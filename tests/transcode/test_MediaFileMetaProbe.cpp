/*
 * Checks what MediaFileMetaProbe reports about files that the tests generate: kind, size, codec
 * text, thumbnail, duration and entropy. Tests share one probe, while init() gives each test and
 * data row a fresh TestEnv folder. Generated pictures carry four coloured quadrants, so
 * checkQuadrants() can tell a real picture from a black, shifted or mirrored one. Direct libvips
 * calls have to follow VipsPicture::ensureStarted(). The vips header comes before the Qt ones
 * because GLib headers use the word signals as a name, which Qt defines as a macro.
 */
#include <vips/vips.h>

#include "MediaFileMetaProbe.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"
#include "VipsPicture.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Quadrant picture of 16-bit samples (RGB or RGBA), as vips builds it.
bool write16BitWithVips(const QString &path, int width, int height, int bands)
{
    std::vector<quint16> pixels(size_t(width) * height * bands);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Quadrants count 0 top left, 1 top right, 2 bottom left, 3 bottom right. With an odd
            // width of 333 the right half starts at x = 166.
            const QColor c =
                MediaFixtures::quadrantColor((y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0));
            // Samples are packed without line padding: for width 333 and 3 bands, pixel (2, 1)
            // starts at (333 + 2) * 3 = 1005.
            quint16 *p = &pixels[(size_t(y) * width + x) * bands];
            // 257 stretches 8 bits over the full 16-bit range: 0 stays 0 and 255 becomes 65535.
            p[0] = quint16(c.red() * 257);
            p[1] = quint16(c.green() * 257);
            p[2] = quint16(c.blue() * 257);
            if (bands == 4)
                p[3] = 65535;
        }
    // The copying variant gives vips its own memory, so the image does not depend on the vector.
    VipsImage *raw = vips_image_new_from_memory_copy(pixels.data(), pixels.size() * sizeof(quint16),
                                                     width, height, bands, VIPS_FORMAT_USHORT);
    if (!raw)
        return false;
    VipsImage *typed = nullptr;
    // vips returns 0 for success. If the copy fails, the write is skipped and typed is still null.
    // The copy exists to tag the bare samples as 16-bit RGB before saving.
    const bool ok =
        vips_copy(raw, &typed, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr) == 0 &&
        vips_image_write_to_file(typed, path.toUtf8().constData(), nullptr) == 0;
    if (typed)
        g_object_unref(typed);
    // Both references belong to this function and are released whether or not the write worked.
    g_object_unref(raw);
    return ok;
}

// Compares the centre of each quadrant, far from the borders where scaling and lossy coding blend
// colours; 40 is the allowed colour difference. A failed QVERIFY here marks the test as failed but
// returns only from this helper, so the caller runs on.
void checkQuadrants(const QImage &image)
{
    QVERIFY(!image.isNull());
    const int w = image.width(), h = image.height();
    // For a 400x240 thumbnail these are (100, 60), (300, 60), (100, 180) and (300, 180).
    const QPoint points[4] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int q = 0; q < 4; ++q)
    {
        const QColor seen = image.pixelColor(points[q]);
        QVERIFY2(MediaInspector::near(seen, MediaFixtures::quadrantColor(q), 40),
                 qPrintable(QString("quadrant %1: %2").arg(q).arg(seen.name())));
    }
}
} // namespace

class TestMediaFileMetaProbe : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    // The shared instance, borrowed and not deleted here.
    MediaFileMetaProbe *probe = nullptr;

    // Writes a three-frame clip into the current test's folder. A write error is only logged and
    // the path is returned all the same, so it shows up as a failed probe in the caller.
    QString video(const QString &name, int w, int h, bool withAudio = false)
    {
        MediaFixtures::Video spec;
        spec.width = w;
        spec.height = h;
        spec.frames = 3;
        spec.withAudio = withAudio;
        const QString path = env->path("media/" + name);
        QString error;
        if (!MediaFixtures::writeVideo(path, spec, &error))
            qWarning() << error;
        return path;
    }

private slots:
    void initTestCase() { probe = MediaFileMetaProbe::instance(); }
    void init() { env = std::make_unique<TestEnv>(); }
    // QtTest calls this after a failed test as well, so the folder goes in either case.
    void cleanup() { env.reset(); }

    void fileKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("kind");
        // Mixed-case suffixes in these rows check that the suffix is matched without regard to
        // case.
        QTest::newRow("Clip.MP4") << "Clip.MP4" << false << 2;
        QTest::newRow("logo.Png") << "logo.Png" << false << 10;
        QTest::newRow("show.DMX") << "show.DMX" << false << 16;
        // Being a folder outweighs the video suffix.
        QTest::newRow("folder a.mp4") << "a.mp4" << true << 1;
        QTest::newRow("notes.txt") << "notes.txt" << false << 0;
        QTest::newRow("page.html") << "page.html" << false << 11;
        QTest::newRow("tone.OGG") << "tone.OGG" << false << 14;
        QTest::newRow("no suffix") << "README" << false << 0;
        QTest::newRow("own hvc files are no probe video") << "x.hvc" << false << 0;
    }
    void fileKinds()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        // Apart from the real video, the real image and the folder, the files hold a single x, so
        // their kind has to follow from the name.
        const QString path = env->path("kinds/" + name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else if (name == "Clip.MP4")
            QVERIFY(MediaFixtures::writeVideo(path));
        else if (name == "logo.Png")
            QVERIFY(MediaFixtures::writeImage(path, 16, 16, true));
        else
            env->writeFile("kinds/" + name, "x");
        QTEST(probe->fileKind(path), "kind");
    }

    void thumbnailsFollowTheGeometry_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QSize>("thumb");
        // The longer side becomes 400 and the shorter follows the ratio, rounded up: 1080 * 400 /
        // 1920 is 225 and gives 240, while 576 * 400 / 720 is exactly 320 and stays. Small sources
        // are enlarged, as the square row shows.
        QTest::newRow("1920x1080") << 1920 << 1080 << QSize(400, 240);
        QTest::newRow("1080x1920") << 1080 << 1920 << QSize(240, 400);
        QTest::newRow("720x576") << 720 << 576 << QSize(400, 320);
        QTest::newRow("square") << 64 << 64 << QSize(400, 400);
    }
    void thumbnailsFollowTheGeometry()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const QString path = video("v.mp4", w, h);
        QSize size;
        QString info;
        QPixmap thumb;
        QTime duration;
        QCOMPARE(probe->probeMediaEx(path, size, info, thumb, duration), 1);
        QCOMPARE(size, QSize(w, h));
        QTEST(thumb.size(), "thumb");
        // The second part is the text for a clip without an audio stream.
        QCOMPARE(info, QString("MPEG4/无音频"));
        QVERIFY(duration.isValid());
        // The picture itself, not a black frame.
        const QImage image = thumb.toImage();
        checkQuadrants(image.copy(0, 0, image.width(), image.height()));
    }

    void geometryTable()
    {
        QCOMPARE(MediaFileMetaProbe::thumbnailSize(QSize(1920, 1080)), QSize(400, 240));
        // 400 * 400 / 401 is just under 400 and must still come out as 400.
        QCOMPARE(MediaFileMetaProbe::thumbnailSize(QSize(401, 400)), QSize(400, 400));
        // A zero side has no ratio, so the answer is an invalid size rather than a division by
        // zero.
        QVERIFY(!MediaFileMetaProbe::thumbnailSize(QSize(0, 1080)).isValid());
    }

    void infoNamesTheAudioCodec()
    {
        const QString path = video("av.mp4", 64, 48, true);
        QSize size;
        QString info;
        QPixmap thumb;
        QCOMPARE(probe->probeMedia(path, size, info, thumb), 1);
        QCOMPARE(info, QString("MPEG4/AAC"));
        QString audio;
        probe->audioCodecName(path, audio);
        QCOMPARE(audio, QString("AAC"));
    }

    void audioOnlyKeepsSizeAndInfoButSetsTheDuration()
    {
        const QString path = env->path("media/tone.m4a");
        MediaFixtures::Audio spec;
        spec.seconds = 1.0;
        QVERIFY(MediaFixtures::writeAudio(path, spec));
        // The odd starting values are markers: a probe without a video stream must leave size and
        // info as the caller had them.
        QSize size(7, 7);
        QString info = "keep";
        QPixmap thumb;
        QTime duration;
        // -1 does not mean that nothing was filled in, since the duration is still set for audio.
        QCOMPARE(probe->probeMediaEx(path, size, info, thumb, duration), -1);
        QCOMPARE(size, QSize(7, 7));
        QCOMPARE(info, QString("keep"));
        QVERIFY(thumb.isNull());
        QVERIFY(duration.isValid());
        // Encoded audio comes in whole frames, so the length may miss the requested second by up
        // to 100 ms.
        QVERIFY2(qAbs(duration.msecsSinceStartOfDay() - 1000) <= 100,
                 qPrintable(duration.toString("hh:mm:ss.zzz")));
        QCOMPARE(probe->videoSize(path), QSize(0, 0));
    }

    void unreadableFilesGiveEmptyAnswers()
    {
        const QString path = env->path("media/broken.mp4");
        QVERIFY(MediaFixtures::writeDamaged(path));
        QSize size(3, 3);
        QString info = "keep";
        // Unlike size and info, the thumbnail is an output that a failed probe must clear, so it
        // starts out non-null.
        QPixmap thumb(4, 4);
        QTime duration(1, 0);
        QCOMPARE(probe->probeMediaEx(path, size, info, thumb, duration), -1);
        QVERIFY(thumb.isNull());
        QCOMPARE(size, QSize(3, 3));
        QCOMPARE(probe->duration(path), qint64(0));
        QCOMPARE(probe->videoSize(path), QSize(0, 0));
        // Starts non-empty to prove that a failed lookup clears the string instead of leaving the
        // old name.
        QString audio = "x";
        probe->audioCodecName(path, audio);
        QVERIFY(audio.isEmpty());
    }

    void emptyVideoStreamGivesNoThumbnail()
    {
        const QString path = env->path("media/empty.avi");
        QVERIFY(MediaFixtures::writeEmptyVideoStream(path, 0, 0));
        QSize size;
        QString info;
        QPixmap thumb;
        QCOMPARE(probe->probeMedia(path, size, info, thumb), -1);
        QVERIFY(thumb.isNull());
    }

    void durationRounding_data()
    {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<QTime>("expected");
        // Rounding is coarser than a millisecond: 1.999 s becomes 2.000 s, while the half second
        // in the next row survives.
        QTest::newRow("1.999 s") << qint64(1999000) << QTime(0, 0, 2, 0);
        // 3723.5 s is 3600 + 120 + 3.5.
        QTest::newRow("1 h 2 min 3.5 s") << qint64(3723500000) << QTime(1, 2, 3, 500);
        // QTime ends before 24 hours, so longer media give an invalid time. The qint64 cast keeps
        // the product, 90000000000, from overflowing int.
        QTest::newRow("25 h") << qint64(25) * 3600 * 1000000 << QTime();
        QTest::newRow("unknown") << qint64(INT64_MIN) << QTime();
    }
    void durationRounding()
    {
        QFETCH(qint64, us);
        QTEST(MediaFileMetaProbe::roundedDuration(us), "expected");
    }

    void durationInMilliseconds()
    {
        const QString path = env->path("media/tone.wav");
        MediaFixtures::Audio spec;
        spec.seconds = 0.75;
        QVERIFY(MediaFixtures::writeAudio(path, spec));
        QVERIFY(qAbs(probe->duration(path) - 750) <= 30);
        // A missing file answers 0, the same as an unreadable one.
        QCOMPARE(probe->duration(env->path("missing.wav")), qint64(0));
    }

    void entropy()
    {
        QImage flat(40, 40, QImage::Format_RGB888);
        flat.fill(Qt::gray);
        // A single grey level carries no information, hence 0 bits.
        QCOMPARE(probe->imageEntropy(&flat), 0.0);
        // The levels 0, 60, 120 and 180 cover 400 of the 1600 pixels each, so the entropy is
        // log2(4) = 2 bits.
        QImage four(40, 40, QImage::Format_Grayscale8);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                four.scanLine(y)[x] = uchar((y >= 20 ? 2 : 0) + (x >= 20 ? 1 : 0)) * 60;
        QCOMPARE(probe->imageEntropy(&four), 2.0);
        // Entropy is never negative, so -1 cannot be taken for a result.
        QCOMPARE(probe->imageEntropy(nullptr), -1.0);
    }

    void imagesReadByQt()
    {
        const QString path = env->path("media/odd.png");
        QVERIFY(MediaFixtures::writeImage(path, 333, 200, false));
        QSize size;
        QString info = "keep";
        QPixmap thumb;
        probe->probeImage(path, size, info, thumb);
        QCOMPARE(size, QSize(333, 200));
        QCOMPARE(thumb.size(), QSize(333, 200));
        QCOMPARE(info, QString("keep"));
        checkQuadrants(thumb.toImage());
    }

    // Qt here reads no TIFF, so these go through libvips.
    void imagesReadByVips_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("bands");
        // As 8-bit RGB a 333 pixel line has 999 bytes, which QImage pads to 1000. Code that treats
        // lines as packed would slant the picture; 320 * 3 = 960 needs no padding and serves as
        // the plain case.
        QTest::newRow("16-bit rgb, odd width") << 333 << 3;
        QTest::newRow("16-bit rgba, odd width") << 331 << 4;
        QTest::newRow("16-bit rgb, even width") << 320 << 3;
    }
    void imagesReadByVips()
    {
        QFETCH(int, w);
        QFETCH(int, bands);
        const QString path = env->path("media/deep.tif");
        // Has to come before write16BitWithVips(), which calls the library directly.
        QVERIFY(VipsPicture::ensureStarted());
        QVERIFY(write16BitWithVips(path, w, 200, bands));
        // Proves that Qt cannot read the file; otherwise the checks below could pass without
        // libvips taking part.
        QVERIFY(QImageReader(path).size().isEmpty());
        QSize size;
        QString info;
        QPixmap thumb;
        probe->probeImage(path, size, info, thumb);
        QCOMPARE(size, QSize(w, 200));
        QCOMPARE(thumb.size(), QSize(w, 200));
        checkQuadrants(thumb.toImage());
    }

    void vipsThumbnailsOfOddAndDeepPictures()
    {
        QVERIFY(VipsPicture::ensureStarted());
        const QString odd = env->path("media/odd.png");
        QVERIFY(MediaFixtures::writeImage(odd, 333, 201, true));
        // A third of 333x201 in both directions, so the ratio is kept exactly.
        QImage t = VipsPicture::thumbnail(odd, 111, 67);
        QCOMPARE(t.size(), QSize(111, 67));
        QCOMPARE(t.format(), QImage::Format_RGBA8888);
        // The top half is opaque red and green; no shift along odd-width lines.
        QVERIFY(MediaInspector::near(t.pixelColor(10, 10), MediaFixtures::quadrantColor(0)));
        QVERIFY(MediaInspector::near(t.pixelColor(100, 10), MediaFixtures::quadrantColor(1)));
        // Going through rgb() drops the alpha, so only the colour is compared here; the alpha has
        // its own check below.
        QVERIFY2(MediaInspector::near(QColor(t.pixelColor(10, 60).rgb()),
                                      MediaFixtures::quadrantColor(2), 40),
                 qPrintable(t.pixelColor(10, 60).name(QColor::HexArgb)));
        QCOMPARE(t.pixelColor(10, 60).alpha(), 128);
        // A 16-bit PNG written by Qt.
        QImage deep(333, 200, QImage::Format_RGBA64);
        // The split at 166 and 100 matches the halves that checkQuadrants() expects for 333x200.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 333; ++x)
                deep.setPixelColor(
                    x, y, MediaFixtures::quadrantColor((y >= 100 ? 2 : 0) + (x >= 166 ? 1 : 0)));
        const QString deepPath = env->path("media/deep.png");
        QVERIFY(deep.save(deepPath, "PNG"));
        // Makes sure that the saved PNG really holds 16-bit samples, since an 8-bit file would not
        // test the deep path.
        VipsImage *check = vips_image_new_from_file(deepPath.toUtf8().constData(), nullptr);
        QVERIFY(check);
        QCOMPARE(int(vips_image_get_format(check)), int(VIPS_FORMAT_USHORT));
        g_object_unref(check);
        t = VipsPicture::thumbnail(deepPath, 333, 200);
        QCOMPARE(t.size(), QSize(333, 200));
        checkQuadrants(t);
        QVERIFY(VipsPicture::thumbnail(env->path("missing.png"), 10, 10).isNull());
    }

    void fourThreadsProbeAtOnce()
    {
        QStringList paths;
        // The files differ in width (64, 80, 96, 112) and only the even ones have audio, so an
        // answer that belongs to another thread's file is noticed.
        for (int i = 0; i < 4; ++i)
            paths << video(QString("t%1.mp4").arg(i), 64 + 16 * i, 48, i % 2 == 0);
        struct Answer
        {
            QSize size;
            QString audio;
            qint64 duration = 0;
        };
        std::vector<Answer> expected(4);
        for (int i = 0; i < 4; ++i)
        {
            // The reference answers are taken before any thread starts and are only read
            // afterwards.
            expected[size_t(i)].size = probe->videoSize(paths[i]);
            probe->audioCodecName(paths[i], expected[size_t(i)].audio);
            expected[size_t(i)].duration = probe->duration(paths[i]);
        }
        // Threads count their mismatches because a QVERIFY inside the lambda would only leave the
        // lambda. Each thread has its own counter.
        std::vector<int> mismatches(4, 0);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(QThread::create([&, t] {
                for (int round = 0; round < 10; ++round)
                    for (int i = 0; i < 4; ++i)
                    {
                        // Shifts the order per thread: thread 0 reads 0, 1, 2, 3 and thread 1
                        // reads 1, 2, 3, 0, so different files are probed side by side.
                        const int f = (i + t) % 4;
                        QString audio;
                        MediaFileMetaProbe::instance()->audioCodecName(paths[f], audio);
                        if (MediaFileMetaProbe::instance()->videoSize(paths[f]) !=
                                expected[size_t(f)].size ||
                            audio != expected[size_t(f)].audio ||
                            MediaFileMetaProbe::instance()->duration(paths[f]) !=
                                expected[size_t(f)].duration)
                            ++mismatches[size_t(t)];
                    }
            }));
        for (auto &t : threads)
            t->start();
        for (auto &t : threads)
            QVERIFY(t->wait(30000));
        QCOMPARE(mismatches, std::vector<int>(4, 0));
        // Fixed values keep the test from passing when the reference answers themselves are wrong
        // in the same way; 64 + 16 * 3 gives the 112.
        QCOMPARE(expected[0].audio, QString("AAC"));
        QCOMPARE(expected[1].audio, QString());
        QCOMPARE(expected[3].size, QSize(112, 48));
    }
};

// The thumbnails are QPixmaps, which need a GUI application object.
QTEST_MAIN(TestMediaFileMetaProbe)
#include "test_MediaFileMetaProbe.moc"

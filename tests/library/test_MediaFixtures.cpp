/*
 * Writes small media files with MediaFixtures and reads them back with MediaInspector, so that
 * each helper is checked against the other before further tests rely on them. Pictures consist of
 * four coloured quadrants, which makes a swapped, shifted or mirrored image visible from four
 * sample points. Most tests write a file into the folder of the shared TestEnv, inspect its
 * streams and then compare decoded pixels. The last ones cover damaged files, a stream without
 * frames and failed writes.
 */
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"

#include <QImage>
#include <QImageReader>
#include <QtTest>

class TestMediaFixtures : public QObject
{
    Q_OBJECT

private:
    TestEnv *m_env = nullptr;

    // Samples the centre of each quadrant, numbered left to right and then top to bottom; for
    // 96x64 these are (24,16), (72,16), (24,48) and (72,48). The centres lie far from the edges,
    // where lossy codecs blend colours. A failed check returns from this helper only, so the
    // caller runs on, though the test still counts as failed.
    static void checkQuadrants(const QImage &image, bool alpha)
    {
        const int w = image.width();
        const int h = image.height();
        const QPoint centres[4] = {
            {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
        for (int q = 0; q < 4; ++q)
        {
            QColor expected = MediaFixtures::quadrantColor(q);
            QColor actual = image.pixelColor(centres[q]);
            if (alpha)
            {
                QCOMPARE(actual.alpha(), MediaFixtures::quadrantAlpha(q));
                // The colour of a fully transparent pixel carries no meaning, so only its alpha is
                // compared.
                if (actual.alpha() == 0)
                    continue;
                // Alpha has been checked exactly above; copying it over leaves only the colour to
                // the tolerant comparison.
                expected.setAlpha(actual.alpha());
            }
            else
            {
                // Alpha does not matter for this kind of picture, so it is set to opaque on the
                // sampled side.
                actual.setAlpha(255);
            }
            QVERIFY2(MediaInspector::near(actual, expected),
                     qPrintable(QStringLiteral("quadrant %1: %2").arg(q).arg(actual.name())));
        }
    }

private Q_SLOTS:
    void initTestCase() { m_env = new TestEnv; }
    void cleanupTestCase() { delete m_env; }

    void video_data()
    {
        QTest::addColumn<QString>("file");
        // The codec is the name of the encoder used for writing, the decoder is the name reported
        // on reading. They differ for h264, which is written by "libx264".
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("decoder");
        // FFmpeg names a container by the full list of its aliases, so the mp4 row expects the
        // whole text and not just "mp4".
        QTest::addColumn<QString>("format");
        QTest::newRow("mp4 mpeg4") << "v.mp4"
                                   << "mpeg4"
                                   << "mpeg4"
                                   << "mov,mp4,m4a,3gp,3g2,mj2";
        QTest::newRow("mkv h264") << "v.mkv"
                                  << "libx264"
                                  << "h264"
                                  << "matroska,webm";
        QTest::newRow("avi mpeg4") << "v.avi"
                                   << "mpeg4"
                                   << "mpeg4"
                                   << "avi";
    }
    void video()
    {
        QFETCH(QString, file);
        QFETCH(QString, codec);
        QFETCH(QString, decoder);
        QFETCH(QString, format);
        MediaFixtures::Video params;
        params.width = 96;
        params.height = 64;
        params.frames = 5;
        params.codec = codec;
        params.metadata.insert(QStringLiteral("title"), QStringLiteral("Quadrants"));
        const QString path = m_env->path(file);
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(path, params, &error), qPrintable(error));
        const MediaInspector::Info info = MediaInspector::inspect(path);
        QVERIFY2(info.ok, qPrintable(info.error));
        QCOMPARE(info.format, format);
        QCOMPARE(info.count(QStringLiteral("video")), 1);
        QCOMPARE(info.count(QStringLiteral("audio")), 0);
        const MediaInspector::Stream v = info.first(QStringLiteral("video"));
        QCOMPARE(v.codec, decoder);
        QCOMPARE(v.width, 96);
        QCOMPARE(v.height, 64);
        QCOMPARE(v.rotation, 0.0);
        // A range is enough here, since containers store times in different units and round
        // differently.
        QVERIFY(info.duration > 0.3 && info.duration < 0.8);
        // The title may sit on the container or on the stream, depending on the format; the
        // stream's value is used only if the container has none.
        QCOMPARE(info.metadata.value(QStringLiteral("title"), v.metadata.value("title")),
                 QStringLiteral("Quadrants"));
        QCOMPARE(MediaInspector::decodedFrameCount(path), 5);
        // Frames count from 0, so 4 is the last of the five, and asking for 5 below must give a
        // null image.
        const QImage picture = MediaInspector::decodeFrame(path, 4, &error);
        QVERIFY2(!picture.isNull(), qPrintable(error));
        QCOMPARE(picture.size(), QSize(96, 64));
        checkQuadrants(picture, false);
        QVERIFY(MediaInspector::decodeFrame(path, 5).isNull());
    }

    void cycledColours()
    {
        MediaFixtures::Video params;
        params.frames = 5;
        params.cycleColours = true;
        const QString path = m_env->path(QStringLiteral("cycle.mp4"));
        QVERIFY(MediaFixtures::writeVideo(path, params));
        for (int n = 0; n < 5; ++n)
        {
            // The colours move on by one quadrant per frame. The pixel (8,8) lies in quadrant 0
            // and (56,40) in quadrant 3 of the default 64x48 picture, so in frame 1 they show
            // colours 1 and (3 + 1) % 4 = 0. Frame 4 is back at the start, which tests the
            // wrap-around.
            QVERIFY(MediaInspector::near(MediaInspector::pixelAt(path, 8, 8, n),
                                         MediaFixtures::quadrantColor(n % 4)));
            QVERIFY(MediaInspector::near(MediaInspector::pixelAt(path, 56, 40, n),
                                         MediaFixtures::quadrantColor((3 + n) % 4)));
        }
    }

    // An h264 picture whose rows are not a multiple of the converter's block size.
    void pixelOfOddSizedPicture()
    {
        MediaFixtures::Video params;
        params.width = 200;
        params.height = 150;
        params.frames = 2;
        params.codec = QStringLiteral("libx264");
        const QString path = m_env->path(QStringLiteral("odd.mp4"));
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(path, params, &error), qPrintable(error));
        // Quadrant centres of 200x150, with integer division: 150 / 4 = 37 and 3 * 150 / 4 = 112.
        const QPoint centres[4] = {{50, 37}, {150, 37}, {50, 112}, {150, 112}};
        for (int q = 0; q < 4; ++q)
        {
            const QColor c = MediaInspector::pixelAt(path, centres[q].x(), centres[q].y(), 1);
            QVERIFY2(MediaInspector::near(c, MediaFixtures::quadrantColor(q)),
                     qPrintable(QStringLiteral("quadrant %1: %2").arg(q).arg(c.name())));
        }
        // Reads the bottom right pixel twice; both reads have to agree.
        QCOMPARE(MediaInspector::pixelAt(path, 199, 149), MediaInspector::pixelAt(path, 199, 149));
        // Valid columns end at 199, and a position outside gives an invalid colour.
        QVERIFY(!MediaInspector::pixelAt(path, 200, 0).isValid());
    }

    void rotatedVideoWithAudio()
    {
        MediaFixtures::Video params;
        params.rotation = 90;
        params.withAudio = true;
        const QString path = m_env->path(QStringLiteral("rotated.mp4"));
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(path, params, &error), qPrintable(error));
        const MediaInspector::Info info = MediaInspector::inspect(path);
        QVERIFY(info.ok);
        QCOMPARE(info.count(QStringLiteral("video")), 1);
        QCOMPARE(info.count(QStringLiteral("audio")), 1);
        const MediaInspector::Stream v = info.first(QStringLiteral("video"));
        // Only the amount of the turn is checked, not its direction.
        QCOMPARE(qAbs(v.rotation), 90.0);
        // The rotation is stored beside the stream and the picture is not turned, so the size
        // stays 64x48 and does not become 48x64.
        QCOMPARE(QSize(v.width, v.height), QSize(64, 48));
        QCOMPARE(info.first(QStringLiteral("audio")).codec, QStringLiteral("aac"));
    }

    void audio_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("decoder");
        QTest::newRow("wav") << "a.wav"
                             << "pcm_s16le";
        QTest::newRow("aac") << "a.aac"
                             << "aac";
        QTest::newRow("mp3") << "a.mp3"
                             << "mp3";
        QTest::newRow("m4a") << "a.m4a"
                             << "aac";
    }
    // The parameters name no codec; the suffix of the path alone makes the difference between the
    // rows.
    void audio()
    {
        QFETCH(QString, file);
        QFETCH(QString, decoder);
        MediaFixtures::Audio params;
        params.sampleRate = 48000;
        params.channels = 1;
        params.seconds = 1.0;
        const QString path = m_env->path(file);
        QString error;
        QVERIFY2(MediaFixtures::writeAudio(path, params, &error), qPrintable(error));
        const MediaInspector::Info info = MediaInspector::inspect(path);
        QVERIFY2(info.ok, qPrintable(info.error));
        QCOMPARE(info.count(QStringLiteral("video")), 0);
        const MediaInspector::Stream a = info.first(QStringLiteral("audio"));
        QCOMPARE(a.codec, decoder);
        QCOMPARE(a.sampleRate, 48000);
        QCOMPARE(a.channels, 1);
        // Compressed formats work in whole frames and may add padding, so one second of sound does
        // not come back as exactly 1.0.
        QVERIFY2(info.duration > 0.9 && info.duration < 1.2,
                 qPrintable(QString::number(info.duration)));
        // A file without a video stream has no picture to decode and gives a null image.
        QVERIFY(MediaInspector::decodeFrame(path).isNull());
    }

    void images_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("png with alpha") << "i.png" << true;
        QTest::newRow("png without alpha") << "o.png" << false;
        QTest::newRow("jpg") << "j.jpg" << false;
    }
    void images()
    {
        QFETCH(QString, file);
        QFETCH(bool, alpha);
        const QString path = m_env->path(file);
        QString error;
        QVERIFY2(MediaFixtures::writeImage(path, 80, 60, alpha, &error), qPrintable(error));
        QImageReader reader(path);
        QCOMPARE(reader.size(), QSize(80, 60));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        // The "o.png" row matters here: PNG could carry an alpha channel, but the file must not
        // have one unless it was asked for.
        QCOMPARE(image.hasAlphaChannel(), alpha);
        // Converted to one pixel layout so that the samples do not depend on the format the reader
        // chose.
        checkQuadrants(image.convertToFormat(QImage::Format_RGBA8888), alpha);
        // The inspector reads pictures too.
        const QImage decoded = MediaInspector::decodeFrame(path);
        QCOMPARE(decoded.size(), QSize(80, 60));
        checkQuadrants(decoded, alpha);
    }

    void damaged()
    {
        const QString garbage = m_env->path(QStringLiteral("garbage.mp4"));
        // The default kind of damage leaves a file that cannot even be opened as media.
        QVERIFY(MediaFixtures::writeDamaged(garbage));
        QVERIFY(!MediaInspector::inspect(garbage).ok);
        QVERIFY(MediaInspector::decodeFrame(garbage).isNull());

        const QString cut = m_env->path(QStringLiteral("cut.mkv"));
        QString error;
        QVERIFY2(MediaFixtures::writeDamaged(cut, MediaFixtures::Damage::Truncated, &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(cut).size() > 0);
        // How much of a truncated file can be decoded depends on where it was cut, so only an
        // upper bound is checked.
        QVERIFY(MediaInspector::decodedFrameCount(cut) < 10);
        // No uncut file of this name may be left beside the damaged one.
        QVERIFY(!QFile::exists(cut + QStringLiteral(".whole.mkv")));
    }

    // The file has a video stream of size 0x0 and no frames. Inspecting it has to succeed, so code
    // that finds a video stream cannot assume that there is a picture.
    void emptyVideoStream()
    {
        const QString path = m_env->path(QStringLiteral("empty.avi"));
        QString error;
        QVERIFY2(MediaFixtures::writeEmptyVideoStream(path, 0, 0, &error), qPrintable(error));
        const MediaInspector::Info info = MediaInspector::inspect(path);
        QVERIFY2(info.ok, qPrintable(info.error));
        QCOMPARE(info.count(QStringLiteral("video")), 1);
        QCOMPARE(info.first(QStringLiteral("video")).width, 0);
        QCOMPARE(MediaInspector::decodedFrameCount(path), 0);
    }

    void writeFailuresAreReported()
    {
        QString error;
        QVERIFY(!MediaFixtures::writeVideo(m_env->path(QStringLiteral("v.nosuchformat")), &error));
        QVERIFY(!error.isEmpty());
        MediaFixtures::Video params;
        params.codec = QStringLiteral("nosuchcodec");
        // Emptied so that the codec name found below cannot stem from the first failure.
        error.clear();
        QVERIFY(!MediaFixtures::writeVideo(m_env->path(QStringLiteral("v2.mp4")), params, &error));
        QVERIFY(error.contains(QStringLiteral("nosuchcodec")));
        // The target folder is really a plain file, so the write fails whatever rights the user
        // has.
        QVERIFY(!MediaFixtures::writeImage(m_env->writeFile(QStringLiteral("plain.txt"), "x") +
                                               QStringLiteral("/x.png"),
                                           8, 8, false, &error));
    }
};

QTEST_MAIN(TestMediaFixtures)
#include "test_MediaFixtures.moc"

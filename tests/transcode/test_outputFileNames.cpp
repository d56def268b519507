#include "DecodeThread.h"
#include "MediaFixtures.h"
#include "OutputRecord.h"
#include "TestEnv.h"

#include <QtTest>

#include <memory>

class TestOutputFileNames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void namingTable_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("relativeDir");
        QTest::addColumn<int>("videoMode");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("custom");
        QTest::addColumn<int>("audioMode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected");

        const QString in = "/in/show.final.mp4";
        QTest::newRow("h265, inner dot kept")
            << in << "" << 1 << 0 << 50 << 0 << 1 << 1
            << QStringList{"/out/show.final_Vantrel优化_H265.mov"};
        QTest::newRow("h265 high quality")
            << in << "" << 1 << 1 << 50 << 0 << 1 << 1
            << QStringList{"/out/show.final_Vantrel优化_H265_高质量.mov"};
        QTest::newRow("hvc custom") << in << "" << 0 << 2 << 37 << 0 << 1 << 1
                                    << QStringList{"/out/show.final_Vantrel优化_HVC_Q37.avi"};
        QTest::newRow("gpu") << in << "" << 2 << 0 << 50 << 0 << 1 << 1
                             << QStringList{"/out/show.final_Vantrel优化_H265GPU.mov"};
        QTest::newRow("h264 custom") << in << "" << 3 << 2 << 80 << 0 << 1 << 1
                                     << QStringList{"/out/show.final_Vantrel优化_H264_Q80.mov"};
        QTest::newRow("hap alpha tiles 2x1")
            << in << "" << 4 << 1 << 50 << 0 << 2 << 1
            << QStringList{"/out/show.final_Vantrel优化_HAP_透明_1_1.mov",
                           "/out/show.final_Vantrel优化_HAP_透明_1_2.mov"};
        QTest::newRow("hap-q") << in << "" << 4 << 2 << 50 << 0 << 1 << 1
                               << QStringList{"/out/show.final_Vantrel优化_HAPQ.mov"};
        QTest::newRow("tiles 2x2 row-major")
            << in << "" << 1 << 0 << 50 << 0 << 2 << 2
            << QStringList{"/out/show.final_Vantrel优化_H265_1_1.mov",
                           "/out/show.final_Vantrel优化_H265_1_2.mov",
                           "/out/show.final_Vantrel优化_H265_2_1.mov",
                           "/out/show.final_Vantrel优化_H265_2_2.mov"};
        QTest::newRow("copy") << in << "" << 6 << 0 << 50 << 0 << 1 << 1
                              << QStringList{"/out/show.final_Vantrel优化_复制.mov"};
        QTest::newRow("no video aac") << in << "" << 8 << 0 << 50 << 0 << 1 << 1
                                      << QStringList{"/out/show.final_Vantrel优化.m4a"};
        QTest::newRow("no video mp3") << in << "" << 8 << 0 << 50 << 1 << 1 << 1
                                      << QStringList{"/out/show.final_Vantrel优化.mp3"};
        QTest::newRow("no video pcm") << in << "" << 8 << 0 << 50 << 2 << 1 << 1
                                      << QStringList{"/out/show.final_Vantrel优化.wav"};
        QTest::newRow("no video, no audio") << in << "" << 8 << 0 << 50 << 4 << 1 << 1
                                            << QStringList{"/out/show.final_Vantrel优化.mov"};
        QTest::newRow("preview") << in << "" << 101 << 0 << 50 << 0 << 1 << 1
                                 << QStringList{"/out/show.final_Vantrel优化.mov"};
        QTest::newRow("relative folder")
            << in << "sub/dir" << 1 << 0 << 50 << 0 << 1 << 1
            << QStringList{"/out/sub/dir/show.final_Vantrel优化_H265.mov"};
        QTest::newRow("rows 0") << in << "" << 1 << 0 << 50 << 0 << 3 << 0 << QStringList{};
        QTest::newRow("audio file mp3 mode")
            << "/in/song.wav"
            << "" << 1 << 0 << 50 << 1 << 1 << 1 << QStringList{"/out/song_Vantrel优化.mp3"};
        QTest::newRow("audio file aac mode")
            << "/in/song.wav"
            << "" << 1 << 0 << 50 << 0 << 1 << 1 << QStringList{"/out/song_Vantrel优化.m4a"};
        QTest::newRow("unknown kind")
            << "/in/notes.txt"
            << "" << 1 << 0 << 50 << 0 << 1 << 1 << QStringList{"/out/notes_Vantrel优化."};
    }
    void namingTable()
    {
        QFETCH(QString, src);
        QFETCH(QString, relativeDir);
        QFETCH(int, videoMode);
        QFETCH(int, quality);
        QFETCH(int, custom);
        QFETCH(int, audioMode);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QTEST(DecodeThread::outputFileNames(src, "/out", relativeDir, videoMode, quality, custom,
                                            audioMode, columns, rows),
              "expected");
    }

    void audioCopySuffixFollowsTheSourceCodec_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("flac") << "a.mkv"
                              << "flac"
                              << "flac";
        QTest::newRow("pcm") << "b.mov"
                             << "pcm_s16le"
                             << "wav";
        QTest::newRow("aac") << "c.mp4"
                             << "aac"
                             << "m4a";
        QTest::newRow("mp3") << "d.mkv"
                             << "libmp3lame"
                             << "mp3";
        QTest::newRow("other codec") << "e.mkv"
                                     << "libopus"
                                     << "mov";
    }
    void audioCopySuffixFollowsTheSourceCodec()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, codec);
        const QString path = env->path("media/" + fileName);
        MediaFixtures::Audio audio;
        audio.codec = codec;
        audio.sampleRate = 48000;
        QString error;
        QVERIFY2(MediaFixtures::writeAudio(path, audio, &error), qPrintable(error));
        QTEST(DecodeThread::audioFileSuffix(path, 3), "suffix");
        const QStringList names =
            DecodeThread::outputFileNames(path, "/out", "", 8, 0, 50, 3, 1, 1);
        QCOMPARE(names.size(), 1);
        QFETCH(QString, suffix);
        QVERIFY2(names.first().endsWith("." + suffix), qPrintable(names.first()));
    }

    void audioCopyOfAFileWithoutAudioIsMov()
    {
        const QString path = env->path("media/silent.mp4");
        QVERIFY(MediaFixtures::writeVideo(path));
        QCOMPARE(DecodeThread::audioFileSuffix(path, 3), QString("mov"));
        QCOMPARE(DecodeThread::audioFileSuffix(env->path("missing.mp4"), 3), QString("mov"));
    }

    void imageSuffixFollowsAlpha()
    {
        const QString alpha = env->path("media/a.png");
        const QString plain = env->path("media/b.png");
        QVERIFY(MediaFixtures::writeImage(alpha, 32, 24, true));
        QVERIFY(MediaFixtures::writeImage(plain, 32, 24, false));
        QVERIFY(DecodeThread::imageHasAlpha(alpha));
        QVERIFY(!DecodeThread::imageHasAlpha(plain));
        QCOMPARE(DecodeThread::outputFileNames(alpha, "/out", "", 1, 0, 50, 0, 1, 1),
                 QStringList{"/out/a_Vantrel优化.png"});
        QCOMPARE(DecodeThread::outputFileNames(plain, "/out", "", 1, 0, 50, 0, 1, 1),
                 QStringList{"/out/b_Vantrel优化.jpg"});
    }

    void counterGoesBeforeTheSuffix_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first keeps the name")
            << QStringList{"/out/clip_T.mov"} << 1 << QStringList{"/out/clip_T.mov"};
        QTest::newRow("second") << QStringList{"/out/clip_T.mov"} << 2
                                << QStringList{"/out/clip_T (2).mov"};
        QTest::newRow("tiles share the counter")
            << QStringList{"/out/a_T_1_1.mov", "/out/a_T_1_2.mov"} << 3
            << QStringList{"/out/a_T_1_1 (3).mov", "/out/a_T_1_2 (3).mov"};
        QTest::newRow("no suffix, dotted folder")
            << QStringList{"/o.d/name"} << 2 << QStringList{"/o.d/name (2)"};
    }
    void counterGoesBeforeTheSuffix()
    {
        QFETCH(QStringList, names);
        QFETCH(int, n);
        QTEST(OutputRecord::withCounter(names, n), "expected");
    }

    void temporaryNamesAndTheirRemoval()
    {
        const QString partial = OutputRecord::partialName("/out/show.final_T.mov");
        QCOMPARE(partial, QStringLiteral("/out/.show.final_T.partial.mov"));
        QVERIFY(OutputRecord::isPartialName(QFileInfo(partial).fileName()));
        QVERIFY(!OutputRecord::isPartialName("show.final_T.partial.mov"));
        QVERIFY(!OutputRecord::isPartialName(".hidden.mov"));
        const QString folder = env->path("out");
        QDir().mkpath(folder);
        env->writeFile("out/.a_T.partial.mov", "half");
        env->writeFile("out/.b_T.partial.avi", "half");
        env->writeFile("out/.kept.mov", "not ours");
        env->writeFile("out/c_T.mov", "whole");
        QVERIFY(OutputRecord::add({env->path("out/c_T.mov")}, env->writeFile("in/c.mp4", "c")));
        env->writeFile("out/.VantrelOutputs.json.Ab12Cd", "{\"half\":");
        QCOMPARE(OutputRecord::removePartials(folder), 3);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".VantrelOutputs.json", ".kept.mov", "c_T.mov"}));
    }

    void uniqueNamesKeepOtherSourcesOutputs()
    {
        const QString a = env->writeFile("dirA/clip.mp4", "source a");
        const QString b = env->writeFile("dirB/clip.mp4", "source b, longer");
        QDir().mkpath(env->path("out"));
        const QString out = env->path("out/clip_T.mov");
        const QString second = env->path("out/clip_T (2).mov");
        QCOMPARE(OutputRecord::uniqueNames({out}, a), QStringList{out});
        // A file nobody noted is not overwritten.
        env->writeFile("out/clip_T.mov", "the user's own");
        QCOMPARE(OutputRecord::uniqueNames({out}, a), QStringList{second});
        // Noted as made from a: a gets it again, b counts on.
        QVERIFY(OutputRecord::add({out}, a));
        QVERIFY(OutputRecord::isMadeFrom(out, a));
        QVERIFY(!OutputRecord::isMadeFrom(out, b));
        QCOMPARE(OutputRecord::uniqueNames({out}, a), QStringList{out});
        QCOMPARE(OutputRecord::uniqueNames({out}, b), QStringList{second});
        // Names another file of the batch has claimed are skipped.
        QCOMPARE(OutputRecord::uniqueNames({out}, b, {second}),
                 QStringList{env->path("out/clip_T (3).mov")});
        // An output changed since, or a changed source, is no longer made from it.
        env->writeFile("out/clip_T.mov", "rewritten by someone else");
        QVERIFY(!OutputRecord::isMadeFrom(out, a));
        QVERIFY(OutputRecord::add({out}, a));
        env->writeFile("dirA/clip.mp4", "source a, edited");
        QVERIFY(!OutputRecord::isMadeFrom(out, a));
    }
};

QTEST_GUILESS_MAIN(TestOutputFileNames)
#include "test_outputFileNames.moc"

/*
 * Pins down how output names are formed and how OutputRecord keeps them from clashing with files
 * already there. The first half feeds arguments to DecodeThread's naming functions and compares
 * complete paths. The second half follows the life of an output on disk: a partial file is created
 * within a batch, choose picks a name from the notes about earlier outputs, and commit moves the
 * result to its final name. Files are written inside a TestEnv that is rebuilt for each test, so
 * no notes or outputs carry over.
 */
#include "DecodeThread.h"
#include "MediaFixtures.h"
#include "OutputRecord.h"
#include "TestEnv.h"

#include <QSet>
#include <QtTest>

#include <memory>

class TestOutputFileNames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs before each test function and each data row, so every one starts with its own
    // environment.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void namingTable_data()
    {
        // Column names and types must match the QFETCH lines in namingTable. The order here is the
        // order in which the rows stream their values.
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("relativeDir");
        QTest::addColumn<int>("videoMode");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("custom");
        QTest::addColumn<int>("audioMode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected");

        // The tests create no file at this path, so these rows check names formed from the
        // arguments alone. Only the last suffix is cut: show.final.mp4 keeps show.final.
        const QString in = "/in/show.final.mp4";
        QTest::newRow("h265, inner dot kept")
            << in << "" << 1 << 0 << 50 << 0 << 1 << 1
            << QStringList{"/out/show.final_Vantrel优化_H265.mov"};
        QTest::newRow("h265 high quality")
            << in << "" << 1 << 1 << 50 << 0 << 1 << 1
            << QStringList{"/out/show.final_Vantrel优化_H265_高质量.mov"};
        // The custom value enters the name only with quality 2: here 2 and 37 give _Q37, while the
        // rows with quality 0 or 1 carry a 50 that leaves no trace.
        QTest::newRow("hvc custom") << in << "" << 0 << 2 << 37 << 0 << 1 << 1
                                    << QStringList{"/out/show.final_Vantrel优化_HVC_Q37.avi"};
        QTest::newRow("gpu") << in << "" << 2 << 0 << 50 << 0 << 1 << 1
                             << QStringList{"/out/show.final_Vantrel优化_H265GPU.mov"};
        QTest::newRow("h264 custom") << in << "" << 3 << 2 << 80 << 0 << 1 << 1
                                     << QStringList{"/out/show.final_Vantrel优化_H264_Q80.mov"};
        // The arguments are columns, then rows, but the name puts the row first: 2 columns by 1
        // row give _1_1 and _1_2, not _2_1.
        QTest::newRow("hap alpha tiles 2x1")
            << in << "" << 4 << 1 << 50 << 0 << 2 << 1
            << QStringList{"/out/show.final_Vantrel优化_HAP_透明_1_1.mov",
                           "/out/show.final_Vantrel优化_HAP_透明_1_2.mov"};
        QTest::newRow("hap-q") << in << "" << 4 << 2 << 50 << 0 << 1 << 1
                               << QStringList{"/out/show.final_Vantrel优化_HAPQ.mov"};
        // The order of the list matters as well as its content: the first row's tiles come before
        // the second's.
        QTest::newRow("tiles 2x2 row-major")
            << in << "" << 1 << 0 << 50 << 0 << 2 << 2
            << QStringList{"/out/show.final_Vantrel优化_H265_1_1.mov",
                           "/out/show.final_Vantrel优化_H265_1_2.mov",
                           "/out/show.final_Vantrel优化_H265_2_1.mov",
                           "/out/show.final_Vantrel优化_H265_2_2.mov"};
        QTest::newRow("copy") << in << "" << 6 << 0 << 50 << 0 << 1 << 1
                              << QStringList{"/out/show.final_Vantrel优化_复制.mov"};
        // Without video the audio mode decides the suffix: 0 gives m4a, 1 mp3, 2 wav, and 4, no
        // audio either, falls back to mov.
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
        // The relative folder goes between the output folder and the file name, which is how a
        // scanned tree keeps its shape.
        QTest::newRow("relative folder")
            << in << "sub/dir" << 1 << 0 << 50 << 0 << 1 << 1
            << QStringList{"/out/sub/dir/show.final_Vantrel优化_H265.mov"};
        // 3 columns by 0 rows is zero tiles, so the result is an empty list rather than one
        // untiled name.
        QTest::newRow("rows 0") << in << "" << 1 << 0 << 50 << 0 << 3 << 0 << QStringList{};
        // A source that is itself audio ignores the video mode: mode 1 adds no _H265 here, and the
        // audio mode picks the suffix.
        QTest::newRow("audio file mp3 mode")
            << "/in/song.wav"
            << "" << 1 << 0 << 50 << 1 << 1 << 1 << QStringList{"/out/song_Vantrel优化.mp3"};
        QTest::newRow("audio file aac mode")
            << "/in/song.wav"
            << "" << 1 << 0 << 50 << 0 << 1 << 1 << QStringList{"/out/song_Vantrel优化.m4a"};
        // An unrecognised source still gets a name, ending in a bare dot because there is no
        // suffix to add.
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
        // QTEST compares with the expected column of the current row, so that column needs no
        // QFETCH.
        QTEST(DecodeThread::outputFileNames(src, "/out", relativeDir, videoMode, quality, custom,
                                            audioMode, columns, rows),
              "expected");
    }

    // The containers differ from the expected suffixes on purpose: FLAC inside a.mkv must become
    // .flac, so the answer has to come from the audio stream and not from the file name.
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
        // A codec without a suffix of its own ends up in mov.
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
        // One rate for all rows; 48000 is one that the Opus encoder accepts, which 44100 is not.
        audio.sampleRate = 48000;
        QString error;
        QVERIFY2(MediaFixtures::writeAudio(path, audio, &error), qPrintable(error));
        // Audio mode 3 is the copy mode, the one for which the source has to be opened.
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
        // A file that cannot be opened gets the same fallback as one without an audio stream.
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
        // Both sources are PNG files, so the suffix follows the pixels: with alpha it stays png,
        // without it becomes jpg. Video mode 1 adds nothing to an image's name.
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
        // Counting starts at 1 for the plain name, so the first visible number is (2).
        QTest::newRow("first keeps the name")
            << QStringList{"/out/clip_T.mov"} << 1 << QStringList{"/out/clip_T.mov"};
        QTest::newRow("second") << QStringList{"/out/clip_T.mov"} << 2
                                << QStringList{"/out/clip_T (2).mov"};
        // All tiles of one output get the same number, which keeps the set recognisable as one.
        QTest::newRow("tiles share the counter")
            << QStringList{"/out/a_T_1_1.mov", "/out/a_T_1_2.mov"} << 3
            << QStringList{"/out/a_T_1_1 (3).mov", "/out/a_T_1_2 (3).mov"};
        // The dot belongs to the folder /o.d. A search for the last dot in the whole path would
        // put the counter inside the folder name.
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
        const QString folder = env->path("out");
        QDir().mkpath(folder);
        const quint64 batch = OutputRecord::beginBatch();
        // Short whatever the output's name, with its suffix, created exclusively.
        const QString output = folder + "/" + QString(240, 'n') + "_T.mov";
        const QString a = OutputRecord::createPartial(output, batch);
        const QString b = OutputRecord::createPartial(output, batch);
        // Two calls for the same output must give two different files, both already present on
        // disk.
        QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
        QVERIFY(QFile::exists(a) && QFile::exists(b));
        QCOMPARE(QFileInfo(a).absolutePath(), folder);
        QCOMPARE(QFileInfo(a).suffix(), QStringLiteral("mov"));
        // Measured in UTF-8 bytes, since a name with non-ASCII characters takes more bytes than it
        // has characters.
        QVERIFY2(QFileInfo(a).fileName().toUtf8().size() < 64, qPrintable(a));
        QVERIFY(OutputRecord::isPartialName(QFileInfo(a).fileName()));
        // Neither a .partial part, a leading dot nor the .vtpart- prefix is enough; the rest of
        // the name must fit as well. removePartials deletes files, so a loose match here would
        // cost the user data.
        for (const char *name : {"show.final_T.partial.mov", ".show.final_T.partial.mov",
                                 ".hidden.mov", ".vtpart-.mov", ".vtpart-zz-1-2-3-4.mov"})
            QVERIFY2(!OutputRecord::isPartialName(name), name);
        // Look-alikes of the user's stay; the live batch's files stay.
        env->writeFile("out/.a_T.partial.mov", "the user's");
        env->writeFile("out/.VantrelOutputs.json.bak", "the user's");
        // The batch is still open, so a and b are in use and nothing may be removed.
        QCOMPARE(OutputRecord::removePartials(folder), 0);
        QVERIFY(QFile::exists(a));
        // Once the batch has ended its files are orphans.
        OutputRecord::endBatch(batch);
        // The two are a and b. The listing below needs QDir::Hidden because the names that remain
        // start with a dot.
        QCOMPARE(OutputRecord::removePartials(folder), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".VantrelOutputs.json.bak", ".a_T.partial.mov"}));
    }

    void chooseKnowsOutputsByTheirSource()
    {
        const QString a = env->writeFile("dirA/clip.mp4", "source a");
        const QString b = env->writeFile("dirB/clip.mp4", "source b, longer");
        QDir().mkpath(env->path("out"));
        const QString out = env->path("out/clip_T.mov");
        const QString second = env->path("out/clip_T (2).mov");
        const QString third = env->path("out/clip_T (3).mov");
        // Reads the source's state afresh on each call, so an edit to the source between two calls
        // is seen by the second. A returned name is not reserved: later calls may return it again.
        auto choose = [](const QString &name, const QString &source,
                         const QSet<QString> &claimed = {}) {
            return OutputRecord::choose({name}, OutputRecord::sourceState(source), claimed);
        };
        QCOMPARE(choose(out, a).names, QStringList{out});
        QVERIFY(!choose(out, a).done);
        // A file nobody noted is not overwritten (and, not being media, not adopted).
        env->writeFile("out/clip_T.mov", "the user's own");
        // The plain name is taken by a file without a note, so the counter moves on to (2).
        QCOMPARE(choose(out, a).names, QStringList{second});
        // Noted as made from a, under whatever name: a is done there, b counts on.
        env->writeFile("out/clip_T (2).mov", "made from a");
        QVERIFY(OutputRecord::add({second}, a));
        QVERIFY(OutputRecord::isMadeFrom(second, a));
        QVERIFY(!OutputRecord::isMadeFrom(second, b));
        // For source a the walk stops at its own finished output, although the name asked for was
        // the plain one.
        QCOMPARE(choose(out, a).names, QStringList{second});
        QVERIFY(choose(out, a).done);
        // For b the plain name is foreign and (2) belongs to a, so (3) is the first free one.
        QCOMPARE(choose(out, b).names, QStringList{third});
        // Names another file of the batch holds are skipped.
        QCOMPARE(choose(out, b, {third}).names, QStringList{env->path("out/clip_T (4).mov")});
        // The same file through a link is the same source.
        QVERIFY(QFile::link(env->path("dirA"), env->path("linkA")));
        // The path goes through a linked folder and a ./ step; the note made under dirA still has
        // to match.
        QVERIFY(choose(out, env->path("linkA/./clip.mp4")).done);
        // An edited source: not done, and its old output's name is the one to replace.
        env->writeFile("dirA/clip.mp4", "source a, edited");
        QVERIFY(!OutputRecord::isMadeFrom(second, a));
        // The note still ties (2) to a's path although a's content has changed, so the name is
        // reused instead of leaving a stale copy beside a new (3).
        QCOMPARE(choose(out, a).names, QStringList{second});
        QVERIFY(!choose(out, a).done);
        // An output changed by someone else is neither done nor replaced.
        env->writeFile("out/clip_T (2).mov", "rewritten by someone else, longer");
        // The new text is longer than the one that was noted, so the change shows in the file's
        // size whatever the timestamps say. The file now counts as foreign and the name moves on
        // to (3).
        QCOMPARE(choose(out, a).names, QStringList{third});
    }

    void commitNeverReplacesAFileItDidNotMake()
    {
        const QString a = env->writeFile("in/a.mp4", "source a");
        QDir().mkpath(env->path("out"));
        const QString out = env->path("out/a_T.mov");
        const quint64 batch = OutputRecord::beginBatch();
        // Taken once, before any output exists, and used for both commits: the notes describe the
        // source as it was when the work began.
        const OutputRecord::Source source = OutputRecord::sourceState(a);
        QString partial = OutputRecord::createPartial(out, batch);
        env->writeFile(QDir(env->root()).relativeFilePath(partial), "output 1");
        // The name was taken after the choice.
        env->writeFile("out/a_T.mov", "the user's, written meanwhile");
        QStringList finals;
        QString error;
        // commit must look at the disk again, since a name that was free when chosen may be taken
        // by now. finals receives the names really used, which can differ from those asked for.
        QVERIFY(OutputRecord::commit({partial}, {out}, source, &finals, &error));
        QCOMPARE(finals, QStringList{env->path("out/a_T (2).mov")});
        QFile user(out);
        QVERIFY(user.open(QIODevice::ReadOnly));
        // The bytes are compared, not just the file's existence, to prove that the user's file was
        // left untouched.
        QCOMPARE(user.readAll(), QByteArray("the user's, written meanwhile"));
        QVERIFY(OutputRecord::isMadeFrom(finals.first(), source));
        // The program's own output of the same source is replaced in place.
        partial = OutputRecord::createPartial(out, batch);
        env->writeFile(QDir(env->root()).relativeFilePath(partial), "output 2, longer");
        // A copy, because commit writes to finals while it still needs the names passed in.
        const QStringList names = finals;
        QVERIFY(OutputRecord::commit({partial}, names, source, &finals, &error));
        QCOMPARE(finals, QStringList{env->path("out/a_T (2).mov")});
        QVERIFY(OutputRecord::isMadeFrom(finals.first(), source));
        // "output 2, longer" has 16 bytes and "output 1" has 8, so the size proves that the new
        // content replaced the old under the same name.
        QCOMPARE(QFileInfo(finals.first()).size(), qint64(16));
        OutputRecord::endBatch(batch);
    }
};

// A QCoreApplication is enough here, as the tests in this class create no widgets or pixmaps.
QTEST_GUILESS_MAIN(TestOutputFileNames)
#include "test_outputFileNames.moc"

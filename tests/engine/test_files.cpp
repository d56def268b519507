// Input files, filter graphs, output files and stream mapping.

#include "MediaFixtures.h"
#include "ParsedRun.h"
#include "TestEnv.h"

#include <QtTest>

// Checks how the engine turns command lines into input files, filter graphs, output files and
// stream maps. Most tests build a ParsedRun from an argument list and read the resulting context,
// exit code or log. Filter tests then have configureSimpleGraph build the graph of one output
// stream and look for entries written as instance name followed by filter name in brackets. Tests
// that need files really written or read call runEngine on a context of their own. The shared
// state is m_env and the clip in m_video, which initTestCase must have set up first, along with
// the process's current folder.
class TestEngineFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lavfiInputsWithSeekAndOffset();
    void dashInputTurnsOffStdin();
    void sseofRules_data();
    void sseofRules();
    void unknownHwaccelListsMethods();
    void scaleChainOfSimpleGraph();
    void rotationFilters_data();
    void rotationFilters();
    void accurateSeekInsertsTrim();
    void twoOutputsSimpleGraphRefused();
    void complexGraphBadFileIndex();
    void automaticSelectionPicksLargestVideo();
    void audioOnlyFormatTakesNoVideo();
    void mapQuestionMark();
    void overwriteRules_data();
    void overwriteRules();
    void encoderByDescriptorName();
    void dumpAttachmentNameStaysInFolder();
    void unusedCodecOptions_data();
    void unusedCodecOptions();
    void forwardedAudioFilters_data();
    void forwardedAudioFilters();
    void programDefinitions_data();
    void programDefinitions();

private:
    TestEnv m_env;
    // Path of a short clip with one video and one audio stream. Tests only read it, so they can
    // run in any order once initTestCase has written it.
    QString m_video;
};

// Qt Test calls this once before the first test function and skips the rest if it fails, so a clip
// that can't be written shows up here and not as many unrelated failures.
void TestEngineFiles::initTestCase()
{
    QDir().mkpath(m_env.workDir());
    // The folder has to exist before it can become the current one, hence mkpath first. Relative
    // output names such as mine.ttf in the attachment test resolve against it.
    QDir::setCurrent(m_env.workDir());
    m_video = m_env.path("in.mp4");
    MediaFixtures::Video params;
    params.width = 192;
    params.height = 108;
    params.frames = 20;
    // The audio track is what gives the clip its second stream. The stream count of 2 in the seek
    // test and the WAV output test both depend on it.
    params.withAudio = true;
    QVERIFY(MediaFixtures::writeVideo(m_video, params));
}

void TestEngineFiles::lavfiInputsWithSeekAndOffset()
{
    LogCapture log;
    // Options ahead of an -i belong to that input alone, so the seek and the offset apply to the
    // test pattern and not to the tone after it.
    ParsedRun r({"-f", "lavfi", "-ss", "1", "-itsoffset", "2", "-i", "testsrc2=s=64x48:r=10:d=5",
                 "-f", "lavfi", "-i", "sine=d=3", "-f", "null", "-"});
    QVERIFY(r.ok());
    QCOMPARE(r.ctx->nb_input_files, 2);
    InputFile *f = r.ctx->input_files[0];
    QCOMPARE(f->start_time, int64_t(1000000));
    QCOMPARE(f->input_ts_offset, int64_t(2000000));
    // Times are in microseconds. The offset added to timestamps is the requested shift minus the
    // seek position: 2000000 - 1000000 = 1000000, so the first frame kept, at 1 s in the source,
    // comes out at 2 s.
    QCOMPARE(f->ts_offset, int64_t(2000000 - 1000000));
    QCOMPARE(r.ctx->nb_input_streams, 2);
    // ist_index is the place of a file's first stream in the list that runs across all inputs. The
    // first file supplies one stream, at index 0, so the second file starts at 1.
    QCOMPARE(r.ctx->input_files[1]->ist_index, 1);

    // a fixture file with two streams
    ParsedRun r2({"-ss", "0.5", "-i", m_video, "-f", "null", "-"});
    QVERIFY(r2.ok());
    QCOMPARE(r2.ctx->input_files[0]->nb_streams, 2);
}

void TestEngineFiles::dashInputTurnsOffStdin()
{
    // The dash here is an output, which must leave keyboard interaction on. Only the dash used as
    // input in the next run turns it off, because standard input then carries media data and can't
    // also carry commands.
    ParsedRun r({"-f", "lavfi", "-i", "nullsrc=d=0.1", "-f", "null", "-"});
    QCOMPARE(r.ctx->opt.stdin_interaction, 1);
    ParsedRun r2({"-f", "rawvideo", "-video_size", "2x2", "-i", "-", "-f", "null", "-"});
    QCOMPARE(r2.ctx->opt.stdin_interaction, 0);
}

void TestEngineFiles::sseofRules_data()
{
    QTest::addColumn<QString>("sseof");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("message");
    // Seeking back further than the clip is long is reported but the file still opens, while a
    // positive value ends the run. That is why both rows expect a message but differ in the second
    // column.
    QTest::newRow("before start") << "-5" << true
                                  << QByteArray("-sseof value seeks to before start of file");
    QTest::newRow("positive") << "5" << false
                              << QByteArray("-sseof value must be negative; aborting\n");
}

void TestEngineFiles::sseofRules()
{
    QFETCH(QString, sseof);
    QFETCH(bool, opens);
    QFETCH(QByteArray, message);
    // The capture has to exist before the run is built, since the messages of interest are logged
    // while ParsedRun is being constructed.
    LogCapture log;
    ParsedRun r({"-sseof", sseof, "-i", m_video, "-f", "null", "-"});
    QCOMPARE(r.ok(), opens);
    QVERIFY2(log.contains(message), log.all().constData());
    // Guarded because a refused run has no input file to look at. After a seek that would land
    // before the start, start_time is expected to hold the marker for no timestamp, not a negative
    // or clamped time.
    if (opens)
        QCOMPARE(r.ctx->input_files[0]->start_time, int64_t(AV_NOPTS_VALUE));
}

void TestEngineFiles::unknownHwaccelListsMethods()
{
    LogCapture log;
    ParsedRun r({"-hwaccel", "warp", "-i", m_video, "-f", "null", "-"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(log.containsAtLevel("Unrecognized hwaccel: warp.\n", AV_LOG_FATAL));
    QVERIFY(log.contains("Supported hwaccels: "));
    // The trailing space is the separator in the printed list, so this matches a name ending in
    // cuda and not a longer one that merely begins with it.
    QVERIFY(log.contains("cuda "));
    QVERIFY(log.contains("cuvid "));
    ParsedRun n({"-hwaccel", "nvdec", "-i", m_video, "-f", "null", "-"});
    QVERIFY(n.ok());
    // nvdec is not a method of its own here: it resolves to the generic method combined with a
    // CUDA device, so both fields have to be checked together.
    QCOMPARE(int(n.ctx->input_streams[0]->hwaccel_id), int(HWACCEL_GENERIC));
    QCOMPARE(int(n.ctx->input_streams[0]->hwaccel_device_type), int(AV_HWDEVICE_TYPE_CUDA));
}

void TestEngineFiles::scaleChainOfSimpleGraph()
{
    LogCapture log;
    // The sizes fix the order of the filters. The 1920x1080 picture is cropped to 1000x800 and
    // then scaled to 1280x720. Scaling first would leave 720 lines, too few for a crop of 800.
    ParsedRun r({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=1", "-vf", "crop=1000:800", "-s",
                 "1280x720", "-c:v", "mpeg4", "-y", m_env.path("scaled.mkv")});
    QVERIFY(r.ok());
    int res = 0;
    const QStringList chain = r.configureSimpleGraph(0, &res);
    QCOMPARE(res, 0);
    QVERIFY2(chain.contains("graph 0 input from stream 0:0(buffer)"), qPrintable(chain.join(' ')));
    // libavfilter's parser names filters from a user's description as Parsed, the filter and its
    // position, so the crop is number 0. The scaler comes from -s and carries the engine's own
    // name, with output file and stream index at the end.
    QVERIFY(chain.contains("Parsed_crop_0(crop)"));
    QVERIFY(chain.contains("scaler_out_0_0(scale)"));
    QVERIFY(chain.contains("format(format)"));
    QVERIFY(chain.contains("out_0_0(buffersink)"));
    AVFilterContext *scale =
        avfilter_graph_get_filter(r.ctx->filtergraphs[0]->graph, "scaler_out_0_0");
    QVERIFY(scale);
    AVFilterContext *sink = avfilter_graph_get_filter(r.ctx->filtergraphs[0]->graph, "out_0_0");
    // The sink is the end of the chain, so its size is what the encoder would receive. It proves
    // that the scaler is linked in after the crop, which the list of names alone does not.
    QCOMPARE(av_buffersink_get_w(sink), 1280);
    QCOMPARE(av_buffersink_get_h(sink), 720);
}

void TestEngineFiles::rotationFilters_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("autorotate");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // A quarter turn needs a transpose, whereas a half turn is done by flipping both ways. The
    // absent column makes sure that one method isn't added on top of the other.
    QTest::newRow("90") << 90 << "1" << QStringList{"transpose(transpose)"}
                        << QStringList{"hflip(hflip)"};
    QTest::newRow("180") << 180 << "1" << QStringList{"hflip(hflip)", "vflip(vflip)"}
                         << QStringList{"transpose(transpose)"};
    QTest::newRow("off") << 90 << "0" << QStringList{} << QStringList{"transpose(transpose)"};
}

void TestEngineFiles::rotationFilters()
{
    QFETCH(int, rotation);
    QFETCH(QString, autorotate);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // The name depends on the rotation alone, so the rows "90" and "off" write the same file with
    // the same content and differ only in the autorotate option.
    const QString src = m_env.path(QString("rot%1.mp4").arg(rotation));
    MediaFixtures::Video params;
    params.rotation = rotation;
    QVERIFY(MediaFixtures::writeVideo(src, params));
    LogCapture log;
    ParsedRun r(
        {"-autorotate", autorotate, "-i", src, "-c:v", "mpeg4", "-y", m_env.path("rot_out.mkv")});
    QVERIFY(r.ok());
    const QStringList chain = r.configureSimpleGraph(0);
    for (const QString &e : expected)
        QVERIFY2(chain.contains(e), qPrintable(chain.join(' ')));
    for (const QString &a : absent)
        QVERIFY2(!chain.contains(a), qPrintable(chain.join(' ')));
}

void TestEngineFiles::accurateSeekInsertsTrim()
{
    LogCapture log;
    // Position decides the meaning: -ss before the input yields the trim on the input side, and -t
    // after it yields the trim on the output side. With -an the video is the only output stream,
    // so index 0 is certain to be its graph.
    ParsedRun r({"-ss", "0.5", "-i", m_video, "-t", "1", "-c:v", "mpeg4", "-an", "-y",
                 m_env.path("trim.mkv")});
    QVERIFY(r.ok());
    const QStringList chain = r.configureSimpleGraph(0);
    QVERIFY2(chain.contains("trim_in_0_0(trim)"), qPrintable(chain.join(' ')));
    QVERIFY(chain.contains("trim_out_0_0(trim)"));
    // Without accurate seeking the frames between the seek point reached and 0.5 s are kept, so no
    // trim may appear on the input side.
    ParsedRun n({"-ss", "0.5", "-noaccurate_seek", "-i", m_video, "-c:v", "mpeg4", "-an", "-y",
                 m_env.path("trim2.mkv")});
    QVERIFY(n.ok());
    QVERIFY(!n.configureSimpleGraph(0).contains("trim_in_0_0(trim)"));
}

void TestEngineFiles::twoOutputsSimpleGraphRefused()
{
    LogCapture log;
    // split has two outputs by default, which a simple graph can't take. Parsing still succeeds
    // because the description is checked only when the graph is configured, so the error arrives
    // through res and not through r.ok().
    ParsedRun r({"-f", "lavfi", "-i", "testsrc2=s=64x48:d=1", "-vf", "split", "-c:v", "mpeg4", "-y",
                 m_env.path("split.mkv")});
    QVERIFY(r.ok());
    int res = 0;
    r.configureSimpleGraph(0, &res);
    QCOMPARE(res, AVERROR(EINVAL));
    QVERIFY(log.contains("However, it had 1 input(s) and >1 output(s)."));
}

void TestEngineFiles::complexGraphBadFileIndex()
{
    LogCapture log;
    // Two inputs exist, with indexes 0 and 1, so 5 is out of range. This ends the run with exit
    // code 1, whereas the unknown filter further down is reported as a negative return value.
    ParsedRun r({"-f", "lavfi", "-i", "nullsrc=d=1", "-f", "lavfi", "-i", "nullsrc=d=1",
                 "-filter_complex", "[5:v]null", "-y", m_env.path("cx.mkv")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(log.contains("Invalid file index 5 in filtergraph description [5:v]null.\n"));

    // Emptied so that the next check can only be met by a message of the second run.
    log.clear();
    ParsedRun p({"-f", "lavfi", "-i", "nullsrc=d=1", "-filter_complex", "[0:v]nosuchfilter", "-y",
                 m_env.path("cx2.mkv")});
    QVERIFY(p.ret < 0);
    QVERIFY(log.contains("Error initializing complex filters.\n"));
}

void TestEngineFiles::automaticSelectionPicksLargestVideo()
{
    LogCapture log;
    ParsedRun r({"-f", "lavfi", "-i", "testsrc2=s=1280x720:d=1", "-f", "lavfi", "-i",
                 "testsrc2=s=1920x1080:d=1", "-f", "lavfi", "-i", "sine=d=1", "-c:v", "mpeg4", "-y",
                 m_env.path("auto.mkv")});
    QVERIFY(r.ok());
    // One stream of each kind is chosen although there are two video inputs. source_index counts
    // across all inputs: 0 is 1280x720 (921600 pixels), 1 is 1920x1080 (2073600 pixels) and 2 is
    // the tone.
    QCOMPARE(r.ctx->nb_output_streams, 2);
    QCOMPARE(r.ctx->output_streams[0]->source_index, 1); // the 1920x1080 stream
    QCOMPARE(r.ctx->output_streams[1]->source_index, 2); // the tone
    // ties go to the earlier stream
    ParsedRun t({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:d=1", "-f", "lavfi", "-i",
                 "testsrc2=s=1920x1080:d=1", "-c:v", "mpeg4", "-y", m_env.path("auto2.mkv")});
    QCOMPARE(t.ctx->output_streams[0]->source_index, 0);
}

void TestEngineFiles::audioOnlyFormatTakesNoVideo()
{
    // The clip offers both kinds of stream, so a single output stream shows that the choice
    // follows what the WAV format can hold and not what the input has.
    ParsedRun r({"-i", m_video, "-y", m_env.path("only.wav")});
    QVERIFY(r.ok());
    QCOMPARE(r.ctx->nb_output_streams, 1);
    QCOMPARE(int(r.ctx->output_streams[0]->st->codecpar->codec_type), int(AVMEDIA_TYPE_AUDIO));
}

void TestEngineFiles::mapQuestionMark()
{
    LogCapture log;
    // nullsrc supplies video only, so 0:a matches nothing in both runs. The question mark lets the
    // first go on with its one video stream; without it the second run stops with code 1.
    ParsedRun a({"-f", "lavfi", "-i", "nullsrc=d=1", "-map", "0:v", "-map", "0:a?", "-c:v", "mpeg4",
                 "-y", m_env.path("map.mkv")});
    QVERIFY(a.ok());
    QCOMPARE(a.ctx->nb_output_streams, 1);
    ParsedRun b({"-f", "lavfi", "-i", "nullsrc=d=1", "-map", "0:a", "-y", m_env.path("map2.mkv")});
    QCOMPARE(b.exitCode, 1);
    QVERIFY(log.contains(
        "Stream map '0:a' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n"));
}

void TestEngineFiles::overwriteRules_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("-n") << QStringList{"-n"} << false << 1
                        << QByteArray("already exists. Exiting.\n");
    // With standard input turned off nobody can be asked, so an existing file is kept, just as
    // with -n.
    QTest::newRow("no stdin") << QStringList{"-nostdin"} << false << 1
                              << QByteArray("already exists. Exiting.\n");
    QTest::newRow("-y") << QStringList{"-y"} << false << 0 << QByteArray();
    // Even -y doesn't permit this, because opening the output would truncate the file that is
    // still being read.
    QTest::newRow("same as input")
        << QStringList{"-y"} << true << 1 << QByteArray("same as Input #0 - exiting\n");
}

void TestEngineFiles::overwriteRules()
{
    QFETCH(QStringList, flags);
    QFETCH(bool, same);
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    // Rewritten for every row, so a row that overwrites it doesn't affect the next one. It has to
    // be closed before the engine runs, so that the three bytes have reached the disk.
    const QString existing = m_env.path("exists.mkv");
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    LogCapture log;
    auto ctx = newContext();
    const QString in = same ? existing : QString("testsrc2=s=32x32:d=0.2");
    QStringList args = flags;
    if (!same)
        args << "-f"
             << "lavfi";
    else
        args << "-f"
             << "matroska";
    args << "-i" << in << "-c:v"
         << "mpeg4" << existing;
    if (same)
        args = QStringList{"-y",
                           "-f",
                           "lavfi",
                           "-i",
                           "testsrc2=s=32x32:d=0.2",
                           "-c:v",
                           "mpeg4",
                           "-y",
                           m_env.path("src_for_same.mkv")};
    // This row needs a readable media file, which the three bytes above are not. A first run
    // creates src_for_same.mkv and must succeed; the second, on the same context, names that file
    // as both input and output.
    if (same)
    {
        QCOMPARE(runEngine(ctx.get(), args), 0);
        args = QStringList{"-y", "-i",   m_env.path("src_for_same.mkv"),
                           "-c", "copy", m_env.path("src_for_same.mkv")};
    }
    QCOMPARE(runEngine(ctx.get(), args), code);
    if (!message.isEmpty())
        QVERIFY2(log.contains(message), log.all().constData());
    // A refusal must leave the old content intact. The row with the same input is left out because
    // it works on another file.
    if (code != 0 && !same)
    {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        f.close();
    }
}

void TestEngineFiles::encoderByDescriptorName()
{
    LogCapture log;
    // mp3 names the codec and not an encoder, so the lookup by encoder name finds nothing and the
    // codec's descriptor leads to libmp3lame. A name known as neither, as in the second run, ends
    // with code 1.
    ParsedRun r({"-f", "lavfi", "-i", "sine=d=0.2", "-c:a", "mp3", "-y", m_env.path("d.mp3")});
    QVERIFY(r.ok());
    QCOMPARE(QByteArray(r.ctx->output_streams[0]->enc->name), QByteArray("libmp3lame"));
    QVERIFY(log.contains("Matched encoder 'libmp3lame' for codec 'mp3'.\n"));
    ParsedRun u(
        {"-f", "lavfi", "-i", "sine=d=0.2", "-c:a", "nosuchcodec", "-y", m_env.path("d2.mp3")});
    QCOMPARE(u.exitCode, 1);
    QVERIFY(log.contains("Unknown encoder 'nosuchcodec'\n"));
}

void TestEngineFiles::dumpAttachmentNameStaysInFolder()
{
    // a Matroska file with an attachment whose own name climbs out of the folder
    const QString font = m_env.writeFile("work/font.ttf", QByteArray(64, 'x'));
    const QString mkv = m_env.path("att.mkv");
    auto ctx = newContext();
    LogCapture log;
    QCOMPARE(runEngine(ctx.get(),
                       {"-f", "lavfi", "-i", "testsrc2=s=32x32:d=0.2", "-attach", font,
                        "-metadata:s:t", "mimetype=application/x-truetype-font", "-metadata:s:t",
                        "filename=../../escaped.ttf", "-c:v", "mpeg4", "-y", mkv}),
             0);
    // Drops what was logged while the file was made, so that the message checked below can only
    // come from the dump.
    log.clear();
    QCOMPARE(runEngine(ctx.get(), {"-dump_attachment:t", "", "-i", mkv, "-f", "null", "-"}), 1);
    // The climbing name is tested against two bases, the environment's folder and the current
    // folder, so that a file written relative to either would be noticed.
    QVERIFY(!QFile::exists(m_env.path("../escaped.ttf")));
    QVERIFY(!QFile::exists(QDir::current().absoluteFilePath("../../escaped.ttf")));
    QVERIFY(log.contains("leaves the current folder"));
    // a name the user gives is taken as it is
    QCOMPARE(runEngine(ctx.get(), {"-dump_attachment:t", "mine.ttf", "-i", mkv, "-f", "null", "-"}),
             0);
    // The same 64 bytes that were attached must come back, which shows that the attachment was
    // written in full.
    QCOMPARE(QFileInfo("mine.ttf").size(), 64);
}

void TestEngineFiles::unusedCodecOptions_data()
{
    const QString wav = m_env.path("opts.wav");
    // Wording shared by the two warnings for options of the wrong media type. The rows add what
    // differs: decoder for an input, encoder for an output.
    const QByteArray reason = " has not been used for any stream. The most likely reason is "
                              "either wrong type (e.g. a video option with no video streams) or "
                              "that it is a private option of some ";
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode"); // -1000: the files open
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    // An option for the wrong direction is an error that ends the run: bf is for encoding but
    // stands before an input. An option for the right direction but the wrong kind of stream, like
    // skip_frame on a tone, only gives a warning and the files open.
    QTest::newRow("input, encoding option")
        << QStringList{"-bf", "2", "-f", "lavfi", "-i", "sine=d=0.2", "-f", "null", "-"} << 1
        << AV_LOG_ERROR << QByteArray("Codec AVOption bf (")
        << QByteArray("specified for input file #0 (sine=d=0.2) is not a decoding option.\n");
    QTest::newRow("input, video option for audio")
        << QStringList{"-skip_frame", "nokey", "-f", "lavfi", "-i", "sine=d=0.2", "-f", "null", "-"}
        << -1000 << AV_LOG_WARNING << QByteArray("Codec AVOption skip_frame (")
        << QByteArray("specified for input file #0 (sine=d=0.2)" + reason +
                      "decoder which was not actually used for any stream.\n");
    QTest::newRow("output, decoding option")
        << QStringList{"-f", "lavfi", "-i", "sine=d=0.2", "-ec", "1", "-y", wav} << 1
        << AV_LOG_ERROR << QByteArray("Codec AVOption ec (")
        << QByteArray("specified for output file #0 (" + wav.toUtf8() +
                      ") is not an encoding option.\n");
    QTest::newRow("output, video option for audio")
        << QStringList{"-f", "lavfi", "-i", "sine=d=0.2", "-g", "10", "-y", wav} << -1000
        << AV_LOG_WARNING << QByteArray("Codec AVOption g (")
        << QByteArray("specified for output file #0 (" + wav.toUtf8() + ")" + reason +
                      "encoder which was not actually used for any stream.\n");
    // set along with -timecode: never warned about
    QTest::newRow("output, gop_timecode")
        << QStringList{"-f", "lavfi", "-i", "sine=d=0.2", "-timecode", "00:00:01:00", "-y", wav}
        << -1000 << AV_LOG_WARNING << QByteArray() << QByteArray();
}

void TestEngineFiles::unusedCodecOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(int, level);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    LogCapture log;
    ParsedRun r(args);
    QCOMPARE(r.exitCode, exitCode);
    bool found = false;
    for (const LogCapture::Line &l : log.lines())
    {
        QVERIFY2(!l.text.contains("Codec AVOption gop_timecode"), l.text.constData());
        // Start and end are compared separately because the option's help text stands between them
        // and may differ between library builds.
        if (!start.isEmpty() && l.text.startsWith(start) && l.text.endsWith(end))
        {
            QCOMPARE(l.level, level);
            found = true;
        }
    }
    // Works both ways: a row with a start text must have found its line, and the row without one
    // must have found nothing.
    QCOMPARE(found, !start.isEmpty());
}

void TestEngineFiles::forwardedAudioFilters_data()
{
    const QStringList sine = {"-f", "lavfi", "-i", "sine=d=0.2"};
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("stream"); // output stream whose graph is configured
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("-async") << sine + QStringList{"-async", "1", "-f", "null", "-"} << 0
                            << "graph_0_aresample_in_0_0(aresample)"
                            << QByteArray("-async is forwarded to lavfi similarly to -af "
                                          "aresample=async=1:first_pts=0.\n");
    // 256 stands for unchanged volume, so 512 / 256 gives the factor 2.000000 in the message.
    QTest::newRow("-vol") << sine + QStringList{"-vol", "512", "-f", "null", "-"} << 0
                          << "graph_0_volume_in_0_0(volume)"
                          << QByteArray("-vol is forwarded to lavfi similarly to -af "
                                        "volume=2.000000.\n");
    // Each value is file, stream and channel, and the order of the options is the order of the
    // output channels. Taking channel 1 and then channel 0 swaps the sides, hence c0=c1 and c1=c0.
    // The mask 0x3 is stereo, front left plus front right.
    QTest::newRow("-map_channel")
        << QStringList{"-f",
                       "lavfi",
                       "-i",
                       "sine=d=0.2,aformat=channel_layouts=stereo",
                       "-map_channel",
                       "0.0.1",
                       "-map_channel",
                       "0.0.0",
                       "-f",
                       "null",
                       "-"}
        << 0 << "pan(pan)"
        << QByteArray("-map_channel is forwarded to lavfi similarly to -af pan=0x3|c0=c1|c1=c0.\n");
    // The maps put the video first, so the tone becomes output stream 1 and that is the graph to
    // configure.
    QTest::newRow("-apad") << QStringList{"-f", "lavfi", "-i", "testsrc2=s=32x32:d=0.5"} + sine +
                                  QStringList{"-map",  "0",          "-map",      "1",
                                              "-apad", "pad_len=10", "-shortest", "-c:v",
                                              "mpeg4", "-f",         "null",      "-"}
                           << 1 << "apad(apad)"
                           << QByteArray("-apad is forwarded to lavfi similarly to -af "
                                         "apad=pad_len=10.\n");
}

void TestEngineFiles::forwardedAudioFilters()
{
    QFETCH(QStringList, args);
    QFETCH(int, stream);
    QFETCH(QString, filter);
    QFETCH(QByteArray, message);
    LogCapture log;
    ParsedRun r(args);
    QVERIFY(r.ok());
    // Starts as a failure value, so the comparison with 0 also fails if the call never sets it.
    int res = -1;
    const QStringList chain = r.configureSimpleGraph(stream, &res);
    QCOMPARE(res, 0);
    QVERIFY2(chain.contains(filter), qPrintable(chain.join(' ')));
    QVERIFY(log.containsAtLevel(message, AV_LOG_INFO));
}

void TestEngineFiles::programDefinitions_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<int>("id"); // -1: the run ends with code 1
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("number, title and stream")
        << "title=Main:program_num=7:st=0" << 7 << "Main" << QByteArray();
    // Keys may come in any order, and without program_num the first program gets number 1.
    QTest::newRow("default number") << "st=0:title=Second" << 1 << "Second" << QByteArray();
    QTest::newRow("unknown key") << "program_num=3:colour=red" << -1 << QString()
                                 << QByteArray("Unknown program key colour.\n");
    QTest::newRow("item without value") << "title=A:st" << -1 << QString() << QByteArray();
}

void TestEngineFiles::programDefinitions()
{
    QFETCH(QString, definition);
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(QByteArray, message);
    LogCapture log;
    ParsedRun r({"-f", "lavfi", "-i", "testsrc2=s=64x48:d=0.2", "-c:v", "mpeg2video", "-program",
                 definition, "-f", "mpegts", "-y", m_env.path("programs.ts")});
    // A rejected definition ends the run before there is an output file worth inspecting, so these
    // rows stop after the exit code and, where one is given, the message.
    if (id < 0)
    {
        QCOMPARE(r.exitCode, 1);
        if (!message.isEmpty())
            QVERIFY(log.containsAtLevel(message, AV_LOG_FATAL));
        return;
    }
    QVERIFY(r.ok());
    AVFormatContext *oc = r.ctx->output_files[0]->ctx;
    QCOMPARE(oc->nb_programs, 1u);
    QCOMPARE(oc->programs[0]->id, id);
    // av_dict_get returns null when the tag is missing, so each row that expects success has to
    // set a title.
    QCOMPARE(QString(av_dict_get(oc->programs[0]->metadata, "title", nullptr, 0)->value), title);
    // The output has a single video stream, and st=0 must have put exactly that one, index 0, into
    // the program.
    QCOMPARE(oc->programs[0]->nb_stream_indexes, 1u);
    QCOMPARE(oc->programs[0]->stream_index[0], 0u);
}

// This main creates a QCoreApplication, so the tests run without a display. The moc include below
// is needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineFiles)
#include "test_files.moc"

// The option table, per-stream options and run-wide values.

#include "ParsedRun.h"
#include "TestEnv.h"

#include <QtTest>

#include <thread>

// Checks the option table itself and what parsing does with per-file, per-stream and run-wide
// options. Most tests build a ParsedRun from a command line and then read the resulting context,
// so they see values after parsing and stream setup. Others call a helper such as get_rotation,
// get_preset_file or eval_flag_names directly. LogCapture objects are created before the call
// under test, since the messages are part of the expected result. The tests with a _data partner
// run once for each row it adds.
class TestEngineOptions : public QObject
{
    Q_OBJECT

private slots:
    void tableOrderAndKinds();
    void lastMatchingSpecifierWins();
    void flagTexts_data();
    void flagTexts();
    void toAndDuration_data();
    void toAndDuration();
    void vsyncWords_data();
    void vsyncWords();
    void streamidRules_data();
    void streamidRules();
    void ambiguousOptionsWarn();
    void filterCodecOptsBySpecifier();
    void rotationAngles_data();
    void rotationAngles();
    void presetFileSearch();
    void twoThreadsParseSeparately();
};

// Pins the option table in two passes: first every name at its exact index, then the flags and
// storage offset of a sample of options. Adding, removing or moving an option means changing the
// name list and both counts here.
void TestEngineOptions::tableOrderAndKinds()
{
    // Order matters, because the entry at index i is compared with engine_options[i]. Aliases such
    // as "c" and "codec" are separate entries.
    static const char *const names[] = {"L",
                                        "h",
                                        "?",
                                        "help",
                                        "-help",
                                        "version",
                                        "buildconf",
                                        "formats",
                                        "muxers",
                                        "demuxers",
                                        "devices",
                                        "codecs",
                                        "decoders",
                                        "encoders",
                                        "bsfs",
                                        "protocols",
                                        "filters",
                                        "pix_fmts",
                                        "layouts",
                                        "sample_fmts",
                                        "colors",
                                        "loglevel",
                                        "v",
                                        "report",
                                        "max_alloc",
                                        "cpuflags",
                                        "sources",
                                        "sinks",
                                        "f",
                                        "y",
                                        "n",
                                        "ignore_unknown",
                                        "copy_unknown",
                                        "c",
                                        "codec",
                                        "pre",
                                        "map",
                                        "map_channel",
                                        "map_metadata",
                                        "map_chapters",
                                        "t",
                                        "to",
                                        "fs",
                                        "ss",
                                        "sseof",
                                        "seek_timestamp",
                                        "accurate_seek",
                                        "itsoffset",
                                        "itsscale",
                                        "timestamp",
                                        "metadata",
                                        "program",
                                        "dframes",
                                        "benchmark",
                                        "benchmark_all",
                                        "progress",
                                        "stdin",
                                        "timelimit",
                                        "dump",
                                        "hex",
                                        "re",
                                        "target",
                                        "vsync",
                                        "frame_drop_threshold",
                                        "async",
                                        "adrift_threshold",
                                        "copyts",
                                        "start_at_zero",
                                        "copytb",
                                        "shortest",
                                        "bitexact",
                                        "apad",
                                        "dts_delta_threshold",
                                        "dts_error_threshold",
                                        "xerror",
                                        "abort_on",
                                        "copyinkf",
                                        "copypriorss",
                                        "frames",
                                        "tag",
                                        "q",
                                        "qscale",
                                        "profile",
                                        "filter",
                                        "filter_threads",
                                        "filter_script",
                                        "reinit_filter",
                                        "filter_complex",
                                        "filter_complex_threads",
                                        "lavfi",
                                        "filter_complex_script",
                                        "stats",
                                        "attach",
                                        "dump_attachment",
                                        "stream_loop",
                                        "debug_ts",
                                        "max_error_rate",
                                        "discard",
                                        "disposition",
                                        "thread_queue_size",
                                        "find_stream_info",
                                        "vframes",
                                        "r",
                                        "s",
                                        "aspect",
                                        "pix_fmt",
                                        "bits_per_raw_sample",
                                        "intra",
                                        "vn",
                                        "rc_override",
                                        "vcodec",
                                        "sameq",
                                        "same_quant",
                                        "timecode",
                                        "pass",
                                        "passlogfile",
                                        "deinterlace",
                                        "psnr",
                                        "vstats",
                                        "vstats_file",
                                        "vstats_version",
                                        "vf",
                                        "intra_matrix",
                                        "inter_matrix",
                                        "chroma_intra_matrix",
                                        "top",
                                        "vtag",
                                        "qphist",
                                        "force_fps",
                                        "streamid",
                                        "force_key_frames",
                                        "ab",
                                        "b",
                                        "hwaccel",
                                        "hwaccel_device",
                                        "hwaccel_output_format",
                                        "hwaccels",
                                        "autorotate",
                                        "aframes",
                                        "aq",
                                        "ar",
                                        "ac",
                                        "an",
                                        "acodec",
                                        "atag",
                                        "vol",
                                        "sample_fmt",
                                        "channel_layout",
                                        "af",
                                        "guess_layout_max",
                                        "sn",
                                        "scodec",
                                        "stag",
                                        "fix_sub_duration",
                                        "canvas_size",
                                        "vc",
                                        "tvstd",
                                        "isync",
                                        "muxdelay",
                                        "muxpreload",
                                        "sdp_file",
                                        "time_base",
                                        "enc_time_base",
                                        "bsf",
                                        "absf",
                                        "vbsf",
                                        "apre",
                                        "vpre",
                                        "spre",
                                        "fpre",
                                        "max_muxing_queue_size",
                                        "dcodec",
                                        "dn",
                                        "init_hw_device",
                                        "filter_hw_device"};
    // Both lengths are checked before the loop. QCOMPARE leaves the test on a mismatch, so the
    // loop cannot index past the end of either array.
    QCOMPARE(engine_option_count(), 175);
    QCOMPARE(int(sizeof(names) / sizeof(names[0])), 175);
    for (int i = 0; i < 175; i++)
        QCOMPARE(QByteArray(engine_options[i].name), QByteArray(names[i]));

    // Masks out flags that do not describe the value's type, so an option may carry other flags
    // without failing the comparison.
    const int valueKinds =
        OPT_BOOL | OPT_STRING | OPT_INT | OPT_FLOAT | OPT_INT64 | OPT_TIME | OPT_DOUBLE;
    // One expected row for a sampled option: how its value is typed, where it belongs and at which
    // offset it is stored.
    struct Kind
    {
        const char *name;
        // Zero marks an option that is handled by a function and has no typed value, such as "map"
        // or "vsync".
        int kind;
        int place; // OPT_OFFSET, OPT_SPEC, OPT_PERFILE or 0 (run-wide / global handler)
        // Counts from the start of FileOptions when place is OPT_OFFSET or OPT_SPEC, and from the
        // start of RunOptions for the other typed rows. It is not compared when kind is 0.
        size_t off;
    };
    const Kind kinds[] = {
        {"f", OPT_STRING, OPT_OFFSET, offsetof(FileOptions, format)},
        {"t", OPT_TIME, OPT_OFFSET, offsetof(FileOptions, recording_time)},
        {"fs", OPT_INT64, OPT_OFFSET, offsetof(FileOptions, limit_filesize)},
        {"muxdelay", OPT_FLOAT, OPT_OFFSET, offsetof(FileOptions, mux_max_delay)},
        {"c", OPT_STRING, OPT_SPEC, offsetof(FileOptions, codec_names)},
        {"ar", OPT_INT, OPT_SPEC, offsetof(FileOptions, audio_sample_rate)},
        {"frames", OPT_INT64, OPT_SPEC, offsetof(FileOptions, max_frames)},
        {"q", OPT_DOUBLE, OPT_SPEC, offsetof(FileOptions, qscale)},
        {"itsscale", OPT_DOUBLE, OPT_SPEC, offsetof(FileOptions, ts_scale)},
        {"copyinkf", OPT_BOOL, OPT_SPEC, offsetof(FileOptions, copy_initial_nonkeyframes)},
        {"y", OPT_BOOL, 0, offsetof(RunOptions, file_overwrite)},
        {"stats", OPT_BOOL, 0, offsetof(RunOptions, print_stats)},
        {"max_error_rate", OPT_FLOAT, 0, offsetof(RunOptions, max_error_rate)},
        {"filter_threads", OPT_INT, 0, offsetof(RunOptions, filter_nbthreads)},
        {"find_stream_info", OPT_BOOL, OPT_PERFILE, offsetof(RunOptions, find_stream_info)},
        {"map", 0, OPT_PERFILE, 0},
        {"vsync", 0, 0, 0},
    };
    // Each row must match exactly: a "q" entry that had both OPT_SPEC and OPT_OFFSET set would
    // fail, because the masked flags are compared for equality rather than tested for one bit.
    for (const Kind &k : kinds)
    {
        const OptionDef *po = find_option(engine_options, k.name);
        // The table ends with an entry whose name is null, so this stops the test when the lookup
        // did not find the option, before its flags are compared.
        QVERIFY2(po->name, k.name);
        QCOMPARE(po->flags & valueKinds, k.kind);
        QCOMPARE(po->flags & (OPT_OFFSET | OPT_SPEC | OPT_PERFILE), k.place);
        // A typed option is described by an offset and the others by a handler, so only the member
        // that applies to the row is looked at.
        if (k.kind)
            QCOMPARE(po->off, k.off);
        else
            QVERIFY(po->func_arg);
    }
    // every per-file handler belongs to an input or output group
    for (const OptionDef *po = engine_options; po->name; po++)
        if (po->flags & OPT_PERFILE)
            QVERIFY(po->flags & (OPT_INPUT | OPT_OUTPUT));
}

// Both -c:v libx264 and -c copy match the video stream. The later one counts although it is less
// specific, so the stream is copied and not encoded; with the two options swapped, libx264 would
// be the last match.
void TestEngineOptions::lastMatchingSpecifierWins()
{
    LogCapture log;
    ParsedRun r({"-f", "lavfi", "-i", "testsrc2=s=32x32:d=0.2", "-c:v", "libx264", "-c", "copy",
                 "-f", "matroska", "-y", "/dev/null"});
    QVERIFY(r.ok());
    QCOMPARE(r.ctx->output_streams[0]->stream_copy, 1);
}

// Builds each case twice, once for the input and once for the output, because -ss, -t and -to are
// accepted on either side and should give the same duration. The side is part of the row name so
// that a failure shows which one broke.
void TestEngineOptions::toAndDuration_data()
{
    QTest::addColumn<bool>("output"); // the options given for the output file
    QTest::addColumn<QStringList>("opts");
    QTest::addColumn<bool>("ok");
    // Expected duration in microseconds; unused in rows where ok is false.
    QTest::addColumn<qint64>("recording");
    QTest::addColumn<QByteArray>("message");
    for (bool output : {false, true})
    {
        const char *side = output ? "output" : "input";
        // An end at 5 s lies before the start at 10 s, which gives a negative duration and ends
        // the parse.
        QTest::addRow("%s, to below ss", side)
            << output << QStringList{"-ss", "10", "-to", "5"} << false << qint64(0)
            << QByteArray("-to value smaller than -ss; aborting.\n");
        // Both options are accepted with a message, and -t decides: 3 s becomes 3000000, while the
        // 5 s of -to has no effect.
        QTest::addRow("%s, t and to", side)
            << output << QStringList{"-t", "3", "-to", "5"} << true << qint64(3000000)
            << QByteArray("-t and -to cannot be used together; using -t.\n");
        // -to is a position and not a length, so the start is subtracted: 4 s - 1 s = 3 s, or
        // 3000000.
        QTest::addRow("%s, to only", side) << output << QStringList{"-ss", "1", "-to", "4"} << true
                                           << qint64(3000000) << QByteArray();
    }
}

// Places the row's options on the chosen side, parses, and reads recording_time from the file they
// were meant for.
void TestEngineOptions::toAndDuration()
{
    QFETCH(bool, output);
    QFETCH(QStringList, opts);
    QFETCH(bool, ok);
    QFETCH(qint64, recording);
    QFETCH(QByteArray, message);
    LogCapture log;
    const QStringList in = {"-f", "lavfi", "-i", "nullsrc=d=20"};
    const QStringList out = {"-f", "null", "-"};
    // Options apply to the next file named, so input options have to stand before -i. For the
    // input side the list is put together as -f lavfi, the row's options, then in.mid(2), which is
    // -i and the source; for the output side they go between the source and -f null.
    ParsedRun r(output ? in + opts + out : QStringList{"-f", "lavfi"} + opts + in.mid(2) + out);
    // A failed parse ends with the log check; the file arrays are read only when ok is set, as
    // they need not hold a file otherwise.
    QCOMPARE(r.ok(), ok);
    if (ok && output)
        QCOMPARE(r.ctx->output_files[0]->recording_time, recording);
    else if (ok)
        QCOMPARE(r.ctx->input_files[0]->recording_time, recording);
    // An empty message means that the row expects nothing in particular in the log.
    if (!message.isEmpty())
        QVERIFY(log.contains(message));
}

// Covers how repeated -vsync options combine, and that the words give the same kind of number as
// the digits.
void TestEngineOptions::vsyncWords_data()
{
    QTest::addColumn<QStringList>("opts");
    QTest::addColumn<int>("method");
    // A second number does not replace the first, so the method stays 1.
    QTest::newRow("number then number") << QStringList{"-vsync", "1", "-vsync", "2"} << 1;
    // A word does replace an earlier number: vfr turns the 1 into 2.
    QTest::newRow("number then word") << QStringList{"-vsync", "1", "-vsync", "vfr"} << 2;
    // Upper case is used to show that the words are matched without regard to case.
    QTest::newRow("drop") << QStringList{"-vsync", "DROP"} << 255;
    // Without the option the field keeps -1, which differs from the result of every other row.
    QTest::newRow("default") << QStringList{} << -1;
}

void TestEngineOptions::vsyncWords()
{
    QFETCH(QStringList, opts);
    QFETCH(int, method);
    ParsedRun r(opts + QStringList{"-f", "lavfi", "-i", "nullsrc=d=1", "-f", "null", "-"});
    QVERIFY(r.ok());
    QCOMPARE(r.ctx->opt.video_sync_method, method);
}

// Covers the two ways the argument can be refused, by range and by syntax, and one value that is
// accepted.
void TestEngineOptions::streamidRules_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("message");
    // 1023 is the highest index allowed, so 1024 is the first one refused. The limits appear with
    // six decimals because the message prints them as floating-point numbers.
    QTest::newRow("index too big")
        << "1024:5" << false
        << QByteArray(
               "The value for streamid was 1024 which is not within 0.000000 - 1023.000000\n");
    QTest::newRow("no colon")
        << "3" << false
        << QByteArray(
               "Invalid value '3' for option 'streamid', required syntax is 'index:value'\n");
    // Reads as index 2, id 100, and needs an output with at least three streams.
    QTest::newRow("fine") << "2:100" << true << QByteArray();
}

void TestEngineOptions::streamidRules()
{
    QFETCH(QString, arg);
    QFETCH(bool, ok);
    QFETCH(QByteArray, message);
    LogCapture log;
    // The three -map options select input 0, input 1 and input 0 again. That gives output streams
    // 0, 1 and 2, so the index in "2:100" refers to the last of them.
    ParsedRun r({"-f", "lavfi",  "-i", "nullsrc=d=1", "-f", "lavfi",     "-i", "sine=d=1", "-map",
                 "0",  "-map",   "1",  "-map",        "0",  "-streamid", arg,  "-c:v",     "mpeg4",
                 "-f", "mpegts", "-y", "/dev/null"});
    QCOMPARE(r.ok(), ok);
    if (!ok)
        QVERIFY2(log.contains(message), log.all().constData());
    else
    {
        // Streams without a -streamid entry keep id 0; only index 2 gets 100. This shows that the
        // id goes to the index given and does not spill over to its neighbours.
        QCOMPARE(r.ctx->output_files[0]->ctx->streams[0]->id, 0);
        QCOMPARE(r.ctx->output_files[0]->ctx->streams[1]->id, 0);
        QCOMPARE(r.ctx->output_files[0]->ctx->streams[2]->id, 100);
    }
}

// A plain -b draws a warning but is not dropped: the value still reaches the video encoder's
// options under the key "b".
void TestEngineOptions::ambiguousOptionsWarn()
{
    LogCapture log;
    ParsedRun r(
        {"-f", "lavfi", "-i", "nullsrc=d=1", "-b", "500k", "-c:v", "mpeg4", "-f", "null", "-"});
    QVERIFY(r.ok());
    QVERIFY(log.containsAtLevel("Please use -b:a or -b:v, -b is ambiguous\n", AV_LOG_WARNING));
    QCOMPARE(
        QByteArray(av_dict_get(r.ctx->output_streams[0]->encoder_opts, "b", nullptr, 0)->value),
        QByteArray("500k"));
}

// Checks that each encoder receives only the options meant for it. Both -b values end up under the
// same key "b", in separate dictionaries, once the specifier has chosen the stream. The -crf
// option has no specifier, so what keeps it away from the audio stream is that the audio encoder
// does not know it.
void TestEngineOptions::filterCodecOptsBySpecifier()
{
    ParsedRun r({"-f",       "lavfi",   "-i", "nullsrc=d=1", "-f",   "lavfi",    "-i",
                 "sine=d=1", "-b:v",    "1M", "-b:a",        "128k", "-crf",     "20",
                 "-c:v",     "libx264", "-f", "matroska",    "-y",   "/dev/null"});
    QVERIFY(r.ok());
    // Stream 0 is the video from the first input and stream 1 the audio from the second; no -map
    // is given, so this order comes from the automatic stream selection.
    AVDictionary *v = r.ctx->output_streams[0]->encoder_opts;
    AVDictionary *a = r.ctx->output_streams[1]->encoder_opts;
    QCOMPARE(QByteArray(av_dict_get(v, "b", nullptr, 0)->value), QByteArray("1M"));
    QVERIFY(av_dict_get(v, "crf", nullptr, 0)); // private option of libx264
    QCOMPARE(QByteArray(av_dict_get(a, "b", nullptr, 0)->value), QByteArray("128k"));
    QVERIFY(!av_dict_get(a, "crf", nullptr, 0));
}

// The expected value is the matrix angle with its sign turned and brought into the range from 0 up
// to 360: -90 gives 90, and 90 gives -90 + 360 = 270. The last row is not a multiple of 90 and so
// also expects the odd-angle message.
void TestEngineOptions::rotationAngles_data()
{
    QTest::addColumn<double>("matrixAngle");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("odd");
    QTest::newRow("-90") << -90.0 << 90.0 << false;
    QTest::newRow("90") << 90.0 << 270.0 << false;
    QTest::newRow("-45") << -45.0 << 45.0 << true;
}

// Gives a bare stream a display matrix and compares what get_rotation makes of it. No file is
// opened; the format context exists only to own the stream.
void TestEngineOptions::rotationAngles()
{
    QFETCH(double, matrixAngle);
    QFETCH(double, expected);
    QFETCH(bool, odd);
    LogCapture log;
    AVFormatContext *fc = avformat_alloc_context();
    AVStream *st = avformat_new_stream(fc, nullptr);
    // A stream without a display matrix counts as not rotated.
    QCOMPARE(get_rotation(st), 0.0);
    // The display matrix is nine 32-bit integers, 36 bytes in all. The buffer belongs to the
    // stream and goes away with avformat_free_context.
    uint8_t *sd = av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
    // find the matrix the libraries report with this angle
    av_display_rotation_set((int32_t *)sd, -matrixAngle);
    // The setter and the getter need not agree on the sign of the angle. If the negated angle does
    // not read back as the wanted one, the matrix is written again with the plain angle.
    if (qAbs(av_display_rotation_get((int32_t *)sd) - matrixAngle) > 0.01)
        av_display_rotation_set((int32_t *)sd, matrixAngle);
    // Makes sure that the input is right before get_rotation is judged; the tolerance absorbs the
    // rounding of the fixed-point matrix.
    QVERIFY(qAbs(av_display_rotation_get((int32_t *)sd) - matrixAngle) < 0.01);
    const double got = get_rotation(st);
    QVERIFY2(qAbs(got - expected) < 0.01, qPrintable(QString::number(got)));
    // Compared in both directions, so a multiple of 90 must not produce the message either.
    QCOMPARE(log.contains("Odd rotation angle."), odd);
    avformat_free_context(fc);
}

// Shows the search order by adding files one at a time. The codec-specific file under home is
// found while it is the only match; a plain fast.ffpreset in the data directory then wins,
// although the home file is still there.
void TestEngineOptions::presetFileSearch()
{
    TestEnv env;
    // Both search roots are directed into the test environment before the first lookup, as
    // get_preset_file depends on these variables.
    env.setEnv("FFMPEG_DATADIR", env.path("data").toUtf8());
    env.setEnv("HOME", env.home().toUtf8());
    QDir().mkpath(env.path("data"));
    env.writeFile("home/.ffmpeg/libx264-fast.ffpreset", "crf=21\n");
    char name[1000];
    // On success the function returns an open file, which the caller has to close, and writes the
    // path it found into name. The path is what tells the two candidates apart.
    FILE *f = get_preset_file(name, sizeof(name), "fast", 0, "libx264");
    QVERIFY(f);
    fclose(f);
    QCOMPARE(QString(name), env.home() + "/.ffmpeg/libx264-fast.ffpreset");
    env.writeFile("data/fast.ffpreset", "crf=22\n");
    f = get_preset_file(name, sizeof(name), "fast", 0, "libx264");
    QVERIFY(f);
    fclose(f);
    QCOMPARE(QString(name), env.path("data") + "/fast.ffpreset");
    // Neither the plain name nor the one with the codec prefix exists in either root, so the
    // result is null.
    QVERIFY(!get_preset_file(name, sizeof(name), "nosuch", 0, "libx264"));
}

// Parses two different command lines at the same time, 20 times each, to show that options live in
// each run's own context. A value kept in shared storage could turn up in the other thread's
// result.
void TestEngineOptions::twoThreadsParseSeparately()
{
    LogCapture log;
    // Slot i belongs to worker i alone, and the main thread reads the arrays only after both
    // joins, so no lock is needed.
    int sync[2] = {0, 0}, threads[2] = {0, 0}, overwrite[2] = {0, 0};
    bool ok[2] = {false, false};
    // The workers only record values. The Qt macros end just the function they stand in, so the
    // comparisons are left to the main thread.
    auto work = [&](int i) {
        for (int k = 0; k < 20; k++)
        {
            ParsedRun r(i == 0 ? QStringList{"-y", "-vsync", "cfr", "-filter_threads", "3", "-f",
                                             "lavfi", "-i", "nullsrc=d=1", "-f", "null", "-"}
                               : QStringList{"-vsync", "drop", "-f", "lavfi", "-i", "nullsrc=d=1",
                                             "-f", "null", "-"});
            ok[i] = r.ok();
            sync[i] = r.ctx->opt.video_sync_method;
            threads[i] = r.ctx->opt.filter_nbthreads;
            overwrite[i] = r.ctx->opt.file_overwrite;
            // Stops at the first wrong result and leaves it in the arrays; otherwise a later good
            // round would overwrite it and hide the failure.
            if (!ok[i] || sync[i] != (i ? 255 : 1))
                return;
        }
    };
    // The lambda captures the local arrays by reference, so both threads have to be joined before
    // this function returns or makes a check that could leave it early.
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    QVERIFY(ok[0] && ok[1]);
    QCOMPARE(sync[0], 1);
    QCOMPARE(sync[1], 255);
    QCOMPARE(threads[0], 3);
    // Worker 1 gives neither -filter_threads nor -y, so its values must stay at 0. A 3 here, or a
    // 1 for overwrite, would have come from worker 0.
    QCOMPARE(threads[1], 0);
    QCOMPARE(overwrite[0], 1);
    QCOMPARE(overwrite[1], 0);
}

// Covers joining names with a plus sign, removing one with a minus sign, a plain number and a name
// that is not in the table.
void TestEngineOptions::flagTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("flags");
    QTest::newRow("two names") << "forced+hearing_impaired" << true
                               << (AV_DISPOSITION_FORCED | AV_DISPOSITION_HEARING_IMPAIRED);
    QTest::newRow("one name") << "default" << true << AV_DISPOSITION_DEFAULT;
    // Evaluated from left to right: dub and forced are set, then -dub clears dub again, leaving
    // only forced.
    QTest::newRow("removed again") << "dub+forced-dub" << true << AV_DISPOSITION_FORCED;
    QTest::newRow("number") << "0" << true << 0;
    QTest::newRow("unknown name") << "bogus" << false << 0;
}

// Calls eval_flag_names with a small table of its own, so the result depends on these four names
// and not on an option's real list.
void TestEngineOptions::flagTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, flags);
    static const FlagName names[] = {{"default", AV_DISPOSITION_DEFAULT},
                                     {"dub", AV_DISPOSITION_DUB},
                                     {"forced", AV_DISPOSITION_FORCED},
                                     {"hearing_impaired", AV_DISPOSITION_HEARING_IMPAIRED}};
    int value = 0;
    const int r = eval_flag_names("disposition", names, FF_ARRAY_ELEMS(names),
                                  text.toUtf8().constData(), &value);
    // Any result of 0 or above counts as success; value is compared only then.
    QCOMPARE(r >= 0, ok);
    if (ok)
        QCOMPARE(value, flags);
}

QTEST_GUILESS_MAIN(TestEngineOptions)
#include "test_options.moc"

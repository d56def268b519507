// Splitting of argument vectors into groups and option parsing by definition.

#include "EngineTestSupport.h"

#include <QtTest>

namespace {

// The position here is the index into octx.groups: [0] holds outputs, [1] holds inputs. An input
// group is closed by "-i name", an output group, without a separator, by a bare file name.
const OptionGroupDef kGroups[] = {
    {"output url", nullptr, OPT_OUTPUT},
    {"input url", "i", OPT_INPUT},
};

// Splits an argument list in its constructor and keeps the result for inspection. No option is
// applied and no file is opened.
struct Split
{
    TranscodeContext ctx{};
    OptionParseContext octx{};
    int ret = 0;
    // Stays at -1000 unless an EngineExit ends the splitting early.
    int exitCode = -1000;
    ArgVector args;
    explicit Split(const QStringList &a) : args(a)
    {
        initTranscodeContext(&ctx);
        try
        {
            ret = split_commandline(&ctx, &octx, args.argc(), args.argv(), engine_options, kGroups,
                                    2);
        }
        catch (const EngineExit &e)
        {
            exitCode = e.code;
        }
    }
    ~Split()
    {
        // The destructor body runs before the members are destroyed, so the parse context is
        // released while the argument strings in args still exist.
        uninit_parse_context(&ctx, &octx);
        // The same mark that ffmpeg_cleanup leaves; this object never calls that function.
        ctx.ffmpeg_exited = 1;
    }
    // Gives each option as "key=value" in command line order; a null value gives "key=".
    QStringList keys(const OptionGroup &g) const
    {
        QStringList out;
        for (int i = 0; i < g.nb_opts; i++)
            out << QString::fromUtf8(g.opts[i].key) + "=" +
                       QString::fromUtf8(g.opts[i].val ? g.opts[i].val : "");
        return out;
    }
};

} // namespace

class TestEngineCmdline : public QObject
{
    Q_OBJECT

private slots:
    void splitsIntoGroups();
    void errorTexts_data();
    void errorTexts();
    void libraryOptionsRouted();
    void numberAndTimeErrors_data();
    void numberAndTimeErrors();
    void loglevelWords_data();
    void loglevelWords();
    void dumpArgumentQuotes();
    void inputOptionOnOutputRefused();
    void informationOptionTakesNextArgument();
};

void TestEngineCmdline::splitsIntoGroups()
{
    LogCapture log;
    Split s({"-y", "-i", "in.mp4", "-c:v", "libx264", "out.mp4"});
    QCOMPARE(s.ret, 0);
    // A switch without a value is stored as "1". The -i itself is the group's separator and not an
    // option, so the input group below has none.
    QCOMPARE(s.keys(s.octx.global_opts), QStringList({"y=1"}));
    QCOMPARE(s.octx.groups[1].nb_groups, 1);
    QCOMPARE(QByteArray(s.octx.groups[1].groups[0].arg), QByteArray("in.mp4"));
    QCOMPARE(s.octx.groups[1].groups[0].nb_opts, 0);
    QCOMPARE(s.octx.groups[0].nb_groups, 1);
    QCOMPARE(QByteArray(s.octx.groups[0].groups[0].arg), QByteArray("out.mp4"));
    QCOMPARE(s.keys(s.octx.groups[0].groups[0]), QStringList({"c:v=libx264"}));
    // every group's scaler options start with bicubic
    QVERIFY(av_dict_get(s.octx.groups[0].groups[0].sws_dict, "flags", nullptr, 0));
    QCOMPARE(
        QByteArray(av_dict_get(s.octx.groups[0].groups[0].sws_dict, "flags", nullptr, 0)->value),
        QByteArray("bicubic"));

    // -ss after the input belongs to the output; -nostats goes global as 0
    Split s2({"-i", "a.mp4", "-ss", "5", "-nostats", "b.mp4", "-t", "1"});
    // The trailing "-t 1" has no file after it to belong to. That only logs a warning, and the
    // result stays 0.
    QCOMPARE(s2.ret, 0);
    QCOMPARE(s2.keys(s2.octx.groups[0].groups[0]), QStringList({"ss=5"}));
    QCOMPARE(s2.keys(s2.octx.global_opts), QStringList({"nostats=0"}));
    QVERIFY(
        log.containsAtLevel("Trailing options were found on the commandline.\n", AV_LOG_WARNING));

    // after "--" a dash argument is a file name
    Split s3({"-i", "a.mp4", "--", "-odd.mp4"});
    QCOMPARE(s3.ret, 0);
    QCOMPARE(QByteArray(s3.octx.groups[0].groups[0].arg), QByteArray("-odd.mp4"));
}

void TestEngineCmdline::errorTexts_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("missing input")
        << QStringList{"-i"} << AVERROR(EINVAL) << QByteArray("Missing argument for option 'i'.\n");
    QTest::newRow("missing value") << QStringList{"-i", "a", "-t"} << AVERROR(EINVAL)
                                   << QByteArray("Missing argument for option 't'.\n");
    // The message names the whole word as typed, not the "foo" left after taking off "no".
    QTest::newRow("unknown no") << QStringList{"-nofoo"} << AVERROR_OPTION_NOT_FOUND
                                << QByteArray("Unrecognized option 'nofoo'.\n");
    // Though the context has a hide_banner field, the option is expected to be refused like an
    // unknown one.
    QTest::newRow("hide_banner") << QStringList{"-hide_banner"} << AVERROR_OPTION_NOT_FOUND
                                 << QByteArray("Unrecognized option 'hide_banner'.\n");
    QTest::newRow("srcw")
        << QStringList{"-srcw", "100", "x.mp4"} << AVERROR(EINVAL)
        << QByteArray("Directly using swscale dimensions/format options is not supported");
}

void TestEngineCmdline::errorTexts()
{
    QFETCH(QStringList, args);
    QFETCH(int, ret);
    QFETCH(QByteArray, message);
    // The recorder must exist before Split, because the splitting and its messages happen in the
    // constructor.
    LogCapture log;
    Split s(args);
    QCOMPARE(s.ret, ret);
    QVERIFY2(log.contains(message), log.all().constData());
}

void TestEngineCmdline::libraryOptionsRouted()
{
    LogCapture log;
    Split s(
        {"-i", "in.mp4", "-crf", "23", "-movflags", "+faststart", "-preset", "fast", "out.mp4"});
    QCOMPARE(s.ret, 0);
    const OptionGroup &out = s.octx.groups[0].groups[0];
    // The dictionary is chosen by which library knows the option: crf goes to the codec options
    // and movflags to the format options.
    QVERIFY(av_dict_get(out.codec_opts, "crf", nullptr, 0));
    QCOMPARE(QByteArray(av_dict_get(out.codec_opts, "crf", nullptr, 0)->value), QByteArray("23"));
    QVERIFY(av_dict_get(out.format_opts, "movflags", nullptr, 0));
    // Options written after the input file must not reach the input's group.
    QVERIFY(!av_dict_get(s.octx.groups[1].groups[0].codec_opts, "crf", nullptr, 0));
    // the maker's encoder options are codec options too
    Split h({"-i", "in.mp4", "-use_cpu", "1", "-quality", "85", "out.avi"});
    QCOMPARE(h.ret, 0);
    QVERIFY(av_dict_get(h.octx.groups[0].groups[0].codec_opts, "use_cpu", nullptr, 0));
}

void TestEngineCmdline::numberAndTimeErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("fractional int")
        << QStringList{"-filter_threads", "1.5"}
        << QByteArray("Expected int64 for filter_threads but found 1.5\n");
    QTest::newRow("not a number") << QStringList{"-filter_threads", "abc"}
                                  << QByteArray(
                                         "Expected number for filter_threads but found: abc\n");
    // Standing before -i, this -t is an input option, so its value is parsed while the input is
    // being opened.
    QTest::newRow("bad duration") << QStringList{"-f", "lavfi", "-t", "abc", "-i", "nullsrc"}
                                  << QByteArray("Invalid duration value for t: abc\n");
}

void TestEngineCmdline::numberAndTimeErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    LogCapture log;
    auto ctx = newContext();
    // Unlike the Split tests this is a whole run: the bad value ends it with 1, and clean-up
    // leaves no input file behind.
    QCOMPARE(runEngine(ctx.get(), args), 1);
    QVERIFY2(log.containsAtLevel(message, AV_LOG_FATAL), log.all().constData());
    QCOMPARE(ctx->nb_input_files, 0);
}

void TestEngineCmdline::loglevelWords_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("startFlags");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("flags");
    // A lone level word changes the level only, so the skip-repeated flag survives.
    QTest::newRow("level word keeps flags")
        << "warning" << AV_LOG_SKIP_REPEATED << 24 << AV_LOG_SKIP_REPEATED;
    // A leading plus changes single flags: "level" switches the level prefix on, "repeat" switches
    // skipping of repeats off, and the level stays at the 32 set by the test.
    QTest::newRow("relative flags")
        << "+level+repeat" << AV_LOG_SKIP_REPEATED << 32 << AV_LOG_PRINT_LEVEL;
    // Without a leading plus the flags start from nothing, so skip-repeated is dropped although
    // the word "repeat" is absent. The word "debug" sets 48.
    QTest::newRow("absolute flags")
        << "level+debug" << AV_LOG_SKIP_REPEATED << 48 << AV_LOG_PRINT_LEVEL;
    QTest::newRow("number") << "40" << 0 << 40 << 0;
}

void TestEngineCmdline::loglevelWords()
{
    QFETCH(QString, arg);
    QFETCH(int, startFlags);
    QFETCH(int, level);
    QFETCH(int, flags);
    LogCapture log;
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    av_log_set_flags(startFlags);
    // Set after the recorder is created, because its constructor puts the level at debug. The
    // relative row needs this known value to show that the level was left alone.
    av_log_set_level(32);
    opt_loglevel(ctx.get(), nullptr, "loglevel", arg.toUtf8().constData());
    QCOMPARE(av_log_get_level(), level);
    QCOMPARE(av_log_get_flags(), flags);
    // Log flags are global to the process and LogCapture restores only the level, so they are
    // reset by hand.
    av_log_set_flags(0);

    // an unknown word ends the run after listing the names
    log.install();
    QCOMPARE(runEngine(ctx.get(), {"-loglevel", "loud"}), 1);
    QVERIFY(log.contains("Invalid loglevel \"loud\". Possible levels are numbers or:\n"));
    QVERIFY(log.contains("\"trace\"\n"));
}

void TestEngineCmdline::dumpArgumentQuotes()
{
    char *buf = nullptr;
    size_t size = 0;
    // The stream allocates buf as it grows. Both buf and size are final only after fclose, and the
    // caller must free buf.
    FILE *f = open_memstream(&buf, &size);
    dump_argument(f, "plain-1.mp4");
    fputc('|', f);
    dump_argument(f, "with space\tand \"q\" $x");
    fclose(f);
    // The first text has only plain characters and stays bare. In the second, the space forces
    // quotes, the tab becomes \x09, and quote marks and the dollar sign get a backslash.
    QCOMPARE(QByteArray(buf, int(size)),
             QByteArray("plain-1.mp4|\"with space\\x09and \\\"q\\\" \\$x\""));
    free(buf);
}

void TestEngineCmdline::inputOptionOnOutputRefused()
{
    LogCapture log;
    auto ctx = newContext();
    // Since -sseof stands after the input, it belongs to out.mkv, where an input-only option is an
    // error.
    QCOMPARE(
        runEngine(ctx.get(), {"-f", "lavfi", "-i", "nullsrc=d=0.1", "-sseof", "-1", "out.mkv"}), 1);
    QVERIFY(log.contains(
        "Option sseof (set the start time offset relative to EOF) cannot be applied to "
        "output url out.mkv -- you are trying to apply an input option to an output "
        "file or vice versa."));
    // The refusal has to come before the output is opened, or an empty file would be left behind.
    QVERIFY(!QFile::exists("out.mkv"));
}

void TestEngineCmdline::informationOptionTakesNextArgument()
{
    LogCapture log;
    auto ctx = newContext();
    // -y is the argument of -version; the run ends with 0 and writes nothing
    QCOMPARE(runEngine(ctx.get(), {"-version", "-y", "never_written.mp4"}), 0);
    QVERIFY(!QFile::exists("never_written.mp4"));
}

QTEST_GUILESS_MAIN(TestEngineCmdline)
#include "test_cmdline.moc"

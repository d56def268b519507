// Parsing driver, targets, information and help output.

#include "ParsedRun.h"

#include <QtTest>

namespace {

// Returns a copy of the value, or an empty array when the key is missing, so a test can compare
// with an empty string to state that an option was not set.
QByteArray dictValue(AVDictionary *d, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(d, key, nullptr, 0);
    return e ? QByteArray(e->value) : QByteArray();
}

} // namespace

// Covers parsing from the outside: what -target sets on the output stream, and what the banner,
// version, help and layout listings print. Target tests inspect the parsed context, while the
// listing tests capture standard output together with the exit code.
class TestEngineParse : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
    void unknownTargetIsNotFatal();
    void bannerShowsLinkedVersions();
    void versionPrintsNoBanner();
    void helpSectionsInOrder();
    void helpTopics_data();
    void helpTopics();
    void layoutsListNamedChannels();
};

// An empty gop means that the target must leave "g" unset. An empty pixfmt or log only means that
// the value is not checked.
void TestEngineParse::targets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("gop");
    QTest::addColumn<QString>("pixfmt");
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("pal-dvd") << "pal-dvd"
                             << "720x576"
                             << "25"
                             << "15"
                             << "yuv420p" << QByteArray();
    QTest::newRow("film-dvd") << "film-dvd"
                              << "720x480"
                              << "24000/1001"
                              << "18"
                              << "yuv420p" << QByteArray();
    // The name has no pal-, ntsc- or film- prefix, so the standard is taken from the input's frame
    // rate; the test source runs at 25, which leads to PAL.
    QTest::newRow("vcd guessed PAL") << "vcd"
                                     << "352x288"
                                     << "25"
                                     << "15"
                                     << "" << QByteArray("Assuming PAL for target.\n");
    QTest::newRow("dv50") << "ntsc-dv50"
                          << "720x480"
                          << "30000/1001"
                          << ""
                          << "yuv422p" << QByteArray();
    QTest::newRow("ntsc-dv") << "ntsc-dv"
                             << "720x480"
                             << "30000/1001"
                             << ""
                             << "yuv411p" << QByteArray();
}

void TestEngineParse::targets()
{
    QFETCH(QString, target);
    QFETCH(QString, size);
    QFETCH(QString, rate);
    QFETCH(QString, gop);
    QFETCH(QString, pixfmt);
    QFETCH(QByteArray, log);
    LogCapture capture;
    // The source is 64x48 at 25 frames per second, so a size such as 720x576 can only come from
    // the target.
    ParsedRun r(
        {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=25:d=1", "-target", target, "-y", "/dev/null"});
    // On failure only the end of the log is shown, where the error that stopped the run is most
    // likely to be.
    QVERIFY2(r.ok(), capture.all().right(500).constData());
    OutputStream *v = r.ctx->output_streams[0];
    QCOMPARE(QString("%1x%2").arg(v->enc_ctx->width).arg(v->enc_ctx->height), size);
    AVRational q;
    av_parse_video_rate(&q, rate.toUtf8().constData());
    // av_cmp_q compares by value and returns 0 for equal rates, so differently written fractions
    // such as 50/2 and 25/1 would match.
    QCOMPARE(av_cmp_q(v->frame_rate, q), 0);
    QCOMPARE(dictValue(v->encoder_opts, "g"), gop.toUtf8());
    if (!pixfmt.isEmpty())
        QCOMPARE(QByteArray(av_get_pix_fmt_name(v->enc_ctx->pix_fmt)), pixfmt.toUtf8());
    if (!log.isEmpty())
        QVERIFY(capture.containsAtLevel(log, AV_LOG_INFO));
}

// An unknown target comes back as an error code in ret.
void TestEngineParse::unknownTargetIsNotFatal()
{
    LogCapture log;
    ParsedRun r({"-f", "lavfi", "-i", "nullsrc=d=1", "-target", "cd", "-y", "/dev/null"});
    QCOMPARE(r.exitCode, -1000); // not ended through the fatal path
    QCOMPARE(r.ret, AVERROR(EINVAL));
    QVERIFY(log.containsAtLevel("Unknown target: cd\n", AV_LOG_ERROR));
}

void TestEngineParse::bannerShowsLinkedVersions()
{
    LogCapture log;
    auto ctx = newContext();
    runEngine(ctx.get(), {});
    const unsigned v = avcodec_version();
    // The row shows the version from the headers used at build time, then the one reported by the
    // library loaded at run time. The field widths pad the numbers, so the spaces have to match
    // too.
    const QByteArray row =
        QString::asprintf("  libavcodec     %2d.%3d.%3d / %2d.%3d.%3d\n", LIBAVCODEC_VERSION_MAJOR,
                          LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO, AV_VERSION_MAJOR(v),
                          AV_VERSION_MINOR(v), AV_VERSION_MICRO(v))
            .toUtf8();
    QVERIFY2(log.contains(row), log.all().left(800).constData());
    QVERIFY(log.contains("ffmpeg version n4.2.1"));
    QVERIFY(!log.contains("58.54.100"));
}

void TestEngineParse::versionPrintsNoBanner()
{
    LogCapture log;
    int code = -1;
    const QByteArray out = stdoutOfRun({"-version"}, &code);
    log.install();
    QCOMPARE(code, 0);
    // Counting, rather than just searching, catches a banner printed in addition to the version
    // text.
    QCOMPARE(out.count("ffmpeg version n4.2.1"), 1);
    QVERIFY(out.contains("libavformat"));
}

void TestEngineParse::helpSectionsInOrder()
{
    int code = -1;
    const QByteArray basic = stdoutOfRun({"-h"}, &code);
    QCOMPARE(code, 0);
    const char *sections[] = {"Getting help:",
                              "Print help / information / capabilities:",
                              "Global options (affect whole program instead of just one file:",
                              "Per-file main options:",
                              "Video options:",
                              "Audio options:",
                              "Subtitle options:"};
    // indexOf returns -1 for a missing heading. Starting at -1 and asking for a strictly greater
    // position therefore catches both a missing heading and one out of order.
    int pos = -1;
    for (const char *s : sections)
    {
        const int at = basic.indexOf(s);
        QVERIFY2(at > pos, s);
        pos = at;
    }
    QVERIFY(!basic.contains("Advanced global options:"));
    QVERIFY(basic.contains("-vcodec codec"));

    const QByteArray longHelp = stdoutOfRun({"-h", "long"}, &code);
    for (const char *s : {"Advanced global options:", "Advanced per-file options:",
                          "Advanced Video options:", "Advanced Audio options:"})
        QVERIFY2(longHelp.contains(s), s);
    LogCapture log;
    // An unknown topic is reported but still exits with 0, and the basic help follows the message.
    const QByteArray unknown = stdoutOfRun({"-h", "xyz"}, &code);
    QCOMPARE(code, 0);
    QVERIFY(unknown.contains("Unknown help option 'xyz'.\n")); // the help log goes to stdout
    QVERIFY(unknown.contains("Per-file main options:"));
}

// Each text is a fixed part of the output and stops before anything that depends on the build,
// such as the capability list after "Encoder libx264 [".
void TestEngineParse::helpTopics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("encoder") << "encoder=libx264" << QByteArray("Encoder libx264 [");
    QTest::newRow("no encoder") << "encoder=nosuch"
                                << QByteArray("Codec 'nosuch' is not recognized by FFmpeg.\n");
    QTest::newRow("filter") << "filter=scale" << QByteArray("Filter scale\n");
    QTest::newRow("unknown filter") << "filter=nosuch" << QByteArray("Unknown filter 'nosuch'.\n");
    QTest::newRow("muxer") << "muxer=matroska" << QByteArray("    Default video codec: ");
}

void TestEngineParse::helpTopics()
{
    QFETCH(QString, topic);
    QFETCH(QByteArray, text);
    int code = -1;
    const QByteArray out = stdoutOfRun({"-h", topic}, &code);
    // Topics that do not exist also end with 0, so only the text tells the rows apart.
    QCOMPARE(code, 0);
    QVERIFY2(out.contains(text), out.left(400).constData());
}

void TestEngineParse::layoutsListNamedChannels()
{
    LogCapture log; // keeps the banner off standard output
    int code = -1;
    const QByteArray out = stdoutOfRun({"-layouts"}, &code);
    QCOMPARE(code, 0);
    QVERIFY(out.contains("Individual channels:\nNAME           DESCRIPTION\n"));
    // The leading newline ties the name to the start of its line, so a longer name ending in FL
    // cannot match.
    QVERIFY(out.contains("\nFL             front left\n"));
    QVERIFY(!out.contains("USR"));
    QVERIFY(out.contains("\nstereo         FL+FR\n"));
    QVERIFY(out.contains("5.1            FL+FR+FC+LFE+BL+BR\n"));
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestEngineParse)
#include "test_parse.moc"

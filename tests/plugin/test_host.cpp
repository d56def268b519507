/*
 * Runs the host program at KOVRA_HOST_PATH against libkovra.so and judges it by exit code, printed
 * text and the PNG files it writes. The child processes are started through run(), and library()
 * takes the plugin's path from VT_BIN_DIR. hostRun() rebuilds the expected picture on the CPU with
 * FilterReference, while badSizes() and frameWaits() parse lines the host prints. The last two
 * tests start no host: they read the library's symbol and dynamic tables with nm and readelf.
 */
#include "FilterReference.h"
#include "TestEnv.h"
#include "kovra/KovraApi.h"

#include <QtTest>

#include <cstring>
#include <limits>

using FilterReference::Picture;

namespace {

// A file that cannot be loaded gives an empty Picture, so callers check pixels.empty() before they
// compare anything.
Picture fromImage(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return Picture();
    // Fixes the layout at four bytes per pixel in R, G, B, A order, whatever format the PNG
    // decoded to. The memcpy below depends on it.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    Picture p(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(p.at(0, y), image.constScanLine(y), size_t(image.width()) * 4);
    return p;
}

// Returns stdout and stderr as one text. exitCode becomes -1 if the program could not start or ran
// over 60 seconds, and -2 if it crashed, so neither case can pass for a normal exit with 0.
QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
    {
        // The second wait lets the killed child end before the QProcess is destroyed; what it
        // printed until then is still returned.
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
    }
    else
    {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    return QString::fromLocal8Bit(process.readAll());
}

QString library()
{
    return qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/libkovra.so");
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT

private slots:
    void hostRun_data();
    void hostRun();
    void badSizes_data();
    void badSizes();
    void frameWaits_data();
    void frameWaits();
    void onlyOneExport();
    void needsNoQt();
};

void TestHost::hostRun_data()
{
    // A targetWidth of 0 means that no --size argument is passed, so the output keeps the size the
    // chain gives it.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("targetWidth");
    QTest::addColumn<int>("targetHeight");
    const QStringList grade{"contrast_gain=20",     "contrast_lift=-10", "contrast_gamma=15",
                            "color_temperature=30", "lut_level=60",      "effect_cmp=25"};
    QTest::newRow("grade, LUT, blur") << (grade + QStringList{"blur_strength=21"}) << 0 << 0;
    QTest::newRow("grade, LUT, deband, pad") << (grade + QStringList{"deband_level=2"}) << 64 << 48;
    QTest::newRow("LUT only") << QStringList{"lut_level=100"} << 0 << 0;
}

void TestHost::hostRun()
{
    QFETCH(QStringList, settings);
    QFETCH(int, targetWidth);
    QFETCH(int, targetHeight);

    TestEnv env;
    const auto lut = FilterReference::curveLut(9);
    // The space and the non-ASCII letters in the file name are part of the test: the path has to
    // survive the command line and the opening of the file.
    const QString cube =
        env.writeFile(QStringLiteral("work/look 调色.cube"),
                      QByteArray::fromStdString(FilterReference::cubeText(lut, "host test")));
    // Turns the row's tag into a directory name: "grade, LUT, blur" becomes "grade_LUT_blur". Tags
    // that differ only in digits or punctuation would share one directory.
    const QString out = QDir(qEnvironmentVariable("VT_BIN_DIR"))
                            .absoluteFilePath(QStringLiteral("../tests/plugin/host_output/") +
                                              QString::fromLatin1(QTest::currentDataTag())
                                                  .replace(QRegularExpression("[^A-Za-z]+"), "_"));
    QVERIFY(QDir().mkpath(out));
    QStringList arguments{library(), out, cube};
    if (targetWidth)
        arguments << QStringLiteral("--size=%1x%2").arg(targetWidth).arg(targetHeight);
    arguments += settings;
    int exitCode = 0;
    const QString output = run(QStringLiteral(KOVRA_HOST_PATH), arguments, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("done")));
    QVERIFY(output.contains(QStringLiteral("pipelines: 2")));

    const Picture input = fromImage(out + QStringLiteral("/input.png"));
    const Picture graded = fromImage(out + QStringLiteral("/graded.png"));
    const Picture plain = fromImage(out + QStringLiteral("/plain.png"));
    QVERIFY(!input.pixels.empty() && !graded.pixels.empty() && !plain.pixels.empty());
    // The plain picture must match the input exactly, with no tolerance, unlike the graded one
    // below.
    QVERIFY(plain.pixels == input.pixels);

    // The same chain on the CPU: HDR, deband, blur, ForPad.
    QMap<QString, float> v{{"contrast_gain", 0},     {"contrast_lift", 0}, {"contrast_gamma", 0},
                           {"color_temperature", 0}, {"blur_strength", 0}, {"deband_level", 0},
                           {"effect_cmp", 0},        {"lut_level", 100}};
    // Overrides the defaults above: "contrast_gain=20" is split at '=' into the key contrast_gain
    // and the value 20. A setting the row leaves out keeps its default, which is 100 for lut_level
    // and 0 for the rest.
    for (const QString &s : settings)
        v[s.section('=', 0, 0)] = s.section('=', 1).toFloat();
    FilterReference::Grade grade;
    grade.gain = v["contrast_gain"];
    grade.lift = v["contrast_lift"];
    grade.gamma = v["contrast_gamma"];
    grade.temperature = v["color_temperature"];
    grade.lutLevel = v["lut_level"];
    grade.effectCmp = v["effect_cmp"];
    Picture expected = FilterReference::hdr(input, grade, &lut);
    expected = FilterReference::deband(expected, v["deband_level"]);
    expected = FilterReference::blur(expected, v["blur_strength"], v["effect_cmp"]);
    expected = FilterReference::forPad(expected, targetWidth, targetHeight, 0xFF204060u);
    QCOMPARE(graded.width, expected.width);
    QCOMPARE(graded.height, expected.height);
    // One step of difference per channel is allowed for rounding. A negative result fails too.
    const int diff = FilterReference::maxDifference(graded, expected);
    QVERIFY2(diff >= 0 && diff <= 1, qPrintable(QString::number(diff)));
    // Without this, a host and a reference that both left the picture untouched would pass.
    QVERIFY(graded.pixels != input.pixels);
}

void TestHost::badSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    // The stride fits the width here, 16385 * 4 = 65540, so the size alone is at fault.
    QTest::newRow("16385 x 1") << 16385 << 1 << 16385 * 4;
    QTest::newRow("1 x 16385") << 1 << 16385 << 4;
    // width * 4 overflows 32 bits: to 0, then to a negative number.
    QTest::newRow("2^30 x 1, stride 0") << (1 << 30) << 1 << 0;
    // 536870912 * 4 is 2^31, which turns negative in a signed 32-bit int. The largest possible
    // stride would then pass a plain "stride >= width * 4" check.
    QTest::newRow("536870912 x 1") << 536870912 << 1 << std::numeric_limits<int>::max();
}

void TestHost::badSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    int exitCode = 0;
    const QString output = run(QStringLiteral(KOVRA_HOST_PATH),
                               {library(), QStringLiteral("--process"), QString::number(width),
                                QString::number(height), QString::number(stride)},
                               &exitCode);
    // Refused sizes still end in exit code 0, since the host reports them as text. Another code
    // means that it crashed, hung or failed elsewhere.
    QVERIFY2(exitCode == 0, qPrintable(output));
    // A bad argument, with its reason, both through the pipeline and the filter alone.
    for (const QString &caller : {QStringLiteral("pipeline"), QStringLiteral("filter")})
    {
        // Matches a line made of the caller, a signed code and a reason. MultilineOption lets ^
        // and $ match at line breaks inside the whole output.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^%1: (-?\\d+) (.*)$").arg(caller),
                               QRegularExpression::MultilineOption)
                .match(output);
        QVERIFY2(m.hasMatch(), qPrintable(output));
        QCOMPARE(m.captured(1).toInt(), int(kovra::KOVRA_E_INVALIDARG));
        QVERIFY2(m.captured(2).contains(QRegularExpression(QStringLiteral("size|stride"))),
                 qPrintable(output));
    }
    // A 2 x 2 call after the refused one must report 0, so a bad size may not spoil later work.
    QVERIFY2(output.contains(QStringLiteral("2 x 2 after: 0")), qPrintable(output));
}

void TestHost::frameWaits_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("20 pipelines created beside") << QStringLiteral("create-pipelines");
    QTest::newRow("64^3 LUT loaded into the same pipeline") << QStringLiteral("load-lut");
}

// A host draws 1080p frames on one pipeline while another of its threads creates
// pipelines on the same manager or loads a LUT into the same pipeline: no frame
// takes over three times the median frame of the same run. Work done under a lock
// the frame needs is a fixed wait of many frames; noise on a loaded machine is
// random, so a run is measured up to three times and one clean run passes.
void TestHost::frameWaits()
{
    QFETCH(QString, name);
    TestEnv env;
    constexpr double kBound = 3.0;
    // Groups 1 to 7 are name, worst, normal, ratio, frames, wrong and pipelines left. The printed
    // ratio is not used; it is computed again from groups 2 and 3.
    const QRegularExpression line(
        QStringLiteral("frame-wait (\\S+) worst ([0-9.]+) normal ([0-9.]+) ratio ([0-9.]+)x\n"
                       "frames beside it (\\d+), wrong (\\d+), pipelines left (\\d+)"));
    double ratio = 0.0;
    int frames = 0;
    QString output;
    // Only a high ratio leads to another attempt. A bad exit code, a wrong frame or a leftover
    // pipeline fails the test at once.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        int exitCode = 0;
        output = run(QStringLiteral(KOVRA_HOST_PATH),
                     {library(), QStringLiteral("--frame-waits"), env.workDir(), name,
                      QStringLiteral("1920"), QStringLiteral("1080")},
                     &exitCode);
        qInfo("%s", qPrintable(output.trimmed()));
        QVERIFY2(exitCode == 0, qPrintable(output));
        const QRegularExpressionMatch m = line.match(output);
        QVERIFY2(m.hasMatch(), qPrintable(output));
        QCOMPARE(m.captured(1), name);
        // Frames drawn meanwhile use what was there before (the LUT already selected),
        // and the host released every pipeline it made.
        QCOMPARE(m.captured(6).toInt(), 0);
        QCOMPARE(m.captured(7).toInt(), 0);
        const double worst = m.captured(2).toDouble();
        const double normal = m.captured(3).toDouble();
        QVERIFY2(normal > 0.0, qPrintable(output));
        // For example, worst 12 and normal 5 give 2.4, which is within the bound and ends the
        // loop.
        ratio = worst / normal;
        frames = m.captured(5).toInt();
        if (ratio <= kBound)
            break;
    }
    QVERIFY2(ratio <= kBound, qPrintable(output));
    // With fewer than two frames beside the work, a low ratio would say nothing about waiting.
    QVERIFY2(frames >= 2, "the work beside the frames ended before two frames ran");
}

void TestHost::onlyOneExport()
{
    int exitCode = 0;
    const QString symbols =
        run(QStringLiteral("nm"), {"-D", "--defined-only", library()}, &exitCode);
    QCOMPARE(exitCode, 0);
    QStringList functions;
    for (const QString &line : symbols.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    {
        // An nm line for a defined symbol has the fields address, type letter and name. The
        // letters kept are those for code, weak symbols and indirect functions, so exported data
        // objects are not compared.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() >= 3 && QStringLiteral("TtWwi").contains(f[1]))
            functions << f[2];
    }
    QCOMPARE(functions, QStringList{QStringLiteral("CoPipelineManager")});
}

void TestHost::needsNoQt()
{
    int exitCode = 0;
    const QString dynamic = run(QStringLiteral("readelf"), {"-d", library()}, &exitCode);
    QCOMPARE(exitCode, 0);
    // Proves that readelf printed a dependency list; empty output would otherwise pass the libQt
    // check below.
    QVERIFY(dynamic.contains(QStringLiteral("NEEDED")));
    QVERIFY2(!dynamic.contains(QStringLiteral("libQt")), qPrintable(dynamic));
}

QTEST_GUILESS_MAIN(TestHost)
#include "test_host.moc"

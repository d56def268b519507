/*
 * Runs the blur, deband, HDR and padding filters on a real render device and compares their pixels
 * with the reference results from FilterReference. One device, one helper and one instance of each
 * filter are set up first and shared by the tests, so parameters, a loaded LUT and the pad target
 * carry over from one test to the next unless a test resets them. Validation is on for the whole
 * run, and the errors it gathered are checked before and after teardown. Blur, deband and padding
 * must match the reference exactly, while HDR may differ by 1.
 */
#include "CFilterBlur.h"
#include "CFilterDeband.h"
#include "CFilterForPad.h"
#include "CFilterHDR.h"
#include "CFilterPipeline.h"
#include "CRenderHelper.h"
#include "RenderDevice.h"
#include "kovra/KovraApi.h"

#include "FilterReference.h"
#include "KovraTestSupport.h"
#include "TestEnv.h"

#include <QtTest>

#include <cstring>
#include <fstream>
#include <memory>
#include <type_traits>

using namespace kovra;
using FilterReference::Picture;

// Bytewise copying is only valid for trivially copyable types; a std::string member, for instance,
// would break it, and these assertions stop the build first.
static_assert(std::is_trivially_copyable<ForPadTarget>::value, "ForPadTarget is copied bytewise");
static_assert(std::is_trivially_copyable<ForPadPlacement>::value,
              "ForPadPlacement is copied bytewise");
static_assert(std::is_base_of<CFilter, CFilterBlur>::value &&
                  std::is_base_of<CFilter, CFilterHDR>::value &&
                  std::is_base_of<CFilter, CFilterDeband>::value &&
                  std::is_base_of<CFilter, CFilterForPad>::value,
              "every filter derives from CFilter");

// Lets Picture travel through the QVariant-based test tables. The macro has to stand at global
// scope and before the first addColumn<Picture>.
Q_DECLARE_METATYPE(Picture)

namespace {

// A failed check returns from this helper only, not from the calling test, which carries on with
// the parameter unset although the failure is recorded. Any non-negative code passes, not just
// KOVRA_OK.
void setValue(IFilter &filter, const char *name, float value)
{
    IFilterParameter *p = filter.FindParameter(name);
    QVERIFY2(p, name);
    QVERIFY(p->SetValue(value) >= 0);
}

// Resident memory of this process in kB, from /proc/self/status.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // rfind with position 0 is a starts-with test. The prefix has 6 characters, and stol skips
        // the blanks after it and stops before the unit, so "VmRSS:   5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    // Reached when the file cannot be opened or has no such line; the memory test checks for a
    // positive baseline because of this.
    return -1;
}

} // namespace

// initTestCase and cleanupTestCase are names Qt Test knows: it runs them once, before the first
// and after the last test.
class TestFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blur_data();
    void blur();
    void blurKeepsMemoryFlat();
    void deband_data();
    void deband();
    void hdr_data();
    void hdr();
    void hdrLut();
    void forPad_data();
    void forPad();
    void forPadRefusesBadTargets();
    void uninitialisedFilterFails();
    void cleanupTestCase();

private:
    Picture run(IFilter &filter, const Picture &in, int outW = 0, int outH = 0);

    // Members are destroyed in reverse order, so the filters go first, then the helper, then the
    // device they were set up on. Keep the device declared first.
    std::unique_ptr<renderdevice::RenderDevice> m_device;
    std::unique_ptr<CRenderHelper> m_helper;
    CFilterBlur m_blur;
    CFilterDeband m_deband;
    CFilterHDR m_hdr;
    CFilterForPad m_pad;
};

void TestFilters::initTestCase()
{
    keepVulkanDriverLoaded();
    renderdevice::DeviceOptions options;
    // Turns on the error collection that cleanupTestCase reads at the end.
    options.validation = true;
    std::string error;
    m_device = renderdevice::RenderDevice::create(options, error);
    // Returns before the null device is dereferenced on the next line; Qt Test then skips the test
    // functions.
    QVERIFY2(m_device, error.c_str());
    m_helper = std::make_unique<CRenderHelper>(*m_device);
    QCOMPARE(m_blur.Initialize(*m_helper), int(KOVRA_OK));
    QCOMPARE(m_deband.Initialize(*m_helper), int(KOVRA_OK));
    QCOMPARE(m_hdr.Initialize(*m_helper), int(KOVRA_OK));
    QCOMPARE(m_pad.Initialize(*m_helper), int(KOVRA_OK));
}

// Sizes of 0 mean the output is as large as the input. Rows are tightly packed at 4 bytes a pixel,
// so a picture 33 wide has a stride of 132. Any code other than KOVRA_OK is logged and turned into
// an empty picture, which is why callers check that out.pixels is not empty.
Picture TestFilters::run(IFilter &filter, const Picture &in, int outW, int outH)
{
    Picture out(outW ? outW : in.width, outH ? outH : in.height);
    const int r = filter.Process(in.pixels.data(), in.width * 4, in.width, in.height,
                                 out.pixels.data(), out.width * 4);
    if (r != KOVRA_OK)
    {
        qWarning("%s: %s", filter.GetName(), filter.GetLastError());
        return Picture();
    }
    return out;
}

void TestFilters::blur_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<float>("strength");
    QTest::addColumn<float>("effectCmp");
    const Picture pictures[] = {FilterReference::gradient(33, 17), FilterReference::noise(7, 5, 3),
                                FilterReference::gradient(1, 1)};
    const char *names[] = {"gradient 33x17", "noise 7x5", "1x1"};
    // Makes 3 * 9 * 3 = 81 rows. The strengths sit on both sides of the radius steps, such as 20
    // with radius 1 and 21 with radius 2. In the 7x5 and 1x1 pictures the larger radii reach past
    // the edges from any pixel, which exercises the border handling.
    for (int i = 0; i < 3; ++i)
    {
        // Radii 0, 1, 1, 2, 2, 3, 4, 5, 5.
        for (float s : {0.f, 1.f, 20.f, 21.f, 37.f, 41.f, 61.f, 81.f, 100.f})
        {
            for (float e : {0.f, 50.f, 100.f})
            {
                QTest::addRow("%s s=%g cmp=%g", names[i], s, e) << pictures[i] << s << e;
            }
        }
    }
}

void TestFilters::blur()
{
    QFETCH(Picture, picture);
    QFETCH(float, strength);
    QFETCH(float, effectCmp);
    // m_blur keeps its values between rows, so each row starts from the defaults.
    m_blur.ResetParameters();
    setValue(m_blur, "blur_strength", strength);
    setValue(m_blur, "effect_cmp", effectCmp);
    const Picture out = run(m_blur, picture);
    const Picture expected = FilterReference::blur(picture, strength, effectCmp);
    QVERIFY(!out.pixels.empty());
    QCOMPARE(FilterReference::maxDifference(out, expected), 0);
    // Alpha and the compared-out columns are untouched, bit for bit.
    QVERIFY(FilterReference::keepsAlphaAndSplit(
        picture, out, FilterReference::splitColumn(effectCmp, picture.width)));
    // Zero strength has to be a bytewise pass-through, checked against the input itself and not
    // only against the reference.
    if (strength == 0.f)
        QVERIFY(out.pixels == picture.pixels);
}

// Looks for per-frame leaks by comparing resident memory before and after 1000 frames. The radius
// changes with every frame, so resources that depend on it are exercised too, not just a steady
// state.
void TestFilters::blurKeepsMemoryFlat()
{
    CFilterPipeline pipeline;
    QCOMPARE(pipeline.Initialize(*m_helper), int(KOVRA_OK));
    const Picture in = FilterReference::noise(320, 180, 5);
    Picture out(320, 180);
    const auto frame = [&](int i) {
        // Radii 1 to 5 in turn.
        pipeline.SetParameter("blur_strength", float(20 * (i % 5 + 1)));
        return pipeline.Process(in.pixels.data(), in.width * 4, in.width, in.height,
                                out.pixels.data(), out.width * 4);
    };
    // Two full rounds of the five radii run first, so memory allocated once on first use is
    // already part of the baseline.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(frame(i), int(KOVRA_OK));
    const long before = residentKb();
    QVERIFY(before > 0);
    for (int i = 0; i < 1000; ++i)
    {
        const int r = frame(i);
        // Reports the pipeline's own error text, which a plain comparison of codes would not show.
        if (r != KOVRA_OK)
            QFAIL(pipeline.GetLastError());
    }
    const long grown = residentKb() - before;
    qInfo("1000 blur frames at 320 x 180: %ld kB more resident", grown);
    // The allowance is 20 MB in total, about 20 kB a frame. Leaking one 320 x 180 picture of 225
    // kB per frame would come to roughly 220 MB.
    QVERIFY2(grown < 20 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    // The last frame has i = 999, and 999 % 5 + 1 = 5 gives strength 100, which is why the
    // reference uses 100. Changing the frame count may change this value.
    QCOMPARE(FilterReference::maxDifference(out, FilterReference::blur(in, 100.f, 0.f)), 0);
}

void TestFilters::deband_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<float>("level");
    const Picture pictures[] = {FilterReference::bands(41, 23), FilterReference::noise(9, 7, 11),
                                FilterReference::gradient(33, 17)};
    const char *names[] = {"bands 41x23", "noise 9x7", "gradient 33x17"};
    for (int i = 0; i < 3; ++i)
    {
        for (float l : {0.f, 1.f, 2.f, 5.f, 10.f})
            QTest::addRow("%s level=%g", names[i], l) << pictures[i] << l;
    }
}

void TestFilters::deband()
{
    QFETCH(Picture, picture);
    QFETCH(float, level);
    m_deband.ResetParameters();
    setValue(m_deband, "deband_level", level);
    const Picture out = run(m_deband, picture);
    QVERIFY(!out.pixels.empty());
    QCOMPARE(FilterReference::maxDifference(out, FilterReference::deband(picture, level)), 0);
    // Level 0 must hand the input back byte for byte.
    if (level == 0.f)
        QVERIFY(out.pixels == picture.pixels);
}

void TestFilters::hdr_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("lift");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("effectCmp");
    const Picture g = FilterReference::gradient(37, 19);
    const Picture n = FilterReference::noise(8, 3, 5);
    QTest::newRow("defaults") << g << 0.f << 0.f << 0.f << 0.f << 0.f;
    // Moves one control at a time, so a failing row names the control at fault; the three rows
    // after the loop combine all four.
    for (float v : {-100.f, -50.f, 13.f, 100.f})
    {
        QTest::addRow("gain %g", v) << g << v << 0.f << 0.f << 0.f << 0.f;
        QTest::addRow("lift %g", v) << g << 0.f << v << 0.f << 0.f << 0.f;
        QTest::addRow("gamma %g", v) << g << 0.f << 0.f << v << 0.f << 0.f;
        QTest::addRow("temperature %g", v) << g << 0.f << 0.f << 0.f << v << 0.f;
    }
    QTest::newRow("all, noise") << n << 40.f << -30.f << 60.f << -70.f << 0.f;
    QTest::newRow("all, cmp 30") << g << 40.f << -30.f << 60.f << -70.f << 30.f;
    QTest::newRow("all, cmp 100") << g << 40.f << -30.f << 60.f << -70.f << 100.f;
}

void TestFilters::hdr()
{
    QFETCH(Picture, picture);
    QFETCH(float, gain);
    QFETCH(float, lift);
    QFETCH(float, gamma);
    QFETCH(float, temperature);
    QFETCH(float, effectCmp);
    m_hdr.ResetParameters();
    // The LUT is not a parameter and survives ResetParameters, while lut_level goes back to its
    // default of 100. A LUT left over from another test would therefore act at full strength here.
    m_hdr.ClearCustomLut();
    setValue(m_hdr, "contrast_gain", gain);
    setValue(m_hdr, "contrast_lift", lift);
    setValue(m_hdr, "contrast_gamma", gamma);
    setValue(m_hdr, "color_temperature", temperature);
    setValue(m_hdr, "effect_cmp", effectCmp);
    const Picture out = run(m_hdr, picture);
    QVERIFY(!out.pixels.empty());
    FilterReference::Grade grade;
    grade.gain = gain;
    grade.lift = lift;
    grade.gamma = gamma;
    grade.temperature = temperature;
    grade.effectCmp = effectCmp;
    const Picture expected = FilterReference::hdr(picture, grade, nullptr);
    // HDR results may be off by one level in a channel, unlike the exact match asked of the other
    // filters. Neutral settings are held to bytewise equality below.
    QVERIFY(FilterReference::maxDifference(out, expected) <= 1);
    QVERIFY(FilterReference::keepsAlphaAndSplit(
        picture, out, FilterReference::splitColumn(effectCmp, picture.width)));
    if (gain == 0.f && lift == 0.f && gamma == 0.f && temperature == 0.f)
        QVERIFY(out.pixels == picture.pixels);
}

// The steps build on each other: each LUT replaces the previous one, and the parameters set for
// the swap LUT stay in force for the curve LUT. Moving a step means setting up its state again.
void TestFilters::hdrLut()
{
    TestEnv env;
    const Picture picture = FilterReference::gradient(29, 13);
    m_hdr.ResetParameters();

    const auto identity = FilterReference::identityLut(17);
    QCOMPARE(m_hdr.LoadCustomLut(
                 env.writeFile(QStringLiteral("work/identity.cube"),
                               QByteArray::fromStdString(FilterReference::cubeText(identity)))
                     .toStdWString()),
             int(KOVRA_OK));
    Picture out = run(m_hdr, picture);
    // An identity LUT at the default full strength must not alter a single byte, so the one-level
    // tolerance does not apply.
    QVERIFY(out.pixels == picture.pixels);

    const auto swap = FilterReference::swapRedBlueLut(5);
    QCOMPARE(m_hdr.LoadCustomLut(
                 env.writeFile(QStringLiteral("work/swap.cube"),
                               QByteArray::fromStdString(FilterReference::cubeText(swap)))
                     .toStdWString()),
             int(KOVRA_OK));
    out = run(m_hdr, picture);
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            // Channels 0 and 2 trade places and channel 1 stays, which checks the axis order of
            // the uploaded LUT without relying on the reference.
            QVERIFY(std::abs(out.at(x, y)[0] - picture.at(x, y)[2]) <= 1);
            QVERIFY(std::abs(out.at(x, y)[2] - picture.at(x, y)[0]) <= 1);
            QVERIFY(std::abs(out.at(x, y)[1] - picture.at(x, y)[1]) <= 1);
        }
    }
    FilterReference::Grade grade;
    QVERIFY(FilterReference::maxDifference(out, FilterReference::hdr(picture, grade, &swap)) <= 1);

    // Half strength with a grade, against the reference.
    setValue(m_hdr, "lut_level", 50.f);
    // The filter and grade must be given the same values, because grade feeds the reference here
    // and again for the curve LUT.
    setValue(m_hdr, "contrast_gamma", 35.f);
    grade.lutLevel = 50.f;
    grade.gamma = 35.f;
    out = run(m_hdr, picture);
    QVERIFY(FilterReference::maxDifference(out, FilterReference::hdr(picture, grade, &swap)) <= 1);

    // A LUT over 8 MB goes onto the device in parts (64 + 26 slices of 90): every part
    // lands where it belongs.
    const auto curve = FilterReference::curveLut(90);
    // At 16 bytes an entry, a slice of 90 * 90 entries takes 129,600 bytes. 64 slices make
    // 8,294,400 bytes, just under 8 MiB (8,388,608), and a 65th would go over, which leaves 26 for
    // the second part.
    QCOMPARE(m_hdr.LoadCustomLut(
                 env.writeFile(QStringLiteral("work/curve.cube"),
                               QByteArray::fromStdString(FilterReference::cubeText(curve)))
                     .toStdWString()),
             int(KOVRA_OK));
    // Noise spreads the lookups over the cube, so slices from both parts get sampled. Gamma 35 and
    // half LUT strength still apply from the step before.
    const Picture noise = FilterReference::noise(64, 64, 3);
    out = run(m_hdr, noise);
    QVERIFY(FilterReference::maxDifference(out, FilterReference::hdr(noise, grade, &curve)) <= 1);

    // lut_level 0 ignores the LUT.
    m_hdr.ResetParameters();
    setValue(m_hdr, "lut_level", 0.f);
    out = run(m_hdr, picture);
    QVERIFY(out.pixels == picture.pixels);

    // A refused file leaves the LUT in place and reports the reader's error.
    QCOMPARE(
        m_hdr.LoadCustomLut(
            env.writeFile(QStringLiteral("work/bad.cube"), "LUT_3D_SIZE 300\n").toStdWString()),
        int(KOVRA_E_FORMAT));
    // The file holds a size line and no entries, so a message about the range shows that the size
    // is refused before any data is read.
    QVERIFY(QString::fromUtf8(m_hdr.GetLastError()).contains(QStringLiteral("2..256")));
    QVERIFY(m_hdr.ActiveLut());
    m_hdr.ClearCustomLut();
    QVERIFY(!m_hdr.ActiveLut());
}

// Covers no target, an equal one, larger ones in one or both directions, smaller ones and
// single-pixel extremes. Colours carry the u suffix to match the uint column.
void TestFilters::forPad_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<int>("targetWidth");
    QTest::addColumn<int>("targetHeight");
    QTest::addColumn<uint>("padColor");
    const Picture g = FilterReference::gradient(17, 9);
    QTest::newRow("no target") << g << 0 << 0 << 0xFF000000u;
    QTest::newRow("same size") << g << 17 << 9 << 0xFF000000u;
    QTest::newRow("wider") << g << 40 << 9 << 0xFF102030u;
    QTest::newRow("taller") << g << 17 << 30 << 0x80FFFFFFu;
    QTest::newRow("16:9 box") << g << 64 << 36 << 0x00000000u;
    QTest::newRow("smaller") << g << 8 << 8 << 0xFF00FF00u;
    QTest::newRow("to 1x1") << g << 1 << 1 << 0xFF000000u;
    QTest::newRow("from 1x1") << FilterReference::gradient(1, 1) << 5 << 3 << 0xFFABCDEFu;
    QTest::newRow("odd upscale") << FilterReference::noise(7, 5, 9) << 23 << 11 << 0xFF123456u;
}

void TestFilters::forPad()
{
    QFETCH(Picture, picture);
    QFETCH(int, targetWidth);
    QFETCH(int, targetHeight);
    QFETCH(uint, padColor);
    QCOMPARE(m_pad.SetTargetSize(targetWidth, targetHeight, padColor), int(KOVRA_OK));
    int w = 0, h = 0;
    // Has to follow SetTargetSize, as the answer depends on the target. Process receives an output
    // stride but no output height, so the buffer made in run() must have exactly this size.
    QCOMPARE(m_pad.GetOutputSize(picture.width, picture.height, &w, &h), int(KOVRA_OK));
    const Picture expected = FilterReference::forPad(picture, targetWidth, targetHeight, padColor);
    QCOMPARE(w, expected.width);
    QCOMPARE(h, expected.height);
    const Picture out = run(m_pad, picture, w, h);
    QVERIFY(!out.pixels.empty());
    QCOMPARE(FilterReference::maxDifference(out, expected), 0);
    // With a target of 0 x 0 there is no size to show, so the text is checked only for real
    // targets.
    if (targetWidth)
        QCOMPARE(QString::fromStdWString(m_pad.Text(CFilterForPad::TargetText)),
                 QStringLiteral("%1x%2").arg(targetWidth).arg(targetHeight));
}

void TestFilters::forPadRefusesBadTargets()
{
    QCOMPARE(m_pad.SetTargetSize(-1, 5, 0), int(KOVRA_E_INVALIDARG));
    // A single zero is refused, while 0 x 0 is accepted and means no target.
    QCOMPARE(m_pad.SetTargetSize(5, 0, 0), int(KOVRA_E_INVALIDARG));
    QCOMPARE(m_pad.SetTargetSize(20000, 5, 0), int(KOVRA_E_INVALIDARG));
    // The blur filter offers the same call but refuses even a valid size.
    QCOMPARE(m_blur.SetTargetSize(5, 5, 0), int(KOVRA_E_INVALIDARG));
    // Many target changes keep a bounded history; the last one counts.
    for (int i = 1; i <= 40; ++i)
        QCOMPARE(m_pad.SetTargetSize(i, i, 0), int(KOVRA_OK));
    QCOMPARE(m_pad.Target().width, 40);
    // Clears the target, so the shared filter does not keep 40 x 40.
    QCOMPARE(m_pad.SetTargetSize(0, 0, 0), int(KOVRA_OK));
}

void TestFilters::uninitialisedFilterFails()
{
    // A local instance is used because the shared m_blur is already initialised. Its arguments are
    // valid, so the state is the only possible reason for the failure.
    CFilterBlur blur;
    const Picture p = FilterReference::gradient(4, 4);
    Picture out(4, 4);
    QCOMPARE(blur.Process(p.pixels.data(), 16, 4, 4, out.pixels.data(), 16), int(KOVRA_E_STATE));
    QVERIFY(QString::fromUtf8(blur.GetLastError()).contains(QStringLiteral("not initialised")));
    // The initialised filter gets past the state check and must reject bad arguments: first a null
    // input, then a stride of 8 where a row of 4 pixels needs 4 * 4 = 16 bytes.
    QCOMPARE(m_blur.Process(nullptr, 16, 4, 4, out.pixels.data(), 16), int(KOVRA_E_INVALIDARG));
    QCOMPARE(m_blur.Process(p.pixels.data(), 8, 4, 4, out.pixels.data(), 16),
             int(KOVRA_E_INVALIDARG));
}

void TestFilters::cleanupTestCase()
{
    // Read while the device still exists, since the list belongs to it.
    const auto errors = m_device->validationErrors();
    // The conditional keeps front() from being called on an empty list, as the message may be
    // evaluated even when the check passes.
    QVERIFY2(errors.empty(), errors.empty() ? "" : errors.front().c_str());
    // Releases from the users down: filters and LUT first, then the helper, then the device.
    m_blur.ReleaseResources();
    m_deband.ReleaseResources();
    m_hdr.ClearCustomLut();
    m_hdr.ReleaseResources();
    m_pad.ReleaseResources();
    m_helper.reset();
    m_device.reset();
    // Counts for the whole process, so it can still be asked after the device is gone and also
    // catches errors raised during the teardown above.
    QCOMPARE(renderdevice::RenderDevice::processValidationErrors(), 0);
}

QTEST_APPLESS_MAIN(TestFilters)
#include "test_filters.moc"

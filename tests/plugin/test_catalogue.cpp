/*
 * Pins down the parameter catalogue and the parameter object built from its records. Compile-time
 * assertions fix the shape of the four public interfaces, so a change in their layout stops the
 * build before any test runs. At run time one table holds the expected content of the nine
 * records, and a second feeds inputs to a fresh parameter and checks the result code, the stored
 * value and the changed flag. The expected values are spelled out here, so an edit to a record
 * needs the matching row edited too.
 */
#include "CFilterParameter.h"
#include "ParameterCatalogue.h"
#include "kovra/KovraApi.h"

#include <QtTest>

#include <cmath>
#include <type_traits>

using namespace kovra;

namespace {

template <typename I> constexpr bool isPlainInterface()
{
    return std::is_abstract<I>::value && std::is_polymorphic<I>::value &&
           !std::has_virtual_destructor<I>::value && sizeof(I) == sizeof(void *);
}

template <typename I> constexpr bool derivesFromNoOtherInterface()
{
    return (std::is_same<I, IPipelineManager>::value ||
            !std::is_base_of<IPipelineManager, I>::value) &&
           (std::is_same<I, IFilterPipeline>::value ||
            !std::is_base_of<IFilterPipeline, I>::value) &&
           (std::is_same<I, IFilter>::value || !std::is_base_of<IFilter, I>::value) &&
           (std::is_same<I, IFilterParameter>::value ||
            !std::is_base_of<IFilterParameter, I>::value);
}

static_assert(isPlainInterface<IPipelineManager>(), "IPipelineManager must be a bare interface");
static_assert(isPlainInterface<IFilterPipeline>(), "IFilterPipeline must be a bare interface");
static_assert(isPlainInterface<IFilter>(), "IFilter must be a bare interface");
static_assert(isPlainInterface<IFilterParameter>(), "IFilterParameter must be a bare interface");
static_assert(derivesFromNoOtherInterface<IPipelineManager>(), "no base");
static_assert(derivesFromNoOtherInterface<IFilterPipeline>(), "no base");
static_assert(derivesFromNoOtherInterface<IFilter>(), "no base");
static_assert(derivesFromNoOtherInterface<IFilterParameter>(), "no base");
// A pure virtual method that CFilterParameter does not override would leave it abstract and trip
// the second condition.
static_assert(std::is_base_of<IFilterParameter, CFilterParameter>::value &&
                  !std::is_abstract<CFilterParameter>::value,
              "CFilterParameter implements IFilterParameter");

// Reads up to the terminating null, so text must have one. Qt takes wchar_t as UTF-16 or UCS-4
// according to its size, so the comparisons work with 2-byte and 4-byte wchar_t alike.
QString wide(const wchar_t *text)
{
    return QString::fromWCharArray(text);
}

} // namespace

// Qt Test runs the private slots in declaration order and repeats a slot for each row made by the
// slot of the same name plus _data. The class has no fields, so no test depends on what another
// left behind.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void lookup();
    void setValue_data();
    void setValue();
    void parameterBasics();
};

// Values are streamed in column order and must have the column's exact type, hence the f suffixes:
// a plain 100 would be an int and be rejected.
void TestCatalogue::records_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<float>("minimum");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<float>("step");
    QTest::addColumn<float>("defaultValue");

    const QString brightness = QStringLiteral("调整视频亮度");
    QTest::newRow("contrast_gain") << 0 << "contrast_gain" << QStringLiteral("Gain(亮部)")
                                   << brightness << -100.f << 100.f << 1.f << 0.f;
    QTest::newRow("contrast_lift") << 1 << "contrast_lift" << QStringLiteral("Lift(暗部)")
                                   << brightness << -100.f << 100.f << 1.f << 0.f;
    QTest::newRow("contrast_gamma") << 2 << "contrast_gamma" << QStringLiteral("Gamma(中灰)")
                                    << brightness << -100.f << 100.f << 1.f << 0.f;
    QTest::newRow("color_temperature")
        << 3 << "color_temperature" << QStringLiteral("色温") << QStringLiteral("调整视频色温")
        << -100.f << 100.f << 1.f << 0.f;
    QTest::newRow("blur_strength")
        << 4 << "blur_strength" << QStringLiteral("模糊程度") << QStringLiteral("控制模糊的强度")
        << 0.f << 100.f << 1.f << 0.f;
    QTest::newRow("deband_level") << 5 << "deband_level" << QStringLiteral("色阶优化强度")
                                  << QStringLiteral("优化色阶过度区域出现的条状色带") << 0.f << 10.f
                                  << 1.f << 0.f;
    QTest::newRow("effect_cmp") << 6 << "effect_cmp" << QStringLiteral("效果对比")
                                << QStringLiteral("调整优化区域") << 0.f << 100.f << 1.f << 0.f;
    // Minimum and maximum are both 100 while the default is 0. The setValue rows expect 0 and 3 to
    // be stored unchanged, so the recorded minimum does not act as a lower bound for this
    // parameter.
    QTest::newRow("lut_index") << 7 << "lut_index" << QStringLiteral("3dlut索引")
                               << QStringLiteral("3dlut索引") << 100.f << 100.f << 1.f << 0.f;
    // The only default other than 0. The "nan refused" and "inf refused" rows of setValue rely on
    // it, since they expect 100 to remain.
    QTest::newRow("lut_level") << 8 << "lut_level" << QStringLiteral("3dlut強度")
                               << QStringLiteral("3dlut強度") << 0.f << 100.f << 1.f << 100.f;
}

void TestCatalogue::records()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, displayName);
    QFETCH(QString, description);
    QFETCH(float, minimum);
    QFETCH(float, maximum);
    QFETCH(float, step);
    QFETCH(float, defaultValue);

    // Goes with indexes 0 to 8 in the table; a tenth record needs a new count and a new row.
    QCOMPARE(ParameterCatalogue::kCount, 9);
    const ParameterRecord *r = ParameterCatalogue::record(index);
    // QVERIFY returns from the test on failure, so a null record is never dereferenced below.
    QVERIFY(r);
    // An index is a position in one contiguous array, so reordering records changes the index of
    // each one moved.
    QCOMPARE(r, ParameterCatalogue::records() + index);
    QCOMPARE(r->kind, 1);
    QCOMPARE(QString::fromLatin1(r->name), name);
    // The cast matters where char is signed: byte 0xE8 would read as -24 and pass the test without
    // it.
    for (const char *c = r->name; *c; ++c)
        QVERIFY(static_cast<unsigned char>(*c) < 0x80);
    QCOMPARE(wide(r->displayName), displayName);
    QCOMPARE(wide(r->description), description);
    QCOMPARE(r->minimum, minimum);
    QCOMPARE(r->maximum, maximum);
    QCOMPARE(r->step, step);
    QCOMPARE(r->defaultValue, defaultValue);
}

// Matching is exact and case-sensitive. A name that is not found, or a null pointer, gives -1, and
// record() answers null just outside the range at both ends, so the result of indexOf can be
// passed on and checked once.
void TestCatalogue::lookup()
{
    QCOMPARE(ParameterCatalogue::indexOf("lut_level"), 8);
    QCOMPARE(ParameterCatalogue::indexOf("contrast_gain"), 0);
    QCOMPARE(ParameterCatalogue::indexOf("Contrast_Gain"), -1);
    QCOMPARE(ParameterCatalogue::indexOf(""), -1);
    QCOMPARE(ParameterCatalogue::indexOf(nullptr), -1);
    QVERIFY(!ParameterCatalogue::record(9));
    QVERIFY(!ParameterCatalogue::record(-1));
}

void TestCatalogue::setValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<float>("stored");

    // Out-of-range input is stored at the nearest limit and reported as KOVRA_S_CLAMPED, while
    // rounding to the step is silent: 12.6 becomes 13 with KOVRA_OK. A limit itself counts as in
    // range, as the row with 10 for deband_level shows.
    QTest::newRow("gain in range") << "contrast_gain" << -37.f << int(KOVRA_OK) << -37.f;
    QTest::newRow("gain below") << "contrast_gain" << -250.f << int(KOVRA_S_CLAMPED) << -100.f;
    QTest::newRow("gain snapped") << "contrast_gain" << 12.6f << int(KOVRA_OK) << 13.f;
    QTest::newRow("deband above") << "deband_level" << 11.f << int(KOVRA_S_CLAMPED) << 10.f;
    QTest::newRow("deband top") << "deband_level" << 10.f << int(KOVRA_OK) << 10.f;
    QTest::newRow("blur below") << "blur_strength" << -1.f << int(KOVRA_S_CLAMPED) << 0.f;
    QTest::newRow("lut_index zero") << "lut_index" << 0.f << int(KOVRA_OK) << 0.f;
    QTest::newRow("lut_index slot") << "lut_index" << 3.f << int(KOVRA_OK) << 3.f;
    QTest::newRow("lut_index top") << "lut_index" << 100.f << int(KOVRA_OK) << 100.f;
    QTest::newRow("lut_index above") << "lut_index" << 101.f << int(KOVRA_S_CLAMPED) << 100.f;
    // Infinity is refused like NaN instead of being clamped to 100, and the stored value stays as
    // it was.
    QTest::newRow("nan refused") << "lut_level" << std::nanf("") << int(KOVRA_E_INVALIDARG)
                                 << 100.f;
    QTest::newRow("inf refused") << "lut_level" << INFINITY << int(KOVRA_E_INVALIDARG) << 100.f;
}

void TestCatalogue::setValue()
{
    QFETCH(QString, name);
    QFETCH(float, input);
    QFETCH(int, result);
    QFETCH(float, stored);

    const QByteArray n = name.toLatin1();
    // The result of find() is dereferenced unchecked, so a row may only use names that exist in
    // the catalogue.
    CFilterParameter p(*ParameterCatalogue::find(n.constData()),
                       ParameterCatalogue::indexOf(n.constData()));
    QCOMPARE(p.SetValue(input), result);
    QCOMPARE(p.GetValue(), stored);
    // The flag follows the value, not the call: storing 0 in lut_index, whose default is 0, leaves
    // the parameter unchanged.
    QCOMPARE(p.IsChanged(), stored != p.GetDefault());
}

void TestCatalogue::parameterBasics()
{
    CFilterParameter p(*ParameterCatalogue::record(5), 5);
    IFilterParameter &i = p;
    QCOMPARE(QString::fromLatin1(i.GetName()), QStringLiteral("deband_level"));
    QCOMPARE(i.GetIndex(), 5);
    QVERIFY(i.IsDefault());
    // Record 5 runs from 0 to 10 in steps of 1, giving (10 - 0) / 1 = 10 steps. Normalised 0.5
    // then maps to 0 + 0.5 * 10 = 5, and 5 maps back to 0.5.
    QCOMPARE(i.GetStepCount(), 10);
    QCOMPARE(i.SetNormalized(0.5f), int(KOVRA_OK));
    QCOMPARE(i.GetValueInt(), 5);
    QCOMPARE(i.GetNormalized(), 0.5f);
    char text[8];
    // The return value counts characters without the terminator, so "5" gives 1. A buffer of size
    // 1 has no room for the digit and its terminator and is refused.
    QCOMPARE(i.FormatValue(text, sizeof text), 1);
    QCOMPARE(QByteArray(text), QByteArray("5"));
    QCOMPARE(i.FormatValue(text, 1), int(KOVRA_E_INVALIDARG));
    i.ResetValue();
    QVERIFY(i.IsDefault());

    CFilterParameter other(*ParameterCatalogue::record(5), 5);
    other.SetValue(7.f);
    QCOMPARE(i.CopyFrom(&other), int(KOVRA_OK));
    QCOMPARE(i.GetValue(), 7.f);
    // Copying works only between parameters of the same record. The refused copies from another
    // parameter and from null must leave the earlier 7 in place.
    CFilterParameter gain(*ParameterCatalogue::record(0), 0);
    QCOMPARE(i.CopyFrom(&gain), int(KOVRA_E_INVALIDARG));
    QCOMPARE(i.CopyFrom(nullptr), int(KOVRA_E_INVALIDARG));
    QCOMPARE(i.GetValue(), 7.f);
}

QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"

/*
 * Tests the Vulkan device layer and the pipelines on top of it: exact copies, shader compilation,
 * input checks and recovery from failed or lost devices. Pictures with position-dependent bytes go
 * up, pass through a copy or a pipeline, and are compared byte for byte on return. Failures are
 * forced through a fault hook that is shared by the whole process, so one fault is set at a time
 * and is lifted before recovery is checked. Many tests share one device with validation on; those
 * that lose a device or count on a new one make their own. Work that could hang runs under a time
 * limit.
 */
#include "CPipelineManager.h"
#include "CRenderHelper.h"
#include "RenderDevice.h"
#include "ShaderStore.h"
#include "kovra/KovraApi.h"

#include "KovraTestSupport.h"
#include "TestEnv.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using renderdevice::DeviceOptions;
using renderdevice::FaultPoint;
using renderdevice::RenderDevice;

// Qt Test passes row data through QVariant, which needs these types registered before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(renderdevice::FaultPoint)

namespace {

// Each byte depends on the position, so shifted rows or swapped channels show up. For w = 17,
// pixel (2, 1) has i = 19 and becomes 136, 27, 236 with alpha 255.
std::vector<uint8_t> distinctPicture(int w, int h)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t *px = &p[(size_t(y) * w + x) * 4];
            const int i = y * w + x;
            px[0] = uint8_t(i * 7 + 3);
            px[1] = uint8_t(x * 13 + y);
            // The int may go below zero, and the cast wraps it modulo 256: y = 15, x = 1 gives -1,
            // stored as 255.
            px[2] = uint8_t(255 - y * 17 - x);
            // Both extremes and their neighbours are included, so a pass that blends or multiplies
            // by alpha changes some colours. The 6 values repeat along i.
            const uint8_t alphas[] = {0, 255, 1, 128, 254, 77};
            px[3] = alphas[i % 6];
        }
    }
    return p;
}

// One pixel for each of the 256 alpha values. Pixel 100 is 100, 155, 44 with alpha 100, where 44
// is 300 modulo 256.
std::vector<uint8_t> everyAlpha()
{
    std::vector<uint8_t> p(16 * 16 * 4);
    for (int i = 0; i < 256; ++i)
    {
        p[i * 4 + 0] = uint8_t(i);
        p[i * 4 + 1] = uint8_t(255 - i);
        p[i * 4 + 2] = uint8_t(i * 3);
        p[i * 4 + 3] = uint8_t(i);
    }
    return p;
}

// Runs call on a worker thread and returns its result. A call that does not come
// back in time hangs its caller (and keeps the device's lock): the test ends there.
template <typename Result>
Result within(int milliseconds, const char *what, std::function<Result()> call)
{
    // The detached thread holds its own reference to the promise, so the promise lives until both
    // sides are done with it.
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    // Detached, because joining a call that hangs would hang the test as well. The call may refer
    // to the caller's locals, since the caller stays here until the result arrives or the process
    // ends.
    std::thread([call, done] { done->set_value(call()); }).detach();
    if (result.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready)
        qFatal("%s did not return within %d ms", what, milliseconds);
    return result.get();
}

// Makes one kind of Vulkan call fail while it lives (larger than minBytes, for allocations).
class InjectedFault
{
public:
    InjectedFault(FaultPoint point, VkResult result, VkDeviceSize minBytes = 0)
    {
        // VK_SUCCESS lets the real call go ahead, and another value is reported as its result.
        // With minBytes 0 every call at the chosen point fails; with 8000000 smaller allocations
        // still go through.
        RenderDevice::setFaultHook([=](FaultPoint at, VkDeviceSize bytes) {
            return at == point && bytes >= minBytes ? result : VK_SUCCESS;
        });
    }
    ~InjectedFault() { lift(); }
    // Clears the hook whoever set it. Calling it early and again from the destructor does no harm.
    void lift() { RenderDevice::setFaultHook(nullptr); }
};

QString joined(const std::vector<std::string> &messages)
{
    QStringList list;
    for (const auto &m : messages)
        list << QString::fromStdString(m);
    return list.join(QLatin1Char('\n'));
}

} // namespace

class TestRenderDevice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and cleanupTestCase() last; the slots between them run in the order
    // they are declared.
    void initTestCase();
    void copyPass_data();
    void copyPass();
    void copySourceIsPlainText();
    void shadersAreEnciphered();
    void brokenShaderReportsCompiler();
    void drawChecksItsInputs();
    void repeatedDevices();
    void noDriverIsAnError();
    void faults_data();
    void faults();
    void lostDeviceIsMarked();
    void managerFaults_data();
    void managerFaults();
    void deviceLostBesideCreation();
    void cleanupTestCase();

private:
    // Declared before the helper, which is built on a reference to it, so that members destroyed
    // in reverse order take the helper down first.
    std::unique_ptr<RenderDevice> m_device;
    std::unique_ptr<kovra::CRenderHelper> m_helper;
};

void TestRenderDevice::initTestCase()
{
    keepVulkanDriverLoaded();
    DeviceOptions options;
    // The tests depend on this: with validation on, wrong use of Vulkan is collected in
    // validationErrors(), which they expect to stay empty.
    options.validation = true;
    std::string error;
    m_device = RenderDevice::create(options, error);
    QVERIFY2(m_device, error.c_str());
    qInfo("device: %s", m_device->name().c_str());
    m_helper = std::make_unique<kovra::CRenderHelper>(*m_device);
    QCOMPARE(m_helper->Initialize(error), int(kovra::KOVRA_OK));
}

void TestRenderDevice::copyPass_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<std::vector<uint8_t>>("pixels");
    QTest::newRow("17x9 distinct") << 17 << 9 << distinctPicture(17, 9);
    QTest::newRow("16x16 every alpha") << 16 << 16 << everyAlpha();
    // Alpha 0 with a visible colour: the copy must keep 10, 20, 30 even though the pixel is fully
    // transparent.
    QTest::newRow("1x1") << 1 << 1 << std::vector<uint8_t>{10, 20, 30, 0};
    QTest::newRow("640x360") << 640 << 360 << distinctPicture(640, 360);
}

void TestRenderDevice::copyPass()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(std::vector<uint8_t>, pixels);

    std::string error;
    auto src = m_device->createTexture(width, height, error);
    auto dst = m_device->createTexture(width, height, error);
    QVERIFY2(src && dst, error.c_str());
    QVERIFY2(m_device->upload(*src, pixels.data(), width * 4, error), error.c_str());
    QCOMPARE(m_helper->Copy(*src, *dst, error), int(kovra::KOVRA_OK));

    // Read back with a padded stride: the padding must stay untouched.
    const int stride = width * 4 + 8;
    // For width 17 a row holds 68 bytes of picture and 8 of padding. The 0xEE fill reveals a
    // download that writes whole strides.
    std::vector<uint8_t> out(size_t(stride) * height, 0xEE);
    QVERIFY2(m_device->download(*dst, out.data(), stride, error), error.c_str());
    for (int y = 0; y < height; ++y)
    {
        const uint8_t *row = &out[size_t(y) * stride];
        // The two sides step differently: the source rows are packed at width * 4, while the
        // output rows are stride bytes apart.
        QVERIFY2(std::memcmp(row, &pixels[size_t(y) * width * 4], size_t(width) * 4) == 0,
                 qPrintable(QStringLiteral("row %1 differs").arg(y)));
        for (int i = width * 4; i < stride; ++i)
            QCOMPARE(row[i], uint8_t(0xEE));
    }
    QVERIFY2(m_device->validationErrors().empty(),
             qPrintable(joined(m_device->validationErrors())));
}

void TestRenderDevice::copySourceIsPlainText()
{
    // Spelled out in full, so that any change to the shader text fails here. The text is compared
    // twice, as the constant and as the source the built program reports, which shows that it
    // reaches the compiler unaltered.
    const char *expected =
        "\nTexture2D u_texture : register(t0);\nSamplerState SampleType : register(s0);\nfloat4 "
        "PS(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET\n{\n    float4 "
        "color = u_texture.Sample(SampleType, uv);\n    return color;\n}\n";
    QCOMPARE(QByteArray(kovra::CRenderHelper::kCopyPixelShader), QByteArray(expected));
    QVERIFY(m_helper->CopyProgram());
    QCOMPARE(QByteArray::fromStdString(m_helper->CopyProgram()->pixelSource()),
             QByteArray(expected));
}

void TestRenderDevice::shadersAreEnciphered()
{
    for (const char *name : {"quad_vs", "blur_ps", "deband_ps", "hdr_ps", "forpad_ps"})
    {
        const kovra::ShaderStore::Entry *entry = kovra::ShaderStore::find(name);
        QVERIFY2(entry, name);
        const QByteArray stored(reinterpret_cast<const char *>(entry->data), int(entry->size));
        const QByteArray text = QByteArray::fromStdString(kovra::ShaderStore::source(name));
        // The stored bytes and the readable source have the same length, and the checks below look
        // for shader words in the one and their absence in the other.
        QCOMPARE(text.size(), stored.size());
        QVERIFY(text.contains("SV_POSITION"));
        QVERIFY(!stored.contains("SV_POSITION"));
        QVERIFY(!stored.contains("float"));
    }
    // An unknown name gives an empty source and no failure.
    QVERIFY(kovra::ShaderStore::source("none").empty());
}

void TestRenderDevice::brokenShaderReportsCompiler()
{
    std::string error;
    // The shader uses a name that is not declared. No program may come back, and the compiler's
    // own message, which quotes that name, must reach the caller.
    auto program =
        m_helper->CreateProgram("float4 PS() : SV_TARGET { return undefinedThing; }", 1, 0, error);
    QVERIFY(!program);
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("undefinedThing")),
             error.c_str());

    // Drops the earlier message, so that a failure here shows its own text. The same call with a
    // good shader must work after the failed one.
    error.clear();
    program = m_helper->CreateProgram(kovra::CRenderHelper::kCopyPixelShader, 1, 0, error);
    QVERIFY2(program, error.c_str());
    renderdevice::ProgramDesc desc;
    desc.vertexSource = kovra::CRenderHelper::VertexShader();
    desc.pixelSource = kovra::CRenderHelper::kCopyPixelShader;
    // The shader's function is called PS, so this entry point does not exist. The text itself has
    // just compiled, which leaves the name as the cause.
    desc.pixelEntry = "Main";
    QVERIFY(!m_device->createProgram(desc, error));
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("Entry point")), error.c_str());
    QVERIFY(m_device->validationErrors().empty());
}

void TestRenderDevice::drawChecksItsInputs()
{
    std::string error;
    // Created but not uploaded to, so it has no picture yet and copying from it must be refused
    // with an error text.
    auto empty = m_device->createTexture(4, 4, error);
    auto dst = m_device->createTexture(4, 4, error);
    QVERIFY(empty && dst);
    QCOMPARE(m_helper->Copy(*empty, *dst, error), int(kovra::KOVRA_E_DEVICE));
    QVERIFY(!error.empty());
    // 4 * 4 pixels of 4 bytes. The refused copy has left dst without a picture, so downloading it
    // must fail as well.
    std::vector<uint8_t> out(64);
    QVERIFY(!m_device->download(*dst, out.data(), 16, error));
    // The widths differ, 5 against 4. The source is still empty, so the other code shows that the
    // sizes are compared before the contents.
    auto other = m_device->createTexture(5, 4, error);
    QCOMPARE(m_helper->Copy(*empty, *other, error), int(kovra::KOVRA_E_INVALIDARG));
    QVERIFY(!m_device->createTexture(0, 4, error));
    QVERIFY(!m_device->createTexture(4, 40000, error));
    // The requests above were turned down without a faulty Vulkan call, or the validation layer
    // would have reported it.
    QVERIFY(m_device->validationErrors().empty());
}

void TestRenderDevice::repeatedDevices()
{
    const std::vector<uint8_t> pixel{1, 2, 3, 4};
    // Creating and destroying a device many times in one process brings out objects left behind by
    // a previous round.
    for (int round = 0; round < 50; ++round)
    {
        DeviceOptions options;
        options.validation = true;
        std::string error;
        auto device = RenderDevice::create(options, error);
        QVERIFY2(device, error.c_str());
        {
            // The inner scope destroys the helper and textures while their device still exists,
            // and before its validation errors are read.
            kovra::CRenderHelper helper(*device);
            QCOMPARE(helper.Initialize(error), int(kovra::KOVRA_OK));
            auto src = device->createTexture(1, 1, error);
            auto dst = device->createTexture(1, 1, error);
            QVERIFY(device->upload(*src, pixel.data(), 4, error));
            QCOMPARE(helper.Copy(*src, *dst, error), int(kovra::KOVRA_OK));
            std::vector<uint8_t> out(4);
            QVERIFY(device->download(*dst, out.data(), 4, error));
            QCOMPARE(out, pixel);
        }
        QVERIFY2(device->validationErrors().empty(),
                 qPrintable(joined(device->validationErrors())));
    }
}

void TestRenderDevice::noDriverIsAnError()
{
    const QByteArray oldDrivers = qgetenv("VK_DRIVER_FILES");
    const QByteArray oldIcd = qgetenv("VK_ICD_FILENAMES");
    // Both variables name driver files for the Vulkan loader. Pointing them at a path that does
    // not exist leaves it with no driver to find.
    qputenv("VK_DRIVER_FILES", "/nonexistent/kovra_no_driver.json");
    qputenv("VK_ICD_FILENAMES", "/nonexistent/kovra_no_driver.json");
    std::string error;
    auto device = RenderDevice::create(DeviceOptions(), error);
    // Put back before the first check, because a failing QVERIFY leaves the function at once and
    // later tests would then find no driver.
    qputenv("VK_DRIVER_FILES", oldDrivers);
    qputenv("VK_ICD_FILENAMES", oldIcd);
    QVERIFY(!device);
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("Vulkan")), error.c_str());
}

void TestRenderDevice::faults_data()
{
    QTest::addColumn<FaultPoint>("point");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("fails");
    const struct
    {
        const char *name;
        FaultPoint point;
    } points[] = {{"image memory refused", FaultPoint::ImageMemory},
                  {"buffer memory refused", FaultPoint::BufferMemory},
                  {"submission failing", FaultPoint::Submit}};
    // Three faults times four operations give 12 rows, including those where the fault must go
    // unnoticed.
    for (const auto &p : points)
    {
        for (const char *op : {"createTexture", "createVolume", "upload", "download"})
        {
            // A picture texture needs only image memory; upload and download only
            // a staging buffer and a submission; a volume all three.
            const QString o = QString::fromLatin1(op);
            // Refused image memory stops createTexture and createVolume. The other two faults stop
            // everything but createTexture, so "buffer memory refused, createVolume" fails while
            // "buffer memory refused, createTexture" succeeds.
            const bool fails = p.point == FaultPoint::ImageMemory
                                   ? o.startsWith(QLatin1String("create"))
                                   : o != QLatin1String("createTexture");
            QTest::addRow("%s, %s", p.name, op) << p.point << o << fails;
        }
    }
}

void TestRenderDevice::faults()
{
    QFETCH(FaultPoint, point);
    QFETCH(QString, operation);
    QFETCH(bool, fails);

    const std::vector<uint8_t> pixels = distinctPicture(64, 32);
    // A volume of edge 4 has 64 entries of four floats, 256 in all.
    const std::vector<float> volume(4 * 4 * 4 * 4, 0.5f);
    std::string error;
    // Created before the fault is set, so that just the operation under test can meet it.
    auto texture = m_device->createTexture(64, 32, error);
    QVERIFY2(texture, error.c_str());
    // A texture without a picture cannot be downloaded, and that refusal would hide the injected
    // one.
    if (operation == QLatin1String("download"))
        QVERIFY2(m_device->upload(*texture, pixels.data(), 64 * 4, error), error.c_str());
    std::vector<uint8_t> out(pixels.size());

    RenderDevice &device = *m_device;
    // Runs twice, once with the fault and once without. Clearing the error first keeps the message
    // of the first run out of the second.
    const std::function<bool()> call = [&]() -> bool {
        error.clear();
        if (operation == QLatin1String("createTexture"))
            return device.createTexture(64, 32, error) != nullptr;
        if (operation == QLatin1String("createVolume"))
            return device.createVolume(4, volume.data(), error) != nullptr;
        if (operation == QLatin1String("upload"))
            return device.upload(*texture, pixels.data(), 64 * 4, error);
        return device.download(*texture, out.data(), 64 * 4, error);
    };

    InjectedFault fault(point, VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // A failure path that keeps the device's lock, or waits for work that was not submitted, would
    // not return; the limit turns that into a test failure.
    const bool ok = within(1000, qPrintable(operation), call);
    if (fails)
    {
        QVERIFY(!ok);
        // VK_ERROR_OUT_OF_DEVICE_MEMORY is -2, so the text must carry the result of the call that
        // failed and not a general message.
        QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("VkResult -2")),
                 error.c_str());
    }
    else
    {
        QVERIFY2(ok, error.c_str());
    }

    fault.lift();
    QVERIFY2(within(10000, qPrintable(operation), call), error.c_str());
    // Running out of memory is a passing failure, even at a submission. Unlike
    // VK_ERROR_DEVICE_LOST it must not mark the device, which has to go on working.
    QVERIFY(!m_device->lost());
    // The texture is whole: a copy of it reads back as what was uploaded.
    QVERIFY2(m_device->upload(*texture, pixels.data(), 64 * 4, error), error.c_str());
    auto copy = m_device->createTexture(64, 32, error);
    QVERIFY(copy);
    QCOMPARE(m_helper->Copy(*texture, *copy, error), int(kovra::KOVRA_OK));
    QVERIFY2(m_device->download(*copy, out.data(), 64 * 4, error), error.c_str());
    QVERIFY(out == pixels);
    QVERIFY2(m_device->validationErrors().empty(),
             qPrintable(joined(m_device->validationErrors())));
}

void TestRenderDevice::lostDeviceIsMarked()
{
    // A device of its own, because a lost device stays lost and the tests that follow still need
    // the shared one.
    DeviceOptions options;
    options.validation = true;
    std::string error;
    auto device = RenderDevice::create(options, error);
    QVERIFY2(device, error.c_str());
    const std::vector<uint8_t> pixel{1, 2, 3, 4};
    auto texture = device->createTexture(1, 1, error);
    QVERIFY(texture);
    {
        // The scope ends the fault before the checks below, so the refusals there come from the
        // device's own mark and not from the hook.
        InjectedFault fault(FaultPoint::Submit, VK_ERROR_DEVICE_LOST);
        // Result is named here because it cannot be deduced from a lambda, which is not itself a
        // std::function.
        QVERIFY(!within<bool>(1000, "upload",
                              [&] { return device->upload(*texture, pixel.data(), 4, error); }));
    }
    QVERIFY(device->lost());
    // Kept lost: nothing more is done on it, each call says why.
    QVERIFY(!device->upload(*texture, pixel.data(), 4, error));
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("lost")), error.c_str());
    QVERIFY(!device->createTexture(1, 1, error));
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("lost")), error.c_str());
    // Released while its device exists. Freeing objects of a lost device must also pass without
    // validation errors.
    texture.reset();
    QVERIFY2(device->validationErrors().empty(), qPrintable(joined(device->validationErrors())));
}

void TestRenderDevice::managerFaults_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<FaultPoint>("point");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("minBytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("code");
    // The columns are ints, so the results are stored as numbers and turned back into VkResult
    // where the fault is set.
    const int refused = int(VK_ERROR_OUT_OF_DEVICE_MEMORY);
    const int failing = int(VK_ERROR_OUT_OF_HOST_MEMORY);
    const int lost = int(VK_ERROR_DEVICE_LOST);
    // A 1080p frame needs allocations just over 8 MB (8,294,400 bytes); 720p ones stay below.
    // A device that failed or was lost is the device's error, whichever call met it.
    const int device = kovra::KOVRA_E_DEVICE;
    // A 1080p frame needs allocations just over 8 MB (8,294,400 bytes); 720p ones stay below.
    QTest::newRow("Process, 1080p, allocations over 8 MB refused")
        << "Process" << FaultPoint::ImageMemory << refused << 8000000 << 1920 << 1080 << device;
    // The same size limit for buffers: the frame's 1920 * 1080 * 4 bytes in staging memory exceed
    // 8000000, while smaller buffers are still granted.
    QTest::newRow("Process, 1080p, staging over 8 MB refused")
        << "Process" << FaultPoint::BufferMemory << refused << 8000000 << 1920 << 1080 << device;
    // From here on the limit is 0, so the first call at the fault point fails and a small frame is
    // enough.
    QTest::newRow("Process, submission failing")
        << "Process" << FaultPoint::Submit << failing << 0 << 320 << 180 << device;
    QTest::newRow("Process, device lost")
        << "Process" << FaultPoint::Submit << lost << 0 << 320 << 180 << device;
    // The loss can also surface in an allocation instead of a submission, and the caller must see
    // the same device error.
    QTest::newRow("Process, device lost allocating")
        << "Process" << FaultPoint::BufferMemory << lost << 0 << 320 << 180 << device;
    // A filter called directly must recover on its own, without the pipeline's Process around it.
    QTest::newRow("a filter alone, device lost")
        << "Filter" << FaultPoint::Submit << lost << 0 << 320 << 180 << device;
    QTest::newRow("CreatePipeline, submission failing")
        << "CreatePipeline" << FaultPoint::Submit << failing << 0 << 320 << 180 << device;
    QTest::newRow("CreatePipeline, device lost")
        << "CreatePipeline" << FaultPoint::Submit << lost << 0 << 320 << 180 << device;
    // The first allocations of a new pipeline are its programs' constant buffers.
    QTest::newRow("CreatePipeline, device lost allocating")
        << "CreatePipeline" << FaultPoint::BufferMemory << lost << 0 << 320 << 180 << device;
    QTest::newRow("CreatePipeline, buffer memory refused")
        << "CreatePipeline" << FaultPoint::BufferMemory << refused << 0 << 320 << 180 << device;
    QTest::newRow("LoadLut, submission failing")
        << "LoadLut" << FaultPoint::Submit << failing << 0 << 320 << 180 << device;
    QTest::newRow("LoadLut, device lost")
        << "LoadLut" << FaultPoint::Submit << lost << 0 << 320 << 180 << device;
}

void TestRenderDevice::managerFaults()
{
    QFETCH(QString, call);
    QFETCH(FaultPoint, point);
    QFETCH(int, result);
    QFETCH(int, minBytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, code);

    TestEnv env;
    // Swaps red and blue.
    const QString cube =
        env.writeFile(QStringLiteral("work/swap.cube"), "LUT_3D_SIZE 2\n"
                                                        "0 0 0\n0 0 1\n0 1 0\n0 1 1\n"
                                                        "1 0 0\n1 0 1\n1 1 0\n1 1 1\n");
    const int w = width, h = height;
    const std::vector<uint8_t> input = distinctPicture(w, h);
    std::vector<uint8_t> expected(input.size()), out(input.size());

    auto *manager = new kovra::CPipelineManager();
    // Releases the manager on every way out, including a failed check. The fault below is declared
    // later, so it is lifted before this runs.
    auto release = qScopeGuard([manager] { manager->Release(); });
    // The pipeline under test has drawn nothing yet; the other one gives the expected frame.
    kovra::IFilterPipeline *pipeline = nullptr;
    kovra::IFilterPipeline *reference = nullptr;
    QCOMPARE(manager->CreatePipeline(&pipeline), int(kovra::KOVRA_OK));
    QCOMPARE(manager->CreatePipeline(&reference), int(kovra::KOVRA_OK));
    int lut = 0;
    // Both pipelines get the same LUT and blur, so their frames must be equal. The index written
    // by LoadLut selects the table through "lut_index".
    for (kovra::IFilterPipeline *p : {pipeline, reference})
    {
        QCOMPARE(p->LoadLut(cube.toStdWString().c_str(), &lut), int(kovra::KOVRA_OK));
        QVERIFY(p->SetParameter("lut_index", float(lut)) >= 0);
        QVERIFY(p->SetParameter("blur_strength", 21.f) >= 0);
    }
    // Drawn before any fault exists. The pipeline under test stays undrawn, so the fault meets
    // what it sets up for its first frame.
    QCOMPARE(reference->Process(input.data(), w * 4, w, h, expected.data(), w * 4),
             int(kovra::KOVRA_OK));

    // Stays null unless the row calls CreatePipeline, which the last block uses to tell whether
    // there is a new pipeline to check.
    kovra::IFilterPipeline *second = nullptr;
    const std::function<int()> run = [&]() -> int {
        if (call == QLatin1String("Process"))
            return pipeline->Process(input.data(), w * 4, w, h, out.data(), w * 4);
        if (call == QLatin1String("CreatePipeline"))
            return manager->CreatePipeline(&second);
        if (call == QLatin1String("Filter"))
            return pipeline->FindFilter("blur")->Process(input.data(), w * 4, w, h, out.data(),
                                                         w * 4);
        // Writes lut again, but "lut_index" is not set again, so the pipeline keeps its first
        // table and the expected frame still holds.
        return pipeline->LoadLut(cube.toStdWString().c_str(), &lut);
    };
    // The error text belongs to the object that was called, so it is read from the filter, the
    // manager or the pipeline to match the row.
    const auto lastError = [&]() -> QString {
        if (call == QLatin1String("Filter"))
            return QString::fromUtf8(pipeline->FindFilter("blur")->GetLastError());
        return QString::fromUtf8(call == QLatin1String("CreatePipeline")
                                     ? manager->GetLastError()
                                     : pipeline->GetLastError());
    };

    InjectedFault fault(point, VkResult(result), VkDeviceSize(minBytes));
    const int failed = within(1000, qPrintable(call), run);
    QVERIFY2(failed == code, qPrintable(QStringLiteral("%1: %2").arg(failed).arg(lastError())));
    // The text must name the injected result, for example "VkResult -4" for a lost device.
    QVERIFY2(lastError().contains(QStringLiteral("VkResult %1").arg(result)),
             qPrintable(lastError()));

    fault.lift();
    // The next call works again; with a lost device it runs on a new one.
    const int again = within(30000, qPrintable(call), run);
    QVERIFY2(again == kovra::KOVRA_OK, qPrintable(lastError()));
    // Draws a full frame, since a "Filter" row has left the output of the blur alone in out. The
    // caller sets nothing again: LUT and parameters must have survived the failure.
    QCOMPARE(pipeline->Process(input.data(), w * 4, w, h, out.data(), w * 4), int(kovra::KOVRA_OK));
    QVERIFY(out == expected);
    // The other pipeline of the same manager was not called during the fault, yet it must work
    // afterwards too.
    QCOMPARE(reference->Process(input.data(), w * 4, w, h, out.data(), w * 4),
             int(kovra::KOVRA_OK));
    QVERIFY(out == expected);
    if (second)
    {
        // A new pipeline has no parameters set and must return the picture unchanged.
        QCOMPARE(second->Process(input.data(), w * 4, w, h, out.data(), w * 4),
                 int(kovra::KOVRA_OK));
        QVERIFY(out == input);
    }
}

// Pipelines are created on one thread while frames run on another and the device
// is lost again and again under both: every call says KOVRA_OK or the device's
// error (never a shader error for a lost device), and once the device stays
// whole every pipeline works on a new one.
void TestRenderDevice::deviceLostBesideCreation()
{
    const int w = 320, h = 180;
    const std::vector<uint8_t> input = distinctPicture(w, h);
    std::vector<uint8_t> expected(input.size()), out(input.size());
    auto *manager = new kovra::CPipelineManager();
    auto release = qScopeGuard([manager] { manager->Release(); });
    kovra::IFilterPipeline *pipeline = nullptr;
    QCOMPARE(manager->CreatePipeline(&pipeline), int(kovra::KOVRA_OK));
    QVERIFY(pipeline->SetParameter("blur_strength", 21.f) >= 0);
    // The expected frame is drawn before the hook is set, while the device is still whole.
    QCOMPARE(pipeline->Process(input.data(), w * 4, w, h, expected.data(), w * 4),
             int(kovra::KOVRA_OK));

    // Three submissions of the process lose the device, whichever thread makes them.
    auto submissions = std::make_shared<std::atomic<int>>(0);
    RenderDevice::setFaultHook([submissions](FaultPoint at, VkDeviceSize) {
        if (at != FaultPoint::Submit)
            return VK_SUCCESS;
        // Both threads submit, so the counter is atomic and each submission gets a number of its
        // own. Submissions 15, 60 and 120 are therefore lost once each, and 16 goes through again.
        const int n = ++*submissions;
        return n == 15 || n == 60 || n == 120 ? VK_ERROR_DEVICE_LOST : VK_SUCCESS;
    });
    // Clears the hook if the function is left early. It is declared after the manager's guard and
    // so runs before it, which lets the manager go without faults.
    auto lift = qScopeGuard([] { RenderDevice::setFaultHook(nullptr); });
    constexpr int kCreations = 12;
    std::vector<int> created;
    std::vector<std::string> createErrors;
    std::atomic<bool> done{false};
    // The two result lists belong to this thread until join(), so they need no lock. The flag that
    // ends the frame loop is the one variable both threads use at once, and it is atomic.
    std::thread creator([&] {
        for (int i = 0; i < kCreations; ++i)
        {
            // The pointer is dropped on purpose: the manager keeps the pipeline, and it is fetched
            // by index at the end.
            kovra::IFilterPipeline *p = nullptr;
            created.push_back(manager->CreatePipeline(&p));
            // Read straight after the call, before the next creation can replace the text.
            createErrors.push_back(manager->GetLastError());
        }
        done = true;
    });
    std::vector<int> frames;
    QStringList frameErrors;
    // Draws for as long as creations go on, so the number of frames differs from run to run and is
    // printed rather than checked.
    while (!done)
    {
        frames.push_back(pipeline->Process(input.data(), w * 4, w, h, out.data(), w * 4));
        frameErrors << QString::fromUtf8(pipeline->GetLastError());
    }
    // After this the lists can be read here, and no further creation can meet the hook while it is
    // being removed.
    creator.join();
    lift.dismiss();
    RenderDevice::setFaultHook(nullptr);
    const auto okCount = [](const std::vector<int> &results) {
        return int(std::count(results.begin(), results.end(), int(kovra::KOVRA_OK)));
    };
    qInfo("%d submissions; frames: %d, %d drawn; creations: %d, %d made", submissions->load(),
          int(frames.size()), okCount(frames), kCreations, okCount(created));

    int made = 0;
    for (int i = 0; i < kCreations; ++i)
    {
        QVERIFY2(created[size_t(i)] == kovra::KOVRA_OK ||
                     created[size_t(i)] == kovra::KOVRA_E_DEVICE,
                 qPrintable(QStringLiteral("CreatePipeline %1: %2")
                                .arg(created[size_t(i)])
                                .arg(QString::fromStdString(createErrors[size_t(i)]))));
        // Adds 1 for each creation that succeeded, for the count check below.
        made += created[size_t(i)] == kovra::KOVRA_OK;
    }
    for (size_t i = 0; i < frames.size(); ++i)
        QVERIFY2(
            frames[i] == kovra::KOVRA_OK || frames[i] == kovra::KOVRA_E_DEVICE,
            qPrintable(QStringLiteral("Process %1: %2").arg(frames[i]).arg(frameErrors[int(i)])));
    // A failed creation must leave no pipeline behind: with 10 of 12 made, the manager holds 11
    // including the first.
    QCOMPARE(manager->GetPipelineCount(), 1 + made);
    QCOMPARE(pipeline->Process(input.data(), w * 4, w, h, out.data(), w * 4), int(kovra::KOVRA_OK));
    QVERIFY(out == expected);
    // Index 0 is the first pipeline, whose blur was checked above. The others have no parameters
    // set and must give back the input.
    for (int i = 1; i < manager->GetPipelineCount(); ++i)
    {
        kovra::IFilterPipeline *p = manager->GetPipeline(i);
        QCOMPARE(p->Process(input.data(), w * 4, w, h, out.data(), w * 4), int(kovra::KOVRA_OK));
        QVERIFY(out == input);
    }
}

void TestRenderDevice::cleanupTestCase()
{
    QVERIFY(m_device->validationErrors().empty());
    // The helper refers to the device and goes first. The device's own error list is read above
    // because it goes away with the device.
    m_helper.reset();
    m_device.reset();
    // Also what the layer reported while devices were destroyed (objects left alive).
    QCOMPARE(RenderDevice::processValidationErrors(), 0);
}

QTEST_APPLESS_MAIN(TestRenderDevice)
#include "test_RenderDevice.moc"

// Hardware device descriptions, names, and creation failures on this machine.

#include "EngineTestSupport.h"

#include <QtTest>

// Checks hardware device descriptions, default names and failing device creation, comparing return
// codes, log text and the context's device list. Two tests call the device functions directly on
// an initialised context; the other two go through runEngine with a command line, so errors must
// travel all the way to exit code 1. The CUDA test expects creation to fail and therefore passes
// only where no CUDA device can be opened.
class TestEngineHwDevice : public QObject
{
    Q_OBJECT

private slots:
    void descriptionErrors_data();
    void descriptionErrors();
    void defaultNames();
    void cudaCreationFails();
    void filterDeviceMustExist();
};

void TestEngineHwDevice::descriptionErrors_data()
{
    QTest::addColumn<QString>("spec");
    // Holds only the middle of the expected message; the test adds the quoted spec before it and
    // the newline after it.
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("unknown type") << "warpdrive" << QByteArray("unknown device type");
    QTest::newRow("parse error") << "cuda#0" << QByteArray("parse error");
    QTest::newRow("no source") << "vaapi@gpu0" << QByteArray("invalid source device name");
}

void TestEngineHwDevice::descriptionErrors()
{
    QFETCH(QString, spec);
    QFETCH(QByteArray, reason);
    LogCapture log;
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    QCOMPARE(hw_device_init_from_string(ctx.get(), spec.toUtf8().constData(), nullptr),
             AVERROR(EINVAL));
    // For the row "cuda#0" this builds: Invalid device description "cuda#0": parse error.
    QVERIFY(
        log.contains("Invalid device description \"" + spec.toUtf8() + "\": " + reason + "\n"));
    QCOMPARE(ctx->nb_hw_devices, 0);
}

void TestEngineHwDevice::defaultNames()
{
    auto ctx = newContext();
    initTranscodeContext(ctx.get());
    char *n = hw_device_default_name(ctx.get(), AV_HWDEVICE_TYPE_CUDA);
    QCOMPARE(QByteArray(n), QByteArray("cuda0"));
    // The caller owns the returned name, so it is freed before n is reused.
    av_free(n);
    // a registered entry pushes the default name on; duplicate names are refused
    HardwareDevice *dev = (HardwareDevice *)av_mallocz(sizeof(HardwareDevice));
    // The entry, its name and the array come from the av_ allocators because hw_device_free_all
    // takes them over at the end of the test.
    dev->name = av_strdup("cuda0");
    dev->type = AV_HWDEVICE_TYPE_CUDA;
    ctx->hw_devices = (HardwareDevice **)av_malloc(sizeof(HardwareDevice *));
    ctx->hw_devices[0] = dev;
    ctx->nb_hw_devices = 1;
    n = hw_device_default_name(ctx.get(), AV_HWDEVICE_TYPE_CUDA);
    QCOMPARE(QByteArray(n), QByteArray("cuda1"));
    av_free(n);
    QCOMPARE(hw_device_get_by_type(ctx.get(), AV_HWDEVICE_TYPE_CUDA), dev);
    QCOMPARE(hw_device_get_by_name(ctx.get(), "cuda0"), dev);
    LogCapture log;
    // Here cuda is the type, cuda0 the name and 0 the device; the clash is on the name.
    QCOMPARE(hw_device_init_from_string(ctx.get(), "cuda=cuda0:0", nullptr), AVERROR(EINVAL));
    QVERIFY(log.contains("named device already exists"));
    hw_device_free_all(ctx.get());
    QCOMPARE(ctx->nb_hw_devices, 0);
    QCOMPARE(ctx->hw_devices, nullptr);
}

void TestEngineHwDevice::cudaCreationFails()
{
    LogCapture log;
    auto ctx = newContext();
    const int r = runEngine(ctx.get(), {"-init_hw_device", "cuda=gpu0:0", "-f", "lavfi", "-i",
                                        "nullsrc=d=0.1", "-f", "null", "-"});
    QCOMPARE(r, 1);
    QVERIFY2(log.contains("Device creation failed: "), log.all().constData());
    QCOMPARE(ctx->nb_hw_devices, 0);
    QCOMPARE(ctx->hw_devices, nullptr);

    // a decoder asking for a generic CUDA device fails the run cleanly too
    log.clear();
    // The same context serves a second run, and clearing the log first keeps the earlier creation
    // message from satisfying the next check.
    QCOMPARE(runEngine(ctx.get(), {"-hwaccel", "cuda", "-f", "lavfi", "-i", "testsrc2=d=0.1",
                                   "-c:v", "mpeg4", "-f", "null", "-"}),
             1);
    QVERIFY(log.contains("Device creation failed: "));
    QVERIFY(log.contains(
        "No device available for decoder: device type cuda needed for codec rawvideo.\n"));
    QCOMPARE(ctx->nb_hw_devices, 0);
}

void TestEngineHwDevice::filterDeviceMustExist()
{
    LogCapture log;
    auto ctx = newContext();
    QCOMPARE(runEngine(ctx.get(), {"-filter_hw_device", "nodev", "-f", "lavfi", "-i",
                                   "nullsrc=d=0.1", "-f", "null", "-"}),
             1);
    QVERIFY(log.contains("Invalid filter device nodev.\n"));
}

QTEST_GUILESS_MAIN(TestEngineHwDevice)
#include "test_hwdevice.moc"

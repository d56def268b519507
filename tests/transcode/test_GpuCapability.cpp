/*
 * Checks GpuCapability against fake driver functions, so its verdicts do not depend on the
 * machine's GPU. The fakes answer from one global and log their names there, and init() resets
 * that global before each test and data row. A test therefore sets its answers first and
 * constructs a GpuCapability afterwards. The last test goes through the shared instance() with a
 * replaced loader.
 */
#include "GpuCapability.h"

#include <QAtomicInt>
#include <QThread>
#include <QtTest>

#include <vector>

namespace {
// The fake driver's answers.
struct FakeDriver
{
    int initResult = 0;
    int deviceCount = 1;
    int version = 11040;
    int major = 7;
    int minor = 5;
    int minorResult = 0;
    QList<QString> calls;
};
// The fakes are free functions without a context argument, so they reach their answers and the
// call log through this global. It has no lock; the threaded test relies on a single probe
// touching it.
FakeDriver fake;

int fakeInit(unsigned int)
{
    fake.calls << "cuInit";
    return fake.initResult;
}
int fakeCount(int *count)
{
    fake.calls << "cuDeviceGetCount";
    *count = fake.deviceCount;
    return 0;
}
int fakeGet(int *device, int ordinal)
{
    fake.calls << "cuDeviceGet";
    *device = ordinal;
    return 0;
}
int fakeVersion(int *version)
{
    fake.calls << "cuDriverGetVersion";
    *version = fake.version;
    return 0;
}
int fakeAttribute(int *value, int attribute, int)
{
    // The attribute number goes into the log so that the order of the two attribute queries can be
    // checked too.
    fake.calls << QString("cuDeviceGetAttribute(%1)").arg(attribute);
    if (attribute == CudaDriver::kAttributeComputeMajor)
        *value = fake.major;
    else if (attribute == CudaDriver::kAttributeComputeMinor)
    {
        *value = fake.minor;
        // The value is already written when this code is returned, which lets a probe fail after
        // it has read the major.
        return fake.minorResult;
    }
    return 0;
}

bool fakeLoader(CudaDriver::Table &table)
{
    table.cuInit = fakeInit;
    table.cuDeviceGetCount = fakeCount;
    table.cuDeviceGet = fakeGet;
    table.cuDriverGetVersion = fakeVersion;
    table.cuDeviceGetAttribute = fakeAttribute;
    return true;
}
} // namespace

class TestGpuCapability : public QObject
{
    Q_OBJECT

private slots:
    void init() { fake = FakeDriver(); }

    void missingLibraryIsNotUsableAndCallsNothing()
    {
        CudaDriver::Table table;
        QVERIFY(!CudaDriver::load(table, "libvantrel-no-such-driver.so.1"));
        QVERIFY(!table.isComplete());

        GpuCapability gpu([](CudaDriver::Table &) { return false; });
        QVERIFY(!gpu.isUsable());
        QCOMPARE(gpu.computeMajor(), 0);
        QVERIFY(!gpu.computeCapabilityAtLeast7());
        QVERIFY(fake.calls.isEmpty());
    }

    void probeTable_data()
    {
        QTest::addColumn<int>("initResult");
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minorResult");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("atLeast7");
        QTest::addColumn<int>("readMajor");

        // The minor is not a column, so fake.minor keeps its default 5 in these rows.
        QTest::newRow("compute 5.2") << 0 << 1 << 11040 << 5 << 0 << true << false << 5;
        QTest::newRow("compute 7.5") << 0 << 1 << 11040 << 7 << 0 << true << true << 7;
        QTest::newRow("compute 3.0") << 0 << 1 << 11040 << 3 << 0 << false << false << 3;
        // Refused on the version alone: the fake would answer major 7, yet 0 is expected because
        // the probe stops before asking. 10000 in the next row passes.
        QTest::newRow("driver 9020") << 0 << 1 << 9020 << 7 << 0 << false << false << 0;
        QTest::newRow("driver 10000") << 0 << 1 << 10000 << 6 << 0 << true << false << 6;
        QTest::newRow("init fails") << 100 << 1 << 11040 << 7 << 0 << false << false << 0;
        QTest::newRow("no device") << 0 << 0 << 11040 << 7 << 0 << false << false << 0;
        // A failure after the major was read keeps the major.
        QTest::newRow("minor fails") << 0 << 1 << 11040 << 8 << 1 << false << true << 8;
    }
    void probeTable()
    {
        QFETCH(int, initResult);
        QFETCH(int, devices);
        QFETCH(int, version);
        QFETCH(int, major);
        QFETCH(int, minorResult);
        fake.initResult = initResult;
        fake.deviceCount = devices;
        fake.version = version;
        fake.major = major;
        fake.minorResult = minorResult;

        GpuCapability gpu(fakeLoader);
        QTEST(gpu.isUsable(), "usable");
        QTEST(gpu.computeCapabilityAtLeast7(), "atLeast7");
        QTEST(gpu.computeMajor(), "readMajor");
    }

    void probeAsksInOrder()
    {
        GpuCapability gpu(fakeLoader);
        QVERIFY(gpu.isUsable());
        // Comparing the whole log also catches an extra or repeated call, not only a swapped one.
        QCOMPARE(fake.calls,
                 QList<QString>({"cuInit", "cuDeviceGetCount", "cuDeviceGet", "cuDriverGetVersion",
                                 "cuDeviceGetAttribute(75)", "cuDeviceGetAttribute(76)"}));
    }

    void instanceProbesOnceForFourThreads()
    {
        // Static, so the loader lambda can count without a capture.
        static QAtomicInt loads;
        GpuCapability::setDriverLoader([](CudaDriver::Table &table) {
            loads.fetchAndAddOrdered(1);
            QThread::msleep(50); // the other threads arrive while the probe runs
            return fakeLoader(table);
        });
        // Each thread writes only its own slot, and the slots are read after wait(), so no lock is
        // needed.
        std::vector<GpuCapability *> seen(4, nullptr);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back(
                QThread::create([&seen, i] { seen[size_t(i)] = GpuCapability::instance(); }));
        for (auto &t : threads)
            t->start();
        for (auto &t : threads)
            QVERIFY(t->wait(5000));
        // This needs the loader set before the first instance() call in the process; an instance
        // made earlier would leave the count at 0.
        QCOMPARE(loads.loadAcquire(), 1);
        for (GpuCapability *p : seen)
            QCOMPARE(p, seen[0]);
        QVERIFY(seen[0]->isUsable());
        QVERIFY(seen[0]->computeCapabilityAtLeast7());
        QCOMPARE(GpuCapability::instance(), seen[0]);
    }
};

QTEST_GUILESS_MAIN(TestGpuCapability)
#include "test_GpuCapability.moc"

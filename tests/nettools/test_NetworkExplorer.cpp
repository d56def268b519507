#include "NetworkExplorer.h"
#include "SystemCommands.h"

#include "TestEnv.h"

#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
// Answers ping runs by address and knows the neighbour table; nothing is sent.
class ScriptedCommands : public SystemCommands
{
public:
    CommandResult run(const QString &program, const QStringList &arguments,
                      const CommandOptions &) override
    {
        const int now = ++m_current;
        int seen = m_max.load();
        while (now > seen && !m_max.compare_exchange_weak(seen, now))
        {}
        {
            QMutexLocker lock(&m_mutex);
            m_pinged << (program + QLatin1Char(' ') + arguments.last());
        }
        if (delayMs > 0)
            QThread::msleep(delayMs);
        --m_current;
        CommandResult result;
        result.started = result.finished = true;
        result.exitCode = answering.contains(arguments.last()) ? 0 : 1;
        return result;
    }
    QString neighbourMacAddress(const QString &address) const override
    {
        return macs.value(address);
    }
    QStringList pinged() const
    {
        QMutexLocker lock(&m_mutex);
        return m_pinged;
    }
    int maxConcurrent() const { return m_max.load(); }

    QSet<QString> answering;
    QMap<QString, QString> macs;
    int delayMs = 0;

private:
    mutable QMutex m_mutex;
    QStringList m_pinged;
    std::atomic<int> m_current{0};
    std::atomic<int> m_max{0};
};

struct Result
{
    bool ping;
    QString hostName, ip, mac;
};

QStringList loopbackRange(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("127.0.0.%1").arg(i);
    return list;
}
} // namespace

class TestNetworkExplorer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void groups_data();
    void groups();
    void reportsOnlyNeighbours_data();
    void reportsOnlyNeighbours();
    void sweepRunsTwentyGroupsAtOnce();
    void startIgnoredWhileRunningOrEmpty();
    void stopEndsSweepWithoutLateResults();
    void destructionWaitsForSweep();
    void realProbesOfLoopback();

private:
    void watch(NetworkExplorer *explorer);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedCommands> m_commands;
    QList<Result> m_results;
    int m_finished = 0;
    std::atomic<int> m_emitted{0};
};

void TestNetworkExplorer::init()
{
    m_env.reset(new TestEnv);
    m_commands.reset(new ScriptedCommands);
    m_commands->macs.insert(QStringLiteral("127.0.0.1"), QStringLiteral("00-1A-2B-3C-4D-5E"));
    SystemCommands::setInstance(m_commands.get());
    m_results.clear();
    m_finished = 0;
    m_emitted = 0;
}

void TestNetworkExplorer::cleanup()
{
    SystemCommands::setInstance(nullptr);
    m_commands.reset();
    m_env.reset();
}

void TestNetworkExplorer::watch(NetworkExplorer *explorer)
{
    connect(
        explorer, &NetworkExplorer::signal_NetworkResult, this,
        [this](bool ping, QString hostName, QString ip, QString mac) {
            m_results.append({ping, hostName, ip, mac});
        },
        Qt::QueuedConnection);
    connect(
        explorer, &NetworkExplorer::signal_ExploreFinished, this, [this] { ++m_finished; },
        Qt::QueuedConnection);
    // Counted in the emitting thread, so that a late emission shows at once.
    connect(
        explorer, &NetworkExplorer::signal_NetworkResult, explorer,
        [this](bool, QString, QString, QString) { ++m_emitted; }, Qt::DirectConnection);
}

void TestNetworkExplorer::groups_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("three") << 3 << QList<int>{1, 1, 1};
    QTest::newRow("twenty-one") << 21 << (QList<int>{2} + QVector<int>(19, 1).toList());
    QTest::newRow("254") << 254 << (QVector<int>(14, 13).toList() + QVector<int>(6, 12).toList());
}

void TestNetworkExplorer::groups()
{
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    const QStringList addresses = loopbackRange(count);
    const QList<QStringList> groups = NetworkExplorer::groupAddresses(addresses);
    QList<int> actual;
    for (const QStringList &group : groups)
        actual << group.size();
    QCOMPARE(actual, sizes);
    // Dealt out in turn, each group in list order.
    for (int i = 0; i < count; ++i)
        QCOMPARE(groups.at(i % groups.size()).at(i / groups.size()), addresses.at(i));
}

void TestNetworkExplorer::reportsOnlyNeighbours_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("answers") << true;
    QTest::newRow("silent but known") << false;
}

void TestNetworkExplorer::reportsOnlyNeighbours()
{
    QFETCH(bool, answers);
    if (answers)
        m_commands->answering = {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
    NetworkExplorer explorer;
    watch(&explorer);
    explorer.startExplore(loopbackRange(3));
    QVERIFY(explorer.isRunning());
    QTRY_COMPARE(m_finished, 1);
    QVERIFY(!explorer.isRunning());

    // 127.0.0.2 answers but has no neighbour entry: not reported.
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().ping, answers);
    QCOMPARE(m_results.first().ip, QStringLiteral("127.0.0.1"));
    QCOMPARE(m_results.first().mac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    QVERIFY(!m_results.first().hostName.isEmpty());
    QStringList pinged = m_commands->pinged();
    pinged.sort();
    QCOMPARE(pinged, (QStringList{"ping 127.0.0.1", "ping 127.0.0.2", "ping 127.0.0.3"}));
}

void TestNetworkExplorer::sweepRunsTwentyGroupsAtOnce()
{
    m_commands->delayMs = 10;
    NetworkExplorer explorer;
    watch(&explorer);
    explorer.startExplore(loopbackRange(254));
    QTRY_COMPARE_WITH_TIMEOUT(m_finished, 1, 10000);
    QCOMPARE(m_commands->pinged().size(), 254);
    QVERIFY2(m_commands->maxConcurrent() <= 20, QByteArray::number(m_commands->maxConcurrent()));
    QVERIFY2(m_commands->maxConcurrent() > 1, QByteArray::number(m_commands->maxConcurrent()));
    QCOMPARE(m_results.size(), 1);
    QTest::qWait(50);
    QCOMPARE(m_finished, 1);
}

void TestNetworkExplorer::startIgnoredWhileRunningOrEmpty()
{
    m_commands->delayMs = 30;
    NetworkExplorer explorer;
    watch(&explorer);
    explorer.startExplore({});
    QVERIFY(!explorer.isRunning());
    QTest::qWait(50);
    QCOMPARE(m_finished, 0);

    explorer.startExplore(loopbackRange(2));
    explorer.startExplore(loopbackRange(40));
    QTRY_COMPARE(m_finished, 1);
    QCOMPARE(m_commands->pinged().size(), 2);
}

void TestNetworkExplorer::stopEndsSweepWithoutLateResults()
{
    m_commands->delayMs = 20;
    m_commands->answering = {QStringLiteral("127.0.0.1")};
    NetworkExplorer explorer;
    watch(&explorer);
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("127.0.0.1");
    explorer.startExplore(many);
    QTRY_VERIFY(m_emitted.load() >= 20);

    explorer.stopExplore();
    QVERIFY(!explorer.isRunning());
    const int emitted = m_emitted.load();
    const int pinged = m_commands->pinged().size();
    QVERIFY(pinged < 200);
    QTest::qWait(150);
    QCOMPARE(m_emitted.load(), emitted);
    QCOMPARE(m_commands->pinged().size(), pinged);
    QCOMPARE(m_finished, 1);
    QCOMPARE(m_results.size(), emitted);

    // Stopping again only logs.
    explorer.stopExplore();
    QCOMPARE(m_finished, 1);
}

void TestNetworkExplorer::destructionWaitsForSweep()
{
    m_commands->delayMs = 20;
    auto *explorer = new NetworkExplorer;
    explorer->startExplore(loopbackRange(200));
    QTRY_VERIFY(m_commands->pinged().size() >= 20);
    delete explorer;
    const int pinged = m_commands->pinged().size();
    QVERIFY(pinged < 200);
    QTest::qWait(100);
    QCOMPARE(m_commands->pinged().size(), pinged);
}

void TestNetworkExplorer::realProbesOfLoopback()
{
    // The system's ping and a real reverse lookup, of 127.0.0.1 only.
    SystemCommands::setInstance(nullptr);
    QProcess probe;
    probe.start(QStringLiteral("ping"), {"-c", "1", "-W", "1", "127.0.0.1"});
    if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
        QSKIP("ping of the loopback address is not allowed here");
    const QString table = m_env->writeFile(
        QStringLiteral("arp"),
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "127.0.0.1        0x1         0x2         00:1a:2b:3c:4d:5e     *        lo\n");
    const QString oldTable = SystemCommands::instance()->neighbourTablePath();
    SystemCommands::instance()->setNeighbourTablePath(table);

    NetworkExplorer explorer;
    watch(&explorer);
    explorer.startExplore({QStringLiteral("127.0.0.1")});
    QTRY_COMPARE_WITH_TIMEOUT(m_finished, 1, 10000);
    SystemCommands::instance()->setNeighbourTablePath(oldTable);
    QCOMPARE(m_results.size(), 1);
    QVERIFY(m_results.first().ping);
    QCOMPARE(m_results.first().mac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    QCOMPARE(m_results.first().hostName, QStringLiteral("localhost"));
}

QTEST_MAIN(TestNetworkExplorer)
#include "test_NetworkExplorer.moc"

#include "NetworkExplorer.h"
#include "NetworkManagerWidget.h"
#include "NetworkResultTableView.h"
#include "SystemCommands.h"
#include "VtNetworkUtils.h"

#include "TestEnv.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace {
// Every address answers the ping; only 127.0.0.1 is in the neighbour table.
class ScriptedCommands : public SystemCommands
{
public:
    CommandResult run(const QString &, const QStringList &arguments,
                      const CommandOptions &) override
    {
        ++runs;
        if (delayMs > 0)
            QThread::msleep(delayMs);
        CommandResult result;
        result.started = result.finished = true;
        result.exitCode = arguments.last() == QLatin1String("127.0.0.1") ? 0 : 1;
        return result;
    }
    QString neighbourMacAddress(const QString &address) const override
    {
        if (noNeighbours)
            return QString();
        return address == QLatin1String("127.0.0.1") ? QStringLiteral("00-1A-2B-3C-4D-5E")
                                                     : QString();
    }
    std::atomic<int> runs{0};
    bool noNeighbours = false; // as on a real machine, where 127.0.0.1 has no entry
    int delayMs = 0;
};
} // namespace

class TestNetworkManagerWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ranges_data();
    void ranges();
    void defaultRanges();
    void startState();
    void sweepRunsToItsEnd();
    void userStopBlocksAndDropsLateReports();
    void sweepWithoutResultSaysSo();
    void emptyRangeStaysInSweepState();
    void searchFiltersAtOnce();

private:
    QAction *control() const
    {
        return m_page->findChild<QAction *>(QStringLiteral("actionControl"));
    }
    QLineEdit *edit(const char *name) const
    {
        return m_page->findChild<QLineEdit *>(QLatin1String(name));
    }
    NetworkResultTableView *table() const
    {
        return m_page->findChild<NetworkResultTableView *>(QStringLiteral("result_list"));
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedCommands> m_commands;
    std::unique_ptr<NetworkManagerWidget> m_page;
};

void TestNetworkManagerWidget::init()
{
    m_env.reset(new TestEnv);
    m_commands.reset(new ScriptedCommands);
    SystemCommands::setInstance(m_commands.get());
    m_page.reset(new NetworkManagerWidget);
}

void TestNetworkManagerWidget::cleanup()
{
    m_page.reset();
    SystemCommands::setInstance(nullptr);
    m_commands.reset();
    m_env.reset();
}

void TestNetworkManagerWidget::ranges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("one and a range")
        << QStringLiteral("10.0.0.5;10.0.0.10-12")
        << QStringList{"10.0.0.5", "10.0.0.10", "10.0.0.11", "10.0.0.12"};
    QTest::newRow("backwards") << QStringLiteral("10.0.0.12-10") << QStringList{};
    QTest::newRow("three pieces") << QStringLiteral("10.0.0.1-2-3") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("empty parts") << QStringLiteral(";10.0.0.1;") << QStringList{"10.0.0.1"};
    QTest::newRow("no number") << QStringLiteral("10.0.0.x-2")
                               << QStringList{"10.0.0.0", "10.0.0.1", "10.0.0.2"};
    // The top of the unsigned range would never end the loop.
    QTest::newRow("capped at 255") << QStringLiteral("10.0.0.253-4294967295")
                                   << QStringList{"10.0.0.253", "10.0.0.254", "10.0.0.255"};
    QTest::newRow("beyond unsigned") << QStringLiteral("10.0.0.253-4294967296") << QStringList{};
    QTest::newRow("end above 255") << QStringLiteral("10.0.0.253-9000")
                                   << QStringList{"10.0.0.253", "10.0.0.254", "10.0.0.255"};
    QTest::newRow("as written") << QStringLiteral("10.0.0.300") << QStringList{"10.0.0.300"};
}

void TestNetworkManagerWidget::ranges()
{
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QCOMPARE(NetworkManagerWidget::addressesFromRanges(text), addresses);
}

void TestNetworkManagerWidget::defaultRanges()
{
    QCOMPARE(NetworkManagerWidget::defaultRanges({"192.168.1.23", "10.1.2.3"}),
             QStringLiteral("192.168.1.1-254;10.1.2.1-254"));
    QCOMPARE(NetworkManagerWidget::defaultRanges({}), QString());
    QCOMPARE(NetworkManagerWidget::addressesFromRanges(QStringLiteral("192.168.1.1-254")).size(),
             254);
    QCOMPARE(edit("ip_lineEdit")->text(),
             NetworkManagerWidget::defaultRanges(VtNetworkUtils::localIPv4Addresses()));
}

void TestNetworkManagerWidget::startState()
{
    QCOMPARE(m_page->windowTitle(), QStringLiteral("网络管理"));
    QCOMPARE(control()->text(), QStringLiteral("开始"));
    QCOMPARE(control()->toolTip(), QStringLiteral("开始扫描"));
    QCOMPARE(control()->data().toBool(), true);
    QCOMPARE(edit("search_lineEdit")->placeholderText(), QStringLiteral("搜索"));
    QCOMPARE(edit("search_lineEdit")->maximumWidth(), 250);
    QVERIFY(m_page->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value() == 0);
    QVERIFY(!table()->verticalHeader()->isVisible());

    edit("ip_lineEdit")->setText(QStringLiteral("edited"));
    m_page->findChild<QAction *>(QStringLiteral("actionIp"))->trigger();
    QCOMPARE(edit("ip_lineEdit")->text(),
             NetworkManagerWidget::defaultRanges(VtNetworkUtils::localIPv4Addresses()));
}

void TestNetworkManagerWidget::sweepRunsToItsEnd()
{
    table()->addResult(true, QStringLiteral("old"), QStringLiteral("10.9.9.9"),
                       QStringLiteral("m"));
    edit("ip_lineEdit")->setText(QStringLiteral("127.0.0.1-254"));
    control()->trigger();
    QCOMPARE(control()->text(), QStringLiteral("结束"));
    QCOMPARE(control()->data().toBool(), false);
    QCOMPARE(m_page->total(), 254);
    QCOMPARE(table()->model()->rowCount(), 0);

    // The end of the sweep puts the page back to its start state.
    QTRY_COMPARE_WITH_TIMEOUT(control()->data().toBool(), true, 10000);
    QCOMPARE(control()->text(), QStringLiteral("开始"));
    QCOMPARE(m_commands->runs.load(), 254);
    QCOMPARE(m_page->online(), 1);
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("result_label"))->text(),
             QStringLiteral("1 在线, 253 离线。"));
    QCOMPARE(m_page->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 0);
    QCOMPARE(table()->model()->rowCount(), 1);
    QCOMPARE(table()->model()->index(0, 2).data().toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_page->total(), 0);
}

void TestNetworkManagerWidget::userStopBlocksAndDropsLateReports()
{
    m_commands->delayMs = 20;
    QStringList parts;
    for (int i = 0; i < 100; ++i)
        parts << QStringLiteral("127.0.0.1");
    edit("ip_lineEdit")->setText(parts.join(QLatin1Char(';')));
    control()->trigger();
    QTRY_VERIFY(m_commands->runs.load() >= 25);

    control()->trigger();
    QCOMPARE(control()->text(), QStringLiteral("开始"));
    QVERIFY(!m_page->explorer()->isRunning());
    const int rows = table()->model()->rowCount();
    const int runs = m_commands->runs.load();
    QVERIFY(runs < 100);
    QTest::qWait(150);
    QCOMPARE(table()->model()->rowCount(), rows);
    QCOMPARE(m_commands->runs.load(), runs);

    // A sweep started right after a stop is not ended by the stopped one's report.
    control()->trigger();
    QTRY_VERIFY(m_commands->runs.load() >= runs + 25);
    control()->trigger();
    m_commands->delayMs = 50;
    control()->trigger();
    QTest::qWait(100);
    QCOMPARE(control()->data().toBool(), false);
    QCOMPARE(control()->text(), QStringLiteral("结束"));
    QTRY_COMPARE_WITH_TIMEOUT(control()->data().toBool(), true, 10000);
    QCOMPARE(table()->model()->rowCount(), 100);
}

void TestNetworkManagerWidget::sweepWithoutResultSaysSo()
{
    m_commands->noNeighbours = true;
    auto *label = m_page->findChild<QLabel *>(QStringLiteral("result_label"));
    label->setText(QStringLiteral("from before"));
    edit("ip_lineEdit")->setText(QStringLiteral("127.0.0.1"));
    control()->trigger();
    QCOMPARE(label->text(), QString()); // a new sweep starts without the old word
    QTRY_COMPARE_WITH_TIMEOUT(control()->data().toBool(), true, 10000);
    QCOMPARE(m_commands->runs.load(), 1);
    QCOMPARE(table()->model()->rowCount(), 0);
    QCOMPARE(label->text(), QStringLiteral("扫描结束，未发现设备。"));
}

void TestNetworkManagerWidget::emptyRangeStaysInSweepState()
{
    edit("ip_lineEdit")->setText(QStringLiteral("10.0.0.9-1"));
    control()->trigger();
    QTest::qWait(100);
    QCOMPARE(control()->data().toBool(), false);
    QCOMPARE(m_commands->runs.load(), 0);
    control()->trigger();
    QCOMPARE(control()->data().toBool(), true);
}

void TestNetworkManagerWidget::searchFiltersAtOnce()
{
    table()->addResult(true, QStringLiteral("wall"), QStringLiteral("10.0.0.1"),
                       QStringLiteral("m1"));
    table()->addResult(true, QStringLiteral("desk"), QStringLiteral("10.0.0.2"),
                       QStringLiteral("m2"));
    QTest::keyClicks(edit("search_lineEdit"), QStringLiteral("DESK"));
    QCOMPARE(table()->model()->rowCount(), 1);
    QCOMPARE(table()->model()->index(0, 1).data().toString(), QStringLiteral("desk"));

    table()->setFilter(QString());
    QCOMPARE(table()->model()->rowCount(), 2);
    auto *button = m_page->findChild<QToolButton *>(QStringLiteral("search_button"));
    QVERIFY(button);
    button->click();
    QCOMPARE(table()->model()->rowCount(), 1);
}

QTEST_MAIN(TestNetworkManagerWidget)
#include "test_NetworkManagerWidget.moc"

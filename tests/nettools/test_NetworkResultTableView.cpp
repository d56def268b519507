#include "DecodeOperator.h"
#include "NetworkResultSortFilterProxyModel.h"
#include "NetworkResultTableView.h"
#include "RecordingSystemCommands.h"
#include "VtNetworkUtils.h"

#include "TestEnv.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QUdpSocket>

#include <memory>

namespace {
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}
QImage iconImage(const char *path)
{
    return iconImage(QIcon(QLatin1String(path)));
}
} // namespace

class TestNetworkResultTableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setUpAndMenu();
    void addResultRule_data();
    void addResultRule();
    void keepsNumericAddressOrder();
    void filterOnAllColumns_data();
    void filterOnAllColumns();
    void copySelected();
    void pingSelectedChangesOnlyTheIcon();
    void powerActionsUseRowCells();
    void clearResultsKeepsColumns();

private:
    QStringList shownIps() const;
    void selectRows(const QList<int> &proxyRows);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<NetworkResultTableView> m_view;
    RecordingSystemCommands m_commands;
};

void TestNetworkResultTableView::initTestCase()
{
    m_env.reset(new TestEnv);
}

void TestNetworkResultTableView::init()
{
    m_commands.clearCalls();
    m_commands.setDefaultResult(CommandResult());
    SystemCommands::setInstance(&m_commands);
    m_view.reset(new NetworkResultTableView);
}

void TestNetworkResultTableView::cleanup()
{
    m_view.reset();
    SystemCommands::setInstance(nullptr);
    QSettings *settings = DecodeOperator::instance()->settings();
    settings->remove(VtNetworkUtils::powerOffCommandKey);
    settings->remove(VtNetworkUtils::wakeOnLanAddressKey);
    settings->remove(VtNetworkUtils::wakeOnLanPortKey);
}

QStringList TestNetworkResultTableView::shownIps() const
{
    QStringList ips;
    for (int row = 0; row < m_view->model()->rowCount(); ++row)
        ips << m_view->model()->index(row, 2).data().toString();
    return ips;
}

void TestNetworkResultTableView::selectRows(const QList<int> &proxyRows)
{
    m_view->clearSelection();
    for (int row : proxyRows)
        m_view->selectionModel()->select(m_view->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestNetworkResultTableView::setUpAndMenu()
{
    QStandardItemModel *model = m_view->sourceModel();
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ping"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("主机名"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ip地址"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("mac地址"));
    QCOMPARE(m_view->columnWidth(1), 300);
    QCOMPARE(m_view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_view->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList texts;
    for (QAction *action : m_view->contextMenu()->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"ping", "开机", "关机", "复制Ip地址", "复制Mac地址"}));
}

void TestNetworkResultTableView::addResultRule_data()
{
    QTest::addColumn<bool>("ping");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("status");
    QTest::newRow("answered, no name")
        << true << QStringLiteral("10.0.0.7") << true << QStringLiteral("在线");
    QTest::newRow("silent, no name") << false << QStringLiteral("10.0.0.7") << false << QString();
    QTest::newRow("silent, named")
        << false << QStringLiteral("stage-pc") << true << QStringLiteral(" 离线");
}

void TestNetworkResultTableView::addResultRule()
{
    QFETCH(bool, ping);
    QFETCH(QString, hostName);
    QFETCH(bool, added);
    QFETCH(QString, status);
    m_view->addResult(ping, hostName, QStringLiteral("10.0.0.7"),
                      QStringLiteral("00-1A-2B-3C-4D-5E"));
    QCOMPARE(m_view->model()->rowCount(), added ? 1 : 0);
    if (!added)
        return;
    const QModelIndex cell = m_view->model()->index(0, 0);
    QCOMPARE(cell.data().toString(), status);
    QCOMPARE(iconImage(cell.data(Qt::DecorationRole).value<QIcon>()),
             iconImage(ping ? ":/src/Icons/networkutiles/connect.png"
                            : ":/src/Icons/networkutiles/disconnect.png"));
    QCOMPARE(m_view->model()->index(0, 1).data().toString(), hostName);
    QCOMPARE(m_view->model()->index(0, 3).data().toString(), QStringLiteral("00-1A-2B-3C-4D-5E"));
}

void TestNetworkResultTableView::keepsNumericAddressOrder()
{
    for (const char *ip : {"10.0.0.20", "10.0.0.3", "10.0.0.100", "9.255.0.1", "10.0.0.9"})
        m_view->addResult(true, QStringLiteral("host"), QLatin1String(ip), QStringLiteral("m"));
    QCOMPARE(shownIps(),
             (QStringList{"9.255.0.1", "10.0.0.3", "10.0.0.9", "10.0.0.20", "10.0.0.100"}));
}

void TestNetworkResultTableView::filterOnAllColumns_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty") << QString() << QStringList{"10.0.0.1", "10.0.0.2", "192.168.1.5"};
    QTest::newRow("dots match anything")
        << QStringLiteral("192.168.1") << QStringList{"10.0.0.1", "192.168.1.5"};
    QTest::newRow("case-insensitive mac") << QStringLiteral("aa-bb") << QStringList{"10.0.0.2"};
    QTest::newRow("status column") << QStringLiteral("离线") << QStringList{"10.0.0.2"};
    QTest::newRow("invalid expression") << QStringLiteral("[") << QStringList{};
}

void TestNetworkResultTableView::filterOnAllColumns()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    m_view->addResult(true, QStringLiteral("pc-192-168-1"), QStringLiteral("10.0.0.1"),
                      QStringLiteral("00-11-22-33-44-55"));
    m_view->addResult(false, QStringLiteral("desk"), QStringLiteral("10.0.0.2"),
                      QStringLiteral("AA-BB-CC-DD-EE-FF"));
    m_view->addResult(true, QStringLiteral("wall"), QStringLiteral("192.168.1.5"),
                      QStringLiteral("00-00-00-00-00-01"));
    m_view->setFilter(filter);
    QCOMPARE(shownIps(), shown);
}

void TestNetworkResultTableView::copySelected()
{
    for (const char *ip : {"10.0.0.30", "10.0.0.4", "10.0.0.5"})
        m_view->addResult(true, QStringLiteral("h"), QLatin1String(ip),
                          QStringLiteral("MAC-") + QLatin1String(ip));
    selectRows({0, 2});
    m_view->copySelectedIps();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.4;10.0.0.30"));
    m_view->copySelectedMacs();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MAC-10.0.0.4;MAC-10.0.0.30"));
    m_view->clearSelection();
    m_view->copySelectedIps();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void TestNetworkResultTableView::pingSelectedChangesOnlyTheIcon()
{
    QTextBrowser browser;
    browser.setPlainText(QStringLiteral("old output"));
    m_view->setTextBrowser(&browser);
    m_commands.setResult(QStringLiteral("ping"),
                         RecordingSystemCommands::finishedResult(0, "2 packets transmitted\n"));
    m_view->addResult(false, QStringLiteral("named"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("00-1A-2B-3C-4D-5E"));
    selectRows({0});
    m_view->pingSelected();

    const QModelIndex cell = m_view->model()->index(0, 0);
    QCOMPARE(cell.data().toString(), QStringLiteral(" 离线"));
    QCOMPARE(iconImage(cell.data(Qt::DecorationRole).value<QIcon>()),
             iconImage(":/src/Icons/networkutiles/connect.png"));
    QCOMPARE(browser.toPlainText(), QStringLiteral("2 packets transmitted\n"));
    QCOMPARE(m_commands.calls().size(), 1);
    QCOMPARE(m_commands.calls().first().arguments.last(), QStringLiteral("127.0.0.1"));

    m_commands.setResult(QStringLiteral("ping"), RecordingSystemCommands::finishedResult(1));
    m_view->pingSelected();
    QCOMPARE(iconImage(cell.data(Qt::DecorationRole).value<QIcon>()),
             iconImage(":/src/Icons/networkutiles/disconnect.png"));
}

void TestNetworkResultTableView::powerActionsUseRowCells()
{
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    QSettings *settings = DecodeOperator::instance()->settings();
    settings->setValue(VtNetworkUtils::wakeOnLanAddressKey, QStringLiteral("127.0.0.1"));
    settings->setValue(VtNetworkUtils::wakeOnLanPortKey, receiver.localPort());
    settings->setValue(VtNetworkUtils::powerOffCommandKey, QStringList{"remote-off"});

    m_view->addResult(true, QStringLiteral("a"), QStringLiteral("10.0.0.8"),
                      QStringLiteral("00-1A-2B-3C-4D-5E"));
    selectRows({0});
    m_view->powerOnSelected();
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QByteArray packet(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(packet.data(), packet.size());
    QCOMPARE(packet.size(), 102);
    QCOMPARE(packet.mid(6, 6), QByteArray("\x00\x1a\x2b\x3c\x4d\x5e", 6));
    QCOMPARE(m_commands.calls().size(), 0);

    m_view->powerOffSelected();
    QCOMPARE(m_commands.calls().size(), 1);
    QCOMPARE(m_commands.calls().first().program, QStringLiteral("remote-off"));
    QCOMPARE(m_commands.calls().first().arguments, QStringList{"10.0.0.8"});
}

void TestNetworkResultTableView::clearResultsKeepsColumns()
{
    m_view->addResult(true, QStringLiteral("a"), QStringLiteral("10.0.0.8"), QStringLiteral("m"));
    m_view->clearResults();
    QCOMPARE(m_view->model()->rowCount(), 0);
    QCOMPARE(m_view->sourceModel()->columnCount(), 4);
    QCOMPARE(m_view->sourceModel()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("ip地址"));
    QCOMPARE(m_view->columnWidth(3), 250);
    // Sorting goes on after a clear.
    m_view->addResult(true, QStringLiteral("a"), QStringLiteral("10.0.0.10"), QStringLiteral("m"));
    m_view->addResult(true, QStringLiteral("a"), QStringLiteral("10.0.0.9"), QStringLiteral("m"));
    QCOMPARE(shownIps(), (QStringList{"10.0.0.9", "10.0.0.10"}));
}

QTEST_MAIN(TestNetworkResultTableView)
#include "test_NetworkResultTableView.moc"

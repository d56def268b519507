#include "NetworkResultTableView.h"

#include "NetworkResultSortFilterProxyModel.h"
#include "VtNetworkUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QStandardItemModel>
#include <QTextBrowser>

namespace {
const char kConnectIcon[] = ":/src/Icons/networkutiles/connect.png";
const char kDisconnectIcon[] = ":/src/Icons/networkutiles/disconnect.png";
const char kWaitIcon[] = ":/src/Icons/networkutiles/wait.png";
constexpr int kIpColumn = 2;
constexpr int kMacColumn = 3;
} // namespace

NetworkResultTableView::NetworkResultTableView(QWidget *parent)
    : QTableView(parent),
      m_headers({QStringLiteral("ping"), tr("主机名"), tr("ip地址"), tr("mac地址")}),
      m_model(new QStandardItemModel(this)), m_proxy(new NetworkResultSortFilterProxyModel(this)),
      m_menu(new QMenu(this))
{
    setUpColumns();
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    setModel(m_proxy);
    sortByColumn(kIpColumn, Qt::AscendingOrder);
    m_proxy->sort(kIpColumn, Qt::AscendingOrder);
    setColumnWidth(0, 80);
    setColumnWidth(1, 300);
    setColumnWidth(2, 150);
    setColumnWidth(3, 250);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked);

    setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu->addAction(QStringLiteral("ping"), this, &NetworkResultTableView::pingSelected);
    m_menu->addAction(tr("开机"), this, &NetworkResultTableView::powerOnSelected);
    m_menu->addAction(tr("关机"), this, &NetworkResultTableView::powerOffSelected);
    m_menu->addAction(tr("复制Ip地址"), this, &NetworkResultTableView::copySelectedIps);
    m_menu->addAction(tr("复制Mac地址"), this, &NetworkResultTableView::copySelectedMacs);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &) { m_menu->popup(QCursor::pos()); });
}

void NetworkResultTableView::setUpColumns()
{
    m_model->setColumnCount(m_headers.size());
    m_model->setHorizontalHeaderLabels(m_headers);
}

void NetworkResultTableView::addResult(bool ping, const QString &hostName, const QString &ip,
                                       const QString &macAddr)
{
    // No name found and no answer: nothing to show.
    if (VtNetworkUtils::isIPv4Address(hostName) && !ping)
        return;
    auto *status =
        ping ? new QStandardItem(QIcon(QLatin1String(kConnectIcon)), QStringLiteral("在线"))
             : new QStandardItem(QIcon(QLatin1String(kDisconnectIcon)), QStringLiteral(" 离线"));
    m_model->appendRow(
        {status, new QStandardItem(hostName), new QStandardItem(ip), new QStandardItem(macAddr)});
}

void NetworkResultTableView::clearResults()
{
    m_model->clear();
    setUpColumns();
    setColumnWidth(0, 80);
    setColumnWidth(1, 300);
    setColumnWidth(2, 150);
    setColumnWidth(3, 250);
}

void NetworkResultTableView::setFilter(const QString &text)
{
    m_proxy->setFilterRegularExpression(
        QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

void NetworkResultTableView::setTextBrowser(QTextBrowser *view)
{
    m_textBrowser = view;
}

QList<int> NetworkResultTableView::selectedSourceRows() const
{
    QList<int> rows;
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    for (const QModelIndex &index : selected)
    {
        if (index.column() == kIpColumn)
            rows << m_proxy->mapToSource(index).row();
    }
    return rows;
}

QString NetworkResultTableView::joinSelected(int column) const
{
    QStringList texts;
    for (int row : selectedSourceRows())
        texts << m_model->item(row, column)->text();
    return texts.join(QLatin1Char(';'));
}

void NetworkResultTableView::pingSelected()
{
    if (m_textBrowser)
        m_textBrowser->clear();
    // Rows may change while events are processed between the pings.
    QList<QPersistentModelIndex> cells;
    for (int row : selectedSourceRows())
        cells << QPersistentModelIndex(m_model->index(row, 0));
    for (const QPersistentModelIndex &cell : cells)
    {
        if (!cell.isValid())
            continue;
        const QString ip = m_model->index(cell.row(), kIpColumn).data().toString();
        m_model->setData(cell, QIcon(QLatin1String(kWaitIcon)), Qt::DecorationRole);
        QCoreApplication::processEvents();
        const bool reachable = VtNetworkUtils::pingWithOutput(ip, m_textBrowser);
        if (cell.isValid())
            m_model->setData(cell, QIcon(QLatin1String(reachable ? kConnectIcon : kDisconnectIcon)),
                             Qt::DecorationRole);
    }
}

void NetworkResultTableView::powerOnSelected()
{
    for (int row : selectedSourceRows())
        VtNetworkUtils::remotePower(m_model->item(row, kIpColumn)->text(),
                                    m_model->item(row, kMacColumn)->text(), false);
}

void NetworkResultTableView::powerOffSelected()
{
    for (int row : selectedSourceRows())
    {
        const QString ip = m_model->item(row, kIpColumn)->text();
        VtNetworkUtils::remotePower(ip, ip, true);
    }
}

void NetworkResultTableView::copySelectedIps()
{
    QApplication::clipboard()->setText(joinSelected(kIpColumn));
}

void NetworkResultTableView::copySelectedMacs()
{
    QApplication::clipboard()->setText(joinSelected(kMacColumn));
}

#include "NetworkManagerWidget.h"
#include "ui_NetworkManagerWidget.h"

#include "NetworkExplorer.h"
#include "NetworkResultTableView.h"
#include "VtNetworkUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

namespace {
const char kStartIcon[] = ":/src/Icons/networkutiles/start.png";
const char kStopIcon[] = ":/src/Icons/networkutiles/stop.png";
} // namespace

NetworkManagerWidget::NetworkManagerWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::NetworkManagerWidget)
{
    ui->setupUi(this);
    ui->result_list->horizontalHeader()->setCascadingSectionResizes(true);
    ui->result_list->horizontalHeader()->setHighlightSections(false);
    ui->result_list->verticalHeader()->setVisible(false);
    ui->result_list->setTextBrowser(ui->ping_result);

    ui->toolBar->setIconSize(QSize(25, 25));
    ui->actionControl->setIcon(QIcon(QLatin1String(kStartIcon)));
    ui->actionIp->setIcon(QIcon(QStringLiteral(":/src/Icons/networkutiles/ip_off.png")));
    connect(ui->actionIp, &QAction::triggered, this, &NetworkManagerWidget::onActionIpTriggered);
    connect(ui->actionControl, &QAction::triggered, this,
            &NetworkManagerWidget::onActionControlTriggered);

    ui->search_lineEdit->setTextMargins(0, 0, 22, 0);
    auto *searchLayout = new QHBoxLayout(ui->search_lineEdit);
    searchLayout->setContentsMargins(1, 1, 1, 1);
    searchLayout->addSpacerItem(new QSpacerItem(300, 20, QSizePolicy::Expanding));
    auto *searchButton = new QToolButton(ui->search_lineEdit);
    searchButton->setObjectName(QStringLiteral("search_button"));
    searchButton->setIcon(QIcon(QStringLiteral(":/src/Icons/search.png")));
    searchButton->setCursor(Qt::ArrowCursor);
    searchLayout->addWidget(searchButton);
    connect(searchButton, &QToolButton::clicked, this, &NetworkManagerWidget::onSearchBtnClicked);

    ui->actionControl->setData(true);
    ui->actionControl->setText(QStringLiteral("开始"));
    onActionIpTriggered();
    connect(ui->search_lineEdit, &QLineEdit::textEdited, ui->result_list,
            &NetworkResultTableView::setFilter);

    m_explorer = new NetworkExplorer(this);
    connect(m_explorer, &NetworkExplorer::signal_NetworkResult, this,
            &NetworkManagerWidget::onNetworkResult, Qt::QueuedConnection);
    connect(m_explorer, &NetworkExplorer::signal_ExploreFinished, this,
            &NetworkManagerWidget::onExploreFinished, Qt::QueuedConnection);
}

NetworkManagerWidget::~NetworkManagerWidget()
{
    // Ends a sweep and waits for its probes before the page goes.
    delete m_explorer;
    m_explorer = nullptr;
    delete ui;
}

QString NetworkManagerWidget::defaultRanges(const QStringList &localAddresses)
{
    QStringList ranges;
    for (const QString &address : localAddresses)
        ranges << address.left(address.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".1-254");
    return ranges.join(QLatin1Char(';'));
}

QStringList NetworkManagerWidget::addressesFromRanges(const QString &ranges)
{
    QStringList addresses;
    for (const QString &part : ranges.split(QLatin1Char(';'), Qt::KeepEmptyParts))
    {
        const int dot = part.lastIndexOf(QLatin1Char('.'));
        // An empty part or one without a dot names no address.
        if (dot < 0)
            continue;
        const QString prefix = part.left(dot);
        const QString tail = part.mid(dot + 1);
        const QStringList pieces = tail.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        if (pieces.size() == 1)
        {
            addresses << prefix + QLatin1Char('.') + pieces.first();
        }
        else if (pieces.size() == 2)
        {
            const uint from = pieces.at(0).toUInt();
            const uint to = qMin(pieces.at(1).toUInt(), kMaxRangeEnd);
            for (uint n = from; n <= to; ++n)
                addresses << prefix + QLatin1Char('.') + QString::number(n);
        }
    }
    return addresses;
}

void NetworkManagerWidget::onActionIpTriggered()
{
    ui->ip_lineEdit->setText(defaultRanges(VtNetworkUtils::localIPv4Addresses()));
}

void NetworkManagerWidget::onActionControlTriggered()
{
    const bool start = ui->actionControl->data().toBool();
    m_results = 0;
    if (start)
    {
        ui->result_list->clearResults();
        ui->actionControl->setText(QStringLiteral("结束"));
        ui->actionControl->setIcon(QIcon(QLatin1String(kStopIcon)));
        m_online = 0;
        ui->progressBar->setValue(0);
        ui->result_label->clear();
        const QStringList addresses = addressesFromRanges(ui->ip_lineEdit->text());
        m_total = addresses.size();
        m_explorer->startExplore(addresses);
    }
    else
    {
        ui->actionControl->setText(QStringLiteral("开始"));
        ui->actionControl->setIcon(QIcon(QLatin1String(kStartIcon)));
        m_total = 0;
        ui->progressBar->setValue(0);
        m_explorer->stopExplore();
        // Reports of the stopped sweep still queued for this page are dropped, so
        // that none of them lands in the table or ends a later sweep.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
    ui->actionControl->setData(!start);
}

void NetworkManagerWidget::onExploreFinished()
{
    if (ui->actionControl->data().toBool())
        return;
    const bool nothingFound = m_results == 0;
    onActionControlTriggered();
    // A sweep where nothing answered still ends with a word.
    if (nothingFound)
        ui->result_label->setText(tr("扫描结束，未发现设备。"));
}

void NetworkManagerWidget::onNetworkResult(bool ping, QString hostName, QString ip, QString macAddr)
{
    if (ping)
        ++m_online;
    ui->result_label->setText(QStringLiteral("%1 ").arg(m_online) + tr("在线, ") +
                              QStringLiteral("%1 ").arg(m_total - m_online) + tr("离线。"));
    ++m_results;
    const int progress = m_total > 0 ? int(m_results * 100.0 / m_total) : 0;
    ui->progressBar->setValue(progress);
    qDebug() << "network result" << m_results << "of" << m_total << "progress" << progress;
    ui->result_list->addResult(ping, hostName, ip, macAddr);
}

void NetworkManagerWidget::onSearchBtnClicked()
{
    ui->result_list->setFilter(ui->search_lineEdit->text());
}

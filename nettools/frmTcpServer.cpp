#include "frmTcpServer.h"
#include "ui_frmTcpServer.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"
#include "TcpServer.h"
#include "VtNetworkUtils.h"

#include <QTimer>

frmTcpServer::frmTcpServer(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmTcpServer), m_log(nullptr, ConsoleLog::NetworkForm),
      m_options(ConsoleSettings::HexSendTcpServer, ConsoleSettings::HexReceiveTcpServer,
                ConsoleSettings::AsciiTcpServer, ConsoleSettings::DebugTcpServer,
                ConsoleSettings::AutoSendTcpServer, ConsoleSettings::IntervalTcpServer)
{
    ui->setupUi(this);
    m_log.setView(ui->txtMain);
    m_log.setTail(ConsoleSettings::LogTailChars);
    initForm();
    initConfig();
}

frmTcpServer::~frmTcpServer()
{
    // The clients' last notices must not reach a page that is going away.
    tcpServer->disconnect(this);
    delete ui;
}

void frmTcpServer::initForm()
{
    NetConsoleOptions::initForm(this);
    m_listening = false;
    sendCount = 0;
    receiveCount = 0;

    tcpServer = new TcpServer(this);
    connect(tcpServer, &TcpServer::clientConnected, this, &frmTcpServer::clientConnected);
    connect(tcpServer, &TcpServer::clientDisconnected, this, &frmTcpServer::clientDisconnected);
    connect(tcpServer, &TcpServer::sendData, this, &frmTcpServer::sendData);
    connect(tcpServer, &TcpServer::receiveData, this, &frmTcpServer::receiveData);
    // The counter is captioned in bytes: it counts what arrived, not the decoded text.
    connect(tcpServer, &TcpServer::receivedBytes, this, [this](int count) {
        receiveCount += count;
        ui->btnReceiveCount->setText(QStringLiteral("清空接收 : %1 字节").arg(receiveCount));
    });

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmTcpServer::on_btnSend_clicked);

    const QStringList addresses = VtNetworkUtils::localIPv4Addresses();
    ui->cboxListenIP->addItems(addresses);
    if (!addresses.contains(QStringLiteral("127.0.0.1")))
        ui->cboxListenIP->addItem(QStringLiteral("127.0.0.1"));
}

void frmTcpServer::initConfig()
{
    m_options.load(this, [this] { saveConfig(); });

    ConsoleCodec::selectText(ui->cboxListenIP, ConsoleSettings::TcpListenIP);
    connect(ui->cboxListenIP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmTcpServer::saveConfig);
    ui->txtListenPort->setText(QString::number(ConsoleSettings::TcpListenPort));
    connect(ui->txtListenPort, &QLineEdit::textChanged, this, &frmTcpServer::saveConfig);
    ui->ckSelectAll->setChecked(ConsoleSettings::SelectAllTcpServer);
    connect(ui->ckSelectAll, &QCheckBox::stateChanged, this, &frmTcpServer::saveConfig);

    changeTimer();
}

void frmTcpServer::saveConfig()
{
    m_options.store(this);
    ConsoleSettings::TcpListenIP = ui->cboxListenIP->currentText();
    ConsoleSettings::TcpListenPort = ConsoleCodec::toInt(ui->txtListenPort->text());
    ConsoleSettings::SelectAllTcpServer = ui->ckSelectAll->isChecked();
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmTcpServer::changeTimer()
{
    ConsoleCodec::alignTimer(timer, m_options.interval(), m_options.autoSend());
}

void frmTcpServer::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmTcpServer::updateCount()
{
    ui->labCount->setText(QStringLiteral("共 %1 个客户端").arg(ui->listWidget->count()));
}

void frmTcpServer::clientConnected(const QString &ip, int port)
{
    ui->listWidget->addItem(QStringLiteral("%1:%2").arg(ip).arg(port));
    updateCount();
}

void frmTcpServer::clientDisconnected(const QString &ip, int port)
{
    const QString text = QStringLiteral("%1:%2").arg(ip).arg(port);
    for (int row = 0; row < ui->listWidget->count(); ++row)
    {
        if (ui->listWidget->item(row)->text() == text)
        {
            delete ui->listWidget->takeItem(row);
            break;
        }
    }
    updateCount();
}

void frmTcpServer::sendData(const QString &ip, int port, const QString &data)
{
    const bool leaving =
        data.contains(QStringLiteral("下线")) || data.contains(QStringLiteral("离线"));
    append(leaving ? 1 : 0, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(data));
}

void frmTcpServer::receiveData(const QString &ip, int port, const QString &data)
{
    append(1, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(data));
}

void frmTcpServer::on_btnListen_clicked()
{
    if (!m_listening)
    {
        m_listening = tcpServer->start();
        if (m_listening)
        {
            append(0, QStringLiteral("监听成功"));
            ui->btnListen->setText(QStringLiteral("关闭"));
        }
    }
    else
    {
        m_listening = false;
        tcpServer->stop();
        ui->btnListen->setText(QStringLiteral("监听"));
    }
}

void frmTcpServer::on_btnSave_clicked()
{
    ConsoleSettings::saveReceivedData(m_log.text());
    on_btnClear_clicked();
}

void frmTcpServer::on_btnClear_clicked()
{
    append(0, QString(), true);
}

void frmTcpServer::on_btnSend_clicked()
{
    const QString data = ui->cboxData->currentText();
    if (!m_listening || data.isEmpty())
        return;

    // The counter is captioned in bytes: it counts what went to the clients.
    qint64 written = 0;
    if (ui->ckSelectAll->isChecked())
    {
        written = tcpServer->writeData(data);
    }
    else if (QListWidgetItem *item = ui->listWidget->currentItem())
    {
        QString ip;
        int port = 0;
        if (ConsoleCodec::splitPeer(item->text(), &ip, &port))
            written = tcpServer->writeData(ip, port, data);
    }
    sendCount += int(written);
    ui->btnSendCount->setText(QStringLiteral("清空发送 : %1 字节").arg(sendCount));
}

void frmTcpServer::on_btnClose_clicked()
{
    if (ui->ckSelectAll->isChecked())
    {
        tcpServer->remove();
        return;
    }
    QListWidgetItem *item = ui->listWidget->currentItem();
    QString ip;
    int port = 0;
    if (item && ConsoleCodec::splitPeer(item->text(), &ip, &port))
        tcpServer->remove(ip, port);
}

void frmTcpServer::on_btnSendCount_clicked()
{
    sendCount = 0;
    ui->btnSendCount->setText(QStringLiteral("清空发送 : 0 字节"));
}

void frmTcpServer::on_btnReceiveCount_clicked()
{
    receiveCount = 0;
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : 0 字节"));
}

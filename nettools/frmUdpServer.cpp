#include "frmUdpServer.h"
#include "ui_frmUdpServer.h"

#include "ConsoleCodec.h"
#include "ConsoleDrain.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"
#include "VtNetworkUtils.h"

#include <QTimer>
#include <QUdpSocket>

frmUdpServer::frmUdpServer(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmUdpServer), m_log(nullptr, ConsoleLog::NetworkForm),
      m_options(ConsoleSettings::HexSendUdpServer, ConsoleSettings::HexReceiveUdpServer,
                ConsoleSettings::AsciiUdpServer, ConsoleSettings::DebugUdpServer,
                ConsoleSettings::AutoSendUdpServer, ConsoleSettings::IntervalUdpServer)
{
    ui->setupUi(this);
    m_log.setView(ui->txtMain);
    m_log.setTail(ConsoleSettings::LogTailChars);
    initForm();
    initConfig();
}

frmUdpServer::~frmUdpServer()
{
    delete ui;
}

void frmUdpServer::initForm()
{
    NetConsoleOptions::initForm(this);

    socket = new QUdpSocket(this);
    connect(socket, &QIODevice::readyRead, this, &frmUdpServer::readData);
    m_drain = new ConsoleDrain([this] { return readSlice(); }, this);
    sendCount = 0;
    receiveCount = 0;
    m_listening = false;

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmUdpServer::on_btnSend_clicked);

    const QStringList addresses = VtNetworkUtils::localIPv4Addresses();
    ui->cboxListenIP->addItems(addresses);
    if (!addresses.contains(QStringLiteral("127.0.0.1")))
        ui->cboxListenIP->addItem(QStringLiteral("127.0.0.1"));
}

void frmUdpServer::initConfig()
{
    m_options.load(this, [this] { saveConfig(); });

    ConsoleCodec::selectText(ui->cboxListenIP, ConsoleSettings::UdpListenIP);
    connect(ui->cboxListenIP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmUdpServer::saveConfig);
    ui->txtListenPort->setText(QString::number(ConsoleSettings::UdpListenPort));
    connect(ui->txtListenPort, &QLineEdit::textChanged, this, &frmUdpServer::saveConfig);
    ui->ckSelectAll->setChecked(ConsoleSettings::SelectAllUdpServer);
    connect(ui->ckSelectAll, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);

    changeTimer();
}

void frmUdpServer::saveConfig()
{
    m_options.store(this);
    ConsoleSettings::UdpListenIP = ui->cboxListenIP->currentText();
    ConsoleSettings::UdpListenPort = ConsoleCodec::toInt(ui->txtListenPort->text());
    ConsoleSettings::SelectAllUdpServer = ui->ckSelectAll->isChecked();
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmUdpServer::changeTimer()
{
    ConsoleCodec::alignTimer(timer, m_options.interval(), m_options.autoSend());
}

void frmUdpServer::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmUdpServer::readData()
{
    m_drain->wake();
}

bool frmUdpServer::readSlice()
{
    const bool more = m_options.readSlice(
        socket, receiveCount,
        [this](const QString &ip, int port, const QString &text) {
            append(1, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(text));
            clientConnected(ip, port);
        },
        [this](const QString &ip, int port, const QString &reply) { sendData(ip, port, reply); });
    ui->btnReceiveCount->setText(QStringLiteral("接收 : %1 字节").arg(receiveCount));
    return more;
}

void frmUdpServer::sendData(const QString &ip, int port, const QString &data)
{
    sendCount += m_options.sendDatagram(socket, ip, port, data);
    ui->btnSendCount->setText(QStringLiteral("清空发送 : %1 字节").arg(sendCount));
    append(0, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(data));
}

void frmUdpServer::clientConnected(const QString &ip, int port)
{
    const QString text = QStringLiteral("%1:%2").arg(ip).arg(port);
    for (int row = 0; row < ui->listWidget->count(); ++row)
    {
        if (ui->listWidget->item(row)->text() == text)
            return;
    }
    ui->listWidget->addItem(text);
    ui->labCount->setText(QStringLiteral("共 %1 个客户端").arg(ui->listWidget->count()));
}

void frmUdpServer::on_btnListen_clicked()
{
    if (!m_listening)
    {
        const QHostAddress address(ConsoleSettings::UdpListenIP);
        // A listen address that does not parse would mean every interface.
        if (address.isNull() || !socket->bind(address, quint16(ConsoleSettings::UdpListenPort)))
            return;
        NetConsoleOptions::setReceiveBuffer(socket);
        m_listening = true;
        ui->btnListen->setText(QStringLiteral("关闭"));
        append(0, QStringLiteral("监听成功"));
    }
    else
    {
        socket->abort();
        m_listening = false;
        ui->btnListen->setText(QStringLiteral("监听"));
    }
}

void frmUdpServer::on_btnSave_clicked()
{
    ConsoleSettings::saveReceivedData(m_log.text());
    on_btnClear_clicked();
}

void frmUdpServer::on_btnClear_clicked()
{
    append(0, QString(), true);
}

void frmUdpServer::on_btnSend_clicked()
{
    const QString data = ui->cboxData->currentText();
    if (data.isEmpty())
        return;
    QStringList peers;
    if (ui->ckSelectAll->isChecked())
    {
        for (int row = 0; row < ui->listWidget->count(); ++row)
            peers << ui->listWidget->item(row)->text();
    }
    else if (QListWidgetItem *item = ui->listWidget->currentItem())
    {
        peers << item->text();
    }
    for (const QString &peer : peers)
    {
        QString ip;
        int port = 0;
        if (ConsoleCodec::splitPeer(peer, &ip, &port))
            sendData(ip, port, data);
    }
}

void frmUdpServer::on_btnSendCount_clicked()
{
    sendCount = 0;
    ui->btnSendCount->setText(QStringLiteral("清空发送 : 0 字节"));
}

void frmUdpServer::on_btnReceiveCount_clicked()
{
    receiveCount = 0;
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : 0 字节"));
}

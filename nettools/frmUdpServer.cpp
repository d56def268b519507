#include "frmUdpServer.h"
#include "ui_frmUdpServer.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"
#include "VtNetworkUtils.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

frmUdpServer::frmUdpServer(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmUdpServer), m_log(nullptr, ConsoleLog::NetworkForm)
{
    ui->setupUi(this);
    m_log = ConsoleLog(ui->txtMain, ConsoleLog::NetworkForm);
    initForm();
    initConfig();
}

frmUdpServer::~frmUdpServer()
{
    delete ui;
}

void frmUdpServer::initForm()
{
    ui->ckDebug->setVisible(false);
    ui->ckAscii->setVisible(false);

    socket = new QUdpSocket(this);
    connect(socket, &QIODevice::readyRead, this, &frmUdpServer::readData);
    sendCount = 0;
    receiveCount = 0;
    m_listening = false;

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmUdpServer::on_btnSend_clicked);

    ui->cboxInterval->addItems(ConsoleSettings::intervals);
    ui->cboxData->addItems(ConsoleSettings::netSendList);

    const QStringList addresses = VtNetworkUtils::localIPv4Addresses();
    ui->cboxListenIP->addItems(addresses);
    if (!addresses.contains(QStringLiteral("127.0.0.1")))
        ui->cboxListenIP->addItem(QStringLiteral("127.0.0.1"));
}

void frmUdpServer::initConfig()
{
    ui->ckHexSend->setChecked(ConsoleSettings::HexSendUdpServer);
    connect(ui->ckHexSend, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);
    ui->ckHexReceive->setChecked(ConsoleSettings::HexReceiveUdpServer);
    connect(ui->ckHexReceive, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);
    ui->ckAscii->setChecked(ConsoleSettings::AsciiUdpServer);
    connect(ui->ckAscii, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);
    ui->ckDebug->setChecked(ConsoleSettings::DebugUdpServer);
    connect(ui->ckDebug, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);
    ui->ckAutoSend->setChecked(ConsoleSettings::AutoSendUdpServer);
    connect(ui->ckAutoSend, &QCheckBox::stateChanged, this, &frmUdpServer::saveConfig);

    ConsoleCodec::selectText(ui->cboxInterval, QString::number(ConsoleSettings::IntervalUdpServer));
    connect(ui->cboxInterval, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmUdpServer::saveConfig);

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
    ConsoleSettings::HexSendUdpServer = ui->ckHexSend->isChecked();
    ConsoleSettings::HexReceiveUdpServer = ui->ckHexReceive->isChecked();
    ConsoleSettings::AsciiUdpServer = ui->ckAscii->isChecked();
    ConsoleSettings::DebugUdpServer = ui->ckDebug->isChecked();
    ConsoleSettings::AutoSendUdpServer = ui->ckAutoSend->isChecked();
    ConsoleSettings::IntervalUdpServer = ConsoleCodec::toInt(ui->cboxInterval->currentText());
    ConsoleSettings::UdpListenIP = ui->cboxListenIP->currentText();
    ConsoleSettings::UdpListenPort = ConsoleCodec::toInt(ui->txtListenPort->text());
    ConsoleSettings::SelectAllUdpServer = ui->ckSelectAll->isChecked();
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmUdpServer::changeTimer()
{
    ConsoleCodec::alignTimer(timer, ConsoleSettings::IntervalUdpServer,
                             ConsoleSettings::AutoSendUdpServer);
}

void frmUdpServer::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmUdpServer::readData()
{
    while (socket->hasPendingDatagrams())
    {
        const QNetworkDatagram datagram = socket->receiveDatagram(socket->pendingDatagramSize());
        const QByteArray data = datagram.data();
        const QString text = ConsoleCodec::toText(data, ConsoleSettings::HexReceiveUdpServer,
                                                  ConsoleSettings::AsciiUdpServer);
        receiveCount += data.size();
        const QString ip = ConsoleCodec::peerText(datagram.senderAddress().toString());
        const int port = datagram.senderPort();
        if (ip.isEmpty())
            continue;
        append(1, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(text));
        clientConnected(ip, port);

        if (!ConsoleSettings::DebugUdpServer)
            continue;
        const int index = ConsoleCodec::deviceKeyIndex(text, ConsoleSettings::netDeviceKeys, false);
        if (index >= 0 && index < ConsoleSettings::netDeviceReplies.size())
            sendData(ip, port, ConsoleSettings::netDeviceReplies.at(index));
    }
    ui->btnReceiveCount->setText(QStringLiteral("接收 : %1 字节").arg(receiveCount));
}

void frmUdpServer::sendData(const QString &ip, int port, const QString &data)
{
    const QByteArray bytes = ConsoleCodec::toBytes(data, ConsoleSettings::HexSendUdpServer,
                                                   ConsoleSettings::AsciiUdpServer);
    socket->writeDatagram(bytes, QHostAddress(ip), quint16(port));
    sendCount += bytes.size();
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
    ConsoleSettings::saveReceivedData(ui->txtMain->toPlainText());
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

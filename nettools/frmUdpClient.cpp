#include "frmUdpClient.h"
#include "ui_frmUdpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

frmUdpClient::frmUdpClient(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmUdpClient), m_log(nullptr, ConsoleLog::NetworkForm)
{
    ui->setupUi(this);
    m_log = ConsoleLog(ui->txtMain, ConsoleLog::NetworkForm);
    initForm();
    initConfig();
}

frmUdpClient::~frmUdpClient()
{
    delete ui;
}

quint16 frmUdpClient::localPort() const
{
    return socket->localPort();
}

void frmUdpClient::initForm()
{
    ui->ckDebug->setVisible(false);
    ui->ckAscii->setVisible(false);

    socket = new QUdpSocket(this);
    connect(socket, &QIODevice::readyRead, this, &frmUdpClient::readData);
    sendCount = 0;
    receiveCount = 0;

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmUdpClient::on_btnSend_clicked);

    ui->cboxInterval->addItems(ConsoleSettings::intervals);
    ui->cboxData->addItems(ConsoleSettings::netSendList);
}

void frmUdpClient::initConfig()
{
    ui->ckHexSend->setChecked(ConsoleSettings::HexSendUdpClient);
    connect(ui->ckHexSend, &QCheckBox::stateChanged, this, &frmUdpClient::saveConfig);
    ui->ckHexReceive->setChecked(ConsoleSettings::HexReceiveUdpClient);
    connect(ui->ckHexReceive, &QCheckBox::stateChanged, this, &frmUdpClient::saveConfig);
    ui->ckAscii->setChecked(ConsoleSettings::AsciiUdpClient);
    connect(ui->ckAscii, &QCheckBox::stateChanged, this, &frmUdpClient::saveConfig);
    ui->ckDebug->setChecked(ConsoleSettings::DebugUdpClient);
    connect(ui->ckDebug, &QCheckBox::stateChanged, this, &frmUdpClient::saveConfig);
    ui->ckAutoSend->setChecked(ConsoleSettings::AutoSendUdpClient);
    connect(ui->ckAutoSend, &QCheckBox::stateChanged, this, &frmUdpClient::saveConfig);

    ConsoleCodec::selectText(ui->cboxInterval, QString::number(ConsoleSettings::IntervalUdpClient));
    connect(ui->cboxInterval, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmUdpClient::saveConfig);

    ui->txtServerIP->setText(ConsoleSettings::UdpServerIP);
    connect(ui->txtServerIP, &QLineEdit::textChanged, this, &frmUdpClient::saveConfig);
    ui->txtServerPort->setText(QString::number(ConsoleSettings::UdpServerPort));
    connect(ui->txtServerPort, &QLineEdit::textChanged, this, &frmUdpClient::saveConfig);

    changeTimer();
}

void frmUdpClient::saveConfig()
{
    ConsoleSettings::HexSendUdpClient = ui->ckHexSend->isChecked();
    ConsoleSettings::HexReceiveUdpClient = ui->ckHexReceive->isChecked();
    ConsoleSettings::AsciiUdpClient = ui->ckAscii->isChecked();
    ConsoleSettings::DebugUdpClient = ui->ckDebug->isChecked();
    ConsoleSettings::AutoSendUdpClient = ui->ckAutoSend->isChecked();
    ConsoleSettings::IntervalUdpClient = ConsoleCodec::toInt(ui->cboxInterval->currentText());
    ConsoleSettings::UdpServerIP = ui->txtServerIP->text().trimmed();
    ConsoleSettings::UdpServerPort = ConsoleCodec::toInt(ui->txtServerPort->text());
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmUdpClient::changeTimer()
{
    ConsoleCodec::alignTimer(timer, ConsoleSettings::IntervalUdpClient,
                             ConsoleSettings::AutoSendUdpClient);
}

void frmUdpClient::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmUdpClient::readData()
{
    while (socket->hasPendingDatagrams())
    {
        const QNetworkDatagram datagram = socket->receiveDatagram(socket->pendingDatagramSize());
        const QByteArray data = datagram.data();
        const QString text = ConsoleCodec::toText(data, ConsoleSettings::HexReceiveUdpClient,
                                                  ConsoleSettings::AsciiUdpClient);
        receiveCount += data.size();
        const QString ip = ConsoleCodec::peerText(datagram.senderAddress().toString());
        const int port = datagram.senderPort();
        if (ip.isEmpty())
            continue;
        append(1, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(text));

        if (!ConsoleSettings::DebugUdpClient)
            continue;
        const int index = ConsoleCodec::deviceKeyIndex(text, ConsoleSettings::netDeviceKeys, false);
        if (index >= 0 && index < ConsoleSettings::netDeviceReplies.size())
            sendData(ip, port, ConsoleSettings::netDeviceReplies.at(index));
    }
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : %1 字节").arg(receiveCount));
}

void frmUdpClient::sendData(const QString &ip, int port, const QString &data)
{
    const QByteArray bytes = ConsoleCodec::toBytes(data, ConsoleSettings::HexSendUdpClient,
                                                   ConsoleSettings::AsciiUdpClient);
    socket->writeDatagram(bytes, QHostAddress(ip), quint16(port));
    sendCount += bytes.size();
    ui->btnSendCount->setText(QStringLiteral("清空发送 : %1 字节").arg(sendCount));
    append(0, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(data));
}

void frmUdpClient::on_btnSave_clicked()
{
    ConsoleSettings::saveReceivedData(ui->txtMain->toPlainText());
    on_btnClear_clicked();
}

void frmUdpClient::on_btnClear_clicked()
{
    append(0, QString(), true);
}

void frmUdpClient::on_btnSend_clicked()
{
    const QString data = ui->cboxData->currentText();
    if (data.isEmpty())
        return;
    sendData(ConsoleSettings::UdpServerIP, ConsoleSettings::UdpServerPort, data);
}

void frmUdpClient::on_btnSendCount_clicked()
{
    sendCount = 0;
    ui->btnSendCount->setText(QStringLiteral("清空发送 : 0 字节"));
}

void frmUdpClient::on_btnReceiveCount_clicked()
{
    receiveCount = 0;
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : 0 字节"));
}

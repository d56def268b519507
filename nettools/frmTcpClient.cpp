#include "frmTcpClient.h"
#include "ui_frmTcpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"

#include <QTcpSocket>
#include <QTimer>

frmTcpClient::frmTcpClient(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmTcpClient), m_log(nullptr, ConsoleLog::NetworkForm)
{
    ui->setupUi(this);
    m_log = ConsoleLog(ui->txtMain, ConsoleLog::NetworkForm);
    initForm();
    initConfig();
}

frmTcpClient::~frmTcpClient()
{
    // No disconnect steps on a page that is going away.
    socket->disconnect(this);
    socket->abort();
    delete ui;
}

void frmTcpClient::initForm()
{
    ui->ckDebug->setVisible(false);
    ui->ckAscii->setVisible(false);

    m_connected = false;
    sendCount = 0;
    receiveCount = 0;

    socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::connected, this, &frmTcpClient::connected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &frmTcpClient::disconnected);
    connect(socket, &QAbstractSocket::disconnected, this, &frmTcpClient::disconnected);
    connect(socket, &QIODevice::readyRead, this, &frmTcpClient::readData);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmTcpClient::on_btnSend_clicked);

    ui->cboxInterval->addItems(ConsoleSettings::intervals);
    ui->cboxData->addItems(ConsoleSettings::netSendList);
}

void frmTcpClient::initConfig()
{
    ui->ckHexSend->setChecked(ConsoleSettings::HexSendTcpClient);
    connect(ui->ckHexSend, &QCheckBox::stateChanged, this, &frmTcpClient::saveConfig);
    ui->ckHexReceive->setChecked(ConsoleSettings::HexReceiveTcpClient);
    connect(ui->ckHexReceive, &QCheckBox::stateChanged, this, &frmTcpClient::saveConfig);
    ui->ckAscii->setChecked(ConsoleSettings::AsciiTcpClient);
    connect(ui->ckAscii, &QCheckBox::stateChanged, this, &frmTcpClient::saveConfig);
    ui->ckDebug->setChecked(ConsoleSettings::DebugTcpClient);
    connect(ui->ckDebug, &QCheckBox::stateChanged, this, &frmTcpClient::saveConfig);
    ui->ckAutoSend->setChecked(ConsoleSettings::AutoSendTcpClient);
    connect(ui->ckAutoSend, &QCheckBox::stateChanged, this, &frmTcpClient::saveConfig);

    ConsoleCodec::selectText(ui->cboxInterval, QString::number(ConsoleSettings::IntervalTcpClient));
    connect(ui->cboxInterval, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmTcpClient::saveConfig);

    ui->txtServerIP->setText(ConsoleSettings::TcpServerIP);
    connect(ui->txtServerIP, &QLineEdit::textChanged, this, &frmTcpClient::saveConfig);
    ui->txtServerPort->setText(QString::number(ConsoleSettings::TcpServerPort));
    connect(ui->txtServerPort, &QLineEdit::textChanged, this, &frmTcpClient::saveConfig);

    changeTimer();
}

void frmTcpClient::saveConfig()
{
    ConsoleSettings::HexSendTcpClient = ui->ckHexSend->isChecked();
    ConsoleSettings::HexReceiveTcpClient = ui->ckHexReceive->isChecked();
    ConsoleSettings::AsciiTcpClient = ui->ckAscii->isChecked();
    ConsoleSettings::DebugTcpClient = ui->ckDebug->isChecked();
    ConsoleSettings::AutoSendTcpClient = ui->ckAutoSend->isChecked();
    ConsoleSettings::IntervalTcpClient = ConsoleCodec::toInt(ui->cboxInterval->currentText());
    ConsoleSettings::TcpServerIP = ui->txtServerIP->text().trimmed();
    ConsoleSettings::TcpServerPort = ConsoleCodec::toInt(ui->txtServerPort->text());
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmTcpClient::changeTimer()
{
    ConsoleCodec::alignTimer(timer, ConsoleSettings::IntervalTcpClient,
                             ConsoleSettings::AutoSendTcpClient);
}

void frmTcpClient::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmTcpClient::connected()
{
    m_connected = true;
    ui->btnConnect->setText(QStringLiteral("断开"));
    append(0, QStringLiteral("服务器连接"));
}

void frmTcpClient::disconnected()
{
    m_connected = false;
    socket->abort();
    ui->btnConnect->setText(QStringLiteral("连接"));
    append(1, QStringLiteral("服务器断开"));
}

void frmTcpClient::readData()
{
    const QByteArray data = socket->readAll();
    if (data.isEmpty())
        return;
    const QString text =
        ConsoleCodec::toText(data, ui->ckHexReceive->isChecked(), ui->ckAscii->isChecked());
    receiveCount += data.size();
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : %1 字节").arg(receiveCount));
    append(1, text);

    if (!ConsoleSettings::DebugTcpClient)
        return;
    const int index = ConsoleCodec::deviceKeyIndex(text, ConsoleSettings::netDeviceKeys, false);
    if (index >= 0 && index < ConsoleSettings::netDeviceReplies.size())
        sendData(ConsoleSettings::netDeviceReplies.at(index));
}

void frmTcpClient::sendData(const QString &data)
{
    const QByteArray bytes =
        ConsoleCodec::toBytes(data, ui->ckHexSend->isChecked(), ui->ckAscii->isChecked());
    socket->write(bytes);
    sendCount += bytes.size();
    ui->btnSendCount->setText(QStringLiteral("清空发送 : %1 字节").arg(sendCount));
    append(0, data);
}

void frmTcpClient::on_btnConnect_clicked()
{
    const bool wasConnected = m_connected;
    socket->abort();
    if (!wasConnected)
        socket->connectToHost(ConsoleSettings::TcpServerIP,
                              quint16(ConsoleSettings::TcpServerPort));
}

void frmTcpClient::on_btnSave_clicked()
{
    ConsoleSettings::saveReceivedData(ui->txtMain->toPlainText());
    on_btnClear_clicked();
}

void frmTcpClient::on_btnClear_clicked()
{
    append(0, QString(), true);
}

void frmTcpClient::on_btnSend_clicked()
{
    if (!m_connected)
        return;
    const QString data = ui->cboxData->currentText();
    if (!data.isEmpty())
        sendData(data);
}

void frmTcpClient::on_btnSendCount_clicked()
{
    sendCount = 0;
    ui->btnSendCount->setText(QStringLiteral("清空发送 : 0 字节"));
}

void frmTcpClient::on_btnReceiveCount_clicked()
{
    receiveCount = 0;
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : 0 字节"));
}

#include "frmUdpClient.h"
#include "ui_frmUdpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleDrain.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"

#include <QTimer>
#include <QUdpSocket>

frmUdpClient::frmUdpClient(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmUdpClient), m_log(nullptr, ConsoleLog::NetworkForm),
      m_options(ConsoleSettings::HexSendUdpClient, ConsoleSettings::HexReceiveUdpClient,
                ConsoleSettings::AsciiUdpClient, ConsoleSettings::DebugUdpClient,
                ConsoleSettings::AutoSendUdpClient, ConsoleSettings::IntervalUdpClient)
{
    ui->setupUi(this);
    m_log.setView(ui->txtMain);
    m_log.setTail(ConsoleSettings::LogTailChars);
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
    NetConsoleOptions::initForm(this);

    socket = new QUdpSocket(this);
    connect(socket, &QIODevice::readyRead, this, &frmUdpClient::readData);
    m_drain = new ConsoleDrain([this] { return readSlice(); }, this);
    sendCount = 0;
    receiveCount = 0;

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmUdpClient::on_btnSend_clicked);
}

void frmUdpClient::initConfig()
{
    m_options.load(this, [this] { saveConfig(); });

    ui->txtServerIP->setText(ConsoleSettings::UdpServerIP);
    connect(ui->txtServerIP, &QLineEdit::textChanged, this, &frmUdpClient::saveConfig);
    ui->txtServerPort->setText(QString::number(ConsoleSettings::UdpServerPort));
    connect(ui->txtServerPort, &QLineEdit::textChanged, this, &frmUdpClient::saveConfig);

    changeTimer();
}

void frmUdpClient::saveConfig()
{
    m_options.store(this);
    ConsoleSettings::UdpServerIP = ui->txtServerIP->text().trimmed();
    ConsoleSettings::UdpServerPort = ConsoleCodec::toInt(ui->txtServerPort->text());
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmUdpClient::changeTimer()
{
    ConsoleCodec::alignTimer(timer, m_options.interval(), m_options.autoSend());
}

void frmUdpClient::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmUdpClient::readData()
{
    m_drain->wake();
}

bool frmUdpClient::readSlice()
{
    const bool more = m_options.readSlice(
        socket, receiveCount,
        [this](const QString &ip, int port, const QString &text) {
            append(1, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(text));
        },
        [this](const QString &ip, int port, const QString &reply) { sendData(ip, port, reply); });
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : %1 字节").arg(receiveCount));
    return more;
}

void frmUdpClient::sendData(const QString &ip, int port, const QString &data)
{
    sendCount += m_options.sendDatagram(socket, ip, port, data);
    // The first datagram binds the socket; answers may come in bursts.
    NetConsoleOptions::setReceiveBuffer(socket);
    ui->btnSendCount->setText(QStringLiteral("清空发送 : %1 字节").arg(sendCount));
    append(0, QStringLiteral("[%1:%2] %3").arg(ip).arg(port).arg(data));
}

void frmUdpClient::on_btnSave_clicked()
{
    ConsoleSettings::saveReceivedData(m_log.text());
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

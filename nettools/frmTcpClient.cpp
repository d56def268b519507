#include "frmTcpClient.h"
#include "ui_frmTcpClient.h"

#include "ConsoleCodec.h"
#include "ConsoleDrain.h"
#include "ConsoleSettings.h"
#include "NetConsoleOptions.h"

#include <QTcpSocket>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>

frmTcpClient::frmTcpClient(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmTcpClient), m_log(nullptr, ConsoleLog::NetworkForm),
      m_options(ConsoleSettings::HexSendTcpClient, ConsoleSettings::HexReceiveTcpClient,
                ConsoleSettings::AsciiTcpClient, ConsoleSettings::DebugTcpClient,
                ConsoleSettings::AutoSendTcpClient, ConsoleSettings::IntervalTcpClient)
{
    ui->setupUi(this);
    m_log.setView(ui->txtMain);
    m_log.setTail(ConsoleSettings::LogTailChars);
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
    NetConsoleOptions::initForm(this);

    m_connected = false;
    sendCount = 0;
    receiveCount = 0;

    socket = new QTcpSocket(this);
    // What waits unread stays bounded; a faster server is held back by TCP.
    socket->setReadBufferSize(ConsoleDrain::kBufferBytes);
    m_drain = new ConsoleDrain([this] { return readSlice(); }, this);
    connect(socket, &QAbstractSocket::connected, this, &frmTcpClient::connected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &frmTcpClient::disconnected);
    connect(socket, &QAbstractSocket::disconnected, this, &frmTcpClient::disconnected);
    connect(socket, &QIODevice::readyRead, this, &frmTcpClient::readData);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmTcpClient::on_btnSend_clicked);
}

void frmTcpClient::initConfig()
{
    m_options.load(this, [this] { saveConfig(); });

    ui->txtServerIP->setText(ConsoleSettings::TcpServerIP);
    connect(ui->txtServerIP, &QLineEdit::textChanged, this, &frmTcpClient::saveConfig);
    ui->txtServerPort->setText(QString::number(ConsoleSettings::TcpServerPort));
    connect(ui->txtServerPort, &QLineEdit::textChanged, this, &frmTcpClient::saveConfig);

    changeTimer();
}

void frmTcpClient::saveConfig()
{
    m_options.store(this);
    ConsoleSettings::TcpServerIP = ui->txtServerIP->text().trimmed();
    ConsoleSettings::TcpServerPort = ConsoleCodec::toInt(ui->txtServerPort->text());
    ConsoleSettings::writeNetConfig();
    changeTimer();
}

void frmTcpClient::changeTimer()
{
    ConsoleCodec::alignTimer(timer, m_options.interval(), m_options.autoSend());
}

void frmTcpClient::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, ui->ckShow->isChecked());
}

void frmTcpClient::connected()
{
    m_connected = true;
    m_decoder.reset();
    ui->btnConnect->setText(QStringLiteral("断开"));
    append(0, QStringLiteral("服务器连接"));
}

void frmTcpClient::disconnected()
{
    // The socket can report its end from inside a read: the end waits for the slice.
    if (m_drain->inTurn())
    {
        QMetaObject::invokeMethod(this, &frmTcpClient::disconnected, Qt::QueuedConnection);
        return;
    }
    // What arrived before the end is read and counted before the socket lets it go.
    m_drain->finish();
    m_connected = false;
    socket->abort();
    ui->btnConnect->setText(QStringLiteral("连接"));
    append(1, QStringLiteral("服务器断开"));
}

void frmTcpClient::readData()
{
    m_drain->wake();
}

bool frmTcpClient::readSlice()
{
    const QByteArray data = socket->read(ConsoleDrain::kSliceBytes);
    if (data.isEmpty())
        return false;
    const QString text = ConsoleCodec::toText(data, m_options.hexReceive(), m_options.ascii(),
                                              m_decoder, QTextCodec::codecForName("UTF-8"));
    receiveCount += data.size();
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : %1 字节").arg(receiveCount));
    append(1, text);

    QString reply;
    if (m_options.debug() && NetConsoleOptions::deviceReply(text, &reply))
        sendData(reply);
    return socket->bytesAvailable() > 0;
}

void frmTcpClient::sendData(const QString &data)
{
    const QByteArray bytes = ConsoleCodec::toBytes(data, m_options.hexSend(), m_options.ascii());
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
    ConsoleSettings::saveReceivedData(m_log.text());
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

#include "frmComTool.h"
#include "ui_frmComTool.h"

#include "SavedFile.h"
#include "ConsoleCodec.h"
#include "ConsoleDrain.h"
#include "ConsoleSettings.h"
#include "VtMessageBox.h"

#include <QDateTime>
#include <QFile>
#include <QCollator>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <poll.h>

namespace {
constexpr int kReadIntervalMs = 100;

QSerialPort::Parity parityOf(int index)
{
    switch (index)
    {
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(int index)
{
    switch (index)
    {
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    default:
        return QSerialPort::OneStop;
    }
}

// The machine's serial ports: USB adapters first, then the others, each group in natural
// order of their names (ttyS2 before ttyS10).
QStringList machinePorts()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    auto isUsb = [](const QSerialPortInfo &info) {
        return info.hasVendorIdentifier() || info.portName().startsWith(QLatin1String("ttyUSB")) ||
               info.portName().startsWith(QLatin1String("ttyACM"));
    };
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        if (isUsb(a) != isUsb(b))
            return isUsb(a);
        return collator.compare(a.portName(), b.portName()) < 0;
    });
    QStringList names;
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    return names;
}

QStringList stepItems(int from, int to, int step)
{
    QStringList items;
    for (int i = from; i <= to; i += step)
        items << QString::number(i);
    return items;
}
} // namespace

frmComTool::frmComTool(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmComTool), m_log(nullptr, ConsoleLog::SerialForm)
{
    ui->setupUi(this);
    m_log.setView(ui->txtMain);
    m_log.setTail(ConsoleSettings::ComLogTailChars);
    initForm();
    initConfig();
}

frmComTool::~frmComTool()
{
    if (com)
        com->close();
    delete ui;
}

void frmComTool::initForm()
{
    ui->ckDebug->setVisible(false);
    ui->btnData->setVisible(false);

    comOk = false;
    com = nullptr;
    sleepTime = 10;
    sendCount = 0;
    receiveCount = 0;
    isShow = true;

    ui->cboxData->addItems(ConsoleSettings::comSendList);

    m_drain = new ConsoleDrain([this] { return readSlice(); }, this);
    timerRead = new QTimer(this);
    timerRead->setInterval(kReadIntervalMs);
    connect(timerRead, &QTimer::timeout, this, &frmComTool::readData);

    timerSend = new QTimer(this);
    connect(timerSend, &QTimer::timeout, this, QOverload<>::of(&frmComTool::sendData));
    connect(ui->btnSend, &QPushButton::clicked, this, QOverload<>::of(&frmComTool::sendData));

    timerSave = new QTimer(this);
    connect(timerSave, &QTimer::timeout, this, &frmComTool::saveData);
    connect(ui->btnSave, &QPushButton::clicked, this, &frmComTool::saveData);

    ui->tabWidget->setCurrentIndex(0);
    changeEnable(false);
}

void frmComTool::initConfig()
{
    ui->cboxPortName->addItems(machinePorts());
    ConsoleCodec::selectText(ui->cboxPortName, ConsoleSettings::PortName);
    connect(ui->cboxPortName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->cboxBaudRate->addItems({"50",    "75",     "100",    "134",   "150",   "200",
                                "300",   "600",    "1200",   "1800",  "2400",  "4800",
                                "9600",  "14400",  "19200",  "38400", "56000", "57600",
                                "76800", "115200", "128000", "256000"});
    ConsoleCodec::selectText(ui->cboxBaudRate, QString::number(ConsoleSettings::BaudRate));
    connect(ui->cboxBaudRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->cboxDataBit->addItems({"5", "6", "7", "8"});
    ConsoleCodec::selectText(ui->cboxDataBit, QString::number(ConsoleSettings::DataBit));
    connect(ui->cboxDataBit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->cboxParity->addItems({QStringLiteral("无"), QStringLiteral("奇"), QStringLiteral("偶"),
                              QStringLiteral("标志"), QStringLiteral("空格")});
    ConsoleCodec::selectText(ui->cboxParity, ConsoleSettings::Parity);
    connect(ui->cboxParity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->cboxStopBit->addItems({"1", "1.5", "2"});
    ConsoleCodec::selectText(ui->cboxStopBit, QString::number(ConsoleSettings::StopBit));
    connect(ui->cboxStopBit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->ckHexSend->setChecked(ConsoleSettings::HexSend);
    connect(ui->ckHexSend, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);
    ui->ckHexReceive->setChecked(ConsoleSettings::HexReceive);
    connect(ui->ckHexReceive, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);
    ui->ckDebug->setChecked(ConsoleSettings::Debug);
    connect(ui->ckDebug, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);
    ui->ckAutoClear->setChecked(ConsoleSettings::AutoClear);
    connect(ui->ckAutoClear, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);
    ui->ckAutoSend->setChecked(ConsoleSettings::AutoSend);
    connect(ui->ckAutoSend, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);
    ui->ckAutoSave->setChecked(ConsoleSettings::AutoSave);
    connect(ui->ckAutoSave, &QCheckBox::stateChanged, this, &frmComTool::saveConfig);

    QStringList sendIntervals{"100", "300", "500"};
    sendIntervals << stepItems(1000, 10000, 1000);
    ui->cboxSendInterval->addItems(sendIntervals);
    ConsoleCodec::selectText(ui->cboxSendInterval, QString::number(ConsoleSettings::SendInterval));
    connect(ui->cboxSendInterval, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    ui->cboxSaveInterval->addItems(stepItems(1000, 10000, 1000));
    ConsoleCodec::selectText(ui->cboxSaveInterval, QString::number(ConsoleSettings::SaveInterval));
    connect(ui->cboxSaveInterval, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &frmComTool::saveConfig);

    timerSend->setInterval(ConsoleSettings::SendInterval);
    timerSave->setInterval(ConsoleSettings::SaveInterval);
    if (ConsoleSettings::AutoSend)
        timerSend->start();
    if (ConsoleSettings::AutoSave)
        timerSave->start();
}

void frmComTool::saveConfig()
{
    ConsoleSettings::PortName = ui->cboxPortName->currentText();
    ConsoleSettings::BaudRate = ui->cboxBaudRate->currentText().toInt();
    ConsoleSettings::DataBit = ui->cboxDataBit->currentText().toInt();
    ConsoleSettings::Parity = ui->cboxParity->currentText();
    ConsoleSettings::StopBit = ui->cboxStopBit->currentText().toDouble();

    ConsoleSettings::HexSend = ui->ckHexSend->isChecked();
    ConsoleSettings::HexReceive = ui->ckHexReceive->isChecked();
    ConsoleSettings::Debug = ui->ckDebug->isChecked();
    ConsoleSettings::AutoClear = ui->ckAutoClear->isChecked();
    ConsoleSettings::AutoSend = ui->ckAutoSend->isChecked();
    ConsoleSettings::AutoSave = ui->ckAutoSave->isChecked();

    const int sendInterval = ui->cboxSendInterval->currentText().toInt();
    if (sendInterval != ConsoleSettings::SendInterval)
    {
        ConsoleSettings::SendInterval = sendInterval;
        timerSend->setInterval(sendInterval);
    }
    const int saveInterval = ui->cboxSaveInterval->currentText().toInt();
    if (saveInterval != ConsoleSettings::SaveInterval)
    {
        ConsoleSettings::SaveInterval = saveInterval;
        timerSave->setInterval(saveInterval);
    }
    ConsoleSettings::writeComConfig();
}

void frmComTool::readData()
{
    // A drain that is still going picks up what came since.
    if (!com || m_drain->busy() || com->bytesAvailable() <= 0)
        return;
    QThread::msleep(sleepTime);
    m_drain->wake();
}

bool frmComTool::readSlice()
{
    if (!com)
        return false;
    pullPort();
    const QByteArray data = com->read(ConsoleDrain::kSliceBytes);
    // A paused display drops what arrives: not shown, counted or answered.
    if (data.isEmpty())
        return false;
    if (!isShow)
        return pullPort();

    // Text keeps its decoder across reads, so a character split between two stays whole.
    QString text;
    if (ui->ckHexReceive->isChecked())
    {
        text = ConsoleCodec::toText(data, true, false);
    }
    else
    {
        if (!m_decoder)
            m_decoder.reset(QTextCodec::codecForLocale()->makeDecoder());
        text = m_decoder->toUnicode(data);
    }
    if (ui->ckDebug->isChecked())
    {
        const int index = ConsoleCodec::deviceKeyIndex(text, ConsoleSettings::comDeviceKeys, true);
        if (index >= 0 && index < ConsoleSettings::comDeviceReplies.size())
            sendData(ConsoleSettings::comDeviceReplies.at(index));
    }
    append(1, text);
    receiveCount += data.size();
    ui->btnReceiveCount->setText(QStringLiteral("接收 : %1 字节").arg(receiveCount));
    return pullPort();
}

bool frmComTool::pullPort()
{
    if (com->bytesAvailable() > 0)
        return true;
    // The port's own reading brings one piece per turn of the event loop; a drain that has
    // used up the buffer takes what the port holds meanwhile, without waiting.
    pollfd p{int(com->handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLIN))
        return false;
    com->waitForReadyRead(0);
    return com->bytesAvailable() > 0;
}

void frmComTool::sendData()
{
    const QString data = ui->cboxData->currentText();
    if (data.isEmpty())
    {
        ui->cboxData->setFocus();
        return;
    }
    sendData(data);
    if (ui->ckAutoClear->isChecked())
    {
        ui->cboxData->setCurrentIndex(-1);
        ui->cboxData->setEditText(QString());
        ui->cboxData->setFocus();
    }
}

void frmComTool::sendData(const QString &data)
{
    if (!comOk || !com)
        return;
    QString text = data;
    // Modem commands end with a carriage return.
    if (text.startsWith(QLatin1String("AT")))
        text += QLatin1Char('\r');
    const QByteArray bytes = ConsoleCodec::toBytes(text, ui->ckHexSend->isChecked(), false);
    com->write(bytes);
    append(0, text);
    sendCount += bytes.size();
    ui->btnSendCount->setText(QStringLiteral("发送 : %1 字节").arg(sendCount));
}

void frmComTool::saveData()
{
    const QString text = m_log.text();
    if (text.isEmpty())
        return;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    QFile file(QStringLiteral("%1/%2.txt").arg(ConsoleSettings::programFolder(), stamp));
    // A second save within the same second adds to that file instead of replacing it.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    {
        QTextStream stream(&file);
        stream.setCodec(QTextCodec::codecForLocale());
        if (file.size() > 0)
            stream << '\n';
        stream << text;
        stream.flush();
        file.close();
    }
    on_btnClear_clicked();
}

void frmComTool::changeEnable(bool b)
{
    ui->cboxBaudRate->setEnabled(!b);
    ui->cboxDataBit->setEnabled(!b);
    ui->cboxParity->setEnabled(!b);
    ui->cboxPortName->setEnabled(!b);
    ui->cboxStopBit->setEnabled(!b);
    ui->btnSend->setEnabled(b);
    ui->ckAutoSend->setEnabled(b);
    ui->ckAutoSave->setEnabled(b);
}

void frmComTool::append(int type, const QString &data, bool clear)
{
    m_log.append(type, data, clear, !isShow);
}

void frmComTool::on_btnOpen_clicked()
{
    if (!comOk)
    {
        if (ui->cboxPortName->currentText().isEmpty())
        {
            VtMessageBox::warning(this, tr("打开串口"), tr("未选择串口"));
            return;
        }
        com = new QSerialPort(ui->cboxPortName->currentText(), this);
        comOk = com->open(QIODevice::ReadWrite);
        if (!comOk)
        {
            const QString error = com->errorString();
            delete com;
            com = nullptr;
            VtMessageBox::warning(
                this, tr("打开串口"),
                tr("串口 %1 打开失败: %2").arg(ui->cboxPortName->currentText(), error));
            return;
        }
        com->flush();
        com->setBaudRate(ui->cboxBaudRate->currentText().toInt());
        com->setDataBits(QSerialPort::DataBits(ui->cboxDataBit->currentText().toInt()));
        com->setParity(parityOf(ui->cboxParity->currentIndex()));
        com->setStopBits(stopBitsOf(ui->cboxStopBit->currentIndex()));
        com->setFlowControl(QSerialPort::NoFlowControl);
        // What waits unread stays bounded; the sending side is held back meanwhile.
        com->setReadBufferSize(ConsoleDrain::kBufferBytes);
        m_decoder.reset();
        changeEnable(true);
        ui->btnOpen->setText(QStringLiteral("关闭串口"));
        timerRead->start();
    }
    else
    {
        timerRead->stop();
        com->close();
        com->deleteLater();
        com = nullptr;
        changeEnable(false);
        ui->btnOpen->setText(QStringLiteral("打开串口"));
        on_btnClear_clicked();
        comOk = false;
    }
}

void frmComTool::on_btnStopShow_clicked()
{
    isShow = !isShow;
    ui->btnStopShow->setText(isShow ? QStringLiteral("停止显示") : QStringLiteral("开始显示"));
}

void frmComTool::on_btnSendCount_clicked()
{
    sendCount = 0;
    ui->btnSendCount->setText(QStringLiteral("清空发送 : 0 字节"));
}

void frmComTool::on_btnReceiveCount_clicked()
{
    receiveCount = 0;
    ui->btnReceiveCount->setText(QStringLiteral("清空接收 : 0 字节"));
}

void frmComTool::on_btnClear_clicked()
{
    append(0, QString(), true);
}

void frmComTool::on_btnData_clicked()
{
    const QString fileName =
        QStringLiteral("%1/%2").arg(ConsoleSettings::programFolder(), QStringLiteral("send.txt"));
    QFile file(fileName);
    if (!file.exists())
        return;

    if (ui->btnData->text() == QStringLiteral("管理数据"))
    {
        ui->txtMain->setReadOnly(false);
        m_log.flush(); // no waiting line may land in the edited text
        ui->txtMain->clear();
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        {
            ui->txtMain->setText(QString::fromUtf8(file.readAll()));
            file.close();
        }
        ui->btnData->setText(QStringLiteral("保存数据"));
    }
    else
    {
        // Written whole or not at all; on failure the edited text stays for another try.
        QString error;
        if (!SavedFile::write(fileName, ui->txtMain->toPlainText().toUtf8(), &error))
        {
            VtMessageBox::warning(this, tr("保存数据"), tr("数据保存失败: %1").arg(error));
            return;
        }
        ui->txtMain->setReadOnly(true);
        ui->txtMain->clear();
        ui->btnData->setText(QStringLiteral("管理数据"));
        ConsoleSettings::readComSendData();
    }
}

void frmComTool::on_ckAutoSend_stateChanged(int arg1)
{
    const bool on = arg1 != Qt::Unchecked;
    ui->cboxSendInterval->setEnabled(on);
    if (on)
        timerSend->start();
    else
        timerSend->stop();
}

void frmComTool::on_ckAutoSave_stateChanged(int arg1)
{
    const bool on = arg1 != Qt::Unchecked;
    ui->cboxSaveInterval->setEnabled(on);
    if (on)
        timerSave->start();
    else
        timerSave->stop();
}

#include "ConsoleSettings.h"

#include "ProcessDefaults.h"
#include "VtNetworkUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <variant>
#include <vector>

int ConsoleSettings::CurrentIndex = 0;
int ConsoleSettings::UdpReceiveBuffer = 1 << 20;
int ConsoleSettings::LogTailChars = 200000;

bool ConsoleSettings::HexSendTcpClient = false;
bool ConsoleSettings::HexReceiveTcpClient = false;
bool ConsoleSettings::AsciiTcpClient = false;
bool ConsoleSettings::DebugTcpClient = false;
bool ConsoleSettings::AutoSendTcpClient = false;
int ConsoleSettings::IntervalTcpClient = 1000;
QString ConsoleSettings::TcpServerIP;
int ConsoleSettings::TcpServerPort = 6000;

bool ConsoleSettings::HexSendTcpServer = false;
bool ConsoleSettings::HexReceiveTcpServer = false;
bool ConsoleSettings::AsciiTcpServer = false;
bool ConsoleSettings::DebugTcpServer = false;
bool ConsoleSettings::AutoSendTcpServer = false;
int ConsoleSettings::IntervalTcpServer = 1000;
QString ConsoleSettings::TcpListenIP;
int ConsoleSettings::TcpListenPort = 6000;
bool ConsoleSettings::SelectAllTcpServer = true;

bool ConsoleSettings::HexSendUdpClient = false;
bool ConsoleSettings::HexReceiveUdpClient = false;
bool ConsoleSettings::AsciiUdpClient = false;
bool ConsoleSettings::DebugUdpClient = false;
bool ConsoleSettings::AutoSendUdpClient = false;
int ConsoleSettings::IntervalUdpClient = 1000;
QString ConsoleSettings::UdpServerIP;
int ConsoleSettings::UdpServerPort = 6000;

bool ConsoleSettings::HexSendUdpServer = false;
bool ConsoleSettings::HexReceiveUdpServer = false;
bool ConsoleSettings::AsciiUdpServer = false;
bool ConsoleSettings::DebugUdpServer = false;
bool ConsoleSettings::AutoSendUdpServer = false;
int ConsoleSettings::IntervalUdpServer = 1000;
QString ConsoleSettings::UdpListenIP;
int ConsoleSettings::UdpListenPort = 6000;
bool ConsoleSettings::SelectAllUdpServer = false;

bool ConsoleSettings::HexSendWebClient = false;
bool ConsoleSettings::HexReceiveWebClient = false;
bool ConsoleSettings::AsciiWebClient = true;
bool ConsoleSettings::DebugWebClient = false;
bool ConsoleSettings::AutoSendWebClient = false;
int ConsoleSettings::IntervalWebClient = 1000;
QString ConsoleSettings::WebServerIP;
int ConsoleSettings::WebServerPort = 6000;

bool ConsoleSettings::HexSendWebServer = false;
bool ConsoleSettings::HexReceiveWebServer = false;
bool ConsoleSettings::AsciiWebServer = true;
bool ConsoleSettings::DebugWebServer = false;
bool ConsoleSettings::AutoSendWebServer = false;
int ConsoleSettings::IntervalWebServer = 1000;
QString ConsoleSettings::WebListenIP;
int ConsoleSettings::WebListenPort = 6000;
bool ConsoleSettings::SelectAllWebServer = true;

QString ConsoleSettings::PortName;
int ConsoleSettings::BaudRate = 9600;
int ConsoleSettings::DataBit = 8;
QString ConsoleSettings::Parity;
double ConsoleSettings::StopBit = 1;
bool ConsoleSettings::HexSend = false;
bool ConsoleSettings::HexReceive = false;
bool ConsoleSettings::Debug = false;
bool ConsoleSettings::AutoClear = false;
bool ConsoleSettings::AutoSend = false;
int ConsoleSettings::SendInterval = 1000;
bool ConsoleSettings::AutoSave = false;
int ConsoleSettings::SaveInterval = 5000;
int ConsoleSettings::ComLogTailChars = 200000;

QString ConsoleSettings::Mode;
QString ConsoleSettings::ServerIP;
int ConsoleSettings::ServerPort = 6000;
int ConsoleSettings::ListenPort = 6000;
int ConsoleSettings::SleepTime = 100;
bool ConsoleSettings::AutoConnect = false;

QStringList ConsoleSettings::intervals;
QStringList ConsoleSettings::netSendList;
QStringList ConsoleSettings::comSendList;
QStringList ConsoleSettings::netDeviceKeys;
QStringList ConsoleSettings::netDeviceReplies;
QStringList ConsoleSettings::comDeviceKeys;
QStringList ConsoleSettings::comDeviceReplies;

namespace {
QString g_programFolder;

// The text defaults live in another translation unit whose static
// initialisation may come later; they are taken once the application exists,
// before any console can read them.
void takeTextDefaults()
{
    ConsoleSettings::TcpServerIP = ProcessDefaults::tcpServerIP;
    ConsoleSettings::TcpListenIP = ProcessDefaults::tcpListenIP;
    ConsoleSettings::UdpServerIP = ProcessDefaults::udpServerIP;
    ConsoleSettings::UdpListenIP = ProcessDefaults::udpListenIP;
    ConsoleSettings::WebServerIP = ProcessDefaults::webServerIP;
    ConsoleSettings::WebListenIP = ProcessDefaults::webListenIP;
    ConsoleSettings::PortName = ProcessDefaults::portName;
    ConsoleSettings::Parity = ProcessDefaults::parityStopBit;
    ConsoleSettings::Mode = ProcessDefaults::comNetMode;
    ConsoleSettings::ServerIP = ProcessDefaults::comServerIP;
    ConsoleSettings::intervals = ProcessDefaults::sendIntervals;
}
Q_COREAPP_STARTUP_FUNCTION(takeTextDefaults)

using Field = std::variant<bool *, int *, double *, QString *>;

struct Entry
{
    const char *group;
    const char *key;
    Field field;
    bool written; // the Ascii keys are read but never written
};

using C = ConsoleSettings;

const std::vector<Entry> &netEntries()
{
    static const std::vector<Entry> entries = {
        {"NetConfig", "CurrentIndex", &C::CurrentIndex, true},
        {"NetConfig", "UdpReceiveBuffer", &C::UdpReceiveBuffer, false},
        {"NetConfig", "LogTailChars", &C::LogTailChars, false},

        {"TcpClientConfig", "HexSendTcpClient", &C::HexSendTcpClient, true},
        {"TcpClientConfig", "HexReceiveTcpClient", &C::HexReceiveTcpClient, true},
        {"TcpClientConfig", "AsciiTcpClient", &C::AsciiTcpClient, false},
        {"TcpClientConfig", "DebugTcpClient", &C::DebugTcpClient, true},
        {"TcpClientConfig", "AutoSendTcpClient", &C::AutoSendTcpClient, true},
        {"TcpClientConfig", "IntervalTcpClient", &C::IntervalTcpClient, true},
        {"TcpClientConfig", "TcpServerIP", &C::TcpServerIP, true},
        {"TcpClientConfig", "TcpServerPort", &C::TcpServerPort, true},

        {"TcpServerConfig", "HexSendTcpServer", &C::HexSendTcpServer, true},
        {"TcpServerConfig", "HexReceiveTcpServer", &C::HexReceiveTcpServer, true},
        {"TcpServerConfig", "AsciiTcpServer", &C::AsciiTcpServer, false},
        {"TcpServerConfig", "DebugTcpServer", &C::DebugTcpServer, true},
        {"TcpServerConfig", "AutoSendTcpServer", &C::AutoSendTcpServer, true},
        {"TcpServerConfig", "IntervalTcpServer", &C::IntervalTcpServer, true},
        {"TcpServerConfig", "TcpListenIP", &C::TcpListenIP, true},
        {"TcpServerConfig", "TcpListenPort", &C::TcpListenPort, true},
        {"TcpServerConfig", "SelectAllTcpServer", &C::SelectAllTcpServer, true},

        {"UdpClientConfig", "HexSendUdpClient", &C::HexSendUdpClient, true},
        {"UdpClientConfig", "HexReceiveUdpClient", &C::HexReceiveUdpClient, true},
        {"UdpClientConfig", "AsciiUdpClient", &C::AsciiUdpClient, false},
        {"UdpClientConfig", "DebugUdpClient", &C::DebugUdpClient, true},
        {"UdpClientConfig", "AutoSendUdpClient", &C::AutoSendUdpClient, true},
        {"UdpClientConfig", "IntervalUdpClient", &C::IntervalUdpClient, true},
        {"UdpClientConfig", "UdpServerIP", &C::UdpServerIP, true},
        {"UdpClientConfig", "UdpServerPort", &C::UdpServerPort, true},

        {"UdpServerConfig", "HexSendUdpServer", &C::HexSendUdpServer, true},
        {"UdpServerConfig", "HexReceiveUdpServer", &C::HexReceiveUdpServer, true},
        {"UdpServerConfig", "AsciiUdpServer", &C::AsciiUdpServer, false},
        {"UdpServerConfig", "DebugUdpServer", &C::DebugUdpServer, true},
        {"UdpServerConfig", "AutoSendUdpServer", &C::AutoSendUdpServer, true},
        {"UdpServerConfig", "IntervalUdpServer", &C::IntervalUdpServer, true},
        {"UdpServerConfig", "UdpListenIP", &C::UdpListenIP, true},
        {"UdpServerConfig", "UdpListenPort", &C::UdpListenPort, true},
        {"UdpServerConfig", "SelectAllUdpServer", &C::SelectAllUdpServer, true},

        {"WebClientConfig", "HexSendWebClient", &C::HexSendWebClient, true},
        {"WebClientConfig", "HexReceiveWebClient", &C::HexReceiveWebClient, true},
        {"WebClientConfig", "AsciiWebClient", &C::AsciiWebClient, false},
        {"WebClientConfig", "DebugWebClient", &C::DebugWebClient, true},
        {"WebClientConfig", "AutoSendWebClient", &C::AutoSendWebClient, true},
        {"WebClientConfig", "IntervalWebClient", &C::IntervalWebClient, true},
        {"WebClientConfig", "WebServerIP", &C::WebServerIP, true},
        {"WebClientConfig", "WebServerPort", &C::WebServerPort, true},

        {"WebServerConfig", "HexSendWebServer", &C::HexSendWebServer, true},
        {"WebServerConfig", "HexReceiveWebServer", &C::HexReceiveWebServer, true},
        {"WebServerConfig", "AsciiWebServer", &C::AsciiWebServer, false},
        {"WebServerConfig", "DebugWebServer", &C::DebugWebServer, true},
        {"WebServerConfig", "AutoSendWebServer", &C::AutoSendWebServer, true},
        {"WebServerConfig", "IntervalWebServer", &C::IntervalWebServer, true},
        {"WebServerConfig", "WebListenIP", &C::WebListenIP, true},
        {"WebServerConfig", "WebListenPort", &C::WebListenPort, true},
        {"WebServerConfig", "SelectAllWebServer", &C::SelectAllWebServer, true},
    };
    return entries;
}

const std::vector<Entry> &comEntries()
{
    static const std::vector<Entry> entries = {
        {"ComConfig", "PortName", &C::PortName, true},
        {"ComConfig", "BaudRate", &C::BaudRate, true},
        {"ComConfig", "DataBit", &C::DataBit, true},
        {"ComConfig", "Parity", &C::Parity, true},
        {"ComConfig", "StopBit", &C::StopBit, true},
        {"ComConfig", "HexSend", &C::HexSend, true},
        {"ComConfig", "HexReceive", &C::HexReceive, true},
        {"ComConfig", "Debug", &C::Debug, true},
        {"ComConfig", "AutoClear", &C::AutoClear, true},
        {"ComConfig", "AutoSend", &C::AutoSend, true},
        {"ComConfig", "SendInterval", &C::SendInterval, true},
        {"ComConfig", "AutoSave", &C::AutoSave, true},
        {"ComConfig", "SaveInterval", &C::SaveInterval, true},
        {"ComConfig", "ComLogTailChars", &C::ComLogTailChars, false},

        {"NetConfig", "Mode", &C::Mode, true},
        {"NetConfig", "ServerIP", &C::ServerIP, true},
        {"NetConfig", "ServerPort", &C::ServerPort, true},
        {"NetConfig", "ListenPort", &C::ListenPort, true},
        {"NetConfig", "SleepTime", &C::SleepTime, true},
        {"NetConfig", "AutoConnect", &C::AutoConnect, true},
    };
    return entries;
}

QVariant fieldValue(const Field &field)
{
    return std::visit([](auto *value) { return QVariant(*value); }, field);
}

void setField(const Field &field, const QVariant &value)
{
    if (auto b = std::get_if<bool *>(&field))
        **b = value.toBool();
    else if (auto i = std::get_if<int *>(&field))
        **i = value.toInt();
    else if (auto d = std::get_if<double *>(&field))
        **d = value.toDouble();
    else if (auto s = std::get_if<QString *>(&field))
        **s = value.toString();
}

void writeEntries(const QString &fileName, const std::vector<Entry> &entries)
{
    QSettings settings(fileName, QSettings::IniFormat);
    QString group;
    for (const Entry &entry : entries)
    {
        if (!entry.written)
            continue;
        if (group != QLatin1String(entry.group))
        {
            if (!group.isEmpty())
                settings.endGroup();
            group = QLatin1String(entry.group);
            settings.beginGroup(group);
        }
        settings.setValue(QLatin1String(entry.key), fieldValue(entry.field));
    }
    if (!group.isEmpty())
        settings.endGroup();
}

void readEntries(const QString &fileName, const std::vector<Entry> &entries)
{
    QSettings settings(fileName, QSettings::IniFormat);
    for (const Entry &entry : entries)
    {
        const QString key =
            QLatin1String(entry.group) + QLatin1Char('/') + QLatin1String(entry.key);
        setField(entry.field, settings.value(key, fieldValue(entry.field)));
    }
}

// One line of a data file: decoded, trimmed and without line breaks.
QString cleanLine(const QByteArray &line)
{
    QString text = QString::fromUtf8(line).trimmed();
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

void ConsoleSettings::writeNetConfig()
{
    writeEntries(ProcessDefaults::netConfigFile, netEntries());
}

void ConsoleSettings::writeComConfig()
{
    writeEntries(ProcessDefaults::comConfigFile, comEntries());
}

void ConsoleSettings::readNetConfig()
{
    if (!VtNetworkUtils::checkConfigFile(ProcessDefaults::netConfigFile))
    {
        writeNetConfig();
        return;
    }
    readEntries(ProcessDefaults::netConfigFile, netEntries());
}

void ConsoleSettings::readComConfig()
{
    if (!VtNetworkUtils::checkConfigFile(ProcessDefaults::comConfigFile))
    {
        writeComConfig();
        return;
    }
    readEntries(ProcessDefaults::comConfigFile, comEntries());
}

bool ConsoleSettings::saveReceivedData(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    QFile file(QStringLiteral("%1/%2.txt").arg(programFolder(), stamp));
    // A save within the same second adds to the file of the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QByteArray bytes = text.toUtf8();
    if (file.size() > 0)
        bytes.prepend('\n');
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void ConsoleSettings::readNetSendData()
{
    readSendData(ProcessDefaults::netSendFile, netSendList);
}

void ConsoleSettings::readComSendData()
{
    readSendData(ProcessDefaults::comSendFile, comSendList);
}

void ConsoleSettings::readNetDeviceData()
{
    readDeviceData(ProcessDefaults::netDeviceFile, netDeviceKeys, netDeviceReplies);
}

void ConsoleSettings::readComDeviceData()
{
    readDeviceData(ProcessDefaults::comDeviceFile, comDeviceKeys, comDeviceReplies);
}

QString ConsoleSettings::programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void ConsoleSettings::setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

void ConsoleSettings::readSendData(const QString &fileName, QStringList &list)
{
    list.clear();
    QFile file(dataFilePath(fileName));
    if (file.size() > 0 && file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        while (!file.atEnd())
        {
            const QString line = cleanLine(file.readLine());
            if (!line.isEmpty())
                list.append(line);
        }
    }
    if (list.isEmpty())
    {
        list.append(QStringLiteral("16 FF 01 01 E0 E1"));
        list.append(QStringLiteral("16 FF 01 01 E1 E2"));
    }
}

void ConsoleSettings::readDeviceData(const QString &fileName, QStringList &keys,
                                     QStringList &replies)
{
    keys.clear();
    replies.clear();
    QFile file(dataFilePath(fileName));
    if (file.size() <= 0 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd())
    {
        const QString line = cleanLine(file.readLine());
        if (line.isEmpty())
            continue;
        QStringList parts = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        keys.append(parts.takeFirst());
        replies.append(parts.join(QLatin1Char(';')));
    }
}

QString ConsoleSettings::dataFilePath(const QString &fileName)
{
    return QStringLiteral("%1/%2").arg(programFolder(), fileName);
}

#include "VtNetworkUtils.h"

#include "DecodeOperator.h"
#include "SystemCommands.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QMap>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>
#include <QTextEdit>
#include <QUdpSocket>

#include <limits>

const QString VtNetworkUtils::powerOffCommandKey = QStringLiteral("NetTools/PowerOffCommand");
const QString VtNetworkUtils::wakeOnLanAddressKey = QStringLiteral("NetTools/WakeOnLanAddress");
const QString VtNetworkUtils::wakeOnLanPortKey = QStringLiteral("NetTools/WakeOnLanPort");

namespace {
// Byte value -> display name of the control characters.
QMap<int, QString> &asciiNames()
{
    static QMap<int, QString> names;
    return names;
}

QStringList &addressCache()
{
    static QStringList cache;
    return cache;
}

QString readOutput(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Waits of the remote power-off command, in milliseconds.
constexpr int kPowerOffWaitMs = 500;
} // namespace

QByteArray VtNetworkUtils::hexStrToByteArray(const QString &text)
{
    QByteArray bytes;
    const int length = text.length();
    int i = 0;
    while (i < length)
    {
        if (text.at(i) == QLatin1Char(' '))
        {
            ++i;
            continue;
        }
        if (i + 1 >= length)
            break;
        const int high = hexCharValue(text.at(i));
        const int low = hexCharValue(text.at(i + 1));
        if (high < 0 || low < 0)
            break;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return bytes;
}

QString VtNetworkUtils::byteArrayToHexStr(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

QByteArray VtNetworkUtils::asciiStrToByteArray(const QString &text)
{
    initAsciiNames();
    const QMap<int, QString> &names = asciiNames();
    QByteArray bytes;
    const QStringList pieces = text.split(QLatin1Char('\\'), Qt::KeepEmptyParts);
    // The text before the first backslash is not part of any piece.
    for (int i = 1; i < pieces.size(); ++i)
    {
        const QString &piece = pieces.at(i);
        if (piece.contains(QLatin1Char('x')))
        {
            bytes.append(char(hexStrToInt(piece.mid(1, 2))));
            continue;
        }
        const QString name = QLatin1Char('\\') + piece;
        int value = 0;
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        {
            if (it.value() == name)
            {
                value = it.key();
                break;
            }
        }
        bytes.append(char(value));
    }
    return bytes;
}

QString VtNetworkUtils::byteArrayToAsciiStr(const QByteArray &data)
{
    initAsciiNames();
    const QMap<int, QString> &names = asciiNames();
    QString text;
    for (const char c : data)
    {
        const int value = uchar(c);
        const auto it = names.constFind(value);
        if (it != names.constEnd())
            text += it.value();
        else if (value >= 0x80)
            text += QStringLiteral("\\x") +
                    QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
        else
            text += QChar::fromLatin1(c);
    }
    return text.trimmed();
}

void VtNetworkUtils::initAsciiNames()
{
    QMap<int, QString> &names = asciiNames();
    if (!names.isEmpty())
        return;
    static const char *const control[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    for (int i = 0; i < 0x20; ++i)
        names.insert(i, QLatin1Char('\\') + QLatin1String(control[i]));
    names.insert(0x5C, QStringLiteral("\\"));
    names.insert(0x7F, QStringLiteral("\\DEL"));
}

QStringList VtNetworkUtils::localIPv4Addresses()
{
    QStringList &cache = addressCache();
    if (!cache.isEmpty())
        return cache;

    const QNetworkInterface::InterfaceFlags wanted =
        QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast |
        QNetworkInterface::CanMulticast;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
    {
        const QString name = interface.humanReadableName().toLower();
        if (name.startsWith(QLatin1String("vmware network adapter")) ||
            name.startsWith(QLatin1String("npcap loopback adapter")))
            continue;
        if (interface.flags() != wanted)
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
        {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString text = address.toString();
            if (text != QLatin1String("127.0.0.1"))
                cache.append(text);
        }
    }
    return cache;
}

bool VtNetworkUtils::checkConfigFile(const QString &fileName)
{
    if (QFileInfo(fileName).size() == 0)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd())
    {
        QString line = QString::fromUtf8(file.readLine());
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        const QStringList parts = line.split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (parts.size() == 2 && parts.at(1).isEmpty())
            return false;
    }
    return true;
}

bool VtNetworkUtils::ping(const QString &ip)
{
    // Only a well-formed address reaches the command line.
    if (!isIPv4Address(ip))
        return false;
    const CommandResult result = SystemCommands::instance()->run(
        QStringLiteral("ping"),
        {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"), ip});
    return result.succeeded();
}

bool VtNetworkUtils::pingWithOutput(const QString &ip, QTextEdit *view)
{
    if (!isIPv4Address(ip))
        return false;
    CommandOptions options;
    options.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const CommandResult result = SystemCommands::instance()->run(
        QStringLiteral("ping"),
        {QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-W"), QStringLiteral("1"), ip},
        options);
    const QString output = readOutput(result.output);
    if (view)
        view->setPlainText(view->toPlainText() + output);
    if (!result.succeeded())
        return false;
    return !output.contains(tr("无法访问目标主机")) && !output.contains(tr("请求超时"));
}

QString VtNetworkUtils::macAddress(const QString &ip)
{
    if (!isIPv4Address(ip))
        return QString();
    return SystemCommands::instance()->neighbourMacAddress(ip);
}

QString VtNetworkUtils::hostName(const QString &ip)
{
    if (!isIPv4Address(ip))
        return ip;
    QEventLoop loop;
    QString name;
    QHostInfo::lookupHost(ip, &loop, [&](const QHostInfo &info) {
        name = info.hostName();
        loop.quit();
    });
    loop.exec();
    return name.isEmpty() ? ip : name;
}

bool VtNetworkUtils::isIPv4Address(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    return pattern.match(text).hasMatch();
}

bool VtNetworkUtils::isMacAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-F0-9]{2}(-[A-F0-9]{2}){5}$"));
    return pattern.match(text).hasMatch();
}

void VtNetworkUtils::remotePower(const QString &ip, const QString &mac, bool powerOff)
{
    QSettings *settings = DecodeOperator::instance()->settings();
    if (powerOff)
    {
        if (!isIPv4Address(ip))
        {
            qDebug() << "remotePower: not an IPv4 address, nothing run:" << ip;
            return;
        }
        QStringList command = settings->value(powerOffCommandKey).toStringList();
        if (command.isEmpty() || command.first().isEmpty())
        {
            qDebug() << "remotePower: no power-off command set, nothing run for" << ip
                     << "(this system has no built-in remote shutdown)";
            return;
        }
        const QString program = command.takeFirst();
        command.append(ip);
        CommandOptions options;
        options.startTimeoutMs = kPowerOffWaitMs;
        options.finishTimeoutMs = kPowerOffWaitMs;
        SystemCommands::instance()->run(program, command, options);
        return;
    }

    QByteArray macBytes;
    for (const QString &piece : mac.split(QLatin1Char('-')))
        macBytes.append(char(hexStrToInt(piece) & 0xFF));
    QByteArray packet(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        packet.append(macBytes);

    const QHostAddress target(
        settings->value(wakeOnLanAddressKey, QStringLiteral("255.255.255.255")).toString());
    const quint16 port = quint16(settings->value(wakeOnLanPortKey, 2).toUInt());
    QUdpSocket socket;
    // A destination that is no address is not sent to (it would mean 0.0.0.0).
    if (target.isNull() || socket.writeDatagram(packet, target, port) < 0)
        qDebug() << "udpSocket send error！";
    else
        qDebug() << "udpSocket send success！";
    socket.close();
}

QString VtNetworkUtils::runCmd(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QString();
    const QStringList rest = arguments.mid(1);
    return readOutput(SystemCommands::instance()->run(arguments.first(), rest).output);
}

int VtNetworkUtils::hexCharValue(QChar c)
{
    const char ch = c.toLatin1();
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

int VtNetworkUtils::hexStrToInt(const QString &text)
{
    // Hex digits only: no sign, blank or "0x" prefix.
    if (text.isEmpty())
        return 0;
    qint64 value = 0;
    for (const QChar c : text)
    {
        const int digit = hexCharValue(c);
        if (digit < 0)
            return 0;
        value = value * 16 + digit;
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

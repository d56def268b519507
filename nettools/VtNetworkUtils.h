#pragma once

#include <QByteArray>
#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>

class QTextEdit;

// Static helpers of the network and serial tools. A QObject only for its
// translation context; never instantiated.
class VtNetworkUtils : public QObject
{
    Q_OBJECT

public:
    VtNetworkUtils() = delete;

    static QByteArray hexStrToByteArray(const QString &text);
    static QString byteArrayToHexStr(const QByteArray &data);
    static QByteArray asciiStrToByteArray(const QString &text);
    static QString byteArrayToAsciiStr(const QByteArray &data);
    static void initAsciiNames();

    static QStringList localIPv4Addresses();
    static bool checkConfigFile(const QString &fileName);

    static bool ping(const QString &ip);
    static bool pingWithOutput(const QString &ip, QTextEdit *view);
    static QString macAddress(const QString &ip);
    static QString hostName(const QString &ip);

    static bool isIPv4Address(const QString &text);
    static bool isMacAddress(const QString &text);

    static void remotePower(const QString &ip, const QString &mac, bool powerOff);
    static QString runCmd(const QStringList &arguments);

    static int hexCharValue(QChar c);
    static int hexStrToInt(const QString &text);

    // Settings keys of the program's store used by remotePower.
    static const QString powerOffCommandKey;  // program then its arguments; the address is appended
    static const QString wakeOnLanAddressKey; // default "255.255.255.255"
    static const QString wakeOnLanPortKey;    // default 2
};

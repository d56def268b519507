#pragma once

#include <QString>
#include <QStringList>

// The settings record of the five debugging consoles: one field per key of
// "netconfig.ini" and "spconfig.ini", plus the quick-send and simulated-device
// lists. Plain static data for the GUI thread; nothing is locked.
class ConsoleSettings
{
public:
    ConsoleSettings() = delete;

    // netconfig.ini, group NetConfig
    static int CurrentIndex;
    // Receive buffer of the UDP consoles' sockets in bytes (read, never written; at least
    // 1 MiB), so that bursts of datagrams wait for the page instead of being dropped.
    static int UdpReceiveBuffer;
    // Characters the network consoles' log views keep of their newest lines (read, never
    // written), like a terminal's scroll-back.
    static int LogTailChars;

    // netconfig.ini, group TcpClientConfig
    static bool HexSendTcpClient;
    static bool HexReceiveTcpClient;
    static bool AsciiTcpClient;
    static bool DebugTcpClient;
    static bool AutoSendTcpClient;
    static int IntervalTcpClient;
    static QString TcpServerIP;
    static int TcpServerPort;

    // netconfig.ini, group TcpServerConfig
    static bool HexSendTcpServer;
    static bool HexReceiveTcpServer;
    static bool AsciiTcpServer;
    static bool DebugTcpServer;
    static bool AutoSendTcpServer;
    static int IntervalTcpServer;
    static QString TcpListenIP;
    static int TcpListenPort;
    static bool SelectAllTcpServer;

    // netconfig.ini, group UdpClientConfig
    static bool HexSendUdpClient;
    static bool HexReceiveUdpClient;
    static bool AsciiUdpClient;
    static bool DebugUdpClient;
    static bool AutoSendUdpClient;
    static int IntervalUdpClient;
    static QString UdpServerIP;
    static int UdpServerPort;

    // netconfig.ini, group UdpServerConfig
    static bool HexSendUdpServer;
    static bool HexReceiveUdpServer;
    static bool AsciiUdpServer;
    static bool DebugUdpServer;
    static bool AutoSendUdpServer;
    static int IntervalUdpServer;
    static QString UdpListenIP;
    static int UdpListenPort;
    static bool SelectAllUdpServer;

    // netconfig.ini, group WebClientConfig
    static bool HexSendWebClient;
    static bool HexReceiveWebClient;
    static bool AsciiWebClient;
    static bool DebugWebClient;
    static bool AutoSendWebClient;
    static int IntervalWebClient;
    static QString WebServerIP;
    static int WebServerPort;

    // netconfig.ini, group WebServerConfig
    static bool HexSendWebServer;
    static bool HexReceiveWebServer;
    static bool AsciiWebServer;
    static bool DebugWebServer;
    static bool AutoSendWebServer;
    static int IntervalWebServer;
    static QString WebListenIP;
    static int WebListenPort;
    static bool SelectAllWebServer;

    // spconfig.ini, group ComConfig
    static QString PortName;
    static int BaudRate;
    static int DataBit;
    static QString Parity;
    static double StopBit;
    static bool HexSend;
    static bool HexReceive;
    static bool Debug;
    static bool AutoClear;
    static bool AutoSend;
    static int SendInterval;
    static bool AutoSave;
    static int SaveInterval;
    // Characters the serial console's log view keeps (read, never written).
    static int ComLogTailChars;

    // spconfig.ini, group NetConfig
    static QString Mode;
    static QString ServerIP;
    static int ServerPort;
    static int ListenPort;
    static int SleepTime;
    static bool AutoConnect;

    static QStringList intervals;
    static QStringList netSendList;
    static QStringList comSendList;
    static QStringList netDeviceKeys;
    static QStringList netDeviceReplies;
    static QStringList comDeviceKeys;
    static QStringList comDeviceReplies;

    // INI files, in the current working directory.
    static void writeNetConfig();
    static void writeComConfig();
    static void readNetConfig();
    static void readComConfig();

    // Data files, in the program's folder. Returns whether the text is in the
    // saved-log file; a second save within one second adds to that file.
    static bool saveReceivedData(const QString &text);
    static void readNetSendData();
    static void readComSendData();
    static void readNetDeviceData();
    static void readComDeviceData();

    // Folder of the data files and saved logs; the program's folder unless moved.
    static QString programFolder();
    static void setProgramFolder(const QString &folder);

private:
    static void readSendData(const QString &fileName, QStringList &list);
    static void readDeviceData(const QString &fileName, QStringList &keys, QStringList &replies);
    static QString dataFilePath(const QString &fileName);
};

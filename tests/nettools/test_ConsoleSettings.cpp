/*
 * Checks how the static ConsoleSettings record is written to and read from "netconfig.ini" and
 * "spconfig.ini", how the text lists are loaded from the program folder, and how received data is
 * saved there. init() gives each test its own TestEnv and program folder, and relative file names
 * lead into that environment's working folder. The record itself is shared by all tests and
 * outlives them. A test that changes it therefore copies what it needs, puts the defaults back and
 * mostly compares afterwards, because a failing QCOMPARE leaves the function at once.
 */
#include "ConsoleSettings.h"

#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <functional>

namespace {
// A file that can't be opened gives an empty array, just like an empty file. Tests that care about
// the difference ask QFile::exists().
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every key the writer puts into "netconfig.ini", with the text of its default.
QMap<QString, QString> netDefaults()
{
    // The values are text because iniContent() turns what it reads into strings. The tests compare
    // whole maps, so a new key in the writer has to be added here as well.
    QMap<QString, QString> keys;
    keys.insert(QStringLiteral("NetConfig/CurrentIndex"), QStringLiteral("0"));
    for (const char *console :
         {"TcpClient", "TcpServer", "UdpClient", "UdpServer", "WebClient", "WebServer"})
    {
        const QString name = QLatin1String(console);
        // The console's name goes into the group and again into the key: for TcpClient this gives
        // "TcpClientConfig/HexSendTcpClient" and "TcpClientConfig/IntervalTcpClient". Six consoles
        // with four flags and an interval each make 30 keys.
        const QString group = name + QStringLiteral("Config/");
        for (const char *flag : {"HexSend", "HexReceive", "Debug", "AutoSend"})
            keys.insert(group + QLatin1String(flag) + name, QStringLiteral("false"));
        keys.insert(group + QStringLiteral("Interval") + name, QStringLiteral("1000"));
    }
    keys.insert(QStringLiteral("TcpClientConfig/TcpServerIP"), QStringLiteral("127.0.0.1"));
    keys.insert(QStringLiteral("TcpClientConfig/TcpServerPort"), QStringLiteral("6000"));
    keys.insert(QStringLiteral("TcpServerConfig/TcpListenIP"), QStringLiteral("127.0.0.1"));
    keys.insert(QStringLiteral("TcpServerConfig/TcpListenPort"), QStringLiteral("6000"));
    keys.insert(QStringLiteral("TcpServerConfig/SelectAllTcpServer"), QStringLiteral("true"));
    keys.insert(QStringLiteral("UdpClientConfig/UdpServerIP"), QStringLiteral("127.0.0.1"));
    keys.insert(QStringLiteral("UdpClientConfig/UdpServerPort"), QStringLiteral("6000"));
    keys.insert(QStringLiteral("UdpServerConfig/UdpListenIP"), QStringLiteral("127.0.0.1"));
    keys.insert(QStringLiteral("UdpServerConfig/UdpListenPort"), QStringLiteral("6000"));
    // The UDP server is the odd one out: its select-all switch starts as false, while those of the
    // TCP and web servers start as true.
    keys.insert(QStringLiteral("UdpServerConfig/SelectAllUdpServer"), QStringLiteral("false"));
    // The web client's address carries its scheme, unlike the plain addresses of the other
    // consoles.
    keys.insert(QStringLiteral("WebClientConfig/WebServerIP"), QStringLiteral("ws://127.0.0.1"));
    keys.insert(QStringLiteral("WebClientConfig/WebServerPort"), QStringLiteral("6000"));
    keys.insert(QStringLiteral("WebServerConfig/WebListenIP"), QStringLiteral("127.0.0.1"));
    keys.insert(QStringLiteral("WebServerConfig/WebListenPort"), QStringLiteral("6000"));
    keys.insert(QStringLiteral("WebServerConfig/SelectAllWebServer"), QStringLiteral("true"));
    return keys;
}

// "spconfig.ini" has a "NetConfig" group of its own. It shares the name with the group in
// "netconfig.ini" but none of its keys, so the two maps must stay apart.
QMap<QString, QString> comDefaults()
{
    return {
        {"ComConfig/PortName", "COM1"},      {"ComConfig/BaudRate", "9600"},
        {"ComConfig/DataBit", "8"},          {"ComConfig/Parity", QString::fromUtf8("无")},
        {"ComConfig/StopBit", "1"},          {"ComConfig/HexSend", "false"},
        {"ComConfig/HexReceive", "false"},   {"ComConfig/Debug", "false"},
        {"ComConfig/AutoClear", "false"},    {"ComConfig/AutoSend", "false"},
        {"ComConfig/SendInterval", "1000"},  {"ComConfig/AutoSave", "false"},
        {"ComConfig/SaveInterval", "5000"},  {"NetConfig/Mode", "Tcp_Client"},
        {"NetConfig/ServerIP", "127.0.0.1"}, {"NetConfig/ServerPort", "6000"},
        {"NetConfig/ListenPort", "6000"},    {"NetConfig/SleepTime", "100"},
        {"NetConfig/AutoConnect", "false"},
    };
}

// toString() brings each value to one form, so that false is compared as "false" and 1000 as
// "1000". A missing file gives an empty map.
QMap<QString, QString> iniContent(const QString &fileName)
{
    QSettings settings(fileName, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

// Waits until a fresh second has most of its time left.
void waitForSecondStart()
{
    // At 730 ms the loop sleeps in steps of 20 ms until the clock has passed into the next second.
    // At 500 ms or less it returns at once, which leaves about half a second before the stamp in a
    // file name changes.
    while (QTime::currentTime().msec() > 500)
        QThread::msleep(20);
}
} // namespace

// QtTest runs init() before and cleanup() after each test function, and for a data-driven test
// around each row, so every row starts with a fresh folder.
class TestConsoleSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshStartWritesDefaults();
    void defaultsOfTheRecord();
    void writeRewritesEveryConsoleGroup();
    void stopBitIsANumber_data();
    void stopBitIsANumber();
    void readBackIncludesAsciiKeys();
    void failingFileIsRewritten_data();
    void failingFileIsRewritten();

    void sendLists_data();
    void sendLists();
    void deviceLists_data();
    void deviceLists();
    void readingRefillsTheList();

    void saveReceivedDataWritesStampedFile();
    void twoSavesInOneSecondKeepBoth();
    void saveFailuresAreReported();

private:
    // Owned by this class: created in init(), deleted in cleanup() and null in between.
    TestEnv *m_env = nullptr;
};

void TestConsoleSettings::init()
{
    m_env = new TestEnv;
    QVERIFY(m_env->isValid());
    // The folder has to exist beforehand, since saveReceivedData() fails in a missing one. The
    // list files that tests write under "program/" must land in the folder that is set in the next
    // line.
    QDir().mkpath(m_env->path(QStringLiteral("program")));
    ConsoleSettings::setProgramFolder(m_env->root() + QStringLiteral("/program"));
}

void TestConsoleSettings::cleanup()
{
    // The empty string brings back the default folder, so the record does not keep a path of the
    // environment that is deleted next.
    ConsoleSettings::setProgramFolder(QString());
    delete m_env;
    m_env = nullptr;
}

void TestConsoleSettings::freshStartWritesDefaults()
{
    // Nothing is written before a console changes an option.
    QVERIFY(!QFile::exists(QStringLiteral("netconfig.ini")));
    QVERIFY(!QFile::exists(QStringLiteral("spconfig.ini")));

    ConsoleSettings::writeNetConfig();
    ConsoleSettings::writeComConfig();
    QVERIFY(QFile::exists(m_env->workDir() + QStringLiteral("/netconfig.ini")));
    QVERIFY(QFile::exists(m_env->workDir() + QStringLiteral("/spconfig.ini")));
    // Comparing the whole map finds surplus keys as well as missing or wrong ones.
    QCOMPARE(iniContent(QStringLiteral("netconfig.ini")), netDefaults());
    QCOMPARE(iniContent(QStringLiteral("spconfig.ini")), comDefaults());
    // The ASCII switches are read from the file but not written to it. readBackIncludesAsciiKeys()
    // covers the reading side.
    QVERIFY(!readAll(QStringLiteral("netconfig.ini")).contains("Ascii"));
    // The list files are never touched by the writers.
    QCOMPARE(QDir(ConsoleSettings::programFolder()).entryList(QDir::Files), QStringList());
}

// This holds only while the tests that run earlier leave the record as they found it.
void TestConsoleSettings::defaultsOfTheRecord()
{
    QCOMPARE(ConsoleSettings::intervals,
             QStringList({"10", "50", "100", "500", "1000", "1500", "3000"}));
    QVERIFY(!ConsoleSettings::AsciiTcpClient);
    QVERIFY(!ConsoleSettings::AsciiUdpServer);
    // The ASCII switch starts on for the web consoles, and off for the TCP client and the UDP
    // server.
    QVERIFY(ConsoleSettings::AsciiWebClient);
    QVERIFY(ConsoleSettings::AsciiWebServer);
    QCOMPARE(ConsoleSettings::WebServerIP, QStringLiteral("ws://127.0.0.1"));
    QCOMPARE(ConsoleSettings::Parity, QString::fromUtf8("无"));
    QCOMPARE(ConsoleSettings::StopBit, 1.0);
    // The loop goes over pointers, so it looks at the record's own lists and not at copies of
    // them.
    for (const QStringList *list :
         {&ConsoleSettings::netSendList, &ConsoleSettings::comSendList,
          &ConsoleSettings::netDeviceKeys, &ConsoleSettings::netDeviceReplies,
          &ConsoleSettings::comDeviceKeys, &ConsoleSettings::comDeviceReplies})
        QVERIFY(list->isEmpty());
}

// The writer saves the whole record, not just the option that changed. A value that was altered in
// the file but not in memory is therefore overwritten.
void TestConsoleSettings::writeRewritesEveryConsoleGroup()
{
    ConsoleSettings::writeNetConfig();
    {
        // Another console's value changed in the file meanwhile.
        QSettings settings(QStringLiteral("netconfig.ini"), QSettings::IniFormat);
        // The closing brace below destroys this QSettings, which writes the pending value to disk
        // before writeNetConfig() opens the file.
        settings.setValue(QStringLiteral("UdpClientConfig/UdpServerPort"), 1234);
    }
    ConsoleSettings::HexSendTcpClient = true;
    ConsoleSettings::UdpServerIP = QStringLiteral("127.0.0.2");
    ConsoleSettings::writeNetConfig();
    const QMap<QString, QString> values = iniContent(QStringLiteral("netconfig.ini"));
    // The record gets its defaults back before the first comparison, so a failure here does not
    // spread to later tests. The values to check were already read from the file.
    ConsoleSettings::HexSendTcpClient = false;
    ConsoleSettings::UdpServerIP = QStringLiteral("127.0.0.1");

    QCOMPARE(values.value(QStringLiteral("TcpClientConfig/HexSendTcpClient")),
             QStringLiteral("true"));
    QCOMPARE(values.value(QStringLiteral("UdpClientConfig/UdpServerIP")),
             QStringLiteral("127.0.0.2"));
    // The 1234 put into the file is gone, replaced by the 6000 that the record held all the time.
    QCOMPARE(values.value(QStringLiteral("UdpClientConfig/UdpServerPort")), QStringLiteral("6000"));
}

void TestConsoleSettings::stopBitIsANumber_data()
{
    QTest::addColumn<double>("stopBit");
    QTest::addColumn<QByteArray>("line");
    // The line break is part of the pattern. Without it "StopBit=1" would also be found in
    // "StopBit=1.5", and a wrong value could pass.
    QTest::newRow("1") << 1.0 << QByteArray("StopBit=1\n");
    QTest::newRow("1.5") << 1.5 << QByteArray("StopBit=1.5\n");
    QTest::newRow("2") << 2.0 << QByteArray("StopBit=2\n");
}

void TestConsoleSettings::stopBitIsANumber()
{
    QFETCH(double, stopBit);
    QFETCH(QByteArray, line);
    ConsoleSettings::StopBit = stopBit;
    ConsoleSettings::writeComConfig();
    // Reset before reading back, so that 1.5 and 2 can only come from the file and not from the
    // value set above.
    ConsoleSettings::StopBit = 1;
    const QByteArray content = readAll(QStringLiteral("spconfig.ini"));
    QVERIFY2(content.contains(line), content.constData());

    ConsoleSettings::readComConfig();
    QCOMPARE(ConsoleSettings::StopBit, stopBit);
    ConsoleSettings::StopBit = 1;
}

// Reads files that hold just a few keys, with one value that is not a number. The results are
// copied to locals first, then the record is reset, and only then are they compared.
void TestConsoleSettings::readBackIncludesAsciiKeys()
{
    {
        // Both QSettings objects live in this inner block, so their values are on disk before the
        // two read calls below.
        QSettings settings(QStringLiteral("netconfig.ini"), QSettings::IniFormat);
        // The writer leaves this key out, so it has to be put into the file by hand.
        settings.setValue(QStringLiteral("TcpClientConfig/AsciiTcpClient"), true);
        settings.setValue(QStringLiteral("TcpClientConfig/TcpServerPort"), 7001);
        settings.setValue(QStringLiteral("UdpServerConfig/UdpListenIP"), QStringLiteral("0.0.0.0"));
        settings.setValue(QStringLiteral("UdpServerConfig/SelectAllUdpServer"), true);
        // Text where a number belongs. It does not make the reader reject the file or fall back to
        // 1000: the interval becomes 0, as checked below.
        settings.setValue(QStringLiteral("UdpServerConfig/IntervalUdpServer"), QStringLiteral("x"));
        QSettings com(QStringLiteral("spconfig.ini"), QSettings::IniFormat);
        com.setValue(QStringLiteral("ComConfig/Parity"), QString::fromUtf8("偶"));
        com.setValue(QStringLiteral("ComConfig/BaudRate"), 115200);
        com.setValue(QStringLiteral("NetConfig/AutoConnect"), true);
    }
    ConsoleSettings::readNetConfig();
    ConsoleSettings::readComConfig();
    const bool ascii = ConsoleSettings::AsciiTcpClient;
    const int port = ConsoleSettings::TcpServerPort;
    const QString listenIp = ConsoleSettings::UdpListenIP;
    const bool selectAll = ConsoleSettings::SelectAllUdpServer;
    const int interval = ConsoleSettings::IntervalUdpServer;
    const QString parity = ConsoleSettings::Parity;
    const int baud = ConsoleSettings::BaudRate;
    const bool autoConnect = ConsoleSettings::AutoConnect;
    // This interval is not in the file, so it shows what happens to a key that is absent.
    const int clientInterval = ConsoleSettings::IntervalTcpClient;
    ConsoleSettings::AsciiTcpClient = false;
    ConsoleSettings::TcpServerPort = 6000;
    ConsoleSettings::UdpListenIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::SelectAllUdpServer = false;
    ConsoleSettings::IntervalUdpServer = 1000;
    ConsoleSettings::Parity = QString::fromUtf8("无");
    ConsoleSettings::BaudRate = 9600;
    ConsoleSettings::AutoConnect = false;

    QVERIFY(ascii);
    QCOMPARE(port, 7001);
    QCOMPARE(listenIp, QStringLiteral("0.0.0.0"));
    QVERIFY(selectAll);
    QCOMPARE(interval, 0);
    QCOMPARE(parity, QString::fromUtf8("偶"));
    QCOMPARE(baud, 115200);
    QVERIFY(autoConnect);
    // Keys that are not in the file keep the record's value.
    QCOMPARE(clientInterval, 1000);
}

// Three kinds of file that the reader turns down: one that does not exist, one without content,
// and one in which a key has an empty value.
void TestConsoleSettings::failingFileIsRewritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    // The port 7001 is valid, but the empty address beside it is enough to reject the file, so the
    // port must not reach the record.
    QTest::newRow("empty value") << QByteArray(
                                        "[TcpClientConfig]\nTcpServerIP=\nTcpServerPort=7001\n")
                                 << true;
}

// Reading is expected to do two things with such a file: leave the record at its values, and write
// these values back. Both files get the same content, although its group belongs to
// "netconfig.ini" alone.
void TestConsoleSettings::failingFileIsRewritten()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    if (create)
    {
        // The QFile objects close at the end of this block, which brings the content to disk
        // before it is read.
        QFile net(QStringLiteral("netconfig.ini"));
        QVERIFY(net.open(QIODevice::WriteOnly));
        net.write(content);
        QFile com(QStringLiteral("spconfig.ini"));
        QVERIFY(com.open(QIODevice::WriteOnly));
        com.write(content);
    }
    ConsoleSettings::readNetConfig();
    ConsoleSettings::readComConfig();
    QCOMPARE(ConsoleSettings::TcpServerPort, 6000);
    QCOMPARE(ConsoleSettings::TcpServerIP, QStringLiteral("127.0.0.1"));
    QMap<QString, QString> netExpected = netDefaults();
    QMap<QString, QString> comExpected = comDefaults();
    // A key the writer does not know stays where it was.
    if (content.contains("TcpServerIP"))
    {
        comExpected.insert(QStringLiteral("TcpClientConfig/TcpServerIP"), QString());
        comExpected.insert(QStringLiteral("TcpClientConfig/TcpServerPort"), QStringLiteral("7001"));
    }
    QCOMPARE(iniContent(QStringLiteral("netconfig.ini")), netExpected);
    QCOMPARE(iniContent(QStringLiteral("spconfig.ini")), comExpected);
}

// Each case runs for the network and the serial list. Lines are trimmed and blank ones skipped, so
// "AA BB\n\n  CC  \n" gives two entries. If nothing is left, or there is no file, the two built-in
// entries are used.
void TestConsoleSettings::sendLists_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    const QStringList defaults = {"16 FF 01 01 E0 E1", "16 FF 01 01 E1 E2"};
    for (const bool serial : {false, true})
    {
        const char *side = serial ? "serial " : "network ";
        // constData() points into a temporary array that lives until the end of the statement,
        // which is long enough for newRow() to take the name.
        QTest::newRow(QByteArray(side).append("blank lines and blanks").constData())
            << serial << true << QByteArray("AA BB\n\n  CC  \n") << QStringList({"AA BB", "CC"});
        QTest::newRow(QByteArray(side).append("CRLF").constData())
            << serial << true << QByteArray("01 02\r\n03\r\n") << QStringList({"01 02", "03"});
        QTest::newRow(QByteArray(side).append("utf-8").constData())
            << serial << true << QByteArray("你好\n") << QStringList({QString::fromUtf8("你好")});
        QTest::newRow(QByteArray(side).append("no line break at end").constData())
            << serial << true << QByteArray("AA\nBB") << QStringList({"AA", "BB"});
        QTest::newRow(QByteArray(side).append("empty file").constData())
            << serial << true << QByteArray() << defaults;
        // The file is not empty here, but nothing remains after trimming, so the built-in entries
        // must appear just as for an empty file.
        QTest::newRow(QByteArray(side).append("only blank lines").constData())
            << serial << true << QByteArray(" \n\r\n\n") << defaults;
        QTest::newRow(QByteArray(side).append("missing file").constData())
            << serial << false << QByteArray() << defaults;
    }
}

void TestConsoleSettings::sendLists()
{
    QFETCH(bool, serial);
    QFETCH(bool, create);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    const QString name = serial ? QStringLiteral("spsend.txt") : QStringLiteral("netsend.txt");
    if (create)
        m_env->writeFile(QStringLiteral("program/") + name, content);
    // A reference to the record's own list, so that the clear() below empties the record. The
    // other list is watched to show that reading one side leaves the other alone.
    QStringList &list = serial ? ConsoleSettings::comSendList : ConsoleSettings::netSendList;
    const QStringList &other = serial ? ConsoleSettings::netSendList : ConsoleSettings::comSendList;
    const QStringList otherBefore = other;
    if (serial)
        ConsoleSettings::readComSendData();
    else
        ConsoleSettings::readNetSendData();
    // Copied and cleared before the comparison, so that the record's list is empty again even if
    // the comparison fails.
    const QStringList read = list;
    list.clear();
    QCOMPARE(read, expected);
    QCOMPARE(other, otherBefore);
}

// Keys and replies are two lists that belong together by index, so each line has to add to both,
// even when one part is empty. Unlike the send lists, an empty file gives empty lists and no
// built-in entries.
void TestConsoleSettings::deviceLists_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("replies");
    for (const bool serial : {false, true})
    {
        const char *side = serial ? "serial " : "network ";
        // The first semicolon alone separates key and reply: "01 03;01 03 02;00" gives the key "01
        // 03" and the reply "01 03 02;00".
        QTest::newRow(QByteArray(side).append("reply with semicolon").constData())
            << serial << QByteArray("01 03;01 03 02;00\n") << QStringList({"01 03"})
            << QStringList({"01 03 02;00"});
        QTest::newRow(QByteArray(side).append("no semicolon").constData())
            << serial << QByteArray("AA BB\n") << QStringList({"AA BB"}) << QStringList({""});
        // The line is trimmed as a whole, but its two parts are not: "  k ; r  " becomes "k ; r"
        // and then "k " and " r". The line ";reply" is kept with an empty key.
        QTest::newRow(QByteArray(side).append("empty key, blank lines").constData())
            << serial << QByteArray("\n;reply\r\n  k ; r  \n\n") << QStringList({"", "k "})
            << QStringList({"reply", " r"});
        QTest::newRow(QByteArray(side).append("empty file").constData())
            << serial << QByteArray() << QStringList() << QStringList();
    }
}

void TestConsoleSettings::deviceLists()
{
    QFETCH(bool, serial);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, replies);
    const QString name = serial ? QStringLiteral("spdevice.txt") : QStringLiteral("netdevice.txt");
    m_env->writeFile(QStringLiteral("program/") + name, content);
    QStringList &keyList = serial ? ConsoleSettings::comDeviceKeys : ConsoleSettings::netDeviceKeys;
    QStringList &replyList =
        serial ? ConsoleSettings::comDeviceReplies : ConsoleSettings::netDeviceReplies;
    // The old entries must be gone after reading. This matters most for the empty file, where a
    // reader that returned early would leave "old" in place.
    keyList = QStringList({"old"});
    replyList = QStringList({"old"});
    if (serial)
        ConsoleSettings::readComDeviceData();
    else
        ConsoleSettings::readNetDeviceData();
    const QStringList readKeys = keyList;
    const QStringList readReplies = replyList;
    keyList.clear();
    replyList.clear();
    QCOMPARE(readKeys, keys);
    QCOMPARE(readReplies, replies);
}

// Reading twice must not double the entries: a reader that only appended would end with "AA"
// twice.
void TestConsoleSettings::readingRefillsTheList()
{
    m_env->writeFile(QStringLiteral("program/netsend.txt"), "AA\n");
    ConsoleSettings::readNetSendData();
    ConsoleSettings::readNetSendData();
    const QStringList once = ConsoleSettings::netSendList;
    ConsoleSettings::netSendList.clear();
    QCOMPARE(once, QStringList({"AA"}));
}

void TestConsoleSettings::saveReceivedDataWritesStampedFile()
{
    const QString text = QString::fromUtf8("时间[10:00:00 000] 接收: 01 02\n第二行");
    // The file is named after the second in which it is saved. Taking the time before and after
    // allows for a second that turns during the call, so either stamp is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(ConsoleSettings::saveReceivedData(text));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList files = QDir(ConsoleSettings::programFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString format = QStringLiteral("yyyy-MM-dd-HH-mm-ss");
    QVERIFY2(files.first() == before.toString(format) + QStringLiteral(".txt") ||
                 files.first() == after.toString(format) + QStringLiteral(".txt"),
             qPrintable(files.first()));
    // Compared as bytes, which checks the UTF-8 encoding and that nothing is added around the
    // text.
    QCOMPARE(readAll(ConsoleSettings::programFolder() + QLatin1Char('/') + files.first()),
             text.toUtf8());

    // An empty text writes nothing.
    QVERIFY(!ConsoleSettings::saveReceivedData(QString()));
    QCOMPARE(QDir(ConsoleSettings::programFolder()).entryList(QDir::Files).size(), 1);
}

// Two saves within one second get the same file name. The second text is then added after a line
// break and does not replace the first.
void TestConsoleSettings::twoSavesInOneSecondKeepBoth()
{
    // Without the wait the second could turn between the two saves, which would give two files and
    // fail the count below.
    waitForSecondStart();
    QVERIFY(ConsoleSettings::saveReceivedData(QStringLiteral("first log")));
    QVERIFY(ConsoleSettings::saveReceivedData(QStringLiteral("second log")));
    const QStringList files = QDir(ConsoleSettings::programFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(readAll(ConsoleSettings::programFolder() + QLatin1Char('/') + files.first()),
             QByteArray("first log\nsecond log"));
}

void TestConsoleSettings::saveFailuresAreReported()
{
    // The missing folder is not created; the save reports false.
    ConsoleSettings::setProgramFolder(m_env->root() + QStringLiteral("/no/such/folder"));
    QVERIFY(!ConsoleSettings::saveReceivedData(QStringLiteral("text")));

    // The program's folder is the default.
    ConsoleSettings::setProgramFolder(QString());
    QCOMPARE(ConsoleSettings::programFolder(), QCoreApplication::applicationDirPath());
}

// No widgets are used, so a QCoreApplication is enough. One is still needed, because the default
// program folder comes from applicationDirPath().
QTEST_GUILESS_MAIN(TestConsoleSettings)
#include "test_ConsoleSettings.moc"

#include "VtNetworkUtils.h"

#include "DecodeOperator.h"
#include "RecordingSystemCommands.h"
#include "TestEnv.h"

#include <QApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QUdpSocket>
#include <QtConcurrent>

#include <memory>

namespace {
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// A finished run, or one that could not start.
CommandResult pingResult(bool started, int exitCode, const QByteArray &output = QByteArray())
{
    if (!started)
        return CommandResult();
    return RecordingSystemCommands::finishedResult(exitCode, output);
}
} // namespace

class TestVtNetworkUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hexStrToByteArray_data();
    void hexStrToByteArray();
    void byteArrayToHexStr_data();
    void byteArrayToHexStr();
    void asciiStrToByteArray_data();
    void asciiStrToByteArray();
    void byteArrayToAsciiStr_data();
    void byteArrayToAsciiStr();
    void hexDigits_data();
    void hexDigits();

    void isIPv4Address_data();
    void isIPv4Address();
    void isMacAddress_data();
    void isMacAddress();

    void checkConfigFile_data();
    void checkConfigFile();

    void localIPv4AddressesSkipLoopbackAndStayCached();

    void pingRunsOneEchoRequest_data();
    void pingRunsOneEchoRequest();
    void malformedAddressesRunNothing_data();
    void malformedAddressesRunNothing();
    void pingWithOutputAppendsAndJudges_data();
    void pingWithOutputAppendsAndJudges();
    void pingWithOutputUsesTranslatedMarkers();

    void macAddressFromNeighbourTable_data();
    void macAddressFromNeighbourTable();
    void hostNameOfLoopbackInWorkerThread();

    void wakeOnLanPacketReachesSocket();
    void powerOffWithoutCommandRunsNothing();
    void powerOffRunsConfiguredCommand();
    void runCmdUsesFirstArgumentAsProgram();

private:
    std::unique_ptr<TestEnv> m_env;
    RecordingSystemCommands m_commands;
};

void TestVtNetworkUtils::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->isValid());
    QVERIFY(DecodeOperator::instance()->settings());
}

void TestVtNetworkUtils::init()
{
    m_commands.clearCalls();
    m_commands.setDefaultResult(CommandResult());
    SystemCommands::setInstance(&m_commands);
}

void TestVtNetworkUtils::cleanup()
{
    SystemCommands::setInstance(nullptr);
    QSettings *settings = DecodeOperator::instance()->settings();
    settings->remove(VtNetworkUtils::powerOffCommandKey);
    settings->remove(VtNetworkUtils::wakeOnLanAddressKey);
    settings->remove(VtNetworkUtils::wakeOnLanPortKey);
}

void TestVtNetworkUtils::hexStrToByteArray_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("six bytes") << "16 FF 01 01 E0 E1" << bytes("16FF0101E0E1");
    QTest::newRow("lone last digit dropped") << "ABC" << bytes("AB");
    QTest::newRow("stops at bad pair") << "0G 11" << QByteArray();
    QTest::newRow("blank inside pair") << "A B" << QByteArray();
    QTest::newRow("lower case") << "ab cd ef" << bytes("ABCDEF");
    QTest::newRow("no blanks") << "0102" << bytes("0102");
    QTest::newRow("leading and double blanks") << "  01  02 " << bytes("0102");
    QTest::newRow("keeps bytes before bad pair") << "01 02 ZZ 03" << bytes("0102");
    QTest::newRow("non latin digit") << QString::fromUtf8("01 中2") << bytes("01");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestVtNetworkUtils::hexStrToByteArray()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(VtNetworkUtils::hexStrToByteArray(text), expected);
}

void TestVtNetworkUtils::byteArrayToHexStr_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three bytes") << bytes("01ABFF") << "01 AB FF";
    QTest::newRow("one byte") << bytes("0a") << "0A";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestVtNetworkUtils::byteArrayToHexStr()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(VtNetworkUtils::byteArrayToHexStr(data), expected);
    QCOMPARE(VtNetworkUtils::hexStrToByteArray(expected), data);
}

void TestVtNetworkUtils::asciiStrToByteArray_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("names and hex") << "\\STX\\x41\\ETX" << bytes("024103");
    QTest::newRow("text before first backslash dropped") << "abc\\CR" << bytes("0D");
    QTest::newRow("name with tail matches nothing") << "\\CRabc" << bytes("00");
    QTest::newRow("two hex digits only") << "\\x4142" << bytes("41");
    QTest::newRow("trailing backslash") << "\\LF\\" << bytes("0A5C");
    QTest::newRow("double backslash") << "\\\\" << bytes("5C5C");
    QTest::newRow("no backslash") << "abc" << QByteArray();
    QTest::newRow("DEL and NUL") << "\\DEL\\NUL" << bytes("7F00");
    QTest::newRow("bad hex") << "\\xZZ" << bytes("00");
    QTest::newRow("signed hex is no number") << "\\x-1" << bytes("00");
    QTest::newRow("lower-case x anywhere") << "\\z41x" << bytes("41");
    QTest::newRow("upper-case X is a name") << "\\ETX" << bytes("03");
    QTest::newRow("lower-case name") << "\\cr" << bytes("00");
}

void TestVtNetworkUtils::asciiStrToByteArray()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(VtNetworkUtils::asciiStrToByteArray(text), expected);
}

void TestVtNetworkUtils::byteArrayToAsciiStr_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("control names") << bytes("0241420D0A") << "\\STXAB\\CR\\LF";
    QTest::newRow("backslash") << bytes("5C") << "\\";
    QTest::newRow("high byte") << bytes("FF") << "\\xFF";
    QTest::newRow("high byte 80") << bytes("80") << "\\x80";
    QTest::newRow("blanks trimmed") << bytes("204120") << "A";
    QTest::newRow("DEL") << bytes("7F") << "\\DEL";
    QTest::newRow("US and NUL") << bytes("1F00") << "\\US\\NUL";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestVtNetworkUtils::byteArrayToAsciiStr()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(VtNetworkUtils::byteArrayToAsciiStr(data), expected);
}

void TestVtNetworkUtils::hexDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("00") << "00" << 0;
    QTest::newRow("1A") << "1A" << 0x1A;
    QTest::newRow("ff") << "ff" << 0xFF;
    QTest::newRow("5E") << "5E" << 0x5E;
    QTest::newRow("not hex") << "G1" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign") << "-1" << 0;
    QTest::newRow("blank") << " 1" << 0;
    QTest::newRow("prefix") << "0x1" << 0;
    QTest::newRow("too big for int") << "FFFFFFFFF" << 0;
}

void TestVtNetworkUtils::hexDigits()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(VtNetworkUtils::hexStrToInt(text), value);
    if (text.size() == 1)
        QCOMPARE(VtNetworkUtils::hexCharValue(text.at(0)), value);
    QCOMPARE(VtNetworkUtils::hexCharValue(QLatin1Char('b')), 11);
    QCOMPARE(VtNetworkUtils::hexCharValue(QLatin1Char('g')), -1);
}

void TestVtNetworkUtils::isIPv4Address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("broadcast") << "255.255.255.255" << true;
    QTest::newRow("leading zeros") << "010.001.0.1" << true;
    QTest::newRow("256") << "256.1.1.1" << false;
    QTest::newRow("three parts") << "10.0.0" << false;
    QTest::newRow("five parts") << "10.0.0.1.2" << false;
    QTest::newRow("option") << "-f.1" << false;
    QTest::newRow("trailing blank") << "10.0.0.1 " << false;
    QTest::newRow("second argument") << "10.0.0.1 -c 99" << false;
    QTest::newRow("line break") << "10.0.0.1\n-f" << false;
    QTest::newRow("host name") << "localhost" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVtNetworkUtils::isIPv4Address()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(VtNetworkUtils::isIPv4Address(text), valid);
}

void TestVtNetworkUtils::isMacAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("upper") << "00-1A-2B-3C-4D-5E" << true;
    QTest::newRow("lower") << "00-1a-2b-3c-4d-5e" << false;
    QTest::newRow("colons") << "00:1A:2B:3C:4D:5E" << false;
    QTest::newRow("five pairs") << "00-1A-2B-3C-4D" << false;
    QTest::newRow("seven pairs") << "00-1A-2B-3C-4D-5E-6F" << false;
}

void TestVtNetworkUtils::isMacAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(VtNetworkUtils::isMacAddress(text), valid);
}

void TestVtNetworkUtils::checkConfigFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("passes");
    QTest::newRow("missing") << QByteArray() << false << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("name with empty value") << QByteArray("[G]\na=1\nname=\n") << true << false;
    QTest::newRow("empty value before CRLF")
        << QByteArray("[G]\r\nname=\r\nb=2\r\n") << true << false;
    QTest::newRow("group and values") << QByteArray("[G]\na=1\nb=text\n") << true << true;
    QTest::newRow("more than one equals") << QByteArray("[G]\na=b=\n") << true << true;
    QTest::newRow("value with blank") << QByteArray("[G]\na= \n") << true << true;
    QTest::newRow("no name") << QByteArray("[G]\n=1\n") << true << true;
    QTest::newRow("blank lines only") << QByteArray("\n\n") << true << true;
}

void TestVtNetworkUtils::checkConfigFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(bool, passes);
    const QString path = m_env->path(QStringLiteral("check/%1.ini").arg(QTest::currentDataTag()));
    if (create)
        m_env->writeFile(QStringLiteral("check/%1.ini").arg(QTest::currentDataTag()), content);
    QCOMPARE(VtNetworkUtils::checkConfigFile(path), passes);
}

void TestVtNetworkUtils::localIPv4AddressesSkipLoopbackAndStayCached()
{
    QStringList expected;
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning |
                        QNetworkInterface::CanBroadcast | QNetworkInterface::CanMulticast;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
    {
        if (interface.flags() != wanted)
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                expected << entry.ip().toString();
    }

    const QStringList first = VtNetworkUtils::localIPv4Addresses();
    QVERIFY(!first.contains(QStringLiteral("127.0.0.1")));
    for (const QString &address : first)
        QVERIFY2(!QHostAddress(address).isLoopback(), qPrintable(address));
    QCOMPARE(first, expected);
    QCOMPARE(VtNetworkUtils::localIPv4Addresses(), first);
}

void TestVtNetworkUtils::pingRunsOneEchoRequest_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("answer") << true << 0 << true;
    QTest::newRow("no answer") << true << 1 << false;
    QTest::newRow("error") << true << 2 << false;
    QTest::newRow("cannot start") << false << -1 << false;
}

void TestVtNetworkUtils::pingRunsOneEchoRequest()
{
    QFETCH(bool, started);
    QFETCH(int, exitCode);
    QFETCH(bool, reachable);
    m_commands.setResult(QStringLiteral("ping"), pingResult(started, exitCode));

    QCOMPARE(VtNetworkUtils::ping(QStringLiteral("127.0.0.1")), reachable);
    const auto calls = m_commands.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, QStringLiteral("ping"));
    QCOMPARE(calls.first().arguments, QStringList({"-c", "1", "-W", "1", "127.0.0.1"}));
}

void TestVtNetworkUtils::malformedAddressesRunNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("option") << "-f.1";
    QTest::newRow("address and option") << "127.0.0.1 -f";
    QTest::newRow("range text") << "10.0.0.1-254";
    QTest::newRow("empty") << "";
}

void TestVtNetworkUtils::malformedAddressesRunNothing()
{
    QFETCH(QString, address);
    m_commands.setDefaultResult(RecordingSystemCommands::finishedResult(0));
    DecodeOperator::instance()->settings()->setValue(VtNetworkUtils::powerOffCommandKey,
                                                     QStringList({"poweroff-tool"}));
    QTextEdit view;

    QVERIFY(!VtNetworkUtils::ping(address));
    QVERIFY(!VtNetworkUtils::pingWithOutput(address, &view));
    QCOMPARE(VtNetworkUtils::macAddress(address), QString());
    QCOMPARE(VtNetworkUtils::hostName(address), address);
    VtNetworkUtils::remotePower(address, address, true);
    QCOMPARE(m_commands.calls().size(), 0);
}

void TestVtNetworkUtils::pingWithOutputAppendsAndJudges_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("answered") << true << 0 << QByteArray("2 packets transmitted, 2 received\n")
                              << true;
    QTest::newRow("no answer") << true << 1 << QByteArray("2 packets transmitted, 0 received\n")
                               << false;
    QTest::newRow("cannot start") << false << -1 << QByteArray() << false;
    QTest::newRow("marker unreachable")
        << true << 0 << QByteArray("来自 10.0.0.1 的回复: 无法访问目标主机。\n") << false;
    QTest::newRow("marker timeout") << true << 0 << QByteArray("请求超时。\n") << false;
}

void TestVtNetworkUtils::pingWithOutputAppendsAndJudges()
{
    QFETCH(bool, started);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(bool, reachable);
    m_commands.setResult(QStringLiteral("ping"), pingResult(started, exitCode, output));

    QTextEdit view;
    view.setPlainText(QStringLiteral("before\n"));
    QCOMPARE(VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view), reachable);
    QCOMPARE(view.toPlainText(), QStringLiteral("before\n") + QString::fromLocal8Bit(output));

    const auto calls = m_commands.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments, QStringList({"-c", "2", "-W", "1", "127.0.0.1"}));
    QCOMPARE(calls.first().options.environment.value(QStringLiteral("LC_ALL")),
             QStringLiteral("C"));
    QCOMPARE(calls.first().options.finishTimeoutMs, -1);

    // Without a view the result is the same.
    QCOMPARE(VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), nullptr), reachable);
}

void TestVtNetworkUtils::pingWithOutputUsesTranslatedMarkers()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QTextEdit view;

    m_commands.setResult(QStringLiteral("ping"),
                         RecordingSystemCommands::finishedResult(
                             0, "From 127.0.0.1 icmp_seq=1 Destination host unreachable\n"));
    QVERIFY(!VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));
    m_commands.setResult(QStringLiteral("ping"), RecordingSystemCommands::finishedResult(
                                                     0, "Request timeout for icmp_seq 1\n"));
    QVERIFY(!VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));
    // Under the English translation the Chinese texts are no markers.
    m_commands.setResult(QStringLiteral("ping"),
                         RecordingSystemCommands::finishedResult(0, "请求超时\n"));
    QVERIFY(VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));

    QCoreApplication::removeTranslator(&translator);
}

void TestVtNetworkUtils::macAddressFromNeighbourTable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mac");
    QTest::newRow("complete entry") << "10.1.2.3"
                                    << "00-1A-2B-3C-4D-5E";
    QTest::newRow("incomplete entry") << "10.1.2.4"
                                      << "";
    QTest::newRow("complete with zero address") << "10.1.2.5"
                                                << "";
    QTest::newRow("second entry of an address") << "10.1.2.6"
                                                << "AA-BB-CC-DD-EE-0F";
    QTest::newRow("prefix of another address") << "10.1.2.1"
                                               << "";
    QTest::newRow("no entry") << "10.9.9.9"
                              << "";
    QTest::newRow("permanent entry") << "10.1.2.7"
                                     << "02-00-00-00-00-01";
}

void TestVtNetworkUtils::macAddressFromNeighbourTable()
{
    QFETCH(QString, address);
    QFETCH(QString, mac);
    const QString table = m_env->writeFile(
        QStringLiteral("arp"),
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "10.1.2.3         0x1         0x2         00:1a:2b:3c:4d:5e     *        eth0\n"
        "10.1.2.4         0x1         0x0         00:00:00:00:00:00     *        eth0\n"
        "10.1.2.5         0x1         0x2         00:00:00:00:00:00     *        eth0\n"
        "10.1.2.6         0x1         0x0         00:00:00:00:00:00     *        eth1\n"
        "10.1.2.6         0x1         0x2         aa:bb:cc:dd:ee:0f     *        eth0\n"
        "10.1.2.10        0x1         0x2         11:22:33:44:55:66     *        eth0\n"
        "10.1.2.7         0x1         0x6         02:00:00:00:00:01     *        eth0\n");
    m_commands.setNeighbourTablePath(table);
    QCOMPARE(VtNetworkUtils::macAddress(address), mac);
    QCOMPARE(m_commands.calls().size(), 0);

    m_commands.setNeighbourTablePath(m_env->path(QStringLiteral("missing-arp")));
    QCOMPARE(VtNetworkUtils::macAddress(address), QString());
}

void TestVtNetworkUtils::hostNameOfLoopbackInWorkerThread()
{
    // The LAN explorer looks names up from pool threads, each with its own loop.
    QFuture<QString> future =
        QtConcurrent::run([] { return VtNetworkUtils::hostName(QStringLiteral("127.0.0.1")); });
    const QString name = future.result();
    QVERIFY(!name.isEmpty());
    QCOMPARE(VtNetworkUtils::hostName(QStringLiteral("127.0.0.1")), name);
}

void TestVtNetworkUtils::wakeOnLanPacketReachesSocket()
{
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    QSettings *settings = DecodeOperator::instance()->settings();
    settings->setValue(VtNetworkUtils::wakeOnLanAddressKey, QStringLiteral("127.0.0.1"));
    settings->setValue(VtNetworkUtils::wakeOnLanPortKey, receiver.localPort());

    QTest::ignoreMessage(QtDebugMsg, "udpSocket send success！");
    VtNetworkUtils::remotePower(QStringLiteral("10.0.0.1"), QStringLiteral("00-1A-2B-3C-4D-5E"),
                                false);
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QByteArray packet(int(receiver.pendingDatagramSize()), '\0');
    QCOMPARE(receiver.readDatagram(packet.data(), packet.size()), qint64(102));

    QByteArray expected(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        expected += bytes("001A2B3C4D5E");
    QCOMPARE(packet, expected);
    QCOMPARE(m_commands.calls().size(), 0);

    // A destination that is no address reports the failed send.
    settings->setValue(VtNetworkUtils::wakeOnLanAddressKey, QStringLiteral("not-an-address"));
    QTest::ignoreMessage(QtDebugMsg, "udpSocket send error！");
    VtNetworkUtils::remotePower(QString(), QStringLiteral("00-1A-2B-3C-4D-5E"), false);
}

void TestVtNetworkUtils::powerOffWithoutCommandRunsNothing()
{
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no power-off command set"));
    VtNetworkUtils::remotePower(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), true);
    QCOMPARE(m_commands.calls().size(), 0);
}

void TestVtNetworkUtils::powerOffRunsConfiguredCommand()
{
    DecodeOperator::instance()->settings()->setValue(
        VtNetworkUtils::powerOffCommandKey, QStringList({"remote-off", "--force", "--host"}));
    VtNetworkUtils::remotePower(QStringLiteral("127.0.0.1"), QStringLiteral("00-1A-2B-3C-4D-5E"),
                                true);
    const auto calls = m_commands.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, QStringLiteral("remote-off"));
    QCOMPARE(calls.first().arguments, QStringList({"--force", "--host", "127.0.0.1"}));
    QCOMPARE(calls.first().options.startTimeoutMs, 500);
    QCOMPARE(calls.first().options.finishTimeoutMs, 500);
}

void TestVtNetworkUtils::runCmdUsesFirstArgumentAsProgram()
{
    m_commands.setResult(QStringLiteral("tool"),
                         RecordingSystemCommands::finishedResult(0, "output text"));
    QCOMPARE(VtNetworkUtils::runCmd({"tool", "a b", "c"}), QStringLiteral("output text"));
    QCOMPARE(VtNetworkUtils::runCmd({}), QString());
    const auto calls = m_commands.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, QStringLiteral("tool"));
    QCOMPARE(calls.first().arguments, QStringList({"a b", "c"}));
}

QTEST_MAIN(TestVtNetworkUtils)
#include "test_VtNetworkUtils.moc"

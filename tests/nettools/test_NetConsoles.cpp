/*
 * Drives the two TCP and two UDP console pages as widgets against real Qt sockets on loopback and
 * checks their captions, byte counters, log text and saved settings. A test sets fields and clicks
 * buttons by widget name, then polls with the QTRY macros, because page and peer share one thread
 * and the page sees network events only while the event loop runs. Pages take their starting
 * values from the static ConsoleSettings, so a value needed at start must be assigned before the
 * page is constructed. A fresh environment and reset settings precede every test function and data
 * row.
 */
#include "ConsoleLog.h"
#include "ConsoleSettings.h"
#include "frmTcpClient.h"
#include "frmTcpServer.h"
#include "frmUdpClient.h"
#include "frmUdpServer.h"

#include "ConsolePages.h"
#include "MessageCatcher.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QUdpSocket>

#include <memory>

namespace {
// Splitting an empty string would give a list holding one empty line, so an empty log is turned
// into an empty list first.
QStringList logLines(QWidget *page)
{
    const QString text = logText(page);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Returns what has arrived once at least `wanted` bytes are there or the time is up, so the result
// can be longer or shorter than asked. With wanted = 1 and a short timeout it also serves to show
// that nothing was sent.
QByteArray readSome(QTcpSocket *socket, int wanted, int timeoutMs = 3000)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (data.size() < wanted && clock.elapsed() < timeoutMs)
    {
        // The page under test lives in this same thread. Without this call it could not handle its
        // own socket events while the loop waits on the peer.
        QCoreApplication::processEvents();
        socket->waitForReadyRead(20);
        data += socket->readAll();
    }
    return data;
}

QByteArray nextDatagram(QUdpSocket *socket, QHostAddress *from = nullptr, quint16 *port = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    while (!socket->hasPendingDatagrams() && clock.elapsed() < 3000)
    {
        QCoreApplication::processEvents();
        socket->waitForReadyRead(20);
    }
    if (!socket->hasPendingDatagrams())
        return QByteArray("<none>");
    const QNetworkDatagram datagram = socket->receiveDatagram();
    if (from)
        *from = datagram.senderAddress();
    if (port)
        *port = quint16(datagram.senderPort());
    return datagram.data();
}

// Listening without a port number lets the system pick an unused one. The probe closes when it
// goes out of scope, which frees the port for the page; nothing reserves the number after that.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The settings are static and pages write their edits back into them, so values from one test
// would otherwise reach the next. A new setting that a page reads should get its starting value
// here too.
void resetSettings()
{
    ConsoleSettings::HexSendTcpClient = ConsoleSettings::HexReceiveTcpClient = false;
    ConsoleSettings::AsciiTcpClient = ConsoleSettings::DebugTcpClient = false;
    ConsoleSettings::AutoSendTcpClient = false;
    ConsoleSettings::IntervalTcpClient = 1000;
    ConsoleSettings::TcpServerIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::TcpServerPort = 6000;
    ConsoleSettings::HexSendTcpServer = ConsoleSettings::HexReceiveTcpServer = false;
    ConsoleSettings::AsciiTcpServer = ConsoleSettings::DebugTcpServer = false;
    ConsoleSettings::AutoSendTcpServer = false;
    ConsoleSettings::IntervalTcpServer = 1000;
    ConsoleSettings::TcpListenIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::TcpListenPort = 6000;
    // The two server pages start differently: sending to all clients is on for TCP and off for
    // UDP. Tests check both states on ckSelectAll.
    ConsoleSettings::SelectAllTcpServer = true;
    ConsoleSettings::HexSendUdpClient = ConsoleSettings::HexReceiveUdpClient = false;
    ConsoleSettings::AsciiUdpClient = ConsoleSettings::DebugUdpClient = false;
    ConsoleSettings::AutoSendUdpClient = false;
    ConsoleSettings::IntervalUdpClient = 1000;
    ConsoleSettings::UdpServerIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::UdpServerPort = 6000;
    ConsoleSettings::HexSendUdpServer = ConsoleSettings::HexReceiveUdpServer = false;
    ConsoleSettings::AsciiUdpServer = ConsoleSettings::DebugUdpServer = false;
    ConsoleSettings::AutoSendUdpServer = false;
    ConsoleSettings::IntervalUdpServer = 1000;
    ConsoleSettings::UdpListenIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::UdpListenPort = 6000;
    ConsoleSettings::SelectAllUdpServer = false;
    // An empty send list and empty key and reply lists are the neutral start; a test that needs
    // entries fills them before it builds its page.
    ConsoleSettings::netSendList.clear();
    ConsoleSettings::netDeviceKeys.clear();
    ConsoleSettings::netDeviceReplies.clear();
}

// Finds the page's automatic send timer by structure, not by name: it must be the only QTimer
// directly under the page. Timers nested inside child widgets are not counted, but a second direct
// one would make the result null.
QTimer *sendTimer(QWidget *page)
{
    const QList<QTimer *> timers =
        page->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    return timers.size() == 1 ? timers.first() : nullptr;
}
} // namespace

// The four network debugging consoles, offscreen, on 127.0.0.1 only.
class TestNetConsoles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each row.
    void init();
    void cleanup();

    void tcpClientBuildsFromSettingsAndWritesThem();
    void tcpClientSendsNothingWhileIdle();
    void tcpClientExchangesWithServer();
    void tcpClientPeerCloseAndRefusal();
    void tcpClientPausedStillCountsAndSaves();

    void tcpServerListensAndListsClients();
    void tcpServerSendCountsBytesWritten();
    void tcpServerCountsBytesReceived_data();
    void tcpServerCountsBytesReceived();
    void tcpServerDisconnectsAllOrSelected();
    void tcpServerListenFailureIsSilent();
    void tcpTextSplitAcrossReads_data();
    void tcpTextSplitAcrossReads();

    void udpClientSendsAndReceives();
    void udpClientAnswersWhilePaused();
    void udpClientReadsBurstWhole();
    void udpClientIntervalOutsideItems();

    void udpServerListsPeersAndAnswers();
    void udpServerBindFailureIsSilent();
    void englishFormsKeepRunTimeTexts();

private:
    // Both objects are replaced for every test. The message catcher is released before the
    // environment.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MessageCatcher> m_boxes;
};

void TestNetConsoles::init()
{
    m_env.reset(new TestEnv);
    m_boxes.reset(new MessageCatcher);
    // The environment has to exist by now, since its work folder becomes the program folder. The
    // settings are reset last, so a test starts from exactly those values.
    ConsoleSettings::setProgramFolder(m_env->workDir());
    resetSettings();
}

void TestNetConsoles::cleanup()
{
    // No failure of these pages raises a box.
    QCOMPARE(m_boxes->count(), 0);
    m_boxes.reset();
    // The program folder is moved off the work folder while the environment that supplied it still
    // exists.
    ConsoleSettings::setProgramFolder(QString());
    m_env.reset();
}

// Follows the settings both ways: from the static values into the widgets at construction, then
// from widget edits back into the static values and on to the ini file.
void TestNetConsoles::tcpClientBuildsFromSettingsAndWritesThem()
{
    ConsoleSettings::TcpServerPort = 7100;
    ConsoleSettings::HexSendTcpClient = true;
    ConsoleSettings::netSendList = QStringList{"16 FF 01 01 E0 E1"};
    frmTcpClient page;
    // isHidden() reports a widget that was hidden explicitly. The page itself is never shown, so
    // isVisible() would be false for every box and prove nothing.
    QVERIFY(child<QCheckBox>(&page, "ckDebug")->isHidden());
    QVERIFY(child<QCheckBox>(&page, "ckAscii")->isHidden());
    QVERIFY(child<QCheckBox>(&page, "ckHexSend")->isChecked());
    QCOMPARE(child<QLineEdit>(&page, "txtServerPort")->text(), QStringLiteral("7100"));
    QCOMPARE(child<QComboBox>(&page, "cboxInterval")->currentText(), QStringLiteral("1000"));
    QCOMPARE(child<QComboBox>(&page, "cboxInterval")->count(), 7);
    QCOMPARE(child<QComboBox>(&page, "cboxData")->currentText(),
             QStringLiteral("16 FF 01 01 E0 E1"));
    QCOMPARE(child<QPushButton>(&page, "btnConnect")->text(), QStringLiteral("连接"));
    QVERIFY(!QFile::exists(QStringLiteral("netconfig.ini"))); // building writes nothing

    // The edits probe how text becomes a setting: the address loses its outer spaces, while "port"
    // and "fast" are no numbers and are stored as 0.
    child<QLineEdit>(&page, "txtServerIP")->setText(QStringLiteral("  10.1.2.3 "));
    child<QLineEdit>(&page, "txtServerPort")->setText(QStringLiteral("port"));
    child<QComboBox>(&page, "cboxInterval")->setEditText(QStringLiteral("fast"));
    // Ticking the box starts the timer at once with the interval already stored, here 0. No event
    // loop runs before the test ends, so the timer does not actually fire.
    child<QCheckBox>(&page, "ckAutoSend")->setChecked(true);
    QCOMPARE(ConsoleSettings::TcpServerIP, QStringLiteral("10.1.2.3"));
    QCOMPARE(ConsoleSettings::TcpServerPort, 0);
    QCOMPARE(ConsoleSettings::IntervalTcpClient, 0);
    QVERIFY(sendTimer(&page)->isActive());
    QCOMPARE(sendTimer(&page)->interval(), 0);

    // Every change rewrites the whole file, the other consoles' groups too.
    QSettings ini(QStringLiteral("netconfig.ini"), QSettings::IniFormat);
    // Checks the ini file itself, as the static values above would be right even if nothing had
    // been saved.
    QCOMPARE(ini.value(QStringLiteral("TcpClientConfig/TcpServerIP")).toString(),
             QStringLiteral("10.1.2.3"));
    QCOMPARE(ini.value(QStringLiteral("TcpClientConfig/AutoSendTcpClient")).toBool(), true);
    QCOMPARE(ini.value(QStringLiteral("UdpServerConfig/UdpListenPort")).toInt(), 6000);
    // The choice behind the hidden ckAscii box is not written to the file at all.
    QVERIFY(!ini.contains(QStringLiteral("TcpClientConfig/AsciiTcpClient")));
}

// The page is never connected here, so the click on btnSend must leave both the counter and the
// log untouched instead of queueing the text.
void TestNetConsoles::tcpClientSendsNothingWhileIdle()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    frmTcpClient page;
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("hello"));
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 0);
    QVERIFY(logText(&page).isEmpty());
}

void TestNetConsoles::tcpClientExchangesWithServer()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    frmTcpClient page;
    // The low 16 bits of the stored port are used.
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(65536 + server.serverPort()));
    // The caption is replaced on purpose. The click must still connect, which shows that the page
    // decides by its connection state and not by the text on the button.
    child<QPushButton>(&page, "btnConnect")->setText(QStringLiteral("Connect"));
    click(&page, "btnConnect");
    // This returns as soon as the listening side has the connection. The page learns of it only
    // when its events run, hence the polling for isConnected() below.
    QVERIFY(server.waitForNewConnection(3000));
    // The accepted socket is a child of `server`. As `peer` is declared later it is destroyed
    // first, so the server never deletes it a second time.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(page.isConnected());
    QCOMPARE(child<QPushButton>(&page, "btnConnect")->text(), QStringLiteral("断开"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: 服务器连接")));

    // In hex mode the eight characters "16 FF 01" become three bytes, and the counter follows the
    // bytes: 3, not 8.
    child<QCheckBox>(&page, "ckHexSend")->setChecked(true);
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("16 FF 01"));
    click(&page, "btnSend");
    QCOMPARE(readSome(peer.get(), 3), QByteArray("\x16\xff\x01"));
    QCOMPARE(page.sendCounter(), 3);
    QCOMPARE(child<QPushButton>(&page, "btnSendCount")->text(),
             QStringLiteral("清空发送 : 3 字节"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: 16 FF 01")));

    // Empty text: nothing sent.
    child<QComboBox>(&page, "cboxData")->setEditText(QString());
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 3);

    // Counting and display differ: four bytes arrive and are counted, but the log drops the line
    // break and shows "ab" on one line.
    peer->write("a\r\nb");
    QTRY_COMPARE(page.receiveCounter(), 4);
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(),
             QStringLiteral("清空接收 : 4 字节"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("接收: ab")));
    // The count buttons double as reset buttons, so a click sets the total and the caption back to
    // 0.
    click(&page, "btnReceiveCount");
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(),
             QStringLiteral("清空接收 : 0 字节"));

    // A click while connected only disconnects.
    click(&page, "btnConnect");
    // Tested without polling: when the click returns, the page must already be disconnected, with
    // caption and log line updated.
    QVERIFY(!page.isConnected());
    QCOMPARE(child<QPushButton>(&page, "btnConnect")->text(), QStringLiteral("连接"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("接收: 服务器断开")));
    // Waits the full 200 ms in the passing case, since the absence of a second connection can only
    // be seen by letting time go by.
    QVERIFY(!server.waitForNewConnection(200));
}

// Covers two ends the user did not ask for, a peer that closes and a connection that is refused.
// Both must lead to the same idle state.
void TestNetConsoles::tcpClientPeerCloseAndRefusal()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    frmTcpClient page;
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(server.serverPort()));
    click(&page, "btnConnect");
    QVERIFY(server.waitForNewConnection(3000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(page.isConnected());

    peer->close();
    QTRY_VERIFY(!page.isConnected());
    QCOMPARE(child<QPushButton>(&page, "btnConnect")->text(), QStringLiteral("连接"));
    // At least one disconnect line is required, not exactly one, so a repeated line does not fail
    // the test.
    QVERIFY(logLines(&page).filter(QStringLiteral("接收: 服务器断开")).size() >= 1);

    // Nothing listens there any more: the attempt ends in the disconnect steps.
    const quint16 port = server.serverPort();
    server.close();
    // Removes the disconnect line left by the peer's close. Otherwise the check below would pass
    // before the refused attempt had ended.
    child<QPushButton>(&page, "btnClear")->click();
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(port));
    click(&page, "btnConnect");
    QTRY_VERIFY(logText(&page).contains(QStringLiteral("服务器断开")));
    QVERIFY(!page.isConnected());
}

// Ticking ckShow pauses the display only. Received bytes go on being counted, and the log as it
// stood before the pause is what gets saved.
void TestNetConsoles::tcpClientPausedStillCountsAndSaves()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    frmTcpClient page;
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(server.serverPort()));
    click(&page, "btnConnect");
    QVERIFY(server.waitForNewConnection(3000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(page.isConnected());

    child<QCheckBox>(&page, "ckShow")->setChecked(true);
    const QString before = logText(&page);
    peer->write("hidden");
    // The counter is polled first because it shows that the page has handled the data. Comparing
    // the log earlier would pass simply because nothing had arrived yet.
    QTRY_COMPARE(page.receiveCounter(), 6);
    QCOMPARE(logText(&page), before);
    child<QCheckBox>(&page, "ckShow")->setChecked(false);

    click(&page, "btnSave");
    // Saving also empties the log and resets its line count, so the expected file content has to
    // come from the copy taken earlier.
    QVERIFY(logText(&page).isEmpty());
    QCOMPARE(page.lineCount(), 0);
    const QStringList files = QDir(m_env->workDir()).entryList({"*.txt"});
    QCOMPARE(files.size(), 1);
    // entryList() gives bare file names, so the folder is put in front again.
    QFile file(m_env->workDir() + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must equal the log text exactly, in UTF-8 and with no newline added at the end.
    QCOMPARE(QString::fromUtf8(file.readAll()), before);
}

// Takes one client through arrival, data and departure, and checks that the list, the count label
// and the log agree at each stage.
void TestNetConsoles::tcpServerListensAndListsClients()
{
    frmTcpServer page;
    auto *listen = child<QComboBox>(&page, "cboxListenIP");
    QVERIFY(listen->findText(QStringLiteral("127.0.0.1")) >= 0);
    QCOMPARE(listen->currentText(), QStringLiteral("127.0.0.1"));
    QVERIFY(child<QCheckBox>(&page, "ckSelectAll")->isChecked());
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 0 个客户端"));

    const quint16 port = freePort();
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(port));
    click(&page, "btnListen");
    QVERIFY(page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("关闭"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: 监听成功")));

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(first.waitForConnected(3000));
    auto *list = child<QListWidget>(&page, "listWidget");
    // The system can complete the client's connection before the page has accepted it, so the row
    // may show up a little later.
    QTRY_COMPARE(list->count(), 1);
    // A row is named after the client's own end of the connection, so the expected text uses the
    // client's local port and not the listening port.
    const QString item = QStringLiteral("127.0.0.1:%1").arg(first.localPort());
    QCOMPARE(list->item(0)->text(), item);
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 1 个客户端"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: [%1] 客户端上线").arg(item)));

    child<QCheckBox>(&page, "ckHexReceive")->setChecked(true);
    first.write("\x16\xff");
    QTRY_COMPARE(page.receiveCounter(), 2); // bytes, not the characters of "16 FF"
    QVERIFY(logText(&page).endsWith(QStringLiteral("接收: [%1] 16 FF").arg(item)));

    first.disconnectFromHost();
    QTRY_COMPARE(list->count(), 0);
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 0 个客户端"));
    // Polled separately from the list, because the row and the log line need not change in the
    // same step.
    QTRY_VERIFY(logText(&page).endsWith(QStringLiteral("接收: [%1] 客户端下线").arg(item)));

    click(&page, "btnListen");
    QVERIFY(!page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("监听"));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    // After the click the port must really be closed; a changed caption alone would not prove
    // that.
    QVERIFY(!late.waitForConnected(1000));
}

// The send counter adds up the bytes written to each receiving client, not the length of the text
// once. The test goes through no listener, all clients, no client and one client.
void TestNetConsoles::tcpServerSendCountsBytesWritten()
{
    frmTcpServer page;
    const quint16 port = freePort();
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(port));

    // Not listening: nothing, not even counted.
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("x"));
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 0);

    click(&page, "btnListen");
    QTcpSocket first, second;
    first.connectToHost(QHostAddress::LocalHost, port);
    second.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(first.waitForConnected(3000) && second.waitForConnected(3000));
    auto *list = child<QListWidget>(&page, "listWidget");
    // Both rows must exist before sending. A client not yet accepted would be left out, and the
    // total would be 3 instead of 6.
    QTRY_COMPARE(list->count(), 2);

    child<QCheckBox>(&page, "ckHexSend")->setChecked(true);
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("16 FF 01"));
    click(&page, "btnSend");
    QCOMPARE(readSome(&first, 3), QByteArray("\x16\xff\x01"));
    QCOMPARE(readSome(&second, 3), QByteArray("\x16\xff\x01"));
    // Three bytes to each of the two clients.
    QCOMPARE(page.sendCounter(), 6);
    QCOMPARE(child<QPushButton>(&page, "btnSendCount")->text(),
             QStringLiteral("清空发送 : 6 字节"));
    // Hex mode is switched off because the texts that follow must go out as plain UTF-8.
    child<QCheckBox>(&page, "ckHexSend")->setChecked(false);

    // No row chosen: nothing goes out, nothing counts.
    child<QCheckBox>(&page, "ckSelectAll")->setChecked(false);
    list->setCurrentRow(-1);
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("abc"));
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 6);
    // Each client is watched for 150 ms, so data sent to either one by mistake makes the joined
    // result non-empty.
    QCOMPARE(readSome(&first, 1, 150) + readSome(&second, 1, 150), QByteArray());

    // The order in which the two clients were accepted is not assumed. The row is found by the
    // port at its end, and with two rows it is 1 if it is not 0.
    const int row = list->item(0)->text().endsWith(QString::number(second.localPort())) ? 0 : 1;
    list->setCurrentRow(row);
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("客户下线了"));
    click(&page, "btnSend");
    QCOMPARE(readSome(&second, 15), QStringLiteral("客户下线了").toUtf8());
    QCOMPARE(readSome(&first, 1, 150), QByteArray());
    QCOMPARE(page.sendCounter(), 6 + 15); // five characters, fifteen UTF-8 bytes
    // A sent text naming a departure shows as a red received line.
    QVERIFY(logText(&page).endsWith(
        QStringLiteral("接收: [127.0.0.1:%1] 客户下线了").arg(second.localPort())));
}

void TestNetConsoles::tcpServerCountsBytesReceived_data()
{
    QTest::addColumn<bool>("hex");
    QTest::newRow("text") << false;
    QTest::newRow("hex") << true;
}

// Runs with hex display off and on. Both rows expect the same total, so the counter must follow
// the raw bytes and not the text made from them.
void TestNetConsoles::tcpServerCountsBytesReceived()
{
    QFETCH(bool, hex);
    frmTcpServer page;
    const quint16 port = freePort();
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(port));
    child<QCheckBox>(&page, "ckHexReceive")->setChecked(hex);
    click(&page, "btnListen");
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(peer.waitForConnected(3000));
    QTRY_COMPARE(child<QListWidget>(&page, "listWidget")->count(), 1);

    // Binary data with NULs and bytes that are no text at all.
    QByteArray data;
    // Every seventh byte is 0 and the others are the low eight bits of i * 37. For example, i = 1
    // gives 37, i = 7 gives 0 and i = 8 gives 296 & 255 = 40.
    for (int i = 0; i < 20000; ++i)
        data.append(char(i % 7 == 0 ? 0 : (i * 37) & 0xff));
    QCOMPARE(peer.write(data), qint64(data.size()));
    QVERIFY(peer.waitForBytesWritten(3000));
    // So much data may come in over several reads, so the total is polled until it reaches 20000.
    QTRY_COMPARE(page.receiveCounter(), data.size());
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(),
             QStringLiteral("清空接收 : %1 字节").arg(data.size()));
}

void TestNetConsoles::tcpTextSplitAcrossReads_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("tcp client page") << false;
    QTest::newRow("tcp server page") << true;
}

// A character whose UTF-8 bytes arrive in two reads is shown whole, in the second line.
void TestNetConsoles::tcpTextSplitAcrossReads()
{
    QFETCH(bool, server);
    // Declared before `peer`, so it is destroyed after it. In the client case the accepted socket
    // is a child of this listener, and the reverse order would delete it twice. The server case
    // leaves it unused.
    QTcpServer listener;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<QTcpSocket> peer;
    if (server)
    {
        page.reset(new frmTcpServer);
        const quint16 port = freePort();
        child<QLineEdit>(page.get(), "txtListenPort")->setText(QString::number(port));
        click(page.get(), "btnListen");
        peer.reset(new QTcpSocket);
        peer->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(peer->waitForConnected(3000));
        QTRY_COMPARE(child<QListWidget>(page.get(), "listWidget")->count(), 1);
    }
    else
    {
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        // The typed pointer is kept only to call isConnected(), which QWidget lacks; `page` owns
        // the object.
        auto *client = new frmTcpClient;
        page.reset(client);
        child<QLineEdit>(page.get(), "txtServerPort")
            ->setText(QString::number(listener.serverPort()));
        click(page.get(), "btnConnect");
        QVERIFY(listener.waitForNewConnection(3000));
        peer.reset(listener.nextPendingConnection());
        QTRY_VERIFY(client->isConnected());
    }
    // The text is nine bytes: a and b at 0 and 1, 控 at 2 to 4, ü at 5 and 6, c and d at 7 and 8.
    // Cuts at 3 and 4 fall inside 控, and a cut at 6 falls between the two bytes of ü.
    const QByteArray text = QStringLiteral("ab控ücd").toUtf8();
    for (int cut : {3, 4, 6})
    {
        const QByteArray first = text.left(cut);
        peer->write(first);
        QVERIFY(peer->waitForBytesWritten(3000));
        // Waits for "ab", which is complete at every cut. The unfinished character cannot be
        // waited for, as it must not be shown yet.
        QTRY_VERIFY(logText(page.get()).contains(QString::fromUtf8(text.left(2))));
        QTest::qWait(50); // the page reads the first part on its own
        // The added "|" marks the end of the second part, so the next check cannot be met by the
        // first part alone.
        peer->write(text.mid(cut) + "|");
        QVERIFY(peer->waitForBytesWritten(3000));
        QTRY_VERIFY(logText(page.get()).endsWith(QStringLiteral("cd|")));
        // The received lines' texts, one after the other, are the text.
        QString received;
        for (const QString &line : logLines(page.get()))
        {
            // Lines without the receive mark, such as the connection notice in the first round,
            // are not part of the text and are skipped.
            const int at = line.indexOf(QStringLiteral("接收: "));
            if (at < 0)
                continue;
            // The mark "接收: " is four characters long: two Chinese characters, the colon and the
            // space.
            QString data = line.mid(at + 4);
            if (server)
                data = data.mid(data.indexOf(QStringLiteral("] ")) + 2);
            received += data;
        }
        // With a cut at 3 the lines should be "ab" and "控ücd|". Decoding each read on its own
        // would leave replacement characters in the joined text.
        QCOMPARE(received, QStringLiteral("ab控ücd|"));
        // The next round waits for "ab" again, and text left over from this one would satisfy that
        // wait too early.
        child<QPushButton>(page.get(), "btnClear")->click();
    }
}

// btnClose drops clients, not the listener: the chosen one while ckSelectAll is off, all of them
// while it is on.
void TestNetConsoles::tcpServerDisconnectsAllOrSelected()
{
    frmTcpServer page;
    const quint16 port = freePort();
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(port));
    click(&page, "btnListen");
    QTcpSocket a, b, c;
    for (QTcpSocket *s : {&a, &b, &c})
    {
        s->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s->waitForConnected(3000));
    }
    auto *list = child<QListWidget>(&page, "listWidget");
    QTRY_COMPARE(list->count(), 3);

    child<QCheckBox>(&page, "ckSelectAll")->setChecked(false);
    list->setCurrentRow(1);
    // The row text is copied first because the item is gone once the client has been dropped.
    const QString chosen = list->item(1)->text();
    click(&page, "btnClose");
    QTRY_COMPARE(list->count(), 2);
    QVERIFY(list->findItems(chosen, Qt::MatchExactly).isEmpty());

    child<QCheckBox>(&page, "ckSelectAll")->setChecked(true);
    click(&page, "btnClose");
    QTRY_COMPARE(list->count(), 0);
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 0 个客户端"));
    QVERIFY(page.isListening());
}

// The port is already held by another listener. The failed attempt must leave caption, state and
// log as they were.
void TestNetConsoles::tcpServerListenFailureIsSilent()
{
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost));
    frmTcpServer page;
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(other.serverPort()));
    click(&page, "btnListen");
    QVERIFY(!page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("监听"));
    QVERIFY(logText(&page).isEmpty());
}

void TestNetConsoles::udpClientSendsAndReceives()
{
    QUdpSocket server;
    // Port 0 lets the system choose; the page is then told the actual number through its port
    // field.
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    frmUdpClient page;
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(server.localPort()));

    child<QComboBox>(&page, "cboxData")->setEditText(QString());
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 0);

    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("hello"));
    click(&page, "btnSend");
    QHostAddress from;
    quint16 fromPort = 0;
    QCOMPARE(nextDatagram(&server, &from, &fromPort), QByteArray("hello"));
    // The sender's port is the page's own local port, and it is the address used for the replies
    // below.
    QCOMPARE(fromPort, page.localPort());
    QCOMPARE(page.sendCounter(), 5);
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(server.localPort());
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: [%1] hello").arg(peer)));

    // Two datagrams read together both count.
    child<QCheckBox>(&page, "ckHexReceive")->setChecked(true);
    // Two bytes plus eleven ("line", CR, LF, "break") make the 13 expected below.
    server.writeDatagram("\x01\x02", from, fromPort);
    server.writeDatagram("line\r\nbreak", from, fromPort);
    QTRY_COMPARE(page.receiveCounter(), 13);
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(),
             QStringLiteral("清空接收 : 13 字节"));
    // Uses contains() because the second datagram's line comes after this one in the log.
    QVERIFY(logText(&page).contains(QStringLiteral("接收: [%1] 01 02").arg(peer)));
}

void TestNetConsoles::udpClientReadsBurstWhole()
{
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    frmUdpClient page;
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(server.localPort()));
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("hello"));
    // The first datagram only serves to learn the address and port on which the page receives.
    click(&page, "btnSend");
    QHostAddress from;
    quint16 fromPort = 0;
    QCOMPARE(nextDatagram(&server, &from, &fromPort), QByteArray("hello"));

    // 1,000 datagrams back to back, while the page's thread is busy with none of them.
    const QByteArray payload(200, 'd');
    int sent = 0;
    for (int i = 0; i < 1000; ++i)
        if (server.writeDatagram(payload, from, fromPort) == payload.size())
            ++sent;
    // Confirms that the local socket accepted every datagram, so a low total afterwards points at
    // the receiving end.
    QCOMPARE(sent, 1000);
    // UDP does not resend, so one lost datagram would keep the total below 1000 * 200 = 200000 and
    // the wait would run out.
    QTRY_COMPARE_WITH_TIMEOUT(page.receiveCounter(), 1000 * payload.size(), 15000);
}

// Automatic replies do not depend on the display: with ckShow ticked the page still answers the
// key "who" with "me" and counts both directions.
void TestNetConsoles::udpClientAnswersWhilePaused()
{
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    ConsoleSettings::DebugUdpClient = true;
    ConsoleSettings::netDeviceKeys = QStringList{"who"};
    ConsoleSettings::netDeviceReplies = QStringList{"me"};
    frmUdpClient page;
    child<QLineEdit>(&page, "txtServerPort")->setText(QString::number(server.localPort()));
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("hi"));
    click(&page, "btnSend");
    QHostAddress from;
    quint16 fromPort = 0;
    QCOMPARE(nextDatagram(&server, &from, &fromPort), QByteArray("hi"));

    child<QCheckBox>(&page, "ckShow")->setChecked(true);
    const QString before = logText(&page);
    server.writeDatagram("who", from, fromPort);
    QCOMPARE(nextDatagram(&server), QByteArray("me"));
    QCOMPARE(page.receiveCounter(), 3);
    // Two bytes for "hi" from the button plus two for the automatic "me".
    QCOMPARE(page.sendCounter(), 4);
    QCOMPARE(logText(&page), before);
}

// A stored interval that matches no item in the list leaves the combo box blank, yet the timer
// must still use the stored value of 1234 ms.
void TestNetConsoles::udpClientIntervalOutsideItems()
{
    ConsoleSettings::IntervalUdpClient = 1234;
    ConsoleSettings::AutoSendUdpClient = true;
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    ConsoleSettings::UdpServerPort = server.localPort();
    ConsoleSettings::netSendList = QStringList{"tick"};
    frmUdpClient page;
    QCOMPARE(child<QComboBox>(&page, "cboxInterval")->currentIndex(), -1);
    QVERIFY(child<QComboBox>(&page, "cboxInterval")->currentText().isEmpty());
    QVERIFY(sendTimer(&page)->isActive());
    QCOMPARE(sendTimer(&page)->interval(), 1234);

    // A tick sends like the button.
    QMetaObject::invokeMethod(sendTimer(&page), "timeout", Qt::DirectConnection);
    QCOMPARE(nextDatagram(&server), QByteArray("tick"));
}

// UDP has no connections, so a peer becomes known by sending a datagram. It is listed once by
// address and port and can then be chosen for answers.
void TestNetConsoles::udpServerListsPeersAndAnswers()
{
    const quint16 port = freePort();
    frmUdpServer page;
    QVERIFY(!child<QCheckBox>(&page, "ckSelectAll")->isChecked());
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(port));
    click(&page, "btnListen");
    QVERIFY(page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("关闭"));
    QVERIFY(logText(&page).endsWith(QStringLiteral("发送: 监听成功")));

    QUdpSocket one, two;
    QVERIFY(one.bind(QHostAddress::LocalHost, 0) && two.bind(QHostAddress::LocalHost, 0));
    one.writeDatagram("123456", QHostAddress::LocalHost, port);
    auto *list = child<QListWidget>(&page, "listWidget");
    QTRY_COMPARE(list->count(), 1);
    // The caption reads 接收 after data has come in and 清空接收 after a reset. The test holds the page
    // to both forms.
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(), QStringLiteral("接收 : 6 字节"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("127.0.0.1:%1").arg(one.localPort()));
    one.writeDatagram("again", QHostAddress::LocalHost, port);
    two.writeDatagram("other", QHostAddress::LocalHost, port);
    // 6 + 5 + 5 bytes. Reaching 16 shows that all three datagrams were handled, so the row count
    // below is final and "again" has added no second row for its sender.
    QTRY_COMPARE(page.receiveCounter(), 16);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("127.0.0.1:%1").arg(two.localPort()));
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 2 个客户端"));
    click(&page, "btnReceiveCount");
    QCOMPARE(child<QPushButton>(&page, "btnReceiveCount")->text(),
             QStringLiteral("清空接收 : 0 字节"));

    // No peer chosen: nothing sent.
    list->setCurrentRow(-1);
    child<QComboBox>(&page, "cboxData")->setEditText(QStringLiteral("reply"));
    click(&page, "btnSend");
    QCOMPARE(page.sendCounter(), 0);

    list->setCurrentRow(1);
    click(&page, "btnSend");
    // This also takes the datagram off the socket, so the later read on `two` can only return the
    // next one.
    QCOMPARE(nextDatagram(&two), QByteArray("reply"));
    QCOMPARE(page.sendCounter(), 5);

    child<QCheckBox>(&page, "ckSelectAll")->setChecked(true);
    click(&page, "btnSend");
    QCOMPARE(nextDatagram(&one), QByteArray("reply"));
    QCOMPARE(nextDatagram(&two), QByteArray("reply"));
    // Five bytes from the single answer plus five for each of the two peers.
    QCOMPARE(page.sendCounter(), 15);

    // Stopping keeps the peers.
    click(&page, "btnListen");
    QVERIFY(!page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("监听"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(child<QLabel>(&page, "labCount")->text(), QStringLiteral("共 2 个客户端"));
}

void TestNetConsoles::udpServerBindFailureIsSilent()
{
    QUdpSocket blocker;
    // DontShareAddress asks for exclusive use of the port, so that the page's own bind to it has
    // to fail.
    QVERIFY(blocker.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    frmUdpServer page;
    child<QLineEdit>(&page, "txtListenPort")->setText(QString::number(blocker.localPort()));
    click(&page, "btnListen");
    QVERIFY(!page.isListening());
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("监听"));
    QVERIFY(logText(&page).isEmpty());
}

// Captions that come from the forms follow the translation, while those the pages set as they run
// stay Chinese.
void TestNetConsoles::englishFormsKeepRunTimeTexts()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
    // The pages must be built while the translator is installed, as that is when the form texts
    // are looked up. They keep the English captions after it is removed.
    QCoreApplication::installTranslator(&english);
    frmTcpServer server;
    frmUdpClient udp;
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(child<QLabel>(&server, "labListenIP")->text(), QStringLiteral("Monitor address"));
    QCOMPARE(child<QCheckBox>(&server, "ckSelectAll")->text(),
             QStringLiteral("Send to all clients"));
    QCOMPARE(child<QLabel>(&udp, "labServerIP")->text(), QStringLiteral("Remote address"));
    QCOMPARE(child<QCheckBox>(&udp, "ckAutoSend")->text(), QStringLiteral("Delay send"));

    // The state decides, not the caption; run-time captions stay Chinese.
    child<QLineEdit>(&server, "txtListenPort")->setText(QString::number(freePort()));
    // The button starts out as "Monitor", matching neither Chinese caption, and the click must
    // still start listening.
    QCOMPARE(child<QPushButton>(&server, "btnListen")->text(), QStringLiteral("Monitor"));
    click(&server, "btnListen");
    QVERIFY(server.isListening());
    QCOMPARE(child<QPushButton>(&server, "btnListen")->text(), QStringLiteral("关闭"));
}

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc has to be included
// here, after the definition it refers to.
QTEST_MAIN(TestNetConsoles)
#include "test_NetConsoles.moc"

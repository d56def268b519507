/*
 * Drives a frmComTool page through its child widgets and checks what reaches the serial line, the
 * log view, the counters and the files. Tests that need an open port call openOnPty, which puts
 * the page on one end of a pty pair and m_peer on the other, both in the same thread.
 * ConsoleSettings is static and shared by the page and the tests, so init sets most of it back
 * before it builds a new page. Log text appears with a delay and is read through logText, while
 * received bytes are awaited with QTRY_COMPARE on the counter.
 */
#include "ConsoleLog.h"
#include "ConsoleSettings.h"
#include "frmComTool.h"

#include "FileSizeLimitedChild.h"
#include "MessageCatcher.h"
#include "PtyPair.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {
// The names QSerialPortInfo reports, in the order of the page: USB adapters first.
QStringList reportedPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QStringList listedPorts(QComboBox *box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

// A file that cannot be opened gives a marker text instead of empty data, so a comparison cannot
// mistake it for an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Collects bytes until at least the wanted number has arrived or 3 seconds have passed, so the
// result can be shorter or longer than asked and callers compare the whole of it.
QByteArray readPeer(QSerialPort &peer, int wanted)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (data.size() < wanted && clock.elapsed() < 3000)
    {
        // The wait serves the peer's port only. The page's port writes from the event loop of this
        // same thread, so events must be processed or the awaited bytes would never leave.
        if (!peer.waitForReadyRead(100))
            QCoreApplication::processEvents();
        data += peer.readAll();
    }
    return data;
}
} // namespace

class TestFrmComTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offeredItems();
    void portListHoldsOnlyReportedPorts();
    void noPortChosenSaysSo();
    void portThatDoesNotOpenStaysClosed();
    void sendDataListOnFullDiskKeepsOldFile();
    void sendDataListIsWritten();
    void exchangeWithPeer();
    void hexSendAndSimulatedDeviceReply();
    void pausedDisplayDropsReceivedData();
    void closingClearsLogKeepsCounters();
    void optionChangesWriteSpconfig();
    void saveDataWritesLogAndClears();
    void autoClearEmptiesDataBox();

private:
    // Finds a widget of the page by object name. A missing one ends the whole run through qFatal,
    // so callers use the pointer without a null check.
    template <typename T> T *child(const char *name)
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    bool openOnPty();
    // Lines reach the view once per frame: the text after the next frame.
    QString logText()
    {
        // Waiting two frame lengths leaves room for a frame that had already begun when the text
        // was added.
        QTest::qWait(2 * ConsoleLog::kFrameMs);
        return child<QTextEdit>("txtMain")->toPlainText();
    }

    // init creates the environment and the page for every test. The pty pair exists only in tests
    // that ask for it, so cleanup must cope with an empty m_pty and a closed m_peer.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<frmComTool> m_page;
    QSerialPort m_peer;
};

// Runs before every test. The static settings would otherwise carry over from the test before, and
// they are set ahead of the page so that its constructor already meets them. BaudRate, Parity and
// SendInterval are not reset here, so a test that changes them has to put them back itself.
void TestFrmComTool::init()
{
    m_env.reset(new TestEnv);
    ConsoleSettings::setProgramFolder(m_env->workDir());
    ConsoleSettings::HexSend = false;
    ConsoleSettings::HexReceive = false;
    ConsoleSettings::Debug = false;
    ConsoleSettings::AutoClear = false;
    ConsoleSettings::AutoSend = false;
    ConsoleSettings::AutoSave = false;
    ConsoleSettings::StopBit = 1;
    ConsoleSettings::comDeviceKeys.clear();
    ConsoleSettings::comDeviceReplies.clear();
    m_page.reset(new frmComTool);
}

// Takes things down in reverse: the page and the peer let go of their ports before the pty pair
// ends, and the environment goes last because the others may still use its folder.
void TestFrmComTool::cleanup()
{
    m_page.reset();
    if (m_peer.isOpen())
        m_peer.close();
    m_pty.reset();
    ConsoleSettings::setProgramFolder(QString());
    m_env.reset();
}

// Starts a new pty pair, opens the peer end, then opens the page end by a click as a user would.
// Returns false if any of these steps fails, so callers wrap it in QVERIFY. Settings a test needs
// from the start are made before this call.
bool TestFrmComTool::openOnPty()
{
    m_pty.reset(new PtyPair);
    if (!m_pty->start())
        return false;
    m_peer.setPortName(m_pty->peerEnd());
    if (!m_peer.open(QIODevice::ReadWrite))
        return false;
    auto *ports = child<QComboBox>("cboxPortName");
    // The page end is added by hand because the page lists only ports the system reports. It lands
    // at the end, hence the index count() - 1.
    ports->addItem(m_pty->pageEnd());
    ports->setCurrentIndex(ports->count() - 1);
    // A translated caption must not change what the button does.
    child<QPushButton>("btnOpen")->setText(QStringLiteral("Open serial"));
    QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    return m_page->isOpen();
}

void TestFrmComTool::offeredItems()
{
    // No made-up names: on Linux there is no COM1.
    QCOMPARE(child<QComboBox>("cboxPortName")->findText(QStringLiteral("COM1")), -1);

    QCOMPARE(child<QComboBox>("cboxBaudRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(child<QComboBox>("cboxParity")->currentText(), QStringLiteral("无"));
    QCOMPARE(child<QComboBox>("cboxStopBit")->currentText(), QStringLiteral("1"));
    auto *send = child<QComboBox>("cboxSendInterval");
    QCOMPARE(send->itemText(0), QStringLiteral("100"));
    QCOMPARE(send->itemText(send->count() - 1), QStringLiteral("10000"));
    QCOMPARE(send->currentText(), QStringLiteral("1000"));
    QCOMPARE(child<QComboBox>("cboxSaveInterval")->currentText(), QStringLiteral("5000"));

    // The page is never shown, so isVisible() would be false for every child. isHidden() is true
    // only for widgets that were hidden explicitly.
    QVERIFY(child<QCheckBox>("ckDebug")->isHidden());
    QVERIFY(child<QPushButton>("btnData")->isHidden());
    QVERIFY(!child<QPushButton>("btnSend")->isEnabled());
    QVERIFY(!child<QCheckBox>("ckAutoSend")->isEnabled());
    // Building the page writes nothing.
    QVERIFY(!QFile::exists(QStringLiteral("spconfig.ini")));
}

void TestFrmComTool::portListHoldsOnlyReportedPorts()
{
    // With a pair of ptys present as well: whatever the system reports, and nothing else.
    m_pty.reset(new PtyPair);
    QVERIFY(m_pty->start());
    // A second page is built because the one from init filled its list before the pty pair
    // existed.
    frmComTool page;
    const QStringList listed = listedPorts(page.findChild<QComboBox *>("cboxPortName"));
    QStringList reported = reportedPorts();
    QCOMPARE(listed.size(), reported.size());
    // Membership is compared on sorted copies, since the page has an order of its own. That order
    // is checked below on the unsorted list.
    QStringList a = listed, b = reported;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
    // USB adapters come first.
    bool otherSeen = false;
    for (const QString &name : listed)
    {
        // Once another kind of name has been seen, no USB name may follow: ttyUSB0, ttyS0 passes,
        // while ttyS0, ttyUSB0 fails at the second name because otherSeen is already true.
        const bool usb = name.startsWith("ttyUSB") || name.startsWith("ttyACM");
        QVERIFY2(!(usb && otherSeen), qPrintable(listed.join(' ')));
        otherSeen = otherSeen || !usb;
    }
}

void TestFrmComTool::noPortChosenSaysSo()
{
    MessageCatcher catcher;
    auto *ports = child<QComboBox>("cboxPortName");
    // Index -1 deselects the entry, so the page finds no port name whatever ports this machine
    // has.
    ports->setCurrentIndex(-1);
    QVERIFY(ports->currentText().isEmpty());
    QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    QVERIFY(!m_page->isOpen());
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    QCOMPARE(catcher.last().text, QStringLiteral("未选择串口"));
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QStringLiteral("打开串口"));
}

void TestFrmComTool::portThatDoesNotOpenStaysClosed()
{
    MessageCatcher catcher;
    auto *ports = child<QComboBox>("cboxPortName");
    // The path lies in the test's own folder and nothing creates it, so opening fails on every
    // machine.
    ports->addItem(m_env->path(QStringLiteral("no-such-port")));
    ports->setCurrentIndex(ports->count() - 1);
    QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    QVERIFY(!m_page->isOpen());
    // The failure is told, with the port and the system's reason.
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    const QString text = catcher.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("串口 %1 打开失败: ").arg(ports->currentText())),
             qPrintable(text));
    // The text must be longer than its fixed beginning, which proves that a reason follows the
    // colon without depending on the system's wording.
    QVERIFY2(text.size() > QStringLiteral("串口 %1 打开失败: ").arg(ports->currentText()).size(),
             qPrintable(text));
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QStringLiteral("打开串口"));
    QVERIFY(!child<QPushButton>("btnSend")->isEnabled());
    // The port list stays usable after the failure, so another port can be chosen.
    QVERIFY(ports->isEnabled());
}

void TestFrmComTool::exchangeWithPeer()
{
    QVERIFY(openOnPty());
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QStringLiteral("关闭串口"));
    QVERIFY(child<QPushButton>("btnSend")->isEnabled());
    QVERIFY(!child<QComboBox>("cboxBaudRate")->isEnabled());

    child<QComboBox>("cboxData")->setEditText(QStringLiteral("AT"));
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    // AT goes out with a carriage return behind it, which makes 3 bytes. Other tests send x, abc
    // and ping and expect 1, 3 and 4 bytes, so the return is not added to every text.
    QCOMPARE(readPeer(m_peer, 3), QByteArray("AT\r"));
    QCOMPARE(m_page->sendCounter(), 3);
    QCOMPARE(child<QPushButton>("btnSendCount")->text(), QStringLiteral("发送 : 3 字节"));
    // The log shows the text without the carriage return, though the counter includes it.
    QVERIFY(logText().endsWith(QStringLiteral("串口发送 >> AT")));

    m_peer.write("hello\r\nworld");
    QVERIFY(m_peer.waitForBytesWritten(1000));
    // The counter takes the raw bytes, 5 + 2 + 5 = 12, while the log line below drops the line
    // break and joins both words.
    QTRY_COMPARE(m_page->receiveCounter(), 12);
    QCOMPARE(child<QPushButton>("btnReceiveCount")->text(), QStringLiteral("接收 : 12 字节"));
    QVERIFY(logText().endsWith(QStringLiteral("串口接收 << helloworld")));

    // A click on the counter button sets the count to zero and also changes the caption's wording.
    QTest::mouseClick(child<QPushButton>("btnReceiveCount"), Qt::LeftButton);
    QCOMPARE(m_page->receiveCounter(), 0);
    QCOMPARE(child<QPushButton>("btnReceiveCount")->text(), QStringLiteral("清空接收 : 0 字节"));
}

void TestFrmComTool::hexSendAndSimulatedDeviceReply()
{
    child<QCheckBox>("ckHexSend")->setChecked(true);
    child<QCheckBox>("ckHexReceive")->setChecked(true);
    child<QCheckBox>("ckDebug")->setChecked(true);
    // Keys and replies belong together by position: the first reply answers the first key.
    ConsoleSettings::comDeviceKeys = QStringList{"01 03"};
    ConsoleSettings::comDeviceReplies = QStringList{"01 03 02 00"};
    QVERIFY(openOnPty());

    child<QComboBox>("cboxData")->setEditText(QStringLiteral("16 FF 01"));
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    // In hex mode the text becomes exactly its three bytes, with no carriage return added.
    QCOMPARE(readPeer(m_peer, 3), QByteArray("\x16\xff\x01"));

    // The key matches the start of what arrived; the reply goes out first.
    m_peer.write(QByteArray("\x01\x03\x00\x01", 4));
    QVERIFY(m_peer.waitForBytesWritten(1000));
    // The length is given because the data ends in a zero byte. Without it the literal would be
    // read as a C string and lose that byte.
    QCOMPARE(readPeer(m_peer, 4), QByteArray("\x01\x03\x02\x00", 4));
    QTRY_COMPARE(m_page->receiveCounter(), 4);
    const QStringList lines = logText().split('\n');
    // The three lines are the page's own send, the simulated reply and the received data, in that
    // order.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).endsWith(QStringLiteral("串口发送 >> 01 03 02 00")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("串口接收 << 01 03 00 01")));
    // The simulated reply counts as sent data: 3 bytes from the button plus 4 from the reply make
    // 7.
    QCOMPARE(m_page->sendCounter(), 7);
}

void TestFrmComTool::pausedDisplayDropsReceivedData()
{
    QVERIFY(openOnPty());
    auto *stop = child<QPushButton>("btnStopShow");
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(stop->text(), QStringLiteral("开始显示"));

    m_peer.write("dropped");
    QVERIFY(m_peer.waitForBytesWritten(1000));
    // That nothing happens cannot be awaited by a condition, so a fixed time is given for the data
    // to arrive and be dropped.
    QTest::qWait(400);
    QCOMPARE(m_page->receiveCounter(), 0);

    child<QComboBox>("cboxData")->setEditText(QStringLiteral("x"));
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    QCOMPARE(m_page->sendCounter(), 1);
    // Pausing silences the log for sent data too, but unlike received data it is still sent and
    // counted.
    QVERIFY(logText().isEmpty());

    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(stop->text(), QStringLiteral("停止显示"));
    m_peer.write("shown");
    QVERIFY(m_peer.waitForBytesWritten(1000));
    // Only the 5 bytes of the second message count. A total of 12 would mean the 7 paused bytes
    // had been kept and delivered late.
    QTRY_COMPARE(m_page->receiveCounter(), 5);
}

void TestFrmComTool::closingClearsLogKeepsCounters()
{
    QVERIFY(openOnPty());
    child<QComboBox>("cboxData")->setEditText(QStringLiteral("abc"));
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    QVERIFY(!logText().isEmpty());

    // The same button closes the port when it is open.
    QTest::mouseClick(child<QPushButton>("btnOpen"), Qt::LeftButton);
    QVERIFY(!m_page->isOpen());
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QStringLiteral("打开串口"));
    QVERIFY(logText().isEmpty());
    QCOMPARE(m_page->lineCount(), 0);
    QCOMPARE(m_page->sendCounter(), 3);
    QVERIFY(!child<QPushButton>("btnSend")->isEnabled());
    QVERIFY(child<QComboBox>("cboxBaudRate")->isEnabled());

    // Closed: nothing goes out.
    QMetaObject::invokeMethod(m_page.get(), "sendData", Q_ARG(QString, QStringLiteral("late")));
    // The count is still the 3 bytes of abc, so the late text was refused and not merely left out
    // of the log.
    QCOMPARE(m_page->sendCounter(), 3);
}

void TestFrmComTool::optionChangesWriteSpconfig()
{
    child<QComboBox>("cboxStopBit")->setCurrentIndex(1);
    // Index 1 is the entry 1.5, so StopBit has to hold fractions.
    QCOMPARE(ConsoleSettings::StopBit, 1.5);
    child<QComboBox>("cboxBaudRate")->setCurrentText(QStringLiteral("115200"));
    QCOMPARE(ConsoleSettings::BaudRate, 115200);
    child<QComboBox>("cboxParity")->setCurrentIndex(2);
    QCOMPARE(ConsoleSettings::Parity, QStringLiteral("偶"));

    // The file name is relative, so it is looked up in the current folder of the process.
    QSettings ini(QStringLiteral("spconfig.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("ComConfig/StopBit")).toString(), QStringLiteral("1.5"));
    QCOMPARE(ini.value(QStringLiteral("ComConfig/BaudRate")).toInt(), 115200);
    QCOMPARE(ini.value(QStringLiteral("ComConfig/Parity")).toString(), QStringLiteral("偶"));

    // An interval change reaches the timer through the settings.
    auto *interval = child<QComboBox>("cboxSendInterval");
    interval->setCurrentIndex(interval->findText(QStringLiteral("300")));
    QCOMPARE(ConsoleSettings::SendInterval, 300);
    QSettings again(QStringLiteral("spconfig.ini"), QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("ComConfig/SendInterval")).toInt(), 300);
    // init does not reset these three values, so they are put back here for the pages of later
    // tests.
    ConsoleSettings::SendInterval = 1000;
    ConsoleSettings::BaudRate = 9600;
    ConsoleSettings::Parity = QStringLiteral("无");
}

void TestFrmComTool::saveDataWritesLogAndClears()
{
    // With an empty log, saving must not leave an empty file behind. The slot is called by its
    // name at run time, so the compiler does not notice if it is renamed.
    QMetaObject::invokeMethod(m_page.get(), "saveData");
    QVERIFY(QDir(m_env->workDir()).entryList({"*.txt"}).isEmpty());

    QMetaObject::invokeMethod(m_page.get(), "append", Q_ARG(int, 6),
                              Q_ARG(QString, QStringLiteral("温度 ok")), Q_ARG(bool, false));
    // The text is read before the click, because saving empties the view.
    const QString shownText = logText();
    QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
    const QStringList files = QDir(m_env->workDir()).entryList({"*.txt"});
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$"))
                .match(files.first())
                .hasMatch());
    QFile file(m_env->workDir() + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is in the local 8-bit encoding, and the non-ASCII characters in the line check that
    // it survives the round trip.
    QCOMPARE(QString::fromLocal8Bit(file.readAll()), shownText);
    QVERIFY(logText().isEmpty());
    QCOMPARE(m_page->lineCount(), 0);
}

void TestFrmComTool::sendDataListOnFullDiskKeepsOldFile()
{
    const QByteArray old = "16 FF 01 01 E0 E1\n";
    const QString path = m_env->writeFile(QStringLiteral("work/send.txt"), old);
    MessageCatcher catcher;
    auto *button = child<QPushButton>("btnData");
    button->click(); // 管理数据: the list comes into the editor
    QCOMPARE(button->text(), QStringLiteral("保存数据"));
    QString edited;
    // Each line has 12 + 4 + 1 = 17 characters, for example 16 FF 01 01 00ff for i = 255, so the
    // list takes 17000 bytes and goes far beyond the limit of 1024.
    for (int i = 0; i < 1000; ++i)
        edited += QStringLiteral("16 FF 01 01 %1\n").arg(i, 4, 16, QLatin1Char('0'));
    child<QTextEdit>("txtMain")->setPlainText(edited);

    QByteArray result;
    QVERIFY(runWithFileSizeLimit(
        1024,
        [&] {
            button->click(); // 保存数据
            // The message count and the last text travel back as one byte array, split by a line
            // break, so a single failure starts with 1 and then the message.
            return QByteArray::number(catcher.count()) + '\n' + catcher.last().text.toUtf8();
        },
        &result));
    QVERIFY2(result.startsWith("1\n数据保存失败: "), result.constData());
    // This is part of the system's reason for a write beyond the file size limit.
    QVERIFY2(result.contains("too large"), result.constData());
    QCOMPARE(readAll(path), old);
    // Besides the untouched list, no partial or temporary file may remain in the folder.
    QCOMPARE(QDir(m_env->workDir()).entryList(QDir::Files), QStringList{"send.txt"});
}

void TestFrmComTool::sendDataListIsWritten()
{
    const QString path = m_env->writeFile(QStringLiteral("work/send.txt"), "16 FF\n");
    MessageCatcher catcher;
    auto *button = child<QPushButton>("btnData");
    button->click();
    // The first click loads send.txt into the view unchanged, including the final line break.
    QCOMPARE(logText(), QStringLiteral("16 FF\n"));
    QString edited;
    for (int i = 0; i < 1000; ++i)
        edited += QStringLiteral("AT+%1\n").arg(i);
    child<QTextEdit>("txtMain")->setPlainText(edited);
    // The expected content is read back from the editor, so the file is compared with what the
    // user would see.
    const QString shown = logText();
    button->click();
    QCOMPARE(catcher.count(), 0);
    QCOMPARE(button->text(), QStringLiteral("管理数据"));
    QCOMPARE(QString::fromUtf8(readAll(path)), shown);
    // Guards the comparison above: it would also hold if view and file had both lost the end of
    // the list.
    QVERIFY(shown.contains(QStringLiteral("AT+999")));
}

void TestFrmComTool::autoClearEmptiesDataBox()
{
    QVERIFY(openOnPty());
    child<QCheckBox>("ckAutoClear")->setChecked(true);
    auto *data = child<QComboBox>("cboxData");
    data->setEditText(QStringLiteral("ping"));
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    QCOMPARE(readPeer(m_peer, 4), QByteArray("ping"));
    // The box is emptied only as a result of the send, after its four bytes went out.
    QVERIFY(data->currentText().isEmpty());

    // An empty box sends nothing.
    QTest::mouseClick(child<QPushButton>("btnSend"), Qt::LeftButton);
    QCOMPARE(m_page->sendCounter(), 4);
    ConsoleSettings::AutoClear = false;
}

QTEST_MAIN(TestFrmComTool)
#include "test_frmComTool.moc"

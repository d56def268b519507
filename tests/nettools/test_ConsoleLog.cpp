/*
 * Drives a ConsoleLog on a bare QTextEdit and reads the result back from the widget's document,
 * then checks the ConsoleCodec helpers on their own. append() takes a type, the data, a clear flag
 * and a pause flag. The first line after a quiet spell goes to the view at once, while later ones
 * wait for the next frame. A test therefore calls flush() or lets the event loop run before it
 * counts blocks. lineCount() counts waiting lines too, so it can be ahead of the view.
 */
#include "ConsoleCodec.h"
#include "ConsoleLog.h"

#include <QComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

// The log and conversions every debugging console shares.
class TestConsoleLog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its "_data" twin by name: the twin fills the table, then the test
    // runs once for each row.
    void lineForms_data();
    void lineForms();
    void limitClearsBeforeTheNewLine();
    void limitClearsWhilePaused();
    void clearEmptiesViewAndCounter();
    void burstReachesTheViewOncePerFrame();
    void tailKeepsTheNewestLines();
    void longLineIsCut();
    void textHoldsWaitingLines();

    void conversions_data();
    void conversions();
    void deviceKeys_data();
    void deviceKeys();
    void selectTextNeedsExactItem();
    void alignTimerFollowsSwitch();
};

// The same type number means different things in the two forms: type 0 is " 发送: " in the network
// form and " 串口发送 >> " in the serial one. In the network form, type 7 gets the label and colour of
// type 1.
void TestConsoleLog::lineForms_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("colour");

    const int net = ConsoleLog::NetworkForm;
    const int com = ConsoleLog::SerialForm;
    QTest::newRow("net sent") << net << 0 << QStringLiteral(" 发送: ") << QStringLiteral("#006400");
    QTest::newRow("net received") << net << 1 << QStringLiteral(" 接收: ")
                                  << QStringLiteral("#ff0000");
    QTest::newRow("net other type")
        << net << 7 << QStringLiteral(" 接收: ") << QStringLiteral("#ff0000");
    QTest::newRow("com sent") << com << 0 << QStringLiteral(" 串口发送 >> ")
                              << QStringLiteral("#1e90ff");
    QTest::newRow("com received") << com << 1 << QStringLiteral(" 串口接收 << ")
                                  << QStringLiteral("#ff0000");
    QTest::newRow("com delay") << com << 2 << QStringLiteral(" 处理延时 >> ")
                               << QStringLiteral("#808080");
    QTest::newRow("com check") << com << 3 << QStringLiteral(" 正在校验 >> ")
                               << QStringLiteral("#008000");
    QTest::newRow("com net send") << com << 4 << QStringLiteral(" 网络发送 >> ")
                                  << QStringLiteral("#18bd9b");
    QTest::newRow("com net recv") << com << 5 << QStringLiteral(" 网络接收 << ")
                                  << QStringLiteral("#ff6b6b");
    QTest::newRow("com hint") << com << 6 << QStringLiteral(" 提示信息 >> ")
                              << QStringLiteral("#64b8ff");
}

void TestConsoleLog::lineForms()
{
    QFETCH(int, form);
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(QString, colour);

    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::Form(form));
    // The line break inside the data must vanish, so that one append() stays one block: "AB\r\nCD"
    // is shown as "ABCD". No flush() is needed, because the first line is shown at once.
    log.append(type, QStringLiteral("AB\r\nCD"), false, false);
    const QString text = view.toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("时间[")), qPrintable(text));
    QVERIFY2(text.contains(label + QStringLiteral("ABCD")), qPrintable(text));
    // "时间[" fills positions 0 to 2 and the time stamp positions 3 to 14, so the closing bracket
    // must be at 3 + 12 = 15. A stamp of another width would move it.
    QCOMPARE(text.mid(3, 12).length(), 12); // HH:mm:ss zzz
    QCOMPARE(text.at(15), QLatin1Char(']'));
    QCOMPARE(view.textColor().name(), colour);
    QCOMPARE(log.lineCount(), 1);
}

void TestConsoleLog::limitClearsBeforeTheNewLine()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::NetworkForm);
    for (int i = 0; i < 100; ++i)
        log.append(0, QString::number(i), false, false);
    QCOMPARE(log.lineCount(), 100);
    // Without this the block count could still be 1, since 99 of the lines are waiting for a
    // frame.
    log.flush();
    QCOMPARE(view.document()->blockCount(), 100);

    log.append(1, QStringLiteral("line 101"), false, false);
    log.flush();
    QCOMPARE(log.lineCount(), 1);
    QCOMPARE(view.document()->blockCount(), 1);
    QVERIFY(view.toPlainText().endsWith(QStringLiteral("接收: line 101")));
}

// The limit is checked even for a line that the pause flag drops. After 100 lines the paused
// append() still clears the log, including lines that had not reached the view, and the dropped
// line is not counted, so the counter ends at 0 and not at 1.
void TestConsoleLog::limitClearsWhilePaused()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::SerialForm);
    for (int i = 0; i < 100; ++i)
        log.append(0, QString::number(i), false, false);
    log.append(0, QStringLiteral("dropped"), false, true);
    QVERIFY(view.toPlainText().isEmpty());
    QCOMPARE(log.lineCount(), 0);
    log.append(0, QStringLiteral("also dropped"), false, true);
    QVERIFY(view.toPlainText().isEmpty());
}

// The text passed together with the clear flag is not logged. The call empties the log, both the
// shown "a" and the waiting "b", and leaves the counter at 0.
void TestConsoleLog::clearEmptiesViewAndCounter()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::NetworkForm);
    log.append(0, QStringLiteral("a"), false, false);
    log.append(0, QStringLiteral("b"), false, false);
    log.append(0, QStringLiteral("ignored"), true, false);
    QVERIFY(view.toPlainText().isEmpty());
    QCOMPARE(log.lineCount(), 0);
}

void TestConsoleLog::burstReachesTheViewOncePerFrame()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::NetworkForm);
    int changes = 0;
    // Counts the document's change signals, which shows how many separate edits the burst causes.
    connect(view.document(), &QTextDocument::contentsChanged, this, [&] { ++changes; });
    for (int i = 0; i < 50; ++i)
        log.append(1, QStringLiteral("line %1").arg(i), false, false);
    // The first line at once, the rest with the next frame, in one change.
    QCOMPARE(view.document()->blockCount(), 1);
    const int first = changes;
    // QTRY_COMPARE runs the event loop while it waits, so the frame's timer can fire; the loop
    // above never returned to it.
    QTRY_COMPARE(view.document()->blockCount(), 50);
    // Writing the 49 waiting lines one by one would give at least 49 signals. The bound of 2
    // leaves room for one extra signal around the single edit.
    QVERIFY2(changes - first <= 2, qPrintable(QString::number(changes - first)));
    QVERIFY(view.toPlainText().endsWith(QStringLiteral("接收: line 49")));
    QCOMPARE(log.lineCount(), 50);
}

void TestConsoleLog::tailKeepsTheNewestLines()
{
    QTextEdit view;
    // The line limit of 100000 is far above the 3000 lines added, so the tail alone decides what
    // is dropped. At over 200 characters a line, 3000 lines make more than 600000 characters
    // against a tail of 20000.
    ConsoleLog log(&view, ConsoleLog::NetworkForm, 100000);
    log.setTail(20000);
    QCOMPARE(log.tail(), 20000);
    const QString payload(200, QLatin1Char('x'));
    for (int i = 0; i < 3000; ++i)
    {
        log.append(1, QStringLiteral("%1 %2").arg(i).arg(payload), false, false);
        // Returning to the event loop now and then lets frames run in the middle of the burst, so
        // lines are dropped in several rounds and the notice has to be kept up to date.
        if (i % 100 == 0)
            QTest::qWait(1);
    }
    log.flush();
    QTextDocument *document = view.document();
    QVERIFY2(document->characterCount() <= 20000,
             qPrintable(QString::number(document->characterCount())));
    // The first line tells how many went; they and the lines shown are all lines.
    const QString notice = document->firstBlock().text();
    QCOMPARE(notice, QStringLiteral("（较早的 %1 行已丢弃）").arg(log.droppedLines()));
    // The notice takes one block, hence the minus 1. With 2910 lines dropped, 90 lines and the
    // notice make 91 blocks, and 2910 + 91 - 1 = 3000.
    QCOMPARE(log.droppedLines() + document->blockCount() - 1, 3000);
    QVERIFY(document->lastBlock().text().contains(QStringLiteral("接收: 2999 x")));
    // Lines are numbered from 0, so after n dropped lines the oldest one kept carries the number
    // n.
    const QString second = document->firstBlock().next().text();
    QVERIFY2(second.contains(QStringLiteral("接收: %1 x").arg(log.droppedLines())),
             qPrintable(second));

    // A small tail is raised to a frame's share.
    log.setTail(10);
    QCOMPARE(log.tail(), int(ConsoleLog::kFrameChars));
    // Clearing forgets the dropped lines.
    log.clear();
    log.append(0, QStringLiteral("fresh"), false, false);
    log.flush();
    QCOMPARE(view.document()->blockCount(), 1);
    QCOMPARE(log.droppedLines(), 0);
}

void TestConsoleLog::longLineIsCut()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::SerialForm);
    // The marker stands at the very end, in the part that is cut off, so finding it would mean the
    // line was shown whole.
    const QString data = QString(20000, QLatin1Char('A')) + QStringLiteral("END");
    log.append(1, data, false, false);
    log.flush();
    const QString line = view.toPlainText();
    QVERIFY(line.contains(QString(ConsoleLog::kFrameChars, QLatin1Char('A'))));
    QVERIFY(!line.contains(QStringLiteral("END")));
    // The note gives the number of characters left out, which is the data's 20003 less the
    // kFrameChars shown.
    QVERIFY2(line.endsWith(QStringLiteral(" …（此行其余 %1 个字符未显示）")
                               .arg(data.size() - ConsoleLog::kFrameChars)),
             qPrintable(line.right(40)));
}

// text() has to include lines that no frame has shown yet: "two" is still waiting when it is
// called, and there is no flush() before it.
void TestConsoleLog::textHoldsWaitingLines()
{
    QTextEdit view;
    ConsoleLog log(&view, ConsoleLog::NetworkForm);
    log.append(0, QStringLiteral("one"), false, false);
    log.append(0, QStringLiteral("two"), false, false);
    const QString text = log.text();
    QCOMPARE(text.count(QLatin1Char('\n')), 1);
    QVERIFY(text.endsWith(QStringLiteral("发送: two")));
    // A log keeps no undo history.
    QVERIFY(!view.document()->isUndoRedoEnabled());
}

void TestConsoleLog::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("utf8") << QStringLiteral("温度") << false << false
                          << QByteArray("\xe6\xb8\xa9\xe5\xba\xa6") << QStringLiteral("温度");
    QTest::newRow("hex") << QStringLiteral("16 FF 01") << true << false
                         << QByteArray("\x16\xff\x01") << QStringLiteral("16 FF 01");
    // With both flags set hex is used: "41" becomes the single byte 0x41, which is "A", and not
    // the two characters "4" and "1".
    QTest::newRow("hex wins") << QStringLiteral("41") << true << true << QByteArray("A")
                              << QStringLiteral("41");
    // The way back is not a mirror image: \x41 is sent as the byte 0x41, which is printable and so
    // is shown as "A", while 0x02 and 0x03 get their names back.
    QTest::newRow("control names") << QStringLiteral("\\STX\\x41\\ETX") << false << true
                                   << QByteArray("\x02\x41\x03") << QStringLiteral("\\STXA\\ETX");
    // The length 5 is given because QByteArray would otherwise stop at the zero byte itself and
    // the row would test nothing.
    QTest::newRow("utf8 stops at zero") << QStringLiteral("ab") << false << false
                                        << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
}

void TestConsoleLog::conversions()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(bool, ascii);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // A row with a zero byte works in one direction only: "ab" turns into two bytes, not into the
    // five of the row.
    if (!bytes.contains('\0'))
        QCOMPARE(ConsoleCodec::toBytes(text, hex, ascii), bytes);
    QCOMPARE(ConsoleCodec::toText(bytes, hex, ascii), shown);
}

void TestConsoleLog::deviceKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << QStringLiteral("01") << false << 1;
    QTest::newRow("exact needs whole") << QStringLiteral("01 03 00 01") << false << -1;
    // "01" is a prefix of the text as well, but "01 03" comes first in the list, so the order of
    // the keys decides.
    QTest::newRow("prefix first key") << QStringLiteral("01 03 00 01") << true << 0;
    QTest::newRow("case sensitive") << QStringLiteral("0a") << true << -1;
}

void TestConsoleLog::deviceKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, prefix);
    QFETCH(int, index);
    const QStringList keys{"01 03", "01", "0A"};
    QCOMPARE(ConsoleCodec::deviceKeyIndex(text, keys, prefix), index);
}

void TestConsoleLog::selectTextNeedsExactItem()
{
    QComboBox box;
    box.addItems({"100", "1000", "Abc"});
    ConsoleCodec::selectText(&box, QStringLiteral("1000"));
    QCOMPARE(box.currentIndex(), 1);
    // "10" is the beginning of two items and equal to none. The selection must then be dropped,
    // not left on the former item.
    ConsoleCodec::selectText(&box, QStringLiteral("10"));
    QCOMPARE(box.currentIndex(), -1);
    ConsoleCodec::selectText(&box, QStringLiteral("abc"));
    QCOMPARE(box.currentIndex(), -1);
}

void TestConsoleLog::alignTimerFollowsSwitch()
{
    QTimer timer;
    ConsoleCodec::alignTimer(&timer, 250, true);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 250);
    // The interval is taken over when the timer is switched off too, so it reads 0 and not the
    // former 250.
    ConsoleCodec::alignTimer(&timer, 0, false);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.interval(), 0);
}

// The widgets need a QApplication, which this macro creates. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestConsoleLog)
#include "test_ConsoleLog.moc"

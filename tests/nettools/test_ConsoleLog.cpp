#include "ConsoleCodec.h"
#include "ConsoleLog.h"

#include <QComboBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// The log and conversions every debugging console shares.
class TestConsoleLog : public QObject
{
    Q_OBJECT

private slots:
    void lineForms_data();
    void lineForms();
    void limitClearsBeforeTheNewLine();
    void limitClearsWhilePaused();
    void clearEmptiesViewAndCounter();

    void conversions_data();
    void conversions();
    void deviceKeys_data();
    void deviceKeys();
    void selectTextNeedsExactItem();
    void alignTimerFollowsSwitch();
};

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
    log.append(type, QStringLiteral("AB\r\nCD"), false, false);
    const QString text = view.toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("时间[")), qPrintable(text));
    QVERIFY2(text.contains(label + QStringLiteral("ABCD")), qPrintable(text));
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
    log.flush();
    QCOMPARE(view.document()->blockCount(), 100);

    log.append(1, QStringLiteral("line 101"), false, false);
    log.flush();
    QCOMPARE(log.lineCount(), 1);
    QCOMPARE(view.document()->blockCount(), 1);
    QVERIFY(view.toPlainText().endsWith(QStringLiteral("接收: line 101")));
}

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
    QTest::newRow("hex wins") << QStringLiteral("41") << true << true << QByteArray("A")
                              << QStringLiteral("41");
    QTest::newRow("control names") << QStringLiteral("\\STX\\x41\\ETX") << false << true
                                   << QByteArray("\x02\x41\x03") << QStringLiteral("\\STXA\\ETX");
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
    ConsoleCodec::alignTimer(&timer, 0, false);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.interval(), 0);
}

QTEST_MAIN(TestConsoleLog)
#include "test_ConsoleLog.moc"

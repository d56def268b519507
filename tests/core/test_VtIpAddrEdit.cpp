#include "VtIpAddrEdit.h"
#include "VtIpPartLineEdit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestVtIpAddrEdit : public QObject
{
    Q_OBJECT

private slots:
    void ipv4Typing_data();
    void ipv4Typing();
    void ipv4IncompleteAndSignals();
    void ipv4BackspaceMovesBack();
    void setText_data();
    void setText();
    void macTyping_data();
    void macTyping();
    void macEmptyGroup();
    void otherModeBuildsNothing();

private:
    // A shown editor whose first part has the focus.
    static void showAndFocus(VtIpAddrEdit &e, int part = 0)
    {
        e.show();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.parts().at(part)->setFocus();
        QTRY_VERIFY(e.parts().at(part)->hasFocus());
    }
    static int focusedPart(const VtIpAddrEdit &e)
    {
        const QList<VtIpPartLineEdit *> parts = e.parts();
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i]->hasFocus())
                return i;
        return -1;
    }
};

void TestVtIpAddrEdit::ipv4Typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("parts"); // joined with "|"
    QTest::addColumn<int>("focus");
    QTest::newRow("10.0.0.1") << "10.0.0.1"
                              << "10|0|0|1" << 3;
    QTest::newRow("25 waits") << "25"
                              << "25|||" << 0;
    QTest::newRow("255 moves on") << "255"
                                  << "255|||" << 1;
    QTest::newRow("26 moves on") << "26"
                                 << "26|||" << 1;
    QTest::newRow("7 waits") << "7"
                             << "7|||" << 0;
    QTest::newRow("192 then period skips a part") << "192."
                                                  << "192|||" << 2;
    QTest::newRow("256 does not move on") << "256"
                                          << "256|||" << 0;
    QTest::newRow("letters refused") << "a1"
                                     << "1|||" << 0;
}

void TestVtIpAddrEdit::ipv4Typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, parts);
    QFETCH(int, focus);
    VtIpAddrEdit e(nullptr, VtIpAddrEdit::IPv4);
    showAndFocus(e);
    QTest::keyClicks(QApplication::focusWidget(), QString());
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QStringList texts;
    for (VtIpPartLineEdit *p : e.parts())
        texts << p->text();
    QCOMPARE(texts.join('|'), parts);
    QCOMPARE(focusedPart(e), focus);
    if (keys == QLatin1String("10.0.0.1"))
        QCOMPARE(e.text(), QStringLiteral("10.0.0.1"));
}

void TestVtIpAddrEdit::ipv4IncompleteAndSignals()
{
    VtIpAddrEdit e(nullptr, VtIpAddrEdit::IPv4);
    QSignalSpy changed(&e, &VtIpAddrEdit::textChanged);
    QSignalSpy edited(&e, &VtIpAddrEdit::textEdited);
    e.parts()[0]->setText(QStringLiteral("192"));
    e.parts()[1]->setText(QStringLiteral("168"));
    QCOMPARE(e.text(), QString());
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("192.168.."));
    QCOMPARE(edited.count(), 0);
    showAndFocus(e, 2);
    QTest::keyClick(e.parts()[2], '5');
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("192.168.5."));
    e.parts()[3]->setText(QStringLiteral("1"));
    QCOMPARE(e.text(), QStringLiteral("192.168.5.1"));
}

void TestVtIpAddrEdit::ipv4BackspaceMovesBack()
{
    VtIpAddrEdit e(nullptr, VtIpAddrEdit::IPv4);
    e.setText(QStringLiteral("10.20.30.40"));
    showAndFocus(e, 2);
    e.parts()[2]->clear();
    QTest::keyClick(e.parts()[2], Qt::Key_Backspace);
    QCOMPARE(focusedPart(e), 1);
    QCOMPARE(e.parts()[1]->selectedText(), QStringLiteral("20"));
    // Right at the end goes on, Left at 0 goes back.
    e.parts()[1]->setCursorPosition(2);
    QTest::keyClick(e.parts()[1], Qt::Key_Right);
    QCOMPARE(focusedPart(e), 2);
}

void TestVtIpAddrEdit::setText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    QTest::newRow("ipv4") << 0 << "10.0.0.1"
                          << "10.0.0.1";
    QTest::newRow("ipv4 leading zeros") << 0 << "010.000.0.1"
                                        << "010.000.0.1";
    QTest::newRow("ipv4 300") << 0 << "10.0.0.300"
                              << "";
    QTest::newRow("ipv4 three parts") << 0 << "1.2.3"
                                      << "";
    QTest::newRow("mac mixed case") << 1 << "aa-BB-cc-DD-ee-FF"
                                    << "aa-BB-cc-DD-ee-FF";
    QTest::newRow("mac upper") << 1 << "AA-BB-CC-DD-EE-FF"
                               << "AA-BB-CC-DD-EE-FF";
    QTest::newRow("mac colons") << 1 << "AA:BB:CC:DD:EE:FF"
                                << "FF-FF-FF-FF-FF-FF";
    QTest::newRow("mac short") << 1 << "AA-BB-CC-DD-EE"
                               << "FF-FF-FF-FF-FF-FF";
}

void TestVtIpAddrEdit::setText()
{
    QFETCH(int, mode);
    QFETCH(QString, input);
    QFETCH(QString, result);
    VtIpAddrEdit e(nullptr, mode);
    QCOMPARE(e.height(), 25);
    e.setText(input);
    QCOMPARE(e.text(), result);
}

void TestVtIpAddrEdit::macTyping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor"); // -1: all selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<int>("focus");
    QTest::newRow("a over FF") << "FF" << 0 << "a"
                               << "AF" << 1 << 0;
    QTest::newRow("ab over FF") << "FF" << 0 << "ab"
                                << "AB" << 0 << 1;
    QTest::newRow("c into selection") << "FF" << -1 << "c"
                                      << "cF" << 0 << 0;
    QTest::newRow("c then d") << "FF" << -1 << "cd"
                              << "DF" << 1 << 0;
    QTest::newRow("g refused") << "FF" << 0 << "g"
                               << "FF" << 0 << 0;
    QTest::newRow("backspace at end") << "AB" << 2 << "\b"
                                      << "AF" << 0 << 0;
}

void TestVtIpAddrEdit::macTyping()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);
    QFETCH(int, focus);
    VtIpAddrEdit e(nullptr, VtIpAddrEdit::MAC);
    QCOMPARE(e.text(), QStringLiteral("FF-FF-FF-FF-FF-FF"));
    showAndFocus(e);
    VtIpPartLineEdit *part = e.parts()[0];
    part->setText(start);
    if (cursor < 0)
        part->selectAll();
    else
        part->setCursorPosition(cursor);
    for (const QChar c : keys)
    {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(part, Qt::Key_Backspace);
        else
            QTest::keyClick(part, c.toLatin1());
    }
    QCOMPARE(part->text(), text);
    QCOMPARE(focusedPart(e), focus);
    if (focus == 0)
        QCOMPARE(part->cursorPosition(), cursorAfter);
    else
        QCOMPARE(e.parts()[focus]->cursorPosition(), cursorAfter);
}

void TestVtIpAddrEdit::macEmptyGroup()
{
    VtIpAddrEdit e(nullptr, VtIpAddrEdit::MAC);
    e.setText(QStringLiteral("12-34-56-78-9A-BC"));
    showAndFocus(e, 1);
    VtIpPartLineEdit *part = e.parts()[1];
    part->selectAll();
    QTest::keyClick(part, Qt::Key_Delete);
    QCOMPARE(part->text(), QString());
    QCOMPARE(e.text(), QStringLiteral("12--56-78-9A-BC"));
}

void TestVtIpAddrEdit::otherModeBuildsNothing()
{
    VtIpAddrEdit e(nullptr, 7);
    QVERIFY(e.parts().isEmpty());
    QCOMPARE(e.text(), QString());
    e.setMode(VtIpAddrEdit::IPv4);
    QCOMPARE(e.parts().size(), 4);
    QCOMPARE(e.parts()[3]->geometry(), QRect(90, 0, 30, 22));
}

QTEST_MAIN(TestVtIpAddrEdit)
#include "test_VtIpAddrEdit.moc"

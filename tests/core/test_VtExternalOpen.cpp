// The checked open with the desktop's handler itself: xdg-open is a stand-in
// script on PATH that records its argument and ends with a chosen code.
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtExternalOpen.h"

#include <QFile>
#include <QtTest>

class TestVtExternalOpen : public QObject
{
    Q_OBJECT

private slots:
    void desktopHandler_data();
    void desktopHandler();
    void standInRefuses();
};

void TestVtExternalOpen::desktopHandler_data()
{
    QTest::addColumn<QString>("handler"); // empty: no xdg-open on PATH
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("handlerRuns");
    QTest::newRow("handler opens") << "exit 0" << true << true << true;
    QTest::newRow("no handler for the type") << "exit 3" << true << false << true;
    QTest::newRow("handler killed") << "kill -9 $$" << true << false << true;
    QTest::newRow("no xdg-open") << "" << true << false << false;
    QTest::newRow("missing file") << "exit 0" << false << false << false;
}

void TestVtExternalOpen::desktopHandler()
{
    QFETCH(QString, handler);
    QFETCH(bool, fileExists);
    QFETCH(bool, opened);
    QFETCH(bool, handlerRuns);
    TestEnv env;
    MessageCatcher catcher;
    const QString bin = env.path(QStringLiteral("bin/.keep"));
    QFile::remove(bin);
    const QString marker = env.path(QStringLiteral("handler-ran"));
    if (!handler.isEmpty())
    {
        const QString script = env.writeFile(
            QStringLiteral("bin/xdg-open"),
            QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n%2\n").arg(marker, handler).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.setEnv("PATH", env.path(QStringLiteral("bin")).toUtf8() + ":/usr/bin:/bin");
    if (handler.isEmpty())
        env.setEnv("PATH", env.path(QStringLiteral("bin")).toUtf8());
    const QString manual = env.path(QStringLiteral("program/vantrelassist.pdf"));
    if (fileExists)
        env.writeFile(QStringLiteral("program/vantrelassist.pdf"), "%PDF-1.4\n");

    VtExternalOpen::openFile(nullptr, QStringLiteral("说明书"), manual);
    // A handler that fails is told when it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!handlerRuns || QFile::exists(marker), 5000);
    QTest::qWait(300);
    QCOMPARE(QFile::exists(marker), handlerRuns);
    if (handlerRuns)
    {
        QFile f(marker);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), manual);
    }
    if (opened)
    {
        QCOMPARE(catcher.count(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(catcher.count(), 1, 5000);
    QTest::qWait(200);
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QStringLiteral("提示"));
    QCOMPARE(catcher.last().text, QStringLiteral("无法打开说明书：") + manual);
}

// A stand-in desktop that opens nothing: one message naming the address.
void TestVtExternalOpen::standInRefuses()
{
    MessageCatcher catcher;
    QStringList asked;
    VtExternalOpen::setOpener([&asked](const QString &target) {
        asked << target;
        return false;
    });
    QVERIFY(!VtExternalOpen::openUrl(nullptr, QStringLiteral("帮助页面"),
                                     QStringLiteral("https://help.example.org/#/faq")));
    VtExternalOpen::setOpener({});
    QCOMPARE(asked, QStringList{QStringLiteral("https://help.example.org/#/faq")});
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text,
             QStringLiteral("无法打开帮助页面：https://help.example.org/#/faq"));
}

QTEST_MAIN(TestVtExternalOpen)
#include "test_VtExternalOpen.moc"

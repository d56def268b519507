/*
 * Runs VtNetworkUtils::ping and pingWithOutput first against the system's own ping on loopback,
 * then with a PATH changed through TestEnv. The changed PATH leads either to a script with a
 * chosen exit code or to an empty folder. Both calls must report false in these two cases, and the
 * text view shows what the command printed.
 */
#include "VtNetworkUtils.h"

#include "SystemCommands.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

// Real ping runs, against 127.0.0.1 only.
class TestVtNetworkUtilsPing : public QObject
{
    Q_OBJECT

private slots:
    void pingLoopback();
    void pingWithOutputLoopback();
    void failingPingIsUnreachable();
    void missingPingIsUnreachable();

private:
    // Puts a "ping" script that exits with the code first in PATH.
    void installFakePing(TestEnv &env, int exitCode);
};

void TestVtNetworkUtilsPing::installFakePing(TestEnv &env, int exitCode)
{
    const QString script = env.writeFile(
        QStringLiteral("fakebin/ping"),
        QStringLiteral("#!/bin/sh\necho fake ping \"$@\"\nexit %1\n").arg(exitCode).toUtf8());
    // The script needs the execute bit, or it could not be started as a command.
    QVERIFY(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
    // The fake folder goes in front of the old PATH, so its ping is found before the system's.
    env.setEnv("PATH",
               QFile::encodeName(env.root() + QStringLiteral("/fakebin:")) + qgetenv("PATH"));
}

void TestVtNetworkUtilsPing::pingLoopback()
{
    QVERIFY(VtNetworkUtils::ping(QStringLiteral("127.0.0.1")));
}

void TestVtNetworkUtilsPing::pingWithOutputLoopback()
{
    QTextEdit view;
    QVERIFY(VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));
    const QString text = view.toPlainText();
    QVERIFY2(text.contains(QStringLiteral("127.0.0.1")), qPrintable(text));
    // The count comes from the option -c 2, which the fake ping test below checks literally.
    QVERIFY2(text.contains(QStringLiteral("2 packets transmitted")), qPrintable(text));
}

void TestVtNetworkUtilsPing::failingPingIsUnreachable()
{
    TestEnv env;
    installFakePing(env, 1);
    QVERIFY(!VtNetworkUtils::ping(QStringLiteral("127.0.0.1")));
    QTextEdit view;
    QVERIFY(!VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));
    // The fake got the address as one argument after the options.
    QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("fake ping -c 2 -W 1 127.0.0.1"));
}

void TestVtNetworkUtilsPing::missingPingIsUnreachable()
{
    TestEnv env;
    QDir().mkpath(env.root() + QStringLiteral("/emptybin"));
    // PATH is replaced here, not extended, so the system's ping cannot be found either.
    env.setEnv("PATH", QFile::encodeName(env.root() + QStringLiteral("/emptybin")));
    QVERIFY(!VtNetworkUtils::ping(QStringLiteral("127.0.0.1")));
    QTextEdit view;
    QVERIFY(!VtNetworkUtils::pingWithOutput(QStringLiteral("127.0.0.1"), &view));
    // No process ran, so nothing may appear in the view, not even an error text.
    QVERIFY(view.toPlainText().isEmpty());
}

QTEST_MAIN(TestVtNetworkUtilsPing)
#include "test_VtNetworkUtilsPing.moc"

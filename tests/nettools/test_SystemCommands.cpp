#include "SystemCommands.h"

#include "RecordingSystemCommands.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

class TestSystemCommands : public QObject
{
    Q_OBJECT

private slots:
    void argumentsReachProgramUnchanged();
    void exitCodeAndOutputs();
    void environmentIsAdded();
    void missingProgramIsNotStarted();
    void finishWaitKillsLongRun();
    void instanceCanBeReplaced();
    void macAddressFromTable_data();
    void macAddressFromTable();
    void readsKernelNeighbourTable();
};

void TestSystemCommands::argumentsReachProgramUnchanged()
{
    // No shell: quotes, blanks and ";" arrive as they are.
    SystemCommands commands;
    const CommandResult result = commands.run(
        QStringLiteral("printf"), {QStringLiteral("[%s]"), QStringLiteral("a b"),
                                   QStringLiteral("x;echo no"), QStringLiteral("$HOME")});
    QVERIFY(result.succeeded());
    QCOMPARE(result.output, QByteArray("[a b][x;echo no][$HOME]"));
}

void TestSystemCommands::exitCodeAndOutputs()
{
    SystemCommands commands;
    const CommandResult result =
        commands.run(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")});
    QVERIFY(result.started);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 3);
    QVERIFY(!result.succeeded());
    QCOMPARE(result.output, QByteArray("out\n"));
    QCOMPARE(result.errorOutput, QByteArray("err\n"));
}

void TestSystemCommands::environmentIsAdded()
{
    SystemCommands commands;
    CommandOptions options;
    options.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const CommandResult result = commands.run(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$LC_ALL:$PATH\"")},
        options);
    QVERIFY(result.succeeded());
    QCOMPARE(QString::fromLocal8Bit(result.output),
             QStringLiteral("C:") + QString::fromLocal8Bit(qgetenv("PATH")));
}

void TestSystemCommands::missingProgramIsNotStarted()
{
    SystemCommands commands;
    const CommandResult result = commands.run(QStringLiteral("vt-no-such-program"), {});
    QVERIFY(!result.started);
    QVERIFY(!result.finished);
    QVERIFY(!result.succeeded());
}

void TestSystemCommands::finishWaitKillsLongRun()
{
    SystemCommands commands;
    CommandOptions options;
    options.startTimeoutMs = 500;
    options.finishTimeoutMs = 500;
    QElapsedTimer timer;
    timer.start();
    const CommandResult result =
        commands.run(QStringLiteral("sleep"), {QStringLiteral("30")}, options);
    QVERIFY(result.started);
    QVERIFY(!result.finished);
    QVERIFY(!result.succeeded());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void TestSystemCommands::instanceCanBeReplaced()
{
    SystemCommands *real = SystemCommands::instance();
    RecordingSystemCommands recording;
    recording.setResult(QStringLiteral("ping"), RecordingSystemCommands::finishedResult(0, "ok"));
    SystemCommands::setInstance(&recording);
    QCOMPARE(SystemCommands::instance(), &recording);
    const CommandResult answered =
        SystemCommands::instance()->run(QStringLiteral("ping"), {QStringLiteral("x")});
    QVERIFY(answered.succeeded());
    QCOMPARE(answered.output, QByteArray("ok"));
    QVERIFY(!SystemCommands::instance()->run(QStringLiteral("other"), {}).started);
    QCOMPARE(recording.calls().size(), 2);
    QCOMPARE(recording.calls().at(0).arguments, QStringList({"x"}));
    SystemCommands::setInstance(nullptr);
    QCOMPARE(SystemCommands::instance(), real);
}

void TestSystemCommands::macAddressFromTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mac");
    const QByteArray heading =
        "IP address       HW type     Flags       HW address            Mask     Device\n";
    QTest::newRow("complete") << heading + "192.0.2.1 0x1 0x2 de:ad:be:ef:00:01 * eth0\n"
                              << "192.0.2.1"
                              << "DE-AD-BE-EF-00-01";
    QTest::newRow("incomplete") << heading + "192.0.2.1 0x1 0x0 00:00:00:00:00:00 * eth0\n"
                                << "192.0.2.1"
                                << "";
    QTest::newRow("long hardware address")
        << heading + "192.0.2.1 0x20 0x2 80:00:02:08:fe:80:00:00:00:00 * ib0\n"
        << "192.0.2.1"
        << "";
    QTest::newRow("heading only") << heading << "192.0.2.1"
                                  << "";
    QTest::newRow("empty") << QByteArray() << "192.0.2.1"
                           << "";
    QTest::newRow("heading is no entry")
        << QByteArray("192.0.2.1 0x1 0x2 de:ad:be:ef:00:01\n") << "192.0.2.1"
        << "";
}

void TestSystemCommands::macAddressFromTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, address);
    QFETCH(QString, mac);
    QCOMPARE(SystemCommands::macAddressFromTable(table, address), mac);

    TestEnv env;
    SystemCommands commands;
    QCOMPARE(commands.neighbourTablePath(), QStringLiteral("/proc/net/arp"));
    commands.setNeighbourTablePath(env.writeFile(QStringLiteral("arp"), table));
    QCOMPARE(commands.neighbourMacAddress(address), mac);
}

void TestSystemCommands::readsKernelNeighbourTable()
{
    // The kernel's table reports size 0; it must still be read to its end.
    QFile file(QStringLiteral("/proc/net/arp"));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("no kernel neighbour table here");
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int i = 1; i < lines.size(); ++i)
    {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 4 || fields.at(2) != "0x2")
            continue;
        const QString expected = QString::fromLatin1(fields.at(3)).toUpper().replace(':', '-');
        SystemCommands commands;
        QCOMPARE(commands.neighbourMacAddress(QString::fromLatin1(fields.at(0))), expected);
        return;
    }
    QSKIP("no complete neighbour entry in the kernel's table");
}

QTEST_GUILESS_MAIN(TestSystemCommands)
#include "test_SystemCommands.moc"

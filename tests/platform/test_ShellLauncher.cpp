#include "ProcessTable.h"
#include "ShellLauncher.h"
#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TestShellLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ShellLauncher::clearLaunches();
        ShellLauncher::setLaunchEnabled(true);
    }
    void resolvesVerbsAndFiles();
    void runasStartsTheProgramWithItsArguments();
    void recordsWithoutStartingWhenDisabled();
    void killByNameEndsOnlyThatName();
};

void TestShellLauncher::resolvesVerbsAndFiles()
{
    TestEnv env;
    const QString program = env.writeFile("app/VtUpdaterPro", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString document = env.writeFile("app/readme.txt", "text");
    QString resolved;
    QStringList arguments;

    QVERIFY(ShellLauncher::resolve("runas", env.root() + "/app/VtUpdaterPro.exe", "", "", &resolved,
                                   &arguments));
    QCOMPARE(resolved, program);
    QVERIFY(arguments.isEmpty());
    // Relative files are taken from the working directory, with Windows separators.
    QVERIFY(ShellLauncher::resolve("open", "app\\VtUpdaterPro.exe", "/as \"two words\"", env.root(),
                                   &resolved, &arguments));
    QCOMPARE(resolved, program);
    QCOMPARE(arguments, QStringList({"/as", "two words"}));
    QVERIFY(
        ShellLauncher::resolve("open", "http://127.0.0.1/page?s=1", "", "", &resolved, &arguments));
    QCOMPARE(resolved, QStringLiteral("xdg-open"));
    QCOMPARE(arguments, QStringList{"http://127.0.0.1/page?s=1"});
    QVERIFY(ShellLauncher::resolve("open", document, "", "", &resolved, &arguments));
    QCOMPARE(resolved, QStringLiteral("xdg-open"));

    QVERIFY(!ShellLauncher::resolve("runas", document, "", "", &resolved, &arguments));
    QVERIFY(!ShellLauncher::resolve("runas", "http://127.0.0.1/", "", "", &resolved, &arguments));
    QVERIFY(!ShellLauncher::resolve("print", program, "", "", &resolved, &arguments));
    QVERIFY(
        !ShellLauncher::resolve("open", env.root() + "/missing", "", "", &resolved, &arguments));
    QVERIFY(!ShellLauncher::execute("open", env.root() + "/missing"));
    QCOMPARE(ShellLauncher::launches().size(), 1);
    QVERIFY(!ShellLauncher::launches().first().started);
}

void TestShellLauncher::runasStartsTheProgramWithItsArguments()
{
    TestEnv env;
    const QString marker = env.path("marker.txt");
    const QString program =
        env.writeFile("app/tool", "#!/bin/sh\necho \"$1|$2|$(pwd)\" > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = env.path("launches.log");
    env.setEnv("VT_SHELL_LAUNCH_LOG", QFile::encodeName(log));

    QVERIFY(ShellLauncher::execute("runas", program + ".exe", "-x \"a b\"", env.root() + "/app",
                                   ShellLauncher::ShowNormal));
    QTRY_VERIFY(QFileInfo(marker).size() > 0);
    QFile out(marker);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll().trimmed(),
             ("-x|a b|" + QFileInfo(env.root() + "/app").canonicalFilePath()).toUtf8());
    QCOMPARE(ShellLauncher::launches().size(), 1);
    QCOMPARE(ShellLauncher::launches().first().verb, QStringLiteral("runas"));
    QVERIFY(ShellLauncher::launches().first().started);
    QFile record(log);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(),
             ("runas\t" + program + ".exe\t-x \"a b\"\t" + env.root() + "/app\t1\t1\n").toUtf8());
}

void TestShellLauncher::recordsWithoutStartingWhenDisabled()
{
    TestEnv env;
    const QString marker = env.path("marker.txt");
    const QString program =
        env.writeFile("app/tool", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ShellLauncher::setLaunchEnabled(false);
    QVERIFY(!ShellLauncher::execute("open", program));
    ShellLauncher::setLaunchEnabled(true);
    env.setEnv("VT_SHELL_DRY_RUN", "1");
    QVERIFY(!ShellLauncher::execute("open", "https://127.0.0.1/?s=1"));
    QTest::qWait(200);
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(ShellLauncher::launches().size(), 2);
    QCOMPARE(ShellLauncher::launches().at(1).file, QStringLiteral("https://127.0.0.1/?s=1"));
}

void TestShellLauncher::killByNameEndsOnlyThatName()
{
    TestEnv env;
    const QString sleep = QStandardPaths::findExecutable("sleep");
    const QString name = QStringLiteral("vtnap%1").arg(QCoreApplication::applicationPid());
    QVERIFY(QFile::copy(sleep, env.path(name)));
    QFile::setPermissions(env.path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess target, other;
    target.start(env.path(name), {"20"});
    other.start(sleep, {"20"});
    QVERIFY(target.waitForStarted() && other.waitForStarted());
    ProcessTable::Entry entry;
    QTRY_VERIFY(ProcessTable::read(pid_t(target.processId()), &entry) && entry.name == name);
    QCOMPARE(ProcessTable::killByName(name + ".exe"), 1);
    QVERIFY(target.waitForFinished(3000));
    QCOMPARE(other.state(), QProcess::Running);
    QVERIFY(!ProcessTable::kill(1));
    QVERIFY(!ProcessTable::kill(pid_t(QCoreApplication::applicationPid())));
    other.kill();
    other.waitForFinished();
}

QTEST_GUILESS_MAIN(TestShellLauncher)
#include "test_ShellLauncher.moc"

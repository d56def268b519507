// Start-up of the main program in real processes: the program itself for the
// single-instance and updater checks, and this test run as a child through the
// same start-up steps where a window has to be answered.
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "QtSingleApplication.h"
#include "TestEnv.h"
#include "VtAppStartup.h"
#include "VtSingleApplication.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The child: the program's start-up steps with a watcher that reports every
// top-level window and, when asked, rejects the login dialog or ends the run
// once the main window is up.
int childMain(int argc, char **argv)
{
    VtAppStartup::prepareProcess();
    VtSingleApplication app(argc, argv);
    const QByteArray action = qgetenv("VT_CHILD_ACTION");
    QSet<QString> seen;
    bool reportedLogin = false;
    QElapsedTimer sinceLogin;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets())
        {
            if (!w->isVisible())
                continue;
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            if (!seen.contains(cls))
            {
                if (seen.isEmpty())
                    say(QStringLiteral("translate:") +
                        QCoreApplication::translate("DecodeOperator", "/Vantrel转码"));
                seen.insert(cls);
                say(QStringLiteral("window:") + cls);
            }
            if (cls == QLatin1String("VtLoginDlg") && action == "reject")
                static_cast<QDialog *>(w)->reject();
            if (cls == QLatin1String("DecodeTool"))
                QCoreApplication::quit();
        }
        if (!reportedLogin && DecodeOperator::instance()->isLogin())
        {
            reportedLogin = true;
            sinceLogin.start();
            say(QStringLiteral("login:1"));
        }
        // Without a main window the run ends a little after the gate let it through.
        if (reportedLogin && sinceLogin.elapsed() > 3000)
            QCoreApplication::quit();
    });
    watcher.start(30);
    const int code = VtAppStartup::runSteps(app);
    say(QStringLiteral("exit:%1").arg(code));
    return code;
}

QString programPath()
{
    return qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/VantrelAssist");
}

void writeSettings(const TestEnv &env, const QMap<QString, QVariant> &values)
{
    QSettings s(env.configDir() + QStringLiteral("/MirovexV/MirovexvAssist.conf"),
                QSettings::IniFormat);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        s.setValue(it.key(), it.value());
}

struct ChildRun
{
    int exitCode = -1;
    bool finished = false;
    QStringList lines;
    QString log;
};

// Runs this test program as a start-up child; the event loop keeps turning so
// that a fake server in this process can answer.
ChildRun runChild(const QByteArray &action, int timeoutMs = 20000,
                  const QProcessEnvironment &extra = QProcessEnvironment())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VT_CHILD_ACTION"), QString::fromLatin1(action));
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child")});
    ChildRun r;
    if (!p.waitForStarted(5000))
        return r;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs)
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning)
    {
        p.kill();
        p.waitForFinished(5000);
    }
    else
    {
        r.finished = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
    }
    r.lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.log = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition())
    {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void secondStartEndsAtOnce();
    void cancelledLoginEndsWithoutMainWindow();
    void translationBeforeFirstWindow_data();
    void translationBeforeFirstWindow();
    void updaterStartedFromProgramFolder();
    void updateCheckDecidesUpdaterStart_data();
    void updateCheckDecidesUpdaterStart();
    void savedAccountGate_data();
    void savedAccountGate();
};

void TestStartup::secondStartEndsAtOnce()
{
    TestEnv env;
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(programPath(), {});
    QVERIFY(first.waitForStarted(5000));
    const QString id =
        QFileInfo(programPath()).canonicalFilePath() + QLatin1Char('-') + QString::number(getuid());
    // The first instance holds its lock once its application object exists.
    QVERIFY(waitFor([&]() { return QFile::exists(QtSingleApplication::lockFilePath(id)); }, 10000));

    QProcess second;
    second.start(programPath(), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString log = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(log.contains(QStringLiteral("VantrelAssist is allready running")), qPrintable(log));

    QTest::qWait(300);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

void TestStartup::cancelledLoginEndsWithoutMainWindow()
{
    TestEnv env;
    const ChildRun r = runChild("reject");
    QVERIFY2(r.finished, qPrintable(r.lines.join('\n') + r.log));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.lines.contains(QStringLiteral("window:VtLoginDlg")));
    QVERIFY(!r.lines.contains(QStringLiteral("window:DecodeTool")));
    QVERIFY(r.lines.contains(QStringLiteral("exit:0")));
}

void TestStartup::translationBeforeFirstWindow_data()
{
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("/VantrelTranscoded");
    QTest::newRow("EN") << QVariant(QStringLiteral("EN")) << QStringLiteral("/Vantrel转码");
    QTest::newRow("cn") << QVariant(QStringLiteral("cn")) << QStringLiteral("/Vantrel转码");
    QTest::newRow("absent") << QVariant() << QStringLiteral("/Vantrel转码");
}

void TestStartup::translationBeforeFirstWindow()
{
    QFETCH(QVariant, language);
    QFETCH(QString, expected);
    TestEnv env;
    if (language.isValid())
        writeSettings(env, {{QStringLiteral("Language"), language}});
    const ChildRun r = runChild("reject");
    QVERIFY2(r.finished, qPrintable(r.log));
    // The first line is written when the first window shows.
    QVERIFY(r.lines.size() >= 2);
    QCOMPARE(r.lines.at(0), QStringLiteral("translate:") + expected);
    QCOMPARE(r.lines.at(1), QStringLiteral("window:VtLoginDlg"));
}

void TestStartup::updaterStartedFromProgramFolder()
{
    TestEnv env;
    FakeHttpServer server;
    server.routeJson(QStringLiteral("GET"), QStringLiteral("/VtAssistUpdate/Version.txt"),
                     R"({"Version":"4.10.0"})");
    writeSettings(env, {{QStringLiteral("Services/UpdateUrl"), server.baseUrl()}});

    // A copy of the program folder with a stand-in updater that notes its start.
    const QString folder = env.path(QStringLiteral("prog/x")).chopped(2);
    const QString program = folder + QStringLiteral("/VantrelAssist");
    QVERIFY(QFile::copy(programPath(), program));
    const QString marker = env.path(QStringLiteral("updater-started"));
    const QString updater =
        env.writeFile(QStringLiteral("prog/VtUpdaterPro"),
                      QStringLiteral("#!/bin/sh\necho \"$PWD\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    const QString launchLog = env.path(QStringLiteral("launches.log"));

    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("VT_SHELL_LAUNCH_LOG"), launchLog);
    p.setProcessEnvironment(pe);
    p.start(program, {});
    QVERIFY(p.waitForStarted(5000));
    QVERIFY(waitFor([&]() { return QFile::exists(marker); }, 15000));
    QFile m(marker);
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(m.readAll()).trimmed(), QDir(folder).canonicalPath());

    QFile log(launchLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\t'));
    QVERIFY(fields.size() >= 4);
    QCOMPARE(fields.at(0), QStringLiteral("runas"));
    QCOMPARE(fields.at(1), folder + QStringLiteral("/VtUpdaterPro"));
    QCOMPARE(fields.at(3), folder);

    // Start-up goes on to the login dialog while the updater runs.
    QTest::qWait(300);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished(5000);
}

void TestStartup::updateCheckDecidesUpdaterStart_data()
{
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<bool>("pendingDownload");
    QTest::addColumn<bool>("started");
    QTest::newRow("newer") << QByteArray(R"({"Version":"4.9.1"})") << false << true;
    QTest::newRow("same") << QByteArray(R"({"Version":"4.9.0"})") << false << false;
    QTest::newRow("older") << QByteArray(R"({"Version":"4.8.9"})") << false << false;
    QTest::newRow("not json") << QByteArray("<html/>") << false << false;
    QTest::newRow("same, download waits") << QByteArray(R"({"Version":"4.9.0"})") << true << true;
    QTest::newRow("no address") << QByteArray() << false << false;
}

void TestStartup::updateCheckDecidesUpdaterStart()
{
    QFETCH(QByteArray, published);
    QFETCH(bool, pendingDownload);
    QFETCH(bool, started);
    TestEnv env;
    FakeHttpServer server;
    if (!published.isEmpty())
    {
        server.routeJson(QStringLiteral("GET"), QStringLiteral("/VtAssistUpdate/Version.txt"),
                         published);
        writeSettings(env, {{QStringLiteral("Services/UpdateUrl"), server.baseUrl()}});
    }
    if (pendingDownload)
        env.writeFile(QStringLiteral("config/UpdateTools/ToolsSoft/download/VantrelAssist"), "x");
    const QString launchLog = env.path(QStringLiteral("launches.log"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("VT_SHELL_LAUNCH_LOG"), launchLog);
    extra.insert(QStringLiteral("VT_SHELL_DRY_RUN"), QStringLiteral("1"));

    const ChildRun r = runChild("reject", 20000, extra);
    QVERIFY2(r.finished, qPrintable(r.log));
    // The login dialog comes in every case.
    QVERIFY(r.lines.contains(QStringLiteral("window:VtLoginDlg")));
    QFile log(launchLog);
    const bool any = log.open(QIODevice::ReadOnly) && !log.readAll().trimmed().isEmpty();
    QCOMPARE(any, started);
    if (started)
    {
        log.seek(0);
        const QStringList fields = QString::fromUtf8(log.readAll()).split(QLatin1Char('\t'));
        QCOMPARE(fields.at(0), QStringLiteral("runas"));
        QVERIFY(fields.at(1).endsWith(QStringLiteral("/VtUpdaterPro")));
    }
}

void TestStartup::savedAccountGate_data()
{
    QTest::addColumn<bool>("loginState");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("accepted in time")
        << true << 200 << QByteArray(R"({"errorcode":"10"})") << false;
    QTest::newRow("accepted too late")
        << true << 3500 << QByteArray(R"({"errorcode":"10"})") << true;
    QTest::newRow("refused") << true << 0 << QByteArray(R"({"errorcode":"3"})") << true;
    QTest::newRow("no code") << true << 0 << QByteArray(R"({"msg":"x"})") << true;
    QTest::newRow("logged out last time")
        << false << 0 << QByteArray(R"({"errorcode":"10"})") << true;
}

void TestStartup::savedAccountGate()
{
    QFETCH(bool, loginState);
    QFETCH(int, delayMs);
    QFETCH(QByteArray, answer);
    QFETCH(bool, dialog);
    TestEnv env;
    FakeHttpServer server;
    FakeHttpServer::Reply reply;
    reply.body = answer;
    reply.delayMs = delayMs;
    server.route(QStringLiteral("POST"), QStringLiteral("/user/userLogin"), reply);
    {
        DecodeOperator op;
        op.setLoginAccount(QStringLiteral("13800000000"), QStringLiteral("secret"));
        op.settings()->setValue(QStringLiteral("Loginstate"), loginState);
        op.settings()->setValue(QStringLiteral("Services/AccountUrl"), server.baseUrl());
        op.settings()->sync();
    }

    const ChildRun r = runChild("reject");
    QVERIFY2(r.finished, qPrintable(r.lines.join('\n') + r.log));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.lines.contains(QStringLiteral("window:VtLoginDlg")), dialog);
    QCOMPARE(r.lines.contains(QStringLiteral("window:DecodeTool")), !dialog);
    const QList<FakeHttpServer::Request> logins =
        server.requests(QStringLiteral("/user/userLogin"));
    QCOMPARE(logins.size(), loginState ? 1 : 0);
    if (loginState)
        QVERIFY(logins.first().body.contains("13800000000"));
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"

// Start-up of the main program in real processes: the program itself for the
// single-instance and updater checks, and this test run as a child through the
// same start-up steps where a window has to be answered.
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "QtSingleApplication.h"
#include "TestEnv.h"
#include "VtAppRestart.h"
#include "VtAppStartup.h"
#include "VtMessageBox.h"
#include "VtSingleApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// Lines go to stdout and, when VT_CHILD_REPORT names a file, to that file with
// the process id in front: a restarted child writes where the first one did.
void say(const QString &line)
{
    // The parent reads this through a pipe, where stdio collects output in blocks. Flushing after
    // each line keeps what was said even if the child is killed later.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    const QString report = qEnvironmentVariable("VT_CHILD_REPORT");
    if (report.isEmpty())
        return;
    QFile f(report);
    // Opening in append mode for each line lets a restarted process go on where the first one
    // stopped. A line looks like "4711 exit:0", and readReport() splits it at the first blank.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(QByteArray::number(qint64(getpid())) + ' ' + line.toUtf8() + '\n');
}

QAbstractButton *useDirectlyButton(QWidget *loginDialog)
{
    return loginDialog->findChild<QAbstractButton *>(QStringLiteral("toolButton_straight"));
}

// The child: the program's start-up steps with a watcher that reports every
// top-level window and acts on it as VT_CHILD_ACTION says:
//   reject         rejects the login dialog; quits once the main window is up
//   main-window    uses the program without an account, loads a page in the
//                  main window's web view and quits after VT_CHILD_STAY_MS
//   login-english  switches to English in the login dialog and answers Yes
//   about-english  the same on the about page of the main window
// A child started again by a language switch reports its language and ends.
int childSteps(int argc, char **argv)
{
    VtSingleApplication app(argc, argv);
    const QByteArray action = qgetenv("VT_CHILD_ACTION");
    // Set by switchToEnglish below in the process before this one, and inherited through the
    // environment.
    const bool restarted = qEnvironmentVariableIsSet("VT_CHILD_RESTARTED");
    const int stayMs = qEnvironmentVariableIntValue("VT_CHILD_STAY_MS");
    // Holds class names, not windows: a second window of the same class is acted on but not
    // reported again.
    QSet<QString> seen;
    bool reportedLogin = false;
    bool switched = false;
    bool webLoadAsked = false;
    bool webLoaded = false;
    QElapsedTimer sinceLogin;
    QElapsedTimer sinceMainWindow;
    // Message boxes are answered in code, with Yes where it is offered and Ok otherwise. Yes is
    // what confirms the language switch, and the text is reported so that the parent can check the
    // question.
    VtMessageBox::setResponder([](const VtMessageBox::Request &r) {
        say(QStringLiteral("message:") + r.text);
        return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    // If the box is not found, switched stays false and a later tick of the watcher tries again.
    auto switchToEnglish = [&](QWidget *owner) {
        auto *box = owner->findChild<QComboBox *>(QStringLiteral("language"));
        if (!box)
            return;
        // The flag and the variable are set before the index changes, because that change may run
        // the whole switch, with its question and the request to quit, before it returns.
        switched = true;
        // The program started again inherits this and only reports.
        qputenv("VT_CHILD_RESTARTED", "1");
        // The entry is looked up by its language value, so the order of the entries does not
        // matter.
        box->setCurrentIndex(box->findData(int(DecodeOperator::English)));
    };
    QTimer watcher;
    // A timer also fires inside the nested event loop of a modal dialog. That is how the login
    // dialog can be answered while runSteps() is still waiting for it.
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets())
        {
            // topLevelWidgets() also lists windows that were created but are not shown.
            if (!w->isVisible())
                continue;
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            if (!seen.contains(cls))
            {
                // Has to be read before the class is inserted, or no window would ever count as
                // the first.
                const bool first = seen.isEmpty();
                // Written ahead of the window line: translationBeforeFirstWindow() expects the
                // translation at index 0 and the window at index 1. The looked-up text shows
                // whether a translator was installed by the time the window appeared.
                if (first)
                    say(QStringLiteral("translate:") +
                        QCoreApplication::translate("DecodeOperator", "/Vantrel转码"));
                seen.insert(cls);
                say(QStringLiteral("window:") + cls);
                say(QStringLiteral("title:") + cls + QLatin1Char(':') + w->windowTitle());
                if (first)
                {
                    // The number is what languageSurvivesRestart() compares: 0 before the switch,
                    // 1 after it.
                    say(QStringLiteral("language:%1").arg(DecodeOperator::instance()->language()));
                    // Qt's own dialog and buttons as the user meets them.
                    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::Yes | QDialogButtonBox::No);
                    QFileDialog files;
                    // A native dialog would have no Qt labels to look up. Neither the dialog nor
                    // the button box is shown; just their texts are read, and a missing label is
                    // reported as "-".
                    files.setOption(QFileDialog::DontUseNativeDialog);
                    auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
                    auto *fileName = files.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
                    say(QStringLiteral("qt:") +
                        QStringList{buttons.button(QDialogButtonBox::Ok)->text(),
                                    buttons.button(QDialogButtonBox::Cancel)->text(),
                                    buttons.button(QDialogButtonBox::Yes)->text(),
                                    buttons.button(QDialogButtonBox::No)->text(),
                                    lookIn ? lookIn->text() : QStringLiteral("-"),
                                    fileName ? fileName->text() : QStringLiteral("-")}
                            .join(QLatin1Char('|')));
                }
            }
            const bool login = cls == QLatin1String("VtLoginDlg");
            // A restarted child is rejected here whatever its action says. This branch comes
            // first, so a restarted "about-english" run ends at the login dialog and does not go
            // on to the main window.
            if (login && (action == "reject" || restarted))
                static_cast<QDialog *>(w)->reject();
            else if (login && (action == "main-window" || action == "about-english"))
                useDirectlyButton(w)->click();
            else if (login && action == "login-english" && !switched)
                switchToEnglish(w);
            // Everything below deals with the main window.
            if (cls != QLatin1String("DecodeTool"))
                continue;
            // Runs until the switch was made. After that, a tick that still finds the main window
            // falls through to the last branch and quits.
            if (action == "about-english" && !restarted && !switched)
            {
                switchToEnglish(w->findChild<QWidget *>(QStringLiteral("DecodeAbout")));
            }
            else if (action == "main-window")
            {
                // The stay is counted from the first tick that sees the main window, so a slow
                // start does not shorten it.
                if (!sinceMainWindow.isValid())
                    sinceMainWindow.start();
                // The views are found by class name and used through the properties "url" and
                // "title", so this code needs no web engine header.
                QList<QWidget *> views;
                for (QWidget *c : w->findChildren<QWidget *>())
                    if (c->inherits("QWebEngineView"))
                        views << c;
                // The load is asked for once. Setting the address at each tick would start the
                // load over and over.
                if (!webLoadAsked)
                {
                    webLoadAsked = true;
                    say(QStringLiteral("webviews:%1").arg(views.size()));
                    for (QWidget *view : views)
                        view->setProperty("url", QUrl(QStringLiteral(
                                                     "data:text/html,<title>web view up</title>")));
                }
                // The title comes from the loaded page itself, so seeing it shows that the view
                // did load the page and was not merely told to.
                for (QWidget *view : views)
                    if (!webLoaded && view->property("title").toString() == "web view up")
                    {
                        webLoaded = true;
                        say(QStringLiteral("webload:ok"));
                    }
                // The run ends after the stay even if the page never loaded. The missing
                // "webload:ok" line then fails the test, which is quicker than running into the
                // time limit.
                if (sinceMainWindow.elapsed() > stayMs)
                {
                    say(QStringLiteral("up:%1").arg(sinceMainWindow.elapsed()));
                    QCoreApplication::quit();
                }
            }
            else
            {
                // Reached by "reject" when a saved account was accepted: the main window has been
                // reported by now, and there is nothing more to see.
                QCoreApplication::quit();
            }
        }
        // Reported once, at the first tick that finds the login state set. The clock started here
        // ends runs in which no main window follows.
        if (!reportedLogin && DecodeOperator::instance()->isLogin())
        {
            reportedLogin = true;
            sinceLogin.start();
            say(QStringLiteral("login:1"));
        }
        // Without a main window the run ends a little after the gate let it through.
        if (reportedLogin && sinceLogin.elapsed() > 3000 && action != "main-window")
            QCoreApplication::quit();
    });
    // Started before runSteps(), because the steps bring up the windows that the watcher has to
    // answer.
    watcher.start(30);
    return VtAppStartup::runSteps(app);
}

int childMain(int argc, char **argv)
{
    // Takes the decision for root ahead of prepareProcess(), and before an application object
    // exists, since the web engine takes the setting from the environment when it starts.
    if (qEnvironmentVariableIsSet("VT_CHILD_FAKE_ROOT"))
        VtAppStartup::settleWebEngineSandbox(true);
    VtAppStartup::prepareProcess();
    // The application object lives inside childSteps() and is gone when it returns. The
    // single-instance lock belongs to that object, so a program launched earlier could take itself
    // for a second instance and end.
    const int code = childSteps(argc, argv);
    // As the program does once its application object is gone.
    if (VtAppRestart::launchIfPending())
        say(QStringLiteral("restart:launched"));
    // Comes last on purpose: languageSurvivesRestart() waits for this line as the sign that the
    // restarted process is through.
    say(QStringLiteral("exit:%1").arg(code));
    return code;
}

QString programPath()
{
    return qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/VantrelAssist");
}

void writeSettings(const TestEnv &env, const QMap<QString, QVariant> &values)
{
    // The settings object is local, so its destructor has written the file by the time this
    // function returns and a child can be started.
    QSettings s(env.configDir() + QStringLiteral("/MirovexV/MirovexvAssist.conf"),
                QSettings::IniFormat);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        s.setValue(it.key(), it.value());
}

// What is left of a child run. Without a start, or after running over the time limit, finished
// stays false and exitCode stays -1. After a crash finished is false as well, so tests check it
// before the exit code.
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
                  const QProcessEnvironment &extra = QProcessEnvironment(),
                  const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    // base can be replaced because extra can only add or overwrite variables, not take one away.
    // rootStartReachesMainWindowWithWebView() uses that to drop a variable. extra goes in last, so
    // its values win.
    QProcessEnvironment env = base;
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
        // Reached at the time limit. What the child wrote up to then is still read below, so the
        // failure text shows how far it came.
        p.kill();
        p.waitForFinished(5000);
    }
    else
    {
        r.finished = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
    }
    // Empty parts are skipped, so the line end after the last line does not add an empty entry.
    r.lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.log = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so it is tried at least once even with a limit of
    // 0. It is called again every 20 ms or so and must be cheap to repeat.
    while (!condition())
    {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The lines a child and the children it started wrote to the report file, by
// process id in the order of their first line.
QList<QPair<qint64, QStringList>> readReport(const QString &path)
{
    QList<QPair<qint64, QStringList>> byPid;
    QFile f(path);
    // A file that is not there yet gives an empty list, so callers can poll before the first line
    // is written.
    if (!f.open(QIODevice::ReadOnly))
        return byPid;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
    {
        const int blank = line.indexOf(QLatin1Char(' '));
        // For "4711 language:1" the id is 4711 and the stored line is "language:1". Splitting at
        // the first blank leaves blanks inside the text alone.
        const qint64 pid = line.left(blank).toLongLong();
        // A linear search in a list keeps the order of appearance, so index 0 is the process that
        // wrote first. A map would sort by process id, and ids need not grow from one start to the
        // next.
        auto it =
            std::find_if(byPid.begin(), byPid.end(),
                         [pid](const QPair<qint64, QStringList> &p) { return p.first == pid; });
        if (it == byPid.end())
            byPid.append({pid, {line.mid(blank + 1)}});
        else
            it->second << line.mid(blank + 1);
    }
    return byPid;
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
    void webEngineSandboxOnlyOffForRoot();
    void rootStartReachesMainWindowWithWebView();
    void languageSurvivesRestart_data();
    void languageSurvivesRestart();
};

void TestStartup::secondStartEndsAtOnce()
{
    TestEnv env;
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(programPath(), {});
    QVERIFY(first.waitForStarted(5000));
    // Rebuilds the id that the program uses for its lock: canonical path, a dash and the user id.
    // If the two differ, the lock file is not found and the wait below runs out.
    const QString id =
        QFileInfo(programPath()).canonicalFilePath() + QLatin1Char('-') + QString::number(getuid());
    // The first instance holds its lock once its application object exists.
    QVERIFY(waitFor([&]() { return QFile::exists(QtSingleApplication::lockFilePath(id)); }, 10000));

    // Started only after the lock exists. Started together, either process could become the first
    // one.
    QProcess second;
    second.start(programPath(), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString log = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(log.contains(QStringLiteral("VantrelAssist is allready running")), qPrintable(log));

    // Leaves the first instance time to react, then checks that the second start did not end it.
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
    // The login dialog must have been seen. Otherwise the missing main window in the next check
    // would prove nothing.
    QVERIFY(r.lines.contains(QStringLiteral("window:VtLoginDlg")));
    QVERIFY(!r.lines.contains(QStringLiteral("window:DecodeTool")));
    QVERIFY(r.lines.contains(QStringLiteral("exit:0")));
}

void TestStartup::translationBeforeFirstWindow_data()
{
    QTest::addColumn<QVariant>("language");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("qtTexts");
    // Same order as the "qt:" line of the child: Ok, Cancel, Yes, No, then the two labels of the
    // file dialog.
    const QString english = QStringLiteral("OK|Cancel|&Yes|&No|Look in:|File &name:");
    const QString chinese = QStringLiteral("确定|取消|是(&Y)|否(&N)|查找范围：|文件名称(&N)：");
    QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("/VantrelTranscoded")
                        << english;
    // The stored value is matched with its case: "EN" gives Chinese texts, just as an absent value
    // does.
    QTest::newRow("EN") << QVariant(QStringLiteral("EN")) << QStringLiteral("/Vantrel转码")
                        << chinese;
    QTest::newRow("cn") << QVariant(QStringLiteral("cn")) << QStringLiteral("/Vantrel转码")
                        << chinese;
    // An invalid QVariant makes the test write no settings file at all.
    QTest::newRow("absent") << QVariant() << QStringLiteral("/Vantrel转码") << chinese;
}

void TestStartup::translationBeforeFirstWindow()
{
    QFETCH(QVariant, language);
    QFETCH(QString, expected);
    QFETCH(QString, qtTexts);
    TestEnv env;
    if (language.isValid())
        writeSettings(env, {{QStringLiteral("Language"), language}});
    const ChildRun r = runChild("reject");
    QVERIFY2(r.finished, qPrintable(r.log));
    // The first line is written when the first window shows.
    QVERIFY(r.lines.size() >= 2);
    QCOMPARE(r.lines.at(0), QStringLiteral("translate:") + expected);
    QCOMPARE(r.lines.at(1), QStringLiteral("window:VtLoginDlg"));
    QVERIFY2(r.lines.contains(QStringLiteral("qt:") + qtTexts), qPrintable(r.lines.join('\n')));
}

void TestStartup::updaterStartedFromProgramFolder()
{
    TestEnv env;
    FakeHttpServer server;
    // Tests that version parts are compared as numbers: 10 is more than 9, while as text "4.10.0"
    // would sort before "4.9.0", which the table further down treats as the same version.
    server.routeJson(QStringLiteral("GET"), QStringLiteral("/VtAssistUpdate/Version.txt"),
                     R"({"Version":"4.10.0"})");
    writeSettings(env, {{QStringLiteral("Services/UpdateUrl"), server.baseUrl()}});

    // A copy of the program folder with a stand-in updater that notes its start.
    const QString folder = env.path(QStringLiteral("prog/x")).chopped(2);
    const QString program = folder + QStringLiteral("/VantrelAssist");
    QVERIFY(QFile::copy(programPath(), program));
    const QString marker = env.path(QStringLiteral("updater-started"));
    // The script writes its working folder into the marker, so the marker shows both that the
    // updater ran and where.
    const QString updater =
        env.writeFile(QStringLiteral("prog/VtUpdaterPro"),
                      QStringLiteral("#!/bin/sh\necho \"$PWD\" > '%1'\n").arg(marker).toUtf8());
    // The execute bit is added to the permissions the file already has; without it the script
    // could not be started as a program.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    const QString launchLog = env.path(QStringLiteral("launches.log"));

    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert(QStringLiteral("VT_SHELL_LAUNCH_LOG"), launchLog);
    p.setProcessEnvironment(pe);
    p.start(program, {});
    QVERIFY(p.waitForStarted(5000));
    // The shell creates the file before echo writes into it.
    QVERIFY(waitFor([&]() { return QFileInfo(marker).size() > 0; }, 15000));
    QFile m(marker);
    QVERIFY(m.open(QIODevice::ReadOnly));
    // Compared with the canonical path, because the folder may be reached through a symbolic link.
    QCOMPARE(QString::fromUtf8(m.readAll()).trimmed(), QDir(folder).canonicalPath());

    QFile log(launchLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\t'));
    // The log line is split at tabs. Fields 0, 1 and 3 are checked below, so there have to be at
    // least four.
    QVERIFY(fields.size() >= 4);
    QCOMPARE(fields.at(0), QStringLiteral("runas"));
    QCOMPARE(fields.at(1), folder + QStringLiteral("/VtUpdaterPro"));
    QCOMPARE(fields.at(3), folder);

    // Start-up goes on to the login dialog while the updater runs.
    QTest::qWait(300);
    // No watcher answers the login dialog here, since this is the real program. It would wait for
    // a user, so it is ended by force.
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
    // The versions are equal, yet the updater is expected, because a file waits in the download
    // folder.
    QTest::newRow("same, download waits") << QByteArray(R"({"Version":"4.9.0"})") << true << true;
    // Empty bytes mean that neither a route nor an update address is set up.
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
    // With nothing launched the log may not exist, so a failed open counts as "not started" and
    // not as an error.
    const bool any = log.open(QIODevice::ReadOnly) && !log.readAll().trimmed().isEmpty();
    QCOMPARE(any, started);
    if (started)
    {
        // The first readAll() left the position at the end, so a second read would return nothing
        // without this. The file is open here, because the comparison above has just shown that it
        // had content.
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
    // The gate's waiting time lies between the two delays: an answer after 200 ms is in time, the
    // same answer after 3500 ms is not.
    QTest::newRow("accepted in time")
        << true << 200 << QByteArray(R"({"errorcode":"10"})") << false;
    QTest::newRow("accepted too late")
        << true << 3500 << QByteArray(R"({"errorcode":"10"})") << true;
    QTest::newRow("refused") << true << 0 << QByteArray(R"({"errorcode":"3"})") << true;
    // An answer without an error code counts as a refusal; the accepted answers in this table
    // carry code 10.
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
        // The block ends this operator after sync(), so the account, the login state and the
        // server address are on disk before the child reads them.
        DecodeOperator op;
        op.setLoginAccount(QStringLiteral("13800000000"), QStringLiteral("secret"));
        op.settings()->setValue(QStringLiteral("Loginstate"), loginState);
        op.settings()->setValue(QStringLiteral("Services/AccountUrl"), server.baseUrl());
        op.settings()->sync();
    }

    const ChildRun r = runChild("reject");
    QVERIFY2(r.finished, qPrintable(r.lines.join('\n') + r.log));
    QCOMPARE(r.exitCode, 0);
    // Dialog and main window exclude each other here: a rejected dialog ends the run, and an
    // accepted account goes past the dialog.
    QCOMPARE(r.lines.contains(QStringLiteral("window:VtLoginDlg")), dialog);
    QCOMPARE(r.lines.contains(QStringLiteral("window:DecodeTool")), !dialog);
    const QList<FakeHttpServer::Request> logins =
        server.requests(QStringLiteral("/user/userLogin"));
    // A late or refused answer must not lead to a second request. After a logout no request is
    // sent, although the account is still saved.
    QCOMPARE(logins.size(), loginState ? 1 : 0);
    if (loginState)
        QVERIFY(logins.first().body.contains("13800000000"));
}

void TestStartup::webEngineSandboxOnlyOffForRoot()
{
    // The variable belongs to the whole process and would be inherited by children of later tests,
    // so its value is kept and put back at the end.
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    QVERIFY(!VtAppStartup::settleWebEngineSandbox(false));
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    // Has to be registered before the call that logs the text. Qt Test also fails the test if the
    // message does not come.
    QTest::ignoreMessage(QtInfoMsg, "Running as root: the web engine starts without its sandbox");
    QVERIFY(VtAppStartup::settleWebEngineSandbox(true));
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    // A null array means the variable was not set, an empty one that it was set to nothing.
    // isEmpty() would mix up the two.
    if (before.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
}

// Started as the README says, by root and with nothing set for the web engine,
// the program reaches its main window, whose web view loads a page, and stays.
void TestStartup::rootStartReachesMainWindowWithWebView()
{
    TestEnv env;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("VT_CHILD_STAY_MS"), QStringLiteral("3000"));
    QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    // An inherited value would hide whether the program settles the sandbox by itself.
    childEnv.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    // Not root here: the check is faked, the rest runs as it would.
    if (::geteuid() != 0)
        extra.insert(QStringLiteral("VT_CHILD_FAKE_ROOT"), QStringLiteral("1"));
    // The time limit is longer than the default of 20000 ms, since the stay of 3000 ms begins only
    // when the main window is up.
    const ChildRun r = runChild("main-window", 60000, extra, childEnv);
    const QString all = r.lines.join('\n') + QStringLiteral("\n--- log:\n") + r.log;
    QVERIFY2(r.finished, qPrintable(all));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.lines.contains(QStringLiteral("window:DecodeTool")), qPrintable(all));
    QVERIFY2(r.lines.contains(QStringLiteral("webviews:1")), qPrintable(all));
    QVERIFY2(r.lines.contains(QStringLiteral("webload:ok")), qPrintable(all));
    // The line ends in the measured time, such as "up:3012", so only its start can be compared.
    QVERIFY2(std::any_of(r.lines.begin(), r.lines.end(),
                         [](const QString &l) { return l.startsWith(QLatin1String("up:")); }),
             qPrintable(all));
    // Exactly one notice is allowed: with a faked root, childMain() has already settled the
    // sandbox when prepareProcess() runs.
    QCOMPARE(
        r.log.count(QStringLiteral("Running as root: the web engine starts without its sandbox")),
        1);
}

void TestStartup::languageSurvivesRestart_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("restartedWindow");
    // Both rows expect the title of the login dialog, because a restarted child ends there
    // whichever window made the switch.
    QTest::newRow("about page") << QByteArray("about-english") << QStringLiteral("Sign in");
    QTest::newRow("login dialog") << QByteArray("login-english") << QStringLiteral("Sign in");
}

// English chosen and confirmed: the setting is on disk when the program
// quits, and the program started again comes up in English.
void TestStartup::languageSurvivesRestart()
{
    QFETCH(QByteArray, action);
    QFETCH(QString, restartedWindow);
    TestEnv env;
    const QString report = env.path(QStringLiteral("report.txt"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("VT_CHILD_REPORT"), report);
    // Waits for the first process only. The program it starts again is not attached to this
    // QProcess, so its lines are read from the report file.
    const ChildRun first = runChild(action, 30000, extra);
    QVERIFY2(first.finished, qPrintable(first.lines.join('\n') + first.log));
    QCOMPARE(first.exitCode, 0);
    // The question is still in Chinese, since the new language takes effect only with the restart.
    QVERIFY(first.lines.contains(QStringLiteral("message:请重启软件以切换语言")));
    QVERIFY(first.lines.contains(QStringLiteral("language:0")));

    QSettings stored(env.configDir() + QStringLiteral("/MirovexV/MirovexvAssist.conf"),
                     QSettings::IniFormat);
    // Read from the file with a new settings object after the first process has ended, so this
    // shows what is stored on disk.
    QCOMPARE(stored.value(QStringLiteral("Language")).toString(), QStringLiteral("en"));

    // The restarted program writes to the same report under its own id.
    QList<QPair<qint64, QStringList>> runs;
    // Waits for the exit line and not just for a second id, because the second process writes its
    // lines one by one. The size test comes first, so at(1) is not reached with fewer entries.
    const bool restarted = waitFor(
        [&]() {
            runs = readReport(report);
            return runs.size() >= 2 &&
                   runs.at(1).second.join('\n').contains(QLatin1String("exit:"));
        },
        30000);
    // Done before the checks, so that a failing one does not leave a restarted program running.
    // Index 0 is skipped because runChild() has already seen that process end.
    for (int i = 1; i < runs.size(); ++i)
        ::kill(pid_t(runs.at(i).first), SIGKILL);
    QString all;
    for (const auto &run : runs)
        all +=
            QString::number(run.first) + QStringLiteral(":\n  ") + run.second.join("\n  ") + '\n';
    QVERIFY2(restarted, qPrintable(all + first.log));
    // Index 1 exists here, since restarted is true only with two or more entries.
    const QStringList second = runs.at(1).second;
    QVERIFY2(second.contains(QStringLiteral("language:1")), qPrintable(all));
    QVERIFY2(second.contains(QStringLiteral("translate:/VantrelTranscoded")), qPrintable(all));
    QVERIFY2(second.contains(QStringLiteral("title:VtLoginDlg:") + restartedWindow),
             qPrintable(all));
    QVERIFY2(second.contains(QStringLiteral("exit:0")), qPrintable(all));
    // Only one restart.
    QCOMPARE(runs.size(), 2);
}

// Written out in place of QTEST_MAIN, because a child must not get a QApplication first:
// prepareProcess() has to run before any application object, and childSteps() makes its own.
int main(int argc, char **argv)
{
    // A language switch starts this program again without arguments; the
    // environment still says it is a child.
    if ((argc > 1 && std::strcmp(argv[1], "--startup-child") == 0) ||
        qEnvironmentVariableIsSet("VT_CHILD_ACTION"))
        return childMain(argc, argv);
    // The test process itself gets here, because runChild() puts the action into the child's
    // environment and not into its own.
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"

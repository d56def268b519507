/*
 * Tests the single-instance behaviour with real processes: the test program starts itself again,
 * and main picks a role from the first argument. The parent is the primary instance for g_id,
 * while children probe an id, send a message or hold an id until killed. Results come back as exit
 * codes. Children inherit the runtime folder set in main, so they meet the parent's locks and
 * sockets.
 */
#include "QtSingleApplication.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

QString g_id;

// Returns the child's exit code, -1 if it did not start, or -2 if it still runs after the timeout.
// Waiting goes through qWait so that this process keeps handling events; a blocking wait would
// keep the primary from taking the child's message.
int runChild(QProcess &child, const QStringList &arguments, int timeoutMs = 10000)
{
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(5000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    while (child.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return child.state() == QProcess::NotRunning ? child.exitCode() : -2;
}

} // namespace

class TestQtSingleApplication : public QObject
{
    Q_OBJECT

private slots:
    void firstInstanceIsPrimary();
    void secondInstanceSendsItsMessage();
    void otherIdsRunSideBySide();
    void killedInstanceLeavesNoLock();
};

void TestQtSingleApplication::firstInstanceIsPrimary()
{
    auto *app = qobject_cast<QtSingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(!app->isRunning());
    QCOMPARE(app->id(), g_id);
    // The primary has no other instance to send to, so the call must fail.
    QVERIFY(!app->sendMessage("to myself"));
}

void TestQtSingleApplication::secondInstanceSendsItsMessage()
{
    auto *app = qobject_cast<QtSingleApplication *>(qApp);
    QWidget window;
    app->setActivationWindow(&window);
    QCOMPARE(app->activationWindow(), &window);
    QSignalSpy received(app, &QtSingleApplication::messageReceived);
    QProcess child;
    // Exit code 0 means the message was sent. 3 would mean the child found no primary, and 4 that
    // sending failed.
    QCOMPARE(runChild(child, {"--secondary", g_id, "open C:/show.mp4"}), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("open C:/show.mp4"));
    // The test never shows the window itself, so it became visible through the message.
    QVERIFY(window.isVisible());
}

void TestQtSingleApplication::otherIdsRunSideBySide()
{
    QProcess child;
    QCOMPARE(runChild(child, {"--probe", g_id + "-other"}), 0);
    // The probe returns 1 for an id in use, here held by this process, and 0 for a free one.
    QCOMPARE(runChild(child, {"--probe", g_id}), 1);
}

void TestQtSingleApplication::killedInstanceLeavesNoLock()
{
    const QString id = g_id + "-killed";
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", id});
    QVERIFY(holder.waitForStarted());
    // The probe may start only after the holder owns the id, which its output tells.
    QVERIFY(holder.waitForReadyRead(5000));
    QVERIFY(holder.readAllStandardOutput().contains("ready"));
    QCOMPARE(holder.state(), QProcess::Running);
    QProcess probe;
    QCOMPARE(runChild(probe, {"--probe", id}), 1);
    ::kill(pid_t(holder.processId()), SIGKILL);
    // The process must be gone before the next probe. SIGKILL gives it no chance to clean up, so
    // the id has to become free without its help.
    QVERIFY(holder.waitForFinished(5000));
    QCOMPARE(runChild(probe, {"--probe", id}), 0);
}

int main(int argc, char **argv)
{
    // Must come before any application object is built; the children inherit it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0)
    {
        QtSingleApplication app(QString::fromLocal8Bit(argv[2]), argc, argv);
        return app.isRunning() ? 1 : 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--secondary") == 0)
    {
        QtSingleApplication app(QString::fromLocal8Bit(argv[2]), argc, argv);
        if (!app.isRunning())
            return 3;
        return app.sendMessage(QString::fromLocal8Bit(argv[3]), 5000) ? 0 : 4;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--hold") == 0)
    {
        QtSingleApplication app(QString::fromLocal8Bit(argv[2]), argc, argv);
        if (app.isRunning())
            return 3;
        std::printf("ready\n");
        // Output to a pipe is buffered, so without the flush the parent would wait in vain for
        // this word.
        std::fflush(stdout);
        // Long enough to outlast the parent's checks, yet a holder that is never killed still ends
        // by itself.
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }

    // Lock files and sockets of this test stay in a folder of its own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The process id keeps parallel runs of this test apart.
    g_id = QStringLiteral("vt-singleapp-test-%1").arg(QCoreApplication::applicationPid());
    // Built after the folder, so it is destroyed first, while its files still have a place.
    QtSingleApplication app(g_id, argc, argv);
    TestQtSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_QtSingleApplication.moc"

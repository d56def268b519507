/*
 * Drives the ping page through its buttons and address field, with a shell script in place of the
 * real tool. A click starts the page's worker thread, which makes a short run, and then a visible
 * run whose output goes to the text browser. myThread::judge() turns that output into a verdict,
 * which ends up in a message box. The script logs each call and takes its output and delays from
 * environment variables, so a test can hold either run open and afterwards count what was started.
 */
#include "DecodePingIPWidget.h"
#include "VtIpAddrEdit.h"
#include "myThread.h"

#include "MessageCatcher.h"
#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {
// A stand-in "ping" first on PATH: the short run (with "-t") sleeps
// $FAKE_SHORT_SLEEP seconds; the visible run prints $FAKE_OUTPUT, then sleeps
// $FAKE_VISIBLE_SLEEP seconds. Every run appends its arguments to $FAKE_CALLS.
const char kFakePing[] = R"(#!/bin/sh
echo "$*" >> "$FAKE_CALLS"
case " $* " in
  *" -t "*) sleep "${FAKE_SHORT_SLEEP:-0}"; exit 0 ;;
esac
cat "$FAKE_OUTPUT"
sleep "${FAKE_VISIBLE_SLEEP:-0}"
exit 0
)";
} // namespace

// The fixture is rebuilt for each test and each data row. Most tests talk to the page as a user
// would and use worker() only to see whether the thread or its process is still running.
class TestDecodePingIPWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void judge_data();
    void judge();
    void testReportsInBox_data();
    void testReportsInBox();
    void testWhileThreadRunsIsIgnored();
    void threadRestartsWhileVisiblePingRuns();
    void stopEndsVisiblePing();
    void keypadEnterStartsTest();
    void realPingOfLoopback();

private:
    QStringList calls() const;
    void setIp(const QString &ip);
    void setOutput(const QByteArray &output);
    QToolButton *button(const char *name) const
    {
        // Finds a button by its object name. The result is null if the page has no such button, so
        // a renamed one shows up here.
        return m_page->findChild<QToolButton *>(QLatin1String(name));
    }

    // The environment is declared first and so would be destroyed last. cleanup() keeps the same
    // order: the page goes before the message catcher and the environment it ran in.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MessageCatcher> m_boxes;
    std::unique_ptr<DecodePingIPWidget> m_page;
};

void TestDecodePingIPWidget::init()
{
    m_env.reset(new TestEnv);
    m_boxes.reset(new MessageCatcher);
    const QString fake = m_env->writeFile(QStringLiteral("bin/ping"), kFakePing);
    // A plain written file can't be started as a program, so the execute bit is added to the
    // permissions it already has.
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    // The folder goes in front, so the script is found before the system's ping. The old PATH has
    // to follow, because the script itself calls cat and sleep.
    m_env->setEnv("PATH", (m_env->path(QStringLiteral("bin")) + QLatin1Char(':')).toUtf8() +
                              qgetenv("PATH"));
    m_env->setEnv("FAKE_CALLS", m_env->path(QStringLiteral("calls.txt")).toUtf8());
    m_env->setEnv("FAKE_OUTPUT", m_env->path(QStringLiteral("output.txt")).toUtf8());
    m_env->setEnv("FAKE_SHORT_SLEEP", "0");
    m_env->setEnv("FAKE_VISIBLE_SLEEP", "0");
    // This output has no percentage in it, so it leads to no verdict and no message box unless a
    // test replaces it.
    setOutput("PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n");
    // The page comes last, when the script and its variables are in place.
    m_page.reset(new DecodePingIPWidget);
}

void TestDecodePingIPWidget::cleanup()
{
    m_page.reset();
    m_boxes.reset();
    m_env.reset();
}

// Gives one entry for each run, holding its arguments. No file means that ping was not started
// yet, so the list is empty.
QStringList TestDecodePingIPWidget::calls() const
{
    QFile file(m_env->path(QStringLiteral("calls.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestDecodePingIPWidget::setIp(const QString &ip)
{
    m_page->findChild<VtIpAddrEdit *>(QStringLiteral("lineEdit_IP"))->setText(ip);
}

void TestDecodePingIPWidget::setOutput(const QByteArray &output)
{
    m_env->writeFile(QStringLiteral("output.txt"), output);
}

// A chunk without a percentage gives no verdict. A loss of 100 is a failure and anything below it
// a success, so one answer out of four (75% loss) is enough. A message that the host is
// unreachable overrides the figure.
void TestDecodePingIPWidget::judge_data()
{
    QTest::addColumn<QString>("chunk");
    // The verdict travels as an int, so the enum needs no registration with Qt's meta types.
    QTest::addColumn<int>("verdict");
    QTest::newRow("no figure") << QStringLiteral("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64")
                               << int(myThread::NoVerdict);
    QTest::newRow("bracketed 100")
        << QStringLiteral("Lost = 4 (100% loss),") << int(myThread::Failed);
    QTest::newRow("bracketed 25") << QStringLiteral("Lost = 1 (25% loss),")
                                  << int(myThread::Succeeded);
    QTest::newRow("bracketed 0") << QStringLiteral("丢失 = 0 (0% 丢失)，")
                                 << int(myThread::Succeeded);
    QTest::newRow("loss 100")
        << QStringLiteral("PING 10.0.0.9 (10.0.0.9) 56(84) bytes of data.\n\n--- 10.0.0.9 ping "
                          "statistics ---\n"
                          "4 packets transmitted, 0 received, 100% packet loss, time 3050ms\n")
        << int(myThread::Failed);
    QTest::newRow("loss 0")
        << QStringLiteral("PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                          "4 packets transmitted, 4 received, 0% packet loss, time 3060ms\n")
        << int(myThread::Succeeded);
    QTest::newRow("loss 75") << QStringLiteral("4 packets transmitted, 1 received, 75% packet loss")
                             << int(myThread::Succeeded);
    // The loss is 0%, since a router did reply, but the target was not reached. The text has to
    // win over the number.
    QTest::newRow("unreachable at 0")
        << QStringLiteral("Reply from 10.0.0.1: Destination host unreachable.\nLost = 0 (0% loss),")
        << int(myThread::Failed);
    QTest::newRow("unreachable here")
        << QStringLiteral("From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n"
                          "1 packets transmitted, 0 received, +1 errors, 100% packet loss")
        << int(myThread::Failed);
    QTest::newRow("unreachable chinese")
        << QStringLiteral("无法访问目标主机。\n丢失 = 0 (0% 丢失)") << int(myThread::Failed);
    // A percent sign in brackets without a number is not a loss of 100, so it counts as a success.
    QTest::newRow("no number in brackets") << QStringLiteral("(abc%)") << int(myThread::Succeeded);
}

void TestDecodePingIPWidget::judge()
{
    QFETCH(QString, chunk);
    QFETCH(int, verdict);
    QCOMPARE(int(myThread::judge(chunk)), verdict);
}

void TestDecodePingIPWidget::testReportsInBox_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("text");
    QTest::newRow("answered") << QByteArray("4 packets transmitted, 4 received, 0% packet loss\n")
                              << QStringLiteral("网络测试成功!");
    QTest::newRow("lost") << QByteArray("4 packets transmitted, 0 received, 100% packet loss\n")
                          << QStringLiteral("网络测试失败!");
}

void TestDecodePingIPWidget::testReportsInBox()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, text);
    setOutput(output);
    setIp(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    // The box appears only after the thread and the process have done their work, so the event
    // loop has to run until then.
    QTRY_COMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().title, QStringLiteral("提示"));
    QCOMPARE(m_boxes->last().text, text);
    QCOMPARE(m_boxes->last().icon, QMessageBox::Information);
    auto *browser = m_page->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    QVERIFY(browser->toPlainText().contains(QString::fromUtf8(output).trimmed()));
    QTRY_VERIFY(!m_page->worker()->isRunning());
    const QStringList runs = calls();
    // One click makes two runs: the short one with "-t", and the visible one with four packets.
    // The check uses contains() and so does not depend on their order in the log.
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs.contains(QStringLiteral("-c 1 -t 2 -W 4 127.0.0.1")));
    QVERIFY(runs.contains(QStringLiteral("-c 4 127.0.0.1")));

    QTest::mouseClick(button("toolButton_Clear"), Qt::LeftButton);
    QVERIFY(browser->toPlainText().isEmpty());
}

// A click while the thread is busy must change nothing, not even the address it works with.
void TestDecodePingIPWidget::testWhileThreadRunsIsIgnored()
{
    // Holds the short run open for a second, so the second click surely falls into the thread's
    // lifetime.
    m_env->setEnv("FAKE_SHORT_SLEEP", "1");
    setIp(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    QVERIFY(m_page->worker()->isRunning());
    setIp(QStringLiteral("127.0.0.2"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    QCOMPARE(m_page->worker()->address, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->worker()->isRunning(), 5000);
    QTRY_COMPARE(m_page->worker()->process->state(), QProcess::NotRunning);
    // Both runs belong to the first click, and the second address does not appear in either.
    QCOMPARE(calls().size(), 2);
    QVERIFY(calls().filter(QStringLiteral("127.0.0.2")).isEmpty());
}

// The thread and the visible process are guarded separately. Once the thread has ended, a click
// starts it again even though the visible ping still runs.
void TestDecodePingIPWidget::threadRestartsWhileVisiblePingRuns()
{
    // Two seconds leave time for the second click and its short run while the first visible ping
    // is still sleeping.
    m_env->setEnv("FAKE_VISIBLE_SLEEP", "2");
    setIp(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    QTRY_VERIFY(!m_page->worker()->isRunning());
    QTRY_COMPARE(m_page->worker()->process->state(), QProcess::Running);

    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    QTRY_VERIFY(!m_page->worker()->isRunning());
    // The second "-t 2" entry proves that the click was accepted, which gives the count of one "-c
    // 4" run below its meaning.
    QTRY_COMPARE(calls().filter(QStringLiteral("-t 2")).size(), 2);
    // The visible ping was still running: it was not started a second time.
    QCOMPARE(calls().filter(QStringLiteral("-c 4")).size(), 1);
}

void TestDecodePingIPWidget::stopEndsVisiblePing()
{
    // Far longer than the 5 seconds allowed below, so the process can't have ended by itself when
    // the test looks.
    m_env->setEnv("FAKE_VISIBLE_SLEEP", "30");
    setOutput("PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n");
    setIp(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    auto *browser = m_page->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    // Waits until the visible run has produced output, so that the stop button meets a running
    // process.
    QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("bytes of data")));

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button("toolButton_2"), Qt::LeftButton);
    QTRY_COMPARE(m_page->worker()->process->state(), QProcess::NotRunning);
    QVERIFY(clock.elapsed() < 5000);
    // Stopping keeps the output shown so far, and without a percentage in it no box is due.
    QVERIFY(browser->toPlainText().contains(QStringLiteral("bytes of data")));
    QCOMPARE(m_boxes->count(), 0);
}

// The main Return key must do nothing, while Enter on the keypad starts a test just as the button
// does.
void TestDecodePingIPWidget::keypadEnterStartsTest()
{
    setIp(QStringLiteral("127.0.0.1"));
    auto *edit = m_page->findChild<VtIpAddrEdit *>(QStringLiteral("lineEdit_IP"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Gives a run started by mistake time to reach the log; checking at once would miss it.
    QTest::qWait(200);
    QVERIFY(calls().isEmpty());

    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(calls().size(), 2);
}

void TestDecodePingIPWidget::realPingOfLoopback()
{
    // The system's own tool, on the loopback address only.
    m_page.reset();
    m_env.reset();
    m_env.reset(new TestEnv);
    m_page.reset(new DecodePingIPWidget);
    if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty())
        QSKIP("no ping tool on this machine");
    // Tries one packet first. Where ping is missing or not permitted the test is skipped, as that
    // says nothing about the page.
    QProcess probe;
    probe.start(QStringLiteral("ping"), {"-c", "1", "-W", "1", "127.0.0.1"});
    // The exit code is read only after the process has finished, which the order of the two
    // conditions ensures.
    if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
        QSKIP("ping of the loopback address is not allowed here");

    setIp(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(button("toolButton"), Qt::LeftButton);
    // The real tool sends its four packets about a second apart, so it needs more time than the
    // script does.
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->count() == 1, 10000);
    QCOMPARE(m_boxes->last().text, QStringLiteral("网络测试成功!"));
}

// The page and its browser are widgets, so a QApplication is needed and not just a
// QCoreApplication.
QTEST_MAIN(TestDecodePingIPWidget)
#include "test_DecodePingIPWidget.moc"

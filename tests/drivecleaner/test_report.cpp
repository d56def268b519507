/*
 * Checks the machine identifier, the usage reports, URL splitting and the version check against a
 * fake HTTP server inside the test process. The server answers through the main thread's event
 * loop while the code under test sends from other threads, so cases pump events through offThread
 * or finishNetworkThreads before reading what arrived. A typical case makes a TestEnv, writes its
 * host setting, loads the identifier and then sends. Results are read back from the registry
 * store, the recorded requests, the caught message boxes and the recorded launches.
 */
#include "CompanionScanner.h"
#include "FakeHttpServer.h"
#include "MakerHttp.h"
#include "MessageCatcher.h"
#include "RegistryStore.h"
#include "ShellLauncher.h"
#include "TestEnv.h"
#include "UsageReport.h"
#include "VersionCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

const QString kIdKey = QStringLiteral("software\\pellmor");

// The local QSettings object is destroyed on return, which writes the value out, so a later reader
// of the same store finds it.
void setSetting(const QString &key, const QString &value)
{
    QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
    settings.setValue(key, value);
}

// Runs work on a thread of its own while this thread serves the fake server.
void offThread(const std::function<void()> &work)
{
    // Written by the worker and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    std::thread thread([&]() {
        work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    // After 30 seconds the pumping stops but the work does not: the join below still waits for it,
    // from then on without serving requests.
    while (!done && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Must come before the return, because the worker holds references to done and work, and
    // destroying a std::thread that was not joined ends the program.
    thread.join();
}

// Lets the network threads finish while serving their requests.
void finishNetworkThreads()
{
    // JoinNetworkThreads blocks its caller. Called straight from the main thread it would hold up
    // the event loop that has to answer the requests being waited for.
    offThread([]() { JoinNetworkThreads(); });
}

// Returns the start of the running test program, which versionCheck publishes as the unchanged
// build. A file that cannot be opened gives an empty array.
QByteArray ownHeader()
{
    QFile self(QCoreApplication::applicationFilePath());
    if (!self.open(QIODevice::ReadOnly))
        return QByteArray();
    return self.read(kVersionProbeBytes);
}

} // namespace

// Qt Test runs a slot once per row added by the slot of the same name ending in _data, and calls
// init before each such run.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void machineIdIsCreatedOnceAndKept();
    void machineIdOfAnotherTypeIsReplaced_data();
    void machineIdOfAnotherTypeIsReplaced();
    void machineIdStaysEmptyWhenItCannotBeStored();
    void crackUrl_data();
    void crackUrl();
    void reportsReachTheReportHost();
    void companionPathAddsTheSecondReport();
    void unconfiguredHostsAreNeverContacted();
    void statusOfTheAnswer_data();
    void statusOfTheAnswer();
    void versionCheck_data();
    void versionCheck();
    void programEndCutsAHangingRequest();
};

// Undoes what earlier cases leave in static state: the abort from programEndCutsAHangingRequest,
// the path from companionPathAddsTheSecondReport and the launches from versionCheck, which expects
// to find exactly one of its own.
void TestReport::init()
{
    MakerHttp::resetAbort();
    CompanionScanner::setPath(QString());
    ShellLauncher::setLaunchEnabled(false);
    ShellLauncher::clearLaunches();
}

void TestReport::machineIdIsCreatedOnceAndKept()
{
    TestEnv env;
    LoadMachineId();
    const QString first = MachineIdString();
    QCOMPARE(first.size(), 32);
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(first).hasMatch());
    QVariant stored;
    QVERIFY(RegistryStore(RegistryStore::Machine).readValue(kIdKey, "@", stored));
    QCOMPARE(stored.type(), QVariant::ByteArray);
    // The text is the stored bytes in upper-case hex, two digits a byte: 16 bytes give 32
    // characters, and a byte 0x0A shows as "0A".
    QCOMPARE(QString::fromLatin1(stored.toByteArray().toHex().toUpper()), first);

    // Loading again in the same environment has to find the stored value instead of drawing a new
    // one.
    LoadMachineId();
    QCOMPARE(MachineIdString(), first);

    // Another machine gets another identifier.
    TestEnv other;
    LoadMachineId();
    QVERIFY(MachineIdString() != first);
}

// The string row has 32 valid digits but the wrong type, and the last row has the right type but 8
// bytes instead of 16. Both type and length must therefore match before a stored value is kept.
void TestReport::machineIdOfAnotherTypeIsReplaced_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::newRow("string") << QVariant(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    QTest::newRow("number") << QVariant(42);
    QTest::newRow("binary of 8 bytes") << QVariant(QByteArray(8, '\x11'));
}

// The unsuitable value is written before the load. Afterwards the store and the text in memory
// must agree, so a replacement held in memory alone would fail.
void TestReport::machineIdOfAnotherTypeIsReplaced()
{
    QFETCH(QVariant, before);
    TestEnv env;
    QVERIFY(RegistryStore(RegistryStore::Machine).writeValue(kIdKey, "@", before));
    LoadMachineId();
    QVariant stored;
    QVERIFY(RegistryStore(RegistryStore::Machine).readValue(kIdKey, "@", stored));
    QCOMPARE(stored.type(), QVariant::ByteArray);
    QCOMPARE(stored.toByteArray().size(), 16);
    QCOMPARE(MachineIdString(), QString::fromLatin1(stored.toByteArray().toHex().toUpper()));
}

void TestReport::machineIdStaysEmptyWhenItCannotBeStored()
{
    TestEnv env;
    const QString blocker = env.writeFile("blocker", "a file where a folder should be");
    // The parent of registry.ini is an ordinary file here, so the store cannot be created and the
    // new identifier has nowhere to go.
    env.setEnv("VT_MACHINE_REGISTRY", QFile::encodeName(blocker + "/registry.ini"));
    LoadMachineId();
    QCOMPARE(MachineIdString(), QString());

    // The report still goes out, with an empty m.
    FakeHttpServer server;
    setSetting("ReportHost", server.baseUrl());
    SendUsageReport(kUsageActionStart);
    finishNetworkThreads();
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.requests().first().query.toString(), QString("m=&c=9&a=3"));
}

// The path column includes the query, a missing port becomes 80 and a missing path becomes "/".
// Rows that fail expect empty strings and port 0, the values crackUrl starts with, so a failed
// call must not leave half a result behind.
void TestReport::crackUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("port");
    QTest::newRow("report") << "http://127.0.0.1:8080/feed/feedkb.php?m=AB&c=9&a=3" << true
                            << "127.0.0.1"
                            << "/feed/feedkb.php?m=AB&c=9&a=3" << 8080;
    QTest::newRow("default port, no path") << "http://example.invalid" << true << "example.invalid"
                                           << "/" << 80;
    QTest::newRow("empty") << "" << false << ""
                           << "" << 0;
    QTest::newRow("no host") << "/feed/feedkb.php" << false << ""
                             << "" << 0;
    QTest::newRow("not http") << "ftp://127.0.0.1/x" << false << ""
                              << "" << 0;
    // With its leading slash this path has 301 characters. It must be refused, not cut short.
    QTest::newRow("path too long") << "http://127.0.0.1/" + QString(300, 'a') << false << ""
                                   << "" << 0;
}

void TestReport::crackUrl()
{
    QFETCH(QString, url);
    QString host;
    QString path;
    int port = 0;
    QTEST(CrackUrl(url, &host, &path, &port), "ok");
    QTEST(host, "host");
    QTEST(path, "path");
    QTEST(port, "port");
}

void TestReport::reportsReachTheReportHost()
{
    TestEnv env;
    FakeHttpServer server;
    // The extra slash at the end of the host must not be doubled: the request path below still
    // starts with a single one.
    setSetting("ReportHost", server.baseUrl() + "/");
    LoadMachineId();
    SendUsageReport(kUsageActionStart);
    finishNetworkThreads();

    QCOMPARE(server.requestCount(), 1);
    const FakeHttpServer::Request request = server.requests().first();
    QCOMPARE(request.method, QString("GET"));
    QCOMPARE(request.path, QString("/feed/feedkb.php"));
    QCOMPARE(request.query.toString(), QString("m=%1&c=9&a=3").arg(MachineIdString()));
    QCOMPARE(request.headers.value("connection").toLower(), QByteArray("close"));
}

void TestReport::companionPathAddsTheSecondReport()
{
    TestEnv env;
    FakeHttpServer server;
    setSetting("ReportHost", server.baseUrl());
    LoadMachineId();
    SendUsageReport(kUsageActionStart);
    // True is expected here without a stored path and again below with one, so the result does not
    // tell whether a companion was found.
    QVERIFY(ReadCompanionPath());
    finishNetworkThreads();
    QCOMPARE(CompanionScanner::path(), QString());
    QCOMPARE(server.requestCount(), 1);

    QVERIFY(RegistryStore(RegistryStore::Machine)
                .writeValue("SOFTWARE\\pellmor\\PellmorScan", "ExePath", "/opt/pellmor/scan"));
    // Drops the first report, so that the count of 2 below covers the second round alone.
    server.clearRequests();
    SendUsageReport(kUsageActionStart);
    QVERIFY(ReadCompanionPath());
    finishNetworkThreads();
    QCOMPARE(CompanionScanner::path(), QString("/opt/pellmor/scan"));
    QCOMPARE(server.requestCount(), 2);
    QStringList actions;
    for (const FakeHttpServer::Request &request : server.requests())
    {
        QCOMPARE(request.query.queryItemValue("m"), MachineIdString());
        actions << request.query.queryItemValue("a");
    }
    // The two reports may arrive in either order, so the actions are sorted before they are
    // compared.
    actions.sort();
    QCOMPARE(actions, QStringList({"3", "4"}));
}

void TestReport::unconfiguredHostsAreNeverContacted()
{
    TestEnv env;
    FakeHttpServer server;
    LoadMachineId();
    QElapsedTimer timer;
    timer.start();
    SendUsageReport(kUsageActionStart);
    StartVersionCheck();
    finishNetworkThreads();
    // A quick finish shows that nothing waited for a connection elsewhere, which the request count
    // of the fake server could not reveal.
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(VersionProbeUrl(), QString());
    QCOMPARE(server.requestCount(), 0);
}

// The result is 0 for the 200 answer and -1 for the others. The dropped row keeps status 200 to
// show that a lost connection counts as a failure by itself.
void TestReport::statusOfTheAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("result");
    QTest::newRow("200") << 200 << false << 0;
    QTest::newRow("404") << 404 << false << -1;
    QTest::newRow("500") << 500 << false << -1;
    QTest::newRow("dropped") << 200 << true << -1;
}

void TestReport::statusOfTheAnswer()
{
    QFETCH(int, status);
    QFETCH(bool, drop);
    FakeHttpServer server;
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.drop = drop;
    server.route("GET", "/feed/feedkb.php", reply);
    // Starts at 1, which no row expects, so a result that was not set cannot pass.
    int result = 1;
    offThread([&]() { result = HttpGetStatus(server.baseUrl() + "/feed/feedkb.php?m=A&c=9&a=3"); });
    QTEST(result, "result");
    // A connection dropped without an answer may be tried once more.
    QVERIFY(server.requestCount() >= 1);
}

// The question is due when a full answer with status 200 differs from the running program, and the
// download opens after OK. The 404 row also changes a byte, so there the status alone must prevent
// the question.
void TestReport::versionCheck_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("change"); // byte to change, -1: none, -2: short body
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::newRow("same build") << 200 << -1 << int(QMessageBox::Ok) << false << false;
    QTest::newRow("first byte differs, OK") << 200 << 0 << int(QMessageBox::Ok) << true << true;
    // Byte 511 has to lie inside the compared range, since its change alone must raise the
    // question.
    QTest::newRow("last byte differs, Cancel")
        << 200 << 511 << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("404") << 404 << 0 << int(QMessageBox::Ok) << false << false;
    QTest::newRow("short body") << 200 << -2 << int(QMessageBox::Ok) << false << false;
}

void TestReport::versionCheck()
{
    QFETCH(int, status);
    QFETCH(int, change);
    QFETCH(int, answer);
    TestEnv env;
    FakeHttpServer server;
    setSetting("DownloadHost", server.baseUrl());
    // The padding makes the published file differ from the running one after the probe, so the row
    // "same build" also shows that later bytes do not count.
    QByteArray published = ownHeader() + QByteArray(4096, 'z');
    QCOMPARE(published.left(kVersionProbeBytes).size(), kVersionProbeBytes);
    if (change >= 0)
        published[change] = char(published[change] ^ 0x5A);
    if (change == -2)
        published = published.left(100);
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.body = published;
    reply.contentType = "application/octet-stream";
    server.route("GET", "/Trakwash.exe", reply);
    MessageCatcher catcher;
    // The answer has to be queued before the check starts, because the box is answered while
    // offThread is still running.
    catcher.queueAnswer(QMessageBox::StandardButton(answer));

    offThread([]() { CheckForNewVersion(); });
    // offThread stops pumping once it sees the work done, so an event posted near the end may
    // still be waiting.
    QCoreApplication::processEvents();

    QCOMPARE(server.requestCount(), 1);
    QVERIFY(server.requests().first().headers.value("user-agent").startsWith("plindertawse"));
    QTEST(catcher.count() == 1, "asked");
    // QTEST has already judged the count; this guard keeps last() away from an empty list in rows
    // without a question.
    if (catcher.count() == 1)
    {
        QCOMPARE(catcher.last().text, QString("检查到专杀新版本，是否下载？"));
        QCOMPARE(catcher.last().title, QString("Pellmor安全"));
        QCOMPARE(catcher.last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY(catcher.last().parent == nullptr);
    }
    const QList<ShellLauncher::Launch> launches = ShellLauncher::launches();
    QTEST(!launches.isEmpty(), "opened");
    if (!launches.isEmpty())
    {
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches.first().verb, QString("open"));
        QCOMPARE(launches.first().file, server.baseUrl() + "/Trakwash.exe");
        QCOMPARE(launches.first().show, int(ShellLauncher::ShowNormal));
    }
}

void TestReport::programEndCutsAHangingRequest()
{
    TestEnv env;
    FakeHttpServer server;
    FakeHttpServer::Reply slow;
    slow.delayMs = 15000;
    server.route("GET", "/feed/feedkb.php", slow);
    setSetting("ReportHost", server.baseUrl());
    SendUsageReport(kUsageActionStart);
    // The abort must hit a request in flight, so wait until the server has received it.
    QVERIFY(server.waitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    MakerHttp::abortAll();
    // Without the abort this join would last about as long as the 15 second delay; the limit of 3
    // seconds tells the two apart.
    finishNetworkThreads();
    QVERIFY(timer.elapsed() < 3000);
}

// Creates the application object whose events offThread processes. The moc include is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestReport)
#include "test_report.moc"

/*
 * Runs the real updater as a child process against a scripted HTTP server and checks what it
 * requested, stored and logged. A test creates its TestEnv first, gives the server its routes,
 * writes the settings that point the updater at it, and then starts the updater in the
 * environment's work folder. The evidence comes from three places: the ordered list of requests
 * the server saw, the download folder, and the lines of autoUpdate_error.log. Requests and log
 * lines are mostly compared as whole lists, so an extra or reordered step fails a test just as a
 * missing one does.
 */
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "UpdaterRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>

namespace {

// A file as the server publishes it. The folder is either empty or ends with a slash, because it
// is joined to the name without a separator.
struct Published
{
    QString dir;
    QString name;
    QByteArray content;
};

// The order matters: the list, the expected requests and the log lines follow it, and the retry
// test makes index 2 the failing file. The set covers binary bytes, a body of 307200 bytes, CRLF
// line ends that must survive unchanged, and a file with an empty folder.
QList<Published> fourFiles()
{
    QByteArray big(300 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    // The first literal is split after \x7f because a hex escape takes every hex digit that
    // follows; unsplit, the E of ELF would become part of the number.
    return {{"VantrelAssist/", "VantrelAssist",
             QByteArray("\x7f"
                        "ELF main program")},
            {"VantrelAssist/plugins/", "kovra.dat", big},
            {"VantrelAssist/", "notes.txt", "release notes\r\n"},
            {"", "readme.txt", "outside the package"}};
}

// Builds the version list. The digests are keyed by index in the file list, so a map holding just
// the key 2 gives the third entry a sha256 and leaves the other entries without that key.
QByteArray listFor(const QString &version, const QList<Published> &files,
                   const QMap<int, QByteArray> &digests = {})
{
    QJsonArray array;
    for (int i = 0; i < files.size(); ++i)
    {
        QJsonObject entry{{"Dir", files[i].dir}, {"fileName", files[i].name}, {"Extra", 1}};
        // Testing for the key matters: value() of an absent index would put an empty sha256 string
        // into the entry instead of leaving it out.
        if (digests.contains(i))
            entry.insert("sha256", QString::fromLatin1(digests.value(i)));
        array.append(entry);
    }
    return QJsonDocument(QJsonObject{{"Version", version}, {"UpdateFiles", array}}).toJson();
}

// An answer that does not come while the test runs.
FakeHttpServer::Reply silentReply()
{
    FakeHttpServer::Reply silent;
    // One minute is longer than the waits of the tests that use this reply, so an answer cannot
    // arrive in time to change their outcome.
    silent.delayMs = 60000;
    return silent;
}

// Gives the server path, for example /VtAssistUpdate/VantrelAssist/plugins/kovra.dat. The same
// string is used to register routes, to expect requests and to build the expected log lines, so
// these cannot drift apart.
QString filePath(const Published &file)
{
    return "/VtAssistUpdate/" + file.dir + file.name;
}

// Keeps the order and the repetitions of the requests, so comparing the result checks sequence and
// count together.
QStringList paths(const QList<FakeHttpServer::Request> &requests)
{
    QStringList out;
    for (const auto &request : requests)
        out.append(request.path);
    return out;
}

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

private slots:
    void firstRunDownloadsTheListedFiles();
    void publishedVersionEqualEndsWithoutDownload();
    void silentServerEndsTheRun();
    void failedDownloadRetriesFromTheFirstFile_data();
    void failedDownloadRetriesFromTheFirstFile();
    void onlyOneUpdaterRuns_data();
    void onlyOneUpdaterRuns();

private:
    // Publishes a list without digests and a 200 reply for each of its files. onlyOneUpdaterRuns
    // calls this on a server that already has a silent route for Version.txt and relies on the
    // later route being the one that answers.
    void serve(FakeHttpServer &server, const QString &version, const QList<Published> &files)
    {
        server.routeJson("GET", "/VtAssistUpdate/Version.txt", listFor(version, files));
        for (const Published &file : files)
            server.route("GET", filePath(file),
                         FakeHttpServer::Reply{200, file.content, "application/octet-stream"});
    }
};

// The published version differs from the stored one, so the whole package is fetched. The run must
// stop after the download: files lie in the download folder, while the stored version stays as it
// was.
void TestDownload::firstRunDownloadsTheListedFiles()
{
    TestEnv env;
    FakeHttpServer server;
    const QList<Published> files = fourFiles();
    serve(server, "4.9.1", files);
    UpdaterRun::setSettings({{"updateServer", server.baseUrl()}});

    QProcess updater;
    UpdaterRun::start(updater, env.workDir());
    QVERIFY(UpdaterRun::waitForEnd(updater, 20000));
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QCOMPARE(updater.exitCode(), 0);

    // The list comes first, then the files in list order, once each: five requests for four files.
    QStringList expectedPaths{"/VtAssistUpdate/Version.txt"};
    for (const Published &file : files)
        expectedPaths.append(filePath(file));
    QCOMPARE(paths(server.requests()), expectedPaths);

    const QString download = UpdaterRun::downloadFolder();
    for (const Published &file : files)
    {
        // The download folder mirrors the server tree below /VtAssistUpdate/, so the same folder
        // and name find the local copy, including readme.txt directly at the top.
        QFile local(download + "/" + file.dir + file.name);
        QVERIFY2(local.open(QIODevice::ReadOnly), qPrintable(local.fileName()));
        QVERIFY(local.readAll() == file.content);
    }
    // The version counts only once the next run installed it.
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("v2.2.1"));

    // Starts as false, so the check below also fails if the helper never reports a result.
    bool wellFormed = false;
    const QStringList messages =
        UpdaterRun::logMessages(env.workDir() + "/autoUpdate_error.log", &wellFormed);
    QVERIFY(wellFormed);
    QStringList expected{"：checking version", "：Load the update list file",
                         "：create download dir", "：create download dir1"};
    // The updater writes the URL straight after the text, without a space, and the expected line
    // is joined in the same way.
    for (const Published &file : files)
        expected.append("：download the file" + server.baseUrl() + filePath(file));
    expected.append("：download completion and quit update Program");
    QCOMPARE(messages, expected);
}

// Publishes v2.2.1, the value the other tests read back from version_Tool while no update has been
// installed. Equal versions must end the run after the list request.
void TestDownload::publishedVersionEqualEndsWithoutDownload()
{
    TestEnv env;
    FakeHttpServer server;
    serve(server, "v2.2.1", fourFiles());
    UpdaterRun::setSettings({{"updateServer", server.baseUrl()}});

    QElapsedTimer timer;
    timer.start();
    QProcess updater;
    UpdaterRun::start(updater, env.workDir());
    QVERIFY(UpdaterRun::waitForLogLine(env.workDir() + "/autoUpdate_error.log",
                                       "：not update files and quit update Program", 10000));
    // Measured when the line was seen, which may be a little after it was written. That is why the
    // lower bound is under two seconds: seen 200 ms late, a 2000 ms delay still measures about
    // 1800, above the 1700 required.
    const qint64 logged = timer.elapsed();
    QVERIFY(UpdaterRun::waitForEnd(updater, 10000));
    QCOMPARE(updater.exitCode(), 0);
    // The quit comes about two seconds after the last line.
    QVERIFY2(timer.elapsed() - logged >= 1700,
             qPrintable(QString::number(timer.elapsed() - logged)));

    QCOMPARE(paths(server.requests()), QStringList{"/VtAssistUpdate/Version.txt"});
    // With equal versions not even an empty download folder may appear.
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QCOMPARE(UpdaterRun::logMessages(env.workDir() + "/autoUpdate_error.log"),
             QStringList({"：checking version", "：Load the update list file",
                          "：not update files and quit update Program"}));
}

// The list request gets no answer in time. The updater has to give up by its own timeout and quit
// with code 0, and the log must lack the line about loading the list.
void TestDownload::silentServerEndsTheRun()
{
    TestEnv env;
    FakeHttpServer server;
    server.route("GET", "/VtAssistUpdate/Version.txt", silentReply());
    // With a timeout of 800 ms and a quit delay of 100 ms the run should take about a second, far
    // from the server's 60 seconds.
    UpdaterRun::setSettings(
        {{"updateServer", server.baseUrl()}, {"requestTimeoutMs", 800}, {"quitDelayMs", 100}});

    QElapsedTimer timer;
    timer.start();
    QProcess updater;
    UpdaterRun::start(updater, env.workDir());
    QVERIFY(UpdaterRun::waitForEnd(updater, 15000));
    QCOMPARE(updater.exitCode(), 0);
    // This is the bound that counts; the 15 seconds above merely keep a hanging updater from
    // blocking the test.
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(UpdaterRun::logMessages(env.workDir() + "/autoUpdate_error.log"),
             QStringList({"：checking version", "：not update files and quit update Program"}));
}

// The first column selects how the third file fails, the second is the extra log line expected
// before the failure line. It is empty for the digest row, which logs a line of its own. The
// numbers equal QNetworkReply's ContentNotFoundError (203) and TimeoutError (4).
void TestDownload::failedDownloadRetriesFromTheFirstFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("netError");
    QTest::newRow("404 on file 3") << "404"
                                   << "：net error203";
    QTest::newRow("wrong sha256 of file 3") << "digest" << QString();
    QTest::newRow("file 3 never answers") << "silent"
                                          << "：net error4";
}

// Works in two phases around one running updater: the first attempt fails at the third file and is
// inspected during the retry interval, then the server is repaired and the same process must
// complete the update.
void TestDownload::failedDownloadRetriesFromTheFirstFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, netError);
    TestEnv env;
    FakeHttpServer server;
    const QList<Published> files = fourFiles();
    // Correct digests are published for all files in every row, so the files before the failing
    // one have to pass their check as well.
    QMap<int, QByteArray> digests;
    for (int i = 0; i < files.size(); ++i)
        digests.insert(
            i, QCryptographicHash::hash(files[i].content, QCryptographicHash::Sha256).toHex());
    // Replaced before the list is built below. The server still sends the right bytes in this row;
    // the list alone is wrong.
    if (failure == "digest")
        digests[2] = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();
    server.routeJson("GET", "/VtAssistUpdate/Version.txt", listFor("4.9.1", files, digests));
    // The route handlers hold this by reference, so setting it later changes their replies without
    // registering the routes again.
    bool healed = false;
    for (int i = 0; i < files.size(); ++i)
    {
        // A copy, because the handler runs long after this loop step and captures the file by
        // value.
        const Published file = files[i];
        const bool failing = i == 2;
        server.route("GET", filePath(file),
                     [&healed, &digests, file, failing, failure](const FakeHttpServer::Request &) {
                         FakeHttpServer::Reply reply{200, file.content, "application/octet-stream"};
                         // The correct reply is prepared first and spoiled just for the third file
                         // before the repair. The digest row matches neither branch and keeps the
                         // correct reply.
                         if (failing && !healed)
                         {
                             if (failure == "404")
                                 reply = FakeHttpServer::Reply{404, "missing"};
                             else if (failure == "silent")
                                 reply.delayMs = 60000;
                         }
                         return reply;
                     });
    }
    // The retry interval is the window for the checks of the first phase: after the 100 ms wait
    // below, about 1400 ms remain until the updater asks for the list again.
    UpdaterRun::setSettings({{"updateServer", server.baseUrl()},
                             {"retryIntervalMs", 1500},
                             {"requestTimeoutMs", 1000}});

    QProcess updater;
    UpdaterRun::start(updater, env.workDir());
    const QString log = env.workDir() + "/autoUpdate_error.log";
    QVERIFY(UpdaterRun::waitForLogLine(log, "：download failed the file", 15000));
    // The log line can be seen before the updater has finished cleaning up behind it.
    QTest::qWait(100);
    // Nothing of the failed run remains and nothing was recorded.
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("v2.2.1"));
    // The retry belongs to the same process, so a failed download must not end it.
    QCOMPARE(updater.state(), QProcess::Running);

    QStringList firstRun{"：checking version", "：Load the update list file",
                         "：create download dir", "：create download dir1"};
    // Stops at index 2: after the failure the fourth file must not be requested.
    for (int i = 0; i < 3; ++i)
        firstRun.append("：download the file" + server.baseUrl() + filePath(files[i]));
    if (!netError.isEmpty())
        firstRun.append(netError);
    if (failure == "digest")
        firstRun.append("：sha256 mismatch" + server.baseUrl() + filePath(files[2]));
    firstRun.append("：download failed the file" + server.baseUrl() + filePath(files[2]));
    QCOMPARE(UpdaterRun::logMessages(log), firstRun);

    // The retry loads the list again and starts over at the first file.
    if (failure == "digest")
        server.routeJson("GET", "/VtAssistUpdate/Version.txt", listFor("4.9.1", files));
    // Has to happen before the retry interval ends. In the digest row the list has just been
    // replaced by one without digests, since the files themselves were right all along.
    healed = true;
    QVERIFY(UpdaterRun::waitForEnd(updater, 20000));
    QCOMPARE(updater.exitCode(), 0);
    // Nine requests in total: the list and three files in the failed attempt, then the list and
    // all four files in the retry. Resuming at the third file would give seven.
    QStringList expectedPaths{"/VtAssistUpdate/Version.txt"};
    for (int i = 0; i < 3; ++i)
        expectedPaths.append(filePath(files[i]));
    expectedPaths.append("/VtAssistUpdate/Version.txt");
    for (const Published &file : files)
        expectedPaths.append(filePath(file));
    QCOMPARE(paths(server.requests()), expectedPaths);
    QVERIFY(UpdaterRun::logMessages(log).endsWith("：download completion and quit update Program"));
    QFile third(UpdaterRun::downloadFolder() + "/" + files[2].dir + files[2].name);
    QVERIFY(third.open(QIODevice::ReadOnly));
    // The file that failed must now hold the published bytes, with nothing left over from the
    // first attempt.
    QVERIFY(third.readAll() == files[2].content);
}

// An empty value starts the second updater in the unchanged environment. Of the two named folders
// the test creates other-tmp but not missing-tmp/none.
void TestDownload::onlyOneUpdaterRuns_data()
{
    QTest::addColumn<QString>("secondTemp");
    QTest::newRow("same environment") << QString();
    QTest::newRow("another temporary folder") << "other-tmp";
    QTest::newRow("temporary folder missing") << "missing-tmp/none";
}

// One updater per installation, whatever the temporary folder of the second.
void TestDownload::onlyOneUpdaterRuns()
{
    QFETCH(QString, secondTemp);
    TestEnv env;
    FakeHttpServer server;
    // The silent reply together with the 60 second timeout keeps the first updater waiting for the
    // list while the second one starts.
    server.route("GET", "/VtAssistUpdate/Version.txt", silentReply());
    UpdaterRun::setSettings({{"updateServer", server.baseUrl()}, {"requestTimeoutMs", 60000}});

    QProcess first;
    UpdaterRun::start(first, env.workDir());
    // Waiting for the request fixes the order: the first updater is already at work before the
    // second is started.
    QVERIFY(server.waitForRequests(1, 10000));

    QElapsedTimer timer;
    timer.start();
    QProcess second;
    QStringList environment;
    if (!secondTemp.isEmpty())
    {
        QDir().mkpath(env.root() + "/other-tmp");
        environment << "TMPDIR=" + env.root() + '/' + secondTemp;
    }
    UpdaterRun::start(second, env.workDir(), environment);
    QVERIFY(UpdaterRun::waitForEnd(second, 5000));
    QCOMPARE(second.exitCode(), 0);
    // Still the one request of the first updater, so the second ended before it contacted the
    // server.
    QCOMPARE(server.requestCount(), 1);
    // Both processes write to the same log: the first line comes from the first updater, the
    // second from the one that was turned away.
    QCOMPARE(
        UpdaterRun::logMessages(env.workDir() + "/autoUpdate_error.log"),
        QStringList({"：checking version", "：another updater is running on this installation"}));

    // A killed updater leaves its lock file behind; the next start still runs.
    ::kill(pid_t(first.processId()), SIGKILL);
    // The killed process must be gone before the third starts, otherwise that one could meet a
    // living owner of the lock.
    QVERIFY(UpdaterRun::waitForEnd(first, 5000));
    // Replaces the silent route. An empty file list is enough because the version equals the
    // stored one.
    serve(server, "v2.2.1", {});
    // Adds one setting; the third run still depends on the server address set at the start of the
    // test.
    UpdaterRun::setSettings({{"quitDelayMs", 50}});
    QProcess third;
    UpdaterRun::start(third, env.workDir());
    QVERIFY(UpdaterRun::waitForEnd(third, 10000));
    QCOMPARE(third.exitCode(), 0);
    // Skips the two lines compared above, leaving those of the third run.
    QCOMPARE(UpdaterRun::logMessages(env.workDir() + "/autoUpdate_error.log").mid(2),
             QStringList({"：checking version", "：Load the update list file",
                          "：not update files and quit update Program"}));
}

// Q_OBJECT is used in a class declared in this .cpp, so the generated .moc has to be included
// after it; without it the class has no meta-object code to link.
QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"

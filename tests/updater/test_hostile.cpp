#include "HostileHttpServer.h"
#include "TestEnv.h"
#include "UpdaterRun.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The updater as a child, optionally with a cap on the size of every file it writes.
class LimitedProcess : public QProcess
{
public:
    rlim_t fileSizeLimit = RLIM_INFINITY;

protected:
    void setupChildProcess() override
    {
        if (fileSizeLimit == RLIM_INFINITY)
            return;
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) >> 2);
    return bytes;
}

const QByteArray kNewMain = "#!/bin/sh\nexit 0\n# 4.9.1\n";

QByteArray listFor(const QByteArray &librarySha256)
{
    QJsonObject library{{"Dir", "VantrelAssist/lib/"}, {"fileName", "libcore.so"}};
    if (!librarySha256.isEmpty())
        library.insert("sha256", QString::fromLatin1(librarySha256));
    const QJsonArray files{QJsonObject{{"Dir", "VantrelAssist/"}, {"fileName", "VantrelAssist"}},
                           library};
    return QJsonDocument(QJsonObject{{"Version", "4.9.1"}, {"UpdateFiles", files}}).toJson();
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void failedUpdateLeavesTheInstallation_data();
    void failedUpdateLeavesTheInstallation();

private:
    // Runs the updater until it quits or its download failed; "kill" stops it
    // as soon as the library's download began.
    void run(const QString &install, rlim_t fileSizeLimit, bool kill, const QString &log)
    {
        LimitedProcess process;
        process.fileSizeLimit = fileSizeLimit;
        const int before = UpdaterRun::logMessages(log).size();
        UpdaterRun::start(process, install);
        QElapsedTimer timer;
        timer.start();
        const QString stopAt = kill ? "：download the file" : "：download failed the file";
        bool reached = false;
        while (!reached && process.state() != QProcess::NotRunning && timer.elapsed() < 30000)
        {
            const QStringList lines = UpdaterRun::logMessages(log).mid(before);
            reached = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
                return l.startsWith(stopAt) && (!kill || l.endsWith("libcore.so"));
            });
            if (!reached)
                QTest::qWait(20);
        }
        if (reached && kill)
            QTest::qWait(700);
        const bool ended = process.state() == QProcess::NotRunning;
        process.kill();
        process.waitForFinished(5000);
        QVERIFY2(ended || reached, "the updater neither ended nor failed its download");
    }
};

void TestHostile::failedUpdateLeavesTheInstallation_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<bool>("wrongDigest");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("failure");

    const QVariantMap none;
    const qint64 unlimited = -1;
    QTest::newRow("302 with a body") << 302 << QByteArray("<html>Moved</html>") << qint64(-1) << 0
                                     << false << unlimited << none << "：http status302";
    QTest::newRow("204") << 204 << QByteArray() << qint64(-1) << 0 << false << unlimited << none
                         << "：http status204";
    QTest::newRow("404") << 404 << QByteArray("missing") << qint64(-1) << 0 << false << unlimited
                         << none << "：net error203";
    QTest::newRow("500") << 500 << QByteArray("broken") << qint64(-1) << 0 << false << unlimited
                         << none << "：net error401";
    QTest::newRow("body shorter than Content-Length")
        << 200 << pattern(1000) << qint64(4096) << 0 << false << unlimited << none
        << "：net error2";
    QTest::newRow("wrong sha256") << 200 << pattern(1000) << qint64(-1) << 0 << true << unlimited
                                  << none << "：sha256 mismatch";
    QTest::newRow("one byte every 2 s")
        << 200 << pattern(20) << qint64(-1) << 2000 << false << unlimited
        << QVariantMap{{"requestTimeoutMs", 3000},
                       {"fileDeadlineMs", 3000},
                       {"fileDeadlineMsPer256KiB", 0}}
        << "：download deadline passed";
    QTest::newRow("5 MiB into a 2 MiB quota") << 200 << pattern(5 << 20) << qint64(-1) << 0 << false
                                              << qint64(2 << 20) << none << "：write error";
    QTest::newRow("body over the file limit")
        << 200 << pattern(3 << 19) << qint64(-1) << 0 << false << unlimited
        << QVariantMap{{"fileLimitBytes", 1 << 20}} << "：download over the size limit";
    QTest::newRow("body over the file limit, no Content-Length")
        << 200 << pattern(3 << 19) << qint64(-2) << 0 << false << unlimited
        << QVariantMap{{"fileLimitBytes", 1 << 20}} << "：download over the size limit";
    QTest::newRow("killed updater, then a second run")
        << 200 << pattern(4000) << qint64(-1) << 100 << false << unlimited << none
        << "：install files incomplete";
}

void TestHostile::failedUpdateLeavesTheInstallation()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, contentLength);
    QFETCH(int, intervalMs);
    QFETCH(bool, wrongDigest);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QVariantMap, settings);
    QFETCH(QString, failure);
    const bool kill = failure == "：install files incomplete";

    TestEnv env;
    const QString install = env.path("inst/app/.keep").section('/', 0, -2);
    const QString notices = env.path("notices.txt");
    env.setEnv("VT_UPDATER_NOTIFY_FILE", QFile::encodeName(notices));
    writeFile(install + "/VantrelAssist", "#!/bin/sh\nexit 0\n# 4.9.0\n");
    QFile::setPermissions(install + "/VantrelAssist",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(install + "/lib/libcore.so", "old library 4.9.0");
    writeFile(install + "/data/config.ini", "[main]\nkept=1\n");
    const QMap<QString, QByteArray> before = UpdaterRun::treeHashes(install);
    const QString log = install + "/autoUpdate_error.log";

    const QByteArray goodLibrary = pattern(1000);
    HostileHttpServer server;
    server.route(
        "/VtAssistUpdate/Version.txt",
        {200,
         listFor(wrongDigest ? QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex()
                             : QByteArray())});
    server.route("/VtAssistUpdate/VantrelAssist/VantrelAssist", {200, kNewMain});
    HostileHttpServer::Answer hostile{status, body, {}, contentLength};
    if (status >= 300 && status < 400)
        hostile.extraHeaders = "Location: /VtAssistUpdate/moved\r\n";
    if (intervalMs > 0)
    {
        hostile.chunkBytes = 1;
        hostile.intervalMs = intervalMs;
    }
    server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", hostile);

    QVariantMap values{{"updateServer", server.baseUrl()},
                       {"mainStartWaitMs", 0},
                       {"quitDelayMs", 100},
                       {"retryIntervalMs", 600000}};
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        values.insert(it.key(), it.value());
    UpdaterRun::setSettings(values);

    const rlim_t limit = fileSizeLimit < 0 ? RLIM_INFINITY : rlim_t(fileSizeLimit);
    run(install, limit, kill, log);
    if (kill)
        server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", {200, goodLibrary});
    // The next run finds what the first left behind.
    run(install, limit, false, log);

    const QStringList messages = UpdaterRun::logMessages(log);
    QVERIFY2(std::any_of(messages.begin(), messages.end(),
                         [&](const QString &line) { return line.startsWith(failure); }),
             qPrintable(messages.join('\n')));
    QVERIFY(!messages.contains("：install after delete install and backup files"));
    QCOMPARE(readAll(notices), QByteArray());
    QCOMPARE(UpdaterRun::treeHashes(install), before);
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("v2.2.1"));

    // Then the server behaves: one download run and one install run update completely.
    server.route("/VtAssistUpdate/Version.txt", {200, listFor(QByteArray())});
    server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", {200, goodLibrary});
    if (!kill)
        run(install, RLIM_INFINITY, false, log);
    run(install, RLIM_INFINITY, false, log);
    QCOMPARE(readAll(notices), QByteArray("已更新到最新版本!\n"));
    QCOMPARE(readAll(install + "/VantrelAssist"), kNewMain);
    QCOMPARE(readAll(install + "/lib/libcore.so"), goodLibrary);
    QCOMPARE(readAll(install + "/data/config.ini"), QByteArray("[main]\nkept=1\n"));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.1"));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
}

QTEST_GUILESS_MAIN(TestHostile)
#include "test_hostile.moc"

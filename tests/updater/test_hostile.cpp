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
#include <sys/stat.h>
#include <unistd.h>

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

// Content hash and owner-execute bit of every file and folder of an installation;
// the log and the lock file are left out. Hashes are kept by inode and time, so
// files linked from a model are read once.
QMap<QString, QByteArray> installState(const QString &folder)
{
    static QHash<QString, QByteArray> known;
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative == "autoUpdate_error.log" || relative == "VtUpdaterPro.lock")
            continue;
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            state.insert(relative + '/', QByteArray());
            continue;
        }
        const QString key = QStringLiteral("%1 %2 %3 %4.%5")
                                .arg(st.st_dev)
                                .arg(st.st_ino)
                                .arg(st.st_size)
                                .arg(st.st_mtim.tv_sec)
                                .arg(st.st_mtim.tv_nsec);
        QByteArray hash = known.value(key);
        if (hash.isEmpty())
        {
            QFile file(path);
            if (S_ISLNK(st.st_mode))
                hash = "link";
            else if (!file.open(QIODevice::ReadOnly))
                hash = "unreadable";
            else
                hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
            known.insert(key, hash);
        }
        state.insert(relative, hash + ((st.st_mode & S_IXUSR) ? " x" : " -"));
    }
    return state;
}

void writeProgram(const QString &path, const QByteArray &content)
{
    writeFile(path, content);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
}

// Copies a folder with its files' modes, or links its files; the target is replaced.
void copyTree(const QString &from, const QString &to, bool link = false)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!link || ::link(QFile::encodeName(path).constData(),
                                 QFile::encodeName(target).constData()) != 0)
            QFile::copy(path, target);
    }
}

// Starts a program in the installation and waits for its end; true for exit code 0.
bool runsToTheEnd(const QString &program, const QStringList &arguments, const QString &folder,
                  const QStringList &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString &entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray lastLine(const QString &path)
{
    const QList<QByteArray> lines = readAll(path).trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void failedUpdateLeavesTheInstallation_data();
    void failedUpdateLeavesTheInstallation();
    void killedInstallIsRecoveredByTheNextStart_data();
    void killedInstallIsRecoveredByTheNextStart();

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

void TestHostile::killedInstallIsRecoveredByTheNextStart_data()
{
    QTest::addColumn<bool>("failsAtTheEnd");
    QTest::newRow("install that succeeds") << false;
    QTest::newRow("install that fails at its last step") << true;
}

// The installed updater installs a package that replaces the main program and
// the updater itself and is killed before each file change it makes, one run
// per change. The next start of the main program brings the installation to
// exactly the old or exactly the new version, and both programs start.
void TestHostile::killedInstallIsRecoveredByTheNextStart()
{
    QFETCH(bool, failsAtTheEnd);
    TestEnv env;
    const QString root = env.root();
    const QString install = root + "/inst/app";
    const QString marker = root + "/started.txt";
    const QString trace = root + "/trace.txt";
    const QString staged = root + "/staged";
    const QString download = UpdaterRun::downloadFolder();
    const QString settingsFile =
        qEnvironmentVariable("XDG_CONFIG_HOME") + "/UpdateTools/ToolsSoft.conf";
    const QStringList runEnvironment{"VT_FAKE_MAIN_MARKER=" + marker, "VT_FAKE_MAIN_SLEEP_MS=0",
                                     "VT_UPDATER_NOTIFY_FILE=" + root + "/notices.txt"};

    // The old installation and the published package.
    const QByteArray fakeMain = readAll(VT_FAKE_MAIN);
    const QByteArray updater = readAll(UpdaterRun::program());
    QVERIFY(!fakeMain.isEmpty() && !updater.isEmpty());
    const QString oldModel = root + "/models/old";
    writeProgram(oldModel + "/VantrelAssist", fakeMain + "\nVTVER:4.9.0\n");
    writeProgram(oldModel + "/VtUpdaterPro", updater);
    writeFile(oldModel + "/libkovra.so", pattern(1 << 20));
    writeFile(oldModel + "/data/config.ini", "[user]\nkept=1\n");
    writeFile(oldModel + "/readme.txt", "4.9.0 notes");
    QMap<QString, QByteArray> package{{"VantrelAssist", fakeMain + "\nVTVER:4.9.1\n"},
                                      {"VtUpdaterPro", updater + "\nVTMARK:4.9.1\n"},
                                      {"libkovra.so", pattern(3 << 20).toBase64().left(3 << 20)},
                                      {".portable", "portable"},
                                      {"data/config.ini.default", "[user]\nkept=0\n"},
                                      {"plugins/new/filter.dat", "added in a new folder"},
                                      {"readme.txt", "4.9.1 notes"}};
    if (failsAtTheEnd)
    {
        // The last file of the package finds a folder in its place.
        writeFile(oldModel + "/zz/blocked.txt/inside.txt", "a folder where the file goes");
        package.insert("zz/blocked.txt", "cannot land");
    }
    const QString newModel = root + "/models/new";
    copyTree(oldModel, newModel);
    for (auto it = package.constBegin(); it != package.constEnd(); ++it)
    {
        if (failsAtTheEnd && it.key() == "zz/blocked.txt")
            continue;
        if (it.value().startsWith("\x7f"
                                  "ELF"))
            writeProgram(newModel + '/' + it.key(), it.value());
        else
            writeFile(newModel + '/' + it.key(), it.value());
    }
    const QMap<QString, QByteArray> oldState = installState(oldModel);
    const QMap<QString, QByteArray> newState = installState(newModel);

    // One real download run stages the package and its record.
    HostileHttpServer server;
    QJsonArray files;
    for (auto it = package.constBegin(); it != package.constEnd(); ++it)
    {
        const QString dir =
            "VantrelAssist/" + it.key().section('/', 0, -2, QString::SectionIncludeTrailingSep);
        const QString name = it.key().section('/', -1);
        files.append(QJsonObject{{"Dir", dir}, {"fileName", name}});
        server.route("/VtAssistUpdate/" + dir + name, {200, it.value()});
    }
    server.route(
        "/VtAssistUpdate/Version.txt",
        {200, QJsonDocument(QJsonObject{{"Version", "4.9.1"}, {"UpdateFiles", files}}).toJson()});
    copyTree(oldModel, install);
    UpdaterRun::setSettings({{"updateServer", server.baseUrl()},
                             {"quitDelayMs", 0},
                             {"mainStartWaitMs", 0},
                             {"version_Tool", "4.9.0"}});
    {
        QProcess process;
        UpdaterRun::start(process, install, runEnvironment);
        QVERIFY(UpdaterRun::waitForEnd(process, 60000));
    }
    QVERIFY2(QFileInfo::exists(download + ".json"),
             qPrintable(UpdaterRun::logMessages(install + "/autoUpdate_error.log").join('\n')));
    copyTree(download, staged + "/download");
    QVERIFY(QFile::copy(download + ".json", staged + "/download.json"));

    const auto reset = [&]() {
        // The updater replaces files by renaming: links to the models stay intact.
        QDir(root + "/inst").removeRecursively();
        copyTree(oldModel, install, true);
        copyTree(staged + "/download", download, true);
        QFile::remove(download + ".json");
        QFile::copy(staged + "/download.json", download + ".json");
        QFile::remove(settingsFile);
        UpdaterRun::setSettings(
            {{"quitDelayMs", 0}, {"mainStartWaitMs", 0}, {"version_Tool", "4.9.0"}});
    };
    const auto install_ = [&](int killAt) {
        QStringList environment = runEnvironment;
        environment << "LD_PRELOAD=" VT_CHANGE_COUNTER << "VT_CHANGE_ROOT=" + root
                    << "VT_CHANGE_KILL=" + QString::number(killAt) << "VT_CHANGE_NOSYNC=1";
        if (killAt == 0)
            environment << "VT_CHANGE_TRACE=" + trace;
        QProcess process;
        UpdaterRun::start(process, install, environment, install + "/VtUpdaterPro");
        if (!UpdaterRun::waitForEnd(process, 60000))
        {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::CrashExit || process.exitCode() == 0;
    };

    // A run without a kill counts the changes and ends at the expected version.
    reset();
    QVERIFY(install_(0));
    const QStringList changes = QString::fromUtf8(readAll(trace)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(changes.size() > 10);
    QCOMPARE(installState(install), failsAtTheEnd ? oldState : newState);
    qInfo() << changes.size() << "file changes in an install";

    // Syncs make no difference to a kill; without them the table runs faster.
    const QStringList unsynced{"LD_PRELOAD=" VT_CHANGE_COUNTER, "VT_CHANGE_NOSYNC=1",
                               "VT_CHANGE_INHERIT=1"};
    QStringList wrong;
    QElapsedTimer tm;
    qint64 tReset = 0, tInst = 0, tMain = 0, tRest = 0;
    for (int killAt = 1; killAt <= changes.size(); ++killAt)
    {
        reset();
        const bool ended = install_(killAt);
        const QString where = changes.at(killAt - 1);
        if (!ended)
        {
            wrong << where + ": the updater did not end";
            continue;
        }
        // A kill between the creation of the settings' lock file and its content
        // leaves an empty lock that Qt takes as stale only after 30 s.
        QFile::remove(settingsFile + ".lock");
        // The next start of the main program.
        QFile::remove(marker);
        const bool mainStarted =
            runsToTheEnd(install + "/VantrelAssist", {}, install, runEnvironment + unsynced);
        const QMap<QString, QByteArray> state = installState(install);
        const bool isOld = state == oldState;
        const bool isNew = state == newState;
        QString fault;
        if (!mainStarted)
            fault = "the main program does not start";
        else if (!isOld && !isNew)
            fault = "a mix of versions";
        else if (QFileInfo::exists(root + "/inst/temp_back/install.journal"))
            fault = "the journal is left";
        else if (!runsToTheEnd(install + "/VantrelAssist", {}, install, runEnvironment) ||
                 lastLine(marker) != (isNew ? "4.9.1" : "4.9.0"))
            fault = "the main program does not start again";
        else if (!runsToTheEnd(install + "/VtUpdaterPro", {"--recover"}, install, runEnvironment))
            fault = "the updater does not start";
        if (!fault.isEmpty())
        {
            QStringList differences;
            const QMap<QString, QByteArray> &model =
                oldState.size() >= newState.size() ? newState : oldState;
            for (auto it = state.constBegin(); it != state.constEnd(); ++it)
            {
                if (oldState.value(it.key()) != it.value() &&
                    newState.value(it.key()) != it.value())
                    differences << it.key();
            }
            for (auto it = model.constBegin(); it != model.constEnd(); ++it)
            {
                if (!state.contains(it.key()))
                    differences << "missing " + it.key();
            }
            wrong << where + ": " + fault + " (" + differences.join(", ") + ")";
        }
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QString::number(wrong.size()) + " of " + QString::number(changes.size()) +
                        " kill points:\n" + wrong.join('\n')));
}

QTEST_GUILESS_MAIN(TestHostile)
#include "test_hostile.moc"

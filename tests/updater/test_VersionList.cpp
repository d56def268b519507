#include "TestEnv.h"
#include "FakeHttpServer.h"
#include "VersionList.h"
#include "VtAutoUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray listJson(const QString &version, const QList<QPair<QString, QString>> &files)
{
    QJsonArray array;
    for (const auto &file : files)
        array.append(QJsonObject{{"Dir", file.first}, {"fileName", file.second}});
    return QJsonDocument(QJsonObject{{"Version", version}, {"UpdateFiles", array}}).toJson();
}

QStringList logMessages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    for (const QByteArray &line : file.readAll().split('\n'))
    {
        if (line.size() > 19)
            messages.append(QString::fromUtf8(line.mid(19)).trimmed());
    }
    return messages;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestVersionList : public QObject
{
    Q_OBJECT

private slots:
    void missingKeysReadEmpty();
    void unknownKeysAreIgnored();
    void dirWithoutSlashIsGluedToTheName();
    void nestedDirKeepsItsFolders();
    void refusesNamesOutsideTheDownloadFolder_data();
    void refusesNamesOutsideTheDownloadFolder();
    void refusedListWritesNothing_data();
    void refusedListWritesNothing();
    void brokenListEndsWithoutDownload_data();
    void brokenListEndsWithoutDownload();
    void longDirIsRefusedQuickly();
    void versionThatFailedItsCheckTwiceIsNotFetched();
};

void TestVersionList::missingKeysReadEmpty()
{
    VersionList list;
    QVERIFY(list.parse("{\"Version\":\"4.9.1\",\"UpdateFiles\":[{}]}", "/d/download"));
    QCOMPARE(list.version(), QStringLiteral("4.9.1"));
    QCOMPARE(list.files().size(), 1);
    QCOMPARE(list.files().at(0).dir, QString());
    QCOMPARE(list.files().at(0).fileName, QString());
    QCOMPARE(list.files().at(0).sha256, QByteArray());

    QVERIFY(list.parse("{\"Version\":\"4.9.1\"}", "/d/download"));
    QCOMPARE(list.version(), QStringLiteral("4.9.1"));
    QVERIFY(list.files().isEmpty());
}

void TestVersionList::unknownKeysAreIgnored()
{
    VersionList list;
    const QByteArray json = R"({"Version":"4.9.1","Notes":"x","UpdateFiles":[
        {"Dir":"VantrelAssist/","fileName":"a.txt","size":12,
         "sha256":"ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789"}]})";
    QVERIFY(list.parse(json, "/d/download"));
    QCOMPARE(list.version(), QStringLiteral("4.9.1"));
    QCOMPARE(list.files().size(), 1);
    QCOMPARE(list.files().at(0).addressPath, QStringLiteral("/VtAssistUpdate/VantrelAssist/a.txt"));
    QCOMPARE(list.files().at(0).localPath, QStringLiteral("/d/download/VantrelAssist/a.txt"));
    QCOMPARE(list.files().at(0).sha256,
             QByteArray("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789"));
}

void TestVersionList::dirWithoutSlashIsGluedToTheName()
{
    VersionList list;
    QVERIFY(list.parse(listJson("4.9.1", {{"VantrelAssist", "a.txt"}}), "/d/download"));
    QCOMPARE(list.files().at(0).addressPath, QStringLiteral("/VtAssistUpdate/VantrelAssista.txt"));
    QCOMPARE(list.files().at(0).localPath, QStringLiteral("/d/download/VantrelAssista.txt"));
    QCOMPARE(VersionList::address("http://127.0.0.1:8/", list.files().at(0).addressPath).toString(),
             QStringLiteral("http://127.0.0.1:8/VtAssistUpdate/VantrelAssista.txt"));
}

void TestVersionList::nestedDirKeepsItsFolders()
{
    VersionList list;
    QVERIFY(
        list.parse(listJson("4.9.1", {{"VantrelAssist/plugins/", "a b#1.dll"}, {"", "top.txt"}}),
                   "/d/download"));
    QCOMPARE(list.files().at(0).localPath,
             QStringLiteral("/d/download/VantrelAssist/plugins/a b#1.dll"));
    QCOMPARE(list.files().at(1).localPath, QStringLiteral("/d/download/top.txt"));
    // The '#' is part of the name, not a fragment of the address.
    const QUrl url = VersionList::address("http://127.0.0.1:8", list.files().at(0).addressPath);
    QCOMPARE(url.path(), QStringLiteral("/VtAssistUpdate/VantrelAssist/plugins/a b#1.dll"));
    QVERIFY(url.fragment().isEmpty());
}

void TestVersionList::refusesNamesOutsideTheDownloadFolder_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("parent dir") << "../"
                                << "a.txt";
    QTest::newRow("absolute dir") << "/etc/"
                                  << "passwd";
    QTest::newRow("backslash dir") << "a\\b"
                                   << "c.txt";
    QTest::newRow("escaping below the package") << "VantrelAssist/../../x"
                                                << "y";
    QTest::newRow("parent file name") << ""
                                      << "../x";
    QTest::newRow("backslash file name") << "VantrelAssist/"
                                         << "..\\x";
    QTest::newRow("drive dir") << "C:/"
                               << "x";
    QTest::newRow("NUL in a file name") << "VantrelAssist/" << QString("x") + QChar(0) + "y.txt";
    QTest::newRow("NUL in a dir") << QString("Vantrel") + QChar(0) + "Assist/"
                                  << "a.txt";
    QTest::newRow("line feed in a file name") << "VantrelAssist/"
                                              << "a\nb.txt";
    QTest::newRow("escape in a dir") << "VantrelAssist/\x1b[2J/"
                                     << "a.txt";
    QTest::newRow("65 parts in a dir") << "VantrelAssist/" + QString("a/").repeated(64) << "x";
}

void TestVersionList::refusesNamesOutsideTheDownloadFolder()
{
    QFETCH(QString, dir);
    QFETCH(QString, fileName);
    VersionList list;
    const QByteArray json = listJson("4.9.1", {{"VantrelAssist/", "fine.txt"}, {dir, fileName}});
    QVERIFY(!list.parse(json, "/d/download"));
    QVERIFY(!list.error().isEmpty());
    // Nothing of a refused list is kept.
    QCOMPARE(list.version(), QString());
    QVERIFY(list.files().isEmpty());
}

void TestVersionList::refusedListWritesNothing_data()
{
    refusesNamesOutsideTheDownloadFolder_data();
}

void TestVersionList::refusedListWritesNothing()
{
    QFETCH(QString, dir);
    QFETCH(QString, fileName);
    TestEnv env;
    FakeHttpServer server;
    server.routeJson("GET", "/VtAssistUpdate/Version.txt",
                     listJson("4.9.1", {{"VantrelAssist/", "fine.txt"}, {dir, fileName}}));
    server.setFallback(FakeHttpServer::Reply{200, "payload"});
    {
        QSettings settings("UpdateTools", "ToolsSoft");
        settings.setValue(VtAutoUpdater::kServerKey, server.baseUrl());
        settings.setValue(VtAutoUpdater::kQuitDelayKey, 600000);
    }

    const QStringList before = filesBelow(env.root());
    {
        VtAutoUpdater updater;
        QVERIFY(!updater.loadUpdateList());
        updater.checkVersion();
        QVERIFY(!QFileInfo::exists(updater.downloadFolder()));
    }
    QTest::qWait(50);
    QCOMPARE(server.requests().size(), 2); // the list, twice; never a file
    QStringList after = filesBelow(env.root());
    after.removeAll("work/VtUpdaterPro.lock");
    after.removeAll("work/autoUpdate_error.log");
    after.removeAll("config/UpdateTools/ToolsSoft.conf");
    QStringList expected = before;
    expected.removeAll("config/UpdateTools/ToolsSoft.conf");
    QCOMPARE(after, expected);
    // The refusal names its reason.
    QStringList messages = logMessages(env.workDir() + "/autoUpdate_error.log");
    for (QString &line : messages)
    {
        if (line.startsWith("：refused version list ") && line.size() > 22)
            line = "：refused version list …";
    }
    QCOMPARE(messages, QStringList({"：Load the update list file", "：refused version list …",
                                    "：checking version", "：Load the update list file",
                                    "：refused version list …",
                                    "：not update files and quit update Program"}));
}

void TestVersionList::brokenListEndsWithoutDownload_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("messages");
    const QStringList noFiles{
        "：checking version",     "：Load the update list file",
        "：create download dir",  "：need download dir is 0",
        "：create download dir0", "：not update files and quit update Program"};
    const auto refused = [](const QString &reason) {
        return QStringList{"：checking version", "：Load the update list file",
                           "：refused version list " + reason,
                           "：not update files and quit update Program"};
    };
    const QByteArray file = R"("UpdateFiles":[{"Dir":"VantrelAssist/","fileName":"a.txt"}])";
    const QString noVersion = "\"Version\" is not a non-empty string";
    QTest::newRow("not json") << QByteArray("<html>oops</html>")
                              << refused("not JSON: illegal value");
    QTest::newRow("json array") << QByteArray("[1]") << refused("not a JSON object");
    QTest::newRow("empty object") << QByteArray("{}") << refused(noVersion);
    QTest::newRow("Version missing") << "{" + file + "}" << refused(noVersion);
    QTest::newRow("Version a number") << "{\"Version\":491," + file + "}" << refused(noVersion);
    QTest::newRow("Version null") << "{\"Version\":null," + file + "}" << refused(noVersion);
    QTest::newRow("Version empty") << "{\"Version\":\"\"," + file + "}" << refused(noVersion);
    const QByteArray head =
        R"({"Version":"4.9.1","UpdateFiles":[{"Dir":"VantrelAssist/","fileName":"a.txt","sha256":)";
    const QString badDigest = "\"sha256\" is not 64 hex digits: VantrelAssist/a.txt";
    QTest::newRow("sha256 a number") << head + "12345}]}" << refused(badDigest);
    QTest::newRow("sha256 an array") << head + "[\"ab\"]}]}" << refused(badDigest);
    QTest::newRow("sha256 too short") << head + "\"abcdef\"}]}" << refused(badDigest);
    QTest::newRow("sha256 not hex")
        << head + "\"" + QByteArray(64, 'g') + "\"}]}" << refused(badDigest);
    QTest::newRow("fileName with a slash") << listJson("4.9.1", {{"VantrelAssist/", "sub/a.txt"}})
                                           << refused("\"fileName\" holds a /: sub/a.txt");
    QTest::newRow("no files") << QByteArray("{\"Version\":\"4.9.1\",\"UpdateFiles\":[]}")
                              << noFiles;
    QTest::newRow("list of 1 MiB and one byte")
        << QByteArray("{\"Version\":\"4.9.1\",\"Notes\":\"") + QByteArray((1 << 20) - 33, 'n') +
               "\",\"UpdateFiles\":[]}"
        << QStringList{"：checking version", "：list over the size limit",
                       "：not update files and quit update Program"};
    QTest::newRow("list moved") << QByteArray("<html>Moved</html>")
                                << QStringList{"：checking version",
                                               "：not update files and quit update Program"};
    QTest::newRow("address without a file name")
        << listJson("4.9.1", {{"VantrelAssist/", ""}})
        << QStringList{"：checking version", "：Load the update list file", "：create download dir",
                       "：create download dir1", "：not update files and quit update Program"};
}

void TestVersionList::brokenListEndsWithoutDownload()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, messages);
    TestEnv env;
    FakeHttpServer server;
    server.routeJson("GET", "/VtAssistUpdate/Version.txt", body,
                     body.startsWith("<html>Moved") ? 302 : 200);
    {
        QSettings settings("UpdateTools", "ToolsSoft");
        settings.setValue(VtAutoUpdater::kServerKey, server.baseUrl());
        // The quit itself is checked on the real program (updater.download).
        settings.setValue(VtAutoUpdater::kQuitDelayKey, 600000);
    }
    VtAutoUpdater updater;
    updater.checkVersion();
    QCOMPARE(logMessages(env.workDir() + "/autoUpdate_error.log"), messages);
    QVERIFY(!QFileInfo::exists(updater.downloadFolder()));
    QCOMPARE(server.requests().size(), 1);
}

// A "Dir" of 30,000 short parts: refused at once, in little memory, and the
// path creation itself stays linear in the path's length.
void TestVersionList::longDirIsRefusedQuickly()
{
    TestEnv env;
    const QString dir = "VantrelAssist/" + QString("a/").repeated(30000);
    const QByteArray json = listJson("4.9.1", {{dir, "x.txt"}});
    QVERIFY(json.size() > 60000);
    VtAutoUpdater updater;
    const QString target = updater.downloadFolder() + '/' + dir;

    QFile status("/proc/self/status");
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 virtualKb = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            virtualKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
    QVERIFY(virtualKb > 0);

    // The child gets 50 MB of address space more than it has and one second.
    const pid_t child = fork();
    if (child == 0)
    {
        const rlim_t cap = rlim_t(virtualKb + 50 * 1000) * 1024;
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        alarm(1);
        VersionList list;
        const bool accepted = list.parse(json, updater.downloadFolder());
        updater.ensurePath(target);
        _exit(accepted ? 3 : 0);
    }
    int result = 0;
    QCOMPARE(waitpid(child, &result, 0), child);
    QVERIFY2(WIFEXITED(result), WIFSIGNALED(result)
                                    ? qPrintable(QString("signal %1").arg(WTERMSIG(result)))
                                    : "no exit");
    QCOMPARE(WEXITSTATUS(result), 0);
}

// After a second failed check at install the same version is not fetched
// again; another published version is.
void TestVersionList::versionThatFailedItsCheckTwiceIsNotFetched()
{
    TestEnv env;
    FakeHttpServer server;
    server.routeJson("GET", "/VtAssistUpdate/Version.txt",
                     listJson("4.9.1", {{"VantrelAssist/", "a.txt"}}));
    server.setFallback(FakeHttpServer::Reply{200, "payload"});
    {
        QSettings settings("UpdateTools", "ToolsSoft");
        settings.setValue(VtAutoUpdater::kServerKey, server.baseUrl());
        settings.setValue(VtAutoUpdater::kQuitDelayKey, 600000);
        settings.setValue(VtAutoUpdater::kFailedCheckKey, "4.9.1");
        settings.setValue(VtAutoUpdater::kFailedCheckCountKey, 2);
    }
    {
        VtAutoUpdater updater;
        QVERIFY(!updater.loadUpdateList());
    }
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(logMessages(env.workDir() + "/autoUpdate_error.log")
                .contains("：download of this version failed its check twice 4.9.1"));

    server.routeJson("GET", "/VtAssistUpdate/Version.txt",
                     listJson("4.9.2", {{"VantrelAssist/", "a.txt"}}));
    VtAutoUpdater updater;
    QVERIFY(updater.loadUpdateList());
}

QTEST_MAIN(TestVersionList)
#include "test_VersionList.moc"

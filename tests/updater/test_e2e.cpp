/*
 * Plays a complete update with real processes: an installation with a running main program, a
 * published package that replaces both the main program and the updater, and three updater runs in
 * a row. The first run downloads, the second installs and restarts the main program, and the third
 * shows that the replaced updater works. One marker file receives the lines of the fake main
 * programs and the updater's notice, so its content gives the order of events across processes.
 * The steps build on each other and cannot be reordered.
 */
#include "FakeHttpServer.h"
#include "ProcessStopper.h"
#include "TestEnv.h"
#include "UpdaterRun.h"
#include "VtRegisterLoginManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A missing or unreadable file gives an empty array. This lets the retrying comparisons poll the
// marker before it exists, but means that sources have to be checked for emptiness after reading.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing folders and replaces an existing file. The owner's execute bit is set explicitly
// because the written bytes are started as a program; a newly created file would not have it.
bool writeProgram(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(bytes);
    file.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestUpdaterE2e : public QObject
{
    Q_OBJECT

private slots:
    void twoRunUpdate();
};

void TestUpdaterE2e::twoRunUpdate()
{
    TestEnv env;
    // Dropping the last path part leaves the folder itself, ending in inst/app.
    const QString install = env.path("inst/app/.keep").section('/', 0, -2);
    const QString marker = env.path("marker.txt");
    // The main program's start lines and the updater's notice go to the same file on purpose:
    // their order is checked after the second run.
    env.setEnv("VT_FAKE_MAIN_MARKER", QFile::encodeName(marker));
    env.setEnv("VT_UPDATER_NOTIFY_FILE", QFile::encodeName(marker));
    // Long enough for the main program to be still alive when the second run has to stop it.
    env.setEnv("VT_FAKE_MAIN_SLEEP_MS", "20000");

    const QByteArray fakeMain = readAll(VT_FAKE_MAIN);
    const QByteArray updater = readAll(UpdaterRun::program());
    QVERIFY(!fakeMain.isEmpty() && !updater.isEmpty());
    // Bytes after the end of an executable image do not disturb its loading, so the copies run
    // alike but differ in content. The version in the trailer is the one the program writes to the
    // marker, for example 4.9.0.
    const QByteArray oldMain = fakeMain + "\nVTVER:4.9.0\n";
    const QByteArray newMain = fakeMain + "\nVTVER:4.9.1\n";
    const QByteArray newUpdater = updater + "\nVTMARK:updater 4.9.1\n";
    QVERIFY(writeProgram(install + "/VantrelAssist", oldMain));
    QVERIFY(writeProgram(install + "/VtUpdaterPro", updater));
    // Same program name and bytes in another folder: the update must stop a program by its path
    // and leave this one running.
    QVERIFY(writeProgram(env.path("elsewhere/VantrelAssist"), oldMain));

    FakeHttpServer server;
    QJsonArray files;
    // The updater is part of its own package, so the second run has to replace the file it was
    // started from.
    const QList<QPair<QString, QByteArray>> published{
        {"VantrelAssist", newMain}, {"VtUpdaterPro", newUpdater}, {"readme.txt", "4.9.1 notes"}};
    for (const auto &file : published)
    {
        files.append(QJsonObject{{"Dir", "VantrelAssist/"}, {"fileName", file.first}});
        server.route("GET", "/VtAssistUpdate/VantrelAssist/" + file.first,
                     FakeHttpServer::Reply{200, file.second, "application/octet-stream"});
    }
    server.routeJson(
        "GET", "/VtAssistUpdate/Version.txt",
        QJsonDocument(QJsonObject{{"Version", "4.9.1"}, {"UpdateFiles", files}}).toJson());
    UpdaterRun::setSettings(
        {{"updateServer", server.baseUrl()}, {"mainStartWaitMs", 300}, {"quitDelayMs", 100}});

    // The running installation and a copy of it elsewhere.
    QProcess runningMain, decoy;
    runningMain.setWorkingDirectory(install);
    runningMain.start(install + "/VantrelAssist", {});
    decoy.start(env.path("elsewhere/VantrelAssist"), {});
    QVERIFY(runningMain.waitForStarted() && decoy.waitForStarted());
    // Two equal lines, one for each process, so it does not matter which started first. Both must
    // be up before the update begins.
    QTRY_COMPARE(readAll(marker), QByteArray("4.9.0\n4.9.0\n"));

    // Starts the updater from inside the installation, not the built one. After the second run the
    // same call therefore starts the new updater. An end by a signal or with another exit code
    // counts as a failure.
    const auto runUpdater = [&]() {
        QProcess process;
        UpdaterRun::start(process, install, {}, install + "/VtUpdaterPro");
        const bool ended = UpdaterRun::waitForEnd(process, 30000);
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };

    // Run 1 downloads; the main program sees the waiting update.
    QVERIFY(runUpdater());
    // The download alone must not touch the running program or the stored version; the waiting
    // update is visible just through the manager.
    QCOMPARE(runningMain.state(), QProcess::Running);
    QVERIFY(VtRegisterLoginManager().hasPendingUpdateDownload());
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("v2.2.1"));

    // Run 2 installs.
    const QString log = install + "/autoUpdate_error.log";
    // Remembers the log length, so that the comparison further down sees the lines of the second
    // run alone.
    const int before = UpdaterRun::logMessages(log).size();
    QVERIFY(runUpdater());
    QTRY_COMPARE(runningMain.state(), QProcess::NotRunning);
    // On Unix QProcess reports an end by signal as CrashExit, which shows that the program was
    // stopped and did not finish its sleep.
    QCOMPARE(runningMain.exitStatus(), QProcess::CrashExit);
    QCOMPARE(decoy.state(), QProcess::Running);
    // The notice stands before 4.9.1, so it was written before the new main program reported its
    // start. The decoy adds no line because it was not restarted.
    QTRY_COMPARE(readAll(marker), QByteArray("4.9.0\n4.9.0\n已更新到最新版本!\n4.9.1\n"));
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("4.9.1"));
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
    QVERIFY(!QFileInfo::exists(env.path("inst/temp_back")));
    QVERIFY(!VtRegisterLoginManager().hasPendingUpdateDownload());
    QCOMPARE(readAll(install + "/VantrelAssist"), newMain);
    QCOMPARE(readAll(install + "/readme.txt"), QByteArray("4.9.1 notes"));
    QCOMPARE(readAll(install + "/VtUpdaterPro"), newUpdater);
    // The previous updater is kept only until the install is complete.
    QVERIFY(!QFileInfo::exists(install + "/VtUpdaterPro.bak"));
    // The installing run goes on to check the version. It now finds 4.9.1 on both sides and quits
    // without a further download.
    QCOMPARE(
        UpdaterRun::logMessages(log).mid(before),
        QStringList({"：close main program", "：copy install files", "：install path" + install,
                     "：install after delete install and backup files", "：start main program",
                     "：checking version", "：Load the update list file",
                     "：not update files and quit update Program"}));

    // Run 3 is the new updater.
    QVERIFY(runUpdater());
    QVERIFY(UpdaterRun::logMessages(log).endsWith("：not update files and quit update Program"));

    ProcessStopper stopper;
    // The updater started this program, so the test has no QProcess for it and must stop it by
    // path. The count of 1 also shows that exactly one new main program runs and that the decoy is
    // not taken for it.
    QCOMPARE(stopper.stopProgram(install + "/VantrelAssist"), 1);
    decoy.kill();
    decoy.waitForFinished();
}

QTEST_MAIN(TestUpdaterE2e)
#include "test_e2e.moc"

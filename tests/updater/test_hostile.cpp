/*
 * Puts the updater through broken downloads, kills in the middle of an install or a recovery, full
 * or separate file systems and competing users, and checks that the installation ends as exactly
 * one version. The download tests script a server with faulty answers and compare the tree before
 * and after. The kill tests use KillBench, which prepares an old installation with a waiting
 * package once and restores that starting point for every run. A preloaded library numbers the
 * file changes of a run and can kill the process before a chosen one, so a first run without a
 * kill supplies the numbers that the later runs step through. Trees are compared as maps of
 * relative path to content hash and execute bit.
 */
#include "HostileHttpServer.h"
#include "TestEnv.h"
#include "UpdaterRun.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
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
    // Has to be set before start(), as the child applies it while it is being started. The
    // infinite default leaves the child unlimited.
    rlim_t fileSizeLimit = RLIM_INFINITY;

protected:
    // Qt calls this in the child after the fork and before the program is loaded, so the test
    // process keeps its own limits. By default SIGXFSZ would end a process that writes past the
    // limit. An ignored signal stays ignored in the loaded program, so the write fails there with
    // EFBIG and the updater can report the error.
    void setupChildProcess() override
    {
        if (fileSizeLimit == RLIM_INFINITY)
            return;
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are equal, so the updater cannot simply raise its limit again.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
};

// A missing file reads as empty, which the tests use to check that no notice was written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone: the test is marked as failed, but the caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Repeatable content: the server and the check can build the same bytes from the size alone. The
// first values are 0, 32, 65 and 98, for example (3 * 131) >> 2 = 98.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) >> 2);
    return bytes;
}

const QByteArray kNewMain = "#!/bin/sh\nexit 0\n# 4.9.1\n";

// Lists the main program and one library. An empty argument leaves the sha256 key out; the main
// program's entry has no digest in either case.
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
    // Shared by all calls, so the many kill runs hash an unchanged file once, not once per run.
    static QHash<QString, QByteArray> known;
    QMap<QString, QByteArray> state;
    // Hidden entries are needed for the package's dot-file, and the system filter brings in
    // entries such as broken links, so leftovers of that kind show up as a difference too.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative == "autoUpdate_error.log" || relative == "VtUpdaterPro.lock")
            continue;
        // lstat describes a link itself and not its target. An entry that vanished since it was
        // listed is skipped.
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            // The trailing slash tells a folder from a file of the same name, and a folder has no
            // content to compare. Empty folders left behind are found this way.
            state.insert(relative + '/', QByteArray());
            continue;
        }
        // Hard links share device, inode, size and time, so an installation linked from a model
        // finds the model's hash here.
        const QString key = QStringLiteral("%1 %2 %3 %4.%5")
                                .arg(st.st_dev)
                                .arg(st.st_ino)
                                .arg(st.st_size)
                                .arg(st.st_mtim.tv_sec)
                                .arg(st.st_mtim.tv_nsec);
        // An empty value can stand for "not known yet", because no stored one is empty: an MD5 in
        // hex has 32 characters even for an empty file, and the other two are words.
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
        // The execute bit is added outside the cached hash. Changing a mode does not change the
        // modification time, so a cached bit could be out of date.
        state.insert(relative, hash + ((st.st_mode & S_IXUSR) ? " x" : " -"));
    }
    return state;
}

// Adds execute rights to the ones the file already has, so the content must be written first to
// have a file at all.
void writeProgram(const QString &path, const QByteArray &content)
{
    writeFile(path, content);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
}

// Copies a folder with its files' modes, or links its files; the target is replaced.
void copyTree(const QString &from, const QString &to, bool link = false)
{
    // The target has to go first: QFile::copy refuses to overwrite an existing file, and old extra
    // files would remain in the tree.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(path);
        // If linking fails, for instance across file systems, the file is copied instead. Linked
        // files share their content with the source, so whatever writes into them in place would
        // change the source as well.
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
    // Starts from the test's own environment and lets the given entries win over it, including the
    // offscreen platform that spares the program a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Splits at the first equals sign, so a value may contain more of them: "A=b=c" gives the name
    // A and the value b=c.
    for (const QString &entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // The program has 10 seconds to start and 60 to end. A hanging one is killed and reported as a
    // failure, so it cannot disturb the next round.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Trimming removes the final line break, which would otherwise yield an empty last line. A marker
// with 4.9.0 and then 4.9.1 gives 4.9.1; an empty or missing file gives an empty array.
QByteArray lastLine(const QString &path)
{
    const QList<QByteArray> lines = readAll(path).trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

// An installation of an old version with a downloaded package waiting, made
// fresh for every run of the installed updater; the package replaces the main
// program and the updater itself and adds a dot-file and a file beside a
// user's file.
class KillBench
{
public:
    // The flag adds a package file that cannot be put in place, so a complete run is expected to
    // end at oldState and not at newState.
    explicit KillBench(bool failsAtTheEnd) : m_failsAtTheEnd(failsAtTheEnd) {}

    // Must stay the first member: members are initialised in the order of their declaration, and
    // the paths below, as well as the settings file taken from the environment, are derived from
    // it.
    TestEnv env;
    const QString root = env.root();
    const QString install = root + "/inst/app";
    const QString backups = root + "/inst/temp_back";
    // The two allowed results. Both are empty until prepare() has run.
    QMap<QString, QByteArray> oldState;
    QMap<QString, QByteArray> newState;

    // Builds the models of both versions, records their states and lets the updater download the
    // package once. The result is kept under staged, from where reset() takes it. Call it once and
    // check its result before any other method.
    bool prepare()
    {
        const QByteArray fakeMain = readAll(VT_FAKE_MAIN);
        const QByteArray updater = readAll(UpdaterRun::program());
        if (fakeMain.isEmpty() || updater.isEmpty())
            return false;
        writeProgram(m_oldModel + "/VantrelAssist", fakeMain + "\nVTVER:4.9.0\n");
        writeProgram(m_oldModel + "/VtUpdaterPro", updater);
        // 3 << 19 is 1572864 bytes, or 1.5 MiB. The size matters to the test with a nearly full
        // backup folder, whose limit is 1 MiB.
        writeFile(m_oldModel + "/libkovra.so", pattern(3 << 19));
        writeFile(m_oldModel + "/data/config.ini", "[user]\nkept=1\n");
        writeFile(m_oldModel + "/readme.txt", "4.9.0 notes");
        // The map is sorted by key, and so are the published list and the model below: .portable
        // comes first and zz/blocked.txt, if present, last. The new library is the base64 text of
        // 3 MiB, 4194304 characters long, cut to 3145728.
        QMap<QString, QByteArray> package{
            {"VantrelAssist", fakeMain + "\nVTVER:4.9.1\n"},
            {"VtUpdaterPro", updater + "\nVTMARK:4.9.1\n"},
            {"libkovra.so", pattern(3 << 20).toBase64().left(3 << 20)},
            {".portable", "portable"},
            {"data/config.ini.default", "[user]\nkept=0\n"},
            {"plugins/new/filter.dat", "added in a new folder"},
            {"readme.txt", "4.9.1 notes"}};
        if (m_failsAtTheEnd)
        {
            // The last file of the package finds a folder in its place.
            writeFile(m_oldModel + "/zz/blocked.txt/inside.txt", "a folder where the file goes");
            package.insert("zz/blocked.txt", "cannot land");
        }
        const QString newModel = root + "/models/new";
        // The new version is the old tree with the package laid over it, so files outside the
        // package, such as data/config.ini, must be unchanged in both states.
        copyTree(m_oldModel, newModel);
        for (auto it = package.constBegin(); it != package.constEnd(); ++it)
        {
            // This file cannot land, as a folder has its name, so it is left out of the model.
            if (m_failsAtTheEnd && it.key() == "zz/blocked.txt")
                continue;
            // Programs are recognised by their ELF magic and get the execute bit; the state
            // comparison would notice a missing one.
            if (it.value().startsWith("\x7f"
                                      "ELF"))
                writeProgram(newModel + '/' + it.key(), it.value());
            else
                writeFile(newModel + '/' + it.key(), it.value());
        }
        oldState = installState(m_oldModel);
        newState = installState(newModel);

        // One real download run stages the package and its record.
        HostileHttpServer server;
        QJsonArray files;
        for (auto it = package.constBegin(); it != package.constEnd(); ++it)
        {
            // Splits a key into folder and name: "data/config.ini.default" gives
            // VantrelAssist/data/ and config.ini.default, while "readme.txt" has no folder part
            // and gives just VantrelAssist/.
            const QString dir =
                "VantrelAssist/" + it.key().section('/', 0, -2, QString::SectionIncludeTrailingSep);
            const QString name = it.key().section('/', -1);
            files.append(QJsonObject{{"Dir", dir}, {"fileName", name}});
            server.route("/VtAssistUpdate/" + dir + name, {200, it.value()});
        }
        server.route(
            "/VtAssistUpdate/Version.txt",
            {200,
             QJsonDocument(QJsonObject{{"Version", "4.9.1"}, {"UpdateFiles", files}}).toJson()});
        copyTree(m_oldModel, install);
        // A stored version of 4.9.0 against the published 4.9.1 makes the run download.
        UpdaterRun::setSettings({{"updateServer", server.baseUrl()},
                                 {"quitDelayMs", 0},
                                 {"mainStartWaitMs", 0},
                                 {"version_Tool", "4.9.0"}});
        {
            QProcess process;
            UpdaterRun::start(process, install, m_environment);
            if (!UpdaterRun::waitForEnd(process, 60000))
                return false;
        }
        // The record beside the folder, download.json, is taken as proof that the download was
        // completed; the exit code is not looked at.
        if (!QFileInfo::exists(m_download + ".json"))
            return false;
        // Later runs use up the waiting download, so a separate copy is kept to restore it from.
        copyTree(m_download, m_staged + "/download");
        return QFile::copy(m_download + ".json", m_staged + "/download.json");
    }

    // The old installation and the waiting download, as before the install.
    void reset()
    {
        // The updater replaces files by renaming: links to the models stay intact.
        QDir(root + "/inst").removeRecursively();
        // Linking keeps the reset cheap, which matters because it is repeated for each kill point,
        // and lets installState() reuse its hashes.
        copyTree(m_oldModel, install, true);
        copyTree(m_staged + "/download", m_download, true);
        // Removed first because QFile::copy does not replace an existing file.
        QFile::remove(m_download + ".json");
        QFile::copy(m_staged + "/download.json", m_download + ".json");
        // Drops what an earlier run stored, above all a version of 4.9.1 after a finished install.
        // No server address is set again, as the server of prepare() no longer exists.
        QFile::remove(m_settingsFile);
        UpdaterRun::setSettings(
            {{"quitDelayMs", 0}, {"mainStartWaitMs", 0}, {"version_Tool", "4.9.0"}});
        // An old trace must not mix with the next run's, since change numbers are matched to lines
        // by position.
        QFile::remove(m_trace);
    }

    // Runs the installed updater, killed before its killAt-th change (0: traced,
    // not killed). True when it ended, by the kill or by itself with code 0.
    bool runUpdater(int killAt, const QStringList &extra)
    {
        // Later entries extend the common environment. The macro is a string literal joined to
        // LD_PRELOAD= at compile time, and the root confines the counting to the bench's own
        // folder.
        QStringList environment = m_environment + extra;
        environment << "LD_PRELOAD=" VT_CHANGE_COUNTER << "VT_CHANGE_ROOT=" + root
                    << "VT_CHANGE_KILL=" + QString::number(killAt) << "VT_CHANGE_NOSYNC=1"
                    << "VT_CHANGE_TRACE=" + m_trace;
        QProcess process;
        UpdaterRun::start(process, install, environment, install + "/VtUpdaterPro");
        if (!UpdaterRun::waitForEnd(process, 60000))
        {
            process.kill();
            process.waitForFinished();
            return false;
        }
        // A kill shows up as CrashExit. An updater that ended by itself must have returned 0, and
        // a hanging one was already reported as false above.
        return process.exitStatus() == QProcess::CrashExit || process.exitCode() == 0;
    }

    // Everything the last run traced: changes and syncs.
    QStringList trace() const
    {
        return QString::fromUtf8(readAll(m_trace)).split('\n', Qt::SkipEmptyParts);
    }

    // Runs the recovery as the main program does, killed before its killAt-th
    // change. Returns 1 when it was killed, 0 when it ended by itself, -1 else.
    int runRecovery(int killAt)
    {
        // No trace file is passed here, so changes() keeps describing the preceding updater run.
        QStringList environment = m_environment;
        environment << "LD_PRELOAD=" VT_CHANGE_COUNTER << "VT_CHANGE_ROOT=" + root
                    << "VT_CHANGE_KILL=" + QString::number(killAt) << "VT_CHANGE_NOSYNC=1";
        // Removed for the reason given in startAndCheck(): the killed updater may have left an
        // empty lock that would delay this run.
        QFile::remove(m_settingsFile + ".lock");
        QProcess process;
        process.setArguments({"--recover"});
        UpdaterRun::start(process, install, environment, install + "/VtUpdaterPro");
        if (!UpdaterRun::waitForEnd(process, 60000))
        {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        // Tells the caller whether the kill number was still within the recovery. The test raises
        // the number until this stops being the case.
        if (process.exitStatus() == QProcess::CrashExit)
            return 1;
        return process.exitCode() == 0 ? 0 : -1;
    }

    // The counted changes of the last run, "<n> <call> <path>".
    QStringList changes() const
    {
        // Lines that begin with a dash are syncs and notes on failed calls, which have no number.
        // Without them the line at index n - 1 is change number n, and the tests rely on this.
        const QStringList traced = trace();
        QStringList counted;
        std::copy_if(traced.begin(), traced.end(), std::back_inserter(counted),
                     [](const QString &line) { return !line.startsWith('-'); });
        return counted;
    }

    QMap<QString, QByteArray> state() const { return installState(install); }
    QString log() const
    {
        return UpdaterRun::logMessages(install + "/autoUpdate_error.log").join('\n');
    }

    // The next start of the main program, then what it left: empty when the
    // installation is exactly one version, without journal, and both programs start.
    QString startAndCheck(const QStringList &extra = {})
    {
        // A kill between the creation of the settings' lock file and its content
        // leaves an empty lock that Qt takes as stale only after 30 s.
        QFile::remove(m_settingsFile + ".lock");
        // The version check below must see a line written by this check and not one from an
        // earlier round.
        QFile::remove(m_marker);
        // Syncs make no difference to a kill; without them the table runs faster.
        QStringList unsynced{"LD_PRELOAD=" VT_CHANGE_COUNTER, "VT_CHANGE_NOSYNC=1",
                             "VT_CHANGE_INHERIT=1"};
        unsynced << extra;
        // This first start is the one that has to recover the installation, so the state is taken
        // right after it and before the later starts.
        const bool mainStarted =
            runsToTheEnd(install + "/VantrelAssist", {}, install, m_environment + unsynced);
        const QMap<QString, QByteArray> now = state();
        const bool isOld = now == oldState;
        const bool isNew = now == newState;
        // The conditions run programs, so their order is part of the check: the second start
        // happens only if the tree is one whole version and the journal is gone, and the marker is
        // read once that start has ended. The first fault found is the one reported.
        QString fault;
        if (!mainStarted)
            fault = "the main program does not start";
        else if (!isOld && !isNew)
            fault = "a mix of versions";
        else if (QFileInfo::exists(backups + "/install.journal"))
            fault = "the journal is left";
        else if (!runsToTheEnd(install + "/VantrelAssist", {}, install, m_environment) ||
                 lastLine(m_marker) != (isNew ? "4.9.1" : "4.9.0"))
            fault = "the main program does not start again";
        else if (!runsToTheEnd(install + "/VtUpdaterPro", {"--recover"}, install, m_environment))
            fault = "the updater does not start";
        if (fault.isEmpty())
            return fault;
        // Lists paths whose content fits neither version. In a mix made of intact files from both,
        // such files are not named here; what shows then are the missing ones.
        QStringList differences;
        for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        {
            if (oldState.value(it.key()) != it.value() && newState.value(it.key()) != it.value())
                differences << it.key();
        }
        // Paths known to both versions come up twice, hence the second test. A file that belongs
        // just to the new version is named as missing even where the old version was expected.
        for (const QString &key : oldState.keys() + newState.keys())
        {
            if (!now.contains(key) && !differences.contains("missing " + key))
                differences << "missing " + key;
        }
        return fault + " (" + differences.join(", ") + ")";
    }

private:
    const bool m_failsAtTheEnd;
    // These paths use root from the public part above, which is declared and therefore initialised
    // earlier.
    const QString m_oldModel = root + "/models/old";
    const QString m_staged = root + "/staged";
    const QString m_trace = root + "/trace.txt";
    const QString m_marker = root + "/started.txt";
    const QString m_download = UpdaterRun::downloadFolder();
    // The place where QSettings keeps its file on Unix for this pair of names. The variable is
    // read while the bench is constructed, when env already exists.
    const QString m_settingsFile =
        qEnvironmentVariable("XDG_CONFIG_HOME") + "/UpdateTools/ToolsSoft.conf";
    // A sleep of 0 lets the fake main program end at once, so that runsToTheEnd() can wait for its
    // exit code.
    const QStringList m_environment{"VT_FAKE_MAIN_MARKER=" + m_marker, "VT_FAKE_MAIN_SLEEP_MS=0",
                                    "VT_UPDATER_NOTIFY_FILE=" + root + "/notices.txt"};
};

// What a power cut could lose in a traced install: a file renamed to its final
// name before it was synced, a journal record followed by another change
// before it was synced, or the journal removed while a changed folder of the
// installation or its backups was not synced.
QStringList unsyncedSteps(const QStringList &trace, const QString &folder)
{
    // Replays the trace line by line. A change reads "<n> <call> <path>", for a rename followed by
    // the old name, a sync has a dash in place of the number, and a failed call is noted as "-
    // failed <n>". Fields are split at spaces, so the paths must not contain any.
    const QString journal = folder + "/temp_back/install.journal";
    // These sets hold the state at the current line: files whose content has reached the disk,
    // files this run wrote, and folders with entries that changed since their last sync.
    QSet<QString> synced;
    QSet<QString> written;
    QSet<QString> dirtyFolders;
    bool journalPending = false;
    QStringList faults;
    QSet<QString> failed;
    // Failed calls are collected in a pass of their own, because a change has to be recognised as
    // failed when its own line is read.
    for (const QString &line : trace)
    {
        if (line.startsWith("- failed "))
            failed.insert(line.section(' ', 2, 2));
    }
    for (const QString &line : trace)
    {
        const QString call = line.section(' ', 1, 1);
        const QString path = line.section(' ', 2, 2);
        // A call that failed changed nothing, so it may neither count as a change nor demand a
        // sync.
        if (line.startsWith("- failed ") || failed.contains(line.section(' ', 0, 0)))
            continue;
        if (line.startsWith('-'))
        {
            // The trace does not say whether the path is a file or a folder, so both meanings are
            // recorded; the one that does not apply has no effect.
            synced.insert(path);
            dirtyFolders.remove(path);
            if (path == journal)
                journalPending = false;
            continue;
        }
        // Changes elsewhere, such as to settings or the download, are not part of this guarantee.
        if (!path.startsWith(folder + '/'))
            continue;
        // The journal has to reach the disk before the step it announces. If the step survived a
        // power cut and its record did not, the recovery would not know of it. Further writes to
        // the journal itself are allowed.
        if (journalPending && path != journal)
            faults << line + ": after a journal record that was not synced";
        // A change makes an earlier sync of the same path worthless.
        synced.remove(path);
        if (call == "open" || call == "write")
            written.insert(path);
        if (call == "write" && path == journal)
            journalPending = true;
        if (call == "rename")
        {
            // The new name comes first and the old one after it. Files this run did not write,
            // such as an old file moved into the backups, are exempt: their content was there
            // before.
            const QString from = line.section(' ', 3, 3);
            if (written.contains(from) && !synced.contains(from))
                faults << line + ": renamed before it was synced";
        }
        // These calls change an entry in the parent folder, so it is the parent that needs the
        // sync.
        if (call == "rename" || call == "link" || call == "mkdir" || call == "unlink" ||
            call == "rmdir" || (call == "open" && !synced.contains(path)))
            dirtyFolders.insert(QFileInfo(path).path());
        // A removed folder needs no sync, its parent does.
        if (call == "rmdir")
            dirtyFolders.remove(path);
        // Backups that are being removed need no sync.
        if (call == "unlink" && path == journal)
        {
            // Removing the journal declares the install finished, and from then on nothing could
            // repair a lost entry. A changed folder such as app/lib must be synced by now, while
            // temp_back and everything below it is excused.
            for (const QString &dirty : qAsConst(dirtyFolders))
            {
                if (dirty != folder + "/temp_back" && !dirty.startsWith(folder + "/temp_back/"))
                    faults << line + ": while " + dirty + " was not synced";
            }
        }
    }
    return faults;
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. The tests share nothing but
// helper functions and the hash cache; each creates its own environment, directly or through a
// KillBench.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void failedUpdateLeavesTheInstallation_data();
    void failedUpdateLeavesTheInstallation();
    void killedInstallIsRecoveredByTheNextStart_data();
    void killedInstallIsRecoveredByTheNextStart();
    void killedRecoveryIsFinishedByTheNextStart_data();
    void killedRecoveryIsFinishedByTheNextStart();
    void backupOnAnotherFileSystem_data();
    void backupOnAnotherFileSystem();
    void listWithoutUsableVersionIsRefused_data();
    void listWithoutUsableVersionIsRefused();
    void twoUpdatersOfTwoUsers();
    void completeChunkedBodyCounts();
    void installKilledByThePreviousUpdaterIsUndone();
    void keptUpdaterRecoversWhenTheInstalledOneFails();

private:
    // Runs the updater until it quits or its download failed; "kill" stops it
    // as soon as the library's download began.
    void run(const QString &install, rlim_t fileSizeLimit, bool kill, const QString &log)
    {
        // Started without a check here: a process that fails to start is not running, so the loop
        // ends at once and the caller's comparisons decide.
        LimitedProcess process;
        process.fileSizeLimit = fileSizeLimit;
        // The log grows over several runs, so the lines of earlier ones are skipped when looking
        // for this run's event.
        const int before = UpdaterRun::logMessages(log).size();
        UpdaterRun::start(process, install);
        QElapsedTimer timer;
        timer.start();
        const QString stopAt = kill ? "：download the file" : "：download failed the file";
        bool reached = false;
        while (!reached && process.state() != QProcess::NotRunning && timer.elapsed() < 30000)
        {
            const QStringList lines = UpdaterRun::logMessages(log).mid(before);
            // While killing, the line must also name the library, as the main program's download
            // is logged with the same beginning. For failures the beginning is enough.
            reached = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
                return l.startsWith(stopAt) && (!kill || l.endsWith("libcore.so"));
            });
            if (!reached)
                QTest::qWait(20);
        }
        // Lets part of the body arrive before the kill. At one byte every 100 ms about 7 of the
        // 4000 bytes are there after 700 ms.
        if (reached && kill)
            QTest::qWait(700);
        // Read before the kill, since afterwards the process has ended in any case. An updater
        // still waiting for its retry is stopped here; with a retry interval of 10 minutes it
        // would outlast the test.
        const bool ended = process.state() == QProcess::NotRunning;
        process.kill();
        process.waitForFinished(5000);
        QVERIFY2(ended || reached, "the updater neither ended nor failed its download");
    }
};

// A row describes the server's answer for the library, the limits of the run and the beginning of
// the expected log line. For contentLength the ordinary value is -1, -2 is used by the rows
// without a length, and a positive value is announced as it stands. The net error numbers equal
// QNetworkReply's codes.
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
    QTest::addColumn<QByteArray>("headers");

    const QVariantMap none;
    // Stands for no cap; the test turns a negative value into RLIM_INFINITY.
    const qint64 unlimited = -1;
    // The test adds a Location header to this answer. The expected line shows that the updater
    // reports the status and takes neither the body nor the target.
    QTest::newRow("302 with a body")
        << 302 << QByteArray("<html>Moved</html>") << qint64(-1) << 0 << false << unlimited << none
        << "：http status302" << QByteArray();
    QTest::newRow("204") << 204 << QByteArray() << qint64(-1) << 0 << false << unlimited << none
                         << "：http status204" << QByteArray();
    QTest::newRow("404") << 404 << QByteArray("missing") << qint64(-1) << 0 << false << unlimited
                         << none << "：net error203" << QByteArray();
    QTest::newRow("500") << 500 << QByteArray("broken") << qint64(-1) << 0 << false << unlimited
                         << none << "：net error401" << QByteArray();
    // Announces 4096 bytes and delivers 1000, so the connection ends early and the partial file
    // must not count.
    QTest::newRow("body shorter than Content-Length")
        << 200 << pattern(1000) << qint64(4096) << 0 << false << unlimited << none << "：net error2"
        << QByteArray();
    QTest::newRow("wrong sha256") << 200 << pattern(1000) << qint64(-1) << 0 << true << unlimited
                                  << none << "：sha256 mismatch" << QByteArray();
    // 20 bytes at 2 seconds each would take about 40 seconds. The gap of 2000 ms stays below the
    // request timeout of 3000, so it is the deadline for the whole file that has to end the
    // download.
    QTest::newRow("one byte every 2 s")
        << 200 << pattern(20) << qint64(-1) << 2000 << false << unlimited
        << QVariantMap{{"requestTimeoutMs", 3000},
                       {"fileDeadlineMs", 3000},
                       {"fileDeadlineMsPer256KiB", 0}}
        << "：download deadline passed" << QByteArray();
    // 5242880 bytes against a cap of 2097152: the write fails in the middle of the file, and the
    // line ends with the system's text for EFBIG.
    QTest::newRow("5 MiB into a 2 MiB quota")
        << 200 << pattern(5 << 20) << qint64(-1) << 0 << false << qint64(2 << 20) << none
        << "：write errorFile too large" << QByteArray();
    // 3 << 19 is 1572864 bytes, above the limit of 1048576.
    QTest::newRow("body over the file limit")
        << 200 << pattern(3 << 19) << qint64(-1) << 0 << false << unlimited
        << QVariantMap{{"fileLimitBytes", 1 << 20}} << "：download over the size limit"
        << QByteArray();
    // The same sizes, but no announced length to refuse in advance, so the limit has to act on the
    // bytes received.
    QTest::newRow("body over the file limit, no Content-Length")
        << 200 << pattern(3 << 19) << qint64(-2) << 0 << false << unlimited
        << QVariantMap{{"fileLimitBytes", 1 << 20}} << "：download over the size limit"
        << QByteArray();
    // The failure text of this row is also what switches the test to its kill mode, so the two
    // must be changed together. 4000 bytes at 100 ms each leave ample time to be killed in
    // mid-download.
    QTest::newRow("killed updater, then a second run")
        << 200 << pattern(4000) << qint64(-1) << 100 << false << unlimited << none
        << "：install files incomplete" << QByteArray();
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
    // The chunk size is hexadecimal: 3e8 is 1000, the length of the pattern.
    const QByteArray chunk = "3e8\r\n" + pattern(1000) + "\r\n";
    QTest::newRow("Content-Length 0") << 200 << QByteArray() << qint64(-1) << 0 << false
                                      << unlimited << none << "：download empty" << QByteArray();
    // Without a length, a finished body and a broken connection look the same, so the updater must
    // reject even this complete one.
    QTest::newRow("body ended by close, no length")
        << 200 << pattern(1000) << qint64(-2) << 0 << false << unlimited << none
        << "：download length unknown" << QByteArray();
    // The closing chunk of size 0 is absent, which makes the body incomplete by the rules of HTTP.
    // The error number is left open because the comparison covers just the beginning of the line.
    QTest::newRow("chunked body without its last chunk")
        << 200 << chunk << qint64(-2) << 0 << false << unlimited << none << "：net error"
        << chunked;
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
    QFETCH(QByteArray, headers);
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
    // Taken before the first run and compared after the failed ones: a failed update must not
    // change anything in the installation.
    const QMap<QString, QByteArray> before = UpdaterRun::treeHashes(install);
    const QString log = install + "/autoUpdate_error.log";

    const QByteArray goodLibrary = pattern(1000);
    HostileHttpServer server;
    // The wrong digest is a well-formed SHA-256 of other content, so it is the comparison that
    // fails and not the parsing.
    server.route(
        "/VtAssistUpdate/Version.txt",
        {200,
         listFor(wrongDigest ? QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex()
                             : QByteArray())});
    server.route("/VtAssistUpdate/VantrelAssist/VantrelAssist", {200, kNewMain});
    // The main program is served correctly; the library, second in the list, gets the hostile
    // answer. A failure therefore comes after part of the package has already been downloaded.
    HostileHttpServer::Answer hostile{status, body, headers, contentLength};
    if (status >= 300 && status < 400)
        hostile.extraHeaders = "Location: /VtAssistUpdate/moved\r\n";
    if (intervalMs > 0)
    {
        // Sends single bytes with a pause, which gives the slow row its duration and the kill row
        // its time window.
        hostile.chunkBytes = 1;
        hostile.intervalMs = intervalMs;
    }
    server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", hostile);

    // The retry interval of 10 minutes keeps a run from starting a second attempt before run()
    // stops it.
    QVariantMap values{{"updateServer", server.baseUrl()},
                       {"mainStartWaitMs", 0},
                       {"quitDelayMs", 100},
                       {"retryIntervalMs", 600000}};
    // Values of the row are inserted last and replace the common ones.
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        values.insert(it.key(), it.value());
    UpdaterRun::setSettings(values);

    const rlim_t limit = fileSizeLimit < 0 ? RLIM_INFINITY : rlim_t(fileSizeLimit);
    run(install, limit, kill, log);
    // After the kill the server behaves, so the second run meets the remains of the first, logs
    // them as incomplete and can then download everything.
    if (kill)
        server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", {200, goodLibrary});
    // The next run finds what the first left behind.
    run(install, limit, false, log);

    const QStringList messages = UpdaterRun::logMessages(log);
    // A row gives just the beginning of its line, as a URL may follow.
    QVERIFY2(std::any_of(messages.begin(), messages.end(),
                         [&](const QString &line) { return line.startsWith(failure); }),
             qPrintable(messages.join('\n')));
    // Neither the install step nor a notice may have happened, the tree must be identical, and the
    // stored version must be unchanged.
    QVERIFY(!messages.contains("：install after delete install and backup files"));
    QCOMPARE(readAll(notices), QByteArray());
    QCOMPARE(UpdaterRun::treeHashes(install), before);
    QCOMPARE(UpdaterRun::setting("version_Tool").toString(), QStringLiteral("v2.2.1"));

    // Then the server behaves: one download run and one install run update completely.
    server.route("/VtAssistUpdate/Version.txt", {200, listFor(QByteArray())});
    server.route("/VtAssistUpdate/VantrelAssist/lib/libcore.so", {200, goodLibrary});
    // In the kill row the second run above has already completed the download, so one more run
    // installs it. The other rows need one run to download and another to install.
    if (!kill)
        run(install, RLIM_INFINITY, false, log);
    run(install, RLIM_INFINITY, false, log);
    // One line means that the update was announced once, although the updater ran at least three
    // times.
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
    KillBench bench(failsAtTheEnd);
    QVERIFY(bench.prepare());

    // A run without a kill counts the changes and ends at the expected version.
    bench.reset();
    // Number 0 lets the run finish and records its changes, which the loop below uses as its list
    // of kill points.
    QVERIFY(bench.runUpdater(0, {}));
    const QStringList changes = bench.changes();
    // Guards against a run in which nothing was counted: the loop would then have no steps and the
    // test would pass without checking anything.
    QVERIFY(changes.size() > 10);
    QCOMPARE(bench.state(), failsAtTheEnd ? bench.oldState : bench.newState);
    qInfo() << changes.size() << "file changes in an install";
    // The folder handed over holds both the installation and temp_back, so the order of journal,
    // backups and renames is covered.
    const QStringList unsynced = unsyncedSteps(bench.trace(), bench.root + "/inst");
    QVERIFY2(unsynced.isEmpty(), qPrintable(unsynced.join('\n')));

    QStringList wrong;
    // Both ends are included. The bench is reset for each number, so the runs do the same work up
    // to their kill.
    for (int killAt = 1; killAt <= changes.size(); ++killAt)
    {
        bench.reset();
        const QString fault =
            bench.runUpdater(killAt, {}) ? bench.startAndCheck() : "the updater did not end";
        // Change number killAt stands at index killAt - 1. Faults are gathered and not raised at
        // once, so a failing test names all the bad kill points together.
        if (!fault.isEmpty())
            wrong << changes.at(killAt - 1) + ": " + fault;
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QString::number(wrong.size()) + " of " + QString::number(changes.size()) +
                        " kill points:\n" + wrong.join('\n')));
}

void TestHostile::killedRecoveryIsFinishedByTheNextStart_data()
{
    QTest::addColumn<bool>("failsAtTheEnd");
    QTest::addColumn<QString>("killedBefore");
    // Undo after the new main program is in place; finishing after the install
    // was complete; an undo cut off while it put backups back.
    QTest::newRow("undo") << false << "rename %1/app/VtUpdaterPro ";
    QTest::newRow("finish") << false << "unlink %1/temp_back/files/";
    QTest::newRow("undo of a failed install")
        << true << "rename %1/app/VantrelAssist %1/temp_back/";
}

// The recovery itself is killed before each of its changes; the next start
// still ends at exactly one version.
void TestHostile::killedRecoveryIsFinishedByTheNextStart()
{
    QFETCH(bool, failsAtTheEnd);
    QFETCH(QString, killedBefore);
    KillBench bench(failsAtTheEnd);
    QVERIFY(bench.prepare());
    bench.reset();
    QVERIFY(bench.runUpdater(0, {}));
    // Completes the row's text with the real path. It is compared with the beginning of the trace
    // line after its number, so "rename" must be followed by the new name and then the old.
    const QString pattern = killedBefore.arg(bench.root + "/inst");
    const QStringList changes = bench.changes();
    const auto at = std::find_if(changes.begin(), changes.end(), [&](const QString &line) {
        return line.section(' ', 1).startsWith(pattern);
    });
    QVERIFY2(at != changes.end(), qPrintable(pattern));
    // The first match decides. Its number is used for all rounds, which works because each round
    // repeats the same install from the same starting point.
    const int killAt = at->section(' ', 0, 0).toInt();

    QStringList wrong;
    int recoveryChanges = 0;
    // The number of changes in a recovery is not known in advance, so the loop runs until the
    // recovery finishes before its kill. With 5 changes, kills 1 to 5 are checked and number 6
    // ends the loop.
    for (int recoveryKill = 1;; ++recoveryKill)
    {
        bench.reset();
        QVERIFY(bench.runUpdater(killAt, {}));
        // Without a journal there would be nothing to recover, and the round would prove nothing.
        QVERIFY(QFileInfo::exists(bench.backups + "/install.journal"));
        const int outcome = bench.runRecovery(recoveryKill);
        // Rejects a recovery that hung or returned an error, as opposed to one that was killed or
        // finished.
        QVERIFY(outcome >= 0);
        if (outcome == 0)
            break;
        ++recoveryChanges;
        const QString fault = bench.startAndCheck();
        if (!fault.isEmpty())
            wrong << QString::number(recoveryKill) + ": " + fault;
    }
    qInfo() << recoveryChanges << "changes in the recovery";
    // Makes sure that the row's kill point really left work for the recovery.
    QVERIFY(recoveryChanges > 2);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

void TestHostile::backupOnAnotherFileSystem_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("backup folder full") << true;
    QTest::newRow("killed while a backup is copied") << false;
}

// With the backup folder on another file system (renames into it fail with
// EXDEV) replaced files are backed up and restored as copies.
void TestHostile::backupOnAnotherFileSystem()
{
    QFETCH(bool, full);
    KillBench bench(false);
    QVERIFY(bench.prepare());
    // Makes the preloaded library treat the backup folder as another file system. The setting has
    // to accompany every later run that touches the backups.
    const QStringList elsewhere{"VT_CHANGE_EXDEV=" + bench.backups};
    bench.reset();
    QVERIFY(bench.runUpdater(0, elsewhere));
    // The install must still succeed, though by copying, before its individual writes are used as
    // kill points.
    QCOMPARE(bench.state(), bench.newState);
    QStringList copies;
    for (const QString &change : bench.changes())
    {
        // Writes into the stored backups are kept; those to the journal beside them are not. They
        // exist because files are copied here and not renamed.
        if (change.section(' ', 1, 1) == "write" &&
            change.section(' ', 2).startsWith(bench.backups + "/files/"))
            copies << change;
    }
    // The 1.5 MiB library takes two writes at least.
    QVERIFY2(copies.size() >= 3, qPrintable(copies.join('\n')));

    if (full)
    {
        bench.reset();
        // The backup folder has room for 1048576 bytes, less than the 1572864 of the old library,
        // so its copy must fail partway.
        QVERIFY(bench.runUpdater(0, elsewhere + QStringList{"VT_CHANGE_FULL=" + bench.backups +
                                                            ":" + QString::number(1 << 20)}));
        // No kill is involved: the same run notices the error, undoes its steps and removes the
        // backups.
        QCOMPARE(bench.state(), bench.oldState);
        QVERIFY2(bench.log().contains("：install error libkovra.so: No space left on device"),
                 qPrintable(bench.log()));
        QVERIFY(bench.log().contains("：install failed"));
        QVERIFY(!QFileInfo::exists(bench.backups));
        return;
    }
    QStringList wrong;
    // Each copied block is one kill point, so a backup can be left half written. It must not be
    // mistaken for a complete one when the old version is restored.
    for (const QString &copy : qAsConst(copies))
    {
        bench.reset();
        const QString fault = bench.runUpdater(copy.section(' ', 0, 0).toInt(), elsewhere)
                                  ? bench.startAndCheck(elsewhere)
                                  : "the updater did not end";
        if (!fault.isEmpty())
            wrong << copy + ": " + fault;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// Values are raw JSON. A null array leaves the key out, while the last row is a pair of quotes,
// which means an empty JSON string and is not the same case.
void TestHostile::listWithoutUsableVersionIsRefused_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("a number") << QByteArray("491");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("empty") << QByteArray("\"\"");
}

// A list whose "Version" is no usable text is refused whole: nothing is
// downloaded or installed, however often the updater runs.
void TestHostile::listWithoutUsableVersionIsRefused()
{
    QFETCH(QByteArray, version);
    TestEnv env;
    const QString install = env.path("inst/app/.keep").section('/', 0, -2);
    const QString notices = env.path("notices.txt");
    writeFile(install + "/VantrelAssist", "#!/bin/sh\nexit 0\n# 4.9.0\n");
    const QMap<QString, QByteArray> before = UpdaterRun::treeHashes(install);
    HostileHttpServer server;
    const QByteArray files =
        R"("UpdateFiles":[{"Dir":"VantrelAssist/","fileName":"VantrelAssist"}])";
    // The list is assembled by hand to allow any JSON value. The row "a number" gives
    // {"Version":491,"UpdateFiles":[...]}.
    server.route("/VtAssistUpdate/Version.txt",
                 {200, "{" + (version.isNull() ? QByteArray() : "\"Version\":" + version + ",") +
                           files + "}"});
    server.route("/VtAssistUpdate/VantrelAssist/VantrelAssist", {200, kNewMain});
    UpdaterRun::setSettings(
        {{"updateServer", server.baseUrl()}, {"mainStartWaitMs", 0}, {"quitDelayMs", 0}});
    // The second run must refuse the list again instead of finding something to install from the
    // first, which is why two refusals and two list requests are expected.
    for (int run = 0; run < 2; ++run)
    {
        QProcess process;
        UpdaterRun::start(process, install, {"VT_UPDATER_NOTIFY_FILE=" + notices});
        QVERIFY(UpdaterRun::waitForEnd(process, 20000));
    }
    const QStringList messages = UpdaterRun::logMessages(install + "/autoUpdate_error.log");
    QCOMPARE(messages.count("：refused version list \"Version\" is not a non-empty string"), 2);
    QCOMPARE(server.requestedPaths(),
             QStringList({"/VtAssistUpdate/Version.txt", "/VtAssistUpdate/Version.txt"}));
    QVERIFY(!QFileInfo::exists(notices));
    QCOMPARE(UpdaterRun::treeHashes(install), before);
    QVERIFY(!QFileInfo::exists(UpdaterRun::downloadFolder()));
}

// Two users on one installation, each with a download waiting (their own
// temporary folder, one of them missing, and their own settings): one updater
// installs, the other ends at once and says why; the installation is exactly
// one version and the user's file is untouched.
void TestHostile::twoUpdatersOfTwoUsers()
{
    KillBench bench(false);
    QVERIFY(bench.prepare());
    // The start order alternates: rounds 0 and 2 start the user with tmp-a first, round 1 the user
    // with the missing temporary folder.
    for (int round = 0; round < 3; ++round)
    {
        bench.reset();
        // The second user: the same download in a settings folder of its own.
        const QString other = bench.root + "/other-user";
        // This folder lies outside inst, so reset() does not clear it.
        QDir(other).removeRecursively();
        copyTree(UpdaterRun::downloadFolder(), other + "/UpdateTools/ToolsSoft/download", true);
        // Without the record the second user's download would not be the same waiting package as
        // the first user's.
        QVERIFY(QFile::copy(UpdaterRun::downloadFolder() + ".json",
                            other + "/UpdateTools/ToolsSoft/download.json"));
        QVERIFY(QFile::copy(qEnvironmentVariable("XDG_CONFIG_HOME") + "/UpdateTools/ToolsSoft.conf",
                            other + "/UpdateTools/ToolsSoft.conf"));
        QDir().mkpath(bench.root + "/tmp-a");
        const QString notices = "VT_UPDATER_NOTIFY_FILE=" + bench.root + "/notices.txt";
        // The second entry moves the settings folder as well, and with it the download that
        // belongs to it. The first keeps the one of the bench.
        const QStringList environments[] = {
            {"TMPDIR=" + bench.root + "/tmp-a", "VT_FAKE_MAIN_SLEEP_MS=0", notices},
            {"TMPDIR=" + bench.root + "/tmp-missing", "XDG_CONFIG_HOME=" + other,
             "VT_FAKE_MAIN_SLEEP_MS=0", notices}};
        QProcess first, second;
        UpdaterRun::start(first, bench.install, environments[round % 2],
                          bench.install + "/VtUpdaterPro");
        UpdaterRun::start(second, bench.install, environments[1 - round % 2],
                          bench.install + "/VtUpdaterPro");
        QVERIFY(UpdaterRun::waitForEnd(first, 60000) && UpdaterRun::waitForEnd(second, 60000));
        const QMap<QString, QByteArray> state = bench.state();
        // Holds whichever of the two got to install.
        QVERIFY2(state == bench.newState, qPrintable(bench.log()));
        QVERIFY(!QFileInfo::exists(bench.backups));
        // The two may also miss each other if one is done before the other starts. Then both have
        // installed, one after the other, and the closing line appears twice.
        QVERIFY2(bench.log().contains("：another updater is running on this installation") ||
                     bench.log().count("：install after delete install and backup files") == 2,
                 qPrintable(bench.log()));
    }
}

// What the previous updater left when it was killed while it replaced itself
// (its journal has no checksums; its own file is empty, the old one is ".bak"):
// the recovery of this updater puts the old installation back.
void TestHostile::installKilledByThePreviousUpdaterIsUndone()
{
    TestEnv env;
    // VT_SOURCE_DIR must name the source folder; the fixture is copied so that the recovery does
    // not alter it.
    copyTree(qEnvironmentVariable("VT_SOURCE_DIR") +
                 "/tests/updater/fixtures/install-killed-by-the-previous-updater",
             env.root() + "/inst");
    const QString install = env.root() + "/inst/app";
    // Confirms the starting point: the installed updater is empty and could not run.
    QCOMPARE(readAll(install + "/VtUpdaterPro"), QByteArray());
    // The built updater is started with the installation as its working folder, which is how it is
    // told what to recover.
    QVERIFY(runsToTheEnd(UpdaterRun::program(), {"--recover"}, install));

    const QMap<QString, QByteArray> expected{{"VantrelAssist", "#!/bin/sh\necho 4.9.0\n"},
                                             {"VtUpdaterPro", "old updater\n"},
                                             {"data/", ""},
                                             {"data/config.ini", "[user]\nkept=1\n"},
                                             {"lib/", ""},
                                             {"lib/libcore.so", "old library\n"}};
    QMap<QString, QByteArray> found;
    QDirIterator it(install, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString relative = QDir(install).relativeFilePath(path);
        // The recovery itself creates these two, so they are not part of the restored version.
        if (relative == "autoUpdate_error.log" || relative == "VtUpdaterPro.lock")
            continue;
        found.insert(it.fileInfo().isDir() ? relative + '/' : relative,
                     it.fileInfo().isDir() ? QByteArray() : readAll(path));
    }
    QCOMPARE(found, expected);
    // The comparison above covers content alone, so the execute bits are checked separately.
    QVERIFY(QFileInfo(install + "/VantrelAssist").isExecutable());
    QVERIFY(QFileInfo(install + "/VtUpdaterPro").isExecutable());
    QVERIFY(!QFileInfo::exists(env.root() + "/inst/temp_back"));
    QVERIFY(UpdaterRun::logMessages(install + "/autoUpdate_error.log")
                .contains("：roll back interrupted install"));
}

// Without a Content-Length a chunked body that ends with its last chunk is complete.
void TestHostile::completeChunkedBodyCounts()
{
    TestEnv env;
    const QString install = env.path("inst/app/.keep").section('/', 0, -2);
    const QString notices = env.path("notices.txt");
    writeFile(install + "/VantrelAssist", "#!/bin/sh\nexit 0\n# 4.9.0\n");
    const QByteArray library = pattern(3000);
    HostileHttpServer server;
    server.route("/VtAssistUpdate/Version.txt", {200, listFor(QByteArray())});
    server.route("/VtAssistUpdate/VantrelAssist/VantrelAssist", {200, kNewMain});
    // bb8 is hexadecimal for 3000, the size of the library, and the chunk of size 0 with its empty
    // line ends the body. The value -2 leaves the length out.
    server.route(
        "/VtAssistUpdate/VantrelAssist/lib/libcore.so",
        {200, "bb8\r\n" + library + "\r\n0\r\n\r\n", "Transfer-Encoding: chunked\r\n", -2});
    UpdaterRun::setSettings(
        {{"updateServer", server.baseUrl()}, {"mainStartWaitMs", 0}, {"quitDelayMs", 0}});
    // The first run downloads and the second installs; both must accept the body for the library
    // to arrive.
    for (int run = 0; run < 2; ++run)
    {
        QProcess process;
        UpdaterRun::start(process, install, {"VT_UPDATER_NOTIFY_FILE=" + notices});
        QVERIFY(UpdaterRun::waitForEnd(process, 20000));
    }
    QCOMPARE(readAll(install + "/lib/libcore.so"), library);
    QCOMPARE(readAll(install + "/VantrelAssist"), kNewMain);
    QCOMPARE(readAll(notices), QByteArray("已更新到最新版本!\n"));
}

// The main program's start falls back to the kept copy of the updater when the
// installed one cannot recover (here: a new updater that fails at once).
void TestHostile::keptUpdaterRecoversWhenTheInstalledOneFails()
{
    TestEnv env;
    const QString install = env.root() + "/inst/app";
    const QByteArray updater = readAll(UpdaterRun::program());
    writeProgram(install + "/VantrelAssist", readAll(VT_FAKE_MAIN) + "\nVTVER:4.9.0\n");
    // Exit code 3 stands for an updater that starts but cannot do its work, so the failure shows
    // in its result.
    writeProgram(install + "/VtUpdaterPro", "#!/bin/sh\nexit 3\n");
    writeProgram(install + "/VtUpdaterPro.bak", updater);
    // Writes a journal by hand. Each record is a text followed by a space and the first 8 hex
    // digits of the SHA-256 over that same text, so a changed text needs a newly computed
    // checksum.
    writeFile(
        env.root() + "/inst/temp_back/install.journal",
        "V 2 " + QCryptographicHash::hash("V 2", QCryptographicHash::Sha256).toHex().left(8) +
            "\nM VtUpdaterPro " +
            QCryptographicHash::hash("M VtUpdaterPro", QCryptographicHash::Sha256).toHex().left(8) +
            "\n");
    // Starts just the main program; the choice between the two updaters has to happen inside that
    // start.
    QVERIFY(runsToTheEnd(install + "/VantrelAssist", {}, install, {"VT_FAKE_MAIN_SLEEP_MS=0"}));
    // The kept copy has taken its place under the normal name, is executable, and neither the .bak
    // file nor the backup folder remains.
    QCOMPARE(readAll(install + "/VtUpdaterPro"), updater);
    QVERIFY(QFileInfo(install + "/VtUpdaterPro").isExecutable());
    QVERIFY(!QFileInfo::exists(install + "/VtUpdaterPro.bak"));
    QVERIFY(!QFileInfo::exists(env.root() + "/inst/temp_back"));
}

QTEST_GUILESS_MAIN(TestHostile)
#include "test_hostile.moc"

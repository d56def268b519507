// The built program in a real process over drives of a test folder: a scan of
// all fixed disks driven through its dialogs by a preloaded driver, with the
// maker's servers on a fake server.
#include "DirChain.h"
#include "FakeHttpServer.h"
#include "PeFixture.h"
#include "RegistryStore.h"
#include "ScanFixture.h"
#include "TestEnv.h"
#include "TestVolume.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The returned folder stands for the root of one drive. The tests put it after the second colon of
// a "Drives" entry, so C:\Docs\Report.exe lies at root + "/Docs/Report.exe".
QString makeDrive(const TestEnv &env, const QString &letter)
{
    const QString root = env.path("drives/" + letter);
    QDir().mkpath(root);
    return root;
}

// A file that cannot be opened gives the same empty list as an empty one. Empty pieces are
// dropped, so a closing separator adds no entry: "a\r\nb\r\n" split at "\r\n" gives two lines.
QStringList linesOf(const QString &path, const char *separator = "\n")
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(separator);
    lines.removeAll(QString());
    return lines;
}

// Runs the built program under the driver, which starts a scan of all fixed
// disks, answers the result dialog and closes the program. Returns what the
// driver saw; fails the test when the program does not end.
QStringList runTrakwash(const TestEnv &env, bool waitForBox,
                        const QMap<QString, QString> &driverSettings = {})
{
    const QString driverLog = env.path("driver.log");
    QProcess program;
    // The child starts from a copy of this process's environment, so variables already set here
    // reach it too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The preloaded library is mapped into the program's own process, so the dialogs are driven
    // from inside without a special build.
    environment.insert("LD_PRELOAD", TRAKWASH_DRIVER);
    environment.insert("VT_TRAKWASH_DRIVER_LOG", driverLog);
    environment.insert("VT_TRAKWASH_DRIVER_BOX", waitForBox ? "1" : "0");
    environment.insert("VT_SHELL_DRY_RUN", "1");
    environment.insert("VT_SHELL_LAUNCH_LOG", env.path("launches.log"));
    // Applied last, so an entry given by the caller wins over a default of the same name above.
    for (auto it = driverSettings.constBegin(); it != driverSettings.constEnd(); ++it)
        environment.insert(it.key(), it.value());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&program, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    // The loop ends at the program's exit or after 40 seconds, whichever comes first; the state
    // check below tells the two apart.
    QTimer::singleShot(40000, &loop, &QEventLoop::quit);
    program.start(TRAKWASH_PROGRAM, QStringList());
    if (!program.waitForStarted())
    {
        QTest::qFail("the program did not start", __FILE__, __LINE__);
        return {};
    }
    loop.exec(); // serves the fake server meanwhile
    if (program.state() != QProcess::NotRunning)
    {
        // The program is ended before the driver's log is read, so the message holds everything
        // the driver wrote.
        program.kill();
        program.waitForFinished();
        // qFail() only records the failure and returns. Callers therefore have to look at
        // currentTestFailed() themselves before they use the empty list.
        QTest::qFail(
            qPrintable("the program did not end; driver saw:\n" + linesOf(driverLog).join('\n')),
            __FILE__, __LINE__);
        return {};
    }
    // A crash fails the first half of the test, and an exit with any code other than 2, even 0,
    // fails the second.
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 2)
    {
        QTest::qFail("the program did not end through its close box", __FILE__, __LINE__);
        return {};
    }
    return linesOf(driverLog);
}

// The word is read first and the two bits are added to it, so other attributes survive: 0x20
// becomes 0x26. When reading fails, nothing is written and the result is false.
bool makeHiddenSystem(const QString &path)
{
    quint32 word = 0;
    return TestVolume::ntfsWord(path, &word) && TestVolume::setNtfsWord(path, word | 0x06);
}

// An attribute word that cannot be read counts as hidden, so a check for "not hidden" passes only
// on a word really read. One bit is enough: 0x24 gives true, 0x20 false.
bool hiddenOrSystem(const QString &path)
{
    quint32 word = 0;
    return !TestVolume::ntfsWord(path, &word) || (word & 0x06) != 0;
}

} // namespace

// Each test builds its own TestEnv and starts the program anew. Qt Test runs awkwardStick() once
// for each row of awkwardStick_data(), which it finds by the name.
class TestE2e : public QObject
{
    Q_OBJECT

private slots:
    void scanOfAllFixedDisks();
    void shortcutVirusOnAnNtfsDisk();
    void awkwardStick_data();
    void awkwardStick();
};

void TestE2e::scanOfAllFixedDisks()
{
    TestEnv env;
    FakeHttpServer server;
    FakeHttpServer::Reply published;
    published.body = QByteArray(4096, '\0'); // another build than the running one
    published.contentType = "application/octet-stream";
    server.route("GET", "/Trakwash.exe", published);

    // Three kinds of drive, fixed, removable and remote, show how far each step reaches: the scan,
    // the removal of autorun files and the things left alone.
    const QString c = makeDrive(env, "C");
    const QString e = makeDrive(env, "E");
    const QString n = makeDrive(env, "N");
    // A program with a folder icon: taken wherever it lies on a fixed disk.
    const QByteArray folderIcon = ScanFixture::iconWithSignature(0x709A9772u).bitmap.pixels;
    QVERIFY(PeFixture::writeFile(c + "/Docs/Report.exe", PeFixture::programWithIcon(folderIcon)));
    QVERIFY(PeFixture::writeFile(c + "/Docs/notes.txt", "notes"));
    // The same bait as on C:, but on the removable drive; it must survive a scan of fixed disks.
    QVERIFY(PeFixture::writeFile(e + "/Photos.exe", PeFixture::programWithIcon(folderIcon)));
    for (const QString &root : {c, e, n})
        QVERIFY(PeFixture::writeFile(root + "/Autorun.inf", "[autorun]\nopen=Photos.exe\n"));
    {
        // The inner block matters: QSettings writes its changes out at the latest when it is
        // destroyed, so the values are stored before the program starts.
        QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
        settings.setValue("Drives",
                          QStringList{"C:fixed:" + c, "E:removable:" + e, "N:remote:" + n});
        // Both hosts lead to the one fake server; the checks below tell reports from the version
        // probe by their path.
        settings.setValue("DownloadHost", server.baseUrl());
        settings.setValue("ReportHost", server.baseUrl());
    }
    const QString companion = env.path("pellmor/PellmorScan");
    RegistryStore machine(RegistryStore::Machine);
    QVERIFY(machine.writeValue("SOFTWARE\\pellmor\\PellmorScan", "ExePath", companion));
    const QString noHidden = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced"
                             "\\Folder\\Hidden\\NOHIDDEN";
    // This value and the one below start out different from what is expected after the run (3
    // becomes 2, 0 becomes 0x91), so the checks cannot pass on untouched settings.
    QVERIFY(machine.writeDword(noHidden, "CheckedValue", 3));
    const QString policies = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
    QVERIFY(RegistryStore(RegistryStore::User).writeDword(policies, "NoDriveTypeAutoRun", 0));

    const QString launchLog = env.path("launches.log");
    const QStringList seen = runTrakwash(env, true);
    // The helper cannot leave this function for us. Without this return the checks below would run
    // on an empty list and bury the real cause.
    if (QTest::currentTestFailed())
        return;

    // contains() compares whole lines, so each text has to match the program's wording to the
    // character, prefix included.
    QVERIFY2(seen.contains("main:文件夹EXE病毒查杀修复工具v1.0 - Pellmor安全系列产品"),
             qPrintable(seen.join('\n')));
    // The folders keep no DOS attributes: the disk is cleaned of what rule B
    // finds, but not reported as checked.
    QVERIFY2(seen.contains("result:扫描完成。清除1病毒，1个磁盘无法读取文件属性"),
             qPrintable(seen.join('\n')));
    // The four entries are the folder Docs, Report.exe, notes.txt and Autorun.inf on C:; folders
    // count as well. The autorun file is removed too but is not counted as a virus.
    QVERIFY(seen.contains("status:已扫描4个文件，查杀1个病毒，1个磁盘无法读取文件属性。"));
    QVERIFY(seen.contains("offer:启动《Pellmor木马专杀》，检测其他威胁"));
    QVERIFY(seen.contains("idle:选择扫描目录："));
    QVERIFY(seen.contains("box:Pellmor安全|检查到专杀新版本，是否下载？"));

    // Only the fixed disk was walked; the log names what was deleted.
    QVERIFY(!QFile::exists(c + "/Docs/Report.exe"));
    QVERIFY(QFile::exists(c + "/Docs/notes.txt"));
    QVERIFY(QFile::exists(e + "/Photos.exe"));
    // The whole list is compared, so the removed autorun files must not show up in the log. Lines
    // end in CR LF and name the Windows path, not the test folder.
    QCOMPARE(linesOf(env.dataDir() + "/PellmorTools/Trakwash.log", "\r\n"),
             QStringList{"C:\\Docs\\Report.exe"});
    // The repairs: autorun files of local disks, Explorer settings.
    QVERIFY(!QFile::exists(c + "/Autorun.inf"));
    QVERIFY(!QFile::exists(e + "/Autorun.inf"));
    QVERIFY(QFile::exists(n + "/Autorun.inf"));
    quint32 value = 0;
    QVERIFY(RegistryStore(RegistryStore::Machine).readDword(noHidden, "CheckedValue", value));
    QCOMPARE(value, 2u);
    QVERIFY(RegistryStore(RegistryStore::User).readDword(policies, "NoDriveTypeAutoRun", value));
    QCOMPARE(value, 0x91u);

    // Two reports with the stored identifier, one version probe.
    QVariant id;
    QVERIFY(RegistryStore(RegistryStore::Machine).readValue("software\\pellmor", "@", id));
    // The identifier is stored as raw bytes but sent as upper-case hex: 16 bytes give the 32
    // digits checked here.
    const QString machineId = QString::fromLatin1(id.toByteArray().toHex().toUpper());
    QCOMPARE(machineId.size(), 32);
    QStringList reports;
    for (const FakeHttpServer::Request &request : server.requests("/feed/feedkb.php"))
        reports << request.query.toString();
    // Sorting makes the comparison independent of the order in which the reports arrived.
    reports.sort();
    QCOMPARE(reports, QStringList({QString("m=%1&c=9&a=3").arg(machineId),
                                   QString("m=%1&c=9&a=4").arg(machineId)}));
    // One request only: the accepted download is handed to the browser and must not be fetched by
    // the program itself.
    QCOMPARE(server.requests("/Trakwash.exe").size(), 1);

    // The companion was started from the result dialog, the download opened
    // in the browser; neither ran here (dry run).
    const QStringList launches = linesOf(launchLog);
    QCOMPARE(launches.size(), 2);
    // A launch is one line of fields parted by tabs. linesOf() drops only lines that are wholly
    // empty, so the empty fields inside a record stay.
    QVERIFY(
        launches.contains(QStringList({"", companion, "/as /update:n", "", "5", "0"}).join('\t')));
    QVERIFY(launches.contains(
        QStringList({"open", server.baseUrl() + "/Trakwash.exe", "", "", "1", "0"}).join('\t')));
}

// A disk as the user has it after the virus: folders hidden through the NTFS
// driver's attributes, a shortcut or a program of each one's name beside it.
void TestE2e::shortcutVirusOnAnNtfsDisk()
{
    TestEnv env;
    // Declared after env and therefore destroyed before it, as the volume is mounted inside env's
    // folder.
    TestVolume volume(TestVolume::Ntfs3g);
    QString why;
    // A machine that cannot mount the volume skips the test instead of failing it.
    if (!volume.mount(env.path("ntfs"), &why))
        QSKIP(qPrintable("ntfs-3g: " + why));
    const QString c = volume.root();
    for (const QString &folder : {"Photos", "我的文档", "Work"})
    {
        QVERIFY(QDir().mkpath(c + "/" + folder));
        QVERIFY(makeHiddenSystem(c + "/" + folder));
    }
    QVERIFY(PeFixture::writeFile(c + "/Photos/pic.jpg", "the user's picture"));
    QVERIFY(PeFixture::writeFile(c + "/Photos.lnk", "a shortcut to the virus"));
    QVERIFY(PeFixture::writeFile(c + "/我的文档.lnk", "a shortcut to the virus"));
    // The icon is one repeated byte, not the folder icon of the other tests, so the case rests on
    // the program bearing the name of the hidden folder Work.
    QVERIFY(PeFixture::writeFile(c + "/Work.exe",
                                 PeFixture::programWithIcon(QByteArray(32 * 32 * 4, '\x5a'))));
    // No folder is called Report, so this shortcut has nothing to imitate and must stay.
    QVERIFY(PeFixture::writeFile(c + "/Report.lnk", "the user's own shortcut"));
    QVERIFY(PeFixture::writeFile(c + "/autorun.inf", "[autorun]\nopen=Work.exe\n"));
    {
        QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
        settings.setValue("Drives", QStringList{"C:fixed:" + c});
    }

    const QStringList seen = runTrakwash(env, false);
    if (QTest::currentTestFailed())
        return;
    // Three viruses are the two shortcuts and Work.exe, three repairs are the folders shown again.
    // autorun.inf is gone as well but stands outside the count.
    QVERIFY2(seen.contains("result:扫描完成。清除3病毒，修复3个文件夹"),
             qPrintable(seen.join('\n')));
    // Nine entries: three folders, pic.jpg inside one of them, and five files at the root.
    QVERIFY2(seen.contains("status:已扫描9个文件，查杀3个病毒，修复3个文件夹。"),
             qPrintable(seen.join('\n')));
    for (const QString &gone : {"Photos.lnk", "我的文档.lnk", "Work.exe", "autorun.inf"})
        QVERIFY2(!QFile::exists(c + "/" + gone), qPrintable(gone));
    for (const QString &folder : {"Photos", "我的文档", "Work"})
        QVERIFY2(!hiddenOrSystem(c + "/" + folder), qPrintable(folder));
    QVERIFY(QFile::exists(c + "/Photos/pic.jpg"));
    QVERIFY(QFile::exists(c + "/Report.lnk"));
}

// Selects how awkwardStick() fills the stick. The two pipe cases share one branch and differ only
// in the folder that holds the pipes.
enum StickCase
{
    PipeAtRoot,
    PipeInSubfolder,
    NamesNotUtf8,
    DeepTree
};
// QTest columns carry their values in a QVariant, which needs both types declared as metatypes.
Q_DECLARE_METATYPE(StickCase)
Q_DECLARE_METATYPE(TestVolume::Kind)

void TestE2e::awkwardStick_data()
{
    // The column names have to match the variable names in the QFETCH lines of awkwardStick().
    QTest::addColumn<TestVolume::Kind>("kind");
    QTest::addColumn<StickCase>("scenario");
    QTest::addColumn<bool>("stop");
    for (TestVolume::Kind kind : {TestVolume::Folder, TestVolume::Ntfs3g})
    {
        const QString on = TestVolume::kindName(kind);
        QTest::newRow(qPrintable("pipe at the root @ " + on)) << kind << PipeAtRoot << false;
        QTest::newRow(qPrintable("pipe in a subfolder @ " + on))
            << kind << PipeInSubfolder << false;
        // Only the pipe cases have a stopped form; their big folder leaves the scan enough work to
        // be interrupted in.
        QTest::newRow(qPrintable("pipe at the root, stopped @ " + on))
            << kind << PipeAtRoot << true;
        QTest::newRow(qPrintable("pipe in a subfolder, stopped @ " + on))
            << kind << PipeInSubfolder << true;
        QTest::newRow(qPrintable("tree deeper than a path can name @ " + on))
            << kind << DeepTree << false;
    }
    // Outside the loop, for the plain folder only: NTFS stores names as UTF-16 units, not as free
    // bytes.
    QTest::newRow("names that are not UTF-8 @ mapped folder")
        << TestVolume::Folder << NamesNotUtf8 << false;
}

// A stick the user chose as the folder to scan, holding named pipes or names
// that are not UTF-8: the program never freezes, Stop answers within a
// second, and the result counts exactly what was done.
void TestE2e::awkwardStick()
{
    QFETCH(TestVolume::Kind, kind);
    QFETCH(StickCase, scenario);
    QFETCH(bool, stop);
    TestEnv env;
    TestVolume volume(kind);
    QString why;
    if (!volume.mount(env.path("stick"), &why))
        QSKIP(qPrintable(TestVolume::kindName(kind) + ": " + why));
    const QString e = QFileInfo(volume.root()).canonicalFilePath();
    // The same place in two forms: e for Qt and the settings, root as bytes for system calls and
    // names a QString cannot hold.
    const QByteArray root = QFile::encodeName(e);
    const bool ntfs = kind == TestVolume::Ntfs3g;
    const QByteArray folderIcon = ScanFixture::iconWithSignature(0x709A9772u).bitmap.pixels;
    const QByteArray program = PeFixture::programWithIcon(folderIcon);
    // Takes the name as bytes, because a QString would not keep one like "virus\xff.exe". Parent
    // folders must exist already. True means that the whole content went out in a single write.
    auto rawFile = [&](const QByteArray &relative, const QByteArray &content) {
        const int fd = ::open((root + "/" + relative).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok =
            fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    // Goes down folder by folder and asks for the last name there, so it also answers for paths
    // longer than a system call accepts. For a name at the root the list of folders is empty.
    auto existsRaw = [&](const QByteArray &relative) {
        QList<QByteArray> parts = relative.split('/');
        const QByteArray leaf = parts.takeLast();
        return DirChain(root, parts, false).exists(leaf);
    };

    // Byte paths relative to root, filled by the scenario and checked after the run: pipes must
    // still be pipes, gone must be missing, kept must be there.
    QList<QByteArray> pipes;
    QList<QByteArray> gone;
    QList<QByteArray> kept;
    // Names Qt cannot remove are removed by their bytes.
    struct RawRemover
    {
        QList<QByteArray> paths;
        ~RawRemover()
        {
            // Backwards, because the folder is listed first and rmdir() takes only an empty one.
            // Each path gets both calls; the one that does not fit its type just fails.
            for (int i = paths.size() - 1; i >= 0; --i)
            {
                ::unlink(paths.at(i).constData());
                ::rmdir(paths.at(i).constData());
            }
        }
    } remover;
    // Qt cannot remove what lies past the path limit.
    struct DeepRemover
    {
        // Stays empty except for the deep tree, and then the destructor does nothing.
        QString root;
        ~DeepRemover()
        {
            if (!root.isEmpty())
                QProcess::execute("rm", {"-rf", root});
        }
    } deepRemover;
    if (scenario == DeepTree)
    {
        QByteArray dir;
        for (int level = 1; level <= 170; ++level)
        {
            // Each level adds 27 bytes with its slash, so 170 levels make 4590, above the limit of
            // 4096 whatever the length of root.
            dir += QByteArray("level-") + QByteArray::number(level).rightJustified(3, '0') +
                   "-abcdefghijklmnop/";
            DirChain(root, dir.split('/'), true);
        }
        QVERIFY(root.size() + dir.size() > 4096);
        // Holds the deepest folder open; the files below are made relative to it, since their full
        // path would be refused as too long.
        DirChain bottom(root, dir.split('/'), false);
        QVERIFY(bottom.write("notes.txt", "the user's notes"));
        QVERIFY(bottom.write("Docs.exe", program));
        gone << dir + "Docs.exe";
        kept << dir + "notes.txt";
        // Only this volume has attributes to hide a folder with, so only here can a shortcut be
        // known by the hidden folder beside it.
        if (ntfs)
        {
            QVERIFY(::mkdirat(bottom.fd(), "Photos", 0755) == 0);
            QVERIFY(bottom.setNtfsBits("Photos", 0x06));
            QVERIFY(bottom.write("Photos.lnk", "a shortcut to the virus"));
            gone << dir + "Photos.lnk";
            // Must stay the last entry of kept: the attribute check at the end derives the
            // folder's place from kept.last().
            kept << dir + "Photos";
        }
        deepRemover.root = e + "/level-001-abcdefghijklmnop";
    }
    else if (scenario == NamesNotUtf8)
    {
        // The literal is split because a hex escape takes every hex digit that follows: in one
        // piece, the D of "Dir" would become part of \xfe.
        const QByteArray bad = "Bad\xff\xfe"
                               "Dir";
        QVERIFY(::mkdir((root + "/" + bad).constData(), 0755) == 0);
        QVERIFY(rawFile(bad + "/setup.exe", program));
        // Three bytes of a valid UTF-8 character followed by a stray one, so only part of the name
        // can be decoded.
        QVERIFY(rawFile(bad + "/\xe4\xbd\xa0\xc0.exe", program));
        QVERIFY(rawFile(bad + "/pic\xe9.jpg", "the user's picture"));
        QVERIFY(rawFile("virus\xff.exe", program));
        gone << bad + "/setup.exe" << bad + "/\xe4\xbd\xa0\xc0.exe"
             << "virus\xff.exe";
        kept << bad << bad + "/pic\xe9.jpg";
        // kept comes first and begins with the folder itself, which gives RawRemover the order it
        // relies on.
        for (const QByteArray &relative : kept + gone)
            remover.paths << root + "/" + relative;
    }
    else
    {
        // The walk meets the pipes before the big folder: the last folder of
        // a listing is walked first.
        const QByteArray dir = scenario == PipeAtRoot ? "" : "zz/";
        QVERIFY(QDir().mkpath(e + "/zz"));
        QVERIFY(QDir().mkpath(e + "/" + dir + "Photos"));
        QVERIFY(QDir().mkpath(e + "/" + dir + "Music"));
        if (ntfs)
        {
            QVERIFY(makeHiddenSystem(e + "/" + dir + "Photos"));
            QVERIFY(makeHiddenSystem(e + "/" + dir + "Music"));
        }
        QVERIFY(rawFile(dir + "Photos.lnk", "a shortcut to the virus"));
        QVERIFY(rawFile("Docs.exe", program));
        // Opening a pipe to read blocks until a writer comes. Music.exe also looks like a program
        // named after a folder, hidden on NTFS, so the scan has a reason to look into it.
        for (const QByteArray &name : {QByteArray("pipe"), QByteArray("Music.exe")})
        {
            QVERIFY(::mkfifo((root + "/" + dir + name).constData(), 0644) == 0);
            pipes << dir + name;
        }
        QVERIFY(QDir().mkpath(e + "/big"));
        const int files = ntfs ? 3000 : 8000;
        for (int i = 0; i < files; ++i)
            QVERIFY(rawFile("big/f" + QByteArray::number(i), "x"));
        // Docs.exe is known by its icon on either kind of volume. Photos.lnk is taken only where
        // the folder Photos could be hidden, and stays otherwise.
        gone << "Docs.exe";
        (ntfs ? gone : kept) << dir + "Photos.lnk";
    }
    {
        QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
        settings.setValue("Drives", QStringList{"E:removable:" + e});
    }

    QMap<QString, QString> driver{{"VT_TRAKWASH_DRIVER_FOLDER", e}};
    if (stop)
        driver.insert("VT_TRAKWASH_DRIVER_STOP_AFTER", "500");
    const QStringList seen = runTrakwash(env, false, driver);
    // A program frozen on a pipe is ended; the pipes are let go for the next row.
    for (const QByteArray &pipe : qAsConst(pipes))
    {
        // With O_NONBLOCK this open fails at once when nobody reads the pipe. A reader stuck in
        // its own open is released by it, so this has to come before the early return below.
        const int fd = ::open((root + "/" + pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    if (QTest::currentTestFailed())
        return;
    qInfo("%s", qPrintable(seen.join(" | ")));
    QVERIFY2(seen.contains("folder:E:\\"), qPrintable(seen.join('\n')));
    QString result;
    for (const QString &line : seen)
    {
        // 7 is the length of "result:". The last such line wins, and without one the text stays
        // empty and fails each comparison below.
        if (line.startsWith("result:"))
            result = line.mid(7);
    }
    if (stop)
    {
        // Without this flag a log with no answer to Stop would pass, as the loop would have
        // nothing to check.
        bool answered = false;
        for (const QString &line : seen)
        {
            if (!line.startsWith("stop-answered:"))
                continue;
            answered = true;
            QVERIFY2(line.mid(14).toInt() < 1000, qPrintable(line));
        }
        QVERIFY2(answered, qPrintable(seen.join('\n')));
        // Docs.exe is always counted. On NTFS, Photos.lnk may be counted too, depending on how far
        // the scan had come. Only the start is compared, as the rest may vary.
        QVERIFY2(result.startsWith(QStringLiteral("扫描已被用户终止。清除1病毒")) ||
                     (ntfs && result.startsWith(QStringLiteral("扫描已被用户终止。清除2病毒"))),
                 qPrintable(result));
    }
    else if (scenario == NamesNotUtf8)
    {
        QCOMPARE(result, QStringLiteral("扫描完成。清除3病毒，1个磁盘无法读取文件属性"));
    }
    else if (scenario == DeepTree)
    {
        QCOMPARE(result, ntfs ? QStringLiteral("扫描完成。清除2病毒，修复1个文件夹")
                              : QStringLiteral("扫描完成。清除1病毒，1个磁盘无法读取文件属性"));
    }
    else
    {
        // On NTFS these are Docs.exe and Photos.lnk, with Photos and Music repaired. The pipe
        // Music.exe is not counted, though it bears the name of a hidden folder.
        QCOMPARE(result, ntfs ? QStringLiteral("扫描完成。清除2病毒，修复2个文件夹")
                              : QStringLiteral("扫描完成。清除1病毒，1个磁盘无法读取文件属性"));
    }
    if (stop && scenario == PipeInSubfolder && ntfs)
        gone.removeAll("zz/Photos.lnk"); // judged before or after the stop
    for (const QByteArray &relative : qAsConst(gone))
        QVERIFY2(!existsRaw(relative), relative.constData());
    for (const QByteArray &relative : qAsConst(kept))
        QVERIFY2(existsRaw(relative), relative.constData());
    if (scenario == DeepTree && ntfs)
    {
        quint32 bits = 0;
        // The path has as many folders as slashes, 170, so mid() keeps these and drops the last
        // name, Photos.
        QVERIFY(DirChain(root, kept.last().split('/').mid(0, kept.last().count('/')), false)
                    .ntfsBits("Photos", &bits));
        QCOMPARE(bits & 0x06, 0u);
    }
    for (const QByteArray &pipe : qAsConst(pipes))
    {
        // lstat() does not open the pipe and so cannot block; the type check also catches a pipe
        // replaced by an ordinary file.
        struct stat st;
        QVERIFY2(::lstat((root + "/" + pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode),
                 pipe.constData());
    }
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included below or
// the program does not link.
QTEST_MAIN(TestE2e)
#include "test_e2e.moc"

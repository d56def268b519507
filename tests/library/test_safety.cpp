// Faults met on real library files: a full disk, a read-only library, a second writer,
// files that change between listing and import, odd names, and kill -9 in the middle
// of a change. Children are this program started again with "--child".
#include "Explorer.h"
#include "FolderSelector.h"
#include "IFolderManager.h"
#include "ILabelManager.h"
#include "LibraryFixture.h"
#include "Resource.h"
#include "Setting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// ---- child side ----------------------------------------------------------------

int gSteps = 0;
int gKillAt = 0;

int onProgress(void *)
{
    ++gSteps;
    if (gKillAt > 0 && gSteps >= gKillAt)
        raise(SIGKILL);
    return 0;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    return v.isValid() ? *static_cast<sqlite3 *const *>(v.constData()) : nullptr;
}

// Opens the library the way the library menu does, then runs one action and prints
// what the facade returned and announced, one "key value" line each.
int childMain(const QMap<QString, QString> &arg)
{
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    QTextStream out(stdout);
    const QString db = arg.value(QStringLiteral("db"));

    if (arg.value(QStringLiteral("action")) == QLatin1String("hold"))
    {
        // A second program holding the library's write lock for a while.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        other.setDatabaseName(db);
        QSqlQuery q(other);
        if (!other.open() || !q.exec(QStringLiteral("BEGIN IMMEDIATE")) ||
            !q.exec(QStringLiteral("insert into folderManager values('{held}','held')")))
            return 2;
        out << "held" << Qt::endl;
        QThread::msleep(arg.value(QStringLiteral("ms")).toULong());
        q.exec(QStringLiteral("COMMIT"));
        return 0;
    }

    const QFileInfo info(db);
    QDir parent = info.absoluteDir();
    parent.cdUp();
    Setting::instance()->setResourceDb(parent.absolutePath(), info.completeBaseName());
    if (arg.contains(QStringLiteral("busy")))
        Setting::instance()->setValue(QStringLiteral("databaseBusyTimeout"),
                                      arg.value(QStringLiteral("busy")).toInt());
    IExplorer *x = Explorer::instance();
    QString error;
    if (!x->openLibrary(db, error))
    {
        out << "open-failed " << error << Qt::endl;
        return 3;
    }
    QSqlDatabase conn = QSqlDatabase::database();
    if (arg.value(QStringLiteral("readonly")) == QLatin1String("1"))
    {
        conn.close();
        conn.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        conn.open();
    }
    int announced = 0, adding = 0, linked = 0, dustbin = 0, labelled = 0;
    QObject::connect(x, &IExplorer::resourceAdd,
                     [&](const IResourcePtrList &l) { announced += l.size(); });
    QObject::connect(x, &IExplorer::resourceAdding, [&](qulonglong n) { adding = int(n); });
    QObject::connect(x, &IExplorer::resFolderRelationAdd,
                     [&](const IResFolderRelationPtrList &l) { linked += l.size(); });
    QObject::connect(x, &IExplorer::resourceToDustbin,
                     [&](const IResourcePtrList &l) { dustbin += l.size(); });
    QObject::connect(x, &IExplorer::resLabelRelationAdd,
                     [&](const IResLabelRelationPtrList &l) { labelled += l.size(); });

    const QString folderName = arg.value(QStringLiteral("folder"));
    if (!folderName.isEmpty())
        FolderSelector::instance()->setSelectedFolders(
            x->folderManager()->foldersByName(folderName));
    QStringList paths;
    QFile list(arg.value(QStringLiteral("list")));
    if (list.open(QIODevice::ReadOnly))
        paths = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    if (const qlonglong limit = arg.value(QStringLiteral("fsize")).toLongLong())
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    gKillAt = arg.value(QStringLiteral("killat")).toInt();
    sqlite3_progress_handler(handleOf(conn), 1, onProgress, nullptr);

    const QString action = arg.value(QStringLiteral("action"));
    bool result = false;
    int returned = 0;
    if (action == QLatin1String("import"))
    {
        returned = x->addResources(paths, error).size();
        result = error.isEmpty();
    }
    else if (action == QLatin1String("dustbin"))
    {
        result = x->moveResourcesToDustbin(paths, error);
    }
    else if (action == QLatin1String("relabel"))
    {
        const QString label = arg.value(QStringLiteral("label"));
        result = x->addLabel(label, error) && x->addLabelToResources(paths, label, error);
    }
    out << "result " << int(result) << "\nreturned " << returned << "\nannounced " << announced
        << "\nadding " << adding << "\nlinked " << linked << "\ndustbin " << dustbin
        << "\nlabelled " << labelled << "\nsteps " << gSteps << "\nerror "
        << QString(error).replace(QLatin1Char('\n'), QLatin1String(" | ")) << Qt::endl;
    return 0;
}

// ---- parent side ---------------------------------------------------------------

// What a fresh connection finds in a library file.
struct Stored
{
    QString integrity;
    QStringList paths;
    QMap<QString, QString> idOfPath;
    QSet<QString> inFolder; // resource ids linked to the folder asked for
    QSet<QString> labelled; // resource ids carrying the label asked for
    QMap<QString, int> isDelete;
};

Stored readBack(const QString &db, const QString &folderName = QString(),
                const QString &labelName = QString())
{
    Stored s;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        c.setDatabaseName(db);
        c.open();
        QSqlQuery q(c);
        q.exec(QStringLiteral("PRAGMA integrity_check"));
        s.integrity = q.next() ? q.value(0).toString() : q.lastError().text();
        q.exec(QStringLiteral("select resourceId, resourcePath, isDelete from resourceMananger"));
        while (q.next())
        {
            s.paths << q.value(1).toString();
            s.idOfPath.insert(q.value(1).toString(), q.value(0).toString());
            s.isDelete.insert(q.value(1).toString(), q.value(2).toInt());
        }
        q.prepare(
            QStringLiteral("select r.resId from resFolderRelationManager r join folderManager "
                           "f on f.folderId = r.folderId where f.folderName = ?"));
        q.addBindValue(folderName);
        q.exec();
        while (q.next())
            s.inFolder.insert(q.value(0).toString());
        q.prepare(QStringLiteral("select r.resId from resLabelRelationMananger r join labelManager "
                                 "l on l.labelId = r.labelId where l.labelName = ?"));
        q.addBindValue(labelName);
        q.exec();
        while (q.next())
            s.labelled.insert(q.value(0).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return s;
}

// Thumbnail files that belong to no stored resource.
QStringList orphanThumbnails(const QString &folder, const QStringList &paths)
{
    QSet<QString> owned;
    for (const QString &p : paths)
        owned.insert(QFileInfo(Resource::thumbnailPathFor(folder, p)).fileName());
    QStringList orphans;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
    {
        if (!owned.contains(name))
            orphans << name;
    }
    return orphans;
}

} // namespace

class TestSafety : public QObject
{
    Q_OBJECT

private:
    LibraryFixture *m_lib = nullptr;
    int m_no = 0;
    QString m_db;
    QString m_media;

    IExplorer *x() { return Explorer::instance(); }

    // A new library with a folder "Show" and a label table, open in this process.
    void newLibrary()
    {
        ++m_no;
        const QString parent = m_lib->env().path(QStringLiteral("libs"));
        QDir().mkpath(parent);
        Setting::instance()->setResourceDb(parent, QStringLiteral("S%1").arg(m_no));
        m_db = Setting::instance()->resourceDbPath();
        QString error;
        QVERIFY2(x()->createLibrary(m_db, error), qPrintable(error));
        QVERIFY(x()->createFolder(QStringLiteral("Show"), 0, error));
        m_media = m_lib->env().path(QStringLiteral("media%1").arg(m_no));
        QDir().mkpath(m_media);
    }
    QStringList audioFiles(int n, const QString &prefix = QStringLiteral("clip"))
    {
        QStringList paths;
        for (int i = 0; i < n; ++i)
        {
            const QString p = QStringLiteral("%1/%2%3.mp3").arg(m_media, prefix).arg(i);
            QFile f(p);
            f.open(QIODevice::WriteOnly);
            f.write("audio data");
            paths << p;
        }
        return paths;
    }
    QString listFile(const QStringList &paths)
    {
        const QString p = m_lib->env().path(QStringLiteral("list%1.txt").arg(m_no));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(paths.join(QLatin1Char('\n')).toUtf8());
        return p;
    }
    QMap<QString, QString> runChild(QStringList args, bool *killed = nullptr)
    {
        QProcess child;
        args.prepend(QStringLiteral("db=") + m_db);
        args.prepend(QStringLiteral("--child"));
        child.start(QCoreApplication::applicationFilePath(), args);
        child.waitForFinished(60000);
        if (killed)
            *killed = child.exitStatus() == QProcess::CrashExit;
        QMap<QString, QString> out;
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split('\n'))
        {
            const int sp = line.indexOf(QLatin1Char(' '));
            if (sp > 0)
                out.insert(line.left(sp), line.mid(sp + 1));
        }
        return out;
    }
    // Every stored resource but those named is whole: in the folder, labelled when asked.
    void verifyWhole(const Stored &s, bool folder, bool label, const QStringList &except = {})
    {
        QCOMPARE(s.integrity, QStringLiteral("ok"));
        for (auto it = s.idOfPath.cbegin(); it != s.idOfPath.cend(); ++it)
        {
            if (except.contains(it.key()))
                continue;
            if (folder)
                QVERIFY2(s.inFolder.contains(it.value()), qPrintable(it.key()));
            if (label)
                QVERIFY2(s.labelled.contains(it.value()), qPrintable(it.key()));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        QSqlDatabase::database().close();
    }
    void cleanupTestCase()
    {
        FolderSelector::instance()->setSelectedFolders({});
        delete m_lib;
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        // -1: some but not all of the files; the error text must contain errorPart
        // ("*": any text, "": no error).
        QTest::addColumn<int>("expectStored");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("disk full") << "full" << -1 << "*";
        QTest::newRow("read-only library") << "readonly" << 0 << "readonly";
        QTest::newRow("second writer keeps the lock") << "locked" << 0 << "locked";
        QTest::newRow("second writer lets go") << "waits" << 40 << "";
        QTest::newRow("vanished file") << "vanished" << 10 << "skipped";
        QTest::newRow("path became a folder") << "folder" << 10 << "skipped";
        QTest::newRow("backslash in a name") << "backslash" << 1 << "";
        QTest::newRow("300-byte path") << "long" << 1 << "";
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, expectStored);
        QFETCH(QString, errorPart);
        newLibrary();
        const QString thumbs = Setting::instance()->resourceThumbnailFolder();
        QStringList args{QStringLiteral("action=import"), QStringLiteral("folder=Show")};
        QStringList paths;
        QProcess holder;
        QStringList present;
        if (fault == QLatin1String("full"))
        {
            paths = audioFiles(1500);
            args << QStringLiteral("fsize=262144");
        }
        else if (fault == QLatin1String("readonly"))
        {
            present = audioFiles(1, QStringLiteral("present"));
            QString error;
            QCOMPARE(x()->addResources(present, error).size(), 1);
            paths = audioFiles(20);
            args << QStringLiteral("readonly=1");
        }
        else if (fault == QLatin1String("locked") || fault == QLatin1String("waits"))
        {
            paths = audioFiles(40);
            const bool keeps = fault == QLatin1String("locked");
            holder.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--child"), QStringLiteral("db=") + m_db,
                          QStringLiteral("action=hold"),
                          QStringLiteral("ms=%1").arg(keeps ? 8000 : 700)});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
            args << QStringLiteral("busy=%1").arg(keeps ? 300 : 5000);
        }
        else if (fault == QLatin1String("vanished"))
        {
            paths = audioFiles(10);
            paths.insert(5, m_media + QStringLiteral("/gone.mp3"));
        }
        else if (fault == QLatin1String("folder"))
        {
            paths = audioFiles(10);
            QDir().mkpath(m_media + QStringLiteral("/now a folder.mp3"));
            paths.insert(3, m_media + QStringLiteral("/now a folder.mp3"));
        }
        else if (fault == QLatin1String("backslash"))
        {
            paths = audioFiles(1, QStringLiteral("back\\slash"));
        }
        else if (fault == QLatin1String("long"))
        {
            QString dir = m_media;
            while (dir.toUtf8().size() < 280)
                dir += QStringLiteral("/") + QString(40, QLatin1Char('n'));
            QDir().mkpath(dir);
            const QString saved = m_media;
            m_media = dir;
            paths = audioFiles(1);
            m_media = saved;
            QVERIFY(paths[0].toUtf8().size() >= 300);
        }
        args << QStringLiteral("list=") + listFile(paths);
        QSqlDatabase::database().close(); // the child is the only one at work

        const QMap<QString, QString> out = runChild(args);
        if (holder.state() != QProcess::NotRunning)
        {
            holder.kill();
            holder.waitForFinished();
        }
        QVERIFY2(out.contains(QStringLiteral("result")), qPrintable(out.value("open-failed")));
        const Stored s = readBack(m_db, QStringLiteral("Show"));
        QCOMPARE(s.integrity, QStringLiteral("ok"));
        QStringList added = s.paths;
        for (const QString &p : present)
            added.removeAll(p);
        const int stored = added.size();
        // What the call returned and announced is what a fresh connection finds.
        QCOMPARE(out.value("returned").toInt(), stored);
        QCOMPARE(out.value("announced").toInt(), stored);
        QCOMPARE(out.value("adding").toInt(), stored);
        QCOMPARE(out.value("linked").toInt(), stored);
        verifyWhole(s, true, false, present);
        QCOMPARE(orphanThumbnails(thumbs, s.paths), QStringList());
        const QString error = out.value("error");
        if (expectStored < 0)
            QVERIFY2(stored < paths.size(), qPrintable(QString::number(stored)));
        else
            QCOMPARE(stored, expectStored);
        if (errorPart.isEmpty())
            QCOMPARE(error, QString());
        else if (errorPart == QLatin1String("*"))
            QVERIFY(!error.isEmpty());
        else
            QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(out.value("result").toInt(), int(error.isEmpty()));

        if (fault == QLatin1String("backslash") || fault == QLatin1String("long"))
        {
            QCOMPARE(s.paths, paths);
            QVERIFY(QFile::exists(Resource::thumbnailPathFor(thumbs, paths[0])));
            QString e;
            QVERIFY(x()->openLibrary(m_db, e));
            QCOMPARE(x()->resourceByPath(paths[0])->name(), QFileInfo(paths[0]).fileName());
        }
        if (fault == QLatin1String("readonly"))
        {
            // The dustbin neither marks nor announces on a read-only library.
            const QMap<QString, QString> bin =
                runChild({QStringLiteral("action=dustbin"), QStringLiteral("readonly=1"),
                          QStringLiteral("list=") + listFile(present)});
            QCOMPARE(bin.value("result"), QStringLiteral("0"));
            QCOMPARE(bin.value("dustbin"), QStringLiteral("0"));
            QVERIFY2(bin.value("error").contains(QStringLiteral("readonly")),
                     qPrintable(bin.value("error")));
            QCOMPARE(readBack(m_db).isDelete.value(present[0]), 0);
        }
    }

    // kill -9 in the middle of an import into a folder and of a relabel of 4,000
    // resources, at three points each: every resource is whole or absent, and doing it
    // again completes the work.
    void killed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("at");
        for (const char *action : {"import", "relabel"})
        {
            for (double at : {0.2, 0.5, 0.85})
                QTest::newRow(QStringLiteral("%1 at %2").arg(action).arg(at).toLatin1())
                    << QString::fromLatin1(action) << at;
        }
    }
    void killed()
    {
        QFETCH(QString, action);
        QFETCH(double, at);
        newLibrary();
        const bool import = action == QLatin1String("import");
        QStringList paths;
        if (import)
        {
            paths = audioFiles(200);
        }
        else
        {
            // 4,000 stored resources, written straight into the table.
            QSqlQuery q;
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            q.prepare(QStringLiteral("insert into resourceMananger (resourceId, resourcePath, "
                                     "resourceName, isDelete) values (?, ?, ?, 0)"));
            for (int i = 0; i < 4000; ++i)
            {
                const QString p = QStringLiteral("%1/r%2.mp4").arg(m_media).arg(i);
                q.addBindValue(QStringLiteral("{r%1}").arg(i));
                q.addBindValue(p);
                q.addBindValue(QFileInfo(p).fileName());
                QVERIFY(q.exec());
                paths << p;
            }
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        const QString list = listFile(paths);
        QStringList args{QStringLiteral("action=") + action, QStringLiteral("list=") + list,
                         QStringLiteral("folder=Show"), QStringLiteral("label=live")};
        QSqlDatabase::database().close();

        // How many progress steps the whole run takes, on a copy of the file.
        const QString original = m_db;
        const QString copy = m_db + QStringLiteral(".copy.db");
        QVERIFY(QFile::copy(original, copy));
        m_db = copy;
        const QMap<QString, QString> full = runChild(args);
        m_db = original;
        const int steps = full.value("steps").toInt();
        QVERIFY2(steps > 10, qPrintable(full.value("steps")));
        bool killed = false;
        const QMap<QString, QString> out =
            runChild(args + QStringList{QStringLiteral("killat=%1").arg(int(steps * at))}, &killed);
        QVERIFY(killed);
        QVERIFY(!out.contains(QStringLiteral("result")));
        Stored s = readBack(m_db, QStringLiteral("Show"), QStringLiteral("live"));
        if (import)
        {
            verifyWhole(s, true, false);
            QVERIFY(s.paths.size() < paths.size());
        }
        else
        {
            QCOMPARE(s.integrity, QStringLiteral("ok"));
            QVERIFY(s.labelled.isEmpty()); // one transaction: nothing of it stayed
        }

        // Again, to the end.
        const QMap<QString, QString> again = runChild(args);
        QCOMPARE(again.value("result"), QStringLiteral("1"));
        s = readBack(m_db, QStringLiteral("Show"), QStringLiteral("live"));
        QCOMPARE(s.paths.size(), import ? paths.size() : 4000);
        verifyWhole(s, import, !import);
        QCOMPARE(import ? s.inFolder.size() : s.labelled.size(), paths.size());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
    {
        QGuiApplication app(argc, argv);
        QMap<QString, QString> args;
        for (int i = 2; i < argc; ++i)
        {
            const QString a = QString::fromLocal8Bit(argv[i]);
            const int eq = a.indexOf(QLatin1Char('='));
            args.insert(a.left(eq), a.mid(eq + 1));
        }
        return childMain(args);
    }
    QGuiApplication app(argc, argv);
    TestSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_safety.moc"

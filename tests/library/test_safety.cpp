// Faults met on real library files: a full disk, a read-only library, a second writer,
// files that change between listing and import, odd names, and kill -9 in the middle
// of a change. Children are this program started again with "--child".
#include "Explorer.h"
#include "FolderSelector.h"
#include "IFolderManager.h"
#include "ILabelManager.h"
#include "LibraryFixture.h"
#include "Resource.h"
#include "ThumbnailLoader.h"
#include "ICommon.h"
#include "LibraryQuery.h"
#include "LibraryUpkeep.h"
#include "Setting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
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
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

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

    if (arg.value(QStringLiteral("action")) == QLatin1String("holdremove"))
    {
        // A second program removing a label or a folder with its relations, holding
        // the write lock for a while before it commits.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        other.setDatabaseName(db);
        QSqlQuery q(other);
        const bool label = arg.value(QStringLiteral("kind")) == QLatin1String("label");
        const QString table = label ? "labelManager" : "folderManager";
        const QString relations = label ? "resLabelRelationMananger" : "resFolderRelationManager";
        const QString id = label ? "labelId" : "folderId";
        const QString name = label ? "labelName" : "folderName";
        if (!other.open() || !q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return 2;
        q.prepare(QStringLiteral("delete from %1 where %2 in (select %2 from %3 where %4 = ?)")
                      .arg(relations, id, table, name));
        q.addBindValue(arg.value(QStringLiteral("name")));
        if (!q.exec())
            return 2;
        q.prepare(QStringLiteral("delete from %1 where %2 = ?").arg(table, name));
        q.addBindValue(arg.value(QStringLiteral("name")));
        if (!q.exec())
            return 2;
        out << "held" << Qt::endl;
        QThread::msleep(arg.value(QStringLiteral("ms")).toULong());
        return q.exec(QStringLiteral("COMMIT")) ? 0 : 2;
    }

    if (arg.contains(QStringLiteral("rofs")))
    {
        // The library folder read-only: a read-only bind mount in a mount namespace of
        // this child where that is allowed, else (as root) the rights of nobody on a
        // folder without write permission, else that folder's permissions alone.
        const QByteArray folder = QFile::encodeName(arg.value(QStringLiteral("rofs")));
        QString how = QStringLiteral("permissions");
        const bool bind = arg.value(QStringLiteral("rofsby")) != QLatin1String("permissions");
        if (geteuid() == 0)
        {
            if (bind && unshare(CLONE_NEWNS) == 0 &&
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                      nullptr) == 0)
                how = QStringLiteral("bind");
            else if (setgid(65534) == 0 && setuid(65534) == 0)
                how = QStringLiteral("nobody");
            else
                return 4;
        }
        out << "rofs " << how << Qt::endl;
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
    else if (action == QLatin1String("read"))
    {
        // What a user does with a library on read-only media: list, sort, search, and
        // a change that must be refused.
        const IFolderPtr all = x->makeFolder(QString(), 1);
        auto names = [](const IResourcePtrList &list) {
            QStringList n;
            for (const IResourcePtr &r : list)
                n << r->name();
            return n.join(QLatin1Char(','));
        };
        out << "all " << x->queryResources(all, 5, QString(), 0).size() << "\nbyname "
            << names(x->queryResources(all, 5, QString(), 4)) << "\nbysize "
            << names(x->queryResources(all, 5, QString(), 1)) << "\nsearch "
            << names(x->queryResources(all, QList<int>{0}, QStringLiteral("b"), 4)) << Qt::endl;
        result = x->moveResourcesToDustbin(paths, error);
        if (result)
            result = x->addLabel(QStringLiteral("new"), error);
    }
    out << "result " << int(result) << "\nreturned " << returned << "\nannounced " << announced
        << "\nadding " << adding << "\nlinked " << linked << "\ndustbin " << dustbin
        << "\nlabelled " << labelled << "\nsteps " << gSteps << "\nerror "
        << QString(error).replace(QLatin1Char('\n'), QLatin1String(" | ")) << Qt::endl;
    // The program's own end: the event loop quits, the library is closed.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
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

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The name the version before digest-named thumbnails gave a thumbnail: the file's
// path with ":" dropped and separators as "_", "_", 16 hex digits of the SHA-1 of the
// path, "thumbnail.png".
QString previousThumbnailName(const QString &filePath)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(filePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    QString s = filePath;
    s.remove(QLatin1Char(':'));
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('_') + digest + QStringLiteral("thumbnail.png");
}

struct OldResource
{
    QString path;
    int bytes;
    QRgb colour; // of its thumbnail
};

// Writes a library as the previous version made it: its five tables exactly as that
// version created them (rollback journal, the path index, no name keys), rows as it
// stored them, and thumbnails under its names. withSize false: the form from before
// the size column, which the open adds empty.
void writePreviousVersionLibrary(const QString &dbPath, const QString &thumbnails,
                                 const QList<OldResource> &resources, bool withSize)
{
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "previous");
        c.setDatabaseName(dbPath);
        QVERIFY(c.open());
        QSqlQuery q(c);
        const QString v = QStringLiteral(" varchar[128]");
        QStringList columns{"resourceId" + v + " primary key", "resourcePath" + v,
                            "resourceName" + v, "resouceFeatureCode" + v, "resourceAddDate" + v};
        if (withSize)
            columns << "resourceSize" + v;
        columns << "resourceResolutionWidth" + v << "resourceResolutionHeight" + v
                << "isDelete" + v;
        for (const QString &statement :
             {QStringLiteral("create table resourceMananger(%1)").arg(columns.join(',')),
              QStringLiteral("create table labelManager(labelId varchar[128] primary "
                             "key,labelName varchar[128])"),
              QStringLiteral("create table resLabelRelationMananger(relationId varchar[128] "
                             "primary key,resId varchar[128],labelId varchar[128])"),
              QStringLiteral("create table folderManager(folderId varchar[128] primary "
                             "key,folderName varchar[128])"),
              QStringLiteral("create table resFolderRelationManager(relationId varchar[128] "
                             "primary key,resId varchar[128],folderId varchar[128])"),
              QStringLiteral("create index if not exists resourcePathIndex on "
                             "resourceMananger(resourcePath)")})
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        int i = 0;
        for (const OldResource &r : resources)
        {
            QString statement = withSize ? "insert into resourceMananger values(?,?,?,?,?,?,?,?,?)"
                                         : "insert into resourceMananger values(?,?,?,?,?,?,?,?)";
            q.prepare(statement);
            q.addBindValue(
                QStringLiteral("{00000000-0000-0000-0000-%1}").arg(i++, 12, 10, QChar('0')));
            q.addBindValue(r.path);
            q.addBindValue(QFileInfo(r.path).fileName());
            q.addBindValue(QStringLiteral("%1ab").arg(r.bytes));
            q.addBindValue(QStringLiteral("2026-06-01T10:00:0%1.000").arg(i));
            if (withSize)
                q.addBindValue(QString::number(r.bytes));
            q.addBindValue(QStringLiteral("640"));
            q.addBindValue(QStringLiteral("360"));
            q.addBindValue(QStringLiteral("0"));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QImage thumbnail(40, 24, QImage::Format_RGB32);
            thumbnail.fill(r.colour);
            QVERIFY(thumbnail.save(thumbnails + QLatin1Char('/') + previousThumbnailName(r.path),
                                   "PNG"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("previous"));
}

void writeBytes(const QString &path, int bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(QByteArray(bytes, 'v')), qint64(bytes));
}

// Relations whose label or folder is not stored.
int danglingRelations(const QString &db)
{
    int n = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dangling");
        c.setDatabaseName(db);
        c.open();
        QSqlQuery q(c);
        q.exec(QStringLiteral(
            "select (select count(*) from resLabelRelationMananger where labelId not in (select "
            "labelId from labelManager)) + (select count(*) from resFolderRelationManager where "
            "folderId not in (select folderId from folderManager))"));
        if (q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dangling"));
    return n;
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

    // A library the previous version made keeps every thumbnail (video thumbnails are
    // never made again) and sorts by size as the files are, also from the form before
    // the size column.
    void previousVersionLibrary_data()
    {
        QTest::addColumn<bool>("withSize");
        QTest::newRow("previous version") << true;
        QTest::newRow("before the size column") << false;
    }
    void previousVersionLibrary()
    {
        QFETCH(bool, withSize);
        ++m_no;
        const QString parent = m_lib->env().path(QStringLiteral("libs"));
        QDir().mkpath(parent);
        Setting::instance()->setResourceDb(parent, QStringLiteral("Old%1").arg(m_no));
        m_db = Setting::instance()->resourceDbPath();
        const QString thumbs = Setting::instance()->resourceThumbnailFolder();
        m_media = m_lib->env().path(QStringLiteral("media%1").arg(m_no));
        QDir().mkpath(m_media);
        QList<OldResource> old;
        for (int i = 0; i < 5; ++i)
            old << OldResource{QStringLiteral("%1/clip %2.mp4").arg(m_media).arg(i), 8979 - i,
                               qRgb(200, 10 * i, 40)};
        for (int i = 0; i < 3; ++i)
            old << OldResource{QStringLiteral("%1/still%2.png").arg(m_media).arg(i), 3000 + i,
                               qRgb(10, 200, 20 * i)};
        old << OldResource{m_media + QStringLiteral("/song.mp3"), 20000, qRgb(1, 2, 250)};
        for (const OldResource &r : old)
            writeBytes(r.path, r.bytes);
        QSqlDatabase::database().close();
        writePreviousVersionLibrary(m_db, thumbs, old, withSize);
        QCOMPARE(QDir(thumbs).entryList(QDir::Files).size(), old.size());

        QString error;
        QVERIFY2(x()->openLibrary(m_db, error), qPrintable(error));
        QVERIFY(LibraryUpkeep::instance()->wait(60000));
        for (const OldResource &r : old)
        {
            const IResourcePtr res = x()->resourceByPath(r.path);
            QVERIFY(res);
            const QImage image =
                ThumbnailLoader::load(res->thumbnailPath(), r.path, res->mediaType());
            QVERIFY2(!image.isNull(), qPrintable(r.path));
            QCOMPARE(image.pixel(3, 3), r.colour);
            QVERIFY(QFile::exists(res->thumbnailPath()));
            QVERIFY(!QFile::exists(thumbs + QLatin1Char('/') + previousThumbnailName(r.path)));
        }
        QCOMPARE(QDir(thumbs).entryList(QDir::Files).size(), old.size());

        // Biggest first, by the files.
        QList<int> sizes;
        for (const IResourcePtr &r :
             x()->queryResources(x()->makeFolder(QString(), 1), 5, QString(), 1))
            sizes << int(QFileInfo(r->path()).size());
        QList<int> expected;
        for (const OldResource &r : old)
            expected << r.bytes;
        std::sort(expected.begin(), expected.end(), std::greater<int>());
        QCOMPARE(sizes, expected);
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("select count(*) from resourceMananger where "
                                      "ifnull(resourceSize, '') = ''")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Sorting by size measures the files when the sort is made: a grown file moves up, a
    // missing one counts as 0.
    void sizeSortFollowsTheFiles()
    {
        newLibrary();
        const QStringList names{"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
        const QList<int> bytes{10, 1000, 500, 700};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i)
        {
            paths << m_media + QLatin1Char('/') + names[i];
            writeBytes(paths.last(), bytes[i]);
        }
        QString error;
        QCOMPARE(x()->addResources(paths, error).size(), 4);
        writeBytes(paths[0], 50010);
        QVERIFY(QFile::remove(paths[3]));
        auto order = [&](int sortType) {
            QStringList n;
            for (const IResourcePtr &r :
                 x()->queryResources(x()->makeFolder(QString(), 1), 5, QString(), sortType))
                n << r->name();
            return n;
        };
        QCOMPARE(order(1), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
        QCOMPARE(order(2), (QStringList{"d.mp3", "c.mp3", "b.mp3", "a.mp3"}));
    }

    // After an import ends the .db file alone holds it: a copy of that file (a backup,
    // a stick) has every row; a library left in WAL form is folded back at open.
    void dbAloneHoldsTheCommits()
    {
        newLibrary();
        const QStringList paths = audioFiles(30);
        QSqlDatabase::database().close();
        const QMap<QString, QString> out =
            runChild({QStringLiteral("action=import"), QStringLiteral("folder=Show"),
                      QStringLiteral("list=") + listFile(paths)});
        QCOMPARE(out.value("result"), QStringLiteral("1"));
        // Closed in the rollback-journal form: nothing beside the file.
        QVERIFY(!LibraryQuery::walHeader(m_db));
        QVERIFY(!QFile::exists(m_db + QStringLiteral("-wal")));
        const QString copies = m_lib->env().path(QStringLiteral("copies%1").arg(m_no));
        QDir().mkpath(copies);
        const QString copy = copies + QStringLiteral("/alone.db");
        QVERIFY(QFile::copy(m_db, copy));
        Stored s = readBack(copy, QStringLiteral("Show"));
        QCOMPARE(s.paths.size(), 30);
        QCOMPARE(s.inFolder.size(), 30);

        // A library the last version left with its commits in the -wal file.
        const QString walDb = copies + QStringLiteral("/wal.db");
        QVERIFY(QFile::copy(m_db, walDb));
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(walDb).constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw,
                              "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; insert into "
                              "resourceMananger (resourceId, resourcePath, resourceName, "
                              "isDelete) values ('{w1}', '/w/1.mp3', '1.mp3', 0), ('{w2}', "
                              "'/w/2.mp3', '2.mp3', 0);",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const QString left = copies + QStringLiteral("/left.db");
        QVERIFY(QFile::copy(walDb, left));
        QVERIFY(QFile::copy(walDb + QStringLiteral("-wal"), left + QStringLiteral("-wal")));
        sqlite3_close(raw);
        QVERIFY(QFileInfo(left + QStringLiteral("-wal")).size() > 0);
        QString error;
        QVERIFY2(x()->openLibrary(left, error), qPrintable(error));
        static_cast<Explorer *>(x())->closeLibrary();
        QVERIFY(!QFile::exists(left + QStringLiteral("-wal")));
        const QString leftAlone = copies + QStringLiteral("/left-alone.db");
        QVERIFY(QFile::copy(left, leftAlone));
        QCOMPARE(readBack(leftAlone).paths.size(), 32);

        // Switching to another library folds the one left, in the background.
        QVERIFY2(x()->openLibrary(m_db, error), qPrintable(error));
        QCOMPARE(x()->addResources(audioFiles(3, QStringLiteral("more")), error).size(), 3);
        QVERIFY2(x()->openLibrary(left, error), qPrintable(error));
        LibraryUpkeep::instance()->waitForFolds();
        QVERIFY(!LibraryQuery::walHeader(m_db));
        QVERIFY(!QFile::exists(m_db + QStringLiteral("-wal")));
        const QString switched = copies + QStringLiteral("/switched.db");
        QVERIFY(QFile::copy(m_db, switched));
        QCOMPARE(readBack(switched).paths.size(), 33);
    }

    // A SQLite file of another program is refused by open and by create, and stays byte
    // for byte as it was.
    void foreignFileIsLeftAsItWas_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("wal");
        QTest::newRow("open, rollback journal") << false << false;
        QTest::newRow("open, WAL") << false << true;
        QTest::newRow("create over it, rollback journal") << true << false;
        QTest::newRow("create over it, WAL") << true << true;
    }
    void foreignFileIsLeftAsItWas()
    {
        QFETCH(bool, create);
        QFETCH(bool, wal);
        ++m_no;
        const QString folder = m_lib->env().path(QStringLiteral("foreign%1").arg(m_no));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/notes.db");
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
            c.setDatabaseName(path);
            QVERIFY(c.open());
            QSqlQuery q(c);
            if (wal)
                QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(
                q.exec(QStringLiteral("create table notes(id integer primary key, text text)")));
            QVERIFY(q.exec(QStringLiteral("insert into notes(text) values('one'), ('two')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        const QByteArray before = bytesOf(path);
        QVERIFY(!before.isEmpty());
        QString error;
        QVERIFY(!(create ? x()->createLibrary(path, error) : x()->openLibrary(path, error)));
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(path), before);
    }

    // A library on read-only storage opens, lists, sorts and searches; a change is refused
    // with the database's error, and the file stays as it was.
    void readOnlyLibraryIsRead_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("read-only bind mount where allowed") << "bind";
        QTest::newRow("folder without write permission") << "permissions";
    }
    void readOnlyLibraryIsRead()
    {
        QFETCH(QString, by);
        newLibrary();
        QStringList paths;
        const QStringList names{"a.mp3", "b.mp3", "cb.mp3"};
        const QList<int> bytes{300, 100, 200};
        for (int i = 0; i < names.size(); ++i)
        {
            paths << m_media + QLatin1Char('/') + names[i];
            writeBytes(paths.last(), bytes[i]);
        }
        QString error;
        QCOMPARE(x()->addResources(paths, error).size(), 3);
        QSqlDatabase::database().close();
        const QString folder = Setting::instance()->resourceDbFolder();
        const QString thumbs = Setting::instance()->resourceThumbnailFolder();
        const QByteArray before = bytesOf(m_db);
        const QString list = listFile({paths[0]});
        // Readable by anyone, writable by nobody; the test's own folder traversable.
        QFile::setPermissions(m_lib->env().root(), QFile::permissions(m_lib->env().root()) |
                                                       QFile::ExeOther | QFile::ExeGroup);
        chmod(QFile::encodeName(folder).constData(), 0555);
        chmod(QFile::encodeName(thumbs).constData(), 0555);
        chmod(QFile::encodeName(m_db).constData(), 0444);
        const QMap<QString, QString> out =
            runChild({QStringLiteral("action=read"), QStringLiteral("rofs=") + folder,
                      QStringLiteral("rofsby=") + by, QStringLiteral("list=") + list});
        chmod(QFile::encodeName(m_db).constData(), 0644);
        chmod(QFile::encodeName(thumbs).constData(), 0755);
        chmod(QFile::encodeName(folder).constData(), 0755);
        qInfo("read-only by: %s", qPrintable(out.value("rofs")));
        QVERIFY2(out.contains(QStringLiteral("result")), qPrintable(out.value("open-failed")));
        QCOMPARE(out.value("all"), QStringLiteral("3"));
        QCOMPARE(out.value("byname"), QStringLiteral("a.mp3,b.mp3,cb.mp3"));
        QCOMPARE(out.value("bysize"), QStringLiteral("a.mp3,cb.mp3,b.mp3"));
        QCOMPARE(out.value("search"), QStringLiteral("b.mp3,cb.mp3"));
        QCOMPARE(out.value("result"), QStringLiteral("0"));
        QCOMPARE(out.value("dustbin"), QStringLiteral("0"));
        QVERIFY2(out.value("error").contains(QStringLiteral("readonly")),
                 qPrintable(out.value("error")));
        QCOMPARE(bytesOf(m_db), before);
    }

    // Another program removes the label (the folder) while this one relabels (imports
    // into it): no relation to the removed one stays, and the failure is told.
    void racesLeaveNoDanglingRelation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label removed during a relabel") << "label";
        QTest::newRow("folder removed during an import") << "folder";
    }
    void racesLeaveNoDanglingRelation()
    {
        QFETCH(QString, kind);
        newLibrary();
        const bool label = kind == QLatin1String("label");
        const QString name = label ? QStringLiteral("hot") : QStringLiteral("Tmp");
        const QStringList paths = audioFiles(300);
        QString error;
        if (label)
        {
            QCOMPARE(x()->addResources(paths, error).size(), 300);
            QVERIFY(x()->addLabel(name, error));
            QVERIFY(x()->addLabelToResource(paths[0], name, error));
        }
        else
        {
            QVERIFY(x()->createFolder(name, 0, error));
        }
        QSqlDatabase::database().close();
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("db=") + m_db,
                      QStringLiteral("action=holdremove"), QStringLiteral("kind=") + kind,
                      QStringLiteral("name=") + name, QStringLiteral("ms=3000")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        QStringList args{QStringLiteral("list=") + listFile(paths), QStringLiteral("busy=15000")};
        if (label)
            args << QStringLiteral("action=relabel") << QStringLiteral("label=") + name;
        else
            args << QStringLiteral("action=import") << QStringLiteral("folder=") + name;
        const QMap<QString, QString> out = runChild(args);
        QVERIFY(holder.waitForFinished(15000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(danglingRelations(m_db), 0);
        QCOMPARE(out.value("result"), QStringLiteral("0"));
        QVERIFY2(out.value("error").contains(name), qPrintable(out.value("error")));
        QCOMPARE(out.value(label ? "labelled" : "linked"), QStringLiteral("0"));
        if (!label)
            QCOMPARE(readBack(m_db).paths.size(), 300); // the files themselves are added
    }

    // Thumbnail files no resource has (left by a kill after a removal's commit) go when
    // the library opens; nothing else in or near the thumbnail folder is touched.
    void thumbnailsOfNoResourceGoAtOpen()
    {
        newLibrary();
        const QString thumbs = Setting::instance()->resourceThumbnailFolder();
        const QStringList paths = audioFiles(6);
        QString error;
        QCOMPARE(x()->addResources(paths, error).size(), 6);
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 3; ++i)
        {
            q.prepare(QStringLiteral("delete from resourceMananger where resourcePath = ?"));
            q.addBindValue(paths[i]);
            QVERIFY(q.exec());
        }
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        const QString young = thumbs + QLatin1Char('/') + QString(40, QLatin1Char('e')) +
                              QStringLiteral("thumbnail.png");
        const QString outside =
            Setting::instance()->resourceDbFolder() + QStringLiteral("/notes thumbnail.png");
        const QString below = thumbs + QStringLiteral("/sub/inner thumbnail.png");
        const QString target = m_media + QStringLiteral("/user thumbnail.png");
        const QString link = thumbs + QStringLiteral("/linkthumbnail.png");
        QDir().mkpath(thumbs + QStringLiteral("/sub"));
        for (const QString &p : {young, outside, below, target})
            writeBytes(p, 10);
        QVERIFY(QFile::link(target, link));
        const time_t hourAgo = time(nullptr) - 3600;
        const utimbuf old{hourAgo, hourAgo};
        for (const QString &p : paths)
            utime(QFile::encodeName(Resource::thumbnailPathFor(thumbs, p)).constData(), &old);
        for (const QString &p : {outside, below, target})
            utime(QFile::encodeName(p).constData(), &old);
        QSqlDatabase::database().close();

        QVERIFY2(x()->openLibrary(m_db, error), qPrintable(error));
        QVERIFY(LibraryUpkeep::instance()->wait(30000));
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(QFile::exists(Resource::thumbnailPathFor(thumbs, paths[i])), i >= 3);
        for (const QString &p : {young, outside, below, target, link})
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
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

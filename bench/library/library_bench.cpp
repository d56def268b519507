// Library scale figures. For each size a library is filled through the resource table's
// own record path with generated records (the files exist but are not probed); each
// operation runs through the library and, side by side, as the same statements on a raw
// SQLite connection:
//   <operation> <size> library <ms> raw <ms> ratio <r>x
// then the log-slope of each operation over the sizes, the transactions of a 4,000
// relabel, the import speed of real files, the time to the first screen of tiles and the
// longest GUI-thread stall while typing in the real search bar (a timer's lateness).
// Sorting by size measures every file first (one stat per resource); its raw figure does
// the same stats. Further lines: sort-change (the first screen of a new sort), library-open,
// folder-counts, dustbin-move, remove-from-folder-4000, typing-last (a typed text until
// its last result is in, after the bar's 150 ms typing pause), each beside the raw
// statements; then on the real library window
// offscreen the GUI thread's longest stall per phase:
//   gui-stall <phase> <size> max-ms <ms>
// and, where the main window is built in, its appearance with and without the library:
//   main-window <size> ms <ms> without <ms>
// Usage: library_bench [SIZE...]   (default 10000 100000)
#include "ClassificationManagerPanel.h"
#include "ClassificationManagerTreeWidget.h"
#include "ClassificationManagerView.h"
#include "ClassificationTreeItemFolder.h"
#include "DecodeOperator.h"
#include "Explorer.h"
#include "FolderSelector.h"
#include "IFolderManager.h"
#include "LibraryCounter.h"
#include "LibraryQuery.h"
#include "LibraryUpkeep.h"
#include "MRMSystem.h"
#include "ResourceDropImporter.h"
#include "ResourceManager.h"
#include "ResourceViewPanel.h"
#include "Resource.h"
#include "ResourceView.h"
#include "ResourceListWidget.h"
#include "Setting.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#ifdef VT_BENCH_MAIN_WINDOW
#include "DecodeTool.h"
#endif

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Written by countCommit() and read by main(), which sets it to zero just before the relabel. The
// value means something only between installing the hook and removing it.
int gCommits = 0;
// The search bar's pause after the last keystroke before it searches.
const int kTypingPauseMs = 150;

// SQLite calls this on the connection it is installed on, each time a transaction is about to
// commit. The return value matters: 0 lets the commit go ahead, while anything else would turn it
// into a rollback.
int countCommit(void *)
{
    ++gCommits;
    return 0;
}

// Gets at the SQLite connection beneath Qt's, which the commit hook needs. The variant's type name
// is compared before its data is cast, because the cast itself checks nothing. A driver of another
// kind gives a null pointer.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    return qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(v.constData())
                                                  : nullptr;
}

// Median of three runs, in milliseconds.
double timed(const std::function<void()> &work)
{
    // The work is run three times in a row, so it has to be repeatable: whatever it changes must
    // be put back by the work itself, or the later runs measure something else.
    QList<double> runs;
    for (int i = 0; i < 3; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        runs << double(timer.nsecsElapsed()) / 1e6;
    }
    // Sorting puts the median at index 1, so one run disturbed from outside does not count. Runs
    // of 12, 40 and 11 ms become 11, 12, 40 and the answer is 12, where the mean would be 21.
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

// The statements replayed on a raw connection, every column of every row read.
class RawConnection
{
public:
    explicit RawConnection(const QString &path)
    {
        // Opened without the create flag, so the database file has to exist already. That is why
        // main() builds the library before it makes a connection of this class.
        sqlite3_open_v2(path.toUtf8().constData(), &mDb, SQLITE_OPEN_READWRITE, nullptr);
        // The library's own connection settings.
        exec("PRAGMA mmap_size=268435456");
    }
    // sqlite3_close() refuses to close a connection that still has unfinalized statements. Whoever
    // prepares a statement here, or through db(), must therefore finalize it before this object
    // goes out of scope.
    ~RawConnection() { sqlite3_close(mDb); }

    // Prepares, binds, steps through every row and finalizes within one call, so each run pays for
    // parsing the SQL too. Returns the summed byte length of all the cells as text, or -1 when the
    // statement cannot be prepared.
    qint64 run(const ResourceSearchProcess::Statement &statement)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = statement.text.toUtf8();
        if (sqlite3_prepare_v2(mDb, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "raw prepare failed: %s\n", sqlite3_errmsg(mDb));
            return -1;
        }
        // SQLite numbers its parameters from 1 and the list counts from 0, hence i + 1. Every
        // value is bound as text whatever its variant type.
        for (int i = 0; i < statement.values.size(); ++i)
        {
            const QByteArray v = statement.values[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy. The byte array dies at the end of
            // this pass of the loop, long before the statement is stepped.
            sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            {
                // Asking for the text first makes SQLite convert the cell to UTF-8, and the byte
                // count on the next line then refers to that form. A stored 1920 counts as 4
                // bytes. The call also makes sure the cell is really read, not just the row
                // stepped over.
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
            }
        }
        sqlite3_finalize(stmt);
        return bytes;
    }
    // One stat per stored path, as the size sort does.
    qint64 statAll()
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(mDb,
                           "select resourceId, resourcePath, resourceSize from resourceMananger",
                           -1, &stmt, nullptr);
        qint64 total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            struct stat st;
            // Column 1 is the path. The stored size in column 2 is selected but not used, since
            // the total comes from the disk. A file that cannot be found adds nothing to it,
            // though its failed look-up still takes time.
            if (::stat(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)), &st) == 0)
                total += st.st_size;
        }
        sqlite3_finalize(stmt);
        return total;
    }
    qint64 count(const ResourceSearchProcess::Statement &rows)
    {
        // Wrapping the statement lets SQLite do the counting, so a single row comes back instead
        // of the whole list. The wrapper adds no parameter of its own, so the values keep their
        // positions.
        return run({QStringLiteral("select count(*) from (%1)").arg(rows.text), rows.values});
    }
    void exec(const char *sql)
    {
        if (sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw %s failed: %s\n", sql, sqlite3_errmsg(mDb));
    }
    sqlite3 *db() const { return mDb; }

private:
    sqlite3 *mDb = nullptr;
};

// One line of the results, with both times in milliseconds. Those kept in main()'s list are paired
// by operation and size for the slopes at the end, so an operation must keep the same name at
// every size.
struct Figure
{
    QString operation;
    int size;
    double library;
    double raw;
};

void gui(const char *phase, int size, double ms)
{
    std::printf("gui-stall %s %d max-ms %.1f\n", phase, size, ms);
    // Output to a pipe or file is held back in a buffer. Flushing after each line shows progress
    // during a long run and keeps the figures printed so far if a later phase crashes.
    std::fflush(stdout);
}

void print(const Figure &f)
{
    // The ratio is library time over raw time, so 12.0 against 8.0 prints 1.50x and 1.00x means
    // the library adds nothing. A raw time of zero prints 0.00x instead of dividing by it.
    std::printf("%s %d library %.1f raw %.1f ratio %.2fx\n", qPrintable(f.operation), f.size,
                f.library, f.raw, f.raw > 0 ? f.library / f.raw : 0.0);
    std::fflush(stdout);
}

// The random draws come in a fixed order: stem, the one-in-three choice, perhaps a Chinese
// character, then the suffix. The same seed therefore gives the same names. Another draw put in
// between would change every name after it.
QString generatedName(QRandomGenerator &random, int i)
{
    static const QStringList stems{"clip", "Show", "舞台", "灯光",  "背景",   "intro_",
                                   "大屏", "LED",  "sho",  "wall ", "（新）", "Ｓｈｏｗ"};
    static const QStringList suffixes{".mp4", ".png", ".mp3", ".mov", ".jpg"};
    QString name = stems[int(random.bounded(stems.size()))];
    // The number wraps at 1000, so names can repeat in a large library: 234 and 1234 both give
    // "234" after the stem. fill() puts the full index in front of the file name, which keeps the
    // paths unique.
    name += QString::number(i % 1000);
    if (random.bounded(3) == 0)
        name += QChar(0x4e00 + int(random.bounded(0x9fa5 - 0x4e00)));
    return name + suffixes[int(random.bounded(suffixes.size()))];
}

// Builds a library of n generated records: 70 % in one of ten folders, 1 % in the
// dustbin.
QStringList fill(IExplorer *explorer, const QString &media, int n)
{
    // storeRecords() is called on the concrete manager. The cast is unchecked and relies on the
    // explorer handing out a ResourceManager.
    auto *manager = static_cast<ResourceManager *>(explorer->resourceManager());
    // The seed depends on the size alone, so a given size gets the same names and recorded sizes
    // in each run of the program, and figures from two runs can be compared. The ids and dates do
    // differ.
    QRandomGenerator random(20260101u + quint32(n));
    QDir().mkpath(media);
    QStringList paths;
    QList<SqlValueMap> records;
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < n; ++i)
    {
        const QString name = generatedName(random, i);
        const QString path = QStringLiteral("%1/%2_%3").arg(media).arg(i).arg(name);
        // Creates an empty file, which is closed at once when the temporary object goes. It has to
        // exist so that the stat made for each path when sorting by size finds something.
        QFile(path).open(QIODevice::WriteOnly);
        paths << path;
        // Starting from the record of a blank Resource gives each column a value. The lines below
        // then replace only those that matter here.
        SqlValueMap record = Resource().toRecord();
        record.insert(QStringLiteral("resourceId"), QUuid::createUuid().toString());
        record.insert(QStringLiteral("resourcePath"), path);
        record.insert(QStringLiteral("resourceName"), name);
        // Each record is 997 ms later than the one before, so the dates are distinct and rise with
        // the index. 100,000 records span about 28 hours, well within the 30 days back from now.
        // The index is widened first because the product passes the int range beyond some two
        // million records.
        record.insert(QStringLiteral("resourceAddDate"), start.addMSecs(qint64(i) * 997));
        record.insert(QStringLiteral("resourceSize"), quint64(random.bounded(1u << 30)));
        record.insert(QStringLiteral("resourceResolutionWidth"), 1920);
        record.insert(QStringLiteral("resourceResolutionHeight"), 1080);
        // Indexes 0, 100, 200 and so on start in the dustbin. They end in 0, so they are members
        // of folder F0 as well. The single resources that main() moves later, 7 and 11, start
        // outside it.
        record.insert(QStringLiteral("isDelete"), i % 100 == 0);
        records << record;
    }
    QString error;
    if (!manager->storeRecords(records, error))
        std::fprintf(stderr, "records not stored: %s\n", qPrintable(error));
    QList<QStringList> members;
    for (int f = 0; f < 10; ++f)
        members << QStringList();
    for (int i = 0; i < n; ++i)
    {
        // The last digit of the index picks the folder: 23 goes to F3. Digits 7 to 9 go nowhere,
        // so 30 % of the records stay unclassified, the last three lists remain empty and only F0
        // to F6 are created below.
        if (i % 10 < 7)
            members[i % 10] << paths[i];
    }
    for (int f = 0; f < 10; ++f)
    {
        if (members[f].isEmpty())
            continue;
        const IFolderPtr folder = explorer->createFolder(QStringLiteral("F%1").arg(f), 0, error);
        explorer->addResourcesToFolder(members[f], folder->id(), error);
    }
    return paths;
}

// The longest lateness of a 5 ms timer while the work runs the event loop for ms.
double longestStall(int ms, const std::function<void(int elapsed)> &script)
{
    // The script is called after every tick, roughly each 5 ms, with the time since this clock
    // started. It has to remember for itself what it has already done, which is why the callers
    // keep a step counter or a flag.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double worst = 0;
    // A queued call can still be waiting in the application's queue when this function returns,
    // and its reference to the script may then be dead. Each call holds a share of this flag and
    // checks it before touching the script.
    auto alive = std::make_shared<bool>(true);
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The gap between two ticks less the 5 ms that were due. A tick at 40 ms followed by one
        // at 105 ms gives 105 - 40 - 5 = 60 ms during which the thread did not get round to its
        // events.
        worst = std::max(worst, double(now - last - 5));
        last = now;
        // Outside the timer's own slot: a timer is not re-entered, so work that runs the
        // event loop itself (the import's progress) would otherwise count as one stall.
        QMetaObject::invokeMethod(
            qApp,
            [alive, &script, now] {
                if (*alive)
                    script(int(now));
            },
            Qt::QueuedConnection);
    });
    tick.start();
    // The script runs inside processEvents(), so a long piece of work can carry the loop past the
    // requested time. The timer wakes it regularly, so waiting for events does not hold up the
    // check of the clock.
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    *alive = false;
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin when it is constructed, so this has to come first. A
    // platform set by the caller is kept, which allows a run on a visible screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Holds the settings, the libraries and all generated media. The whole tree is deleted when
    // main() returns.
    QTemporaryDir root;
    // Sends the user's settings to the temporary directory. Qt does not apply this to QSettings
    // objects that already exist, so it has to stand before anything that might create one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.path() + "/config");
    QApplication app(argc, argv);
    // A QSettings made without arguments takes its location from these two names. They are set
    // before the first use of the Explorer and Setting singletons below.
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {10000, 100000};

    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    QList<Figure> figures;
    for (int n : sizes)
    {
        const QString libs = root.path() + QStringLiteral("/libs");
        QDir().mkpath(libs);
        // Each size gets a library name of its own, so no size starts with records of the one
        // before. The path read back on the next line is the one that both sides open from here
        // on.
        Setting::instance()->setResourceDb(libs, QStringLiteral("Bench%1").arg(n));
        const QString dbPath = Setting::instance()->resourceDbPath();
        QString error;
        if (!explorer->createLibrary(dbPath, error))
        {
            std::fprintf(stderr, "cannot create the library: %s\n", qPrintable(error));
            return 1;
        }
        QElapsedTimer building;
        building.start();
        const QStringList paths =
            fill(explorer, root.path() + QStringLiteral("/media%1").arg(n), n);
        std::printf("build %d ms %lld\n", n, building.elapsed());
        // A second connection to the same file, so both sides read the same rows. SQLite lets only
        // one connection write at a time, so a transaction begun here must be committed or rolled
        // back before the library writes again.
        RawConnection raw(dbPath);

        const IFolderPtr all = explorer->makeFolder(QStringLiteral("所有"), 1);
        const IFolderPtr unclassified = explorer->makeFolder(QStringLiteral("未分类"), 2);
        struct Query
        {
            const char *operation;
            IFolderPtr folder;
            QList<int> types;
            QString text;
            int sortType;
        };
        const QList<Query> queries{
            {"list-all", all, {5}, QString(), 0},
            {"search-broad", all, {0}, QStringLiteral("a"), 0},
            {"sort-name", all, {5}, QString(), 4},
            {"sort-size", all, {5}, QString(), 2},
            {"unclassified", unclassified, {5}, QString(), 0},
        };
        for (const Query &q : queries)
        {
            // Built once, outside the timing. The raw figure is thus the bare SQL, while the
            // library's figure also includes composing the statement and turning rows into
            // resources.
            const ResourceSearchProcess::Statement st =
                explorer->resourceStatement(q.folder, q.types, q.text, q.sortType, true);
            Figure f{QString::fromLatin1(q.operation), n, 0, 0};
            f.library =
                timed([&] { explorer->queryResources(q.folder, q.types, q.text, q.sortType); });
            f.raw = timed([&] {
                // For these two sort types the files are measured before the rows are read, to
                // match the library's work. Of the queries above only "sort-size" gets here.
                if (q.sortType == 1 || q.sortType == 2)
                    raw.statAll();
                raw.run(st);
            });
            print(f);
            figures << f;
        }
        {
            // The first screen of a new sort, as the window asks for it.
            const ResourceSearchProcess::Statement st =
                explorer->resourceStatement(all, {5}, QVariant(), 3, false, 241);
            Figure f{QStringLiteral("sort-change"), n, 0, 0};
            f.library = timed([&] {
                // Fresh for each run, so no run starts with the rows of the one before.
                IResourcePtrList rows;
                QString e;
                ResourceManager::fromStatement(QSqlDatabase::database(), st.text, st.values, rows,
                                               e);
            });
            f.raw = timed([&] { raw.run(st); });
            print(f);
            figures << f;
        }
        {
            // Opening the library again (what runs before the window can show it), beside
            // the statements the open runs.
            Figure f{QStringLiteral("library-open"), n, 0, 0};
            f.library = timed([&] {
                QString e;
                explorer->openLibrary(dbPath, e);
            });
            // Waits for the upkeep to finish before the raw timing begins, so that nothing left
            // over from the three opens competes with it for the disk.
            LibraryUpkeep::instance()->wait();
            f.raw = timed([&] {
                // A new connection in each run, because opening the file and reading its schema
                // belongs to what is being compared.
                RawConnection again(dbPath);
                again.run(
                    {QStringLiteral("select name from sqlite_master where type = 'table'"), {}});
                again.exec("PRAGMA journal_mode=DELETE");
                // One look-up for each of the nine columns. The pattern "%%1%" becomes
                // "%resourceId%" for the first: arg() replaces only the %1, and the outer percent
                // signs remain as LIKE wildcards.
                for (const char *column :
                     {"resourceId", "resourcePath", "resourceName", "resouceFeatureCode",
                      "resourceAddDate", "resourceSize", "resourceResolutionWidth",
                      "resourceResolutionHeight", "isDelete"})
                    again.run({QStringLiteral("select sql from sqlite_master where name = ? and "
                                              "sql like ? escape '/'"),
                               {QStringLiteral("resourceMananger"),
                                QStringLiteral("%%1%").arg(QLatin1String(column))}});
                again.exec("create index if not exists resourcePathIndex on "
                           "resourceMananger(resourcePath)");
            });
            print(f);
            figures << f;
        }
        {
            // Every folder's count, as the tree shows them.
            IFolderPtrList folders{all, unclassified, explorer->makeFolder(QString(), 3)};
            folders << explorer->allFolders();
            Figure f{QStringLiteral("folder-counts"), n, 0, 0};
            f.library = timed([&] {
                for (const IFolderPtr &folder : folders)
                    explorer->countResources(folder, {5}, QVariant());
            });
            f.raw = timed([&] {
                // Unlike the list queries above, the statement is composed inside the timing here,
                // once per folder, so the raw figure contains that cost too.
                for (const IFolderPtr &folder : folders)
                    raw.count(explorer->resourceStatement(folder, {5}, QVariant(), 0, false));
            });
            print(f);
            figures << f;
        }
        {
            // One tile to the dustbin and back.
            Figure f{QStringLiteral("dustbin-move"), n, 0, 0};
            // Index 7 is not a multiple of 100, so this resource starts outside the dustbin. Each
            // run moves it in and out again and so leaves the library as it found it.
            const QString one = paths.value(7);
            f.library = timed([&] {
                explorer->moveResourcesToDustbin({one}, error);
                explorer->restoreResourcesFromDustbin({one}, error);
            });
            const QByteArray bound = one.toUtf8();
            f.raw = timed([&] {
                // Two separate transactions, one for the move and one for the return. Both are
                // committed so that the cost of writing to disk is included, and the closing "0"
                // leaves the resource out of the dustbin.
                for (const char *mark : {"1", "0"})
                {
                    raw.exec("BEGIN IMMEDIATE");
                    sqlite3_stmt *stmt = nullptr;
                    sqlite3_prepare_v2(
                        raw.db(), "update resourceMananger set isDelete=? where resourcePath=?", -1,
                        &stmt, nullptr);
                    // The marks are string literals, which outlive the statement, so SQLite may
                    // use them without a copy.
                    sqlite3_bind_text(stmt, 1, mark, -1, SQLITE_STATIC);
                    sqlite3_bind_text(stmt, 2, bound.constData(), bound.size(), SQLITE_TRANSIENT);
                    sqlite3_step(stmt);
                    sqlite3_finalize(stmt);
                    raw.exec("COMMIT");
                }
            });
            print(f);
            figures << f;
        }
        {
            // 4,000 resources out of a folder (and back in, untimed, between runs).
            const IFolderPtr folder =
                explorer->folderManager()->foldersByName(QStringLiteral("F0")).value(0);
            QStringList members;
            // Steps by ten because F0 holds exactly the indexes ending in 0. The full 4,000 need a
            // library of at least 40,000: with 10,000 records the list stops at 1,000.
            for (int i = 0; i < n && members.size() < 4000; i += 10)
                members << paths[i];
            QList<double> runs;
            for (int r = 0; r < 3; ++r)
            {
                QElapsedTimer timer;
                timer.start();
                explorer->removeResourcesFromFolder(members, folder->id(), error);
                runs << double(timer.nsecsElapsed()) / 1e6;
                // Puts the members back so that the next run again has the same relations to
                // remove. It also leaves F0 full for the raw side.
                explorer->addResourcesToFolder(members, folder->id(), error);
            }
            std::sort(runs.begin(), runs.end());
            Figure f{QStringLiteral("remove-from-folder-4000"), n, runs[1], 0};
            // The same statements on the raw connection, in one transaction, rolled back.
            const QStringList batch = members.mid(0, 500);
            QStringList marks;
            for (int i = 0; i < batch.size(); ++i)
                marks << QStringLiteral("?");
            const QString in = marks.join(QLatin1Char(','));
            QVariantList values;
            for (const QString &p : batch)
                values << p;
            // The folder id has to come first, since the condition below names folderId before the
            // list of paths and parameters are matched by position.
            QVariantList bound{folder->id()};
            bound << values;
            const QString where =
                QStringLiteral("folderId = ? and resId in (select resourceId from "
                               "resourceMananger where resourcePath in (%1))")
                    .arg(in);
            f.raw = timed([&] {
                raw.exec("BEGIN IMMEDIATE");
                for (int b = 0; b < members.size(); b += 500)
                {
                    raw.run({QStringLiteral("select resourceId, resourcePath from resourceMananger "
                                            "where resourcePath in (%1)")
                                 .arg(in),
                             values});
                    raw.run({QStringLiteral("select * from resFolderRelationManager where %1")
                                 .arg(where),
                             bound});
                    raw.run(
                        {QStringLiteral("delete from resFolderRelationManager where %1").arg(where),
                         bound});
                }
                // Brings the deleted relations back, so each run and all later measurements find
                // the folder complete.
                raw.exec("ROLLBACK");
            });
            print(f);
            figures << f;
        }
        {
            // One keystroke: the three searches of the bar merged, and the count for the tip.
            const QList<int> bar{1, 0, 2};
            const ResourceSearchProcess::Statement st =
                explorer->resourceStatement(all, bar, QStringLiteral("s"), 0, true);
            const ResourceSearchProcess::Statement allRows =
                explorer->resourceStatement(all, {5}, QVariant(), 0, false);
            // Composed here, outside the timing, from the statement that lists all rows. The raw
            // side then runs the search and this count in the same order as the library.
            const ResourceSearchProcess::Statement count{
                QStringLiteral("select count(*) from (%1)").arg(allRows.text), allRows.values};
            Figure f{QStringLiteral("keystroke"), n, 0, 0};
            f.library = timed([&] {
                explorer->queryResources(all, bar, QStringLiteral("s"), 0);
                explorer->countResources(all, {5}, QVariant());
            });
            f.raw = timed([&] {
                raw.run(st);
                raw.run(count);
            });
            print(f);
            figures << f;
        }
        {
            // Relabelling 4,000 resources: one transaction.
            const QStringList some = paths.mid(0, 4000);
            // The label is made before the hook is installed, so whatever it commits is not
            // counted as part of the relabel.
            explorer->addLabel(QStringLiteral("bench"), error);
            // A commit hook belongs to one connection. Only commits on Qt's default connection are
            // counted, and the raw connection's work never shows up in the number.
            sqlite3_commit_hook(handleOf(QSqlDatabase::database()), countCommit, nullptr);
            gCommits = 0;
            QElapsedTimer timer;
            timer.start();
            explorer->addLabelToResources(some, QStringLiteral("bench"), error);
            // Timed once rather than as a median of three, because a second run would meet
            // resources that already carry the label.
            Figure f{QStringLiteral("relabel-4000"), n, double(timer.nsecsElapsed()) / 1e6, 0};
            const int commits = gCommits;
            sqlite3_commit_hook(handleOf(QSqlDatabase::database()), nullptr, nullptr);
            // The same look-ups and inserts on the raw connection, in one transaction.
            QElapsedTimer rawTimer;
            rawTimer.start();
            raw.exec("BEGIN IMMEDIATE");
            // Prepared once and reused for every path: bind, step, reset. Without the reset a
            // statement that has been stepped would not accept new values.
            sqlite3_stmt *find = nullptr, *exists = nullptr, *insert = nullptr;
            sqlite3_prepare_v2(raw.db(), "select * from resourceMananger where resourcePath=?", -1,
                               &find, nullptr);
            sqlite3_prepare_v2(raw.db(),
                               "select * from resLabelRelationMananger where resId=? and labelId=?",
                               -1, &exists, nullptr);
            sqlite3_prepare_v2(raw.db(), "insert into resLabelRelationMananger values(?,?,?)", -1,
                               &insert, nullptr);
            for (const QString &p : some)
            {
                const QByteArray path = p.toUtf8();
                sqlite3_bind_text(find, 1, path.constData(), path.size(), SQLITE_TRANSIENT);
                sqlite3_step(find);
                // The id is copied into its own array here because the text belongs to the
                // statement and is gone after the reset on the next line.
                const QByteArray id(reinterpret_cast<const char *>(sqlite3_column_text(find, 0)));
                sqlite3_reset(find);
                sqlite3_bind_text(exists, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
                // A made-up label id, used only on the raw side. The rollback below removes every
                // row that carries it.
                sqlite3_bind_text(exists, 2, "{raw}", -1, SQLITE_STATIC);
                sqlite3_step(exists);
                sqlite3_reset(exists);
                const QByteArray rel = QUuid::createUuid().toByteArray();
                sqlite3_bind_text(insert, 1, rel.constData(), rel.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, id.constData(), id.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, "{raw}", -1, SQLITE_STATIC);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(find);
            sqlite3_finalize(exists);
            sqlite3_finalize(insert);
            raw.exec("ROLLBACK");
            f.raw = double(rawTimer.nsecsElapsed()) / 1e6;
            print(f);
            figures << f;
            std::printf("relabel-4000 %d transactions %d\n", n, commits);
        }
        {
            // Import of real files: probed, thumbnails made.
            const QString media = root.path() + QStringLiteral("/import%1").arg(n);
            QDir().mkpath(media);
            QStringList files;
            for (int i = 0; i < 500; ++i)
            {
                const QString p = QStringLiteral("%1/track_%2.mp3").arg(media).arg(i);
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                // Each file is one byte longer than the one before, so no two have the same
                // content.
                f.write(QByteArray(2048 + i, char(0xff)));
                files << p;
            }
            QElapsedTimer timer;
            timer.start();
            // What is added here stays in the library, so the phases below run on slightly more
            // records than the size in their output lines.
            const int added = explorer->addResources(files, error).size();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            std::printf("import %d files %d ms %.1f per-file %.2f\n", n, added, ms, ms / added);
        }
        {
            // The full library window offscreen, phase by phase.
            DecodeOperator::instance()->setLoginState(true);
            // Closes the default connection so that the first phase starts from a library that is
            // not open, as at a program start.
            QSqlDatabase::database().close();
            MRMSystem *window = nullptr;
            // The window is made from inside the running event loop, once 100 ms have passed.
            // Built before the loop, its cost would not show as a late tick. The pointer doubles
            // as the mark that this has been done.
            gui("first-screen", n, longestStall(2500, [&](int elapsed) {
                    if (window || elapsed < 100)
                        return;
                    explorer->openLibrary(dbPath, error);
                    FolderSelector::instance()->setSelectedFolders({all});
                    window = new MRMSystem;
                    window->resize(1600, 900);
                    window->show();
                }));
            // Opening the library again through the open window (the library menu).
            bool opened = false;
            gui("open", n, longestStall(2500, [&](int elapsed) {
                    if (!opened && elapsed >= 100)
                    {
                        // Set before the library is opened, not after: if the call runs the event
                        // loop itself, further ticks arrive meanwhile and would open it a second
                        // time.
                        opened = true;
                        explorer->openLibrary(dbPath, error);
                    }
                }));
            LibraryUpkeep::instance()->wait();
            int step = 0;
            const QStringList typed{"s", "sh", "sho", "show", ""};
            QLineEdit *bar = window->resourceViewPanel()->searchLineEdit();
            gui("typing", n, longestStall(4000, [&](int elapsed) {
                    // The four texts follow at 0, 250, 500 and 750 ms, further apart than the
                    // bar's 150 ms pause, so each can start its own search. The clearing comes at
                    // 4 x 250 + 400 = 1400 ms, which leaves over two seconds for the full list to
                    // return.
                    if (step < typed.size() && elapsed >= 250 * step + (step == 4 ? 400 : 0))
                        bar->setText(typed[step++]);
                }));
            const QList<int> sorts{4, 3, 1, 2, 0};
            step = 0;
            gui("sort-change", n, longestStall(1000 * sorts.size(), [&](int elapsed) {
                    // One change per second, at 100, 1100, 2100 ms and so on. The fifth comes at
                    // 4100 ms and the phase ends at 5000, so each new order has about 900 ms to
                    // appear.
                    if (step < sorts.size() && elapsed >= 1000 * step + 100)
                        Setting::instance()->setSortType(sorts[step++]);
                }));
            ClassificationManagerView *tree = window->classificationPanel()->view();
            // Ends on the item for all resources, so the phases below work with the whole library
            // shown and not with the dustbin.
            const QList<ClassificationTreeItemFolder *> clicks{
                tree->unclassifiedItem(), tree->dustbinItem(), tree->allItem()};
            step = 0;
            gui("folder-click", n, longestStall(1000 * clicks.size(), [&](int elapsed) {
                    if (step < clicks.size() && elapsed >= 1000 * step + 100)
                        tree->treeWidget()->setCurrentItem(clicks[step++]);
                }));
            step = 0;
            gui("dustbin-move", n, longestStall(3000, [&](int elapsed) {
                    if (step == 0 && elapsed >= 100)
                        explorer->moveResourcesToDustbin({paths.value(11)}, error), ++step;
                    else if (step == 1 && elapsed >= 1500)
                        explorer->restoreResourcesFromDustbin({paths.value(11)}, error), ++step;
                }));
            const QString media = root.path() + QStringLiteral("/window-import%1").arg(n);
            QDir().mkpath(media);
            QStringList files;
            for (int i = 0; i < 300; ++i)
            {
                const QString p = QStringLiteral("%1/song_%2.mp3").arg(media).arg(i);
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(4096 + i, char(0xff)));
                files << p;
            }
            bool imported = false;
            gui("import", n, longestStall(2500, [&](int elapsed) {
                    if (!imported && elapsed >= 100)
                    {
                        // Has to be set first: the import runs the event loop for its progress,
                        // ticks keep coming during it, and each would otherwise start the same
                        // import again.
                        imported = true;
                        ResourceDropImporter::addReporting(files, window);
                    }
                }));
            // Lets counting that is still under way finish before the window is deleted and the
            // next measurement begins.
            LibraryCounter::instance()->waitIdle();
            delete window;
            FolderSelector::instance()->setSelectedFolders({});
            DecodeOperator::instance()->setLoginState(false);
        }
        {
            // Typing until the last result is in: the text typed, then the time until the
            // search thread has delivered its complete result.
            auto *panel = new ResourceViewPanel;
            FolderSelector::instance()->setSelectedFolders({all});
            panel->resize(1280, 800);
            panel->show();
            QApplication::processEvents();
            bool done = false;
            // The lambda refers to the local flag. Deleting the panel at the end of this block
            // ends the connection before the flag goes out of scope.
            QObject::connect(panel, &ResourceViewPanel::searchShown, [&] { done = true; });
            QList<double> runs;
            for (const char *text : {"sh", "灯光", "clip1"})
            {
                done = false;
                QElapsedTimer timer;
                timer.start();
                panel->searchLineEdit()->setText(QString::fromUtf8(text));
                // Gives up after two minutes, so a result that never arrives cannot hang the whole
                // run.
                while (!done && timer.elapsed() < 120000)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
                // Not counting the pause the bar waits for before it searches.
                runs << double(timer.nsecsElapsed()) / 1e6 - kTypingPauseMs;
            }
            // The three runs are three different texts, so this is the median over texts and not
            // over repetitions. The raw side below searches for the same three.
            std::sort(runs.begin(), runs.end());
            Figure f{QStringLiteral("typing-last"), n, runs[1], 0};
            const QList<int> bar{1, 0, 2};
            QList<double> rawRuns;
            for (const char *text : {"sh", "灯光", "clip1"})
            {
                QElapsedTimer timer;
                timer.start();
                raw.run(explorer->resourceStatement(all, bar, QString::fromUtf8(text), 0, true));
                rawRuns << double(timer.nsecsElapsed()) / 1e6;
            }
            std::sort(rawRuns.begin(), rawRuns.end());
            f.raw = rawRuns[1];
            print(f);
            delete panel;
            FolderSelector::instance()->setSelectedFolders({});
        }
#ifdef VT_BENCH_MAIN_WINDOW
        // The web engine's browser process refuses to start as root while its sandbox is on.
        // Skipping the measurement lets the rest of the run go on.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        {
            std::printf("main-window %d skipped: as root the web engine needs "
                        "QTWEBENGINE_DISABLE_SANDBOX=1\n",
                        n);
        }
        else
        {
            // The main window after "use directly" (nobody logged in), with this library
            // configured and with none.
            DecodeOperator::instance()->setLoginState(false);
            QSqlDatabase::database().close();
            // Covers building the window, showing it and one pass of the event loop. Deletion
            // comes after the time is taken, and the last pass works off what it leaves in the
            // queue so that the next call does not pay for it.
            auto appear = [&] {
                QElapsedTimer timer;
                timer.start();
                auto *w = new DecodeTool;
                w->show();
                QApplication::processEvents();
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                delete w;
                QApplication::processEvents();
                return ms;
            };
            QList<double> with, without;
            for (int r = 0; r < 3; ++r)
            {
                // Nothing in this program creates that directory, so no library can be opened
                // there. The two cases alternate, so that a machine growing slower or faster
                // affects both alike. The real path comes last and is the one left in the
                // settings.
                static_cast<Setting *>(Setting::instance())
                    ->setResourceDbPath(root.path() + QStringLiteral("/none/x.db"));
                without << appear();
                static_cast<Setting *>(Setting::instance())->setResourceDbPath(dbPath);
                with << appear();
            }
            std::sort(with.begin(), with.end());
            std::sort(without.begin(), without.end());
            std::printf("main-window %d ms %.1f without %.1f\n", n, with[1], without[1]);
            QString e;
            // The connection was closed before these measurements, and the block below needs the
            // library open.
            explorer->openLibrary(dbPath, e);
        }
#endif
        {
            // The real page: first screen of tiles, then typing four letters and clearing.
            FolderSelector::instance()->setSelectedFolders({all});
            QElapsedTimer timer;
            timer.start();
            auto *panel = new ResourceViewPanel;
            // Building the page alone. The same clock runs on, so the first-screen time further
            // down includes this part.
            const double made = double(timer.nsecsElapsed()) / 1e6;
            panel->resize(1280, 800);
            panel->show();
            // The first screen comes from the search thread.
            while (panel->resourceView()->listWidget()->count() == 0 && timer.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const double firstScreen = double(timer.nsecsElapsed()) / 1e6;
            std::printf("first-screen %d ms %.1f tiles %d (page made in %.1f ms)\n", n, firstScreen,
                        panel->resourceView()->listWidget()->count(), made);
            int step = 0;
            const QStringList typed{"s", "sh", "sho", "show", ""};
            // The same typing schedule as in the library window, but on the page by itself.
            // Comparing the two shows what the rest of the window adds.
            const double stall = longestStall(4000, [&](int elapsed) {
                if (step < typed.size() && elapsed >= 250 * step + (step == 4 ? 400 : 0))
                    panel->searchLineEdit()->setText(typed[step++]);
            });
            std::printf("typing-stall %d max-ms %.1f shown %d\n", n, stall,
                        panel->resourceView()->resources().size());
            delete panel;
            FolderSelector::instance()->setSelectedFolders({});
        }
        std::fflush(stdout);
    }
    if (sizes.size() >= 2)
    {
        // Only the first and the last size given are compared, and sizes between them have no part
        // in the slope. For 10,000 and 100,000 this is ln 10, about 2.30.
        const double span = std::log(double(sizes.last()) / sizes.first());
        for (const Figure &first : figures)
        {
            if (first.size != sizes.first())
                continue;
            for (const Figure &last : figures)
            {
                // Pairs the two figures of the same operation; the times at the first size must be
                // above zero because they are divided by. With ten times the records, 20 ms
                // growing to 200 gives a slope of 1.00, in step with the size, and 20 ms growing
                // to 40 gives 0.30.
                if (last.size == sizes.last() && last.operation == first.operation &&
                    first.library > 0 && first.raw > 0)
                    std::printf("slope %s library %.2f raw %.2f\n", qPrintable(first.operation),
                                std::log(last.library / first.library) / span,
                                std::log(last.raw / first.raw) / span);
            }
        }
    }
    return 0;
}

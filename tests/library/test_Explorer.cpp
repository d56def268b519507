/*
 * Drives the library facade against real SQLite files and checks both what ends up stored and the
 * exact order of the signals it emits. Each test starts on a new library made by init(), so its
 * record counts begin at zero. A test usually prepares its records first and only then builds an
 * ExplorerLog, which keeps the signals of the preparation out of the comparison. The facade,
 * Setting, the folder selection and the default database connection are shared by the whole
 * process and outlive a single test.
 */
#include "Explorer.h"
#include "FolderSelector.h"
#include "IFolderManager.h"
#include "ILabelManager.h"
#include "IResFolderRelationManager.h"
#include "IResLabelRelationManager.h"
#include "LibraryFixture.h"
#include "Setting.h"
#include "SqlRecorder.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

// Writes down every signal of the facade, in order, with the sizes it carries.
class ExplorerLog : public QObject
{
public:
    // Entries read like "resourceAdd(2)" for a signal with a size and "folderNameChanged" for one
    // without. Tests compare the whole list, so an extra, missing or reordered signal fails them.
    QStringList events;
    // Only signals emitted after construction are seen. Passing this as context ties the
    // connections to the log, so they end when it goes out of scope while the facade lives on for
    // the next test.
    explicit ExplorerLog(IExplorer *e)
    {
        // The generic parameter lets one helper serve every list type. The inner lambda copies
        // this and the name pointer, so it stays valid after the constructor has returned; the
        // names are string literals.
        auto list = [this](const char *name) {
            return [this, name](const auto &l) {
                events << QStringLiteral("%1(%2)").arg(name).arg(l.size());
            };
        };
        // Here the number is the signal's own argument and not a list size, so "Adding(2)" means
        // that the signal carried the value 2.
        auto count = [this](const char *name) {
            return
                [this, name](qulonglong n) { events << QStringLiteral("%1(%2)").arg(name).arg(n); };
        };
        // Both arguments are dropped and the entry has no parentheses; a test that cares about the
        // new value reads it back from the facade.
        auto one = [this](const char *name) {
            return
                [this, name](const auto &, const auto &) { events << QString::fromLatin1(name); };
        };
        connect(e, &IExplorer::dbReplace, this, [this] { events << QStringLiteral("dbReplace"); });
        connect(e, &IExplorer::resourceAdd, this, list("resourceAdd"));
        connect(e, &IExplorer::resourceRemove, this, list("resourceRemove"));
        connect(e, &IExplorer::resourceNameChanged, this, one("resourceNameChanged"));
        connect(e, &IExplorer::resourceDeleteStateChanged, this, one("resourceDeleteStateChanged"));
        connect(e, &IExplorer::resourceToDustbin, this, list("resourceToDustbin"));
        connect(e, &IExplorer::resourceFromDustbin, this, list("resourceFromDustbin"));
        connect(e, &IExplorer::labelAdd, this, list("labelAdd"));
        connect(e, &IExplorer::labelRemove, this, list("labelRemove"));
        connect(e, &IExplorer::labelNameChanged, this, one("labelNameChanged"));
        connect(e, &IExplorer::resLabelRelationAdd, this, list("resLabelRelationAdd"));
        connect(e, &IExplorer::resLabelRelationRemove, this, list("resLabelRelationRemove"));
        connect(e, &IExplorer::folderAdd, this, list("folderAdd"));
        connect(e, &IExplorer::folderRemove, this, list("folderRemove"));
        connect(e, &IExplorer::folderNameChanged, this, one("folderNameChanged"));
        connect(e, &IExplorer::resFolderRelationAdd, this, list("resFolderRelationAdd"));
        connect(e, &IExplorer::resFolderRelationRemove, this, list("resFolderRelationRemove"));
        connect(e, &IExplorer::resSelectChanged, this, list("resSelectChanged"));
        connect(e, &IExplorer::folderSelectChanged, this, list("folderSelectChanged"));
        // The three progress signals are logged under short names, and the expected lists must use
        // "Begin", "Adding" and "Finished" as well.
        connect(e, &IExplorer::resourceAddBegin, this, count("Begin"));
        connect(e, &IExplorer::resourceAdding, this, count("Adding"));
        connect(e, &IExplorer::resourceAddFinished, this, count("Finished"));
    }
};

class TestExplorer : public QObject
{
    Q_OBJECT

private:
    // One fixture serves all tests, from initTestCase() to cleanupTestCase(). Files written by one
    // test are therefore still there for the next, which is why m_no goes into their names.
    LibraryFixture *m_lib = nullptr;
    IExplorer *x() { return Explorer::instance(); }
    // Number of the current test, raised by init() before the body runs. The first test works with
    // library "X1" and files under "media1/".
    int m_no = 0;

    // The same name gives a different path in each test: in the third one, "a.mp3" becomes
    // "media3/a.mp3". The content is the same four bytes whatever the suffix, so these tests
    // depend on paths and names and not on media data.
    QString file(const QString &name)
    {
        return m_lib->env().writeFile(QStringLiteral("media%1/%2").arg(m_no).arg(name), "data");
    }
    // Lays out the paths in Setting first, because createLibrary() is then given the path that
    // Setting derives from the folder and the name. The parent folder has to exist by then, as
    // creation in a missing folder fails.
    bool newLibrary(const QString &name)
    {
        const QString parent = m_lib->env().path(QStringLiteral("libs"));
        QDir().mkpath(parent);
        Setting::instance()->setResourceDb(parent, name);
        QString error;
        const bool ok = x()->createLibrary(Setting::instance()->resourceDbPath(), error);
        // The callers only verify the returned bool, so the reason would be lost if it were not
        // printed here.
        if (!ok)
            qWarning() << error;
        return ok;
    }
    // Keeps the order of the list, so a comparison of two results also checks how they were
    // sorted.
    static QStringList ids(const IResourcePtrList &list)
    {
        QStringList out;
        for (const IResourcePtr &r : list)
            out << r->resourceId();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        // database() opens the default connection if it is not open yet, and close() then leaves
        // it closed either way. The first library the tests work on is thus the one that init()
        // creates through the facade.
        QSqlDatabase::database().close();
    }
    void cleanupTestCase() { delete m_lib; }
    // Runs before every test function; if its check fails, QtTest skips that function. The number
    // must rise before it is used in the library name, and the selection is emptied because
    // addResources() files new resources into the selected folders.
    void init()
    {
        ++m_no;
        FolderSelector::instance()->setSelectedFolders({});
        QVERIFY(newLibrary(QStringLiteral("X%1").arg(m_no)));
    }

    void createLibraryMakesTheTables()
    {
        ExplorerLog log(x());
        const QString parent = m_lib->env().path(QStringLiteral("created"));
        QDir().mkpath(parent);
        const QString db = parent + QStringLiteral("/new.db");
        QString error;
        QVERIFY(x()->createLibrary(db, error));
        QCOMPARE(log.events, QStringList{"dbReplace"});
        QVERIFY(x()->isLibraryOpen());
        // A query without a connection argument uses the default connection, so this looks into
        // the library that the facade has just opened.
        QSqlQuery q;
        QVERIFY(q.exec(
            QStringLiteral("select name from sqlite_master where type = 'table' order by name")));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        // The names are spelled as they are in the database. SQLite compares them byte by byte,
        // with capitals before small letters, so "resF" and "resL" come before "reso".
        QCOMPARE(tables,
                 (QStringList{"folderManager", "labelManager", "resFolderRelationManager",
                              "resLabelRelationMananger", "resourceMananger", "resourceNameKey"}));
        // On an existing library nothing changes.
        SqlRecorder rec;
        QVERIFY(x()->createLibrary(db, error));
        // The second call succeeds and is announced like the first, so listeners must cope with a
        // dbReplace for the library they already show.
        QCOMPARE(log.events, (QStringList{"dbReplace", "dbReplace"}));
    }

    void failedCreateKeepsThePreviousLibrary()
    {
        // These values are taken before Setting is pointed at the new library. The test never puts
        // them back itself, so the comparisons at the end hold only if the failed createLibrary()
        // does.
        const QString dbPath = Setting::instance()->resourceDbPath();
        const QString folder = Setting::instance()->resourceDbFolder();
        const QString a = file(QStringLiteral("a.mp3"));
        QString error;
        QCOMPARE(x()->addResources({a}, error).size(), 1);
        ExplorerLog log(x());
        // The create dialog lays out the new library first, in a folder that is gone.
        Setting::instance()->setResourceDb(m_lib->env().path(QStringLiteral("gone/deeper")),
                                           QStringLiteral("Lost"));
        // Emptied so that the text checked after the call can only come from that call.
        error.clear();
        QVERIFY(!x()->createLibrary(Setting::instance()->resourceDbPath(), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(log.events.isEmpty());
        QVERIFY(x()->isLibraryOpen());
        // Finding the resource shows that the old database still answers; an open connection alone
        // would not prove that.
        QVERIFY(x()->resourceByPath(a));
        QCOMPARE(Setting::instance()->resourceDbPath(), dbPath);
        QCOMPARE(Setting::instance()->resourceDbFolder(), folder);
        // value(0) gives an empty string for an empty list, so a lost history shows up as a failed
        // comparison and not as an assertion inside QList.
        QCOMPARE(Setting::instance()->recentlyDbPathList().value(0), dbPath);
        QVERIFY(!Setting::instance()
                     ->recentlyDbPathList()
                     .join(QLatin1Char('|'))
                     .contains(QStringLiteral("Lost")));

        // Opening a file without a resource table also leaves the open library alone.
        const QString empty = m_lib->env().path(QStringLiteral("plain.db"));
        // plain.db is only a path here; no step of this test writes library tables to it.
        QVERIFY(!x()->openLibrary(empty, error));
        QVERIFY(log.events.isEmpty());
        QVERIFY(x()->resourceByPath(a));
    }

    // The counterpart of the test above, with no earlier library to fall back on: after a failure
    // the facade has to report itself closed and return an empty list. A null path must end the
    // same way as an unreachable folder.
    void failedCreateWithNothingOpen()
    {
        // The second argument keeps database() from opening the connection while fetching it.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        ExplorerLog log(x());
        QString error;
        QVERIFY(
            !x()->createLibrary(m_lib->env().root() + QStringLiteral("/no/such/dir/x.db"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(log.events.isEmpty());
        QVERIFY(!x()->isLibraryOpen());
        QVERIFY(x()->allResources().isEmpty());
        QVERIFY(!x()->createLibrary(QString(), error));
        QVERIFY(!x()->isLibraryOpen());
    }

    // Builds a library by hand with just two columns in its resource table, then opens it through
    // the facade, which has to add the others.
    void openLibraryAddsMissingColumns()
    {
        const QString db = m_lib->env().path(QStringLiteral("old%1.db").arg(m_no));
        {
            // A connection with its own name leaves the default one, which the facade uses,
            // untouched.
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            other.setDatabaseName(db);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("create table resourceMananger(resourceId varchar[128] "
                                          "primary key,resourcePath varchar[128])")));
        }
        // Must come after the inner block: the query and the connection object have to be
        // destroyed first, or Qt warns that the connection is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        ExplorerLog log(x());
        QString error;
        QVERIFY2(x()->openLibrary(db, error), qPrintable(error));
        QCOMPARE(log.events, QStringList{"dbReplace"});
        QSqlQuery q;
        // The table holds no rows, so the result says nothing; the point is that SQLite rejects
        // the statement if either column is missing.
        QVERIFY(
            q.exec(QStringLiteral("select isDelete, resouceFeatureCode from resourceMananger")));
    }

    // Resource b is already in the library, so of the three paths only a and c are new. Begin
    // counts the paths passed in (3), while Adding, resourceAdd and Finished count the resources
    // really added (2).
    void addResourcesNotices()
    {
        const QString a = file(QStringLiteral("a.mp3"));
        const QString b = file(QStringLiteral("b.pdf"));
        const QString c = file(QStringLiteral("c.docx"));
        QString error;
        QCOMPARE(x()->addResources({b}, error).size(), 1);
        ExplorerLog log(x());
        const IResourcePtrList added = x()->addResources({a, b, c}, error);
        QCOMPARE(added.size(), 2);
        QCOMPARE(log.events, (QStringList{"Begin(3)", "Adding(1)", "Adding(2)", "resourceAdd(2)",
                                          "Finished(2)"}));
        log.events.clear();
        QVERIFY(x()->addResources({}, error).isEmpty());
        // Empty input still produces the Begin and Finished pair, so a progress display gets its
        // end, but no resourceAdd with an empty list.
        QCOMPARE(log.events, (QStringList{"Begin(0)", "Finished(0)"}));
    }

    // Two folders are selected, one stored by createFolder() and one merely built by makeFolder().
    // Only the stored one receives the new resources.
    void addedResourcesGoIntoSelectedStoredFolders()
    {
        QString error;
        const IFolderPtr stored = x()->createFolder(QStringLiteral("Show"), 0, error);
        const IFolderPtr all = x()->makeFolder(QStringLiteral("所有"), 1);
        FolderSelector::instance()->setSelectedFolders({stored, all});
        ExplorerLog log(x());
        x()->addResources({file(QStringLiteral("a.mp3")), file(QStringLiteral("b.mp3"))}, error);
        // The relations of both files are announced together, after the resources exist and before
        // Finished, so a listener that waits for Finished finds the folders already filled.
        QCOMPARE(log.events, (QStringList{"Begin(2)", "Adding(1)", "Adding(2)", "resourceAdd(2)",
                                          "resFolderRelationAdd(2)", "Finished(2)"}));
        QCOMPARE(x()->resFolderRelationManager()->relationsByFolderId(stored->id()).size(), 2);
        // Two files in one folder make 2 relations; had the second folder been filled too, the
        // total would be 4.
        QCOMPARE(x()->resFolderRelationManager()->relationCount(), 2);
        FolderSelector::instance()->setSelectedFolders({});
    }

    // Resource a gets two labels and other gets one, and both go into three folders, which makes 3
    // label relations and 6 folder relations before the removal.
    void removeCascades()
    {
        QString error;
        const QString a = file(QStringLiteral("a.mp3"));
        const QString other = file(QStringLiteral("other.mp3"));
        x()->addResources({a, other}, error);
        for (const char *label : {"red", "blue"})
        {
            QVERIFY(x()->addLabel(QString::fromLatin1(label), error));
            QVERIFY(x()->addLabelToResource(a, QString::fromLatin1(label), error));
        }
        x()->addLabelToResource(other, QStringLiteral("red"), error);
        for (int i = 0; i < 3; ++i)
        {
            const IFolderPtr f = x()->createFolder(QStringLiteral("F%1").arg(i), 0, error);
            QVERIFY(x()->addResourcesToFolder({a, other}, f->id(), error));
        }
        ExplorerLog log(x());
        QVERIFY(x()->removeResources({a}, error));
        // Dependent relations go before the resource itself. Both label relations share one
        // signal, while the folder relations are announced folder by folder, hence three signals
        // of size 1.
        QCOMPARE(log.events, (QStringList{"resLabelRelationRemove(2)", "resFolderRelationRemove(1)",
                                          "resFolderRelationRemove(1)",
                                          "resFolderRelationRemove(1)", "resourceRemove(1)"}));
        // Left over are 3 - 2 = 1 label relation and 6 - 3 = 3 folder relations, all of them
        // belonging to other. QCOMPARE wants the same type on both sides, and the two managers
        // count in different types.
        QCOMPARE(x()->resLabelRelationManager()->relationCount(), quint64(1));
        QCOMPARE(x()->resFolderRelationManager()->relationCount(), 3);
        // Removal concerns the library record only; the file stays on disk.
        QVERIFY(QFile::exists(a));
        log.events.clear();
        // A path that is no longer known makes the call fail without any signal.
        QVERIFY(!x()->removeResources({a}, error));
        QVERIFY(log.events.isEmpty());
    }

    void labels()
    {
        QString error;
        const QString a = file(QStringLiteral("a.mp3"));
        const QString b = file(QStringLiteral("b.mp3"));
        x()->addResources({a, b}, error);
        ExplorerLog log(x());
        QVERIFY(x()->addLabel(QStringLiteral("live"), error));
        QVERIFY(x()->addLabel(QStringLiteral("live"), error));
        // Adding a name that exists counts as success but creates and announces nothing, so two
        // calls leave a single entry.
        QCOMPARE(log.events, QStringList{"labelAdd(1)"});
        log.events.clear();

        QVERIFY(x()->addLabelToResource(a, QStringLiteral("live"), error));
        // One new relation is announced twice by the call for a single resource; the call for a
        // list, further down, announces it once.
        QCOMPARE(log.events, (QStringList{"resLabelRelationAdd(1)", "resLabelRelationAdd(1)"}));
        log.events.clear();
        QVERIFY(x()->addLabelToResource(a, QStringLiteral("live"), error));
        // Repeating an existing relation returns true and stays silent.
        QVERIFY(log.events.isEmpty());
        // The path is used as stored; an unknown path or label relates nothing.
        QVERIFY(!x()->addLabelToResource(
            QString(a).replace(QStringLiteral("/a.mp3"), QStringLiteral("//a.mp3")),
            QStringLiteral("live"), error));
        QVERIFY(!x()->addLabelToResource(a, QStringLiteral("unknown"), error));
        QVERIFY(log.events.isEmpty());

        QVERIFY(x()->addLabelToResources({a, b}, QStringLiteral("live"), error));
        // Resource a already carries the label, so only the relation of b is new and the size is
        // 1, not 2.
        QCOMPARE(log.events, QStringList{"resLabelRelationAdd(1)"});
        log.events.clear();

        QVERIFY(x()->removeLabelFromResource(a, QStringLiteral("live"), error));
        QCOMPARE(log.events, QStringList{"resLabelRelationRemove(1)"});
        // The label survives because b still uses it.
        QCOMPARE(x()->labelManager()->labelsByName(QStringLiteral("live")).size(), 1);
        log.events.clear();
        QVERIFY(x()->removeLabelFromResource(b, QStringLiteral("live"), error));
        // With b the last use is gone, and the label itself is removed after its relation.
        QCOMPARE(log.events, (QStringList{"resLabelRelationRemove(1)", "labelRemove(1)"}));
        QVERIFY(x()->labelManager()->labelsByName(QStringLiteral("live")).isEmpty());

        x()->addLabel(QStringLiteral("keep"), error);
        x()->addLabelToResources({a, b}, QStringLiteral("keep"), error);
        log.events.clear();
        QVERIFY(x()->removeLabelFromResources({a, b}, QStringLiteral("keep"), error));
        // The list version differs from the single one: it removes both relations in one signal
        // and keeps the label, although nothing uses it any more.
        QCOMPARE(log.events, QStringList{"resLabelRelationRemove(2)"});
        QCOMPARE(x()->labelManager()->labelsByName(QStringLiteral("keep")).size(), 1);

        x()->addLabelToResource(a, QStringLiteral("keep"), error);
        log.events.clear();
        QVERIFY(x()->removeLabelsByName(QStringLiteral("keep"), error));
        // Removing a label takes its relations along, and they are announced first. A second
        // attempt fails, since no label has that name by then.
        QCOMPARE(log.events, (QStringList{"resLabelRelationRemove(1)", "labelRemove(1)"}));
        QVERIFY(!x()->removeLabelsByName(QStringLiteral("keep"), error));
        QCOMPARE(x()->resLabelRelationManager()->relationCount(), quint64(0));
    }

    void folders()
    {
        QString error;
        const QString a = file(QStringLiteral("a.mp3"));
        const QString b = file(QStringLiteral("b.mp3"));
        x()->addResources({a, b}, error);
        const IFolderPtr f = x()->createFolder(QStringLiteral("Show"), 0, error);
        ExplorerLog log(x());
        // A partly valid list is not rolled back: a is filed and announced, and the unknown path
        // only turns the result to false.
        QVERIFY(x()->addResourcesToFolder({a, QStringLiteral("/none.mp3")}, f->id(), error) ==
                false);
        QCOMPARE(log.events, QStringList{"resFolderRelationAdd(1)"});
        log.events.clear();
        QVERIFY(!x()->addResourcesToFolder({b}, QStringLiteral("{no-folder}"), error));
        QVERIFY(log.events.isEmpty());

        QVERIFY(x()->removeResourcesFromFolder({b}, f->id(), error));
        // Resource b was never in the folder. The call still succeeds and sends a signal with an
        // empty list, so listeners must accept size 0.
        QCOMPARE(log.events, QStringList{"resFolderRelationRemove(0)"});
        log.events.clear();
        QVERIFY(x()->removeResourcesFromFolder({a}, f->id(), error));
        // Taking out the one real relation is announced twice, each time with size 1.
        QCOMPARE(log.events,
                 (QStringList{"resFolderRelationRemove(1)", "resFolderRelationRemove(1)"}));
        log.events.clear();

        // The relations go even when the folder removal fails.
        x()->resFolderRelationManager()->addRelations({x()->resourceByPath(a)->resourceId()},
                                                      QStringLiteral("{ghost}"), error);
        // No folder has the id {ghost}, and addResourcesToFolder() refuses unknown folders, so the
        // relation above was written through the relation manager. Whatever that logged is dropped
        // here.
        log.events.clear();
        QVERIFY(!x()->removeFolder(QStringLiteral("{ghost}"), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(log.events, QStringList{"resFolderRelationRemove(1)"});
        QVERIFY(x()->resFolderRelationManager()
                    ->relationsByFolderId(QStringLiteral("{ghost}"))
                    .isEmpty());
        log.events.clear();

        x()->addResourcesToFolder({a, b}, f->id(), error);
        log.events.clear();
        QVERIFY(x()->removeFolder(f->id(), error));
        // On success the folder is announced before its relations, the reverse of what
        // removeResources() does, and the two relations arrive as two signals.
        QCOMPARE(log.events, (QStringList{"folderRemove(1)", "resFolderRelationRemove(1)",
                                          "resFolderRelationRemove(1)"}));
        // Deleting a folder leaves the resources in it alone.
        QVERIFY(x()->resourceByPath(a));
    }

    void dustbin()
    {
        QString error;
        const QString a = file(QStringLiteral("a.mp3"));
        x()->addResources({a}, error);
        ExplorerLog log(x());
        QVERIFY(x()->moveResourcesToDustbin({a}, error));
        // The state change of the single resource comes first, the signal with the whole list
        // after it; restoring keeps the same order.
        QCOMPARE(log.events, (QStringList{"resourceDeleteStateChanged", "resourceToDustbin(1)"}));
        const IFolderPtr bin = x()->makeFolder(QStringLiteral("垃圾箱"), 3);
        // The resource is still in the library and can be found through the dustbin folder.
        QCOMPARE(x()->queryResources(bin, 5, QString(), 0).size(), 1);
        log.events.clear();
        QVERIFY(x()->restoreResourcesFromDustbin({a}, error));
        QCOMPARE(log.events, (QStringList{"resourceDeleteStateChanged", "resourceFromDustbin(1)"}));
        QVERIFY(!x()->moveResourcesToDustbin({QStringLiteral("/none.mp3")}, error));
    }

    void queries()
    {
        QString error;
        QStringList paths;
        // The names are chosen for the search text "ab": it occurs in the first and the third, and
        // the label of that name is given to the first and the fourth.
        for (const char *n : {"ab.mp3", "b.mp3", "cab.mp3", "d.mp3"})
            paths << file(QString::fromLatin1(n));
        const IResourcePtrList added = x()->addResources(paths, error);
        x()->addLabel(QStringLiteral("ab"), error);
        x()->addLabelToResource(paths[0], QStringLiteral("ab"), error);
        x()->addLabelToResource(paths[3], QStringLiteral("ab"), error);
        const IFolderPtr all = x()->makeFolder(QStringLiteral("所有"), 1);

        IResourcePtrList merged =
            x()->queryResources(all, QList<int>{0, 2}, QStringLiteral("ab"), 0);
        // Name matches are 0 and 2, label matches 0 and 3. The merged result holds 0, 2 and 3,
        // with the double match listed once, and comes back ordered by resource id, hence the
        // sort.
        QStringList expected = ids({added[0], added[2], added[3]});
        expected.sort();
        QCOMPARE(ids(merged), expected);
        // An empty list of query types means no restriction here, whereas queryLabels() and
        // queryFolders() return nothing for it.
        QCOMPARE(x()->queryResources(all, QList<int>{}, QString(), 0).size(), 4);
        QCOMPARE(x()->queryResources(all, QList<int>{3, 4}, QString(), 0).size(), 0);
        const IResourcePtrList byName = x()->queryResources(all, QList<int>{5}, QString(), 4);
        QCOMPARE(byName.first()->name(), QStringLiteral("ab.mp3"));
        QCOMPARE(byName.last()->name(), QStringLiteral("d.mp3"));
        QCOMPARE(x()->queryResources(all, 3, QString(), 0).size(), 0);
        // An unknown sort value is tolerated and loses no resources; the order is left open, so
        // only the size is checked.
        QCOMPARE(ids(x()->queryResources(all, QList<int>{5}, QString(), 99)).size(), 4);

        QCOMPARE(x()->queryLabels({0, 3}, QStringLiteral("zz")).size(), 0);
        // The same two query types in the other order give a different answer, so label queries
        // are not merged the way resource queries are; a union would not depend on the order.
        QCOMPARE(x()->queryLabels({3, 0}, QStringLiteral("zz")).size(), 1);
        QVERIFY(x()->queryLabels({}, QString()).isEmpty());
        QCOMPARE(x()->queryLabels({2}, paths[0]).size(), 1);

        const IFolderPtr f = x()->createFolder(QStringLiteral("F"), 0, error);
        x()->addResourcesToFolder({paths[1]}, f->id(), error);
        QCOMPARE(x()->queryFolders({2, 0}, f->id()).size(), 1);
        QCOMPARE(x()->queryFolders({1}, added[1]->resourceId()).size(), 1);
        QVERIFY(x()->queryFolders({}, QVariant()).isEmpty());

        // Backslashes are accepted for the lookup, but the path handed back is the stored one with
        // forward slashes.
        const QString messy = QString(paths[1]).replace(QLatin1Char('/'), QLatin1Char('\\'));
        QVERIFY(x()->resourceByPath(messy));
        QCOMPARE(x()->resourceById(added[1]->resourceId())->path(), paths[1]);
        QCOMPARE(x()->allResources().size(), 4);
    }

    // The names are changed on the record objects themselves and the selection on FolderSelector;
    // the facade has to pass on the signals of all of these.
    void renamesAndSelectionsAreReannounced()
    {
        QString error;
        const IResourcePtr r = x()->addResources({file(QStringLiteral("a.mp3"))}, error).value(0);
        QVERIFY(x()->addLabel(QStringLiteral("l"), error));
        const IFolderPtr f = x()->createFolder(QStringLiteral("F"), 0, error);
        ExplorerLog log(x());
        r->setName(QStringLiteral("renamed"));
        x()->allLabels().first()->setName(QStringLiteral("m"));
        f->setName(QStringLiteral("G"));
        FolderSelector::instance()->setSelectedFolders({f});
        QCOMPARE(log.events, (QStringList{"resourceNameChanged", "labelNameChanged",
                                          "folderNameChanged", "folderSelectChanged(1)"}));
        // Reading the names back through the facade shows that its lookups by id deliver the
        // changed records.
        QCOMPARE(x()->folderById(f->id())->name(), QStringLiteral("G"));
        QCOMPARE(x()->labelById(x()->allLabels().first()->id())->name(), QStringLiteral("m"));
        FolderSelector::instance()->setSelectedFolders({});
    }
};

// The test class has Q_OBJECT but lives in a .cpp file, so the moc output must be included below
// it.
QTEST_MAIN(TestExplorer)
#include "test_Explorer.moc"

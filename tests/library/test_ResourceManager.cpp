/*
 * Runs the resource manager against a real SQLite database and real files, covering adding,
 * searching, removing, the dustbin and upgrading an older table. Results are checked from several
 * sides: the returned lists, the hub's signals, the SQL recorded while a call runs and rows read
 * back afterwards. One fixture and one manager serve the whole run, while init() switches to a
 * newly named database and creates the table before each test. Tests that need a different
 * starting table reopen a database of their own. Files on disk and the thumbnail folder belong to
 * the fixture and aren't reset by init(), so tests watch the paths they made themselves.
 */
#include "GlobalSignalManager.h"
#include "ISqlCommand.h"
#include "LibraryFixture.h"
#include "MediaFixtures.h"
#include "ResourceManager.h"
#include "SqlRecorder.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Records the add notices of the hub in the order they come.
class AddLog : public QObject
{
public:
    QStringList events;
    // Passing this as the context ends the connections when the log is destroyed, so a later test
    // can't write into it. Signals sent in the log's own thread are handled at once, which lets a
    // test read the events right after the call returns.
    AddLog()
    {
        IGlobalSignalManager *hub = GlobalSignalManager::instance();
        connect(hub, &IGlobalSignalManager::resourceAddBegin, this,
                [this](qulonglong n) { events << QStringLiteral("Begin(%1)").arg(n); });
        connect(hub, &IGlobalSignalManager::resourceAdding, this,
                [this](qulonglong n) { events << QStringLiteral("Adding(%1)").arg(n); });
        connect(hub, &IGlobalSignalManager::resourceAdded, this, [this](const IResourcePtrList &l) {
            events << QStringLiteral("Added(%1)").arg(l.size());
        });
        connect(hub, &IGlobalSignalManager::resourceAddFinished, this,
                [this](qulonglong n) { events << QStringLiteral("Finished(%1)").arg(n); });
    }
};

class TestResourceManager : public QObject
{
    Q_OBJECT

private:
    LibraryFixture *m_lib = nullptr;
    ResourceManager *m_manager = nullptr;
    // Numbers the databases M1, M2 and so on, one for each run of init().
    int m_dbNo = 0;

    // The default content isn't valid media. That is enough for audio files and documents, whose
    // type follows from the suffix; tests that need real pictures or video write them with
    // MediaFixtures.
    QString file(const QString &name, const QByteArray &content = "data")
    {
        return m_lib->env().writeFile(QStringLiteral("media/") + name, content);
    }
    // Sorted, so that comparisons don't depend on the order in which the database returns rows.
    // Expected lists have to be sorted in the same way.
    QStringList names(const IResourcePtrList &list)
    {
        QStringList out;
        for (const IResourcePtr &r : list)
            out << r->name();
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        m_manager = new ResourceManager;
    }
    void cleanupTestCase()
    {
        delete m_manager;
        delete m_lib;
    }
    void init()
    {
        QVERIFY(m_lib->reopen(QStringLiteral("M%1").arg(++m_dbNo)));
        QString error;
        QVERIFY2(m_manager->createTable(error), qPrintable(error));
    }

    void createTableStatement()
    {
        // init() has already created the table in its own database, so a second one without it is
        // needed to see the statement.
        QVERIFY(m_lib->reopen(QStringLiteral("fresh")));
        SqlRecorder rec;
        QString error;
        QVERIFY(m_manager->createTable(error));
        QVERIFY(rec.texts().contains(QStringLiteral(
            "create table resourceMananger(resourceId varchar[128] primary key,resourcePath "
            "varchar[128],resourceName varchar[128],resouceFeatureCode "
            "varchar[128],resourceAddDate "
            "varchar[128],resourceSize varchar[128],resourceResolutionWidth "
            "varchar[128],resourceResolutionHeight varchar[128],isDelete varchar[128])")));
        // Calling it again must succeed without creating the table anew, since the method may meet
        // a library that already exists.
        rec.clear();
        QVERIFY(m_manager->createTable(error));
        QVERIFY(!rec.texts().join(QLatin1Char(' ')).contains(QStringLiteral("create table")));
    }

    void addNoticesAndDuplicates()
    {
        const QString a = file(QStringLiteral("a.mp3"));
        const QString b = file(QStringLiteral("b.pdf"));
        const QString c = file(QStringLiteral("c.docx"));
        QString error;
        // Stored before the log is set up, so b.pdf is already known when the mixed list arrives
        // and its own notices aren't logged.
        QCOMPARE(m_manager->addResources({b}, error).size(), 1);
        AddLog log;
        error = QStringLiteral("untouched");
        const IResourcePtrList added = m_manager->addResources({a, b, a, c}, error);
        QCOMPARE(names(added), (QStringList{"a.mp3", "c.docx"}));
        // Begin counts the paths as passed in, four. b.pdf is in the library and the second a.mp3
        // repeats the first, so two are added: Adding counts up with each, Added brings them in
        // one list and Finished gives the number stored.
        QCOMPARE(log.events,
                 (QStringList{"Begin(4)", "Adding(1)", "Adding(2)", "Added(2)", "Finished(2)"}));
        // Success leaves the error text as it was, so callers must go by the result and not expect
        // it to be cleared.
        QCOMPARE(error, QStringLiteral("untouched"));
        // One from the first call and two from the second.
        QCOMPARE(m_manager->resourceCount(), quint64(3));

        log.events.clear();
        QVERIFY(m_manager->addResources({a, c}, error).isEmpty());
        // With nothing new, Adding and Added are left out, but Begin and Finished still come as a
        // pair. A listener that opens a progress display at Begin can therefore count on Finished
        // to close it, even for an empty list.
        QCOMPARE(log.events, (QStringList{"Begin(2)", "Finished(0)"}));
        log.events.clear();
        QVERIFY(m_manager->addResources({}, error).isEmpty());
        QCOMPARE(log.events, (QStringList{"Begin(0)", "Finished(0)"}));
    }

    void storedRecordOfAnAddedFile()
    {
        const QString path = file(QStringLiteral("song.mp3"), QByteArray(1000, 'x'));
        // The five milliseconds leave some slack for the lower bound of the date check below.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-5);
        QString error;
        const IResourcePtrList added = m_manager->addResources({path}, error);
        QCOMPARE(added.size(), 1);
        const IResourcePtr r = added.first();
        // Audio has no picture size, and 0 x 0 is stored for it.
        QCOMPARE(r->resolution(), QSize(0, 0));
        QVERIFY(r->addDate() >= before && r->addDate() <= QDateTime::currentDateTime());
        // Reads the raw row, since the entry returned by the manager would show converted values
        // and hide the stored form.
        const SqlValueMap row = ISqlCommand::instance()->selectRow(
            QStringLiteral("resourceMananger"), QStringLiteral("resourceId"), r->resourceId(),
            error);
        // Numbers and flags are compared as the text they are stored as: a size of 1000 is "1000"
        // and a file not deleted has "0".
        QCOMPARE(row.value(QStringLiteral("resourceSize")).toString(), QStringLiteral("1000"));
        QCOMPARE(row.value(QStringLiteral("isDelete")).toString(), QStringLiteral("0"));
        QCOMPARE(row.value(QStringLiteral("resourceResolutionWidth")).toString(),
                 QStringLiteral("0"));
        // The date is kept in ISO form with exactly three digits of milliseconds. All values then
        // have the same length, and sorting them as text also sorts them by time.
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(row.value(QStringLiteral("resourceAddDate")).toString())
                    .hasMatch());
        // An audio file gets its icon as a 108 x 108 thumbnail.
        QCOMPARE(r->thumbnail().size(), QSize(108, 108));
        QCOMPARE(QFileInfo(r->thumbnailPath()).absolutePath(), m_lib->thumbnailFolder());
    }

    void mediaFactsAreStored()
    {
        MediaFixtures::Video params;
        params.width = 160;
        params.height = 90;
        const QString v = m_lib->media(QStringLiteral("clip.mkv"));
        QVERIFY(MediaFixtures::writeVideo(v, params));
        const QString p = m_lib->media(QStringLiteral("still.png"));
        QVERIFY(MediaFixtures::writeImage(p, 30, 20, true));
        const QString bad = m_lib->media(QStringLiteral("bad.avi"));
        QVERIFY(MediaFixtures::writeDamaged(bad));
        QString error;
        const IResourcePtrList added = m_manager->addResources({v, p, bad}, error);
        QCOMPARE(added.size(), 3);
        // The result follows the order of the paths passed in, which the indexes here rely on.
        QCOMPARE(added[0]->resolution(), QSize(160, 90));
        // 90 * 400 / 160 = 225, rounded up to the next multiple of 16, gives 240.
        QCOMPARE(added[0]->thumbnail().size(), QSize(400, 240));
        QCOMPARE(added[1]->resolution(), QSize(30, 20));
        QCOMPARE(added[1]->thumbnail().width(), 400);
        // A file that can't be decoded is still added. It gets the resolution 0 x 0 and a
        // thumbnail of the usual width of 400.
        QCOMPARE(added[2]->resolution(), QSize(0, 0));
        QCOMPARE(added[2]->thumbnail().width(), 400);
        // Looked up again, to show that the size was written to the database and isn't just held
        // by the returned entry.
        QCOMPARE(m_manager->resourceByPath(v)->resolution(), QSize(160, 90));
    }

    void skippedPaths()
    {
        const QString txt = file(QStringLiteral("notes.txt"));
        QString error;
        // A file of unknown type is passed over without an error, so a mixed selection can be
        // added as it is.
        QVERIFY(m_manager->addResources({txt}, error).isEmpty());
        QVERIFY(error.isEmpty());
        // The name ends like a video, but a folder is recognised as one. Unlike the text file
        // above, it leaves an error message.
        const QString dir = m_lib->media(QStringLiteral("folder.mp4"));
        QDir().mkpath(dir);
        QVERIFY(m_manager->addResources({dir}, error).isEmpty());
        QVERIFY(!error.isEmpty());
        QCOMPARE(m_manager->resourceCount(), quint64(0));
    }

    void pathsAreStoredNormalised()
    {
        const QString path = file(QStringLiteral("deep/x.wav"));
        // Gives "media//deep\x.wav": a doubled slash and a backslash, both of which have to be
        // brought into the plain form before storing.
        const QString messy =
            QString(path).replace(QStringLiteral("/deep/"), QStringLiteral("//deep\\"));
        QString error;
        const IResourcePtrList added = m_manager->addResources({messy}, error);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first()->path(), path);
        QVERIFY(m_manager->resourceByPath(path));
        // The lookup compares with the stored form and doesn't normalise its argument, so callers
        // must pass the clean path.
        QVERIFY(!m_manager->resourceByPath(messy));
        // Duplicates are found by the normalised path: the clean spelling counts as the file
        // already added through the messy one.
        QVERIFY(m_manager->addResources({path}, error).isEmpty());
    }

    void namesMatchLiterally_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QStringList>("found");
        // Abc.mp4 is found with a small "ab" because LIKE in SQLite ignores the case of ASCII
        // letters.
        QTest::newRow("prefix ab") << "ab" << true << QStringList{"Abc.mp4", "ab.png"};
        QTest::newRow("containing ab")
            << "ab" << false << QStringList{"Abc.mp4", "ab.png", "cab.mp4"};
        // If the percent sign acted as a wildcard, 500.mp3 would be found as well.
        QTest::newRow("percent") << "50%" << false << QStringList{"50% off.mp3"};
        // An underscore acting as a wildcard would also match axb.mp3.
        QTest::newRow("underscore") << "a_b" << false << QStringList{"a_b.mp3"};
        QTest::newRow("quote") << "it's" << true << QStringList{"it's.mp3"};
        QTest::newRow("slash and bracket") << "[1]" << false << QStringList{"x[1].mp3"};
        // An empty prefix matches every name, so all nine files come back.
        QTest::newRow("empty prefix")
            << "" << true << QStringList{"50% off.mp3", "500.mp3", "Abc.mp4",  "a_b.mp3", "axb.mp3",
                                         "ab.png",      "cab.mp4", "it's.mp3", "x[1].mp3"};
    }
    void namesMatchLiterally()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, prefix);
        QFETCH(QStringList, found);
        QStringList paths;
        for (const char *n : {"Abc.mp4", "ab.png", "cab.mp4", "50% off.mp3", "500.mp3", "a_b.mp3",
                              "axb.mp3", "it's.mp3", "x[1].mp3"})
            paths << file(QString::fromUtf8(n));
        QString error;
        // A full count matters here: a file that failed to be added would look like a search that
        // didn't find it.
        QCOMPARE(m_manager->addResources(paths, error).size(), paths.size());
        SqlRecorder rec;
        const IResourcePtrList list = prefix ? m_manager->searchByNamePrefix(keyword, error)
                                             : m_manager->searchByNameContaining(keyword, error);
        QStringList expected = found;
        expected.sort();
        QCOMPARE(names(list), expected);
        QVERIFY(error.isEmpty());
        // The whole search is one statement. The keyword is bound, with its wildcards escaped by
        // the slash named in the escape clause, so the text is the same for every keyword.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(
            rec.statements()[0].text,
            QStringLiteral("select * from resourceMananger where resourceName like ? escape '/'"));
    }

    void oldTableGainsIsDelete()
    {
        // A database of its own, without the table init() made, so that an older table with three
        // columns can be created by hand.
        QVERIFY(m_lib->reopen(QStringLiteral("old")));
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral(
            "create table resourceMananger(resourceId varchar[128] primary key,resourcePath "
            "varchar[128],resourceName varchar[128])")));
        QVERIFY(q.exec(
            QStringLiteral("insert into resourceMananger values('{1}', '/m/old.mp3', 'old.mp3')")));
        QString error;
        QVERIFY2(m_manager->addMissingColumns(error), qPrintable(error));
        QVERIFY(ISqlCommand::instance()->columnExists(QStringLiteral("resourceMananger"),
                                                      QStringLiteral("isDelete"), error));
        // The old row must be readable after the upgrade and count as not deleted, though nothing
        // set its flag.
        const IResourcePtr r = m_manager->resourceByPath(QStringLiteral("/m/old.mp3"));
        QVERIFY(r);
        QVERIFY(!r->isDeleted());
        QCOMPARE(r->name(), QStringLiteral("old.mp3"));
        // Running the upgrade again finds nothing missing and succeeds, so it can be called on
        // each start.
        QVERIFY(m_manager->addMissingColumns(error));

        // Here the table itself doesn't exist. The call has to fail with a message and not pass
        // for an upgrade with nothing to do.
        QVERIFY(m_lib->reopen(QStringLiteral("none")));
        error.clear();
        QVERIFY(!m_manager->addMissingColumns(error));
        QVERIFY(!error.isEmpty());
    }

    void thumbnailsNeverCollide()
    {
        // The two files share the base name "clip". Thumbnails named after that alone would
        // overwrite each other.
        const QString mp4 = m_lib->media(QStringLiteral("clip.mp4"));
        QVERIFY(MediaFixtures::writeVideo(mp4));
        const QString png = m_lib->media(QStringLiteral("clip.png"));
        QVERIFY(MediaFixtures::writeImage(png, 40, 40, false));
        QString error;
        const IResourcePtrList added = m_manager->addResources({mp4, png}, error);
        QCOMPARE(added.size(), 2);
        QVERIFY(added[0]->thumbnailPath() != added[1]->thumbnailPath());
        QVERIFY(QFile::exists(added[0]->thumbnailPath()));
        QVERIFY(QFile::exists(added[1]->thumbnailPath()));
        // The picture is square, so this flatter size shows that the first entry still has the
        // video's thumbnail.
        QCOMPARE(added[0]->thumbnail().size(), QSize(400, 304));

        QSignalSpy removed(GlobalSignalManager::instance(), &IGlobalSignalManager::resourceRemoved);
        QVERIFY(m_manager->removeResources({mp4}, error));
        // One signal per call, carrying the list of what was removed. The entries in it keep their
        // ids although their rows are gone.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<IResourcePtrList>().first()->resourceId(),
                 added[0]->resourceId());
        // Removing an entry deletes its thumbnail and its row, but the user's media file stays on
        // disk.
        QVERIFY(!QFile::exists(added[0]->thumbnailPath()));
        QVERIFY(QFile::exists(mp4));
        QVERIFY(!added[1]->thumbnail().isNull());
        QVERIFY(!m_manager->resourceByPath(mp4));
    }

    // The library's own thumbnails imported as resources: removing the resource whose
    // thumbnail that is leaves the other resource's media file alone.
    void removeDeletesOnlyThumbnails()
    {
        const QString a = file(QStringLiteral("own.mp3"));
        QString error;
        const IResourcePtrList added = m_manager->addResources({a}, error);
        QCOMPARE(added.size(), 1);
        const QString thumbnail = added[0]->thumbnailPath();
        QVERIFY(QFile::exists(thumbnail));
        // The thumbnail is a PNG file, so it can be added like any picture. From here on one file
        // is both the thumbnail of own.mp3 and the media file of a second entry.
        QCOMPARE(m_manager->addResources({thumbnail}, error).size(), 1);
        QVERIFY(m_manager->removeResources({a}, error));
        // Normally the thumbnail would be deleted together with its entry. Here it is also the
        // media of another entry, and that takes precedence.
        QVERIFY(QFile::exists(thumbnail));
        QVERIFY(m_manager->resourceByPath(thumbnail));
        QVERIFY(m_manager->removeResources({thumbnail}, error));
    }

    void removingWhatIsNotThereFails()
    {
        const QString a = file(QStringLiteral("keep.mp3"));
        QString error;
        QCOMPARE(m_manager->addResources({a}, error).size(), 1);
        QSignalSpy removed(GlobalSignalManager::instance(), &IGlobalSignalManager::resourceRemoved);
        // Not one of the paths is known, so the call returns false with a message and sends no
        // signal.
        QVERIFY(!m_manager->removeResources({m_lib->media(QStringLiteral("ghost.mp3"))}, error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(removed.count(), 0);
        QCOMPARE(m_manager->resourceCount(), quint64(1));
        // A mixed list removes and announces only what was there.
        QVERIFY(m_manager->removeResources({QStringLiteral("/ghost.mp3"), a}, error));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<IResourcePtrList>().size(), 1);
    }

    void dustbin()
    {
        const QString a = file(QStringLiteral("a.mp3"));
        const QString b = file(QStringLiteral("b.mp3"));
        QString error;
        QCOMPARE(m_manager->addResources({a, b}, error).size(), 2);
        IGlobalSignalManager *hub = GlobalSignalManager::instance();
        QSignalSpy to(hub, &IGlobalSignalManager::resourceToDustbin);
        QSignalSpy from(hub, &IGlobalSignalManager::resourceFromDustbin);
        QSignalSpy state(hub, &IGlobalSignalManager::resourceDeleteStateChanged);
        // Puts a.mp3 in the dustbin first, so that the next call meets one entry already there,
        // one that isn't and one unknown path.
        QVERIFY(m_manager->moveToDustbin({a}));
        QVERIFY(m_manager->moveToDustbin({a, b, QStringLiteral("/nothing.mp3")}));
        // One state change for each entry whose flag really changed: a.mp3 in the first call and
        // b.mp3 in the second.
        QCOMPARE(state.count(), 2);
        QCOMPARE(to.count(), 2);
        // The list names both known entries, including a.mp3 whose flag was already set, while the
        // unknown path is left out. A receiver that needs real changes should use the state
        // signal.
        QCOMPARE(to.at(1).at(0).value<IResourcePtrList>().size(), 2);
        QVERIFY(m_manager->resourceByPath(a)->isDeleted());
        // With no known path the move fails and sends no notice, so the count stays at two.
        QVERIFY(!m_manager->moveToDustbin({QStringLiteral("/nothing.mp3")}));
        QCOMPARE(to.count(), 2);
        QVERIFY(m_manager->restoreFromDustbin({b}));
        QCOMPARE(from.count(), 1);
        // The two changes from before plus the one for b.mp3 coming back.
        QCOMPARE(state.count(), 3);
        QVERIFY(!m_manager->resourceByPath(b)->isDeleted());
    }

    void lookups()
    {
        const QString a = file(QStringLiteral("a.mp3"));
        QString error;
        // value(0) gives a null pointer for an empty list, where first() would be undefined. The
        // check below then reports a failed add cleanly.
        const IResourcePtr added = m_manager->addResources({a}, error).value(0);
        QVERIFY(added);
        const IResourcePtr byId = m_manager->resourceById(added->resourceId());
        QCOMPARE(byId->path(), a);
        // Each lookup builds a new object, so changing one doesn't change another that was fetched
        // earlier.
        QVERIFY(byId.data() != m_manager->resourceById(added->resourceId()).data());
        const IResourcePtr unknown = m_manager->resourceById(QStringLiteral("{none}"));
        // An unknown id gives an empty entry, not a null pointer, so callers have to test its id.
        // The lookup by path below does return null.
        QVERIFY(unknown);
        QVERIFY(unknown->resourceId().isEmpty());
        QVERIFY(!m_manager->resourceByPath(QStringLiteral("/none.mp3")));
        QCOMPARE(m_manager->resourceAt(0)->resourceId(), added->resourceId());
        // An index past the end gives an empty entry as well, in the manner of the lookup by id.
        QVERIFY(m_manager->resourceAt(1)->resourceId().isEmpty());
        QCOMPARE(m_manager->allResources().size(), 1);
    }

    void addIsCommittedAndBindsEveryValue()
    {
        QStringList paths;
        for (int i = 0; i < 30; ++i)
            paths << file(QStringLiteral("it's %1.mp3").arg(i));
        // Started after init() has created the table, so the recording holds just what the adding
        // does.
        SqlRecorder rec;
        QString error;
        QCOMPARE(m_manager->addResources(paths, error).size(), 30);
        const QList<SqlRecorder::Statement> inserts = rec.matching(QStringLiteral("INSERT INTO"));
        QCOMPARE(inserts.size(), 30);
        // The columns stand in alphabetical order, and all nine values are placeholders.
        QCOMPARE(inserts[0].text,
                 QStringLiteral("INSERT INTO resourceMananger (isDelete,resouceFeatureCode,"
                                "resourceAddDate,resourceId,resourceName,resourcePath,"
                                "resourceResolutionHeight,resourceResolutionWidth,resourceSize) "
                                "VALUES (?,?,?,?,?,?,?,?,?)"));
        QVERIFY(inserts[0].values.contains(paths[0]));
        // The quote in the file names would break a statement put together from text. No recorded
        // statement may contain it, whether it inserts or looks something up.
        for (const SqlRecorder::Statement &s : rec.statements())
            QVERIFY2(!s.text.contains(QStringLiteral("it's")), qPrintable(s.text));
        // Another connection sees every row once the call has returned.
        {
            // A second connection can't see rows of an open transaction, so finding all 30 proves
            // that the add was committed before it returned. The inner block destroys the database
            // and query objects before removeDatabase(), as Qt requires for a connection no longer
            // in use.
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            other.setDatabaseName(m_lib->dbPath());
            QVERIFY(other.open());
            QSqlQuery count(other);
            QVERIFY(count.exec(QStringLiteral("select count(*) from resourceMananger")));
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), 30);
            QVERIFY(count.exec(QStringLiteral("select name from sqlite_master where type = 'index' "
                                              "and tbl_name = 'resourceMananger'")));
            QVERIFY(count.next());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }
};

QTEST_MAIN(TestResourceManager)
#include "test_ResourceManager.moc"

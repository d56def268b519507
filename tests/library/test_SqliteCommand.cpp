/*
 * Runs the ISqlCommand singleton against real SQLite files on Qt's default connection. Each test
 * function or data row gets its own numbered database file from init(), so the table "t" can be
 * created again and again. Results are checked by return value, by error text and by reading rows
 * back, while SqlRecorder shows the statement text and the bound values. The tests fix two
 * contracts: values travel as bindings outside the text, and a lookup that finds nothing is not an
 * error.
 */
#include "ISqlCommand.h"
#include "SqlRecorder.h"
#include "TestEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestSqliteCommand : public QObject
{
    Q_OBJECT

private:
    TestEnv *m_env = nullptr;
    // Raised before each use, so the files are db1.db, db2.db and so on, and no name repeats
    // within a run.
    int m_fileNo = 0;
    ISqlCommand *sql() { return ISqlCommand::instance(); }

    // Owned by this class and freed in cleanupTestCase(). Other tests pass addresses of local
    // columns to createTable(), so that call must not take ownership of what the list points to.
    QList<SqlColumn *> m_columns;
    void makeTable(const QString &table)
    {
        // A failed check returns from this helper alone; the calling test is marked as failed but
        // continues with its next line.
        QString error;
        QVERIFY2(sql()->createTable(table, m_columns, error), qPrintable(error));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = new TestEnv;
        // Without a connection name this registers the default connection, the one that init()
        // points at a new file each time.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        m_columns << new SqlColumn{QStringLiteral("k"), QStringLiteral("varchar[128]"), PrimaryKey}
                  << new SqlColumn{QStringLiteral("a"), QStringLiteral("varchar[128]"),
                                   NoConstraint}
                  << new SqlColumn{QStringLiteral("b"), QStringLiteral("varchar[128]"),
                                   NoConstraint};
    }
    void cleanupTestCase()
    {
        qDeleteAll(m_columns);
        // The database file lies under the path of m_env, so the connection is closed before that
        // object goes away.
        QSqlDatabase::database().close();
        delete m_env;
    }
    void init()
    {
        // Passing false fetches the handle without opening it. The name has to change while the
        // connection is closed, because it takes effect at the next open().
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
        db.setDatabaseName(m_env->path(QStringLiteral("db%1.db").arg(++m_fileNo)));
        QVERIFY(db.open());
    }

    void createTableStatementAndExists()
    {
        SqlRecorder rec;
        QVERIFY(rec.isValid());
        QList<SqlColumn *> cols;
        SqlColumn id{QStringLiteral("id"), QStringLiteral("varchar[128]"), PrimaryKey};
        SqlColumn name{QStringLiteral("name"), QStringLiteral("varchar[128]"), NoConstraint};
        SqlColumn code{QStringLiteral("code"), QStringLiteral("varchar[128]"), Unique};
        // List order becomes column order in the statement. PrimaryKey and Unique add their words
        // after the type, and NoConstraint adds nothing.
        cols << &id << &name << &code;
        QString error;
        QVERIFY(sql()->createTable(QStringLiteral("things"), cols, error));
        // value(0) yields an empty string if nothing was recorded, so the comparison fails cleanly
        // instead of reading past the end.
        QCOMPARE(rec.texts().value(0),
                 QStringLiteral("create table things(id varchar[128] primary key,name "
                                "varchar[128],code varchar[128] unique)"));
        QVERIFY(sql()->tableExists(QStringLiteral("things"), error));
        // The lookup wants the whole name in the same letter case, although SQLite itself treats
        // "Things" and "things" as one table. Both misses leave the error text empty, which sets
        // them apart from a failed query.
        QVERIFY(!sql()->tableExists(QStringLiteral("Things"), error));
        QVERIFY(!sql()->tableExists(QStringLiteral("thing"), error));
        QVERIFY(error.isEmpty());

        // A bare "create table x" is refused by the database.
        QVERIFY(!sql()->createTable(QStringLiteral("empty"), {}, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!sql()->tableExists(QStringLiteral("empty"), error));
    }

    void insertAndUpdateBindInKeyOrder()
    {
        makeTable(QStringLiteral("t"));
        // Created after makeTable(), so the create statement is not counted and the insert is the
        // first entry.
        SqlRecorder rec;
        QString error;
        SqlValueMap row;
        // Added as b, a, k on purpose: columns and values must both come out in key order a, b, k,
        // or a value would land in the wrong column.
        row.insert(QStringLiteral("b"), QStringLiteral("y"));
        row.insert(QStringLiteral("a"), QStringLiteral("x"));
        row.insert(QStringLiteral("k"), QStringLiteral("key1"));
        QVERIFY2(sql()->insert(QStringLiteral("t"), row, error), qPrintable(error));
        QCOMPARE(rec.statements().size(), 1);
        QCOMPARE(rec.statements()[0].text, QStringLiteral("INSERT INTO t (a,b,k) VALUES (?,?,?)"));
        QCOMPARE(rec.statements()[0].values,
                 (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("key1")}));

        rec.clear();
        SqlValueMap change;
        change.insert(QStringLiteral("b"), 2);
        change.insert(QStringLiteral("a"), 1);
        // The changed values are bound first, in key order, and the row key last, matching the
        // placeholders: 1, 2, key1.
        QVERIFY(sql()->update(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("key1"),
                              change, error));
        QCOMPARE(rec.statements().size(), 1);
        QCOMPARE(rec.statements()[0].text, QStringLiteral("update t set a=?,b=? where k=?"));
        QCOMPARE(rec.statements()[0].values,
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("key1")}));
        const SqlValueMap back = sql()->selectRow(QStringLiteral("t"), QStringLiteral("k"),
                                                  QStringLiteral("key1"), error);
        QCOMPARE(back.value(QStringLiteral("a")).toString(), QStringLiteral("1"));
        QCOMPARE(back.value(QStringLiteral("b")).toString(), QStringLiteral("2"));

        rec.clear();
        QVERIFY(sql()->updateValue(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("key1"),
                                   QStringLiteral("a"), QStringLiteral("z"), error));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("update t set a=? where k=?")});

        // An empty map gives a statement the database refuses.
        QString insertError;
        // A string of its own starts out empty, so the text found afterwards must come from this
        // call.
        QVERIFY(!sql()->insert(QStringLiteral("t"), {}, insertError));
        QVERIFY(!insertError.isEmpty());
    }

    void countOfTables()
    {
        // count() has no error parameter, and a missing table gives the same 0 as an empty one.
        QCOMPARE(sql()->count(QStringLiteral("missing")), quint64(0));
        makeTable(QStringLiteral("t"));
        QCOMPARE(sql()->count(QStringLiteral("t")), quint64(0));
        QString error;
        for (int i = 0; i < 3; ++i)
            QVERIFY(sql()->insert(QStringLiteral("t"), {{QStringLiteral("k"), i}}, error));
        QCOMPARE(sql()->count(QStringLiteral("t")), quint64(3));
    }

    void columnExistsBySubstring_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("found");
        QTest::newRow("whole name") << "resourceName" << true;
        // Matching is by substring without regard to letter case, so "sourceNa" is found inside
        // resourceName. A caller can therefore get true for a column that exists only as part of a
        // longer name.
        QTest::newRow("part of a name") << "sourceNa" << true;
        QTest::newRow("other letter case") << "RESOURCENAME" << true;
        QTest::newRow("absent") << "isDelete" << false;
        // As a pattern, "%" would match the empty stretch between "resource" and "Name" and report
        // true. Expecting false shows that the character is compared literally.
        QTest::newRow("wildcard is literal") << "resource%Name" << false;
        QTest::newRow("quote") << "x' or '1'='1" << false;
    }
    void columnExistsBySubstring()
    {
        QFETCH(QString, column);
        QFETCH(bool, found);
        QList<SqlColumn *> cols;
        SqlColumn id{QStringLiteral("resourceId"), QStringLiteral("varchar[128]"), PrimaryKey};
        SqlColumn name{QStringLiteral("resourceName"), QStringLiteral("varchar[128]"),
                       NoConstraint};
        cols << &id << &name;
        QString error;
        QVERIFY(sql()->createTable(QStringLiteral("resourceMananger"), cols, error));
        SqlRecorder rec;
        QCOMPARE(sql()->columnExists(QStringLiteral("resourceMananger"), column, error), found);
        QVERIFY(error.isEmpty());
        QCOMPARE(rec.statements().size(), 1);
        // Neither the column nor the table name may appear in the text, so both have to reach the
        // database another way, in a single statement.
        QVERIFY(!rec.statements()[0].text.contains(column));
        QVERIFY(!rec.statements()[0].text.contains(QStringLiteral("resourceMananger")));
    }

    void addColumn()
    {
        makeTable(QStringLiteral("t"));
        QString error;
        SqlColumn key{QStringLiteral("newKey"), QStringLiteral("varchar[128]"), PrimaryKey};
        // SQLite's "add column" accepts neither a primary key nor a unique column, and the refusal
        // must surface as false plus a text. Each attempt uses its own error string so that an
        // earlier message cannot satisfy a later check.
        QVERIFY(!sql()->addColumn(QStringLiteral("t"), key, error));
        QVERIFY(!error.isEmpty());
        QString error2;
        SqlColumn unique{QStringLiteral("newUnique"), QStringLiteral("varchar[128]"), Unique};
        QVERIFY(!sql()->addColumn(QStringLiteral("t"), unique, error2));
        QVERIFY(!error2.isEmpty());

        SqlRecorder rec;
        QString error3;
        SqlColumn plain{QStringLiteral("isDelete"), QStringLiteral("varchar[128]"), NoConstraint};
        QVERIFY2(sql()->addColumn(QStringLiteral("t"), plain, error3), qPrintable(error3));
        QCOMPARE(rec.texts().value(0),
                 QStringLiteral("alter table t add column isDelete varchar[128]"));
        QVERIFY(sql()->columnExists(QStringLiteral("t"), QStringLiteral("isDelete"), error3));
        // The refused attempt must leave no trace in the table.
        QVERIFY(!sql()->columnExists(QStringLiteral("t"), QStringLiteral("newKey"), error3));
    }

    void rowReads()
    {
        makeTable(QStringLiteral("t"));
        QString error;
        // Column b is left out here, yet it must still be a key of the returned row, so callers
        // can rely on the full set of columns.
        QVERIFY(sql()->insert(QStringLiteral("t"),
                              {{QStringLiteral("k"), QStringLiteral("one")},
                               {QStringLiteral("a"), QStringLiteral("A")}},
                              error));
        const SqlValueMap row = sql()->selectRowAt(QStringLiteral("t"), 0, error);
        QCOMPARE(row.value(QStringLiteral("k")).toString(), QStringLiteral("one"));
        QCOMPARE(row.keys(), (QStringList{"a", "b", "k"}));
        // Positions start at 0. With one row, both 1 and -1 are out of range and give an empty map
        // without an error text.
        QVERIFY(sql()->selectRowAt(QStringLiteral("t"), 1, error).isEmpty());
        QVERIFY(sql()->selectRowAt(QStringLiteral("t"), -1, error).isEmpty());
        QVERIFY(error.isEmpty());

        // A marker text shows whether the calls below touch the error string. It must still be
        // "before" at the end, so neither success nor a missing row clears or sets it, and callers
        // have to reset it themselves.
        error = QStringLiteral("before");
        QVERIFY(
            sql()
                ->selectRow(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("two"), error)
                .isEmpty());
        QVERIFY(!sql()
                     ->selectValue(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("k"),
                                   QStringLiteral("two"), error)
                     .isValid());
        QCOMPARE(sql()
                     ->selectValue(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("k"),
                                   QStringLiteral("one"), error)
                     .toString(),
                 QStringLiteral("A"));
        QVERIFY(
            sql()->exists(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("one"), error));
        QVERIFY(
            !sql()->exists(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("two"), error));
        // Removing a key that is not there counts as success; true does not mean that a row was
        // deleted.
        QVERIFY(
            sql()->remove(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("two"), error));
        QCOMPARE(error, QStringLiteral("before"));

        QSqlQuery column = sql()->selectColumn(QStringLiteral("t"), QStringLiteral("a"),
                                               QStringLiteral("k"), QStringLiteral("one"), error);
        QVERIFY(column.isActive());
        // The returned query stands before its first row, so next() has to be called before a
        // value is read. The second next() confirms that one row matched.
        QVERIFY(column.next());
        QCOMPARE(column.value(0).toString(), QStringLiteral("A"));
        QVERIFY(!column.next());

        QSqlQuery all = sql()->selectAll(QStringLiteral("t"));
        int rows = 0;
        while (all.next())
            ++rows;
        QCOMPARE(rows, 1);
        QVERIFY(
            sql()->remove(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("one"), error));
        QCOMPARE(sql()->count(QStringLiteral("t")), quint64(0));
    }

    void valuesRoundTripAndAreNeverInStatementText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "it's";
        QTest::newRow("percent") << "50% off";
        QTest::newRow("backslash") << "C:\\Media\\clip.mp4";
        // Pasted into the statement text, this value would end the insert and drop the table. The
        // tableExists() check near the end of the test shows that it was stored as plain data.
        QTest::newRow("injection") << "x'); drop table t; --";
        QTest::newRow("chinese") << "垃圾箱";
    }
    void valuesRoundTripAndAreNeverInStatementText()
    {
        QFETCH(QString, value);
        makeTable(QStringLiteral("t"));
        SqlRecorder rec;
        QString error;
        // The same value serves as key and as content, so it passes through both the where clause
        // and the column values.
        QVERIFY(sql()->insert(QStringLiteral("t"),
                              {{QStringLiteral("k"), value}, {QStringLiteral("a"), value}}, error));
        QCOMPARE(sql()
                     ->selectRow(QStringLiteral("t"), QStringLiteral("k"), value, error)
                     .value(QStringLiteral("a"))
                     .toString(),
                 value);
        // The doubled value differs from what column a holds, so reading b back cannot succeed by
        // returning the wrong column.
        QVERIFY(sql()->updateValue(QStringLiteral("t"), QStringLiteral("k"), value,
                                   QStringLiteral("b"), value + value, error));
        QCOMPARE(sql()
                     ->selectValue(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("k"),
                                   value, error)
                     .toString(),
                 value + value);
        QVERIFY(sql()->exists(QStringLiteral("t"), QStringLiteral("k"), value, error));
        QVERIFY(sql()->remove(QStringLiteral("t"), QStringLiteral("k"), value, error));
        QVERIFY(sql()->tableExists(QStringLiteral("t"), error));
        // Without a minimum count the loop below would pass on an empty recording and prove
        // nothing.
        QVERIFY(rec.count() >= 6);
        for (const SqlRecorder::Statement &s : rec.statements())
        {
            QVERIFY2(!s.text.contains(value), qPrintable(s.text));
            // Statements without bindings are skipped; any other must carry the value, or its
            // doubled form, as one complete bound entry.
            if (!s.values.isEmpty())
                QVERIFY(s.values.contains(value) || s.values.contains(value + value));
        }
    }

    void closedDatabaseFailsWithText()
    {
        // Passing false keeps this call from opening the connection again. The commands must not
        // reopen it either, since createTable() would then succeed.
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
        QString error;
        QVERIFY(!sql()->createTable(QStringLiteral("t"), m_columns, error));
        QVERIFY(!error.isEmpty());
        // Cleared before each call, since a leftover message would make the next check for a text
        // pass on its own.
        error.clear();
        QVERIFY(!sql()->tableExists(QStringLiteral("t"), error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!sql()->insert(QStringLiteral("t"), {{QStringLiteral("k"), 1}}, error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(sql()->selectRow(QStringLiteral("t"), QStringLiteral("k"), 1, error).isEmpty());
        QVERIFY(!error.isEmpty());
        error.clear();
        // A failed column read still returns a query object, an inactive one, so callers can test
        // isActive() as well as the text.
        QVERIFY(!sql()
                     ->selectColumn(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("k"),
                                    1, error)
                     .isActive());
        QVERIFY(!error.isEmpty());
        // These two calls have no error parameter, so a closed database looks the same as an empty
        // table: a count of 0 and no rows.
        QCOMPARE(sql()->count(QStringLiteral("t")), quint64(0));
        QVERIFY(!sql()->selectAll(QStringLiteral("t")).next());
    }
};

// Creates a QCoreApplication without a GUI, which Qt needs in order to load SQL drivers.
QTEST_GUILESS_MAIN(TestSqliteCommand)
#include "test_SqliteCommand.moc"

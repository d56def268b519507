/*
 * Runs the resource, label and folder search strategies against a small library of four media
 * files, one folder and one label, and compares the names found with fixed expectations. The
 * library is built once in initTestCase and shared by the slots after it, which QtTest runs in
 * declaration order. Slots that add resources or labels remove them again at their end, because
 * later checks count rows. Besides the results, one slot records the SQL itself, to pin how the
 * nested filters are built and in which order their values are bound.
 */
#include "FolderManager.h"
#include "FolderSearchProcessAll.h"
#include "FolderSearchProcessFolderId.h"
#include "FolderSearchProcessResId.h"
#include "LabelManager.h"
#include "LabelSearchProcessAll.h"
#include "LabelSearchProcessInitial.h"
#include "LabelSearchProcessKeyword.h"
#include "LabelSearchProcessResName.h"
#include "LibraryFixture.h"
#include "ResFolderRelationManager.h"
#include "ResLabelRelationManager.h"
#include "ResourceManager.h"
#include "ResourceSearchProcessAll.h"
#include "ResourceSearchProcessInitial.h"
#include "ResourceSearchProcessKeyword.h"
#include "ResourceSearchProcessLabel.h"
#include "SqlRecorder.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

class TestSearch : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase, so one library lives across the
    // slots. Its env() also supplies the directory the media files are written to.
    LibraryFixture *m_lib = nullptr;
    ResourceManager m_resources;
    LabelManager m_labels;
    ResLabelRelationManager m_labelRelations;
    FolderManager m_folders;
    ResFolderRelationManager m_folderRelations;
    IFolderPtr m_stored;
    QMap<QString, QString> m_ids; // name to resource id

    // Type 3 has no case here, so it falls to the base class, which the "no strategy" row expects
    // to find nothing. The same number is also handed to searchResources as its type argument, so
    // the two must stay in step.
    std::unique_ptr<ResourceSearchProcess> strategy(int type)
    {
        switch (type)
        {
        case 0:
            return std::make_unique<ResourceSearchProcessKeyword>();
        case 1:
            return std::make_unique<ResourceSearchProcessInitial>();
        case 2:
            return std::make_unique<ResourceSearchProcessLabel>();
        case 5:
            return std::make_unique<ResourceSearchProcessAll>();
        default:
            return std::make_unique<ResourceSearchProcess>();
        }
    }
    // Sorting makes the comparison independent of the row order a search returns. Expected lists
    // must therefore be written in ascending order, as {"a.mp3", "c.mp3"} is.
    static QStringList names(const IResourcePtrList &list)
    {
        QStringList out;
        for (const IResourcePtr &r : list)
            out << r->name();
        out.sort();
        return out;
    }
    // Type 0 gives the folder added in initTestCase and so needs that to have run. Other types get
    // an object from makeFolder that is never added to the folder table; folderStrategies still
    // finds a single folder after the searches here have used several.
    IFolderPtr folderOfType(int type)
    {
        return type == 0 ? m_stored : m_folders.makeFolder(QStringLiteral("built-in"), type);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        QString error;
        QVERIFY(m_resources.createTable(error));
        QVERIFY(m_labels.initTable(error));
        QVERIFY(m_labelRelations.initTable(error));
        QVERIFY(m_folders.initTable(error));
        QVERIFY(m_folderRelations.initTable(error));
        // a: in the folder; b: in the folder, in the dustbin; c: in no folder;
        // d: in no folder, in the dustbin. All carry the label "L".
        QStringList paths;
        for (const char *n : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
            paths << m_lib->env().writeFile(QStringLiteral("media/") + QLatin1String(n), "x");
        // The result is keyed by name below instead of by position, so the ids do not depend on
        // the order in which addResources returns the resources.
        const IResourcePtrList res = m_resources.addResources(paths, error);
        QCOMPARE(res.size(), 4);
        for (const IResourcePtr &r : res)
            m_ids.insert(r->name(), r->resourceId());
        m_stored = m_folders.addFolder(QStringLiteral("Show"), 0, error);
        m_folderRelations.addRelations({m_ids["a.mp3"], m_ids["b.mp3"]}, m_stored->id(), error);
        const ILabelPtr label = m_labels.addLabel(QStringLiteral("L"), error);
        // Iterating a QMap yields its values, so id is a resource id and not a file name.
        for (const QString &id : m_ids)
            QVERIFY(m_labelRelations.addRelation(id, label->id(), error));
        // moveToDustbin takes paths, while the relations above take ids. Indexes 1 and 3 are b.mp3
        // and d.mp3. Both keep their label, and b.mp3 its folder, so the searches have to filter
        // them out by the dustbin mark.
        QVERIFY(m_resources.moveToDustbin({paths[1], paths[3]}));
    }
    void cleanupTestCase() { delete m_lib; }

    // Each row pairs a folder type with a search type. Folder type 0 is the stored folder, 1
    // covers the live resources, 2 the live ones in no folder and 3 the dustbin. For type 2 only
    // c.mp3 is left: a.mp3 is in the folder and d.mp3 is in the dustbin.
    void dustbinMatrix_data()
    {
        QTest::addColumn<int>("folderType");
        QTest::addColumn<int>("searchType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList none;
        const QStringList a{"a.mp3"}, ac{"a.mp3", "c.mp3"}, c{"c.mp3"}, bd{"b.mp3", "d.mp3"};
        QTest::newRow("stored keyword") << 0 << 0 << "" << a;
        QTest::newRow("stored initial") << 0 << 1 << "" << a;
        QTest::newRow("stored label") << 0 << 2 << "L" << a;
        QTest::newRow("stored all") << 0 << 5 << "" << a;
        QTest::newRow("all keyword") << 1 << 0 << "" << ac;
        QTest::newRow("all initial") << 1 << 1 << "c" << c;
        QTest::newRow("all label") << 1 << 2 << "L" << ac;
        QTest::newRow("all all") << 1 << 5 << "" << ac;
        QTest::newRow("unclassified keyword") << 2 << 0 << "mp3" << c;
        QTest::newRow("unclassified label") << 2 << 2 << "L" << c;
        QTest::newRow("unclassified all") << 2 << 5 << "" << c;
        QTest::newRow("dustbin keyword") << 3 << 0 << "" << bd;
        QTest::newRow("dustbin initial") << 3 << 1 << "b" << QStringList{"b.mp3"};
        // The label search finds nothing in the dustbin, although b.mp3 and d.mp3 both carry "L".
        // The other searches do list them there.
        QTest::newRow("dustbin label") << 3 << 2 << "L" << none;
        QTest::newRow("dustbin all") << 3 << 5 << "" << bd;
        QTest::newRow("label empty text") << 1 << 2 << "" << none;
        // Label text must match in case: the label is "L", so "l" finds nothing.
        QTest::newRow("label other case") << 1 << 2 << "l" << none;
        QTest::newRow("type 4 folder") << 4 << 5 << "" << none;
        QTest::newRow("no strategy") << 1 << 3 << "" << none;
    }
    void dustbinMatrix()
    {
        QFETCH(int, folderType);
        QFETCH(int, searchType);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(names(strategy(searchType)
                           ->searchResources(nullptr, folderOfType(folderType), searchType, text)),
                 found);
    }

    void bindOrderInNestedStatements()
    {
        // Captures the statements run while it exists, so it has to be created before the search
        // it watches.
        SqlRecorder rec;
        strategy(0)->searchResources(nullptr, m_stored, 0, QStringLiteral("a%"));
        QCOMPARE(rec.count(), 1);
        // The folder id comes first because its placeholder sits in the innermost select, and the
        // keyword belongs to the outermost one. In the keyword the typed % is escaped with / and
        // the whole is wrapped in wildcards: "a%" becomes "a/%", then "%a/%%".
        QCOMPARE(rec.statements()[0].values, (QStringList{m_stored->id(), "%a/%%"}));
        // The full text is compared, so a change to nesting or spacing breaks this test. From the
        // inside out the filters are folder, dustbin, keyword. A null isDelete counts as not
        // deleted.
        QCOMPARE(
            rec.statements()[0].text,
            QStringLiteral("select * from (select * from (select * from resourceMananger where "
                           "resourceId in (select resId from resFolderRelationManager where "
                           "folderId = ?)) where isDelete = false or isDelete is null) where "
                           "resourceName like ? escape '/'"));
        // Clearing puts the next search at index 0 again.
        rec.clear();
        strategy(2)->searchResources(nullptr, m_stored, 2, QStringLiteral("L"));
        QCOMPARE(rec.statements()[0].values, (QStringList{m_stored->id(), "L"}));
        rec.clear();
        strategy(1)->searchResources(nullptr, folderOfType(2), 1, QStringLiteral("x"));
        // The unclassified folder adds no bound value, so the pattern is the only one. An initial
        // search has a wildcard at the end alone, which anchors "x" to the start of the name.
        QCOMPARE(rec.statements()[0].values, QStringList{"x%"});
    }

    void hostileTextMatchesLiterally()
    {
        QString error;
        QStringList paths;
        for (const char *n : {"it's 50%_x.mp3", "its 50a_x.mp3", "50%.mp3"})
            paths << m_lib->env().writeFile(QStringLiteral("media/") + QString::fromUtf8(n), "x");
        QCOMPARE(m_resources.addResources(paths, error).size(), 3);
        const IFolderPtr all = folderOfType(1);
        // The apostrophe, % and _ are ordinary characters here, and only the first name contains
        // that exact run.
        QCOMPARE(names(strategy(0)->searchResources(nullptr, all, 0, QStringLiteral("'s 50%_"))),
                 QStringList{"it's 50%_x.mp3"});
        QCOMPARE(names(strategy(1)->searchResources(nullptr, all, 1, QStringLiteral("50%"))),
                 QStringList{"50%.mp3"});
        for (const QString &hostile :
             {QStringLiteral("x'); drop table resourceMananger; --"), QStringLiteral("' or '1'='1"),
              QStringLiteral("\") or 1=1 --")})
        {
            // Three texts through three strategies give nine searches. The texts hold quotes and
            // SQL keywords, yet have to be looked up as plain names that no resource or label has.
            for (int type : {0, 1, 2})
                QVERIFY(strategy(type)->searchResources(nullptr, all, type, hostile).isEmpty());
        }
        // The four resources of initTestCase plus the three added here. The two in the dustbin are
        // counted as well, and the table still being there shows that the drop text was not
        // executed.
        QCOMPARE(m_resources.resourceCount(), quint64(7));
        QCOMPARE(m_labels.labelCount(), quint64(1));
        // Brings the library back to its four resources for the slots that follow.
        for (const QString &p : paths)
            QVERIFY(m_resources.removeResources({p}, error));
    }

    void labelStrategies()
    {
        QString error;
        m_labels.addLabel(QStringLiteral("Live 50%"), error);
        m_labels.addLabel(QStringLiteral("Studio"), error);
        const QString aPath = m_resources.resourceById(m_ids["a.mp3"])->path();
        LabelSearchProcessResName byRes;
        // The text is a resource path, not an id or a name. Three labels exist by now, but a.mp3
        // carries just "L", so one is expected. An unknown path gives an empty list.
        const ILabelPtrList ofA =
            byRes.searchLabels(&m_resources, &m_labels, &m_labelRelations, 2, aPath);
        QCOMPARE(ofA.size(), 1);
        QCOMPARE(ofA.first()->name(), QStringLiteral("L"));
        QVERIFY(byRes
                    .searchLabels(&m_resources, &m_labels, &m_labelRelations, 2,
                                  QStringLiteral("/no/such.mp3"))
                    .isEmpty());
        LabelSearchProcessKeyword keyword;
        // A keyword may match anywhere in the name: "0%" is the end of "Live 50%".
        QCOMPARE(
            keyword
                .searchLabels(&m_resources, &m_labels, &m_labelRelations, 0, QStringLiteral("0%"))
                .size(),
            1);
        LabelSearchProcessInitial initial;
        // "st" finds "Studio", so this match ignores case, unlike the search for resources by
        // label.
        QCOMPARE(
            initial
                .searchLabels(&m_resources, &m_labels, &m_labelRelations, 1, QStringLiteral("st"))
                .size(),
            1);
        LabelSearchProcessAll all;
        // "L" plus the two labels added above. This strategy needs no search value, hence the
        // invalid QVariant.
        QCOMPARE(all.searchLabels(&m_resources, &m_labels, &m_labelRelations, 3, QVariant()).size(),
                 3);
        // Only the two labels added by this slot are removed. "L" stays, as the fixture's
        // resources are related to it.
        for (const ILabelPtr &l : m_labels.labelsByName(QStringLiteral("Studio")) +
                                      m_labels.labelsByName(QStringLiteral("Live 50%")))
            m_labels.removeLabel(l->id(), error);
    }

    void folderStrategies()
    {
        FolderSearchProcessFolderId byId;
        QVERIFY(byId.searchFolders(&m_resources, &m_folders, &m_folderRelations, 0, QString())
                    .isEmpty());
        const IFolderPtrList one =
            byId.searchFolders(&m_resources, &m_folders, &m_folderRelations, 0, m_stored->id());
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first()->name(), QStringLiteral("Show"));
        FolderSearchProcessResId byRes;
        // An invalid QVariant names no resource and gives an empty list, not the whole folder
        // table.
        QVERIFY(byRes.searchFolders(&m_resources, &m_folders, &m_folderRelations, 1, QVariant())
                    .isEmpty());
        QCOMPARE(
            byRes.searchFolders(&m_resources, &m_folders, &m_folderRelations, 1, m_ids["a.mp3"])
                .size(),
            1);
        // c.mp3 exists but was never related to a folder, so a known resource can also give an
        // empty result.
        QVERIFY(byRes.searchFolders(&m_resources, &m_folders, &m_folderRelations, 1, m_ids["c.mp3"])
                    .isEmpty());
        FolderSearchProcessAll all;
        QCOMPARE(
            all.searchFolders(&m_resources, &m_folders, &m_folderRelations, 2, QVariant()).size(),
            1);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc source has to be included after the
// class.
QTEST_MAIN(TestSearch)
#include "test_search.moc"

#include "Folder.h"
#include "FolderManager.h"
#include "FolderSelector.h"
#include "GlobalSignalManager.h"
#include "LibraryFixture.h"
#include "ResFolderRelationManager.h"
#include "ResourceManager.h"
#include "ResourceSelector.h"
#include "SqlRecorder.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

class TestFolders : public QObject
{
    Q_OBJECT

private:
    LibraryFixture *m_lib = nullptr;
    FolderManager *m_folders = nullptr;
    ResFolderRelationManager *m_relations = nullptr;
    ResourceManager *m_resources = nullptr;
    int m_dbNo = 0;
    IGlobalSignalManager *hub() { return GlobalSignalManager::instance(); }
    QStringList resIds(const IResFolderRelationPtrList &list)
    {
        QStringList out;
        for (const IResFolderRelationPtr &r : list)
            out << r->resId();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        m_folders = new FolderManager;
        m_relations = new ResFolderRelationManager;
        m_resources = new ResourceManager;
    }
    void cleanupTestCase()
    {
        delete m_resources;
        delete m_relations;
        delete m_folders;
        delete m_lib;
    }
    void init()
    {
        QVERIFY(m_lib->reopen(QStringLiteral("F%1").arg(++m_dbNo)));
        QString error;
        QVERIFY(m_resources->createTable(error));
        QVERIFY(m_folders->initTable(error));
        QVERIFY(m_relations->initTable(error));
    }

    void addMakeRemoveFolders()
    {
        QSignalSpy added(hub(), &IGlobalSignalManager::folderAdded);
        QSignalSpy removed(hub(), &IGlobalSignalManager::folderRemoved);
        QString error;
        const IFolderPtr a = m_folders->addFolder(QStringLiteral("Show"), 3, error);
        const IFolderPtr b = m_folders->addFolder(QStringLiteral("Show"), 0, error);
        QVERIFY(a && b && a->id() != b->id());
        QCOMPARE(a->type(), 3);
        QCOMPARE(added.at(0).at(0).value<IFolderPtrList>().first().data(), a.data());
        QCOMPARE(m_folders->folderById(a->id())->type(), 0);
        QCOMPARE(m_folders->folderCount(), 2);
        QCOMPARE(m_folders->foldersByName(QStringLiteral("Show")).size(), 2);

        const IFolderPtr m1 = m_folders->makeFolder(QStringLiteral("所有"), 1);
        const IFolderPtr m2 = m_folders->makeFolder(QStringLiteral("所有"), 1);
        QVERIFY(m1->id() != m2->id());
        QCOMPARE(m1->type(), 1);
        QCOMPARE(added.count(), 2);
        QVERIFY(m_folders->folderById(m1->id())->id().isEmpty());

        QVERIFY(m_folders->removeFolder(a->id(), error));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<IFolderPtrList>().first()->name(),
                 QStringLiteral("Show"));
        error.clear();
        QVERIFY(!m_folders->removeFolder(a->id(), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m_folders->folderAt(0)->id(), b->id());
        QVERIFY(m_folders->folderAt(1)->id().isEmpty());
    }

    void renameFolders()
    {
        QString error;
        const IFolderPtr folder = m_folders->addFolder(QStringLiteral("A"), 0, error);
        QSignalSpy renamed(hub(), &IGlobalSignalManager::folderNameChanged);
        SqlRecorder rec;
        folder->setName(QStringLiteral("A"));
        QCOMPARE(rec.count(), 0);
        folder->setName(QStringLiteral("B"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(0).value<IFolderPtr>()->name(), QStringLiteral("B"));
        QCOMPARE(m_folders->folderById(folder->id())->name(), QStringLiteral("B"));
        // A built-in folder has no row: renaming it is a failure.
        const IFolderPtr all = m_folders->makeFolder(QStringLiteral("所有"), 1);
        all->setName(QStringLiteral("x"));
        QCOMPARE(all->name(), QStringLiteral("所有"));
        QCOMPARE(renamed.count(), 1);
        // An empty row leaves the constructor's values.
        Folder empty(2);
        empty.fromRecord({});
        QVERIFY(empty.id().isEmpty());
        QCOMPARE(empty.type(), 2);
    }

    void addRelations()
    {
        QSignalSpy added(hub(), &IGlobalSignalManager::resFolderRelationAdded);
        QString error;
        const QString folder = QStringLiteral("{f}");
        QCOMPARE(resIds(m_relations->addRelations({"{a}", "{b}"}, folder, error)),
                 (QStringList{"{a}", "{b}"}));
        QCOMPARE(added.count(), 1);
        const IResFolderRelationPtrList mixed =
            m_relations->addRelations({"{c}", "{a}", "{d}", "{c}", "{b}"}, folder, error);
        QCOMPARE(resIds(mixed), (QStringList{"{c}", "{d}"}));
        QCOMPARE(added.count(), 2);
        QCOMPARE(resIds(added.at(1).at(0).value<IResFolderRelationPtrList>()),
                 (QStringList{"{c}", "{d}"}));
        QVERIFY(m_relations->addRelations({"{a}", "{d}"}, folder, error).isEmpty());
        QVERIFY(m_relations->addRelations({}, folder, error).isEmpty());
        QCOMPARE(added.count(), 2);
        QCOMPARE(m_relations->relationCount(), 4);
        QCOMPARE(resIds(m_relations->relationsByFolderId(folder)),
                 (QStringList{"{a}", "{b}", "{c}", "{d}"}));
        QCOMPARE(m_relations->addRelations({"{a}"}, QStringLiteral("{g}"), error).size(), 1);
        QCOMPARE(m_relations->relationsByResId(QStringLiteral("{a}")).size(), 2);
    }

    void removeRelation()
    {
        QString error;
        const IResFolderRelationPtr r = m_relations->addRelations({"{a}"}, "{f}", error).value(0);
        QVERIFY(r);
        QSignalSpy removed(hub(), &IGlobalSignalManager::resFolderRelationRemoved);
        QVERIFY(m_relations->removeRelation(r->relationId(), error));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<IResFolderRelationPtrList>().first()->resId(),
                 QStringLiteral("{a}"));
        error.clear();
        QVERIFY(!m_relations->removeRelation(r->relationId(), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(removed.count(), 1);
    }

    // Unrelating resources by path goes in batches: every relation of those paths to that
    // folder goes, announced one by one in the paths' order; other folders and paths keep
    // theirs, and a path without a resource is told.
    void removeResourcesByPathsAcrossBatches()
    {
        QStringList paths, ids;
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 1300; ++i)
        {
            paths << QStringLiteral("/m/r%1.mp3").arg(i);
            ids << QStringLiteral("{r%1}").arg(i);
            q.prepare(QStringLiteral("insert into resourceMananger (resourceId, resourcePath, "
                                     "resourceName) values (?, ?, ?)"));
            q.addBindValue(ids.last());
            q.addBindValue(paths.last());
            q.addBindValue(QStringLiteral("r%1.mp3").arg(i));
            QVERIFY(q.exec());
        }
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        bool ok = true;
        QString error;
        m_relations->insertRelations(ids, QStringLiteral("{f}"), ok, error);
        m_relations->insertRelations(ids.mid(0, 10), QStringLiteral("{g}"), ok, error);
        QVERIFY(ok);
        QStringList asked = paths.mid(0, 1200);
        std::reverse(asked.begin(), asked.end());
        asked.insert(600, QStringLiteral("/m/none.mp3"));
        QSignalSpy removed(hub(), &IGlobalSignalManager::resFolderRelationRemoved);
        bool allFound = true;
        const IResFolderRelationPtrList gone =
            m_relations->removeResourcesByPaths(asked, QStringLiteral("{f}"), allFound, ok, error);
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(!allFound);
        QCOMPARE(gone.size(), 1200);
        QCOMPARE(removed.count(), 1200);
        QCOMPARE(gone.first()->resId(), QStringLiteral("{r1199}"));
        QCOMPARE(gone.last()->resId(), QStringLiteral("{r0}"));
        QCOMPARE(m_relations->relationsByFolderId(QStringLiteral("{f}")).size(), 100);
        QCOMPARE(m_relations->relationsByFolderId(QStringLiteral("{g}")).size(), 10);
    }

    void resourcesInFolder()
    {
        QString error;
        QStringList paths;
        for (const char *n : {"ab_1.mp3", "abx1.mp3", "cab.mp3", "other.mp3"})
            paths << m_lib->env().writeFile(QStringLiteral("media/") + QString::fromLatin1(n), "x");
        const IResourcePtrList res = m_resources->addResources(paths, error);
        QCOMPARE(res.size(), 4);
        m_relations->addRelations(
            {res[0]->resourceId(), res[1]->resourceId(), res[2]->resourceId()},
            QStringLiteral("{f}"), error);
        SqlRecorder rec;
        auto names = [](const IResourcePtrList &list) {
            QStringList out;
            for (const IResourcePtr &r : list)
                out << r->name();
            out.sort();
            return out;
        };
        QCOMPARE(names(m_relations->resourcesInFolderStartingWith(QStringLiteral("{f}"),
                                                                  QStringLiteral("ab_"), error)),
                 QStringList{"ab_1.mp3"});
        QCOMPARE(names(m_relations->resourcesInFolderContaining(QStringLiteral("{f}"),
                                                                QStringLiteral("ab"), error)),
                 (QStringList{"ab_1.mp3", "abx1.mp3", "cab.mp3"}));
        QCOMPARE(m_relations->resourcesInFolderStartingWith(QStringLiteral("{f}"), QString(), error)
                     .size(),
                 3);
        QCOMPARE(rec.statements().first().values, (QStringList{"{f}", "ab/_%"}));
    }

    void selections()
    {
        IFolderSelector *folders = FolderSelector::instance();
        QSignalSpy spy(hub(), &IGlobalSignalManager::folderSelectChanged);
        const IFolderPtr a = m_folders->makeFolder(QStringLiteral("a"), 0);
        const IFolderPtr b = m_folders->makeFolder(QStringLiteral("b"), 0);
        folders->setSelectedFolders({});
        QCOMPARE(spy.count(), 0);
        folders->setSelectedFolders({a, b});
        QCOMPARE(spy.count(), 1);
        folders->setSelectedFolders({a, b});
        QCOMPARE(spy.count(), 1);
        folders->setSelectedFolders({b, a});
        QCOMPARE(spy.count(), 2);
        // A fresh copy of a selected folder is another record.
        auto *copy = new Folder(0);
        copy->fromRecord(
            {{QStringLiteral("folderId"), b->id()}, {QStringLiteral("folderName"), b->name()}});
        folders->setSelectedFolders({IFolderPtr(copy), a});
        QCOMPARE(spy.count(), 3);
        folders->selectFolder(a);
        QCOMPARE(spy.count(), 3);
        folders->selectFolder(b);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(3).at(0).value<IFolderPtrList>().size(), 3);
        folders->deselectFolder(m_folders->makeFolder(QStringLiteral("c"), 0));
        QCOMPARE(spy.count(), 4);
        folders->setSelectedFolders({a, a});
        folders->deselectFolder(a);
        QCOMPARE(folders->selectedFolders(), IFolderPtrList{a});

        IResourceSelector *resources = ResourceSelector::instance();
        QSignalSpy resSpy(hub(), &IGlobalSignalManager::resSelectChanged);
        const IResourcePtr r =
            ResourceManager::fromRow({{QStringLiteral("resourceId"), QStringLiteral("{r}")}});
        resources->selectResource(r);
        resources->selectResource(r);
        QCOMPARE(resSpy.count(), 1);
        resources->setSelectedResources({r});
        QCOMPARE(resSpy.count(), 1);
        resources->deselectResource(r);
        QCOMPARE(resSpy.count(), 2);
        QVERIFY(resSpy.at(1).at(0).value<IResourcePtrList>().isEmpty());
    }
};

QTEST_MAIN(TestFolders)
#include "test_folders.moc"

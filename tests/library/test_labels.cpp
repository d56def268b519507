#include "GlobalSignalManager.h"
#include "Label.h"
#include "LabelManager.h"
#include "LibraryFixture.h"
#include "ResLabelRelationManager.h"
#include "SqlRecorder.h"

#include <QSignalSpy>
#include <QtTest>

class TestLabels : public QObject
{
    Q_OBJECT

private:
    LibraryFixture *m_lib = nullptr;
    LabelManager *m_labels = nullptr;
    ResLabelRelationManager *m_relations = nullptr;
    int m_dbNo = 0;
    IGlobalSignalManager *hub() { return GlobalSignalManager::instance(); }

    QStringList names(const ILabelPtrList &list)
    {
        QStringList out;
        for (const ILabelPtr &l : list)
            out << l->name();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        m_labels = new LabelManager;
        m_relations = new ResLabelRelationManager;
    }
    void cleanupTestCase()
    {
        delete m_relations;
        delete m_labels;
        delete m_lib;
    }
    void init()
    {
        QVERIFY(m_lib->reopen(QStringLiteral("L%1").arg(++m_dbNo)));
        QString error;
        QVERIFY2(m_labels->initTable(error), qPrintable(error));
        QVERIFY2(m_relations->initTable(error), qPrintable(error));
    }

    void initTableCreatesOnce()
    {
        QVERIFY(m_lib->reopen(QStringLiteral("fresh")));
        SqlRecorder rec;
        QString error;
        QVERIFY(m_labels->initTable(error));
        QVERIFY(m_relations->initTable(error));
        QVERIFY(m_labels->initTable(error));
        const QStringList creates = rec.texts().filter(QStringLiteral("create table"));
        QCOMPARE(
            creates,
            (QStringList{"create table labelManager(labelId varchar[128] primary key,labelName "
                         "varchar[128])",
                         "create table resLabelRelationMananger(relationId varchar[128] primary "
                         "key,resId varchar[128],labelId varchar[128])"}));
    }

    void addAndRemoveLabels()
    {
        QSignalSpy added(hub(), &IGlobalSignalManager::labelAdded);
        QSignalSpy removed(hub(), &IGlobalSignalManager::labelRemoved);
        QString error;
        const ILabelPtr red = m_labels->addLabel(QStringLiteral("红"), error);
        const ILabelPtr again = m_labels->addLabel(QStringLiteral("红"), error);
        QVERIFY(red && again);
        QVERIFY(red->id() != again->id());
        QCOMPARE(added.count(), 2);
        QCOMPARE(added.at(0).at(0).value<ILabelPtrList>().first().data(), red.data());
        QCOMPARE(m_labels->labelCount(), quint64(2));
        QCOMPARE(m_labels->labelsByName(QStringLiteral("红")).size(), 2);

        QVERIFY(m_labels->removeLabel(red->id(), error));
        QCOMPARE(removed.count(), 1);
        const ILabelPtr gone = removed.at(0).at(0).value<ILabelPtrList>().first();
        QCOMPARE(gone->id(), red->id());
        QCOMPARE(gone->name(), QStringLiteral("红"));

        // A label that is not there: a failure, and nothing is announced.
        error.clear();
        QVERIFY(!m_labels->removeLabel(red->id(), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m_labels->labelCount(), quint64(1));
    }

    void reads()
    {
        QString error;
        const ILabelPtr a = m_labels->addLabel(QStringLiteral("a"), error);
        m_labels->addLabel(QStringLiteral("b"), error);
        const ILabelPtr none = m_labels->labelById(QStringLiteral("{nothing}"));
        QVERIFY(none);
        QVERIFY(none->name().isEmpty());
        QCOMPARE(none->id().size(), 38);
        QCOMPARE(m_labels->labelById(a->id())->name(), QStringLiteral("a"));
        QCOMPARE(m_labels->labelAt(1)->name(), QStringLiteral("b"));
        QVERIFY(m_labels->labelAt(2)->name().isEmpty());
        QCOMPARE(names(m_labels->allLabels()), (QStringList{"a", "b"}));
    }

    void namesMatchLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent") << "5%" << false << QStringList{"5% off"};
        QTest::newRow("underscore") << "a_" << true << QStringList{"a_b"};
        QTest::newRow("slash") << "x/" << false << QStringList{"x/y"};
        QTest::newRow("bracket") << "[" << false << QStringList{"[live]"};
        QTest::newRow("quote") << "'" << false << QStringList{"it's"};
        QTest::newRow("letter case") << "A" << true << QStringList{"a_b", "axb"};
        QTest::newRow("empty prefix")
            << "" << true << QStringList{"5% off", "50 off", "a_b", "axb", "x/y", "[live]", "it's"};
    }
    void namesMatchLiterally()
    {
        QFETCH(QString, text);
        QFETCH(bool, prefix);
        QFETCH(QStringList, found);
        QString error;
        for (const char *n : {"5% off", "50 off", "a_b", "axb", "x/y", "[live]", "it's"})
            QVERIFY(m_labels->addLabel(QString::fromUtf8(n), error));
        const ILabelPtrList list =
            prefix ? m_labels->labelsStartingWith(text) : m_labels->labelsContaining(text);
        QCOMPARE(names(list), found);
        QCOMPARE(m_labels->labelCount(), quint64(7));
    }

    void rename()
    {
        QString error;
        const ILabelPtr label = m_labels->addLabel(QStringLiteral("old"), error);
        QSignalSpy renamed(hub(), &IGlobalSignalManager::labelNameChanged);
        SqlRecorder rec;
        label->setName(QStringLiteral("old"));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(renamed.count(), 0);

        label->setName(QStringLiteral("new"));
        QCOMPARE(label->name(), QStringLiteral("new"));
        QCOMPARE(renamed.count(), 1);
        const ILabelPtr copy = renamed.at(0).at(0).value<ILabelPtr>();
        QVERIFY(copy.data() != label.data());
        QCOMPARE(copy->name(), QStringLiteral("new"));
        QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("new"));
        QCOMPARE(m_labels->labelById(label->id())->name(), QStringLiteral("new"));
        copy->setName(QStringLiteral("newer"));
        QCOMPARE(label->name(), QStringLiteral("new"));

        // A label no manager handed out has no table: the statement fails.
        Label loose(QStringLiteral("loose"));
        loose.setName(QStringLiteral("other"));
        QCOMPARE(loose.name(), QStringLiteral("loose"));
        // Renaming a label whose row is gone is a failure too.
        QVERIFY(m_labels->removeLabel(label->id(), error));
        renamed.clear();
        label->setName(QStringLiteral("ghost"));
        QCOMPARE(label->name(), QStringLiteral("new"));
        QCOMPARE(renamed.count(), 0);
    }

    void relations()
    {
        QSignalSpy added(hub(), &IGlobalSignalManager::resLabelRelationAdded);
        QSignalSpy removed(hub(), &IGlobalSignalManager::resLabelRelationRemoved);
        QString error;
        const IResLabelRelationPtr r1 =
            m_relations->addRelation(QStringLiteral("{r1}"), QStringLiteral("{l1}"), error);
        QVERIFY(r1);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<IResLabelRelationPtrList>().first().data(), r1.data());
        error = QStringLiteral("untouched");
        QVERIFY(!m_relations->addRelation(QStringLiteral("{r1}"), QStringLiteral("{l1}"), error));
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(added.count(), 1);
        const IResLabelRelationPtr r2 =
            m_relations->addRelation(QStringLiteral("{r1}"), QStringLiteral("{l2}"), error);
        const IResLabelRelationPtr r3 =
            m_relations->addRelation(QStringLiteral("{r2}"), QStringLiteral("{l1}"), error);
        QCOMPARE(m_relations->relationCount(), quint64(3));

        QStringList byRes;
        for (const IResLabelRelationPtr &r : m_relations->relationsByResId(QStringLiteral("{r1}")))
            byRes << r->labelId();
        QCOMPARE(byRes, (QStringList{"{l1}", "{l2}"}));
        QCOMPARE(m_relations->relationsByLabelId(QStringLiteral("{l1}")).size(), 2);
        QCOMPARE(m_relations->relationById(r3->relationId())->resId(), QStringLiteral("{r2}"));
        QVERIFY(m_relations->relationById(QStringLiteral("{x}"))->relationId().isEmpty());
        QCOMPARE(m_relations->relationAt(2)->relationId(), r3->relationId());
        QCOMPARE(m_relations->allRelations().size(), 3);

        QVERIFY(m_relations->removeRelations({}, error));
        QCOMPARE(removed.count(), 0);
        QVERIFY(m_relations->removeRelations(
            {r1->relationId(), QStringLiteral("{missing}"), r2->relationId(), r3->relationId()},
            error));
        QCOMPARE(removed.count(), 1);
        const IResLabelRelationPtrList list = removed.at(0).at(0).value<IResLabelRelationPtrList>();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->relationId(), r1->relationId());
        QCOMPARE(list[1]->labelId(), QStringLiteral("{l2}"));
        QCOMPARE(m_relations->relationCount(), quint64(0));
    }
};

QTEST_GUILESS_MAIN(TestLabels)
#include "test_labels.moc"

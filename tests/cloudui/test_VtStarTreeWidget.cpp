/*
 * Checks the table of stars, which has one line per record with region, name and title. Building
 * the table makes the login manager load the star list and announce its records, so lines come
 * either from the built-in list at once or from a downloaded list as its pictures arrive. Records
 * announced later are appended at the end. The manager lives as long as the process and keeps the
 * records of earlier cases, so the tests count from a starting point instead of assuming an empty
 * list.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "VtPanelStarList.h"
#include "VtRegisterLoginManager.h"
#include "VtServiceConfig.h"
#include "VtStarTreeWidget.h"
#include "VtStart.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class TestVtStarTreeWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;

    // Column order is region, name, title, which differs from the order in which the cards are
    // checked elsewhere.
    static QStringList line(QTreeWidgetItem *item)
    {
        return {item->text(0), item->text(1), item->text(2)};
    }
    // The header is itself a tree item, so it is read in the same way as a line.
    static QStringList header(VtStarTreeWidget &tree)
    {
        return line(tree.treeWidget()->headerItem());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        VtServiceConfig::setBlockingWaitMs(2000);
        server = std::make_unique<FakeHttpServer>();
    }
    void cleanupTestCase()
    {
        server.reset();
        env.reset();
    }
    // Without an address and a cached Stars.txt the built-in list is used; a file left by the
    // download case would otherwise supply the records.
    void init()
    {
        VtServiceConfig::setUpdateServerUrl(QString());
        QFile::remove(VtRegisterLoginManager::cacheFolder() + "Stars.txt");
        server->clearRoutes();
        server->clearRequests();
    }

    // No update server: the built-in list is shown at once, in list order, and the
    // card panel built before the table gets the same records.
    void builtInListInBothViews()
    {
        // The manager's list only grows here, so the records of this case are the ones after this
        // position.
        const int before = VtRegisterLoginManager::instance()->stars().size();
        // Must come before the table: the panel does not load the list itself and would miss
        // records announced before it existed.
        VtPanelStarList panel;
        VtStarTreeWidget tree;
        const QList<VtStart *> stars = VtRegisterLoginManager::instance()->stars().mid(before);
        QCOMPARE(stars.size(), 6);
        QCOMPARE(tree.treeWidget()->topLevelItemCount(), 6);
        QCOMPARE(panel.shownStars(), stars);
        for (int i = 0; i < stars.size(); ++i)
        {
            QCOMPARE(line(tree.treeWidget()->topLevelItem(i)),
                     QStringList(
                         {stars.at(i)->address(), stars.at(i)->name(), stars.at(i)->profession()}));
            QVERIFY(!stars.at(i)->name().isEmpty());
        }
        QCOMPARE(tree.objectName(), QString("VtStarTreeWidget"));
        QCOMPARE(header(tree), QStringList({"地区", "姓名", "职位"}));
        QCOMPARE(tree.treeWidget()->columnWidth(0), 350);
        QCOMPARE(tree.treeWidget()->columnWidth(1), 350);
        // Sorting would reorder the lines and break the match with list order.
        QVERIFY(!tree.treeWidget()->isSortingEnabled());
    }

    void linesFollowAnnouncements()
    {
        VtStarTreeWidget tree;
        // The table has already loaded its list, so the two new lines are expected at start and
        // start + 1.
        const int start = tree.treeWidget()->topLevelItemCount();
        VtStart late(this), empty(this);
        late.setAddress("Zone");
        late.setName("Zed");
        late.setProfession("Rigger");
        emit VtRegisterLoginManager::instance()->starAdded(&late, false);
        // A record without data still takes a line, with three empty cells. Both values of the
        // signal's second argument lead to an added line.
        emit VtRegisterLoginManager::instance()->starAdded(&empty, true);
        QCOMPARE(tree.treeWidget()->topLevelItemCount(), start + 2);
        QCOMPARE(line(tree.treeWidget()->topLevelItem(start)),
                 QStringList({"Zone", "Zed", "Rigger"}));
        QCOMPARE(line(tree.treeWidget()->topLevelItem(start + 1)), QStringList({"", "", ""}));
    }

    // A fresh list from the update server: lines appear as the pictures arrive.
    void downloadedListArrivesWithItsPictures()
    {
        QJsonArray starts;
        for (const char *n : {"one", "two"})
            starts.append(QJsonObject{{"picture", QString(n) + ".png"},
                                      {"name", QString("Name ") + n},
                                      {"profession", "Director"},
                                      {"address", "Region"},
                                      {"number", "1"},
                                      {"description", "d"}});
        server->routeJson(
            "GET", "/ad/players/Stars.txt",
            QJsonDocument(QJsonObject{{"version", "9"}, {"starts", starts}}).toJson());
        // Covers the pictures, while the list has its own route above. The body need not be a real
        // image, since the table shows only text.
        server->route("*", "/ad/players/*", FakeHttpServer::Reply{200, "PNGDATA", "image/png"});
        VtServiceConfig::setUpdateServerUrl(server->baseUrl());

        VtStarTreeWidget tree;
        // The count is still zero here because the pictures are outstanding, which also shows that
        // the built-in list was not used. The next line polls while the event loop handles the
        // replies.
        QCOMPARE(tree.treeWidget()->topLevelItemCount(), 0);
        QTRY_COMPARE(tree.treeWidget()->topLevelItemCount(), 2);
        // Lines must follow the order of the downloaded list.
        QCOMPARE(tree.treeWidget()->topLevelItem(0)->text(1), QString("Name one"));
        QCOMPARE(tree.treeWidget()->topLevelItem(1)->text(1), QString("Name two"));
    }

    void englishHeaders()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        VtStarTreeWidget tree;
        // The headers are set in the constructor, so they stay English after the translator is
        // gone.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(header(tree), QStringList({"Area", "Name", "Position"}));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestVtStarTreeWidget)
#include "test_VtStarTreeWidget.moc"

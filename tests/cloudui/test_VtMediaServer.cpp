/*
 * Drives the customer service contact panel inside a host window and checks which contact cards it
 * shows, how they are dealt into rows and when they vanish. Contacts reach the panel in two ways:
 * from the list it loads while being built, and from mediaServerPersonAdded signals that the tests
 * emit on the shared login manager. The manager, the interface language and the server address are
 * process-wide, so they are put back before each case, and the host window with its panel is
 * destroyed after it. Photographs arrive later than the cards, which is why some checks poll
 * instead of comparing at once.
 */
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"
#include "VtMediaServer.h"
#include "VtMediaServerContentItem.h"
#include "VtRegisterLoginManager.h"
#include "VtServerPerson.h"
#include "VtServerPersonItem.h"
#include "VtServiceConfig.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTranslator>
#include <QtTest>

#include <memory>

// Teardown order matters: the widgets go first, then the HTTP server, then the environment in
// which both were created.
class TestVtMediaServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<QWidget> host;

    // Builds the panel as a child of a new host, so the returned pointer is valid until cleanup()
    // or the next makePanel() call replaces the host. Contacts the panel loads by itself are
    // already in place on return. The panel is resized after show(), and that width decides the
    // column count.
    VtMediaServer *makePanel(int width = 700)
    {
        host = std::make_unique<QWidget>();
        host->resize(1200, 900);
        host->show();
        auto *panel = new VtMediaServer(host.get());
        panel->show();
        panel->resize(width, 600);
        return panel;
    }
    // Emits the manager's signal directly, so a contact appears without any list or download. The
    // record is parented to the test object and therefore outlives the panel that shows it.
    VtServerPerson *announce(const QString &name)
    {
        auto *person = new VtServerPerson;
        person->setParent(this);
        person->setName(name);
        emit VtRegisterLoginManager::instance()->mediaServerPersonAdded(person);
        return person;
    }
    // Number of cards in each row from top to bottom; four cards in three columns give {3, 1}.
    static QList<int> rowSizes(VtMediaServer *panel)
    {
        QList<int> sizes;
        for (VtPanelContentItem *row : panel->rows())
            sizes << row->shownItems().size();
        return sizes;
    }
    // Finds the label by object name. The name must belong to a QLabel below the card, because the
    // result is dereferenced directly.
    static QString text(QWidget *card, const char *label)
    {
        return card->findChild<QLabel *>(label)->text();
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
        host.reset();
        server.reset();
        env.reset();
    }
    // Runs before each data row too. Clearing the address selects the built-in list, and deleting
    // the cache folder keeps files stored by one case from feeding the next.
    void init()
    {
        VtServiceConfig::setUpdateServerUrl(QString());
        VtRegisterLoginManager::removeDirectoryTree(VtRegisterLoginManager::cacheFolder() +
                                                    "CustomerService");
        DecodeOperator::instance()->setLanguage(0);
        server->clearRoutes();
    }
    void cleanup() { host.reset(); }

    // Without an update server the built-in list is shown in the interface language.
    void builtInContactsByLanguage_data()
    {
        // The number of built-in contacts depends on the language: one for language 0, two for
        // language 1. The WhatsApp fields are expected only with the latter.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("whatsApp");
        QTest::newRow("Chinese") << 0 << 1 << false;
        QTest::newRow("English") << 1 << 2 << true;
    }
    void builtInContactsByLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, cards);
        QFETCH(bool, whatsApp);
        // Has to precede makePanel(), since the panel picks its contacts while it is being built.
        DecodeOperator::instance()->setLanguage(language);
        VtMediaServer *panel = makePanel();
        QCOMPARE(panel->objectName(), QString("VtMediaServer"));
        QCOMPARE(panel->isEnglish(), language == 1);
        QCOMPARE(panel->cards().size(), cards);
        for (int i = 0; i < cards; ++i)
        {
            QWidget *card = panel->cards().at(i);
            VtServerPerson *person = panel->shownPersons().at(i);
            QCOMPARE(card->size(), QSize(230, 345));
            QCOMPARE(text(card, "labelName"), person->name());
            QCOMPARE(text(card, "labelCountry"), person->country());
            QCOMPARE(text(card, "labelEmail_"), person->email());
            QCOMPARE(text(card, "labelNumber_"), person->telephone());
            QCOMPARE(text(card, "labelWeChat_"), person->wechat());
            QCOMPARE(text(card, "labelWhatsApp_"), person->whatsapp());
            // isHidden() reports the label's own state and not that of its parents, so the result
            // does not depend on whether the whole card is on screen. Caption and value must be
            // hidden together.
            QCOMPARE(!card->findChild<QLabel *>("labelWhatsApp")->isHidden(), whatsApp);
            QCOMPARE(!card->findChild<QLabel *>("labelWhatsApp_")->isHidden(), whatsApp);
            // The photograph is decoded on a worker and arrives a little later.
            QTRY_VERIFY(!card->findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).isNull());
        }
        QCOMPARE(panel->rows().first()->objectName(), QString("VtMediaServerContentItem"));
    }

    void columnsFollowTheWidth_data()
    {
        // Expected columns are the panel width divided by the card width of 230, rounded down, but
        // at least one. So 700 gives 3, 460 gives exactly 2, 459 falls just short and gives 1, and
        // 100 gives 0, which is raised to 1.
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("700 px") << 700 << QList<int>{3, 1};
        QTest::newRow("459 px") << 459 << QList<int>{1, 1, 1, 1};
        QTest::newRow("460 px") << 460 << QList<int>{2, 2};
        QTest::newRow("100 px") << 100 << QList<int>{1, 1, 1, 1};
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, rows);
        VtMediaServer *panel = makePanel(width);
        // Tops the panel up to four cards whatever the built-in list holds. In language 0 there is
        // one built-in contact, so P1, P2 and P3 are added.
        const int builtIn = panel->cards().size();
        for (int i = builtIn; i < 4; ++i)
            announce(QStringLiteral("P%1").arg(i));
        QCOMPARE(rowSizes(panel), rows);
        // widened afterwards the same cards are dealt out again
        panel->resize(940, 600);
        // 940 / 230 is 4, so all four cards fit into a single row.
        QCOMPARE(panel->columnCount(), 4);
        QCOMPARE(rowSizes(panel), QList<int>({4}));
    }

    // The downloaded list holds one contact marked "cn", which an English interface must leave
    // out. The panel then stays empty and does not fall back on the two built-in English contacts.
    void englishInterfaceSkipsChineseOnlyList()
    {
        DecodeOperator::instance()->setLanguage(1);
        const QJsonObject cn{{"name", "张三"},     {"profession", "销售"}, {"email", "z@x.cn"},
                             {"telephone", "+86"}, {"wechat", "zs"},       {"whatsapp", ""},
                             {"country", "中国"},  {"language", "cn"},     {"picture", "z.jpg"}};
        server->routeJson(
            "GET", "/ad/CustomerService/CustomerService.txt",
            QJsonDocument(QJsonObject{{"version", "7"}, {"person", QJsonArray{cn}}}).toJson());
        VtServiceConfig::setUpdateServerUrl(server->baseUrl());
        VtMediaServer *panel = makePanel();
        // An absence cannot be polled for, so the case gives late cards a fixed time to show up.
        QTest::qWait(100);
        QVERIFY(panel->cards().isEmpty());
        QVERIFY(panel->rows().isEmpty());
    }

    void photoErrorClearsThePanel()
    {
        VtMediaServer *panel = makePanel(700);
        announce("a");
        announce("b");
        announce("c");
        const int shown = panel->cards().size();
        QVERIFY(shown >= 3);
        auto *manager = VtRegisterLoginManager::instance();

        // Errors of these other request kinds must leave the cards alone; only ServicePicture
        // empties the panel.
        for (RequestOperator other : {Login, StarPicture, ClassifiedUse})
            emit manager->requestError(other, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(panel->cards().size(), shown);

        // A QPointer turns null when its widget is destroyed, which shows that the cards are
        // really deleted and not just dropped from the list.
        QList<QPointer<QWidget>> cards;
        for (QWidget *card : panel->cards())
            cards << card;
        emit manager->requestError(ServicePicture, QNetworkReply::ConnectionRefusedError);
        QVERIFY(panel->cards().isEmpty());
        QVERIFY(panel->rows().isEmpty());
        QVERIFY(panel->shownPersons().isEmpty());
        // Widgets released with deleteLater() live on until their DeferredDelete event is handled;
        // sending it here makes the check below independent of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &card : cards)
            QVERIFY(card.isNull());

        // A new layout must not bring the old contacts back, and the next one announced starts
        // again as the single card of the first row.
        panel->resize(460, 600);
        QVERIFY(panel->rows().isEmpty());
        announce("after");
        QCOMPARE(rowSizes(panel), QList<int>({1}));
        QCOMPARE(text(panel->cards().first(), "labelName"), QString("after"));
    }

    void photoIsStretched_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tall") << QSize(40, 400);
        QTest::newRow("wide") << QSize(900, 90);
    }
    // The photograph fills 200 x 153 whatever its proportions: a 40 x 400 picture and a 900 x 90
    // one both end at that size, so the aspect ratio is not kept.
    void photoIsStretched()
    {
        QFETCH(QSize, size);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = env->path("work/photo.png");
        QVERIFY(image.save(path));
        VtServerPerson person;
        person.setPicture(path);
        VtServerPersonItem card(&person);
        QTRY_COMPARE(card.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).size(),
                     QSize(200, 153));
        QCOMPARE(card.findChild<QLabel *>("label")->size(), QSize(200, 153));

        // With a file that does not exist the label stays without a pixmap. The wait gives a late
        // result the chance to arrive before the check.
        person.setPicture(env->path("work/missing.png"));
        VtServerPersonItem blank(&person);
        QTest::qWait(100);
        QVERIFY(blank.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).isNull());
    }

    void englishCaptions()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        VtServerPerson person;
        VtServerPersonItem card(&person);
        // Captions are fetched while the card is constructed, so the translator is needed just for
        // that moment. The first card keeps its English texts after the removal, and a card built
        // afterwards gets the Chinese source texts.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(text(&card, "label_2"), QString("Country"));
        QCOMPARE(text(&card, "labelEmail"), QString("Email"));
        QCOMPARE(text(&card, "labelNumber"), QString("Phone"));
        QCOMPARE(text(&card, "labelWeChat"), QString("Wechat number"));
        QCOMPARE(text(&card, "labelWhatsApp"), QString("WhatsApp"));

        VtServerPersonItem chinese(&person);
        QCOMPARE(text(&chinese, "label_2"), QString("国家"));
        QCOMPARE(text(&chinese, "labelWeChat"), QString("微信号"));
    }
};

QTEST_MAIN(TestVtMediaServer)
#include "test_VtMediaServer.moc"

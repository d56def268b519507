/*
 * Feeds star records to the card panel through the login manager's starAdded signal and checks how
 * the cards are dealt into rows as records arrive and the width changes. A new panel starts empty,
 * so the cards in it come from the records a case announces. The column count follows from the
 * panel width and the 200 px card width, and a change of columns moves the existing cards into new
 * rows without rebuilding them. Further cases test a single card and a single row on their own.
 */
#include "DecodeOperator.h"
#include "TestEnv.h"
#include "VtPanelContentItem.h"
#include "VtPanelStarList.h"
#include "VtRegisterLoginManager.h"
#include "VtStarItem.h"
#include "VtStart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

class TestVtPanelStarList : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;
    // Owned by host. It is set to null after host is destroyed so that it never dangles between
    // cases.
    VtPanelStarList *panel = nullptr;
    // Not reset between cases, so generated names stay unique and a comparison by name also proves
    // the order.
    int serial = 0;

    // A null name gets the next generated one, N0, N1 and so on; an empty but non-null name is
    // kept as it is. The record belongs to the test object and outlives the panel.
    VtStart *announce(const QString &name = QString())
    {
        auto *star = new VtStart(this);
        star->setName(name.isNull() ? QStringLiteral("N%1").arg(serial++) : name);
        star->setAddress(QStringLiteral("A"));
        star->setProfession(QStringLiteral("P"));
        emit VtRegisterLoginManager::instance()->starAdded(star, false);
        return star;
    }
    void announce(int count)
    {
        for (int i = 0; i < count; ++i)
            announce();
    }
    static QString cardName(QWidget *card)
    {
        return card->findChild<QLabel *>("labelName")->text();
    }
    QList<int> rowSizes() const
    {
        QList<int> sizes;
        for (VtPanelContentItem *row : panel->rows())
            sizes << row->shownItems().size();
        return sizes;
    }
    // Cards are dealt out in record order, row by row.
    void verifyDealtInOrder() const
    {
        QStringList shown;
        for (VtPanelContentItem *row : panel->rows())
            for (QWidget *card : row->shownItems())
                shown << cardName(card);
        QStringList announced;
        for (VtStart *star : panel->shownStars())
            announced << star->name();
        // A mismatch returns from this helper only: the failure is recorded, but the calling case
        // goes on.
        QCOMPARE(shown, announced);
        // Catches a card that exists without sitting in a row, or a record left without a card.
        QCOMPARE(panel->cards().size(), panel->shownStars().size());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
    }
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(1200, 800);
        host->show();
        panel = new VtPanelStarList(host.get());
        panel->show();
    }
    void cleanup()
    {
        host.reset();
        panel = nullptr;
    }
    void cleanupTestCase() { env.reset(); }

    void form()
    {
        // This panel is neither shown nor resized. It reports one column although its default
        // width of 400 would hold two cards.
        VtPanelStarList fresh;
        QCOMPARE(fresh.objectName(), QString("VtPanelStarList"));
        QCOMPARE(fresh.columnCount(), 1);
        QCOMPARE(fresh.size(), QSize(400, 300));
        QVERIFY(fresh.findChild<QWidget *>("scrollArea"));
        QVERIFY(fresh.findChild<QWidget *>("scrollAreaWidgetContents"));
        QVERIFY(fresh.rows().isEmpty());
    }

    void rowsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("rows");
        // Columns are width / 200 rounded down, with a minimum of one: 650 gives 3, so seven
        // records fill rows of 3, 3 and 1. At 400 there are exactly 2, so nothing is deducted for
        // margins, and 150 gives 0, which becomes 1.
        QTest::newRow("650 px, seven records") << 650 << 7 << QList<int>{3, 3, 1};
        QTest::newRow("850 px") << 850 << 7 << QList<int>{4, 3};
        QTest::newRow("400 px") << 400 << 5 << QList<int>{2, 2, 1};
        QTest::newRow("narrower than a card") << 150 << 3 << QList<int>{1, 1, 1};
        QTest::newRow("exactly one card") << 200 << 2 << QList<int>{1, 1};
    }
    void rowsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, records);
        QFETCH(QList<int>, rows);
        panel->resize(width, 500);
        announce(records);
        QCOMPARE(rowSizes(), rows);
        verifyDealtInOrder();
        for (QWidget *card : panel->cards())
            QCOMPARE(card->size(), QSize(200, 100));
    }

    // A new card goes into the last row while there is room, and a new row starts only when that
    // one is full: 2, 2 becomes 2, 2, 1 and then 2, 2, 2.
    void recordsAddedOneByOne()
    {
        panel->resize(400, 500);
        announce(4);
        QCOMPARE(rowSizes(), QList<int>({2, 2}));
        announce();
        QCOMPARE(rowSizes(), QList<int>({2, 2, 1}));
        announce();
        QCOMPARE(rowSizes(), QList<int>({2, 2, 2}));
        verifyDealtInOrder();
    }

    void wideningRedealsAndDropsARow()
    {
        panel->resize(650, 500);
        announce(7);
        QList<QPointer<QWidget>> cards;
        for (QWidget *card : panel->cards())
            cards << card;
        // The row expected to disappear: seven cards need three rows at three columns but only two
        // at four.
        QPointer<VtPanelContentItem> third = panel->rows().at(2);

        panel->resize(850, 500);
        QCOMPARE(panel->columnCount(), 4);
        QCOMPARE(rowSizes(), QList<int>({4, 3}));
        // Carries out pending deleteLater() calls now, so that the pointers below show what was
        // really destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(third.isNull());
        // Destroying a widget destroys its children, so the cards must have left the third row
        // before it was deleted.
        for (const QPointer<QWidget> &card : cards)
            QVERIFY2(!card.isNull(), "a card went with a dropped row");
        verifyDealtInOrder();

        // and back: the cards are dealt out again in rows of three
        panel->resize(650, 500);
        QCOMPARE(rowSizes(), QList<int>({3, 3, 1}));
        // The eighth card has to join the short last row created by dealing the cards out again.
        announce();
        QCOMPARE(rowSizes(), QList<int>({3, 3, 2}));
        verifyDealtInOrder();
    }

    // 650 / 200 and 780 / 200 are both 3, so the second resize must keep the same row objects.
    void sameQuotientLeavesTheGridAlone()
    {
        panel->resize(650, 500);
        announce(4);
        const auto rows = panel->rows();
        // The odd size serves as a marker: a new layout would set the card back to 200 x 100.
        panel->cards().first()->setFixedSize(50, 50);
        panel->resize(780, 500);
        QCOMPARE(panel->columnCount(), 3);
        QCOMPARE(panel->rows(), rows);
        QCOMPARE(panel->cards().first()->size(), QSize(50, 50));
    }

    // Below one card width the quotient is 0 at both 150 and 160 while the column count stays at
    // 1. Here the second resize does lay out again, which shows in the marked card returning to
    // 200 x 100.
    void everyResizeBelowOneCardLaysOutAgain()
    {
        panel->resize(150, 500);
        announce(2);
        panel->cards().first()->setFixedSize(50, 50);
        panel->resize(160, 500);
        QCOMPARE(panel->columnCount(), 1);
        QCOMPARE(panel->cards().first()->size(), QSize(200, 100));
        QCOMPARE(rowSizes(), QList<int>({1, 1}));
    }

    void cardShowsNameRegionAndTitle()
    {
        VtStart star;
        star.setName("Li Wei");
        star.setAddress("Shenzhen");
        star.setProfession("Operator");
        star.setNumber("13800000000");
        star.setDescription("Stadium tours");
        star.setPicture(":/src/Icons/Star/star1.png");
        VtStarItem card(&star);
        QCOMPARE(card.findChild<QLabel *>("labelName")->text(), QString("Li Wei"));
        QCOMPARE(card.findChild<QLabel *>("labelAddr")->text(), QString("Shenzhen"));
        QCOMPARE(card.findChild<QLabel *>("labelProfession")->text(), QString("Operator"));
        // The compact card shows name, region and title. The other widgets are hidden, yet the
        // description is still filled in.
        QVERIFY(card.findChild<QLabel *>("label")->isHidden());
        QVERIFY(card.findChild<QLabel *>("labelNumber")->isHidden());
        QVERIFY(card.findChild<QTextBrowser *>("textBrowserDes")->isHidden());
        QVERIFY(card.findChild<QFrame *>("line")->isHidden());
        QCOMPARE(card.findChild<QTextBrowser *>("textBrowserDes")->toPlainText(),
                 QString("Stadium tours"));
        QVERIFY(!card.findChild<QLabel *>("labelName")->isHidden());
        QCOMPARE(card.styleSheet(), QString("QLabel,QTextBrowser{font-size: 12px;font-family: "
                                            "'Microsoft YaHei';color:black;}"));
        // the card keeps copies: the record may change later
        star.setName("changed");
        QCOMPARE(card.findChild<QLabel *>("labelName")->text(), QString("Li Wei"));
    }

    // A record with no fields set still gets a card, and its labels are blank rather than filled
    // with placeholder text.
    void emptyRecordGivesEmptyLabels()
    {
        panel->resize(650, 500);
        emit VtRegisterLoginManager::instance()->starAdded(new VtStart(this), true);
        QWidget *card = panel->cards().first();
        for (const char *name : {"labelName", "labelAddr", "labelProfession"})
            QVERIFY(card->findChild<QLabel *>(name)->text().isEmpty());
    }

    void rowAddsAndTakesCards()
    {
        VtPanelContentItem row;
        // Declared after the row on purpose: they become its children and are destroyed before it.
        // In the reverse order the row would try to delete objects that live on the stack.
        QWidget a, b;
        // A null item is ignored and takes no place in the row.
        row.addItem(nullptr);
        row.addItem(&a);
        row.addItem(&b);
        QCOMPARE(row.shownItems(), QList<QWidget *>({&a, &b}));
        auto *layout = row.findChild<QHBoxLayout *>("horizontalLayout");
        // Two cards plus the spacer that stays last and pushes them to the left.
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(0)->widget(), &a);
        QVERIFY(layout->itemAt(2)->spacerItem());
        row.clearItems();
        QVERIFY(row.shownItems().isEmpty());
        // Only the spacer remains. The cards leave the layout but are still children of the row,
        // so whoever clears a row must move them before deleting it.
        QCOMPARE(layout->count(), 1);
        QVERIFY(!a.isHidden()); // taken out, not hidden
        QCOMPARE(a.parentWidget(), &row);
    }
};

QTEST_MAIN(TestVtPanelStarList)
#include "test_VtPanelStarList.moc"

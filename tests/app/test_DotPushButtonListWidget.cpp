#include "DotPushButtonListWidget.h"
#include "VATreeWidget.h"
#include "VAExtendedButtonListWidget.h"

#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The small navigation widgets: the dot indicator, the tree and the bottom bar.
class TestDotPushButtonListWidget : public QObject
{
    Q_OBJECT

private slots:
    void noButtons();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void clickEmitsIndex();
    void treePressAndDoubleClick();
    void bottomBarSettingButton();
};

void TestDotPushButtonListWidget::noButtons()
{
    DotPushButtonListWidget w;
    QCOMPARE(w.objectName(), QStringLiteral("DotPushButtonListWidget"));
    w.setButtonCount(0);
    QVERIFY(w.buttons().isEmpty());
    QCOMPARE(w.findChild<QLayout *>(QStringLiteral("horizontalLayout"))->count(), 2);
    QSignalSpy spy(&w, &DotPushButtonListWidget::clickedIndex);
    w.setCurrentIndex(0);
    QCOMPARE(spy.count(), 0);
}

void TestDotPushButtonListWidget::setCurrentIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("checked"); // -1: the earlier one stays
    QTest::newRow("last") << 2 << 2;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("3 ignored") << 3 << -1;
    QTest::newRow("-1 ignored") << -1 << -1;
}

void TestDotPushButtonListWidget::setCurrentIndex()
{
    QFETCH(int, index);
    QFETCH(int, checked);
    DotPushButtonListWidget w;
    w.setButtonCount(3);
    w.setCurrentIndex(1);
    QSignalSpy spy(&w, &DotPushButtonListWidget::clickedIndex);
    w.setCurrentIndex(index);
    const int expected = checked < 0 ? 1 : checked;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w.buttons()[i]->isChecked(), i == expected);
    QCOMPARE(spy.count(), 0);
}

void TestDotPushButtonListWidget::clickEmitsIndex()
{
    DotPushButtonListWidget w;
    w.setButtonCount(3);
    w.setCurrentIndex(2);
    QSignalSpy spy(&w, &DotPushButtonListWidget::clickedIndex);
    w.buttons()[0]->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QVERIFY(!w.buttons()[2]->isChecked());
}

void TestDotPushButtonListWidget::treePressAndDoubleClick()
{
    VATreeWidget tree;
    tree.resize(300, 200);
    auto *item = new QTreeWidgetItem(&tree, {QStringLiteral("a.mp4")});
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QStringList order;
    QTreeWidgetItem *currentAtPress = nullptr;
    connect(&tree, &VATreeWidget::MousePressSignal, [&](QMouseEvent *) {
        order << QStringLiteral("press");
        currentAtPress = tree.currentItem();
    });
    connect(&tree, &VATreeWidget::MouseDClickedSignal,
            [&](QMouseEvent *) { order << QStringLiteral("double"); });

    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, QPoint(150, 180));
    QCOMPARE(order, QStringList{QStringLiteral("press")});

    order.clear();
    const QPoint onItem = tree.visualItemRect(item).center();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onItem);
    QCOMPARE(order, QStringList({QStringLiteral("press"), QStringLiteral("double")}));
    QCOMPARE(currentAtPress, item);
}

void TestDotPushButtonListWidget::bottomBarSettingButton()
{
    VAExtendedButtonListWidget bar;
    bar.show();
    QVERIFY(!bar.settingButton()->isVisible());
    QVERIFY(bar.settingButton()->styleSheet().contains(
        QStringLiteral("border-image:url(:/src/Icons/setting.png)")));
    QSignalSpy spy(&bar, &VAExtendedButtonListWidget::settingSignal);
    bar.settingButton()->show();
    bar.settingButton()->click();
    bar.settingButton()->click();
    QCOMPARE(spy.count(), 2);
}

QTEST_MAIN(TestDotPushButtonListWidget)
#include "test_DotPushButtonListWidget.moc"

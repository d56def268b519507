/*
 * Drives a strip of colour swatches with synthetic mouse clicks and key events and checks what it
 * shows, reports and deletes. Most tests fill a strip through one helper, click a swatch to pick
 * it, then send the Delete release to the scroll area, where the strip's event filter sees it.
 * Results are read back through items(), currentItem(), the style sheets, the scroll bar and the
 * remove signal. No state is shared between tests, as each builds its own strip or swatch on the
 * stack. Checks on positions and scrolling first show the window and wait for it.
 */
#include "QRollScene.h"
#include "QSubItem.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds the exact style sheet of a swatch that is not picked, so that an equality check also
// proves the border rule is absent. Qt::green, for example, gives "background-color: rgb(0, 255,
// 0);".
QString plain(const QColor &c)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

} // namespace

class TestQRollScene : public QObject
{
    Q_OBJECT

private:
    // Shares its name with the test slot below and is told apart by its arguments. It stands
    // outside the slots section, so Qt Test does not run it as a test.
    static QSubItem *swatch(QRollScene &strip, const QColor &color)
    {
        // The strip is the first parent. After addItem() the swatch sits under the scroll area's
        // inner widget, as swatchesGatherOnTheLeftInOrder() checks, so it stays in the strip's
        // object tree and must not be deleted by the test.
        auto *item = new QSubItem(&strip);
        item->setFixedSize(30, 30);
        item->setColor(color);
        strip.addItem(item);
        return item;
    }
    static void releaseDelete(QRollScene &strip)
    {
        QTest::keyRelease(strip.scrollArea(), Qt::Key_Delete);
    }

private slots:
    void swatch()
    {
        QSubItem item;
        QCOMPARE(item.objectName(), QString("QSubItem"));
        QCOMPARE(item.size(), QSize(30, 30));
        QVERIFY(!item.color().isValid());
        // The pointer type has to be known to the meta-type system by name, because the selected
        // signal carries it and QSignalSpy stores signal arguments as QVariant.
        QVERIFY(QMetaType::type("QSubItem*") != QMetaType::UnknownType);
        item.setColor(QColor(255, 85, 127));
        QCOMPARE(item.color(), QColor(255, 85, 127));
        QCOMPARE(item.styleSheet(), QString("background-color: rgb(255, 85, 127);"));
        item.setSelected(true);
        QCOMPARE(item.styleSheet(),
                 QString("background-color: rgb(255, 85, 127);border:2px solid black;"));
        item.setSelected(false);
        QCOMPARE(item.styleSheet(), QString("background-color: rgb(255, 85, 127);"));
    }

    void swatchShowsItsColour()
    {
        QSubItem item;
        item.setColor(QColor(10, 200, 30));
        // grab() paints the widget without showing it. Pixel (15, 15) is the middle of the 30 x 30
        // swatch, well inside the 2 px border, so it has the swatch's own colour whether picked or
        // not; pixel (0, 15) lies in the left border and turns black when picked.
        const QImage img = item.grab().toImage();
        QCOMPARE(QColor(img.pixel(15, 15)), QColor(10, 200, 30));
        item.setSelected(true);
        const QImage picked = item.grab().toImage();
        QCOMPARE(QColor(picked.pixel(0, 15)), QColor(0, 0, 0));
        QCOMPARE(QColor(picked.pixel(15, 15)), QColor(10, 200, 30));
    }

    void leftButtonPicksRightButtonDoesNot()
    {
        QSubItem item;
        item.setColor(Qt::red);
        QSignalSpy spy(&item, &QSubItem::selected);
        QTest::mouseClick(&item, Qt::RightButton);
        QCOMPARE(spy.count(), 0);
        QTest::mouseClick(&item, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QSubItem *>(), &item);
    }

    void layout()
    {
        QRollScene strip;
        QCOMPARE(strip.height(), 33);
        QCOMPARE(strip.minimumHeight(), 33);
        QCOMPARE(strip.maximumHeight(), 33);
        QCOMPARE(strip.minimumWidth(), 250);
        QCOMPARE(strip.currentItem(), nullptr);
        const QList<QPushButton *> buttons = strip.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        for (QPushButton *b : buttons)
        {
            QCOMPARE(b->size(), QSize(15, 32));
            QVERIFY(b->text().isEmpty());
            QVERIFY(!b->icon().isNull());
        }
        QScrollArea *area = strip.scrollArea();
        QVERIFY(area->widgetResizable());
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // One scroll step is 31 px while neighbouring swatches start 32 px apart (30 wide plus a
        // gap of 2), so a step moves by nearly, not exactly, one swatch.
        QCOMPARE(area->horizontalScrollBar()->singleStep(), 31);
    }

    void swatchesGatherOnTheLeftInOrder()
    {
        QRollScene strip;
        strip.resize(400, 33);
        QSubItem *a = swatch(strip, Qt::red);
        QSubItem *b = swatch(strip, Qt::green);
        QSubItem *c = swatch(strip, Qt::blue);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QCOMPARE(strip.items(), QList<QWidget *>({a, b, c}));
        QCOMPARE(a->parentWidget(), strip.scrollArea()->widget());
        QCOMPARE(a->x(), 1);
        // Left margin 1, swatch width 30, gap 2: the second swatch starts at 33 and the third at
        // 65. The swatches stay packed at the left although the strip is 400 px wide.
        QCOMPARE(b->x(), 1 + 30 + 2);
        QCOMPARE(c->x(), 1 + 2 * 32);
        QCOMPARE(strip.currentItem(), nullptr); // adding picks nothing
        QCOMPARE(a->styleSheet(), plain(Qt::red));
    }

    void deleteRemovesThePickedSwatch()
    {
        QRollScene strip;
        const QColor ca(255, 0, 0), cb(0, 255, 0), cc(0, 0, 255);
        QSubItem *a = swatch(strip, ca);
        // The swatches to be deleted are held by QPointer, which turns null when its object is
        // destroyed, so the test can look at them after the removal.
        QPointer<QSubItem> b = swatch(strip, cb);
        QPointer<QSubItem> c = swatch(strip, cc);
        QSignalSpy spy(&strip, &QRollScene::remove);

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(strip.currentItem(), b.data());
        releaseDelete(strip);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(spy.at(0).at(1).value<QColor>(), cb);
        // Checked straight after the key release with no wait for the event loop in between, so
        // the swatch must be destroyed by the time the key has been handled.
        QVERIFY(b.isNull());
        QCOMPARE(strip.items(), QList<QWidget *>({a, c.data()}));
        // The pick has to be dropped together with the swatch, otherwise currentItem() would point
        // to a destroyed object and the next Delete would act on it.
        QCOMPARE(strip.currentItem(), nullptr);

        // A second Delete right after does nothing.
        releaseDelete(strip);
        QCOMPARE(spy.count(), 1);

        QTest::mouseClick(c, Qt::LeftButton);
        releaseDelete(strip);
        QCOMPARE(spy.count(), 2);
        // The signal reports the index the swatch had when it was removed. The third swatch
        // started at index 2 and moved to 1 when the second one went, so both removals report 1.
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
        QCOMPARE(spy.at(1).at(1).value<QColor>(), cc);
        QVERIFY(c.isNull());
        QCOMPARE(strip.items(), QList<QWidget *>({a}));
    }

    void deleteWithNothingPickedDoesNothing()
    {
        QRollScene strip;
        swatch(strip, Qt::red);
        QSignalSpy spy(&strip, &QRollScene::remove);
        releaseDelete(strip);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(strip.items().size(), 1);
        // The right button does not pick either.
        QTest::mouseClick(strip.items().at(0), Qt::RightButton);
        releaseDelete(strip);
        QCOMPARE(spy.count(), 0);
        // Only the release of Delete removes, not its press or another key.
        QTest::mouseClick(strip.items().at(0), Qt::LeftButton);
        QTest::keyPress(strip.scrollArea(), Qt::Key_Delete);
        QTest::keyRelease(strip.scrollArea(), Qt::Key_Backspace);
        QCOMPARE(spy.count(), 0);
    }

    void pickingMovesTheBorder()
    {
        QRollScene strip;
        QSubItem *a = swatch(strip, Qt::red);
        QSubItem *b = swatch(strip, Qt::green);
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(a->styleSheet().contains("border:2px solid black;"));
        QCOMPARE(b->styleSheet(), plain(Qt::green));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(a->styleSheet(), plain(Qt::red));
        QVERIFY(b->styleSheet().contains("border:2px solid black;"));
        QCOMPARE(strip.currentItem(), b);
    }

    void scrollingClampsAtBothEnds()
    {
        QRollScene strip;
        strip.resize(250, 33);
        for (int i = 0; i < 20; ++i)
            swatch(strip, QColor(i * 10, 0, 0));
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QScrollBar *bar = strip.scrollArea()->horizontalScrollBar();
        // The range of the bar is set only when the layout has run, hence the retry. Twenty
        // swatches at 32 px need about 640 px against a strip of 250. The range must exceed 31, or
        // the first step right would already be cut short at the end.
        QTRY_VERIFY(bar->maximum() > 31);
        const int max = bar->maximum();
        QCOMPARE(bar->value(), 0);

        strip.onLeft();
        QCOMPARE(bar->value(), 0);
        strip.onRight();
        QCOMPARE(bar->value(), 31);
        strip.onLeft();
        QCOMPARE(bar->value(), 0);

        // Right until the end: the last step stops exactly at it.
        for (int i = 0; i < max / 31 + 2; ++i)
            strip.onRight();
        // max / 31 + 2 steps are enough for any remainder and include at least one step made at
        // the end. With a range of 420, 13 steps reach 403, the 14th stops at 420 and the 15th
        // changes nothing.
        QCOMPARE(bar->value(), max);
        bar->setValue(max - 5);
        strip.onRight();
        QCOMPARE(bar->value(), max);
        bar->setValue(5);
        strip.onLeft();
        QCOMPARE(bar->value(), 0);

        // The arrow buttons do the same.
        QPushButton *right = nullptr;
        // Both buttons have the same size and no text, so the right one is recognised by its
        // position beyond x = 100.
        for (QPushButton *b : strip.findChildren<QPushButton *>())
            if (b->x() > 100)
                right = b;
        QVERIFY(right);
        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(bar->value(), 31);
    }

    void keysReachTheScrollArea()
    {
        QRollScene strip;
        strip.resize(250, 33);
        for (int i = 0; i < 20; ++i)
            swatch(strip, QColor(0, i * 10, 0));
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QScrollBar *bar = strip.scrollArea()->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 31);
        QTest::keyPress(strip.scrollArea(), Qt::Key_Right);
        QCOMPARE(bar->value(), 31);

        // The filter never swallows an event, the Delete key included.
        QTest::mouseClick(strip.items().at(3), Qt::LeftButton);
        // The events are handed to eventFilter() directly because its return value is what matters
        // here: false lets the event travel on to the scroll area, even when the strip has just
        // removed a swatch because of it.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QSignalSpy spy(&strip, &QRollScene::remove);
        QCOMPARE(strip.eventFilter(strip.scrollArea(), &release), false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(strip.eventFilter(strip.scrollArea(), &other), false);
    }

    void destroyingTheStripDestroysTheSwatches()
    {
        // Declared outside the inner block so that it outlives the strip and can show that the
        // swatch was destroyed with it.
        QPointer<QSubItem> item;
        {
            QRollScene strip;
            item = swatch(strip, Qt::red);
        }
        QVERIFY(item.isNull());
    }
};

QTEST_MAIN(TestQRollScene)
#include "test_QRollScene.moc"

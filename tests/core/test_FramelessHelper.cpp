#include "CursorPosCalculator.h"
#include "FramelessHelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QtTest>

class TestFramelessHelper : public QObject
{
    Q_OBJECT

private slots:
    void edgeBands_data();
    void edgeBands();
    void sharedValuesIgnoreZero();
    void attachSetsAttributesAndDetachRestores();
    void pressOnEdgeResizesPressInTitleMoves_data();
    void pressOnEdgeResizesPressInTitleMoves();
    void minimumSizeRestoresDraggedEdge();
    void invalidRectangleDoesNothing();
    void rightButtonDoesNothing();
    void maximizedTitleDragRestoresFirst();
    void cursorShapes_data();
    void cursorShapes();
    void rubberBandOptions();
    void rubberBandMoveAppliesOnRelease();

private:
    void press(QWidget *w, const QPoint &global, Qt::MouseButton b = Qt::LeftButton);
    void move(QWidget *w, const QPoint &global, Qt::MouseButtons held = Qt::LeftButton);
    void release(QWidget *w, const QPoint &global, Qt::MouseButton b = Qt::LeftButton);
};

void TestFramelessHelper::press(QWidget *w, const QPoint &global, Qt::MouseButton b)
{
    QMouseEvent e(QEvent::MouseButtonPress, w->mapFromGlobal(global), global, b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void TestFramelessHelper::move(QWidget *w, const QPoint &global, Qt::MouseButtons held)
{
    QMouseEvent e(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void TestFramelessHelper::release(QWidget *w, const QPoint &global, Qt::MouseButton b)
{
    QMouseEvent e(QEvent::MouseButtonRelease, w->mapFromGlobal(global), global, b, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void TestFramelessHelper::edgeBands_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("flags"); // l r t b, corners TL BL TR BR, any
    const QRect r(100, 200, 400, 300);  // right edge at 500, bottom at 500
    QTest::newRow("left+5") << QPoint(105, 350) << "l...";
    QTest::newRow("left+6") << QPoint(106, 350) << "....";
    QTest::newRow("left-1") << QPoint(99, 350) << "....";
    QTest::newRow("right-5") << QPoint(495, 350) << ".r..";
    QTest::newRow("right-6") << QPoint(494, 350) << "....";
    QTest::newRow("right") << QPoint(500, 350) << ".r..";
    QTest::newRow("top+5") << QPoint(300, 205) << "..t.";
    QTest::newRow("top+6") << QPoint(300, 206) << "....";
    QTest::newRow("bottom") << QPoint(300, 500) << "...b";
    QTest::newRow("top-left") << QPoint(102, 203) << "l.t.";
    QTest::newRow("bottom-right") << QPoint(498, 497) << ".r.b";
    QTest::newRow("top-right") << QPoint(499, 201) << ".rt.";
    QTest::newRow("bottom-left") << QPoint(100, 500) << "l..b";
    Q_UNUSED(r);
}

void TestFramelessHelper::edgeBands()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, flags);
    CursorPosCalculator c;
    c.compute(pos, QRect(100, 200, 400, 300));
    QCOMPARE(c.onLeftEdge, flags[0] == 'l');
    QCOMPARE(c.onRightEdge, flags[1] == 'r');
    QCOMPARE(c.onTopEdge, flags[2] == 't');
    QCOMPARE(c.onBottomEdge, flags[3] == 'b');
    QCOMPARE(c.onTopLeftEdge, c.onTopEdge && c.onLeftEdge);
    QCOMPARE(c.onBottomLeftEdge, c.onBottomEdge && c.onLeftEdge);
    QCOMPARE(c.onTopRightEdge, c.onTopEdge && c.onRightEdge);
    QCOMPARE(c.onBottomRightEdge, c.onBottomEdge && c.onRightEdge);
    QCOMPARE(c.onEdges, flags != QLatin1String("...."));
    c.clear();
    QVERIFY(!c.onEdges && !c.onLeftEdge && !c.onTopLeftEdge);
}

void TestFramelessHelper::sharedValuesIgnoreZero()
{
    FramelessHelper a;
    FramelessHelper b;
    QCOMPARE(a.edgeWidth(), 5);
    QCOMPARE(a.titleBarHeight(), 30);
    a.setEdgeWidth(0);
    a.setTitleBarHeight(0);
    QCOMPARE(b.edgeWidth(), 5);
    QCOMPARE(b.titleBarHeight(), 30);
    a.setEdgeWidth(8);
    a.setTitleBarHeight(40);
    QCOMPARE(b.edgeWidth(), 8);
    QCOMPARE(b.titleBarHeight(), 40);
    a.setEdgeWidth(5);
    a.setTitleBarHeight(30);
    QVERIFY(a.isMovable() && a.isResizable() && !a.moveRubberBand() && !a.resizeRubberBand());
}

void TestFramelessHelper::attachSetsAttributesAndDetachRestores()
{
    QWidget w;
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const Qt::WindowFlags flags = w.windowFlags();
    {
        FramelessHelper h;
        h.attach(&w);
        h.attach(&w);
        QVERIFY(h.isAttached(&w));
        QVERIFY(w.hasMouseTracking());
        QVERIFY(w.testAttribute(Qt::WA_Hover));
        w.setWindowFlags(Qt::Window);
        h.detach(&w);
        QVERIFY(!h.isAttached(&w));
        QVERIFY(!w.hasMouseTracking());
        QVERIFY(!w.testAttribute(Qt::WA_Hover));
        QCOMPARE(w.windowFlags(), flags);

        h.attach(&w);
        w.setWindowFlags(Qt::Window);
    }
    // The helper's end restores what it found.
    QCOMPARE(w.windowFlags(), flags);
    QVERIFY(!w.hasMouseTracking());
}

void TestFramelessHelper::pressOnEdgeResizesPressInTitleMoves_data()
{
    QTest::addColumn<QPoint>("pressAt"); // relative to the frame's top-left
    QTest::addColumn<QPoint>("delta");
    // Change of the frame: dx, dy, dw, dh. The dragged edge follows the cursor.
    QTest::addColumn<QRect>("expected");
    QTest::newRow("right edge") << QPoint(399, 150) << QPoint(30, 0) << QRect(0, 0, 30, 0);
    QTest::newRow("left edge") << QPoint(0, 150) << QPoint(-20, 0) << QRect(-20, 0, 20, 0);
    QTest::newRow("bottom-right corner")
        << QPoint(399, 299) << QPoint(10, 20) << QRect(0, 0, 10, 20);
    QTest::newRow("top edge beats title band")
        << QPoint(200, 0) << QPoint(0, -15) << QRect(0, -15, 0, 15);
    QTest::newRow("title band moves") << QPoint(200, 10) << QPoint(25, 35) << QRect(25, 35, 0, 0);
    QTest::newRow("body does nothing") << QPoint(200, 150) << QPoint(25, 35) << QRect(0, 0, 0, 0);
}

void TestFramelessHelper::pressOnEdgeResizesPressInTitleMoves()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    const QRect before = w.frameGeometry();
    const QPoint start = before.topLeft() + pressAt;
    press(&w, start);
    move(&w, start + delta);
    release(&w, start + delta);
    const QRect after = w.frameGeometry();
    QCOMPARE(after.x() - before.x(), expected.x());
    QCOMPARE(after.y() - before.y(), expected.y());
    QCOMPARE(after.width() - before.width(), expected.width());
    QCOMPARE(after.height() - before.height(), expected.height());
}

void TestFramelessHelper::minimumSizeRestoresDraggedEdge()
{
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setMinimumSize(200, 100);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    const QRect before = w.frameGeometry();
    // Left edge dragged to leave 150 pixels: the left edge stays where it was.
    const QPoint start(before.left() + 1, before.top() + 150);
    press(&w, start);
    move(&w, QPoint(before.right() - 150, start.y()));
    QCOMPARE(w.frameGeometry(), before);
    // A right-edge drag below the minimum keeps the right edge.
    release(&w, start);
    const QPoint right(before.right(), before.top() + 150);
    press(&w, right);
    move(&w, QPoint(before.left() + 50, right.y()));
    QCOMPARE(w.frameGeometry(), before);
    move(&w, QPoint(before.right() - 100, right.y()));
    QCOMPARE(w.frameGeometry().width(), before.width() - 100);
    QCOMPARE(w.frameGeometry().left(), before.left());
    release(&w, right);
}

void TestFramelessHelper::invalidRectangleDoesNothing()
{
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    const QRect before = w.frameGeometry();
    const QPoint start(before.right(), before.top() + 150);
    press(&w, start);
    move(&w, QPoint(before.left() - 50, start.y())); // past the opposite edge
    QCOMPARE(w.frameGeometry(), before);
    move(&w, QPoint(before.right() + 10, start.y())); // back again
    QCOMPARE(w.frameGeometry().width(), before.width() + 10);
    release(&w, start);
}

void TestFramelessHelper::rightButtonDoesNothing()
{
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    const QRect before = w.frameGeometry();
    const QPoint start = before.topLeft() + QPoint(200, 10);
    press(&w, start, Qt::RightButton);
    move(&w, start + QPoint(40, 40), Qt::RightButton);
    release(&w, start, Qt::RightButton);
    QCOMPARE(w.frameGeometry(), before);
}

void TestFramelessHelper::maximizedTitleDragRestoresFirst()
{
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.isMaximized());
    FramelessHelper h;
    h.attach(&w);
    const QPoint start = w.frameGeometry().topLeft() + QPoint(200, 12);
    press(&w, start);
    move(&w, start + QPoint(30, 40));
    QVERIFY(!w.isMaximized());
    release(&w, start + QPoint(30, 40));
}

void TestFramelessHelper::cursorShapes_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");
    QTest::newRow("top-left") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left") << QPoint(1, 299) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left") << QPoint(1, 150) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom") << QPoint(200, 299) << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << QPoint(200, 150) << int(Qt::ArrowCursor);
}

void TestFramelessHelper::cursorShapes()
{
    QFETCH(QPoint, at);
    QFETCH(int, shape);
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    move(&w, w.frameGeometry().topLeft() + at, Qt::NoButton);
    QCOMPARE(int(w.cursor().shape()), shape);
    // Back inside: the cursor is unset again.
    move(&w, w.frameGeometry().topLeft() + QPoint(200, 150), Qt::NoButton);
    QCOMPARE(int(w.cursor().shape()), int(Qt::ArrowCursor));
}

void TestFramelessHelper::rubberBandOptions()
{
    QWidget a;
    QWidget b;
    FramelessHelper h;
    h.attach(&a);
    h.attach(&b);
    QVERIFY(!h.rubberBandOf(&a));
    h.setMoveRubberBand(true);
    QVERIFY(h.rubberBandOf(&a) && h.rubberBandOf(&b));
    h.setResizeRubberBand(true);
    h.setMoveRubberBand(false);
    QVERIFY(h.rubberBandOf(&a));
    h.setResizeRubberBand(false);
    QVERIFY(!h.rubberBandOf(&a) && !h.rubberBandOf(&b));
}

void TestFramelessHelper::rubberBandMoveAppliesOnRelease()
{
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FramelessHelper h;
    h.attach(&w);
    h.setMoveRubberBand(true);
    const QRect before = w.frameGeometry();
    const QPoint start = before.topLeft() + QPoint(200, 10);
    press(&w, start);
    QVERIFY(h.rubberBandOf(&w)->isVisible());
    move(&w, start + QPoint(50, 20));
    QCOMPARE(w.frameGeometry(), before); // only the band moved
    release(&w, start + QPoint(50, 20));
    QVERIFY(!h.rubberBandOf(&w)->isVisible());
    QCOMPARE(w.geometry().topLeft(), before.topLeft() + QPoint(50, 20));
}

QTEST_MAIN(TestFramelessHelper)
#include "test_FramelessHelper.moc"

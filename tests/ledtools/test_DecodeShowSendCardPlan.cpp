/*
 * Checks how a screen of cabinets is divided among sending cards and how the widget draws that
 * division. SendCardPlanLayout::compute() is tested on its own through plan(). The widget takes
 * the same figures in setPlanParams(), but emits the card count and card lines only when it
 * paints, so tests force a paint with grab(), show() or render() and read signal spies. Pictures
 * are judged by pixels or by a device that records texts and primitives. The program can also
 * start itself as a child process that paints one huge plan under a memory limit.
 */
#include "CountingPaintDevice.h"
#include "DecodeShowSendCardPlan.h"
#include "SendCardPlanLayout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTranslator>
#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>

#include <cmath>
#include <limits>

namespace {

using Plan = SendCardPlanLayout;

// The fixed last argument is the number of palette colours, which paletteIsFixed() checks. It
// makes colorIndex run from 0 to 20.
Plan plan(int capacity, int maxW, int maxH, int columns, int rows, QSize box)
{
    return Plan::compute(capacity, maxW, maxH, columns, rows, box, 21);
}

// The figures of one plan as the data tables give them.
struct Figures
{
    int capacity;
    int maxW;
    int maxH;
    int columns;
    int rows;
    QSize box;

    // QFETCH finds a column by the name and type of the variable, so these names must match
    // addFigureColumns(). It works only inside a test whose data function added those columns.
    static Figures fetch()
    {
        QFETCH(int, capacity);
        QFETCH(int, maxW);
        QFETCH(int, maxH);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QSize, box);
        // The order must follow the field declarations: five of the six values are int, so a swap
        // would compile.
        return {capacity, maxW, maxH, columns, rows, box};
    }
};

// Called before a test adds its own columns, because a row streams its values in column order and
// the rows give these six first.
void addFigureColumns()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("maxW");
    QTest::addColumn<int>("maxH");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("box");
}

// Counts the pixels of an area that satisfy the predicate. QRect::bottom() and right() name the
// last row and column inside the rectangle, hence the inclusive loops; the area must lie within
// the image.
int count(const QImage &img, const std::function<bool(QRgb)> &pred, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Paints a plan of 1310720-pixel cards of at most 1920 x 1200 and checks what it
// reports; 0 when all is as expected.
int paintLargePlan(int columns, int rows, int box, int cards)
{
    // Reports by return value instead of QVERIFY, since it also runs in the child process, where
    // no Qt Test run exists and the value becomes the exit code.
    DecodeShowSendCardPlan w;
    w.resize(400, 300);
    QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
    QSignalSpy infos(&w, &DecodeShowSendCardPlan::sendCardInfosChanged);
    w.setPlanParams(1310720, 1920, 1200, columns, rows, QSize(box, box));
    const QImage img = w.grab().toImage();
    // Exactly one emission is expected from one grab. The spy's first entry is read only after the
    // count is known to be 1.
    if (num.count() != 1 || num.at(0).at(0).toInt() != cards)
    {
        qWarning("card count %d, expected %d", num.isEmpty() ? -1 : num.at(0).at(0).toInt(), cards);
        return 1;
    }
    const QList<QString> lines = infos.at(0).at(0).value<QList<QString>>();
    // Up to kMaxDetailedCards there is one line per card; above that, a single summary line that
    // contains the total.
    const bool listed = cards <= SendCardPlanLayout::kMaxDetailedCards
                            ? lines.size() == cards
                            : lines.size() == 1 && lines.first().contains(QString::number(cards));
    if (!listed)
    {
        qWarning("card lines: %d, first %s", int(lines.size()),
                 lines.isEmpty() ? "" : qPrintable(lines.first()));
        return 2;
    }
    // The first card's colour is painted at the top left of the plan.
    const QRgb first = QColor("#110FBA").rgb();
    // The flag is part of both loop conditions, so the first hit ends the whole search.
    bool seen = false;
    for (int y = 0; y < img.height() && !seen; ++y)
        for (int x = 0; x < img.width() && !seen; ++x)
        {
            const QRgb c = img.pixel(x, y);
            // A difference of 3 per channel is accepted because the plan is drawn scaled down.
            seen = qAbs(qRed(c) - qRed(first)) <= 3 && qAbs(qGreen(c) - qGreen(first)) <= 3 &&
                   qAbs(qBlue(c) - qBlue(first)) <= 3;
        }
    if (!seen)
    {
        qWarning("no card colour painted");
        return 3;
    }
    return 0;
}

} // namespace

class TestDecodeShowSendCardPlan : public QObject
{
    Q_OBJECT

private slots:
    // Other tests rely on this list: colour indexes wrap after 21, and the pixel checks expect the
    // first four colours.
    void paletteIsFixed()
    {
        DecodeShowSendCardPlan w;
        QCOMPARE(w.palette().size(), 21);
        QCOMPARE(w.palette().first(), QColor("#110FBA"));
        QCOMPARE(w.palette().at(9), QColor("#EB2868"));
        QCOMPARE(w.palette().last(), QColor("#022279"));
    }

    void plans_data()
    {
        addFigureColumns();
        QTest::addColumn<bool>("capacityLimited");
        QTest::addColumn<QStringList>("lines");

        // A cabinet has 128 x 128 = 16384 pixels. 1920 / 128 allows 15 columns per card, so 20
        // columns need two cards of 10. The capacity holds 80 cabinets, or 8 rows of 10, so 10
        // rows need two cards of 5.
        QTest::newRow("example") << 1310720 << 1920 << 1200 << 20 << 10 << QSize(128, 128) << false
                                 << QStringList({"卡1:10X5", "卡2:10X5", "卡3:10X5", "卡4:10X5"});
        // K = 5, l = 2, r = 2.5: four card columns of 3, 3, 3 and 0 cabinets.
        QTest::newRow("last column empty")
            << 50000 << 300 << 200 << 9 << 2 << QSize(100, 100) << true
            << QStringList({"卡1:3X2", "卡2:3X2", "卡3:3X2", "卡4:0X2"});
        // Capacity-limited with a short last card row.
        QTest::newRow("last row short")
            << 60000 << 1000 << 200 << 6 << 5 << QSize(100, 100) << true
            << QStringList({"卡1:3X2", "卡2:3X2", "卡3:3X2", "卡4:3X2", "卡5:3X1", "卡6:3X1"});
        // Width-limited: u = 2, k = 2, n = 3, p = 2.
        QTest::newRow("width-limited rows")
            << 40000 << 200 << 200 << 4 << 5 << QSize(100, 100) << false
            << QStringList({"卡1:2X2", "卡2:2X2", "卡3:2X2", "卡4:2X2", "卡5:2X1", "卡6:2X1"});
        QTest::newRow("one card") << 2359296 << 4096 << 4096 << 2 << 2 << QSize(128, 128) << false
                                  << QStringList({"卡1:2X2"});
    }

    void plans()
    {
        const Figures fig = Figures::fetch();
        const int capacity = fig.capacity, maxW = fig.maxW, maxH = fig.maxH;
        const int columns = fig.columns, rows = fig.rows;
        const QSize box = fig.box;
        QFETCH(bool, capacityLimited);
        QFETCH(QStringList, lines);
        const Plan p = plan(capacity, maxW, maxH, columns, rows, box);
        QVERIFY(p.valid);
        QCOMPARE(p.capacityLimited, capacityLimited);
        QCOMPARE(p.sendCardNum, lines.size());
        QCOMPARE(QStringList(p.lines()), lines);
        // The cards tile the plan picture row by row, left to right.
        int x = 0;
        int y = 0;
        for (int i = 0; i < p.cards.size(); ++i)
        {
            const Plan::Card &c = p.cards.at(i);
            // Plan coordinates use 100 units per cabinet, whatever its size in pixels.
            QCOMPARE(c.rect.width(), c.columns * 100);
            QCOMPARE(c.rect.height(), c.rows * 100);
            QCOMPARE(c.rect.x(), x);
            QCOMPARE(c.rect.y(), y);
            x += c.rect.width();
            // Reaching the right edge does not end a row by itself. In "last column empty" x is
            // already 900 after the third card, while the empty fourth card still belongs to the
            // same row; wrapping early would expect it at x 0. A row that falls short of the edge
            // does not wrap, and a later comparison fails.
            if (x == columns * 100 && i % p.cardColumns == p.cardColumns - 1)
            {
                x = 0;
                y += c.rect.height();
            }
        }
        // The heights of the card rows must add up to the full plan, so no cabinet row is left out
        // or counted twice.
        QCOMPARE(y, rows * 100);
    }

    void exampleFigures()
    {
        const Plan p = plan(1310720, 1920, 1200, 20, 10, QSize(128, 128));
        QCOMPARE(p.cardColumns, 2);
        QCOMPARE(p.cardRows, 2);
        QCOMPARE(p.columnWidth, 10);
        // Index 3 is the second card of the second row, so its left edge is 1000 and its top is
        // 500.
        QCOMPARE(p.fullRowHeight, 5);
        // Number baseline: half a card row below its top, plus 200.
        QCOMPARE(p.cards.at(3).textPos, QPoint(1000, 500 + 250 + 200));
    }

    // Here the shown number wraps together with the colour: index 20 is number 21, and index 21 is
    // number 1 again. Card lines use the wrapped number, so their labels repeat and do not
    // identify a card.
    void capacityLimitedNumbersWrapAfter21()
    {
        // K = 1, B = 1: 5 x 5 single-cabinet cards.
        const Plan p = plan(10000, 5000, 100, 5, 5, QSize(100, 100));
        QVERIFY(p.capacityLimited);
        QCOMPARE(p.sendCardNum, 25);
        for (int i = 0; i < 25; ++i)
        {
            const int expected = i < 21 ? i + 1 : i - 20;
            QCOMPARE(p.cards.at(i).number, expected);
            QCOMPARE(p.cards.at(i).colorIndex, expected - 1);
        }
        QCOMPARE(p.lines().at(21), QString("卡1:1X1"));
        QCOMPARE(p.lines().at(24), QString("卡4:1X1"));
    }

    // The same 25 cards, but with the width of 100 as the limit instead of the capacity. Numbers
    // now run on to 25 and only the colours wrap, so index 21 has number 22 and colour 0.
    void widthLimitedNumbersRunOn()
    {
        const Plan p = plan(10000, 100, 100, 5, 5, QSize(100, 100));
        QVERIFY(!p.capacityLimited);
        QCOMPARE(p.sendCardNum, 25);
        for (int i = 0; i < 25; ++i)
            QCOMPARE(p.cards.at(i).number, i + 1);
        QCOMPARE(p.cards.at(21).colorIndex, 0);
        QCOMPARE(p.cards.at(20).colorIndex, 20);
        QCOMPARE(p.lines().at(24), QString("卡25:1X1"));
    }

    // The translator must be installed while the plans are computed. The lines are read after its
    // removal and are still English, so their language is settled during compute(). Removing it
    // before the comparisons keeps a failure here from leaving later tests in English.
    void englishCardLines()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        const Plan p = plan(1310720, 1920, 1200, 20, 10, QSize(128, 128));
        const Plan narrow = plan(1310720, 100, 1200, 20, 10, QSize(128, 128));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(p.lines().first(), QString("Card1:10X5"));
        QCOMPARE(narrow.reason, QString("The cabinet is 128 pixels wide, more than the largest "
                                        "card width of 100 pixels"));
    }

    // Each row but the last spoils one figure of an otherwise ordinary plan.
    void noPlan_data()
    {
        addFigureColumns();
        QTest::newRow("cabinet wider than a card")
            << 1310720 << 100 << 1200 << 20 << 10 << QSize(128, 128);
        QTest::newRow("cabinet higher than a card")
            << 1310720 << 1920 << 100 << 20 << 10 << QSize(128, 128);
        QTest::newRow("no capacity") << 0 << 1920 << 1200 << 20 << 10 << QSize(128, 128);
        // Three cabinets of 16384 pixels would fit into 50000, so a block is more than one
        // cabinet. A column of the 9 cabinets that a height of 1200 allows already needs 147456.
        QTest::newRow("capacity below one block")
            << 50000 << 1920 << 1200 << 20 << 10 << QSize(128, 128);
        QTest::newRow("cabinet width 0") << 1310720 << 1920 << 1200 << 20 << 10 << QSize(0, 128);
        QTest::newRow("cabinet height -1") << 1310720 << 1920 << 1200 << 20 << 10 << QSize(128, -1);
        QTest::newRow("no columns") << 1310720 << 1920 << 1200 << 0 << 10 << QSize(128, 128);
        QTest::newRow("negative rows") << 1310720 << 1920 << 1200 << 20 << -3 << QSize(128, 128);
        // QSize() is -1 x -1, so this row stands for a widget that was given no figures.
        QTest::newRow("never set") << 0 << 0 << 0 << 0 << 0 << QSize();
    }

    void noPlan()
    {
        const Figures fig = Figures::fetch();
        const int capacity = fig.capacity, maxW = fig.maxW, maxH = fig.maxH;
        const int columns = fig.columns, rows = fig.rows;
        const QSize box = fig.box;
        QVERIFY(!plan(capacity, maxW, maxH, columns, rows, box).valid);

        DecodeShowSendCardPlan w;
        w.resize(300, 200);
        w.setPlanParams(capacity, maxW, maxH, columns, rows, box);
        // The spies are attached after the figures are set, so they judge the paint alone.
        QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
        QSignalSpy infos(&w, &DecodeShowSendCardPlan::sendCardInfosChanged);
        const QImage img = w.grab().toImage();
        QCOMPARE(num.count(), 0);
        QCOMPARE(infos.count(), 0);
        // No card is drawn; the reason is written on the grey.
        const QRect inner = img.rect().adjusted(2, 2, -2, -2);
        // A pixel counts as coloured when its largest and smallest channels differ by more than 8.
        // Grey and black have nearly equal channels, so background and writing pass while a card
        // fill would not.
        QCOMPARE(count(
                     img,
                     [](QRgb c) {
                         return std::max({qRed(c), qGreen(c), qBlue(c)}) -
                                    std::min({qRed(c), qGreen(c), qBlue(c)}) >
                                8;
                     },
                     inner),
                 0);
        // Dark pixels show only that something is written; the device below records which text it
        // is.
        QVERIFY(count(
                    img, [](QRgb c) { return qGray(c) < 120; }, inner) > 20);
        const QString reason = plan(capacity, maxW, maxH, columns, rows, box).reason;
        QVERIFY(!reason.isEmpty());
        CountingPaintDevice device(QSize(300, 200));
        {
            QPainter painter(&device);
            w.render(&painter);
        }
        QStringList drawn;
        for (const CountingPaintDevice::Text &t : device.texts)
            drawn << t.text;
        const QRegularExpression space("\\s");
        // The message may be broken into several pieces when it is drawn. The pieces are joined
        // and white space is dropped on both sides, so that line breaks do not matter.
        QVERIFY2(drawn.join(QString()).remove(space).contains(QString(reason).remove(space)),
                 qPrintable(drawn.join('|')));
    }

    // Counts come from whole numbers: no float rounding makes a divisor 0 or a
    // count wrap, and counts beyond 32 bits are given in full.
    void exactCounts_data()
    {
        addFigureColumns();
        // The count is 64 bits wide because the last row expects 2444995289, which is above the
        // largest int, 2147483647.
        QTest::addColumn<qint64>("cards");
        // 16777219 is no float: it rounds to 16777220, the card width A.
        QTest::newRow("capacity 16777219, one cabinet")
            << 16777219 << 16777220 << 1000000000 << 1 << 1 << QSize(1, 1) << qint64(1);
        // One row of 16777220 one-pixel cabinets is a single pixel over the capacity, so a second
        // card is needed although the width limit would allow one.
        QTest::newRow("capacity 16777219, 16777220 columns")
            << 16777219 << 16777220 << 1000000000 << 16777220 << 1 << QSize(1, 1) << qint64(2);
        // A height limit of 1 leaves one cabinet row per card, hence three cards.
        QTest::newRow("capacity 16777219, 3 rows")
            << 16777219 << 16777220 << 1 << 5 << 3 << QSize(1, 1) << qint64(3);
        // One card per cabinet column, nine cabinets high: 149477 x 16357 cards.
        QTest::newRow("149477 x 147212 of 492 x 511") << 2359296 << 983 << 1280 << 149477 << 147212
                                                      << QSize(492, 511) << qint64(2444995289LL);
    }
    void exactCounts()
    {
        const Figures fig = Figures::fetch();
        const int capacity = fig.capacity, maxW = fig.maxW, maxH = fig.maxH;
        const int columns = fig.columns, rows = fig.rows;
        const QSize box = fig.box;
        QFETCH(qint64, cards);
        const Plan p = plan(capacity, maxW, maxH, columns, rows, box);
        QVERIFY(p.valid);
        QCOMPARE(qint64(p.sendCardNum), cards);
        // The cast comes before the multiplication; 149477 * 16357 would overflow as an int
        // product.
        QCOMPARE(qint64(p.cardColumns) * p.cardRows, cards);
        // No direction may have more cards than cabinets, and the sizes used as divisors must stay
        // at least 1.
        QVERIFY(p.cardColumns <= columns && p.cardRows <= rows);
        QVERIFY(p.columnWidth >= 1 && p.fullRowHeight >= 1);

        DecodeShowSendCardPlan w;
        w.resize(400, 300);
        QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
        QSignalSpy infos(&w, &DecodeShowSendCardPlan::sendCardInfosChanged);
        w.setPlanParams(capacity, maxW, maxH, columns, rows, box);
        w.grab();
        QCOMPARE(num.count(), 1);
        // Read as 64 bits, since toInt() could not return the largest count.
        QCOMPARE(num.at(0).at(0).toLongLong(), cards);
        const QList<QString> lines = infos.at(0).at(0).value<QList<QString>>();
        if (cards > SendCardPlanLayout::kMaxDetailedCards)
        {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains(QString::number(cards)), qPrintable(lines.first()));
        }
        else
        {
            QCOMPARE(qint64(lines.size()), cards);
        }
    }

    // A detailed plan of many small cabinets draws no more than its picture shows:
    // grid lines closer than a few pixels are left to the card fills.
    void detailedPaintIsBoundedByThePicture_data()
    {
        // One grid line per cabinet boundary would mean about 20000 lines in the first row and two
        // million in the second, far more than an 800 x 500 picture can show.
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("10^4 x 10^4 of 1 px") << 10000 << 10000;
        QTest::newRow("10^6 x 10^6 of 1 px") << 1000000 << 1000000;
        QTest::newRow("10^6 x 10 of 1 px") << 1000000 << 10;
    }
    void detailedPaintIsBoundedByThePicture()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        const QSize shown(800, 500);
        DecodeShowSendCardPlan w;
        w.resize(shown);
        // The huge capacity and size limits keep the number of cards low, so the plan stays
        // detailed although it has up to 10^12 cabinets.
        w.setPlanParams(std::numeric_limits<int>::max(), 1000000000, 1000000000, columns, rows,
                        QSize(1, 1));
        // The layout is read here without a paint, so it is available right after setPlanParams(),
        // unlike the signals.
        const SendCardPlanLayout &p = w.layout();
        QVERIFY(p.valid);
        QVERIFY(p.detailed);
        // The smaller of the two scales fits the whole plan and keeps its shape. For 10^6 x 10
        // cabinets it is 800 / 10^8 = 0.000008, which makes the plan 0.008 pixels high; rounding
        // up below still gives the device one row.
        const double s =
            std::min(shown.width() / (columns * 100.0), shown.height() / (rows * 100.0));
        CountingPaintDevice device(
            QSize(int(std::ceil(columns * 100.0 * s)), int(std::ceil(rows * 100.0 * s))));
        {
            // The block ends the painter before the device's records are read.
            QPainter painter(&device);
            w.paintDetailed(painter, s, s);
        }
        // Allows three primitives per card, one grid line for every two pixels of width and
        // height, and 16 to spare. For 800 x 500 that is 650 + 16 = 666 on top of the cards.
        const qint64 bound = 3 * p.cards.size() + (shown.width() + shown.height()) / 2 + 16;
        QVERIFY2(
            device.primitives() <= bound,
            qPrintable(QString("%1 primitives, bound %2").arg(device.primitives()).arg(bound)));
        // Numbers are not thinned out like the grid: each card still gets one text.
        QCOMPARE(device.texts.size(), p.cards.size());
    }

    // Card numbers are drawn inside their own card, not cut at the plan's top or
    // spilling into the card below.
    void numbersStayInsideTheirCards_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("maxW");
        QTest::addColumn<int>("maxH");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("box");
        QTest::newRow("calculator defaults") << 2359296 << 2560 << 1280 << 24 << 10 << 128;
        QTest::newRow("example") << 1310720 << 1920 << 1200 << 20 << 10 << 128;
        QTest::newRow("one-cabinet cards") << 10000 << 5000 << 100 << 5 << 5 << 100;
        // 128 pixels allow one cabinet per card in width, while the capacity of 2359296 / 16384 =
        // 144 cabinets exceeds the 60 rows. Such cards are far taller than wide, which puts the
        // half-height text position to the test.
        QTest::newRow("tall cards") << 2359296 << 128 << 100000 << 4 << 60 << 128;
    }
    void numbersStayInsideTheirCards()
    {
        QFETCH(int, capacity);
        QFETCH(int, maxW);
        QFETCH(int, maxH);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, box);
        DecodeShowSendCardPlan w;
        w.resize(600, 400);
        w.setPlanParams(capacity, maxW, maxH, columns, rows, QSize(box, box));
        const SendCardPlanLayout &p = w.layout();
        QVERIFY(p.detailed);
        // The device has the full plan size and the scale is 1, so glyph and card rectangles can
        // be compared without conversion.
        CountingPaintDevice device(QSize(columns * 100, rows * 100));
        {
            QPainter painter(&device);
            w.paintDetailed(painter, 1.0, 1.0);
        }
        QCOMPARE(device.texts.size(), p.cards.size());
        for (int i = 0; i < p.cards.size(); ++i)
        {
            const QRectF card(p.cards.at(i).rect);
            const QRectF glyphs = device.texts.at(i).glyphs;
            // Relies on the numbers being drawn in card order: text i belongs to card i.
            QCOMPARE(device.texts.at(i).text, QString::number(p.cards.at(i).number));
            // Only the vertical extent is checked. One unit of slack is allowed at the bottom.
            QVERIFY2(glyphs.top() >= card.top() && glyphs.bottom() <= card.bottom() + 1,
                     qPrintable(QString("card %1 at %2..%3, number at %4..%5")
                                    .arg(i + 1)
                                    .arg(card.top())
                                    .arg(card.bottom())
                                    .arg(glyphs.top())
                                    .arg(glyphs.bottom())));
        }
    }

    void paintEmitsThePlan()
    {
        DecodeShowSendCardPlan w;
        w.resize(400, 200);
        QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
        QSignalSpy infos(&w, &DecodeShowSendCardPlan::sendCardInfosChanged);
        w.setPlanParams(1310720, 1920, 1200, 20, 10, QSize(128, 128));
        QCOMPARE(num.count(), 0); // nothing is computed before a paint
        w.grab();
        QCOMPARE(num.count(), 1);
        QCOMPARE(num.at(0).at(0).toInt(), 4);
        QCOMPARE(infos.count(), 1);
        QCOMPARE(infos.at(0).at(0).value<QList<QString>>(),
                 QList<QString>({"卡1:10X5", "卡2:10X5", "卡3:10X5", "卡4:10X5"}));
        // The getters hold what the last paint worked out.
        QCOMPARE(w.currentSendCardNum(), 4);
        // Every paint starts the card lines afresh.
        w.grab();
        // If a paint added to the old list, it would hold 8 lines by now.
        QCOMPARE(w.currentSendCardInfos().size(), 4);
    }

    // A shown window may be painted any number of times, so the counts are compared with >= and >
    // instead of exact values. What matters is that a resize paints and emits again, and that
    // count and lines do not depend on the widget's size.
    void resizeReEmitsTheSameValues()
    {
        DecodeShowSendCardPlan w;
        w.resize(400, 200);
        w.setPlanParams(10000, 5000, 100, 5, 5, QSize(100, 100));
        QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
        QSignalSpy infos(&w, &DecodeShowSendCardPlan::sendCardInfosChanged);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(num.count() >= 1);
        // Taken before the resize, so that the wait below ends only on a new emission.
        const int before = num.count();
        w.resize(600, 300);
        QTRY_VERIFY(num.count() > before);
        QCOMPARE(num.last().at(0).toInt(), num.first().at(0).toInt());
        QCOMPARE(num.last().at(0).toInt(), 25);
        QCOMPARE(infos.last().at(0).value<QList<QString>>(),
                 infos.first().at(0).value<QList<QString>>());
    }

    void grabShowsGreyCardsAndRedNumbers()
    {
        // The example plan: a 2000 x 1000 picture drawn at scale 0.3, 50 px from the top.
        DecodeShowSendCardPlan w;
        w.resize(600, 400);
        w.setPlanParams(1310720, 1920, 1200, 20, 10, QSize(128, 128));
        const QImage img = w.grab().toImage();
        // The plan is 300 pixels high in a widget of 400, so y 25 and y 375 lie in the 50-pixel
        // bands above and below it.
        QCOMPARE(QColor(img.pixel(300, 25)), QColor(215, 215, 215));
        QCOMPARE(QColor(img.pixel(300, 375)), QColor(215, 215, 215));
        auto near = [](QRgb c, const QColor &e) {
            return qAbs(qRed(c) - e.red()) <= 3 && qAbs(qGreen(c) - e.green()) <= 3 &&
                   qAbs(qBlue(c) - e.blue()) <= 3;
        };
        // Card fills in palette order, away from the numbers and the grid.
        QVERIFY(near(img.pixel(255, 65), QColor("#110FBA")));
        QVERIFY(near(img.pixel(555, 65), QColor("#0665FE")));
        QVERIFY(near(img.pixel(255, 215), QColor("#06E3FD")));
        QVERIFY(near(img.pixel(555, 215), QColor("#82FFA2")));
        // Red numbers on every card, none on the background.
        auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
        // The first and the last card are sampled, each over its whole 300 x 150 area.
        QVERIFY(count(img, red, QRect(0, 50, 300, 150)) > 100);
        QVERIFY(count(img, red, QRect(300, 200, 300, 150)) > 100);
        // The bands stop 2 pixels short of the plan's edges at 50 and 350, so a blended edge is
        // not counted.
        QCOMPARE(count(img, red, QRect(0, 0, 600, 48)), 0);
        QCOMPARE(count(img, red, QRect(0, 352, 600, 48)), 0);
        // The black cabinet grid lies over the cards (a line every 30 px).
        const QRgb fill = img.pixel(555, 65);
        // The largest possible channel sum, so the first pixel examined replaces it.
        int darkest = 3 * 255;
        // Looks on both sides of the grid line at x 540 because a scaled line may be thin or
        // blended with the fill. The darkest pixel must be below 85 percent of the fill's channel
        // sum: #0665FE sums to 6 + 101 + 254 = 361, so the limit is 306.
        for (int x = 536; x <= 544; ++x)
        {
            const QRgb c = img.pixel(x, 65);
            darkest = std::min(darkest, qRed(c) + qGreen(c) + qBlue(c));
        }
        QVERIFY(darkest < (qRed(fill) + qGreen(fill) + qBlue(fill)) * 85 / 100);
    }

    // Screens far beyond one picture of cabinets: the exact card count, one summary
    // line, and a paint that does work per column and row, not per cabinet.
    void largePlans_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("cards");
        QTest::newRow("20 x 10 of 128") << 20 << 10 << 128 << 4;
        // 50175 is 225 x 223. A card holds 80 cabinets and at most 9 rows, which makes it 80 / 9 =
        // 8.9 columns wide; 2000 columns then take 225 cards, and 2000 / 9 rounds up to 223 rows
        // of cards.
        QTest::newRow("2000 x 2000 of 128") << 2000 << 2000 << 128 << 50175;
        // Here a card holds 81 cabinets of 127 x 127, or 9 x 9. 24000 / 9 rounds up to 2667 and
        // 10000 / 9 to 1112, and their product is 2965704.
        QTest::newRow("24000 x 10000 of 127") << 24000 << 10000 << 127 << 2965704;
    }
    void largePlans()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, box);
        QFETCH(int, cards);
        QCOMPARE(paintLargePlan(columns, rows, box, cards), 0);
    }

    // The memory limit applies to a whole process, so it is set in a child and does not restrict
    // the tests that follow.
    void hundredThousandSquareRunsInTwoGigabytes()
    {
        if (!QFile::exists(QCoreApplication::applicationFilePath()))
            QSKIP("the test program is not where it was started from");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The fields are columns, rows, cabinet side and expected cards, as main() splits them.
        // 100000 / 9 rounds up to 11112, and its square is 123476544.
        env.insert("VT_SENDCARD_CHILD", "100000,100000,127,123476544");
        child.setProcessEnvironment(env);
        // Forwarding lets the warnings of paintLargePlan() appear in this program's own output.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(120000));
        // Checked before the exit code, which means nothing after a crash such as one from a
        // failed allocation.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // 1 to 3 come from paintLargePlan(), 10 means the limit could not be set, and 11 that the
        // variable did not have four fields.
        QCOMPARE(child.exitCode(), 0);
    }

    void hugeScreenStaysBounded()
    {
        // 600 x 300 cabinets would be a 60000 x 30000 picture (7 GB).
        DecodeShowSendCardPlan w;
        w.resize(400, 200);
        QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
        w.setPlanParams(2359296, 4096, 4096, 600, 300, QSize(64, 64));
        const QImage img = w.grab().toImage();
        QCOMPARE(num.count(), 1);
        QVERIFY(num.at(0).at(0).toInt() > 0);
        // 600 x 300 cabinets have the same 2:1 shape as the widget, so the plan fills it and the
        // centre must not show the background grey.
        QVERIFY(QColor(img.pixel(200, 100)) != QColor(215, 215, 215));
    }
};

// Written out instead of using QTEST_MAIN because the child case has to branch off before a
// QApplication exists.
int main(int argc, char **argv)
{
    // A child run: one plan under a 2 GiB address-space limit.
    const QByteArray childCase = qgetenv("VT_SENDCARD_CHILD");
    if (!childCase.isEmpty())
    {
        rlimit limit{};
        // The cast comes before the shift, since 2 << 30 does not fit an int. Soft and hard limit
        // are set alike, and before QApplication is created, so that Qt's own memory counts as
        // well.
        limit.rlim_cur = limit.rlim_max = rlim_t(2) << 30;
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 10;
        QApplication app(argc, argv);
        const QList<QByteArray> f = childCase.split(',');
        // The number of fields is checked before the four are read by index below.
        if (f.size() != 4)
            return 11;
        return paintLargePlan(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
    }
    QApplication app(argc, argv);
    TestDecodeShowSendCardPlan test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_DecodeShowSendCardPlan.moc"

/*
 * Checks the test chart by setting public fields on the one drawTestChart instance, rendering, and
 * probing single pixels of the image. Rules that need no painting, such as labels, brightness,
 * cell origins and the information text, are called directly as static functions. Since the
 * instance is shared, cleanup() writes the defaults back after each test and removes the pixel
 * budget setting. Many probes depend on the default geometry of 1920x1080 with 16 x 9 cells of 120
 * pixels.
 */
#include "DecodeOperator.h"
#include "TestEnv.h"
#include "drawTestChart.h"

#include <QCoreApplication>
#include <QImage>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Compares each colour channel within the tolerance but wants full opacity, so a transparent pixel
// fails whatever its colour. The alpha of the expected colour is not looked at.
bool near(QRgb c, const QColor &e, int tolerance = 2)
{
    return qAbs(qRed(c) - e.red()) <= tolerance && qAbs(qGreen(c) - e.green()) <= tolerance &&
           qAbs(qBlue(c) - e.blue()) <= tolerance && qAlpha(c) == 255;
}

// Prints alpha as well, because a pixel can fail near() for its alpha alone.
QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c))
        .arg(qAlpha(c));
}

// This has to be a macro: QVERIFY2 returns from the function it stands in, so inside a helper
// function a failure would not stop the test and would be reported at the helper's line.
#define VERIFY_PIXEL(img, x, y, color)                                                             \
    QVERIFY2(                                                                                      \
        near((img).pixel((x), (y)), (color)),                                                      \
        qPrintable(                                                                                \
            QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(describe((img).pixel((x), (y))))))

// Sets every field back to its default, so each test starts from the defaults.
void restoreDefaults(drawTestChart *c)
{
    // These values must stay in step with those in oneInstanceWithItsDefaults(). barPalette is not
    // among them, so a test that changes it has to put it back itself.
    c->showNumbers = true;
    c->numberSize = 20;
    c->width = 1920;
    c->height = 1080;
    c->numberColor = QColor(0, 0, 0);
    c->mode = 3;
    c->oddColor = QColor("#ffb0e8");
    c->evenColor = QColor("#75d6ff");
    c->plainColor = QColor("#FFFFFF");
    c->borderWidth = 2;
    c->borderColor = QColor(255, 255, 255);
    c->rows = 9;
    c->columns = 16;
    c->gridColor = QColor(0, 0, 0);
    c->gridVisible = true;
    c->circleRadius = 535;
    c->circleWidth = 10;
    c->circleColor = QColor("#00FF36");
    c->circleVisible = true;
    c->diagonalWidth = 10;
    c->diagonalColor = QColor("#00FF36");
    c->diagonalVisible = true;
    c->logoImage = QPixmap(":/src/Icons/image.png");
    c->logoX = 550;
    c->logoY = 200;
    c->logoScale = 50;
    c->logoOpacity = 100;
    c->logoMode = 0;
    c->logoVisible = true;
    c->letterText = "A";
    c->letterSize = 600;
    c->letterColor = QColor("#00FF36");
    c->customText = "Vantrel";
    c->customSize = 80;
    c->customColor = QColor(0, 0, 0);
    c->showResolution = true;
    c->showBoxCount = true;
    c->infoSize = 50;
    c->infoColor = QColor("#000000");
    c->brightness = 50;
    c->numberMode = 5;
    c->gradientColors = {QColor("#ff557f"), QColor("#ffff00")};
}

// A chart of plain cells only: no overlays, no labels.
void bareCells(drawTestChart *c)
{
    // Mode, grid and outer border stay as they are, so a test that probes near cell edges turns
    // the grid off itself. The custom text is removed by emptying it. Calling this also undoes an
    // earlier showNumbers or logoVisible, so tests that need one set it afterwards.
    c->showNumbers = false;
    c->diagonalVisible = false;
    c->circleVisible = false;
    c->logoVisible = false;
    c->customText.clear();
    c->showResolution = false;
    c->showBoxCount = false;
}

} // namespace

class TestDrawTestChart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    // Points to the shared instance fetched in initTestCase(); the tests do not delete it.
    drawTestChart *chart = nullptr;

    // Paints anew on every call, so field changes made since the last call show in the returned
    // image.
    QImage rendered()
    {
        chart->render();
        return chart->image();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        DecodeOperator::instance();
        chart = drawTestChart::instance();
    }
    void cleanupTestCase() { env.reset(); }
    // Qt Test runs this after each test function and each data row, failed ones included. Without
    // the remove(), the budget of 1000000 set in emptyCharts() would refuse the 1920 * 1080 =
    // 2073600 pixels of later tests.
    void cleanup()
    {
        restoreDefaults(chart);
        DecodeOperator::instance()->settings()->remove("TestChart/MaxPixels");
    }

    // Has to stay the first test: slots run in declaration order, lastRendering is null only until
    // something is rendered, and cleanup() has not yet written any field, so the values seen are
    // the chart's own.
    void oneInstanceWithItsDefaults()
    {
        QCOMPARE(drawTestChart::instance(), chart);
        QVERIFY(chart->lastRendering.isNull());
        QCOMPARE(chart->width, 1920);
        QCOMPARE(chart->height, 1080);
        QCOMPARE(chart->mode, 3);
        QCOMPARE(chart->rows, 9);
        QCOMPARE(chart->columns, 16);
        QCOMPARE(chart->numberMode, 5);
        QCOMPARE(chart->brightness, 50);
        QCOMPARE(chart->circleRadius, 535);
        QCOMPARE(chart->letterSize, 600);
        QCOMPARE(chart->customText, QString("Vantrel"));
        QCOMPARE(chart->logoImage.size(), QSize(2200, 510));
        // The transparent corner shows that the picture was loaded with its alpha channel.
        QCOMPARE(chart->logoImage.toImage().pixelColor(2199, 0).alpha(), 0);
        QCOMPARE(chart->barPalette,
                 QList<QColor>({QColor("#df782d"), QColor("#dedc3c"), QColor("#39e23f"),
                                QColor("#2dbdd8"), QColor("#417ed9"), QColor("#7800ff"),
                                QColor("#a94ce3"), QColor("#e664d0")}));
        QCOMPARE(chart->gradientColors, QList<QColor>({QColor("#ff557f"), QColor("#ffff00")}));
        QCOMPARE(chart->oddColor, QColor("#ffb0e8"));
        QCOMPARE(chart->evenColor, QColor("#75d6ff"));
        QCOMPARE(chart->borderColor, QColor(255, 255, 255, 255));
    }

    void defaultChart()
    {
        const QImage img = rendered();
        QCOMPARE(img.size(), QSize(1920, 1080));
        QCOMPARE(chart->lastRendering.size(), QSize(1920, 1080));
        // 120 x 120 cells in colour bars two columns wide.
        VERIFY_PIXEL(img, 60, 180, QColor("#df782d"));
        // x = 180 is in column 2 and still in the first bar, while 300 is in column 3 and starts
        // the second. 1740 is in column 15, bar (15 - 1) / 2 = 7 counted from 0, the last of the
        // eight colours.
        VERIFY_PIXEL(img, 180, 180, QColor("#df782d"));
        VERIFY_PIXEL(img, 300, 180, QColor("#dedc3c"));
        VERIFY_PIXEL(img, 1740, 180, QColor("#e664d0"));
        VERIFY_PIXEL(img, 1740, 1020, QColor("#e664d0"));
        // White outer border, circle and diagonal.
        VERIFY_PIXEL(img, 0, 540, QColor(255, 255, 255));
        VERIFY_PIXEL(img, 1919, 540, QColor(255, 255, 255));
        // The circle's top lies at 540 - 535 = 5. The next two points lie on the two diagonals:
        // 480 is a quarter and 1440 three quarters of the width, at a quarter of the height.
        VERIFY_PIXEL(img, 960, 5, QColor("#00FF36"));
        VERIFY_PIXEL(img, 480, 270, QColor("#00FF36"));
        VERIFY_PIXEL(img, 1440, 270, QColor("#00FF36"));
        // Grid lines: dark pixels just above a cell's top edge.
        QVERIFY(qRed(img.pixel(60, 119)) < 150);
        // The logo picture, opaque, at (550, 200) and half the chart wide.
        VERIFY_PIXEL(img, 570, 230, QColor("#1f6fd1"));
    }

    void brightness_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("expected");
        // Brightness works as a factor of brightness / 50, so 50 leaves a colour unchanged.
        // #df782d is (223, 120, 45); doubled it becomes (446, 240, 90), and 446 is capped at 255.
        QTest::newRow("bars doubled") << 3 << 100 << QPoint(60, 180) << QColor(255, 240, 90);
        QTest::newRow("bars black") << 3 << 0 << QPoint(300, 180) << QColor(0, 0, 0);
        // The factor is 1.5: 223 goes over and is capped at 255, 120 becomes 180, and 67.5 is cut
        // to 67.
        QTest::newRow("bars 75") << 3 << 75 << QPoint(60, 180) << QColor(255, 180, 67);
        // In this mode the colour moves on by one with each column and each row, so column 1 of
        // row 2 has the second palette colour.
        QTest::newRow("colours mode row 2") << 0 << 50 << QPoint(60, 180) << QColor("#dedc3c");
        QTest::newRow("colours mode doubled") << 0 << 100 << QPoint(60, 60) << QColor(255, 240, 90);
        // x = 1020 is column 9, eight steps from the start, which wraps round to the first of the
        // eight colours.
        QTest::newRow("colours mode wraps") << 0 << 50 << QPoint(1020, 60) << QColor("#df782d");
        // Eight steps for the column and two for the row make 10, and 10 modulo 8 is 2, the third
        // colour.
        QTest::newRow("colours mode row 3") << 0 << 50 << QPoint(1020, 300) << QColor("#39e23f");
        // Brightness would double the colour at 100 and turn it black at 0; the unchanged colours
        // here and in the next two rows show that modes 1 and 2 leave it out.
        QTest::newRow("checkerboard ignores it") << 1 << 100 << QPoint(60, 60) << QColor("#ffb0e8");
        QTest::newRow("checkerboard even") << 1 << 0 << QPoint(180, 60) << QColor("#75d6ff");
        QTest::newRow("plain ignores it") << 2 << 0 << QPoint(300, 180) << QColor("#FFFFFF");
    }

    void brightness()
    {
        QFETCH(int, mode);
        QFETCH(int, brightness);
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        chart->mode = mode;
        chart->brightness = brightness;
        const QImage img = rendered();
        VERIFY_PIXEL(img, at.x(), at.y(), expected);
    }

    void brightnessRule()
    {
        QCOMPARE(drawTestChart::applyBrightness(QColor("#df782d"), 100), QColor(255, 240, 90));
        QCOMPARE(drawTestChart::applyBrightness(QColor("#df782d"), 50), QColor("#df782d"));
        QCOMPARE(drawTestChart::applyBrightness(QColor("#df782d"), 0), QColor(0, 0, 0));
        // The factor is 0.66: 66.66, 1.98 and 168.3 are cut to 66, 1 and 168. The alpha of 10 is
        // dropped, as the expected colour is opaque and QColor compares alpha too.
        QCOMPARE(drawTestChart::applyBrightness(QColor(101, 3, 255, 10), 33), QColor(66, 1, 168));
    }

    void labels_data()
    {
        QTest::addColumn<int>("numberMode");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<QStringList>("labels");
        // Scheme 5 gives two labels per cell, first the column and then the row, padded to two
        // digits. The row "corners last" shows the order: column 16, row 9.
        QTest::newRow("corners first") << 5 << 1 << 1 << 9 << 16 << QStringList({"01", "01"});
        QTest::newRow("corners last") << 5 << 9 << 16 << 9 << 16 << QStringList({"16", "09"});
        QTest::newRow("corners ten") << 5 << 10 << 9 << 12 << 16 << QStringList({"09", "10"});
        QTest::newRow("letter A") << 0 << 1 << 1 << 60 << 16 << QStringList({"A1"});
        QTest::newRow("letter C12") << 0 << 3 << 12 << 60 << 16 << QStringList({"C12"});
        QTest::newRow("letter Z") << 0 << 26 << 2 << 60 << 16 << QStringList({"Z2"});
        // Row 26 has the last letter, so row 27 starts again at A.
        QTest::newRow("letter A again") << 0 << 27 << 2 << 60 << 16 << QStringList({"A2"});
        QTest::newRow("past Z") << 0 << 53 << 1 << 60 << 16 << QStringList({"[1"});
        QTest::newRow("number") << 1 << 2 << 3 << 4 << 16 << QStringList({"2-3"});
        // Scheme 2 counts columns from the right: column 3 of 16 becomes 16 - 3 + 1 = 14.
        QTest::newRow("left to right") << 2 << 2 << 3 << 4 << 16 << QStringList({"2-14"});
        // Scheme 3 counts rows from the bottom instead, so row 1 of 4 becomes 4. Scheme 4 turns
        // both round, which makes the first cell "4-16".
        QTest::newRow("up to down top-left") << 3 << 1 << 1 << 4 << 16 << QStringList({"4-1"});
        QTest::newRow("up to down bottom-right")
            << 3 << 4 << 16 << 4 << 16 << QStringList({"1-16"});
        QTest::newRow("reverted") << 4 << 1 << 1 << 4 << 16 << QStringList({"4-16"});
        // A number outside the known schemes gives an empty list; there is no fallback to another
        // scheme.
        QTest::newRow("unknown scheme") << 6 << 1 << 1 << 4 << 16 << QStringList();
        QTest::newRow("negative scheme") << -1 << 1 << 1 << 4 << 16 << QStringList();
    }

    void labels()
    {
        QFETCH(int, numberMode);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rowCount);
        QFETCH(int, columnCount);
        QFETCH(QStringList, labels);
        QCOMPARE(drawTestChart::cellLabels(numberMode, row, column, rowCount, columnCount), labels);
    }

    void labelsAreDrawnInTheCorners()
    {
        chart->mode = 2; // white cells
        chart->numberSize = 40;
        chart->numberColor = QColor(255, 0, 0);
        bareCells(chart);
        // Must follow bareCells(), which turns the numbers off.
        chart->showNumbers = true;
        const QImage img = rendered();
        // Counts clearly red pixels in a rectangle. Thresholds are used in place of an exact
        // colour because smoothed glyph edges blend into the white cell. QRect's right() and
        // bottom() are the last pixels inside, hence the <= in the loops.
        auto redIn = [&img](const QRect &r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80;
            return n;
        };
        // Cell (1, 1): "01" top-left and "01" bottom-right, nothing in the middle.
        QVERIFY(redIn(QRect(2, 2, 50, 50)) > 20);
        QVERIFY(redIn(QRect(70, 70, 48, 48)) > 20);
        QCOMPARE(redIn(QRect(45, 55, 20, 10)), 0);

        chart->numberMode = 1; // one centred label
        const QImage centred = rendered();
        // The probed area, 20 to 99 across and 40 to 79 down, is the middle of the first 120 x 120
        // cell, which was empty with corner labels.
        int n = 0;
        for (int y = 40; y < 80; ++y)
            for (int x = 20; x < 100; ++x)
                n += qRed(centred.pixel(x, y)) > 200 && qGreen(centred.pixel(x, y)) < 80;
        QVERIFY(n > 20);
    }

    void informationLine()
    {
        // The number of boxes is rows times columns, 9 * 16 = 144.
        QCOMPARE(drawTestChart::infoText(true, true, 1920, 1080, 9, 16),
                 QString("分辨率:1920 1080 箱体个数：144个"));
        QCOMPARE(drawTestChart::infoText(true, false, 1920, 1080, 9, 16),
                 QString("分辨率:1920 1080"));
        QCOMPARE(drawTestChart::infoText(false, true, 1920, 1080, 9, 16),
                 QString("箱体个数：144个"));
        // With both parts switched off the text is empty, without a leftover separator.
        QCOMPARE(drawTestChart::infoText(false, false, 1920, 1080, 9, 16), QString());

        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        // The texts are collected first and compared only after the translator is removed, because
        // a failing QCOMPARE would leave the function at once.
        const QString both = drawTestChart::infoText(true, true, 3840, 2160, 10, 20);
        const QString resolution = drawTestChart::infoText(true, false, 3840, 2160, 10, 20);
        const QString boxes = drawTestChart::infoText(false, true, 3840, 2160, 10, 20);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(both, QString("Resolution:3840 2160 Number of boxes:200"));
        QCOMPARE(resolution, QString("Resolution:3840 2160"));
        QCOMPARE(boxes, QString("Number of boxes:200"));
    }

    void informationLineIsDrawn()
    {
        bareCells(chart);
        chart->mode = 2;
        chart->showResolution = true;
        chart->infoColor = QColor(0, 0, 255);
        const QImage img = rendered();
        // Baseline at 6/8 of the height, centred.
        int n = 0;
        // The baseline is at 1080 * 6 / 8 = 810, so these rows hold the glyphs standing on it, and
        // the columns lie evenly around the centre at 960.
        for (int y = 770; y < 812; ++y)
            for (int x = 700; x < 1220; ++x)
                n += qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 80;
        QVERIFY(n > 100);
        // The same area without the line must hold no blue pixel, which proves that the ones
        // counted above came from the text.
        chart->showResolution = false;
        const QImage none = rendered();
        for (int y = 770; y < 812; ++y)
            for (int x = 700; x < 1220; ++x)
                QVERIFY(!(qBlue(none.pixel(x, y)) > 200 && qRed(none.pixel(x, y)) < 80));
    }

    void cellOrigins()
    {
        const double cw = 1000.0 / 3;
        QCOMPARE(drawTestChart::cellOrigin(1, 1, cw, 100), QPoint(0, 0));
        QCOMPARE(drawTestChart::cellOrigin(1, 2, cw, 100), QPoint(333, 0));
        // Two widths of 333.33 make 666.67, and the origin is cut to 666, not rounded to 667. In
        // the same way 2 * 1000 / 7 = 285.7 gives 285 below.
        QCOMPARE(drawTestChart::cellOrigin(1, 3, cw, 100), QPoint(666, 0));
        QCOMPARE(drawTestChart::cellOrigin(3, 1, 120, 1000.0 / 7), QPoint(0, 285));
    }

    void unevenCellsOverlap()
    {
        bareCells(chart);
        chart->mode = 1;
        // Grid lines would cover the very pixels where one cell meets the next.
        chart->gridVisible = false;
        chart->width = 1000;
        chart->height = 100;
        chart->rows = 1;
        chart->columns = 3;
        const QImage img = rendered();
        // Each later cell starts at its truncated origin, over the fraction of the one before.
        VERIFY_PIXEL(img, 332, 50, chart->oddColor);
        VERIFY_PIXEL(img, 333, 50, chart->evenColor);
        VERIFY_PIXEL(img, 665, 50, chart->evenColor);
        VERIFY_PIXEL(img, 666, 50, chart->oddColor);
    }

    void zeroRowsOrColumns_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // With a count of zero there is no cell size to divide by. The chart must still come out
        // at full size, with only its outer border drawn.
        QTest::newRow("no rows") << 0 << 16;
        QTest::newRow("no columns") << 9 << 0;
    }

    void zeroRowsOrColumns()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        chart->rows = rows;
        chart->columns = columns;
        const QImage img = rendered();
        QCOMPARE(img.size(), QSize(1920, 1080));
        VERIFY_PIXEL(img, 0, 540, QColor(255, 255, 255));
        VERIFY_PIXEL(img, 960, 1079, QColor(255, 255, 255));
        // Nothing else: the inside stays transparent (no circle, no diagonal, no logo).
        QCOMPARE(qAlpha(img.pixel(960, 5)), 0);
        QCOMPARE(qAlpha(img.pixel(480, 270)), 0);
        QCOMPARE(qAlpha(img.pixel(570, 230)), 0);
        QCOMPARE(qAlpha(img.pixel(960, 540)), 0);

        // The gradient is a background for the whole chart and does not depend on cells, so it
        // appears even when there are none.
        chart->mode = 4;
        const QImage gradient = rendered();
        // x = 3 and x = 1916 lie just inside the two-pixel border, where the gradient has barely
        // left its end colours.
        QVERIFY(near(gradient.pixel(3, 540), QColor("#ff557f"), 4));
        QVERIFY(near(gradient.pixel(1916, 540), QColor("#ffff00"), 4));
        QCOMPARE(qAlpha(gradient.pixel(960, 5)), 255);
    }

    void gradientBackground_data()
    {
        QTest::addColumn<QList<QColor>>("colors");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("middle");
        QTest::addColumn<QColor>("right");
        QTest::newRow("two") << QList<QColor>({QColor(255, 0, 0), QColor(0, 0, 255)})
                             << QColor(255, 0, 0) << QColor(128, 0, 128) << QColor(0, 0, 255);
        // With three colours the second one lies exactly in the middle, so the stops are spread
        // evenly.
        QTest::newRow("three") << QList<QColor>(
                                      {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)})
                               << QColor(255, 0, 0) << QColor(0, 255, 0) << QColor(0, 0, 255);
        QTest::newRow("one is a plain fill")
            << QList<QColor>({QColor(10, 200, 30)}) << QColor(10, 200, 30) << QColor(10, 200, 30)
            << QColor(10, 200, 30);
        QTest::newRow("none is black to white")
            << QList<QColor>() << QColor(0, 0, 0) << QColor(128, 128, 128) << QColor(255, 255, 255);
    }

    void gradientBackground()
    {
        QFETCH(QList<QColor>, colors);
        QFETCH(QColor, left);
        QFETCH(QColor, middle);
        QFETCH(QColor, right);
        bareCells(chart);
        chart->mode = 4;
        chart->gridVisible = false;
        chart->gradientColors = colors;
        // An odd width gives the chart an exact middle column: x = 500 has 500 pixels on either
        // side.
        chart->width = 1001;
        chart->height = 100;
        const QImage img = rendered();
        VERIFY_PIXEL(img, 3, 50, left);
        QVERIFY2(near(img.pixel(500, 50), middle, 3), qPrintable(describe(img.pixel(500, 50))));
        QVERIFY2(near(img.pixel(997, 50), right, 3), qPrintable(describe(img.pixel(997, 50))));
    }

    void unknownModeDrawsNoCells()
    {
        chart->mode = 9;
        const QImage img = rendered();
        QCOMPARE(qAlpha(img.pixel(60, 180)), 0);
        QCOMPARE(qAlpha(img.pixel(60, 119)), 0); // no grid either
        // Diagonal and border are still drawn here, unlike in a chart with zero rows or columns,
        // where the diagonal is missing too.
        VERIFY_PIXEL(img, 480, 270, QColor("#00FF36"));
        VERIFY_PIXEL(img, 0, 540, QColor(255, 255, 255));
    }

    void logo_data()
    {
        QTest::addColumn<int>("logoMode");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QColor>("at570x230");
        QTest::newRow("picture") << 0 << 100 << true << QColor("#1f6fd1");
        // #39e23f is the bar behind the logo: x = 570 is in column 5, and (5 - 1) / 2 = 2 is the
        // third palette colour. The hidden logo and the unknown mode let the same colour show.
        QTest::newRow("transparent picture") << 0 << 0 << true << QColor("#39e23f");
        // At half opacity the picture's #1f6fd1 and the bar's #39e23f are averaged, which gives
        // about (44, 168, 136).
        QTest::newRow("half opacity")
            << 0 << 50 << true
            << QColor((0x1f + 0x39 + 1) / 2, (0x6f + 0xe2) / 2, (0xd1 + 0x3f + 1) / 2);
        QTest::newRow("hidden") << 0 << 100 << false << QColor("#39e23f");
        QTest::newRow("unknown mode") << 2 << 100 << true << QColor("#39e23f");
    }

    void logo()
    {
        QFETCH(int, logoMode);
        QFETCH(int, opacity);
        QFETCH(bool, visible);
        QFETCH(QColor, at570x230);
        chart->logoMode = logoMode;
        chart->logoOpacity = opacity;
        chart->logoVisible = visible;
        const QImage img = rendered();
        QVERIFY2(near(img.pixel(570, 230), at570x230, 3),
                 qPrintable(describe(img.pixel(570, 230))));
    }

    void letterLogo()
    {
        bareCells(chart);
        chart->mode = 2;
        // Comes after bareCells(), which hides the logo.
        chart->logoVisible = true;
        chart->logoMode = 1;
        chart->letterText = "H";
        chart->letterColor = QColor(0, 0, 255);
        const QImage img = rendered();
        // A 600 px "H" whose baseline is the chart's middle line: blue above it, none below.
        int above = 0;
        int below = 0;
        // Only every fourth pixel in both directions is sampled, so one hit stands for about 16
        // pixels and 500 hits for a large area.
        for (int y = 200; y < 540; y += 4)
            for (int x = 700; x < 1220; x += 4)
                above += qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 60;
        // An "H" has nothing below its baseline. Starting 20 pixels under the middle line keeps
        // smoothed edges out of the count.
        for (int y = 560; y < 800; y += 4)
            for (int x = 700; x < 1220; x += 4)
                below += qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 60;
        QVERIFY(above > 500);
        QCOMPARE(below, 0);
    }

    void emptyCharts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<qint64>("budget");
        // A budget of -1 means that the setting is left untouched, so the default budget applies.
        QTest::newRow("width 0") << 0 << 1080 << qint64(-1);
        QTest::newRow("height 0") << 1920 << 0 << qint64(-1);
        QTest::newRow("negative") << -5 << 1080 << qint64(-1);
        // The product is 10^15, far beyond 32 bits, so the size check only holds if it multiplies
        // in 64 bits.
        QTest::newRow("page maximum") << 100000000 << 10000000 << qint64(-1);
        // 20000 * 20000 is 400 million pixels against the default budget of 268435456.
        QTest::newRow("over the default budget") << 20000 << 20000 << qint64(-1);
        QTest::newRow("over a set budget") << 1920 << 1080 << qint64(1000000);
    }

    void emptyCharts()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qint64, budget);
        if (budget >= 0)
            DecodeOperator::instance()->settings()->setValue("TestChart/MaxPixels", budget);
        rendered(); // a rendering before must not survive
        chart->width = width;
        chart->height = height;
        // A refused size must give a null image and also clear lastRendering, so that no older
        // chart is taken for the current one.
        const QImage img = rendered();
        QVERIFY(img.isNull());
        QVERIFY(chart->lastRendering.isNull());
    }

    void budgetIsInclusive()
    {
        // The budget equals the chart's 2073600 pixels exactly, and a chart of that size is still
        // painted.
        DecodeOperator::instance()->settings()->setValue("TestChart/MaxPixels", 1920 * 1080);
        QCOMPARE(drawTestChart::pixelBudget(), qint64(1920 * 1080));
        QCOMPARE(rendered().size(), QSize(1920, 1080));
        DecodeOperator::instance()->settings()->remove("TestChart/MaxPixels");
        QCOMPARE(drawTestChart::pixelBudget(), drawTestChart::kDefaultPixelBudget);
        QCOMPARE(drawTestChart::kDefaultPixelBudget, qint64(268435456));
    }

    void hugeLogoScaleStaysCheap()
    {
        // The logo is drawn through the painter, never as a scaled copy.
        chart->width = 20000;
        chart->height = 100;
        // A scale of 100 makes the logo as wide as the chart. At 20000 pixels the 2200 x 510
        // picture would be about 4636 high, some 93 million pixels for a chart of only 2 million.
        chart->logoScale = 100;
        chart->logoX = 0;
        // Moves the tall logo up, so that the 100 visible rows show its rows 400 to 499.
        chart->logoY = -400;
        const QImage img = rendered();
        QCOMPARE(img.size(), QSize(20000, 100));
        VERIFY_PIXEL(img, 2000, 90, QColor("#1f6fd1"));
    }
};

// QPixmap and text painting need a running GUI application, which this macro creates before the
// test object.
QTEST_MAIN(TestDrawTestChart)
#include "test_drawTestChart.moc"

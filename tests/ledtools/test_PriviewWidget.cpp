/*
 * Checks the chart preview by reading pixels from a grabbed widget and by opening the files it
 * saves. The widget paints from the one shared drawTestChart object, so init() resets that object
 * and a test changes it before calling grab(). Painting leaves the full-size picture in
 * lastPixmap(), and save() writes that picture without painting again, so a successful save needs
 * a grab() first. The outcome of a save arrives as a message, so a MessageCatcher has to exist
 * before save() is called.
 */
#include "CountingPaintDevice.h"
#include "DecodeOperator.h"
#include "FileSizeLimit.h"
#include "MessageCatcher.h"
#include "PriviewWidget.h"
#include "TestEnv.h"
#include "drawTestChart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Global because a Qt message handler is a plain function without a context pointer. Clear it
// before installing keepMessage().
QStringList g_messages;

// While installed, this replaces the default output: messages are collected here and not printed.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// Compares red, green and blue separately, limits included, and ignores alpha. With tolerance 2,
// 253 passes for 255 but 252 does not; 0 asks for equal colours.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A chart without text or logo, so that pixels compare cleanly.
void plainChart(drawTestChart *c)
{
    c->width = 1920;
    c->height = 1080;
    c->mode = 1;
    // 1080 / 9 and 1920 / 16 are both 120, so the cells are square and pixel (60, 60) of a saved
    // chart is the centre of cell (1, 1).
    c->rows = 9;
    c->columns = 16;
    c->showNumbers = false;
    c->logoVisible = false;
    c->customText.clear();
    c->showResolution = false;
    c->showBoxCount = false;
    c->diagonalVisible = false;
    c->circleVisible = false;
    // The two colours alternate like a chessboard. Cell (1, 1) has the odd colour and its direct
    // neighbours the even one; several tests rely on this.
    c->oddColor = QColor("#ffb0e8");
    c->evenColor = QColor("#75d6ff");
}

} // namespace

class TestPriviewWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    // Points to the shared instance, which this class does not delete; null until initTestCase()
    // has run.
    drawTestChart *chart = nullptr;

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        DecodeOperator::instance();
        chart = drawTestChart::instance();
    }
    void cleanupTestCase() { env.reset(); }
    // Undoes the changes of the previous test or row. plainColor is not among the restored fields,
    // so a test in mode 2 has to set it itself.
    void init() { plainChart(chart); }

    void wideChartIsLetterboxed()
    {
        PriviewWidget w;
        // The smaller ratio sets the scale: 960 / 1920 is 0.5 and 720 / 1080 about 0.67. The chart
        // becomes 960 x 540, and the 180 rows left over are split into 90 above and 90 below.
        w.resize(960, 720);
        const QImage img = w.grab().toImage();
        QCOMPARE(w.lastPixmap().size(), QSize(1920, 1080));
        // Rows 0-89 and 630-719 are the grey background.
        for (int x : {10, 480, 950})
        {
            QCOMPARE(QColor(img.pixel(x, 45)), QColor(215, 215, 215));
            QCOMPARE(QColor(img.pixel(x, 89)), QColor(215, 215, 215));
            QCOMPARE(QColor(img.pixel(x, 631)), QColor(215, 215, 215));
        }
        // From row 90 the chart at scale 0.5: cell (1, 1) is 60 x 60 from (0, 90).
        QVERIFY(near(img.pixel(30, 120), QColor("#ffb0e8").rgb(), 2));
        // Centres of cells (1, 2) and (2, 1), the right and lower neighbours of the first cell.
        QVERIFY(near(img.pixel(90, 120), QColor("#75d6ff").rgb(), 2));
        QVERIFY(near(img.pixel(30, 180), QColor("#75d6ff").rgb(), 2));
        // 930 / 60 falls in the 16th column and (600 - 90) / 60 in the 9th row, so this also
        // proves that the far corner is in place.
        QVERIFY(near(img.pixel(930, 600), QColor("#75d6ff").rgb(), 2)); // cell (9, 16)
        // The white border on the chart's first row lightens the preview's row 90.
        QVERIFY(qGreen(img.pixel(510, 90)) > qGreen(img.pixel(510, 100)) + 20);
    }

    void tallChartIsCentred()
    {
        chart->width = 500;
        chart->height = 1000;
        chart->rows = 1;
        chart->columns = 1;
        chart->mode = 2;
        chart->plainColor = QColor(0, 0, 255);
        PriviewWidget w;
        // Here the height decides: 400 / 1000 is 0.4 while 800 / 500 would allow 1.6.
        w.resize(800, 400);
        const QImage img = w.grab().toImage();
        // Scale 0.4: 200 x 400, from x = 300.
        QCOMPARE(QColor(img.pixel(150, 200)), QColor(215, 215, 215));
        // 297 and 503 lie just outside the chart, which covers x from 300 to 499, with a small gap
        // for smoothing at its edges.
        QCOMPARE(QColor(img.pixel(297, 200)), QColor(215, 215, 215));
        QVERIFY(near(img.pixel(400, 200), qRgb(0, 0, 255), 2));
        QCOMPARE(QColor(img.pixel(503, 200)), QColor(215, 215, 215));
        QCOMPARE(QColor(img.pixel(650, 200)), QColor(215, 215, 215));
    }

    void emptyChartShowsGreyOnly_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("width 0") << 0 << 1080;
        QTest::newRow("height 0") << 1920 << 0;
    }

    void emptyChartShowsGreyOnly()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        chart->width = width;
        chart->height = height;
        PriviewWidget w;
        w.resize(300, 200);
        const QImage img = w.grab().toImage();
        QVERIFY(w.lastPixmap().isNull());
        // Samples every seventh pixel in both directions and stays two pixels off the border,
        // instead of reading all 60000.
        for (int y = 2; y < 198; y += 7)
            for (int x = 2; x < 298; x += 7)
                QCOMPARE(QColor(img.pixel(x, y)), QColor(215, 215, 215));

        MessageCatcher catcher;
        const QString path = env->path("empty.png");
        w.save(path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(catcher.count(), 1);
        QVERIFY(catcher.last().text.startsWith("保存失败："));
    }

    // A chart the renderer cannot draw says so, with its size and the limit, in the
    // preview and when saved; the painter is never used on a picture it refuses.
    void overLimitChartNamesItsSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // 16385 x 16384 is 268451840 pixels, one column of 16384 more than the 268435456 quoted in
        // englishMessage().
        QTest::newRow("16385 x 16384") << 16385 << 16384;
        // Only 200000000 pixels, less than that limit, yet still refused: the pixel count is not
        // the only bound.
        QTest::newRow("10^8 x 2") << 100000000 << 2;
        // 10^15 pixels do not fit into 32 bits, so a size check that multiplies plain ints would
        // overflow here.
        QTest::newRow("10^8 x 10^7") << 100000000 << 10000000;
    }
    void overLimitChartNamesItsSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        chart->width = width;
        chart->height = height;
        PriviewWidget w;
        w.resize(300, 200);
        g_messages.clear();
        // The handler applies to the whole process. A failing QVERIFY returns at once, so the
        // checks wait until the old handler is back.
        const QtMessageHandler old = qInstallMessageHandler(keepMessage);
        w.grab();
        // grab() yields only pixels. Rendering once more onto this device records the drawn
        // strings, so the message itself can be read.
        CountingPaintDevice device(w.size());
        {
            QPainter painter(&device);
            w.render(&painter);
        }
        qInstallMessageHandler(old);
        QVERIFY(w.lastPixmap().isNull());
        // Qt warns with messages that name QPainter when a painter is started or used on a picture
        // it cannot draw on; none may appear.
        QVERIFY2(g_messages.filter("QPainter").isEmpty(), qPrintable(g_messages.join('\n')));
        QString drawn;
        // The message may be drawn in several pieces or wrapped lines, so the pieces are joined
        // and all white space removed before the search.
        for (const CountingPaintDevice::Text &t : device.texts)
            drawn += t.text;
        drawn.remove(QRegularExpression("\\s"));
        QVERIFY2(drawn.contains(QString::number(width)) && drawn.contains(QString::number(height)),
                 qPrintable(drawn));
        QVERIFY2(drawn.contains("上限"), qPrintable(drawn));

        MessageCatcher catcher;
        const QString path = env->path("huge.png");
        w.save(path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(catcher.count(), 1);
        const QString text = catcher.last().text;
        QVERIFY2(text.startsWith("保存失败：") && text.contains(QString::number(width)) &&
                     text.contains(QString::number(height)) && text.contains("上限"),
                 qPrintable(text));
    }

    void savesAtFullSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "chart.png" << QByteArray("png");
        QTest::newRow("bmp") << "chart.bmp" << QByteArray("bmp");
        // The expected value is Qt's name for the format, which is "jpeg" for a .jpg file too.
        QTest::newRow("jpg") << "chart.jpg" << QByteArray("jpeg");
        QTest::newRow("upper-case suffix") << "chart.PNG" << QByteArray("png");
    }

    void savesAtFullSize()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        PriviewWidget w;
        // A quarter of the chart's width and height, so a file made from the scaled preview would
        // fail the size check below.
        w.resize(480, 270);
        w.grab();
        MessageCatcher catcher;
        const QString path = env->path(name);
        w.save(path);
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(1920, 1080));
        // PNG and BMP keep colours exactly, hence tolerance 0; JPEG is lossy and gets 8.
        QVERIFY(near(saved.pixel(60, 60), QColor("#ffb0e8").rgb(), format == "jpeg" ? 8 : 0));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QString("保存！"));
        QCOMPARE(catcher.last().text, QString("保存成功！"));
        QCOMPARE(catcher.last().icon, QMessageBox::Information);
        QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(catcher.last().parent, &w);
    }

    void savesTheLastPainting()
    {
        PriviewWidget w;
        w.resize(480, 270);
        w.grab();
        chart->oddColor = QColor(0, 128, 0); // not painted yet
        MessageCatcher catcher;
        const QString path = env->path("last.png");
        w.save(path);
        const QImage saved(path);
        QCOMPARE(QColor(saved.pixel(60, 60)), QColor("#ffb0e8"));
        w.grab();
        // Saves to the same path again, so this also shows that an existing file is replaced.
        w.save(path);
        QCOMPARE(QColor(QImage(path).pixel(60, 60)), QColor(0, 128, 0));
    }

    void badPlacesSaveNothingAndSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no suffix") << "chart";
        QTest::newRow("unsupported suffix") << "chart.gif";
        QTest::newRow("missing folder") << "no/such/folder/chart.png";
    }

    void badPlacesSaveNothingAndSayWhy()
    {
        QFETCH(QString, name);
        PriviewWidget w;
        w.resize(480, 270);
        // With a valid picture at hand, only the path can make the save fail.
        w.grab();
        MessageCatcher catcher;
        const QString path = env->root() + "/" + name;
        w.save(path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QString("提示"));
        QVERIFY2(catcher.last().text.startsWith("保存失败："), qPrintable(catcher.last().text));
        QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    }

    void nothingSavedBeforeTheFirstPaint()
    {
        PriviewWidget w;
        MessageCatcher catcher;
        const QString path = env->path("unpainted.png");
        // No grab() has run, so there is no picture yet, and save() does not paint one itself.
        w.save(path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(catcher.count(), 1);
        QVERIFY(catcher.last().text.startsWith("保存失败："));
    }

    // A save that runs out of room: nothing half-written under the chosen name and
    // an old chart kept whole; without the limit the same save succeeds.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("oldChart");
        QTest::addColumn<bool>("limited");
        QTest::newRow("no file, limit too small") << false << true;
        QTest::newRow("valid chart, limit too small") << true << true;
        QTest::newRow("valid chart, no limit") << true << false;
    }

    void fullDisk()
    {
        QFETCH(bool, oldChart);
        QFETCH(bool, limited);
        const QString path = env->path(QStringLiteral("full-%1-%2.png").arg(oldChart).arg(limited));
        QFile::remove(path);
        QByteArray before;
        if (oldChart)
        {
            // A small but valid chart already there.
            QImage old(64, 36, QImage::Format_RGB32);
            old.fill(QColor(10, 200, 30));
            QVERIFY(old.save(path, "png"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        // A colour found neither in the old file nor in plainChart(), so the new chart can be told
        // from both.
        chart->oddColor = QColor(0, 0, 255);
        PriviewWidget w;
        w.resize(480, 270);
        w.grab();
        // Room for the old chart, not for the new 1920 x 1080 one.
        QVERIFY(w.lastPixmap().save(env->path("size-probe.png"), "png"));
        // The probe writes the same picture as PNG without a limit, to learn how much room the
        // real save needs.
        const qint64 newSize = QFileInfo(env->path("size-probe.png")).size();
        // Makes half the new size at least as large as the old file, so the limit below stops only
        // the new chart.
        QVERIFY(newSize > before.size() * 2);
        MessageCatcher catcher;
        {
            // The limit ends with this block, before the checks run. The pointer stays empty in
            // the row without a limit.
            std::unique_ptr<FileSizeLimit> limit;
            if (limited)
            {
                limit = std::make_unique<FileSizeLimit>(rlim_t(newSize / 2));
                // If the limit were not in force, the save would succeed and the row would test
                // nothing.
                QVERIFY(limit->ok());
            }
            w.save(path);
        }
        QCOMPARE(catcher.count(), 1);
        if (limited)
        {
            QCOMPARE(catcher.last().icon, QMessageBox::Warning);
            QVERIFY2(catcher.last().text.startsWith("保存失败："), qPrintable(catcher.last().text));
            if (oldChart)
            {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // Compared byte by byte: a file that still opens but was rewritten would fail too.
                QCOMPARE(f.readAll(), before);
            }
            else
            {
                QVERIFY(!QFile::exists(path));
            }
        }
        else
        {
            QCOMPARE(catcher.last().text, QString("保存成功！"));
            const QImage saved(path);
            QCOMPARE(saved.size(), QSize(1920, 1080));
            QCOMPARE(QColor(saved.pixel(60, 60)), QColor(0, 0, 255));
        }
        // No temporary file is left beside it.
        const QStringList left =
            QDir(env->root()).entryList({QFileInfo(path).completeBaseName() + "*"}, QDir::Files);
        // The pattern also catches temporary names that begin with the chart's name. One file is
        // right with an old chart, either kept or replaced, and none after a failed first save.
        QCOMPARE(left.size(), oldChart ? 1 : 0);
    }

    void englishMessage()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        PriviewWidget w;
        w.resize(100, 100);
        w.grab();
        MessageCatcher catcher;
        w.save(env->path("en.png"));
        // Removed before the comparisons, which return from the test on failure, and installed
        // again for the second half.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(catcher.last().title, QString("Save!"));
        QCOMPARE(catcher.last().text, QString("Sucess!"));

        QCoreApplication::installTranslator(&translator);
        chart->width = 16385;
        chart->height = 16384;
        // Painting and saving both run while the translator is installed, so the refusal is in
        // English whichever of the two words it.
        w.grab();
        w.save(env->path("en-huge.png"));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(catcher.last().text,
                 QString("Saving failed: the test chart of 16385×16384 is over the limit: at most "
                         "268435456 pixels"));
    }
};

QTEST_MAIN(TestPriviewWidget)
#include "test_PriviewWidget.moc"

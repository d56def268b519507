/*
 * Checks the planning of an LED wall: cabinets, pixels, sending cards, power cords and back
 * frames, first as plain calculation and then through the page that shows them. The calculation
 * tests change a few fields of one default input set, which has the same figures as the page at
 * its start. The page tests find widgets by object name, change them, trigger a calculation and
 * compare the output fields, caught message boxes and usage counters. Language, device settings
 * and usage counters live in singletons that outlast a page, so init() resets them before each
 * test.
 */
#include "DecodeOperator.h"
#include "LedScreenCalculation.h"
#include "MessageCatcher.h"
#include "ScreenCalculationWidget.h"
#include "SendCardPlanLayout.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"
#include "VtRegisterLoginManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Input set for a screen of 12 x 5 with cabinets of 0.5 x 0.5, that is 24 columns and 10 rows.
// Tests take a copy and change only what they examine, so altering a value here shifts the
// expected figures of many tests.
LedScreenCalculation::Inputs defaults()
{
    LedScreenCalculation::Inputs in;
    in.width = 12;
    in.height = 5;
    in.boxWidth = 0.5;
    in.boxHeight = 0.5;
    in.boxPixels = QSize(128, 128);
    in.cardCapacity = 2359296;
    // Used as the number of cabinets on one power cord: 240 cabinets give 24 cords, and one
    // cabinet more needs a 25th.
    in.cordsPerScreen = 10;
    in.averagePower = 0.6;
    in.backFrame = 0.75;
    return in;
}

} // namespace

class TestScreenCalculationWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    static QString text(QWidget &w, const char *name)
    {
        return LedTestWidgets::child<QLineEdit>(w, name)->text();
    }
    // Collects the fourteen result fields in a fixed order that the literal list in
    // pageStartsWithTheDefaultScreen() follows. The other tests mostly compare two such lists to
    // show that a step changed nothing.
    static QStringList results(QWidget &w)
    {
        QStringList r;
        for (const char *name :
             {"lineEdit_area", "lineEdit_blocks_w", "lineEdit_blocks_h", "lineEdit_blocks_total",
              "lineEdit_pts_w", "lineEdit_pts_h", "lineEdit_pts_total", "lineEdit_card",
              "lineEdit_power", "lineEdit_16", "lineEdit_17", "lineEdit_19", "lineEdit_20",
              "lineEdit_21"})
            r << text(w, name);
        return r;
    }
    static QStringList treeLines(QWidget &w)
    {
        auto *tree = LedTestWidgets::child<QTreeWidget>(w, "treeWidget");
        QStringList lines;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            lines << tree->topLevelItem(i)->text(0);
        return lines;
    }
    // A failing QVERIFY in here leaves only this helper, not the test that called it; the failure
    // is still recorded. The extra round of events lets pending layout and paint work finish
    // before the caller reads the widgets.
    static void showAndPaint(QWidget &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
    }
    static QJsonObject usage() { return VtRegisterLoginManager::instance()->ledCalcUsage(); }
    // Reads the counters back from the record file, independent of the copy in memory. A file that
    // cannot be opened and one without the "LedCal" entry both give an empty object.
    static QJsonObject usageOnDisk()
    {
        QFile f(VtRegisterLoginManager::usageRecordPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value("LedCal").toObject();
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
    }
    void cleanupTestCase() { env.reset(); }
    // Qt Test calls this before each test function and each data row. Without it the back frame of
    // 150 stored by deviceSettingsChangeTheBackFrame(), or the counts of an earlier test, would
    // leak into the next one.
    void init()
    {
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
        DecodeOperator::instance()->settings()->remove("DevParas1");
        DecodeOperator::instance()->settings()->remove("DevParas2");
        VtRegisterLoginManager::instance()->setLedCalcUsage(QJsonObject());
    }

    // --- the calculation without a window

    void defaultScreen()
    {
        // 24 x 128 by 10 x 128 pixels make 3932160, which is 1.67 times the card capacity and so
        // needs 2 cards. The power is 60 x 0.6 = 36, and the height gives trunc(5 / 0.75) = 6 rows
        // of back frames, 6 x 13 = 78.
        const auto r = LedScreenCalculation::compute(defaults());
        QVERIFY(!r.sizeMissing);
        QVERIFY(!r.notWholeCabinets);
        QCOMPARE(r.area, 60.f);
        QCOMPARE(r.columns, 24);
        QCOMPARE(r.rows, 10);
        QCOMPARE(r.cabinets, 240);
        QCOMPARE(r.pixelsWide, 3072);
        QCOMPARE(r.pixelsHigh, 1280);
        QCOMPARE(r.pixels, 3932160);
        QCOMPARE(r.sendCards, 2);
        QCOMPARE(r.powerCords, 24);
        QCOMPARE(r.maxPower, 36.0);
        QCOMPARE(r.backFrames, 78);
    }

    void screenOfNoWholeCabinetsRoundsItsCounts()
    {
        auto in = defaults();
        // 12.3 / 0.5 = 24.6 cabinets are rounded to 25, which makes 25 x 128 = 3200 pixels. The
        // flag reports the misfit, but the counts are still delivered.
        in.width = 12.3f;
        const auto r = LedScreenCalculation::compute(in);
        QVERIFY(r.notWholeCabinets);
        QCOMPARE(r.columns, 25);
        QCOMPARE(r.pixelsWide, 3200);
    }

    void cardsAndCordsRoundUp_data()
    {
        QTest::addColumn<int>("pixelsWide");
        QTest::addColumn<int>("cards");
        // one row of one cabinet, 2359296 pixels wide exactly or one more
        QTest::newRow("exactly one card") << 2359296 << 1;
        QTest::newRow("one pixel more") << 2359297 << 2;
    }
    void cardsAndCordsRoundUp()
    {
        QFETCH(int, pixelsWide);
        QFETCH(int, cards);
        auto in = defaults();
        in.width = 0.5f;
        in.height = 0.5f;
        in.boxPixels = QSize(pixelsWide, 1);
        QCOMPARE(LedScreenCalculation::compute(in).sendCards, qint64(cards));
    }

    void cordsForCabinets()
    {
        auto in = defaults();
        // The cabinet width is no round number, so the division may land slightly beside 241; the
        // count must still come out as 241. At ten cabinets per cord that is one more than 24
        // cords can serve.
        in.boxWidth = 12.0 / 241; // 241 cabinets in one row
        in.height = 0.5f;
        in.boxHeight = 0.5;
        const auto r = LedScreenCalculation::compute(in);
        QCOMPARE(r.cabinets, 241);
        QCOMPARE(r.powerCords, 25);
    }

    void cabinetPixels()
    {
        QCOMPARE(LedScreenCalculation::templatePixels("P3.91", 0), QSize(128, 128));
        QCOMPARE(LedScreenCalculation::templatePixels("P3.91", 1), QSize(128, 256));
        QCOMPARE(LedScreenCalculation::templatePixels("P3.47", 0), QSize(144, 144));
        QCOMPARE(LedScreenCalculation::templatePixels("P9", 0), QSize(0, 0));
        // The spacing is in millimetres and the result is cut off, not rounded: 500 / 3.91 = 127.9
        // gives 127. The custom mode therefore counts 127 pixels where the P3.91 template has 128.
        QCOMPARE(LedScreenCalculation::customPixels(0.5, 0.5, 3.91), QSize(127, 127));
        QCOMPARE(LedScreenCalculation::customPixels(0.5, 1.0, 2.5), QSize(200, 400));
        QCOMPARE(LedScreenCalculation::customPixels(0.5, 0.5, 0), QSize(0, 0));
        // Such a spacing would give a pixel count far beyond the range of int, so the result is 0
        // x 0, the same as for a spacing of 0.
        QCOMPARE(LedScreenCalculation::customPixels(0.5, 0.5, 1e-300), QSize(0, 0));
        // The text holds centimetres and the result metres. Only the lower-case x separates the
        // two numbers; any other form is treated as no size at all.
        QCOMPARE(LedScreenCalculation::boxSizeFromText("50x100"), QSizeF(0.5, 1.0));
        QCOMPARE(LedScreenCalculation::boxSizeFromText("50X100"), QSizeF(0, 0));
        // The back frame depth is taken from the label text itself, as the number before "CM"
        // divided by 100. A caption without a number gives 0, which compute() must then cope with.
        QCOMPARE(LedScreenCalculation::backFrameFromCaption("75CM背架："), 0.75);
        QCOMPARE(LedScreenCalculation::backFrameFromCaption("CM背架："), 0.0);
        QCOMPARE(LedScreenCalculation::templateCapacity(1), qint64(1310720));
    }

    // Inputs without meaning give a defined result and divide nothing by zero.
    void meaninglessInputsAreDefined_data()
    {
        QTest::addColumn<double>("boxWidth");
        QTest::addColumn<int>("boxPixels");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<double>("backFrame");
        QTest::newRow("no cabinet") << 0.0 << 128 << qint64(2359296) << 0.75;
        QTest::newRow("negative cabinet") << -0.5 << 128 << qint64(2359296) << 0.75;
        QTest::newRow("no cabinet pixels") << 0.5 << 0 << qint64(2359296) << 0.75;
        QTest::newRow("no capacity") << 0.5 << 128 << qint64(0) << 0.75;
        QTest::newRow("negative capacity") << 0.5 << 128 << qint64(-5) << 0.75;
        QTest::newRow("no back frame") << 0.5 << 128 << qint64(2359296) << 0.0;
    }
    void meaninglessInputsAreDefined()
    {
        QFETCH(double, boxWidth);
        QFETCH(int, boxPixels);
        QFETCH(qint64, capacity);
        QFETCH(double, backFrame);
        auto in = defaults();
        in.boxWidth = boxWidth;
        in.boxPixels = QSize(boxPixels, boxPixels);
        in.cardCapacity = capacity;
        in.backFrame = backFrame;
        const auto r = LedScreenCalculation::compute(in);
        // The area depends on the screen size alone, so it stays 60 in each of these rows, while
        // the counts that would need the meaningless value fall to 0.
        QCOMPARE(r.area, 60.f);
        QVERIFY(r.sendCards >= 0);
        if (boxWidth <= 0)
        {
            QVERIFY(r.notWholeCabinets);
            QCOMPARE(r.cabinets, 0);
        }
        if (boxPixels == 0 || capacity <= 0)
            QCOMPARE(r.sendCards, 0);
        if (backFrame == 0)
            QCOMPARE(r.backFrames, 0);
    }

    void largeScreensDoNotWrap()
    {
        auto in = defaults();
        in.width = 1000;
        in.height = 1000;
        in.boxPixels = QSize(176, 176);
        const auto r = LedScreenCalculation::compute(in);
        QCOMPARE(r.pixelsWide, 352000);
        QCOMPARE(r.pixels, qint64(352000) * 352000); // beyond 32 bits
        // Rounds up in whole numbers: (n - 1) / capacity + 1 gives 1 for n equal to the capacity
        // and 2 for one pixel more. With 352000 x 352000 pixels this must be done in 64 bits.
        QCOMPARE(r.sendCards, (qint64(352000) * 352000 - 1) / 2359296 + 1);
        in.averagePower = 1e24;
        // The area of 1000000 times 1e24 is 1e30. The result is a double but carries the rounding
        // of a float, so the expected value has to pass through float as well.
        QCOMPARE(LedScreenCalculation::compute(in).maxPower,
                 double(float(1e30))); // in single precision
    }

    void usageCounting()
    {
        QJsonObject u = LedScreenCalculation::countUsage({}, "P3.91", "箱体类型:128x128", 12, 5,
                                                         "发送卡点数:2359296");
        QCOMPARE(u.value("P3.91").toInt(), 1);
        QCOMPARE(u.value("箱体类型:128x128").toInt(), 1);
        QCOMPARE(u.value("发送卡点数:2359296").toInt(), 1);
        QCOMPARE(u.value("BoxSize").toArray().size(), 1);
        // A key that the counting does not know must survive, since countUsage() takes the earlier
        // record and returns it with its counters raised.
        u.insert("other", "kept");
        u = LedScreenCalculation::countUsage(u, "P3.91", "箱体类型:128x256", 12.3f, 5,
                                             "发送卡点数:2359296");
        QCOMPARE(u.value("P3.91").toInt(), 2);
        QCOMPARE(u.value("箱体类型:128x128").toInt(), 1);
        QCOMPARE(u.value("箱体类型:128x256").toInt(), 1);
        QCOMPARE(u.value("发送卡点数:2359296").toInt(), 2);
        QCOMPARE(u.value("other").toString(), QString("kept"));
        const QJsonArray sizes = u.value("BoxSize").toArray();
        QCOMPARE(sizes.size(), 2);
        // The size was passed as a float, and 12.3f widened to double is not equal to the double
        // 12.3.
        QCOMPARE(sizes.at(1).toObject().value("wid").toDouble(), double(12.3f));
        QCOMPARE(sizes.at(1).toObject().value("hei").toDouble(), 5.0);
        // Entry 6 of the type list is the custom one and is counted under a fixed word, not under
        // the caption, which changes with the language.
        QCOMPARE(LedScreenCalculation::typeKey(6), QString("custom"));
        QCOMPARE(LedScreenCalculation::typeKey(2), QString("P3.91"));
    }

    // --- the page

    void pageStartsWithTheDefaultScreen()
    {
        // Created before the page so that a message raised during construction would be caught
        // too.
        MessageCatcher messages;
        ScreenCalculationWidget page;
        showAndPaint(page);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_corp")->currentText(),
                 QString("请选择"));
        QCOMPARE(
            LedTestWidgets::comboItems(LedTestWidgets::child<QComboBox>(page, "comboBox_corp")),
            QStringList({"请选择", "光祥", "德彩", "雷凌"}));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_products")->count(), 0);
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->currentText(),
                 QString("P3.91"));
        QCOMPARE(LedTestWidgets::child<QStackedWidget>(page, "stackedWidget")->currentIndex(), 1);
        QCOMPARE(results(page), (QStringList{"60", "24", "10", "240", "3072", "1280", "3932160",
                                             "2", "24", "36", "78", "78", "624", "156"}));
        QCOMPARE(text(page, "lineEdit_SendHei"), QString("921"));
        QCOMPARE(text(page, "lineEdit_SendWid"), QString("1843"));
        // Each of the two cards drives half of the columns: 12 x 10 cabinets are 1536 x 1280 =
        // 1966080 pixels, within the capacity of 2359296.
        QCOMPARE(treeLines(page), (QStringList{"卡1:12X10", "卡2:12X10"}));
        // isVisible() is false for each child of a window that is not shown, so these checks mean
        // something only because showAndPaint() ran first.
        QVERIFY(!LedTestWidgets::child<QWidget>(page, "toolButton_Import")->isVisible());
        QVERIFY(!LedTestWidgets::child<QWidget>(page, "pushButton")->isVisible());
        QVERIFY(!LedTestWidgets::child<QWidget>(page, "lineEdit_17")->isVisible());
        QVERIFY(!LedTestWidgets::child<QWidget>(page, "label_33")->isVisible());
        QVERIFY(!LedTestWidgets::child<QWidget>(page, "lineEdit_cables")->isVisible());
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p1")->text(), QString("3.91mm"));
        // The calculations of construction count nothing.
        QVERIFY(usage().isEmpty());
    }

    void eachCalculationIsCounted()
    {
        ScreenCalculationWidget page;
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        LedTestWidgets::child<QComboBox>(page, "comboBox_boxtype")
            ->setCurrentIndex(1);                                // runs the calculation
        // The second cabinet type is 1 m high with 256 pixels, so the rows halve to 5 while the
        // pixel height stays 5 x 256 = 1280.
        QCOMPARE(text(page, "lineEdit_pts_h"), QString("1280")); // 5 rows of 256
        QCOMPARE(text(page, "lineEdit_blocks_h"), QString("5"));
        const QJsonObject u = usageOnDisk();
        // The file has to match the memory right after the calculations, so the counters are
        // written without waiting for the page or the program to close.
        QCOMPARE(u, usage());
        QCOMPARE(u.value("P3.91").toInt(), 2);
        QCOMPARE(u.value("箱体类型:128x128").toInt(), 1);
        QCOMPARE(u.value("箱体类型:128x256").toInt(), 1);
        QCOMPARE(u.value("发送卡点数:2359296").toInt(), 2);
        const QJsonArray sizes = u.value("BoxSize").toArray();
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes.at(0).toObject(), (QJsonObject{{"wid", 12}, {"hei", 5}}));
    }

    void emptySizeIsReportedAndChangesNothing()
    {
        MessageCatcher messages;
        ScreenCalculationWidget page;
        const QStringList before = results(page);
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_w")->clear();
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("提示"));
        QCOMPARE(messages.last().text, QString("输入尺寸不规范，计算会有错误。"));
        // A refused size is reported before anything is written: the figures of the last good
        // calculation stay in place and the usage counters are not raised.
        QCOMPARE(results(page), before);
        QVERIFY(usage().isEmpty());
    }

    // Sizes are typed and read the same whatever the system locale is.
    void sizesReadAsTypedInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("fr_FR") << "fr_FR";
        QTest::newRow("ru_RU") << "ru_RU";
        QTest::newRow("de_DE") << "de_DE";
    }
    void sizesReadAsTypedInEveryLocale()
    {
        QFETCH(QString, locale);
        MessageCatcher messages;
        QStringList expected;
        {
            // The reference page lives in its own block and is built under the default locale; its
            // figures are what the page made under the foreign locale must show.
            ScreenCalculationWidget page;
            auto *w = LedTestWidgets::child<QLineEdit>(page, "lineEdit_w");
            w->clear();
            QTest::keyClicks(w, "12.5");
            LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
            expected = results(page);
        }
        QCOMPARE(expected.first(), QString("62.5"));

        const QLocale old;
        QLocale::setDefault(QLocale(locale));
        ScreenCalculationWidget page;
        // Only the construction runs under the foreign locale. Restoring the default at once,
        // before any check that can leave the function early, keeps it from leaking into later
        // tests.
        QLocale::setDefault(old);
        for (const char *name : {"lineEdit_w", "lineEdit_h"})
        {
            const QValidator *v = LedTestWidgets::child<QLineEdit>(page, name)->validator();
            QVERIFY(v);
            // These are the ways the tested locales write a decimal comma or group thousands. They
            // must come out as Intermediate, which keeps the text in the field but does not accept
            // it, rather than being read as 12.5 or 1000.
            for (QString typed : {QString("12,5"), QString("1.000"), QString("1 000")})
            {
                int pos = 0;
                QCOMPARE(v->validate(typed, pos), QValidator::Intermediate); // kept, refused
            }
            QString typed("12.5");
            int pos = 0;
            QCOMPARE(v->validate(typed, pos), QValidator::Acceptable);
        }
        auto *w = LedTestWidgets::child<QLineEdit>(page, "lineEdit_w");
        w->clear();
        QTest::keyClicks(w, "12.5");
        QCOMPARE(w->text(), QString("12.5"));
        const int before = messages.count();
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QCOMPARE(messages.count(), before); // no "输入尺寸不规范"
        QCOMPARE(results(page), expected);
    }

    // A custom size that is no finite number above 0 is refused like an empty one.
    void unusableCustomSizesAreRefused_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("-12 x 5") << "-12"
                                 << "5";
        QTest::newRow("12 x -5") << "12"
                                 << "-5";
        QTest::newRow("-12 x -5") << "-12"
                                  << "-5";
        QTest::newRow("1e30 x 1e30") << "1e30"
                                     << "1e30";
        QTest::newRow("inf x 5") << "inf"
                                 << "5";
        QTest::newRow("nan x 5") << "nan"
                                 << "5";
    }
    void unusableCustomSizesAreRefused()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        ScreenCalculationWidget page;
        LedTestWidgets::child<QComboBox>(page, "comboBox_type")->setCurrentText("自定义");
        QStringList before = results(page);
        before << text(page, "lineEdit_custom_screen_area");
        // Installed after the switch to custom mode, so the count covers only what the button
        // press below reports.
        MessageCatcher messages;
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_screen_w")->setText(width);
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_screen_h")->setText(height);
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QString("输入尺寸不规范，计算会有错误。"));
        QStringList after = results(page);
        after << text(page, "lineEdit_custom_screen_area");
        QCOMPARE(after, before);
        // Two negative sides multiply to a positive area and 1e30 x 1e30 overflows single
        // precision, so the displayed texts are searched for a minus sign, "inf" and "nan" as well
        // as being compared with the earlier ones.
        for (const QString &figure : after)
            QVERIFY2(!figure.startsWith('-') && !figure.contains("inf") && !figure.contains("nan"),
                     qPrintable(figure));
        for (const QString &line : treeLines(page))
            QVERIFY2(!line.contains('-'), qPrintable(line));
    }

    // The plan of a very large screen is counted exactly and listed in one line.
    void hugeScreenKeepsTheCardListShort()
    {
        ScreenCalculationWidget page;
        page.resize(1280, 768);
        showAndPaint(page);
        // 999.5 / 0.5 makes 1999 cabinets each way, nearly four million in all. With 144 cabinets
        // of 128 x 128 pixels to a card this needs 27751 cards, too many to list one by one.
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_w")->setText("999.5");
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_h")->setText("999.5");
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QApplication::processEvents();
        // Forces the whole page to paint with this plan loaded, so a drawing routine that cannot
        // cope with so many cards would show up here.
        page.grab();
        const QStringList lines = treeLines(page);
        QCOMPARE(lines.size(), 1);
        const QString cards = text(page, "lineEdit_card");
        QVERIFY(cards.toLongLong() > SendCardPlanLayout::kMaxDetailedCards);
        QVERIFY2(lines.first().contains(cards), qPrintable(lines.first()));
    }

    void partialCabinetIsReportedButComputed()
    {
        MessageCatcher messages;
        ScreenCalculationWidget page;
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_w")->setText("12.3");
        QCOMPARE(messages.count(), 0); // typing does not calculate
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(text(page, "lineEdit_blocks_w"), QString("25"));
        // The area uses the size as typed, 12.3 x 5 = 61.5, while the cabinet count is rounded to
        // 25 columns.
        QCOMPARE(text(page, "lineEdit_area"), QString("61.5"));
    }

    void spinBoxesRecalculate()
    {
        ScreenCalculationWidget page;
        // Each spin box updates only its own figure: 60 x 1.25 = 75 here. No full calculation
        // runs, which is why the usage counters stay empty.
        LedTestWidgets::child<QDoubleSpinBox>(page, "doubleSpinBox_AVGPower")->setValue(1.25);
        QCOMPARE(text(page, "lineEdit_16"), QString("75"));
        QVERIFY(usage().isEmpty()); // only the power was recomputed
        LedTestWidgets::child<QSpinBox>(page, "spinBox_screensperpower")->setValue(7);
        QCOMPARE(text(page, "lineEdit_power"), QString("35")); // 240 / 7 rounded up
        LedTestWidgets::child<QSpinBox>(page, "spinBox_MaxWid")->setValue(2000);
        // The card's capacity divided by the given width, cut off: 2359296 / 2000 = 1179.6 gives
        // 1179.
        QCOMPARE(text(page, "lineEdit_SendHei"), QString("1179"));
        LedTestWidgets::child<QComboBox>(page, "comboBox_SelFS")->setCurrentIndex(1);
        QCOMPARE(text(page, "lineEdit_SendHei"), QString("1179")); // not updated by the card
        // The card chosen above takes effect at this change: its capacity is 1310720, as
        // templateCapacity(1) returns, and divided by 1000 it gives 1310.
        LedTestWidgets::child<QSpinBox>(page, "spinBox_MaxHei")->setValue(1000);
        QCOMPARE(text(page, "lineEdit_SendWid"), QString("1310"));
    }

    void vendorAndProductFillThePanel()
    {
        ScreenCalculationWidget page;
        LedTestWidgets::child<QComboBox>(page, "comboBox_corp")->setCurrentText("德彩");
        QCOMPARE(
            LedTestWidgets::comboItems(LedTestWidgets::child<QComboBox>(page, "comboBox_products")),
            QStringList({"D-391", "A-391", "D-480", "A-291"}));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_products")->currentText(),
                 QString("D-391"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p4")->text(), QString("128X64"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p5")->text(), QString("H:140/V140"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p10")->text(), QString("250X500X0"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p11")->text(), QString("1000X500X65"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p1")->text(), QString("3.91"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_p13")->text(), QString("10"));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->currentText(),
                 QString("P3.91"));

        LedTestWidgets::child<QComboBox>(page, "comboBox_products")->setCurrentText("A-291");
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->currentText(),
                 QString("P2.976"));
        QCOMPARE(text(page, "lineEdit_pts_w"), QString("2016")); // 24 x 84

        LedTestWidgets::child<QComboBox>(page, "comboBox_corp")->setCurrentText("光祥");
        // The type set for a product need not repeat the number in its name: this one ends on
        // P2.84, the first entry of the type list.
        LedTestWidgets::child<QComboBox>(page, "comboBox_products")->setCurrentText("W2.61");
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->currentText(),
                 QString("P2.84"));

        // Entry 0 is the prompt to choose a vendor, so going back to it empties the product list,
        // as it was at the start.
        LedTestWidgets::child<QComboBox>(page, "comboBox_corp")->setCurrentIndex(0);
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_products")->count(), 0);
    }

    void customMode()
    {
        ScreenCalculationWidget page;
        LedTestWidgets::child<QComboBox>(page, "comboBox_type")->setCurrentText("自定义");
        QVERIFY(page.isCustomMode());
        QCOMPARE(LedTestWidgets::child<QStackedWidget>(page, "stackedWidget")->currentIndex(), 0);
        QCOMPARE(text(page, "lineEdit_pts_w"), QString("3048")); // 24 x 127
        QCOMPARE(text(page, "lineEdit_custom_screen_area"), QString("60"));
        QCOMPARE(usage().value("custom").toInt(), 1);
        QCOMPARE(usage().value("箱体类型:127x127").toInt(), 1);

        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_pixelSpacing")->setText("2.5");
        // setText() does not emit editingFinished(), so the test emits it to start the
        // calculation. A spacing of 2.5 gives 200 pixels per cabinet, 24 x 200 = 4800.
        emit LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_pixelSpacing")
            ->editingFinished();
        QCOMPARE(text(page, "lineEdit_pts_w"), QString("4800"));
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_boxType_y")->setText("100");
        emit LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_boxType_y")->editingFinished();
        // The box field holds centimetres: a height of 100 makes 5 rows, each with 1000 / 2.5 =
        // 400 pixels, hence 2000 in the next line.
        QCOMPARE(text(page, "lineEdit_blocks_h"), QString("5"));
        QCOMPARE(text(page, "lineEdit_pts_h"), QString("2000"));

        // Empty custom fields give zero counts, not a crash.
        MessageCatcher messages;
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_SelFS")->clear();
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_pixelSpacing")->clear();
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_boxType_x")->clear();
        LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
        QCOMPARE(text(page, "lineEdit_card"), QString("0"));
        QCOMPARE(text(page, "lineEdit_blocks_w"), QString("0"));
        QCOMPARE(messages.count(), 1);
    }

    void savedScreensAreRestored()
    {
        ScreenCalculationWidget page;
        auto *list = LedTestWidgets::child<QListWidget>(page, "listWidget_scrnames");
        LedTestWidgets::child<QPushButton>(page, "pushButton_save")->click();
        // Saving the same screen twice must give two records with equal names. savedScreens() is
        // keyed by the list item and not by its text, which lets the deletion below remove one and
        // keep the other.
        LedTestWidgets::child<QPushButton>(page, "pushButton_save")->click();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("P3.91屏12X5"));
        QCOMPARE(list->item(1)->text(), QString("P3.91屏12X5"));
        QVERIFY(list->item(0)->flags() & Qt::ItemIsEditable);

        LedTestWidgets::child<QLineEdit>(page, "lineEdit_w")->setText("20");
        LedTestWidgets::child<QComboBox>(page, "comboBox_boxtype")->setCurrentIndex(1);
        LedTestWidgets::child<QComboBox>(page, "comboBox_type")->setCurrentIndex(0);
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_custom_boxType_x")->setText("50.5");
        LedTestWidgets::child<QPushButton>(page, "pushButton_save")->click();
        QCOMPARE(list->item(2)->text(), QString("P2.84屏20X5"));
        QCOMPARE(page.savedScreens().value(list->item(2)).customBoxSize, QSizeF(0, 50));

        // Changing the current row is what restores a record: it writes the saved values back into
        // the fields, and the change of type from P2.84 to P3.91 starts the calculation.
        list->setCurrentRow(0);
        QCOMPARE(text(page, "lineEdit_w"), QString("12"));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_boxtype")->currentIndex(), 0);
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->currentText(),
                 QString("P3.91"));
        QCOMPARE(text(page, "lineEdit_custom_boxType_x"), QString("50"));
        QCOMPARE(text(page, "lineEdit_pts_w"), QString("3072")); // recalculated on the type change

        // Deleting the current one leaves the other record of the same name.
        LedTestWidgets::child<QPushButton>(page, "pushButton_del")->click();
        QCOMPARE(list->count(), 2);
        QCOMPARE(page.savedScreens().size(), 2);
        // With the first row gone, the screen of width 20 has moved from row 2 to row 1. Visiting
        // it first makes the following step to row 0 a real change of row, which is needed for a
        // restore.
        list->setCurrentRow(1);
        QCOMPARE(text(page, "lineEdit_w"), QString("20"));
        list->setCurrentRow(0);
        QCOMPARE(text(page, "lineEdit_w"), QString("12"));
        QCOMPARE(list->item(0)->text(), QString("P3.91屏12X5"));
    }

    // A screen saved while a size is refused keeps the size the page counts with.
    void savedScreenTakesNoRefusedSize()
    {
        ScreenCalculationWidget page;
        auto *w = LedTestWidgets::child<QLineEdit>(page, "lineEdit_w");
        // The typed text replaces the whole field. It would be 12.5 if the comma were read as a
        // decimal point, so a saved width of 12 shows that the refused text was not used.
        w->selectAll();
        QTest::keyClicks(w, "12,5");
        QCOMPARE(w->text(), QString("12,5"));
        QVERIFY(w->property("invalidNumber").toBool());
        LedTestWidgets::child<QPushButton>(page, "pushButton_save")->click();
        auto *list = LedTestWidgets::child<QListWidget>(page, "listWidget_scrnames");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString("P3.91屏12X5"));
        QCOMPARE(page.savedScreens().value(list->item(0)).width, 12.0);
    }

    void deleteWithoutCurrentRowDoesNothing()
    {
        ScreenCalculationWidget page;
        // With an empty list there is no current row, so the handler must cope with finding no
        // item to remove.
        LedTestWidgets::child<QPushButton>(page, "pushButton_del")->click();
        QCOMPARE(LedTestWidgets::child<QListWidget>(page, "listWidget_scrnames")->count(), 0);
    }

    void deviceSettingsChangeTheBackFrame()
    {
        ScreenCalculationWidget page;
        // DeviceSetting() does not return until its dialog is closed, so the input is queued
        // beforehand and runs inside the dialog's own event loop. A QVERIFY that fails in the
        // lambda leaves only the lambda, with the dialog still open.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("lineEdit_backrack")->setText("150");
            dialog->findChild<QPushButton *>("pushButton")->click();
        });
        page.DeviceSetting();
        QCOMPARE(DecodeOperator::instance()->devParas1(), QString("150"));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_33")->text(), QString("150CM背架："));
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_34")->text(),
                 QString("大发送卡(230w)："));
        QCOMPARE(text(page, "lineEdit_17"), QString("39")); // trunc(5 / 1.5) x 13
        // Accepting the dialog runs a full calculation, which is counted once, besides changing
        // the labels.
        QCOMPARE(usage().value("P3.91").toInt(), 1);

        // Exit stores and applies nothing.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("lineEdit_backrack")->setText("75");
            dialog->findChild<QPushButton *>("pushButton_2")->click();
        });
        page.DeviceSetting();
        // The 75 typed into the second dialog is dropped: both the caption, from which the depth
        // is read, and the stored setting still say 150.
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_33")->text(), QString("150CM背架："));
        QCOMPARE(DecodeOperator::instance()->devParas1(), QString("150"));
    }

    void englishInterface()
    {
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        {
            // The page sits in an inner block so that it is destroyed before the translation
            // object.
            ScreenCalculationWidget page;
            QCOMPARE(
                LedTestWidgets::comboItems(LedTestWidgets::child<QComboBox>(page, "comboBox_corp")),
                QStringList({"Please select", "Dicolor LED", "GLOSHINE", "LightLink"}));
            QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_type")->itemText(6),
                     QString("Customize"));
            QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_SelFS")->itemText(0),
                     QString("2.3 million pixels"));
            LedTestWidgets::child<QPushButton>(page, "pushButton_2")->click();
            // The keys for cabinet type and card are built from translated texts, so the same
            // choice is counted under another key in another language. The type keys, such as
            // "custom" below, stay the same.
            QCOMPARE(usage().value("Box type:128x128").toInt(), 1);
            QCOMPARE(usage().value("Points of sending card:2359296").toInt(), 1);
            LedTestWidgets::child<QComboBox>(page, "comboBox_type")->setCurrentIndex(6);
            QVERIFY(page.isCustomMode());
            QCOMPARE(LedTestWidgets::child<QStackedWidget>(page, "stackedWidget")->currentIndex(),
                     0);
            QCOMPARE(usage().value("custom").toInt(), 1);
        }
    }
};

QTEST_MAIN(TestScreenCalculationWidget)
#include "test_ScreenCalculationWidget.moc"

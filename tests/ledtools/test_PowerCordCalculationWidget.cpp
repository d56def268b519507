/*
 * Checks cable sizing on two levels: the calculation and the table reader called directly, then
 * the page that joins them to a table, a density box and a button. The page tests fill in the
 * power, pick a density, press toolButton_cal and read the result fields back as text. Results
 * change only on that press, so a refused input must leave the previous numbers standing. Language
 * matters when a page is built, so init() sets Chinese before each test or row and the English
 * test sets up its language object ahead of the page.
 */
#include "DecodeOperator.h"
#include "PowerCordCalculation.h"
#include "MessageCatcher.h"
#include "PowerCordCalculationWidget.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTranslator>
#include <QScrollBar>
#include <QtTest>

#include <memory>

class TestPowerCordCalculationWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
    }
    void cleanupTestCase() { env.reset(); }
    void init() { DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese); }

    void calculation_data()
    {
        QTest::addColumn<double>("power");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<double>("density");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("section");
        // The section is the current divided by the density: 45.4545 / 5 gives 9.09091, in six
        // significant digits.
        QTest::newRow("10 kW two-phase") << 10.0 << false << 5.0 << "45.4545"
                                         << "9.09091";
        // The rounded current would give 19.8613 / 5 = 3.97226. The expected 3.97225 comes from
        // dividing the unrounded value, so rounding has to stay in format().
        QTest::newRow("10 kW three-phase") << 10.0 << true << 5.0 << "19.8613"
                                           << "3.97225";
        QTest::newRow("no power") << 0.0 << false << 2.5 << "0"
                                  << "0";
        // A zero density is not caught: floating-point division gives infinity, and 0 / 0 in the
        // next row gives "nan".
        QTest::newRow("no density") << 10.0 << false << 0.0 << "45.4545"
                                    << "inf";
        QTest::newRow("nothing") << 0.0 << true << 0.0 << "0"
                                 << "nan";
        // From a million upwards six digits no longer hold the whole part, so the text switches to
        // an exponent.
        QTest::newRow("large load") << 1e6 << false << 1.0 << "4.54545e+06"
                                    << "4.54545e+06";
    }
    void calculation()
    {
        QFETCH(double, power);
        QFETCH(bool, threePhase);
        QFETCH(double, density);
        QFETCH(QString, current);
        QFETCH(QString, section);
        // Kept as a double and passed on to crossSection() as it is; format() is applied only for
        // the comparison.
        const double i = PowerCordCalculation::current(power, threePhase);
        QCOMPARE(PowerCordCalculation::format(i), current);
        QCOMPARE(PowerCordCalculation::format(PowerCordCalculation::crossSection(i, density)),
                 section);
    }

    void builtInTablesHaveTheReferenceRows_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("firstCell");
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("zh") << false << "电缆型号mm²"
                            << "三相线（千瓦）380V";
        QTest::newRow("en") << true << "CableType(mm²)"
                            << "Three phase line (kw) 380V";
    }
    void builtInTablesHaveTheReferenceRows()
    {
        QFETCH(bool, english);
        QFETCH(QString, firstCell);
        QFETCH(QString, lastHeader);
        const auto table =
            PowerCordCalculation::readTable(PowerCordCalculation::tablePath(english));
        // One header row and 21 data rows. The header stays in the table as row 0, so the first
        // cable is row 1.
        QCOMPARE(table.rows.size(), 22);
        QCOMPARE(table.rows.first().first(), firstCell); // no byte-order mark
        QCOMPARE(table.rows.first().last(), lastHeader);
        for (const QStringList &row : table.rows)
            QCOMPARE(row.size(), 5);
        QCOMPARE(table.rows.at(1), QStringList({"1.5", "6", "9", "1.98", "4.53"}));
        QCOMPARE(table.rows.last(), QStringList({"1000", "1.3", "1300", "286", "654.54"}));
        // The densities come from the second column, from 6 in the 1.5 row to 1.3 in the 1000 row.
        // The 21 data rows give only 14 entries because repeated values are listed once.
        QCOMPARE(table.densities, QStringList({"6", "5", "4", "3.5", "3", "2.5", "2.3", "2.2", "2",
                                               "1.8", "1.6", "1.5", "1.4", "1.3"}));
    }

    void tableFileRules()
    {
        // Empty parts are kept, short lines carry no density, a missing file is empty.
        const QString path = env->writeFile("cords.csv", "a,b\n1,,x\n2\n3,7\n,7\n");
        const auto table = PowerCordCalculation::readTable(path);
        // Five lines make five rows: the newline at the end of the file adds no empty sixth one.
        QCOMPARE(table.rows.size(), 5);
        QCOMPARE(table.rows.at(1), QStringList({"1", "", "x"}));
        // Traced by line: the header's "b" is skipped, "1,,x" gives the empty entry, "2" has no
        // second part, "3,7" gives 7, and the 7 of ",7" is already listed.
        QCOMPARE(table.densities, QStringList({"", "7"}));
        // A missing file is no error for the caller, who has to test for empty rows.
        QVERIFY(PowerCordCalculation::readTable(env->path("none.csv")).rows.isEmpty());
    }

    void pageShowsTheTableAndCalculatesOnButton()
    {
        PowerCordCalculationWidget page;
        auto *table = LedTestWidgets::child<QTableWidget>(page, "tableWidget");
        QCOMPARE(table->rowCount(), 22);
        QCOMPARE(table->columnCount(), 5);
        QVERIFY(table->horizontalHeader()->isHidden());
        QVERIFY(table->verticalHeader()->isHidden());
        // The columns share the table's width: it never scrolls sideways.
        page.resize(900, 700);
        page.show();
        // The column widths are measured only after the window is exposed, when the layout has
        // given the table its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int columns = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            columns += table->columnWidth(c);
        // Allows one pixel per column, five in all, for the rounding when the width is divided.
        QVERIFY2(
            qAbs(columns - table->viewport()->width()) <= table->columnCount(),
            qPrintable(QStringLiteral("%1 / %2").arg(columns).arg(table->viewport()->width())));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(table->item(0, 0)->text(), QString("电缆型号mm²"));
        QCOMPARE(table->item(21, 4)->text(), QString("654.54"));
        auto *density = LedTestWidgets::child<QComboBox>(page, "comboBox_density");
        // One entry for each distinct density of the table, the same 14 that readTable() returns.
        QCOMPARE(density->count(), 14);
        QVERIFY(LedTestWidgets::child<QRadioButton>(page, "radioButton_twoPhase")->isChecked());
        QVERIFY(LedTestWidgets::child<QLineEdit>(page, "lineEdit_current")->isReadOnly());
        QVERIFY(LedTestWidgets::child<QLineEdit>(page, "lineEdit_section")->isReadOnly());

        LedTestWidgets::child<QLineEdit>(page, "lineEdit_power")->setText("10");
        // 10 kW at density 5 repeats the first row of calculation_data(), so the page has to show
        // the same two numbers as the direct calls.
        density->setCurrentText("5");
        LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->click();
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_current")->text(),
                 QString("45.4545"));
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_section")->text(),
                 QString("9.09091"));

        // A phase switch waits for the button.
        LedTestWidgets::child<QRadioButton>(page, "radioButton_threePhase")->click();
        QVERIFY(!LedTestWidgets::child<QRadioButton>(page, "radioButton_twoPhase")->isChecked());
        // Still the two-phase result, although the three-phase button is already checked.
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_current")->text(),
                 QString("45.4545"));
        LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->click();
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_current")->text(),
                 QString("19.8613"));
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_section")->text(),
                 QString("3.97225"));

        // A decimal comma is no number: refused, not read as 0.
        MessageCatcher messages;
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_power")->setText("2,5");
        // The field is marked as soon as its text changes, before the button is pressed.
        QVERIFY(LedTestWidgets::child<QLineEdit>(page, "lineEdit_power")
                    ->property("invalidNumber")
                    .toBool());
        LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->click();
        QCOMPARE(messages.count(), 1);
        // The refused press keeps the three-phase results of the last valid one instead of
        // clearing them.
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_current")->text(),
                 QString("19.8613"));
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_section")->text(),
                 QString("3.97225"));
    }

    void negativePowerIsRefused_data()
    {
        QTest::addColumn<QString>("power");
        QTest::newRow("negative") << "-10";
        QTest::newRow("inf") << "inf";
        QTest::newRow("nan") << "nan";
        QTest::newRow("decimal comma") << "2,5";
        QTest::newRow("hex") << "0x10";
    }
    void negativePowerIsRefused()
    {
        QFETCH(QString, power);
        PowerCordCalculationWidget page;
        auto *field = LedTestWidgets::child<QLineEdit>(page, "lineEdit_power");
        auto *current = LedTestWidgets::child<QLineEdit>(page, "lineEdit_current");
        auto *section = LedTestWidgets::child<QLineEdit>(page, "lineEdit_section");
        // A valid calculation comes first so that both result fields hold known values; in empty
        // fields a wrongly cleared result would go unnoticed.
        field->setText("10");
        LedTestWidgets::child<QComboBox>(page, "comboBox_density")->setCurrentText("5");
        LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->click();
        QCOMPARE(current->text(), QString("45.4545"));

        // Created after the valid press, so the single message counted below belongs to the
        // refused one.
        MessageCatcher messages;
        field->setText(power);
        LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QString("提示"));
        QCOMPARE(current->text(), QString("45.4545"));
        QCOMPARE(section->text(), QString("9.09091"));
    }

    void englishPageShowsTheEnglishHeader()
    {
        // Has to exist before the page is built and to outlive it. Locals are destroyed in reverse
        // order, so the page goes first.
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        PowerCordCalculationWidget page;
        auto *table = LedTestWidgets::child<QTableWidget>(page, "tableWidget");
        QCOMPARE(table->item(0, 0)->text(), QString("CableType(mm²)"));
        QCOMPARE(table->item(5, 2)->text(), QString("50"));
        QCOMPARE(LedTestWidgets::child<QRadioButton>(page, "radioButton_threePhase")->text(),
                 QString("Three phase system"));
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_cal")->text(),
                 QString("Calculate"));
        QStringList captions;
        // Labels are found by caption, not by object name, so renaming one does not break the
        // test. contains() needs the full caption, not a part of it.
        for (QLabel *label : page.findChildren<QLabel *>())
            captions << label->text();
        QVERIFY(captions.contains("Conductor cross-sectional area"));
        QVERIFY(captions.contains("Ampere"));
        QVERIFY(
            LedTestWidgets::comboItems(LedTestWidgets::child<QComboBox>(page, "comboBox_density"))
                .contains("3.5"));
    }
};

QTEST_MAIN(TestPowerCordCalculationWidget)
#include "test_PowerCordCalculationWidget.moc"

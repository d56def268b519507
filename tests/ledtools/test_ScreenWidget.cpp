/*
 * Checks that the calculator page shows one of its three calculators at a time, chosen by radio
 * button, and that the arc reference page only lists its problems. The switching tests click a
 * button and compare the three visibility flags from visible(). Each test builds its own pages,
 * and the language is set once before the first of them.
 */
#include "DecodeOperator.h"
#include "FieldCalculationWidget.h"
#include "MessageCatcher.h"
#include "ScreenBlendCalc.h"
#include "ScreenCalculationWidget.h"
#include "ScreenResCalc.h"
#include "ScreenWidget.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The calculator page and the arc reference page.
class TestScreenWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    // Returns the flags in the order of the three radio buttons. The object names run crosswise to
    // the types: the ScreenResCalc is "widget_blend" and the ScreenBlendCalc is "widget_res". A
    // child counts as visible only while its window is shown, so callers must call show() on the
    // page first.
    static QList<bool> visible(ScreenWidget &page)
    {
        return {page.findChild<ScreenCalculationWidget *>("widget_screencalc")->isVisible(),
                page.findChild<ScreenResCalc *>("widget_blend")->isVisible(),
                page.findChild<ScreenBlendCalc *>("widget_res")->isVisible()};
    }
    static QRadioButton *radio(ScreenWidget &page, const char *name)
    {
        return page.findChild<QRadioButton *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        // The texts compared below are Chinese, except in englishTexts(), so the language is set
        // before any page is built.
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
    }
    void cleanupTestCase() { env.reset(); }

    void onlyTheLedCalculatorIsShownAtStart()
    {
        // Declared before the page, so that it is in place while the page is built and shown.
        MessageCatcher messages;
        ScreenWidget page;
        page.show();
        QCOMPARE(page.windowTitle(), QString("ScreenWidget"));
        QCOMPARE(visible(page), (QList<bool>{true, false, false}));
        QVERIFY(radio(page, "radioButton")->isChecked());
        QCOMPARE(radio(page, "radioButton")->text(), QString("屏幕计算"));
        QCOMPARE(messages.count(), 0);
    }

    void radioButtonsSwitchTheCalculator()
    {
        ScreenWidget page;
        page.show();
        radio(page, "radioButton_2")->click();
        QCOMPARE(visible(page), (QList<bool>{false, true, false}));
        radio(page, "radioButton_3")->click();
        QCOMPARE(visible(page), (QList<bool>{false, false, true}));
        radio(page, "radioButton_3")->click(); // already checked
        QCOMPARE(visible(page), (QList<bool>{false, false, true}));
        radio(page, "radioButton")->click();
        QCOMPARE(visible(page), (QList<bool>{true, false, false}));
    }

    void hiddenCalculatorsKeepTheirInputs()
    {
        ScreenWidget page;
        page.show();
        auto *res = page.findChild<ScreenResCalc *>("widget_blend");
        radio(page, "radioButton_2")->click();
        res->findChild<QLineEdit *>("lineEdit_7")->setText("9");
        radio(page, "radioButton_3")->click();
        radio(page, "radioButton_2")->click();
        QCOMPARE(res->findChild<QLineEdit *>("lineEdit_7")->text(), QString("9"));
        // 5760 * 9 / 25 is 2073.6, cut to 2073: the result survived the switch along with the
        // input.
        QCOMPARE(res->findChild<QLineEdit *>("lineEdit_9")->text(), QString("2073"));
    }

    void arcPageListsTheProblemsAndComputesNothing()
    {
        FieldCalculationWidget page;
        QCOMPARE(page.windowTitle(), QString("FieldCalculationWidget"));
        auto *list = page.findChild<QListWidget *>("listWidget");
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->item(0)->text(), QString("1.已知半径R和角度n，求弧长L."));
        QCOMPARE(list->item(9)->text(), QString("10.已知高度AD和顶角A,求底边BC."));
        // Sorted as text, "10." would come before "2.", and item(9) would no longer be problem 10.
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(page.findChild<QLabel *>("label_formulaText")->text(), QString("L=n*3.14*r/180"));
        // Selecting the fifth problem and filling in both parameters must leave the value at 0.0
        // and the description on the first problem.
        list->setCurrentRow(4);
        page.findChild<QLineEdit *>("lineEdit_para1")->setText("10");
        page.findChild<QLineEdit *>("lineEdit_para2")->setText("90");
        QCOMPARE(page.findChild<QLabel *>("label_value")->text(), QString("0.0"));
        QCOMPARE(page.findChild<QLabel *>("label_projectText")->text(),
                 QString("已知半径R和角度n，求弧长L."));
        QCOMPARE(page.findChild<QLabel *>("label_para1")->text(), QString("L"));
    }

    void englishTexts()
    {
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        // Both pages are built after the English texts are loaded, so they start out with them.
        FieldCalculationWidget arc;
        ScreenWidget page;
        QCOMPARE(radio(page, "radioButton_3")->text(),
                 QString("Projection stitching fusion calculation"));
        QCOMPARE(arc.findChild<QListWidget *>("listWidget")->item(6)->text(),
                 QString("7. Find the radius R with known arc length C and Arc height H."));
        QCOMPARE(arc.findChild<QGroupBox *>("groupBox")->title(), QString("Calculation panel"));
    }
};

QTEST_MAIN(TestScreenWidget)
#include "test_ScreenWidget.moc"

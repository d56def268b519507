/*
 * Checks the arithmetic for covering a wide or tall screen with overlapping projector images, the
 * number validator of the input fields, and the page that joins the two. The calculation tests
 * call BlendCalculation directly and compare rounded texts in the order in which the page's output
 * fields are read. The page tests write into the input fields by object name and read all seven
 * outputs back, so they depend on those names and on a recalculation at each change. The test
 * environment is created before the first test and released after the last.
 */
#include "BlendCalculation.h"
#include "DecodeOperator.h"
#include "MyDoubleValidator.h"
#include "ScreenBlendCalc.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestScreenBlendCalc : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    static QLineEdit *edit(QWidget &w, const char *name)
    {
        // A misspelt or renamed field ends the run with its name in the message instead of passing
        // a null pointer on to the caller.
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!e)
            qFatal("missing %s", name);
        return e;
    }
    static QStringList outputs(QWidget &w)
    {
        QStringList texts;
        // The order matches the columns of calculation_data(): total width and height, image width
        // and height, projector count, band width, band ratio in percent. Changing one order
        // without the other breaks the page tests.
        for (const char *name : {"lineEdit_1", "lineEdit_2", "lineEdit_3", "lineEdit_4",
                                 "lineEdit_5", "lineEdit", "lineEdit_6"})
            texts << edit(w, name)->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
    }
    void cleanupTestCase() { env.reset(); }

    void calculation_data()
    {
        // The column types must match both the values streamed into the rows and the QFETCH calls,
        // which is why the sizes are written as 15.f and not as 15.
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<int>("e");
        QTest::addColumn<int>("f");
        // total w, total h, throw w, throw h, projectors, band, ratio
        QTest::addColumn<QStringList>("shown");
        // An image 4 high at 1920 x 1200 is 6.4 wide. The screen is 15 / 6.4 = 2.34 images wide;
        // two images reach only 1.8, three reach 2.6. Three images cover 19.2, so 4.2 is shared by
        // two bands of 2.1, which is 32.8 % of an image.
        QTest::newRow("15x4") << 15.f << 4.f << 1920 << 1200
                              << QStringList{"4500", "1200", "6.4", "4.0", "3", "2.1", "32.8"};
        QTest::newRow("8.1x5 just above one image")
            << 8.1f << 5.f << 1920 << 1200
            << QStringList{"1944", "1200", "8.0", "5.0", "2", "7.9", "98.7"};
        QTest::newRow("14.4x5 ratio 20")
            << 14.4f << 5.f << 1920 << 1200
            << QStringList{"3456", "1200", "8.0", "5.0", "2", "1.6", "20.0"};
        QTest::newRow("14.5x5") << 14.5f << 5.f << 1920 << 1200
                                << QStringList{"3480", "1200", "8.0", "5.0", "3", "4.8", "59.4"};
        QTest::newRow("10x2 on 1080p")
            << 10.f << 2.f << 1920 << 1080
            << QStringList{"5400", "1080", "3.6", "2.0", "4", "1.4", "39.6"};
        // When the screen is taller than one image, the images are stacked: each is 4.0 wide and
        // 2.5 high, 15 / 2.5 = 6 images are needed, and eight projectors leave (20 - 15) / 7 = 0.7
        // for each band.
        QTest::newRow("4x15 stacked")
            << 4.f << 15.f << 1920 << 1200
            << QStringList{"1920", "7200", "4.0", "2.5", "8", "0.7", "28.6"};
        QTest::newRow("exactly one image")
            << 16.f << 10.f << 1920 << 1200
            << QStringList{"1920", "1200", "16.0", "10.0", "1", "0.0", "0.0"};
    }
    void calculation()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(int, e);
        QFETCH(int, f);
        QFETCH(QStringList, shown);
        const auto r = BlendCalculation::compute(a, b, e, f);
        QVERIFY(r.valid);
        auto d1 = [](float v) { return QString::number(double(v), 'f', 1); };
        QCOMPARE((QStringList{QString::number(r.totalWidth), QString::number(r.totalHeight),
                              d1(r.throwWidth), d1(r.throwHeight), QString::number(r.projectors),
                              d1(r.bandWidth), d1(r.bandRatio * 100)}),
                 shown);
    }

    void projectorCountIsTheSmallestWithATwentyPercentBand()
    {
        // The argument is the screen length measured in images. With r projectors the band is (r -
        // o) / (r - 1) of an image, which is at least 20 % as long as o <= 0.8 r + 0.2. For 6.0,
        // seven projectors reach 5.8 and eight reach 6.6.
        QCOMPARE(BlendCalculation::projectorCount(1.0f), 1);
        QCOMPARE(BlendCalculation::projectorCount(1.8f), 2);
        QCOMPARE(BlendCalculation::projectorCount(1.81f), 3);
        QCOMPARE(BlendCalculation::projectorCount(6.0f), 8);
        // A very wide screen is found without walking from 2.
        QCOMPARE(BlendCalculation::projectorCount(80000.2f), 100000);
        for (float o : {1.01f, 2.6f, 2.61f, 37.3f, 999.99f})
        {
            const int r = BlendCalculation::projectorCount(o);
            // The count must satisfy the limit and the next smaller count must not; 2 is exempt
            // because it is the least for anything longer than one image. The limit is narrowed to
            // float so that it is rounded like o: as doubles, 2.6f and 2.6 are different numbers.
            QVERIFY(o <= float(0.8 * r + 0.2));
            QVERIFY(r == 2 || !(o <= float(0.8 * (r - 1) + 0.2)));
        }
    }

    void zeroInputsGiveNoResult()
    {
        QVERIFY(!BlendCalculation::compute(0, 4, 1920, 1200).valid);
        QVERIFY(!BlendCalculation::compute(15, 0, 1920, 1200).valid);
        QVERIFY(!BlendCalculation::compute(15, 4, 0, 1200).valid);
        QVERIFY(!BlendCalculation::compute(15, 4, 1920, 0).valid);
    }

    void validator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // Both bounds are exclusive: 0.5 and 10000 are refused while 9999.9 passes. Refused texts
        // are Intermediate, not Invalid, because a line edit discards keystrokes that lead to
        // Invalid text, and typingFollowsTheValidators() relies on such text staying in the field.
        QTest::newRow("empty") << "" << int(QValidator::Intermediate);
        QTest::newRow("zero") << "0" << int(QValidator::Intermediate);
        QTest::newRow("bottom") << "0.5" << int(QValidator::Intermediate);
        QTest::newRow("top") << "10000" << int(QValidator::Intermediate);
        QTest::newRow("below top") << "9999.9" << int(QValidator::Acceptable);
        QTest::newRow("two decimals") << "2.25" << int(QValidator::Intermediate);
        QTest::newRow("leading dot") << ".75" << int(QValidator::Acceptable);
        QTest::newRow("leading dot at bottom") << ".5" << int(QValidator::Intermediate);
        QTest::newRow("comma") << "2,5" << int(QValidator::Intermediate);
        QTest::newRow("letters") << "abc" << int(QValidator::Intermediate);
        QTest::newRow("trailing dot") << "12." << int(QValidator::Acceptable);
        QTest::newRow("negative") << "-3" << int(QValidator::Intermediate);
    }
    void validator()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        MyDoubleValidator v(0.5, 10000, 1, nullptr);
        int pos = 0;
        QCOMPARE(int(v.validate(text, pos)), state);
    }

    void pageStartsWithTheInitialInputs()
    {
        ScreenBlendCalc page;
        QCOMPARE(page.windowTitle(), QString("ScreenBlendCalc"));
        QCOMPARE(outputs(page), (QStringList{"4500", "1200", "6.4", "4.0", "3", "2.1", "32.8"}));
        QVERIFY(!edit(page, "lineEdit_6")->isEnabled());
        QVERIFY(edit(page, "lineEdit_screen_w")->isEnabled());
    }

    void pageRecalculatesOnEveryChange()
    {
        ScreenBlendCalc page;
        edit(page, "lineEdit_screen_w")->setText("10");
        edit(page, "lineEdit_screen_h")->setText("2");
        // The resolution width keeps its initial 1920, so these three changes give the "10x2 on
        // 1080p" row of calculation_data().
        edit(page, "lineEdit_projector_res_h")->setText("1080");
        QCOMPARE(outputs(page), (QStringList{"5400", "1080", "3.6", "2.0", "4", "1.4", "39.6"}));

        // Cleared inputs and a resolution of 0 keep what is shown.
        for (const char *name :
             {"lineEdit_screen_w", "lineEdit_screen_h", "lineEdit_projector_res_w"})
        {
            const QString before = edit(page, name)->text();
            edit(page, name)->clear();
            QCOMPARE(outputs(page),
                     (QStringList{"5400", "1080", "3.6", "2.0", "4", "1.4", "39.6"}));
            edit(page, name)->setText(before);
        }
        edit(page, "lineEdit_projector_res_h")->setText("0");
        QCOMPARE(edit(page, "lineEdit_5")->text(), QString("4"));
    }

    // What the validators do not accept stays as typed, marked, and counts with the
    // text the field held before the typing began.
    void typingFollowsTheValidators()
    {
        ScreenBlendCalc page;
        const QStringList before = outputs(page);
        QLineEdit *w = edit(page, "lineEdit_screen_w");
        w->clear();
        QTest::keyClicks(w, "0");
        QCOMPARE(w->text(), QString("0")); // 0 is not above 0.5
        QVERIFY(w->property("invalidNumber").toBool());
        QCOMPARE(outputs(page), before);
        w->clear();
        QTest::keyClicks(w, "12.34");
        QCOMPARE(w->text(), QString("12.34"));
        QVERIFY(w->property("invalidNumber").toBool());
        // On the way to 12.34 the field held the acceptable 12.3, yet the outputs are those from
        // before the typing. The fallback is the text the field had at the start, not the last
        // acceptable one.
        QCOMPARE(outputs(page), before);
        QTest::keyClick(w, Qt::Key_Backspace);
        QVERIFY(!w->property("invalidNumber").toBool());
        QCOMPARE(edit(page, "lineEdit_1")->text(),
                 QString::number(BlendCalculation::compute(12.3f, 4, 1920, 1200).totalWidth));
        QTest::keyClick(w, Qt::Key_Return); // 12.3 is now the field's figure
        const QStringList at12 = outputs(page);
        QTest::keyClicks(w, "4");
        // Return has made 12.3 the field's new starting text, so the refused 12.34 now counts as
        // 12.3 and no longer as the 15 the page opened with.
        QCOMPARE(outputs(page), at12);

        QLineEdit *res = edit(page, "lineEdit_projector_res_w");
        res->clear();
        QTest::keyClicks(res, "123456");
        QCOMPARE(res->text(), QString("123456"));
        QVERIFY(!res->hasAcceptableInput());
        QVERIFY(res->property("invalidNumber").toBool());
        QCOMPARE(outputs(page), at12); // 1920, as before the typing
    }

    void englishTexts()
    {
        // Must come before the page, whose texts are checked as they are after construction, with
        // nothing that translates them again later.
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        ScreenBlendCalc page;
        QCOMPARE(page.findChild<QGroupBox *>("groupBox")->title(),
                 QString("Projection fusion calculation (only for 1xN level fusion)"));
        QCOMPARE(page.findChild<QLabel *>("label_7")->text(), QString("Fusion band ratio:"));
    }
};

QTEST_MAIN(TestScreenBlendCalc)
#include "test_ScreenBlendCalc.moc"

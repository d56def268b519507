/*
 * Checks how a window's pixel size follows from the server resolution and the ratio of window to
 * screen. The calculation tests feed data rows straight into WindowResCalculation, while the page
 * tests build a fresh ScreenResCalc, write into its numbered line edits, click its buttons and
 * read the fields back. In those numbers, 3 and 4 hold the server pixels, 5 and 6 the screen, 7
 * and 8 the window, and 9 and 10 the result. Apart from the environment made before the first
 * test, nothing is shared between tests.
 */
#include "ScreenResCalc.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"
#include "WindowResCalculation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestScreenResCalc : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    // Looks a field up by its object name. A missing one ends the run through qFatal, so callers
    // may dereference the result without a check.
    static QLineEdit *edit(QWidget &w, int n)
    {
        auto *e = w.findChild<QLineEdit *>(QStringLiteral("lineEdit_%1").arg(n));
        if (!e)
            qFatal("missing lineEdit_%d", n);
        return e;
    }
    static QString result(QWidget &w)
    {
        return edit(w, 9)->text() + QLatin1Char('x') + edit(w, 10)->text();
    }
    static QComboBox *outputs(QWidget &w) { return w.findChild<QComboBox *>("comboBox_2"); }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // valid environment.
        QVERIFY(env->isValid());
    }
    void cleanupTestCase() { env.reset(); }

    void calculation_data()
    {
        QTest::addColumn<int>("sw");
        QTest::addColumn<int>("sh");
        QTest::addColumn<float>("bw");
        QTest::addColumn<float>("bh");
        QTest::addColumn<float>("gw");
        QTest::addColumn<float>("gh");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("w");
        QTest::addColumn<qint64>("h");
        // 5760 * 4.5 / 25 is 1036.8, and the expected 1036 shows that the fraction is cut off, not
        // rounded.
        QTest::newRow("initial") << 5760 << 1080 << 25.f << 4.f << 4.5f << 4.f << true
                                 << qint64(1036) << qint64(1080);
        QTest::newRow("pixels") << 5760 << 1080 << 25.f << 4.f << 5.f << 4.f << true << qint64(1152)
                                << qint64(1080);
        // A window side of zero is valid input and gives 0; only a zero screen side, the divisor,
        // makes the result invalid.
        QTest::newRow("no window width")
            << 5760 << 1080 << 25.f << 4.f << 0.f << 2.f << true << qint64(0) << qint64(540);
        // In the invalid rows the last two columns are fillers: calculation() compares the sizes
        // only when valid is true.
        QTest::newRow("no screen width")
            << 5760 << 1080 << 0.f << 4.f << 4.5f << 4.f << false << qint64(0) << qint64(0);
        QTest::newRow("no screen height")
            << 5760 << 1080 << 25.f << 0.f << 4.5f << 4.f << false << qint64(0) << qint64(0);
        // Beyond 32 bits: pixel mode allows 100000 x 100000 over 1.
        QTest::newRow("huge") << 100000 << 1 << 1.f << 1.f << 100000.f << 1.f << true
                              << qint64(10000000000LL) << qint64(1);
    }
    void calculation()
    {
        QFETCH(int, sw);
        QFETCH(int, sh);
        QFETCH(float, bw);
        QFETCH(float, bh);
        QFETCH(float, gw);
        QFETCH(float, gh);
        QFETCH(bool, valid);
        const auto r = WindowResCalculation::compute(sw, sh, bw, bh, gw, gh);
        QCOMPARE(r.valid, valid);
        if (valid)
        {
            QTEST(r.width, "w");
            QTEST(r.height, "h");
        }
    }

    // The rows fit counting whole 1920x1080 images across the screen and subtracting one for the
    // list index. 25x4 at 1080 lines is 6750 pixels wide, 3.5 images, so 3 outputs at index 2.
    // Less than one image still gives index 0, more than ten stop at index 9, and a screen without
    // height gives -1.
    void pointToPoint_data()
    {
        QTest::addColumn<float>("bw");
        QTest::addColumn<float>("bh");
        QTest::addColumn<int>("index");
        QTest::newRow("25x4") << 25.f << 4.f << 2;
        QTest::newRow("36x4") << 36.f << 4.f << 4;
        QTest::newRow("narrow") << 4.f << 4.f << 0;
        QTest::newRow("very wide") << 100.f << 4.f << 9;
        QTest::newRow("eleven images") << 11 * 1920.f << 1080.f << 9;
        QTest::newRow("ten images") << 10 * 1920.f << 1080.f << 9;
        QTest::newRow("no height") << 25.f << 0.f << -1;
    }
    void pointToPoint()
    {
        QFETCH(float, bw);
        QFETCH(float, bh);
        QTEST(WindowResCalculation::pointToPointIndex(bw, bh), "index");
    }

    void pageStartsWithTheFormsInputs()
    {
        ScreenResCalc page;
        QCOMPARE(page.windowTitle(), QString("ScreenResCalc"));
        QCOMPARE(result(page), QString("1036x1080"));
        // Ten entries match the highest index, 9, that pointToPointIndex returns in the rows
        // above.
        QCOMPARE(outputs(page)->count(), 10);
        QCOMPARE(outputs(page)->currentText(), QString("1"));
        QVERIFY(page.findChild<QRadioButton *>("radioButton")->isChecked());
        QVERIFY(!edit(page, 9)->isEnabled());
        QCOMPARE(page.findChild<QLabel *>("label_u5")->text(), QString("米"));
    }

    void clearingInputs()
    {
        ScreenResCalc page;
        // An empty screen side leaves nothing to divide by, so the page keeps showing the last
        // result. An empty window side counts as 0 and does change it, as the later steps show.
        edit(page, 5)->clear();
        QCOMPARE(result(page), QString("1036x1080"));
        // The width is put back before the height is cleared, so that each divisor is tested
        // alone.
        edit(page, 5)->setText("25");
        edit(page, 6)->clear();
        QCOMPARE(result(page), QString("1036x1080"));
        edit(page, 6)->setText("4");
        edit(page, 7)->clear();
        QCOMPARE(result(page), QString("0x1080"));
        edit(page, 8)->clear();
        QCOMPARE(result(page), QString("0x0"));
    }

    void windowSizesReadAsTypedInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("fr_FR") << "fr_FR";
        QTest::newRow("ru_RU") << "ru_RU";
        QTest::newRow("de_DE") << "de_DE";
    }
    void windowSizesReadAsTypedInEveryLocale()
    {
        QFETCH(QString, locale);
        QString expected;
        {
            // The reference page lives in its own block and is built under the locale the test
            // started with.
            ScreenResCalc page;
            edit(page, 7)->clear();
            // Key clicks pass through the validator like real typing, whereas setText() would put
            // the text in even if the validator rejects it.
            QTest::keyClicks(edit(page, 7), "4.5");
            expected = result(page);
        }
        QCOMPARE(expected, QString("1036x1080"));

        const QLocale old;
        // A validator takes the default locale when it is constructed, so the page has to be built
        // while the foreign one is set. The old default returns right after, before any QCOMPARE
        // can leave the function early and pass the foreign locale on to later tests.
        QLocale::setDefault(QLocale(locale));
        ScreenResCalc page;
        QLocale::setDefault(old);
        edit(page, 7)->clear();
        QTest::keyClicks(edit(page, 7), "4.5");
        QCOMPARE(edit(page, 7)->text(), QString("4.5"));
        QCOMPARE(result(page), expected);
        for (int n : {5, 6, 7, 8})
        {
            // validate() takes its arguments by non-const reference, so the text and the position
            // must be variables.
            QString comma("4,5");
            int pos = 0;
            QCOMPARE(edit(page, n)->validator()->validate(comma, pos),
                     QValidator::Intermediate); // kept as typed, refused
        }
        // The pixel mode's whole numbers take no group separators either.
        page.findChild<QRadioButton *>("radioButton_2")->click();
        // In German the dot groups thousands, so a locale-aware integer validator could read this
        // as 1000.
        QString grouped("1.000");
        int pos = 0;
        QCOMPARE(edit(page, 7)->validator()->validate(grouped, pos), QValidator::Intermediate);
    }

    void pointToPointSetsTheServerWidth()
    {
        ScreenResCalc page;
        page.findChild<QToolButton *>("toolButton")->click();
        QCOMPARE(outputs(page)->currentText(), QString("3"));
        QCOMPARE(edit(page, 3)->text(), QString("5760"));
        // 36 / 4 * 1080 is 9720 pixels, 5.06 images, hence 5 outputs and a server width of 5 *
        // 1920 = 9600.
        edit(page, 5)->setText("36");
        page.findChild<QToolButton *>("toolButton")->click();
        QCOMPARE(outputs(page)->currentText(), QString("5"));
        QCOMPARE(edit(page, 3)->text(), QString("9600"));
        QCOMPARE(edit(page, 4)->text(), QString("1080"));
        QCOMPARE(result(page), QString("1200x1080")); // 9600 * 4.5 / 36

        // A screen without height selects nothing new.
        edit(page, 6)->clear();
        // pointToPointIndex gives -1 here. Passing that on to the combo box would clear its
        // selection, so the unchanged "5" shows that the page drops it.
        page.findChild<QToolButton *>("toolButton")->click();
        QCOMPARE(outputs(page)->currentText(), QString("5"));
    }

    void tenOutputsFitTheIntegerValidator()
    {
        ScreenResCalc page;
        // Index 9 means ten outputs, 10 * 1920 = 19200, the widest value the list can set.
        // hasAcceptableInput() then runs the field's own validator on it.
        outputs(page)->setCurrentIndex(9);
        QCOMPARE(edit(page, 3)->text(), QString("19200"));
        QVERIFY(edit(page, 3)->hasAcceptableInput());
    }

    void switchingToPixelsRoundsTheSizes()
    {
        ScreenResCalc page;
        page.findChild<QRadioButton *>("radioButton_2")->click();
        // 4.5 rounds up to 5 and 25 stays, so the result becomes 5760 * 5 / 25 = 1152.
        QCOMPARE(edit(page, 7)->text(), QString("5"));
        QCOMPARE(edit(page, 5)->text(), QString("25"));
        QCOMPARE(result(page), QString("1152x1080"));
        QCOMPARE(page.findChild<QLabel *>("label_screen")->text(), QString("大屏像素："));
        QCOMPARE(page.findChild<QLabel *>("label_window")->text(), QString("开窗像素："));
        for (const char *name : {"label_u5", "label_u6", "label_u7", "label_u8"})
            QCOMPARE(page.findChild<QLabel *>(name)->text(), QString("像素"));
        // Integer validators now: a fraction stays as typed, refused.
        edit(page, 7)->clear();
        QTest::keyClicks(edit(page, 7), "7.5");
        QCOMPARE(edit(page, 7)->text(), QString("7.5"));
        QVERIFY(edit(page, 7)->property("invalidNumber").toBool());
        QCOMPARE(result(page), QString("1152x1080")); // from the 5 the field held before
        edit(page, 7)->setText("75");
        // QLineEdit does not take ownership of a validator. Having the field as parent is what
        // frees the validator together with it.
        QCOMPARE(edit(page, 5)->validator()->parent(), edit(page, 5));

        page.findChild<QRadioButton *>("radioButton")->click();
        // Going back to metres does not bring the earlier 4.5 back; the field keeps its current
        // number.
        QCOMPARE(edit(page, 7)->text(), QString("75"));
        QCOMPARE(page.findChild<QLabel *>("label_screen")->text(), QString("大屏尺寸："));
        QCOMPARE(page.findChild<QLabel *>("label_u8")->text(), QString("米"));
        edit(page, 7)->setText("4.5");
        QCOMPARE(result(page), QString("1036x1080"));
        // Each field keeps one validator.
        QCOMPARE(edit(page, 7)->findChildren<QValidator *>().size(), 1);
    }

    void clickingTheCheckedButtonAgainRoundsAgain()
    {
        ScreenResCalc page;
        page.findChild<QRadioButton *>("radioButton_2")->click();
        edit(page, 8)->setText("3");
        // A checked radio button still emits clicked(), so the switch to pixels runs a second
        // time. It must work on the 3 just entered: 1080 * 3 / 4 = 810.
        page.findChild<QRadioButton *>("radioButton_2")->click();
        QCOMPARE(edit(page, 8)->text(), QString("3"));
        QCOMPARE(result(page), QString("1152x810"));
    }

    void englishTexts()
    {
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        ScreenResCalc page;
        // The click also covers the texts the page sets when the mode changes, not only those set
        // while it is built.
        page.findChild<QRadioButton *>("radioButton_2")->click();
        QCOMPARE(page.findChild<QLabel *>("label_screen")->text(), QString("Screen pixel:"));
        QCOMPARE(page.findChild<QLabel *>("label_u6")->text(), QString("Pixel"));
        QVERIFY(page.findChild<QLabel *>("label_help")->text().contains("Function description"));
        QCOMPARE(page.findChild<QToolButton *>("toolButton")->text(),
                 QString("screen size (point to point)"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here; otherwise
// its meta-object would be undefined at link time.
QTEST_MAIN(TestScreenResCalc)
#include "test_ScreenResCalc.moc"

/*
 * Drives the DecodeTestChart page by its child widgets and compares the outcome with the
 * drawTestChart instance that the page reads from and writes to. Qt Test runs the private slots in
 * the order they are declared, in one process, so the renderer, the DecodeOperator and its
 * settings carry their values from one test to the next. That makes the order part of the tests:
 * defaultPage needs an untouched renderer, and later tests first set the renderer fields they
 * depend on or put back what they changed. Modal dialogs block the click that opens them, so their
 * answer is queued before the click.
 */
#include "DecodeOperator.h"
#include "DecodeTestChart.h"
#include "MessageCatcher.h"
#include "PriviewWidget.h"
#include "QRollScene.h"
#include "QSubItem.h"
#include "LedTestWidgets.h"
#include "TestEnv.h"
#include "drawTestChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

class TestDecodeTestChart : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. The saving and logo tests take their file paths
    // from it, so it must not be used outside that span, when the pointer is null.
    std::unique_ptr<TestEnv> env;

    // Returns the same renderer on every call, so a value set through it before a page is built is
    // what that page loads.
    static drawTestChart *chart() { return drawTestChart::instance(); }
    // Asks whether the widget would be visible with the page shown, by looking at hidden flags
    // between the widget and the page. The answer therefore doesn't depend on the window having
    // reached the screen, and a widget inside a hidden panel counts as not shown.
    static bool shown(QWidget &page, const char *name)
    {
        return LedTestWidgets::child<QWidget>(page, name)->isVisibleTo(&page);
    }
    // Answers the next modal dialog of type D once it runs.
    template <typename D> static void answer(std::function<void(D *)> act)
    {
        // The zero timer can't fire until an event loop runs, and the next one to run is the
        // dialog's own inside exec(). Call this right before the action that opens the dialog:
        // queued afterwards, it would come too late, because the click doesn't return until the
        // dialog closes.
        QTimer::singleShot(0, [act] {
            // A dialog of another type, or no dialog, gives null here and fails the test instead
            // of running act on the wrong object.
            auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(dialog);
        });
    }
    // The colour is captured by value because the caller's temporary is gone by the time the timer
    // fires.
    static void chooseColor(const QColor &color)
    {
        answer<QColorDialog>([color](QColorDialog *d) {
            d->setCurrentColor(color);
            d->accept();
        });
    }
    // Rejecting takes the same route as choosing, so a test can show that a cancelled dialog
    // leaves the renderer as it was.
    static void cancelColor()
    {
        answer<QColorDialog>([](QColorDialog *d) { d->reject(); });
    }
    static void chooseFile(const QString &path)
    {
        answer<QFileDialog>([path](QFileDialog *d) {
            d->selectFile(path);
            // QFileDialog declares accept() protected while QDialog has it public. The cast gets
            // past the access check, and since accept() is virtual the file dialog's own version
            // still runs.
            static_cast<QDialog *>(d)->accept();
        });
    }
    // Shows the page and lets the preview paint once.
    static bool showPainted(QWidget &page)
    {
        page.resize(900, 600);
        page.show();
        // Waits until the window system reports the window as exposed and gives false on a
        // timeout, which callers check with QVERIFY. The processEvents() after it delivers paint
        // events still in the queue.
        const bool exposed = QTest::qWaitForWindowExposed(&page);
        QApplication::processEvents();
        return exposed;
    }
    // Builds the exact text expected as a colour button's style sheet, spaces and semicolon
    // included. QColor("#00FF36") becomes "background-color: rgb(0, 255, 54);".
    static QString style(const QColor &c)
    {
        return QStringLiteral("background-color: rgb(%1, %2, %3);")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        // The expected labels and file names below are Chinese, so the language is fixed before
        // the first page is built.
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
        // With nobody logged in, this address is what the page puts into its custom-text field, so
        // it too must be set before a page exists.
        DecodeOperator::instance()->settings()->setValue("Services/WebSiteUrl",
                                                         "https://vantrel.test");
    }
    void cleanupTestCase() { env.reset(); }

    // Runs first: the renderer still holds its defaults.
    void defaultPage()
    {
        // Besides the control values, this checks which panels are visible in the starting mode,
        // 3, where the colour bar button is checked.
        DecodeTestChart page;
        page.show();
        QCOMPARE(page.windowTitle(), QString("DecodeTestChart"));
        QVERIFY(LedTestWidgets::child<QRadioButton>(page, "radioColorBar")->isChecked());
        QCOMPARE(LedTestWidgets::child<QSlider>(page, "horizontalSlider_Brightness")->value(), 50);
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_22")->text(), QString("亮度50"));
        QVERIFY(shown(page, "widget"));
        QVERIFY(!shown(page, "widget_mode")); // checkerboard and gradient panels
        QVERIFY(!shown(page, "widget_3"));
        QVERIFY(shown(page, "widget_Logo"));
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_curName")->text(),
                 QString("https://vantrel.test"));
        // The custom text reaches the renderer while the page is being built, without an edit in
        // the field.
        QCOMPARE(chart()->customText, QString("https://vantrel.test"));
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_PixWidth")->value(), 1920);
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_PixHeight")->value(), 1080);
        // The names cross over here: spinBox_Column holds the renderer's rows (9) and spinBox_Row
        // its columns (16), as the checks at the end of this test confirm.
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_Column")->value(), 9);
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_Row")->value(), 16);
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_Radius")->value(), 535);
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_LetterSize")->value(), 600);
        QCOMPARE(LedTestWidgets::child<QSpinBox>(page, "spinBox_LogoX")->value(), 550);
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBoxNumberMode")->currentIndex(), 5);
        // The index and the text are both checked, so reordering the entries or rewording entry 5
        // fails here. The renderer stores the index, which means a reordering would change what a
        // stored numberMode stands for.
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBoxNumberMode")->currentText(),
                 QString("数字左上右下"));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBox_LogoMode")->currentText(),
                 QString("显示LOGO"));
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_LogoLetter")->text(),
                 QString("A"));
        QVERIFY(LedTestWidgets::child<QCheckBox>(page, "checkBox_BoxNum")->isChecked());
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_CircleCol")->styleSheet(),
                 style(QColor("#00FF36")));
        QCOMPARE(
            LedTestWidgets::child<QToolButton>(page, "toolButton_BackgroundColOdd")->styleSheet(),
            style(QColor("#ffb0e8")));
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_LetterCol")->styleSheet(),
                 QString());
        // The strip holds one swatch per gradient colour, in list order: two by default, the
        // second being #ffff00.
        auto *strip = LedTestWidgets::child<QRollScene>(page, "frameGradients");
        QCOMPARE(strip->items().size(), 2);
        QCOMPARE(qobject_cast<QSubItem *>(strip->items().at(1))->color(), QColor("#ffff00"));
        QVERIFY(!LedTestWidgets::child<QLabel>(page, "label_Gradient")
                     ->pixmap(Qt::ReturnByValue)
                     .isNull());
        QCOMPARE(
            LedTestWidgets::child<QLabel>(page, "label_ColorBar")->pixmap(Qt::ReturnByValue).size(),
            QSize(177, 100));
        // Loading the controls wrote nothing back.
        QCOMPARE(chart()->rows, 9);
        QCOMPARE(chart()->columns, 16);
        QCOMPARE(chart()->mode, 3);
    }

    // Changes one control at a time and reads the matching renderer field straight after, which
    // shows that edits take effect at once with no apply step. The values stay in the renderer
    // after the page is gone.
    void controlsWriteTheRenderer()
    {
        DecodeTestChart page;
        LedTestWidgets::child<QSpinBox>(page, "spinBox_Column")->setValue(4);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_Row")->setValue(12);
        // 4 was typed into spinBox_Column and lands in rows; 12 from spinBox_Row lands in columns.
        // Different numbers are used so that a swapped connection can't pass.
        QCOMPARE(chart()->rows, 4);
        QCOMPARE(chart()->columns, 12);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_PixWidth")->setValue(640);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_PixHeight")->setValue(360);
        QCOMPARE(chart()->width, 640);
        QCOMPARE(chart()->height, 360);
        LedTestWidgets::child<QSlider>(page, "horizontalSlider_Brightness")->setValue(80);
        QCOMPARE(chart()->brightness, 80);
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_22")->text(), QString("亮度80"));
        LedTestWidgets::child<QComboBox>(page, "comboBoxNumberMode")->setCurrentIndex(3);
        QCOMPARE(chart()->numberMode, 3);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_NumberSize")->setValue(33);
        QCOMPARE(chart()->numberSize, 33);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_BoderPix")->setValue(7);
        QCOMPARE(chart()->borderWidth, 7);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_Radius")->setValue(150);
        QCOMPARE(chart()->circleRadius, 150);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_OutlinePix")->setValue(3);
        QCOMPARE(chart()->circleWidth, 3);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_diagonal")->setValue(4);
        QCOMPARE(chart()->diagonalWidth, 4);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_LogoX")->setValue(12);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_LogoY")->setValue(34);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_LogoScale")->setValue(25);
        LedTestWidgets::child<QSpinBox>(page, "spinBoxLogoA")->setValue(60);
        // The extra parentheses keep the list together: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE(
            (QList<int>{chart()->logoX, chart()->logoY, chart()->logoScale, chart()->logoOpacity}),
            (QList<int>{12, 34, 25, 60}));
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_LogoLetter")->setText("B7");
        QCOMPARE(chart()->letterText, QString("B7"));
        LedTestWidgets::child<QSpinBox>(page, "spinBox_LetterSize")->setValue(300);
        QCOMPARE(chart()->letterSize, 300);
        LedTestWidgets::child<QLineEdit>(page, "lineEdit_curName")->setText("Crew");
        QCOMPARE(chart()->customText, QString("Crew"));
        LedTestWidgets::child<QSpinBox>(page, "spinBox_curSize")->setValue(40);
        QCOMPARE(chart()->customSize, 40);
        LedTestWidgets::child<QSpinBox>(page, "spinBox_ScreenSize")->setValue(20);
        QCOMPARE(chart()->infoSize, 20);

        // Pairs a check box's object name with a pointer to the bool it controls, so one loop can
        // cover them. A further check box needs just one more entry in the list below.
        struct Box
        {
            const char *name;
            bool drawTestChart::*field;
        };
        for (const Box &box : {Box{"checkBox_ColRowVisible", &drawTestChart::gridVisible},
                               Box{"checkBox_NumberYes", &drawTestChart::showNumbers},
                               Box{"checkBox_CircleVisible", &drawTestChart::circleVisible},
                               Box{"checkBox_diagonalVisible", &drawTestChart::diagonalVisible},
                               Box{"checkBox_LogoHide", &drawTestChart::logoVisible},
                               Box{"checkBox_HideScreen", &drawTestChart::showResolution},
                               Box{"checkBox_BoxNum", &drawTestChart::showBoxCount}})
        {
            auto *check = LedTestWidgets::child<QCheckBox>(page, box.name);
            // The starting state is read, not assumed. If before is true, the first click must
            // give false and the second true, so the flag ends as it began and the next tests see
            // no change.
            const bool before = check->isChecked();
            check->click();
            QCOMPARE(chart()->*box.field, !before);
            check->click();
            QCOMPARE(chart()->*box.field, before);
        }

        // A page built later shows what the renderer holds.
        DecodeTestChart later;
        // The earlier page is still open here, so two pages share the renderer. The new one must
        // load 4, 80 and 3 from it instead of its own defaults.
        QCOMPARE(LedTestWidgets::child<QSpinBox>(later, "spinBox_Column")->value(), 4);
        QCOMPARE(LedTestWidgets::child<QLabel>(later, "label_22")->text(), QString("亮度80"));
        QCOMPARE(LedTestWidgets::child<QComboBox>(later, "comboBoxNumberMode")->currentIndex(), 3);
    }

    // Goes through modes 1, 4 and 3 and checks the hidden panels as well as the visible one.
    // widget_mode is the container for the checkerboard and gradient panels, so it has to be
    // visible for either to show. Ending on 3 puts the starting mode back.
    void modeButtonsSwitchPanels()
    {
        DecodeTestChart page;
        page.show();
        LedTestWidgets::child<QRadioButton>(page, "radioCheckerBoard")->click();
        QCOMPARE(chart()->mode, 1);
        QVERIFY(shown(page, "widget_mode"));
        QVERIFY(shown(page, "widget_CheckerBoard"));
        QVERIFY(!shown(page, "widget_Gradient"));
        QVERIFY(!shown(page, "widget"));
        LedTestWidgets::child<QRadioButton>(page, "radioGradient")->click();
        QCOMPARE(chart()->mode, 4);
        QVERIFY(!shown(page, "widget_CheckerBoard"));
        QVERIFY(shown(page, "widget_Gradient"));
        {
            // The inner block destroys this second page before the first one is used again.
            DecodeTestChart later; // starts in the renderer's mode
            later.show();
            QVERIFY(LedTestWidgets::child<QRadioButton>(later, "radioGradient")->isChecked());
            QVERIFY(shown(later, "widget_Gradient"));
        }
        LedTestWidgets::child<QRadioButton>(page, "radioColorBar")->click();
        QCOMPARE(chart()->mode, 3);
        QVERIFY(!shown(page, "widget_mode"));
        QVERIFY(shown(page, "widget"));
    }

    // Index 1 shows widget_3 in place of widget_Logo and index 0 swaps them back. The test ends on
    // 0, so later pages open with the logo controls.
    void logoModeSwapsTheControls()
    {
        DecodeTestChart page;
        page.show();
        LedTestWidgets::child<QComboBox>(page, "comboBox_LogoMode")->setCurrentIndex(1);
        QCOMPARE(chart()->logoMode, 1);
        QVERIFY(shown(page, "widget_3"));
        QVERIFY(!shown(page, "widget_Logo"));
        LedTestWidgets::child<QComboBox>(page, "comboBox_LogoMode")->setCurrentIndex(0);
        QCOMPARE(chart()->logoMode, 0);
        QVERIFY(!shown(page, "widget_3"));
        QVERIFY(shown(page, "widget_Logo"));
    }

    void colourButtons()
    {
        DecodeTestChart page;
        chooseColor(QColor(10, 20, 30));
        LedTestWidgets::child<QToolButton>(page, "toolButton_CircleCol")->click();
        QCOMPARE(chart()->circleColor, QColor(10, 20, 30));
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_CircleCol")->styleSheet(),
                 style(QColor(10, 20, 30)));
        // A cancelled dialog must leave the earlier pick, 10, 20, 30, in the renderer.
        cancelColor();
        LedTestWidgets::child<QToolButton>(page, "toolButton_CircleCol")->click();
        QCOMPARE(chart()->circleColor, QColor(10, 20, 30));

        chooseColor(QColor(200, 0, 0));
        LedTestWidgets::child<QToolButton>(page, "toolButton_LetterCol")->click();
        QCOMPARE(chart()->letterColor, QColor(200, 0, 0));
        chooseColor(QColor(0, 0, 200));
        // Called directly, not through a button. It sets plainColor and paints toolButton_addCol
        // in that colour, whereas a click on that button, tested in gradientColoursFollowTheStrip,
        // appends to the gradient list.
        page.OnBackgroundColorNormalClicked();
        QCOMPARE(chart()->plainColor, QColor(0, 0, 200));
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_addCol")->styleSheet(),
                 style(QColor(0, 0, 200)));
    }

    void gradientColoursFollowTheStrip()
    {
        // Set before the page is built, because the swatches are made from this list.
        chart()->gradientColors = {QColor("#ff557f"), QColor("#ffff00")};
        DecodeTestChart page;
        page.show();
        auto *strip = LedTestWidgets::child<QRollScene>(page, "frameGradients");

        // Changed after the page was built, so the dialog's preset shows that the plain colour is
        // read at the time of the click.
        chart()->plainColor = QColor(1, 2, 3);
        answer<QColorDialog>([](QColorDialog *d) {
            QCOMPARE(d->currentColor(), QColor(1, 2, 3)); // preset with the plain colour
            d->setCurrentColor(QColor(0, 128, 0));
            d->accept();
        });
        LedTestWidgets::child<QToolButton>(page, "toolButton_addCol")->click();
        QCOMPARE(chart()->gradientColors,
                 (QList<QColor>{QColor("#ff557f"), QColor("#ffff00"), QColor(0, 128, 0)}));
        QCOMPARE(strip->items().size(), 3);
        cancelColor();
        LedTestWidgets::child<QToolButton>(page, "toolButton_addCol")->click();
        QCOMPARE(chart()->gradientColors.size(), 3);

        // Pick the middle swatch and release Delete: its colour leaves the list.
        QTest::mouseClick(strip->items().at(1), Qt::LeftButton);
        // The mouse click selects the swatch and the key release, sent to the scroll area, removes
        // it. Of the three colours the one at index 1, #ffff00, goes, leaving #ff557f and the
        // added green in their order.
        QTest::keyRelease(strip->scrollArea(), Qt::Key_Delete);
        QCOMPARE(chart()->gradientColors, (QList<QColor>{QColor("#ff557f"), QColor(0, 128, 0)}));
        // Takes the first swatch afresh on each pass, since the previous one has been removed. The
        // loop ends only because a deletion takes the swatch out of the strip as well as its
        // colour out of the list.
        while (!strip->items().isEmpty())
        {
            QTest::mouseClick(strip->items().first(), Qt::LeftButton);
            QTest::keyRelease(strip->scrollArea(), Qt::Key_Delete);
        }
        QVERIFY(chart()->gradientColors.isEmpty());
        // The list is empty by now, so even index 0 lies outside it and the call must return
        // without touching it.
        page.onGradientColRemoved(0, QColor()); // out of range: nothing
        QVERIFY(chart()->gradientColors.isEmpty());
        // Puts two colours back so that pages built by later tests don't start with an empty
        // gradient.
        chart()->gradientColors = {QColor("#ff557f"), QColor("#ffff00")};
    }

    // Each row gives a mode number and the name it should lead to: a word for the mode, then
    // width, a capital X and height. Mode 9 has no word, so just the size is left.
    void suggestedNames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("checkerboard") << 1 << "棋盘格3840X2160";
        QTest::newRow("bars") << 3 << "色条3840X2160";
        QTest::newRow("colours") << 0 << "彩色模式3840X2160";
        QTest::newRow("plain") << 2 << "纯色模式3840X2160";
        QTest::newRow("fade") << 4 << "渐变3840X2160";
        QTest::newRow("unknown") << 9 << "3840X2160";
    }
    void suggestedNames()
    {
        QFETCH(int, mode);
        // suggestedFileName is static and takes what it needs as arguments, so neither a page nor
        // the renderer is involved. QTEST compares the result with the "name" column of the
        // current row.
        QTEST(DecodeTestChart::suggestedFileName(mode, 3840, 2160), "name");
    }

    void englishNames()
    {
        // Declared before the page, so it is destroyed after it and the translation is in place
        // for the page's whole life. It is local to this test, as the tests that follow expect
        // Chinese texts again.
        LedTestWidgets::English english;
        QVERIFY(english.isLoaded());
        const QString name = DecodeTestChart::suggestedFileName(1, 3840, 2160);
        DecodeTestChart page;
        QCOMPARE(name, QString("Checkerboard3840X2160"));
        QCOMPARE(LedTestWidgets::child<QToolButton>(page, "toolButton_Produce")->text(),
                 QString("Generate test picture"));
        QCOMPARE(LedTestWidgets::child<QComboBox>(page, "comboBoxNumberMode")->itemText(0),
                 QString("Alphabet"));
        // The label ends in the current brightness value, so just its first ten characters, the
        // length of "Brightness", are compared.
        QCOMPARE(LedTestWidgets::child<QLabel>(page, "label_22")->text().left(10),
                 QString("Brightness"));
    }

    void customTextFollowsTheLogin()
    {
        DecodeOperator *op = DecodeOperator::instance();
        // The account data goes in before the login state changes, so the company name is there
        // when the page asks for it.
        op->setAccountInfo(QJsonObject{{"company", "Stage Crew Ltd"}});
        op->setLoginState(true);
        DecodeTestChart page;
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_curName")->text(),
                 QString("Stage Crew Ltd"));
        QCOMPARE(chart()->customText, QString("Stage Crew Ltd"));
        // The page is still open at this point: the logout must change both its field and the
        // renderer back to the web address, without a new page.
        op->setLoginState(false);
        QCOMPARE(LedTestWidgets::child<QLineEdit>(page, "lineEdit_curName")->text(),
                 QString("https://vantrel.test"));
        QCOMPARE(chart()->customText, QString("https://vantrel.test"));
    }

    // The maker's web address stands whole in the custom-text field, from its start.
    void customTextIsShownWhole()
    {
        DecodeOperator *op = DecodeOperator::instance();
        // A logged-in operator would put the company name in the field instead of the address
        // being measured.
        op->setLoginState(false);
        op->settings()->setValue("Services/WebSiteUrl", "https://www.vantrel-example.com");
        DecodeTestChart page;
        page.resize(1280, 768);
        page.show();
        // The field gets its real width from the layout, so measuring waits until the window is up
        // at its set size.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *field = LedTestWidgets::child<QLineEdit>(page, "lineEdit_curName");
        QCOMPARE(field->text(), QString("https://www.vantrel-example.com"));
        QStyleOptionFrame option;
        option.initFrom(field);
        // Asks the style for the area inside the frame, since the widget's full width would count
        // the border as room for text.
        const QRect inner =
            field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        const int needed = field->fontMetrics().horizontalAdvance(field->text());
        // Keeps 4 pixels in reserve: an inner width of 200 passes with text up to 196 pixels wide.
        // On failure the message gives both widths.
        QVERIFY2(needed <= inner.width() - 4,
                 qPrintable(QString("text %1 px, field %2 px").arg(needed).arg(inner.width())));
        // QLineEdit scrolls to keep its cursor in view, and setText() leaves the cursor at the
        // end. At position 0 the address shows from its beginning even where the field is too
        // narrow.
        QCOMPARE(field->cursorPosition(), 0);
        // Restores the address set in initTestCase, as the settings outlast this test.
        op->settings()->setValue("Services/WebSiteUrl", "https://vantrel.test");
    }

    void savingWritesTheLastPainting()
    {
        // Set before the page is built and painted, so that the preview is drawn at 320 by 180 in
        // checkerboard mode. The expected file name and image size both follow from these values.
        chart()->width = 320;
        chart()->height = 180;
        chart()->mode = 1;
        MessageCatcher messages;
        DecodeTestChart page;
        // The picture to save comes from the preview's last painting, so the page has to be
        // painted before the button is clicked.
        QVERIFY(showPainted(page));
        QVERIFY(
            !LedTestWidgets::child<PriviewWidget>(page, "widget_Priview")->lastPixmap().isNull());

        const QString path = env->path("chart.png");
        answer<QFileDialog>([path](QFileDialog *d) {
            QCOMPARE(d->windowTitle(), QString("选择图像"));
            // Read before selectFile() replaces the proposal, but checked after accept(): a
            // failing QVERIFY returns from the lambda at once, and the dialog would then stay open
            // and block the click. endsWith() is used because selectedFiles() gives full paths.
            const bool proposed = d->selectedFiles().value(0).endsWith("棋盘格320X180.png");
            d->selectFile(path);
            static_cast<QDialog *>(d)->accept();
            QVERIFY(proposed);
        });
        LedTestWidgets::child<QToolButton>(page, "toolButton_Produce")->click();
        // An image that fails to load has size 0 by 0, so the size check also covers a file that
        // is absent or unreadable. The size is the renderer's, not that of the 900 by 600 page.
        QImage saved(path);
        QCOMPARE(saved.size(), QSize(320, 180));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QString("保存成功！"));

        // A cancelled dialog saves nothing.
        answer<QFileDialog>([](QFileDialog *d) { d->reject(); });
        LedTestWidgets::child<QToolButton>(page, "toolButton_Produce")->click();
        // Still 1: the count from the first save hasn't grown, so cancelling brings up no message
        // either.
        QCOMPARE(messages.count(), 1);
    }

    // The proposed name saves as it stands; a name typed without a suffix gets one.
    void proposedAndTypedNamesSave_data()
    {
        // The columns are the text to type, the one file that should then exist, and the format
        // its data should have. QImageReader reports "jpeg" for a .jpg file, hence the different
        // spelling in the last row.
        QTest::addColumn<QString>("typed"); // empty: accept the proposal
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("proposed") << QString() << "棋盘格320X180.png" << QByteArray("png");
        QTest::newRow("typed without suffix") << "typed"
                                              << "typed.png" << QByteArray("png");
        QTest::newRow("typed png") << "typed2.png"
                                   << "typed2.png" << QByteArray("png");
        QTest::newRow("typed bmp") << "typed.bmp"
                                   << "typed.bmp" << QByteArray("bmp");
        QTest::newRow("typed jpg") << "typed.jpg"
                                   << "typed.jpg" << QByteArray("jpeg");
    }
    void proposedAndTypedNamesSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        chart()->width = 320;
        chart()->height = 180;
        chart()->mode = 1;
        MessageCatcher messages;
        DecodeTestChart page;
        QVERIFY(showPainted(page));

        // Each row gets its own folder, named after its tag, so the listing further down can't
        // pick up files saved by another row.
        const QString folder = env->path("saves/" + QString(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        QString proposed;
        // Capturing by reference works here because the lambda runs during the click below, while
        // these locals are still alive. It also lets the proposed name be carried out and checked
        // once the dialog has closed.
        answer<QFileDialog>([&](QFileDialog *d) {
            // This is the object name of the name field in Qt's own widget-based file dialog; a
            // native dialog has no such child.
            auto *name = d->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(name);
            proposed = name->text();
            // Changes the folder but keeps the name in the field, so in the "proposed" row the
            // suggestion is saved unchanged into this row's folder.
            d->setDirectory(folder);
            if (!typed.isEmpty())
                name->setText(typed);
            static_cast<QDialog *>(d)->accept();
        });
        LedTestWidgets::child<QToolButton>(page, "toolButton_Produce")->click();
        QCOMPARE(proposed, QString("棋盘格320X180.png"));
        // Comparing the whole listing shows that exactly one file was written: "typed" must give
        // typed.png without a second file lacking the suffix.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{file});
        QImageReader reader(folder + "/" + file);
        // The format is worked out from the file's data, so a PNG saved under the name typed.bmp
        // would fail here.
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.read().size(), QSize(320, 180));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QString("保存成功！"));
    }

    // Covers three outcomes: a readable picture replaces the logo, an unreadable one clears it,
    // and a cancelled dialog leaves it alone.
    void logoImport()
    {
        DecodeTestChart page;
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        const QString path = env->path("logo.png");
        QVERIFY(logo.save(path));
        chooseFile(path);
        LedTestWidgets::child<QToolButton>(page, "toolButton_ImportLogo")->click();
        QCOMPARE(chart()->logoImage.size(), QSize(40, 20));

        // The name ends in .png but the content is plain text, so the file can be selected and yet
        // fails to load. The 40 by 20 logo from before must not survive.
        const QString bad = env->writeFile("bad.png", "not a picture");
        chooseFile(bad);
        LedTestWidgets::child<QToolButton>(page, "toolButton_ImportLogo")->click();
        QVERIFY(chart()->logoImage.isNull());

        // The failed import left a null logo, which a cancel couldn't visibly preserve. An 8 by 8
        // pixmap gives the check something to find; just its size matters, so it isn't filled.
        chart()->logoImage = QPixmap(8, 8);
        answer<QFileDialog>([](QFileDialog *d) { d->reject(); });
        LedTestWidgets::child<QToolButton>(page, "toolButton_ImportLogo")->click();
        QCOMPARE(chart()->logoImage.size(), QSize(8, 8));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestDecodeTestChart)
#include "test_DecodeTestChart.moc"

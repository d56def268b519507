/*
 * Drives the device settings dialog through its named child widgets and compares what it shows
 * with the values DecodeOperator keeps in its settings. One DecodeOperator instance serves the
 * whole run, so init() restores the language and removes both stored keys before each test or data
 * row. A test that needs a stored value writes it before it builds the dialog, because the fields
 * are read straight after construction. Closing and storing are checked as separate steps: the
 * tests call saveDeviceParas() themselves and then read the values back.
 */
#include "DecodeOperator.h"
#include "DeviceSettings.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestDeviceSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    static DecodeOperator *op() { return DecodeOperator::instance(); }
    static QLineEdit *backRack(DeviceSettings &d)
    {
        return d.findChild<QLineEdit *>("lineEdit_backrack");
    }
    static QRadioButton *large(DeviceSettings &d)
    {
        return d.findChild<QRadioButton *>("radioButton_3");
    }
    static QRadioButton *small(DeviceSettings &d)
    {
        return d.findChild<QRadioButton *>("radioButton_4");
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        // Fetched only once the TestEnv exists, so that whatever instance() sets up finds the
        // environment in place; keep this order.
        op();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        op()->setLanguage(DecodeOperator::Chinese);
        // The keys are removed, not emptied, since a missing key is the first-use state that
        // firstUseShowsDefaults() relies on.
        op()->settings()->remove("DevParas1");
        op()->settings()->remove("DevParas2");
    }

    void firstUseShowsDefaults()
    {
        DeviceSettings d;
        QCOMPARE(d.windowTitle(), QString("设备配置"));
        // findChild() searches descendants only, so the null result and the name check below
        // together place the name on the dialog.
        QCOMPARE(d.findChild<QWidget *>("DeviceSetting"), nullptr); // the dialog itself
        QCOMPARE(d.objectName(), QString("DeviceSetting"));
        QCOMPARE(backRack(d)->text(), QString("75"));
        QVERIFY(large(d)->isChecked());
        QVERIFY(!small(d)->isChecked());
        QCOMPARE(d.findChild<QLabel *>("label")->text(), QString("背架(CM)："));
        QCOMPARE(d.findChild<QLabel *>("label_2")->text(), QString("发送卡："));
        QCOMPARE(d.findChild<QPushButton *>("pushButton")->text(), QString("确定"));
        QCOMPARE(d.findChild<QPushButton *>("pushButton_2")->text(), QString("退出"));
    }

    void storedCardKindChoosesTheButton_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("smallChecked");
        QTest::newRow("small") << "小发送卡(130w)" << true;
        QTest::newRow("large") << "大发送卡(230w)" << false;
        // Without "(130w)" the text does not count as the small card: the whole string has to
        // match, otherwise the large button is checked.
        QTest::newRow("other text") << "小发送卡" << false;
        QTest::newRow("empty") << "" << false;
    }

    void storedCardKindChoosesTheButton()
    {
        QFETCH(QString, stored);
        QFETCH(bool, smallChecked);
        op()->setDevParas2(stored);
        DeviceSettings d;
        QCOMPARE(small(d)->isChecked(), smallChecked);
        QCOMPARE(large(d)->isChecked(), !smallChecked);
    }

    void storedBackRackIsShown()
    {
        op()->setDevParas1("120");
        {
            DeviceSettings d;
            QCOMPARE(backRack(d)->text(), QString("120"));
        }
        // An empty stored value is treated like a missing key and shows the default 75.
        op()->setDevParas1("");
        DeviceSettings d;
        QCOMPARE(backRack(d)->text(), QString("75"));
    }

    void buttonsAreExclusive()
    {
        DeviceSettings d;
        small(d)->click();
        QVERIFY(small(d)->isChecked());
        QVERIFY(!large(d)->isChecked());
        large(d)->click();
        QVERIFY(!small(d)->isChecked());
    }

    void typingIsLimited_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // The fifth key is dropped, so at most four characters fit.
        QTest::newRow("five digits") << "12345"
                                     << "1234";
        // The refused sign does not block the digit typed after it.
        QTest::newRow("sign") << "-5"
                              << "5";
        QTest::newRow("letter") << "a9"
                                << "9";
        QTest::newRow("zero") << "0"
                              << "0";
        // Keys are filtered one by one, not by the resulting value, so 1001 stays in the field and
        // is stored.
        QTest::newRow("above range") << "1001"
                                     << "1001";
        QTest::newRow("in range") << "250"
                                  << "250";
    }

    void typingIsLimited()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        DeviceSettings d;
        backRack(d)->clear();
        // Real key events are needed here: QLineEdit does not apply a validator to text set with
        // setText().
        QTest::keyClicks(backRack(d), keys);
        QCOMPARE(backRack(d)->text(), shown);

        // Whatever stands in the field when OK is pressed is stored as such.
        QTest::mouseClick(d.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        d.saveDeviceParas();
        QCOMPARE(op()->devParas1(), shown);
        QCOMPARE(op()->devParas2(), QString("大发送卡(230w)"));
    }

    void emptyFieldIsStoredEmpty()
    {
        DeviceSettings d;
        backRack(d)->clear();
        d.saveDeviceParas();
        // toString() is also empty for a missing key, so the contains() check below is what proves
        // that an empty value was written.
        QCOMPARE(op()->settings()->value("DevParas1").toString(), QString());
        QVERIFY(op()->settings()->contains("DevParas1"));
    }

    void smallCardUnderEnglishStoresTheChineseText()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        op()->setLanguage(DecodeOperator::English);
        DeviceSettings d;
        QCOMPARE(d.windowTitle(), QString("Configuration"));
        QCOMPARE(d.findChild<QLabel *>("label")->text(), QString("Back rack(CM):"));
        QCOMPARE(small(d)->text(), QString("Small (130 w)"));
        QCOMPARE(large(d)->text(), QString("Large (230 w)"));
        QCOMPARE(d.findChild<QPushButton *>("pushButton_2")->text(), QString("Exit"));
        small(d)->click();
        d.findChild<QPushButton *>("pushButton")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        d.saveDeviceParas();
        QCoreApplication::removeTranslator(&translator);
        // The stored text stays Chinese whatever the button says, which lets a dialog in either
        // language recognise it again.
        QCOMPARE(op()->devParas2(), QString("小发送卡(130w)"));
        QCOMPARE(op()->devParas1(), QString("75"));
    }

    void exitStoresNothing()
    {
        op()->setDevParas1("80");
        op()->setDevParas2("大发送卡(230w)");
        DeviceSettings d;
        // Shown first because a dialog that was never shown is not visible anyway. Rejected is
        // also the initial result(), so the visibility check is the real proof that the button
        // closed it.
        d.show();
        backRack(d)->setText("99");
        small(d)->click();
        QTest::mouseClick(d.findChild<QPushButton *>("pushButton_2"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(op()->devParas1(), QString("80"));
        QCOMPARE(op()->devParas2(), QString("大发送卡(230w)"));
    }
};

// Creates the application object before the tests run, which widgets require. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDeviceSettings)
#include "test_DeviceSettings.moc"

/*
 * Drives the product entry dialog as a user would: fill in fields, click Import, then look at the
 * message box and at the JSON table on disk. The table is an object that maps a vendor name to an
 * array of products. init() removes it before each test, so every case starts without a table and
 * prepares the one it needs. A MessageCatcher is created before Import is clicked, so that it can
 * record the message. Success means one message and a changed table; a failure shows no message
 * and leaves the table as it was.
 */
#include "DecodeLEDImport.h"
#include "DecodeOperator.h"
#include "FileSizeLimit.h"
#include "LedTestFiles.h"
#include "LedProductTable.h"
#include "MessageCatcher.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A missing file, broken JSON or a top-level array all give an empty object, so callers see no
// vendors rather than an error.
QJsonObject tableObject(const QString &path)
{
    return QJsonDocument::fromJson(LedTestFiles::read(path)).object();
}

// Object names as the form uses them, including the last one, which has no underscore.
const QStringList kEdits = {
    "lineEdit_VenderName", "lineEdit_ProduceName", "lineEdit_PixDistance", "lineEdit_PixDensity",
    "lineEdit_LED",        "lineEdit_PixX",        "lineEdit_PixY",        "lineEdit_AngleH",
    "lineEdit_AngleV",     "lineEdit_Nits",        "lineEdit_Scan",        "lineEdit_Gray",
    "lineEdit_HZ",         "lineEdit_ModuleW",     "lineEdit_ModuleH",     "lineEdit_ModuleV",
    "lineEdit_BoxW",       "lineEdit_BoxH",        "lineEdit_BoxV",        "lineEdit_BoxType",
    "lineEdit_BoxWeight",  "lineEdit_V",           "lineEdit_AvePower",    "lineEditMaxPower"};

} // namespace

// The slots share only the environment and the table path; everything else is built anew in each
// test, so they do not depend on each other's order.
class TestDecodeLEDImport : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(), so it outlasts the single
    // tests.
    std::unique_ptr<TestEnv> env;
    QString table;

    static void type(DecodeLEDImport &dlg, const QString &edit, const QString &text)
    {
        auto *e = dlg.findChild<QLineEdit *>(edit);
        // A failure here returns from this helper only. The test is marked as failed, but its slot
        // carries on.
        QVERIFY2(e, qPrintable(edit));
        e->setText(text);
    }
    static void import(DecodeLEDImport &dlg)
    {
        // The click is handled before mouseClick() returns, so the caller can check the message
        // and the table on its next line.
        QTest::mouseClick(dlg.findChild<QToolButton *>("toolButton_Import"), Qt::LeftButton);
    }
    // The only product of the vendor that the last entry added.
    QJsonObject lastOf(const QString &vendor) const
    {
        // Reads the file again on each call, so it sees what was really saved. An unknown vendor
        // gives an empty object.
        const QJsonArray a = tableObject(table).value(vendor).toArray();
        return a.isEmpty() ? QJsonObject() : a.last().toObject();
    }

private slots:
    void initTestCase()
    {
        // The environment comes first; the operator and the table path are asked for only once it
        // is there.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        DecodeOperator::instance();
        table = LedProductTable::writableTablePath();
    }
    void cleanupTestCase() { env.reset(); }
    void init()
    {
        // englishInterfaceWritesTheChineseTable() leaves the language on English, so it is set
        // back before each test and each data row.
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
        // The path may hold a file or, after unreadableTableShowsNothing(), a folder. remove()
        // deals with the file and removeRecursively() with the folder.
        QFile::remove(table);
        QDir(table).removeRecursively();
    }

    void formHasItsFieldsAndTexts()
    {
        DecodeLEDImport dlg;
        QCOMPARE(dlg.windowTitle(), QString("录入"));
        for (const QString &name : kEdits)
        {
            auto *e = dlg.findChild<QLineEdit *>(name);
            QVERIFY2(e, qPrintable(name));
            // The form accepts free text: without validator and mask, any conversion happens on
            // import, as fieldsAreConverted() shows.
            QVERIFY(!e->validator());
            QVERIFY(e->inputMask().isEmpty());
            QVERIFY(e->placeholderText().isEmpty());
        }
        QCOMPARE(dlg.findChild<QToolButton *>("toolButton_Import")->text(), QString("录入"));
        QCOMPARE(dlg.findChild<QToolButton *>("toolButton_Close")->text(), QString("关闭"));
        QStringList labels;
        for (QLabel *l : dlg.findChildren<QLabel *>())
            labels << l->text();
        for (const char *t :
             {"厂家名称：", "像素密度(点/平方米)：", "例:(110/220)", "最大功耗(W/平方)："})
            QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
    }

    void allFieldsEmptyFilesZerosUnderTheEmptyVendor()
    {
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        import(dlg);
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QString("提示"));
        QCOMPARE(catcher.last().text, QString("录入成功"));
        QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(catcher.last().icon, QMessageBox::Information);
        QCOMPARE(catcher.last().parent, &dlg);

        const QJsonObject t = tableObject(table);
        // There was no table file, so the built-in vendors were filed first and the new entry
        // joined them. The keys come back sorted, with the empty name in front.
        QCOMPARE(t.keys(), QStringList({"", "光祥", "德彩", "雷凌"}));
        const QJsonObject p = lastOf("");
        // Four joined sizes, five texts and eight numbers, each checked below. The form has more
        // fields than that because sizes and angles are put together from two or three of them.
        QCOMPARE(p.size(), 17);
        QCOMPARE(p.value("面板分辨率"), QJsonValue("0X0"));
        QCOMPARE(p.value("可视角度"), QJsonValue("0X0"));
        QCOMPARE(p.value("模组尺寸"), QJsonValue("0X0X0"));
        QCOMPARE(p.value("箱体尺寸"), QJsonValue("0X0X0"));
        for (const char *k : {"产品名称", "Led灯管", "整屏亮度", "箱体类型", "工作电压"})
            QCOMPARE(p.value(QString::fromUtf8(k)), QJsonValue(""));
        for (const char *k : {"像素点间距", "像素密度", "扫描方式", "灰度等级", "刷新频率",
                              "箱体重量", "平均功耗", "最大功耗"})
        {
            QVERIFY(p.value(QString::fromUtf8(k)).isDouble());
            QCOMPARE(p.value(QString::fromUtf8(k)).toDouble(), 0.0);
        }
        // The dialog stays open with the form as it was.
        QCOMPARE(dlg.findChild<QLineEdit *>("lineEdit_VenderName")->text(), QString());
    }

    void knownVendorGetsTheProductAppended()
    {
        // Creates the table up front, so that there is a state to compare with; the dialog would
        // otherwise create it only on import.
        QVERIFY(LedProductTable::ensureWritableTable());
        const QJsonObject before = tableObject(table);
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        type(dlg, "lineEdit_VenderName", "德彩");
        type(dlg, "lineEdit_ProduceName", "  D-999 ");
        type(dlg, "lineEdit_V", "220");
        import(dlg);
        QCOMPARE(catcher.count(), 1);
        const QJsonObject after = tableObject(table);
        QCOMPARE(after.keys(), before.keys());
        const QJsonArray list = after.value("德彩").toArray();
        // The four products already filed for this vendor plus the new one, which must be last.
        // The loop then shows that the old ones kept their content and order.
        QCOMPARE(list.size(), 5);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(list.at(i), before.value("德彩").toArray().at(i));
        // Texts are stored as typed: the spaces around the name stay, and the voltage 220 remains
        // a text.
        QCOMPARE(list.at(4).toObject().value("产品名称"), QJsonValue("  D-999 "));
        QCOMPARE(list.at(4).toObject().value("工作电压"), QJsonValue("220"));
        QCOMPARE(after.value("光祥"), before.value("光祥"));
        QCOMPARE(after.value("雷凌"), before.value("雷凌"));

        // The same product twice is filed twice.
        import(dlg);
        QCOMPARE(tableObject(table).value("德彩").toArray().size(), 6);
    }

    void emptyTableFileGetsOneVendor()
    {
        // With the table removed, its folder may not exist yet, and write() does not create one.
        QVERIFY(QDir().mkpath(QFileInfo(table).absolutePath()));
        QVERIFY(LedTestFiles::write(table, QByteArray()));
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        type(dlg, "lineEdit_VenderName", "新厂");
        import(dlg);
        QCOMPARE(catcher.count(), 1);
        const QJsonObject t = tableObject(table);
        // An existing but empty file is not refilled with the built-in vendors, unlike a missing
        // one.
        QCOMPARE(t.keys(), QStringList({"新厂"}));
        QCOMPARE(t.value("新厂").toArray().size(), 1);
    }

    void fieldsAreConverted_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        // Holds the JSON type as well as the value, as a number and a text with the same digits
        // must be told apart.
        QTest::addColumn<QJsonValue>("stored");

        // A comma does not parse as a decimal point, so the whole entry becomes 0 instead of 3 or
        // 3.91.
        QTest::newRow("decimal comma") << "lineEdit_PixDistance"
                                       << "3,91"
                                       << "像素点间距" << QJsonValue(0.0);
        // The number passes through a float, and 3.91 widened back to double reads
        // 3.9100000858306885.
        QTest::newRow("pitch single precision") << "lineEdit_PixDistance"
                                                << "3.91"
                                                << "像素点间距" << QJsonValue(3.9100000858306885);
        QTest::newRow("weight single precision") << "lineEdit_BoxWeight"
                                                 << "6.8"
                                                 << "箱体重量" << QJsonValue(6.8000001907348633);
        QTest::newRow("density truncated") << "lineEdit_PixDensity"
                                           << "65536.9"
                                           << "像素密度" << QJsonValue(65536);
        // Truncation goes towards zero: -2.5 becomes -2, not -3.
        QTest::newRow("density negative truncated") << "lineEdit_PixDensity"
                                                    << "-2.5"
                                                    << "像素密度" << QJsonValue(-2);
        // Leading digits do not rescue a bad entry: 16a gives 0, not 16.
        QTest::newRow("scan not a number") << "lineEdit_Scan"
                                           << "16a"
                                           << "扫描方式" << QJsonValue(0);
        QTest::newRow("refresh") << "lineEdit_HZ"
                                 << "3840"
                                 << "刷新频率" << QJsonValue(3840);
        // The test also types 250 into the second module field for this row, so only the third
        // part falls back to 0.
        QTest::newRow("module third empty") << "lineEdit_ModuleW"
                                            << "250"
                                            << "模组尺寸" << QJsonValue("250X250X0");
        QTest::newRow("box negative keeps sign") << "lineEdit_BoxW"
                                                 << "-500"
                                                 << "箱体尺寸" << QJsonValue("-500X0X0");
        // Parts of a size are converted to numbers and printed again, which turns 0500 into 500.
        QTest::newRow("box leading zeros dropped") << "lineEdit_BoxW"
                                                   << "0500"
                                                   << "箱体尺寸" << QJsonValue("500X0X0");
        QTest::newRow("angle") << "lineEdit_AngleH"
                               << "110"
                               << "可视角度" << QJsonValue("110X0");
        QTest::newRow("nits as typed") << "lineEdit_Nits"
                                       << "800-1000"
                                       << "整屏亮度" << QJsonValue("800-1000");
        QTest::newRow("max power") << "lineEditMaxPower"
                                   << "720"
                                   << "最大功耗" << QJsonValue(720.0);
    }

    void fieldsAreConverted()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        // No built-in vendor has this name, so lastOf() finds just the product filed here.
        type(dlg, "lineEdit_VenderName", "T");
        type(dlg, edit, typed);
        if (edit == "lineEdit_ModuleW")
            type(dlg, "lineEdit_ModuleH", "250");
        import(dlg);
        QCOMPARE(catcher.count(), 1);
        const QJsonValue v = lastOf("T").value(key);
        QCOMPARE(v.type(), stored.type());
        if (v.isDouble())
            QCOMPARE(v.toDouble(), stored.toDouble());
        else
            QCOMPARE(v, stored);
    }

    void englishInterfaceWritesTheChineseTable()
    {
        DecodeOperator::instance()->setLanguage(DecodeOperator::English);
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        type(dlg, "lineEdit_VenderName", "Acme");
        import(dlg);
        QCOMPARE(catcher.count(), 1);
        // The new vendor lands beside the Chinese ones, although the interface is English.
        QCOMPARE(tableObject(table).keys(), QStringList({"Acme", "光祥", "德彩", "雷凌"}));
        LedProductTable::ProductMap english;
        LedProductTable::loadProductTable(english);
        // With English set, the product list is loaded without the vendor just filed.
        QVERIFY(!english.contains("Acme"));
        for (auto &list : english)
            qDeleteAll(list);
    }

    void englishTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        // Must be installed before the dialog is built for its texts to come out in English. The
        // operator's language stays Chinese here, so the translator alone accounts for them.
        QCoreApplication::installTranslator(&translator);
        MessageCatcher catcher;
        {
            // The inner block destroys the dialog before the translator is removed, so it does not
            // see the texts change back.
            DecodeLEDImport dlg;
            QCOMPARE(dlg.windowTitle(), QString("Entering"));
            QCOMPARE(dlg.findChild<QToolButton *>("toolButton_Import")->text(),
                     QString("Entering"));
            QCOMPARE(dlg.findChild<QToolButton *>("toolButton_Close")->text(), QString("Close"));
            QStringList labels;
            for (QLabel *l : dlg.findChildren<QLabel *>())
                labels << l->text();
            for (const char *t : {"Manufacturer name:", "Pixel density(point/m2):", "Eg:(110/220)",
                                  "Max power consumption(W/Square):", "X", "H", "V"})
                QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
            import(dlg);
        }
        QCoreApplication::removeTranslator(&translator);
        // Still valid after the translator is gone, as the message was recorded while it was
        // installed.
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QString("Hint"));
        QCOMPARE(catcher.last().text, QString("Entering Success"));
    }

    void unreadableTableShowsNothing()
    {
        // A folder where the table should be: it cannot be opened.
        QVERIFY(QDir().mkpath(table));
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        import(dlg);
        QCOMPARE(catcher.count(), 0);
        // The folder must not have been replaced by a new table file.
        QVERIFY(QFileInfo(table).isDir());
    }

    void malformedTableIsLeftAlone()
    {
        QVERIFY(QDir().mkpath(QFileInfo(table).absolutePath()));
        // Valid JSON, but an array where an object of vendors is expected. The bytes are compared
        // afterwards, so even a reformatted file would be noticed.
        QVERIFY(LedTestFiles::write(table, "[1, 2]"));
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        import(dlg);
        QCOMPARE(catcher.count(), 0);
        QCOMPARE(LedTestFiles::read(table), QByteArray("[1, 2]"));
    }

    void failedWriteShowsNothingAndKeepsTheTable()
    {
        QVERIFY(LedProductTable::ensureWritableTable());
        const QByteArray before = LedTestFiles::read(table);
        MessageCatcher catcher;
        DecodeLEDImport dlg;
        type(dlg, "lineEdit_VenderName", "德彩");
        {
            // The limit holds for the whole process, so it covers just the import and is lifted
            // before the checks. The table is expected to need more than 1024 bytes, which makes
            // saving it fail.
            FileSizeLimit limit(1024);
            // Without the limit in force the save would succeed and the test would prove nothing.
            QVERIFY(limit.ok());
            import(dlg);
        }
        QCOMPARE(catcher.count(), 0);
        QCOMPARE(LedTestFiles::read(table), before);
    }

    void closeButtonClosesTheDialog()
    {
        DecodeLEDImport dlg;
        // The dialog has to be visible first, or the check after the click would pass without any
        // effect of the button.
        dlg.show();
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.findChild<QToolButton *>("toolButton_Close"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }
};

// Widgets need a full application object, which this macro creates before running the tests.
QTEST_MAIN(TestDecodeLEDImport)
#include "test_DecodeLEDImport.moc"

/*
 * Checks how the LED product table is found, parsed, loaded and extended. Before each test the
 * language is set to Chinese and the writable table is deleted, so a test starts either from the
 * built-in resource or from bytes it writes itself. It then calls LedProductTable and compares the
 * resulting vendor map, a single record, or the bytes left on disk. The test environment has to
 * exist before the table path is asked for, because the path is expected to lie inside it.
 */
#include "DecodeLedData.h"
#include "DecodeOperator.h"
#include "FileSizeLimit.h"
#include "LedTestFiles.h"
#include "LedProductTable.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Malformed bytes and a top level that is not an object both come back as an empty object, so a
// caller cannot tell these cases apart from "{}".
QJsonObject parseObject(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// Owns the records that loadProductTable() puts into the map as raw pointers without a parent.
// Because the deletion sits in a destructor, it also runs when a failing QVERIFY or QCOMPARE
// returns early from the test.
struct Products
{
    LedProductTable::ProductMap map;
    ~Products()
    {
        // Records fetched through map.value() are the same objects as in the map, so such a
        // pointer must not be used once this has run.
        for (auto &list : map)
            qDeleteAll(list);
    }
};

} // namespace

class TestDecodeLedData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    QString table;

    // Raw bytes, not parsed JSON, so that a seeded table can be compared with the resource down to
    // its white space.
    QByteArray builtInChinese() const
    {
        return LedTestFiles::read(LedProductTable::chineseResource());
    }

private slots:
    void initTestCase()
    {
        // The environment comes first: the singleton and the path lookup below must already see
        // its directories.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
        DecodeOperator::instance();
        table = LedProductTable::writableTablePath();
        // init() deletes the file at this path before each test. This check stops the run if the
        // path points outside the test's own data directory, since Qt Test runs no test function
        // after a failed initTestCase().
        QVERIFY(table.startsWith(env->dataDir()));
    }
    void cleanupTestCase() { env.reset(); }
    // Qt Test calls this before each test function and again before each data row. The language
    // lives in a singleton, so without the reset the English test would affect the tests after it.
    // The result of the removal is ignored because the table may not exist yet.
    void init()
    {
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
        QFile::remove(table);
    }

    // With no writable table present, loading first creates one and then reads it.
    void chineseTableIsSeededAndLoaded()
    {
        Products p;
        LedProductTable::loadProductTable(p.map);
        // Keys are expected in ascending code point order: U+5149, U+5FB7, U+96F7.
        QCOMPARE(p.map.keys(), QStringList({"光祥", "德彩", "雷凌"}));
        QCOMPARE(p.map.value("光祥").size(), 2);
        QCOMPARE(p.map.value("德彩").size(), 4);
        QCOMPARE(p.map.value("雷凌").size(), 2);
        // Byte equality means that seeding copies the resource and does not write it out again
        // through the JSON classes.
        QCOMPARE(LedTestFiles::read(table), builtInChinese());

        const DecodeLedData *d = p.map.value("德彩").at(2);
        QCOMPARE(d->produceName, QString("D-480"));
        QCOMPARE(d->pixX, 104);
        QCOMPARE(d->pixY, 52);
        QCOMPARE(d->moduleW, 500);
        QCOMPARE(d->moduleH, 250);
        QCOMPARE(d->moduleV, 0);
        QCOMPARE(d->boxW, 500);
        QCOMPARE(d->boxH, 1000);
        QCOMPARE(d->boxV, 67);
        // 11.5 is exact in binary, so a plain literal does here, unlike for pixDistance below.
        QCOMPARE(d->boxWeight, 11.5);
        QCOMPARE(d->scan, 13);
        QCOMPARE(d->hz, 3840);
        // The expected value goes through float on purpose. For example 3.91f widens to
        // 3.9100000858306885, which is about 2e-8 away from 3.91 in relative terms, while QCOMPARE
        // on doubles allows only about 1e-12.
        QCOMPARE(d->pixDistance, double(4.81f));
        QCOMPARE(d->pixDensity, 43264);
        QCOMPARE(d->gray, 14);
        QCOMPARE(d->angleH, 140);
        QCOMPARE(d->angleV, 140);
        QCOMPARE(d->nits, QString("3500"));
        QCOMPARE(d->boxType, QString("压铸铝"));
        QCOMPARE(d->voltage, QString("110/220"));
        QCOMPARE(d->avePower, 215.0);
        QCOMPARE(d->maxPower, 640.0);
        // The vendor is known from the map key alone; loading leaves the name in the record empty.
        QVERIFY(d->venderName.isEmpty());
        QVERIFY(!d->parent());

        const DecodeLedData *w = p.map.value("光祥").at(0);
        QCOMPARE(w->produceName, QString("W3.91"));
        QCOMPARE(w->pixDistance, double(3.91f));
        QCOMPARE(w->boxWeight, double(6.8f));
        QCOMPARE(p.map.value("雷凌").at(1)->pixDistance, double(4.8f));
        QCOMPARE(p.map.value("光祥").at(1)->pixDistance, double(2.61f));
        QCOMPARE(p.map.value("德彩").at(3)->pixDistance, double(2.976f));
    }

    // The table written here is a decoy: if it were read, the only key would be "x".
    void englishTableComesFromTheResource()
    {
        // The writable copy belongs to the Chinese interface only.
        QVERIFY(LedTestFiles::write(table, "{\"x\": []}"));
        DecodeOperator::instance()->setLanguage(DecodeOperator::English);
        Products p;
        LedProductTable::loadProductTable(p.map);
        QCOMPARE(p.map.keys(), QStringList({"Dicolor LED", "GLOSHINE", "LightLink"}));
        QCOMPARE(p.map.value("Dicolor LED").size(), 4);
        QCOMPARE(p.map.value("GLOSHINE").at(1)->produceName, QString("W2.61"));
        QCOMPARE(p.map.value("LightLink").at(0)->boxType, QString("Aluminum"));
        QCOMPARE(p.map.value("LightLink").at(0)->led, QString("2020"));
    }

    // An existing table is used as it is and is not replaced by the resource. A vendor without
    // products keeps its key.
    void chineseReadsTheWritableCopy()
    {
        QVERIFY(LedTestFiles::write(
            table, "{\"新厂\": [{\"产品名称\": \"N1\", \"扫描方式\": 8}], \"空\": []}"));
        Products p;
        LedProductTable::loadProductTable(p.map);
        QCOMPARE(p.map.keys(), QStringList({"新厂", "空"}));
        QCOMPARE(p.map.value("新厂").at(0)->produceName, QString("N1"));
        QCOMPARE(p.map.value("新厂").at(0)->scan, 8);
        // value() gives an empty list for an absent key too, so the key's presence is checked
        // separately.
        QVERIFY(p.map.contains("空"));
        QVERIFY(p.map.value("空").isEmpty());
    }

    // Each row parses an object with at most one key and looks at one field of the resulting
    // record.
    void productObjectToRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        // A number that is not whole becomes 0; it is neither rounded nor cut to 65536. The same
        // happens below to 1e12, which does not fit an int.
        QTest::newRow("fractional density")
            << QByteArray(R"({"像素密度": 65536.5})") << "pixDensity" << QVariant(0);
        QTest::newRow("whole density")
            << QByteArray(R"({"像素密度": 65536})") << "pixDensity" << QVariant(65536);
        QTest::newRow("density too large")
            << QByteArray(R"({"像素密度": 1e12})") << "pixDensity" << QVariant(0);
        QTest::newRow("density as text")
            << QByteArray(R"({"像素密度": "65536"})") << "pixDensity" << QVariant(0);
        QTest::newRow("numeric name")
            << QByteArray(R"({"产品名称": 391})") << "produceName" << QVariant(QString());
        QTest::newRow("pitch as text")
            << QByteArray(R"({"像素点间距": "3.91"})") << "pixDistance" << QVariant(0.0);
        QTest::newRow("angle H") << QByteArray(R"({"可视角度": "110X10"})") << "angleH"
                                 << QVariant(110);
        QTest::newRow("angle V") << QByteArray(R"({"可视角度": "110X10"})") << "angleV"
                                 << QVariant(10);
        // A part that is no number becomes 0 without spoiling the other part, which the next row
        // shows with 110.
        QTest::newRow("angle letter V")
            << QByteArray(R"({"可视角度": "110XA"})") << "angleV" << QVariant(0);
        QTest::newRow("angle letter H")
            << QByteArray(R"({"可视角度": "110XA"})") << "angleH" << QVariant(110);
        // Only a capital X separates parts. "64x64" is thus a single part that is no number, and
        // both pixX and pixY are 0, whereas "64" below is a single part that parses.
        QTest::newRow("lower-case x is one part X")
            << QByteArray(R"({"面板分辨率": "64x64"})") << "pixX" << QVariant(0);
        QTest::newRow("lower-case x is one part Y")
            << QByteArray(R"({"面板分辨率": "64x64"})") << "pixY" << QVariant(0);
        QTest::newRow("no X at all")
            << QByteArray(R"({"面板分辨率": "64"})") << "pixX" << QVariant(64);
        QTest::newRow("missing part")
            << QByteArray(R"({"箱体尺寸": "500X500"})") << "boxV" << QVariant(0);
        // Empty parts are kept: "500XX76" splits into "500", "" and "76", so 76 stays third.
        // Dropping the empty part would make it second and leave boxV at 0.
        QTest::newRow("empty middle part")
            << QByteArray(R"({"箱体尺寸": "500XX76"})") << "boxV" << QVariant(76);
        QTest::newRow("dimension not text")
            << QByteArray(R"({"模组尺寸": 250})") << "moduleW" << QVariant(0);
        // The sign is kept; parsing applies no lower limit.
        QTest::newRow("negative part")
            << QByteArray(R"({"模组尺寸": "-5X3X1"})") << "moduleW" << QVariant(-5);
        QTest::newRow("missing key") << QByteArray("{}") << "hz" << QVariant(0);
        QTest::newRow("weight") << QByteArray(R"({"箱体重量": 6.8000001907348633})") << "boxWeight"
                                << QVariant(double(6.8f));
    }

    void productObjectToRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        std::unique_ptr<DecodeLedData> d(LedProductTable::ledDataFromJson(parseObject(json)));
        // Lets a data row pick a field by name. A row that tests a further field needs an entry
        // here, and the check below catches a name that is missing.
        const QHash<QString, QVariant> fields = {{"pixDensity", d->pixDensity},
                                                 {"produceName", d->produceName},
                                                 {"pixDistance", d->pixDistance},
                                                 {"angleH", d->angleH},
                                                 {"angleV", d->angleV},
                                                 {"pixX", d->pixX},
                                                 {"pixY", d->pixY},
                                                 {"boxV", d->boxV},
                                                 {"moduleW", d->moduleW},
                                                 {"hz", d->hz},
                                                 {"boxWeight", d->boxWeight}};
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    void unreadableTablesLoadNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("top-level array") << QByteArray(R"([{"产品名称": "A"}])");
        // A file that exists but has no bytes counts as a table that cannot be read; it is not
        // seeded anew.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("malformed") << QByteArray(R"({"光祥": [)");
        QTest::newRow("number") << QByteArray("42");
    }

    void unreadableTablesLoadNothing()
    {
        QFETCH(QByteArray, content);
        QVERIFY(LedTestFiles::write(table, content));
        Products p;
        LedProductTable::loadProductTable(p.map);
        QVERIFY(p.map.isEmpty());
        // Loading leaves the unreadable file as it was.
        QCOMPARE(LedTestFiles::read(table), content);
    }

    // A vendor whose value is not an array keeps its key with an empty list. An array element that
    // is not an object still yields a default record, so the positions of later products do not
    // shift.
    void wrongTypesReadAsEmpty()
    {
        QVERIFY(LedTestFiles::write(table, R"({"A": {"x": 1}, "B": [3, {"产品名称": "P"}]})"));
        Products p;
        LedProductTable::loadProductTable(p.map);
        QCOMPARE(p.map.keys(), QStringList({"A", "B"}));
        QVERIFY(p.map.value("A").isEmpty());
        QCOMPARE(p.map.value("B").size(), 2);
        QVERIFY(p.map.value("B").at(0)->produceName.isEmpty());
        QCOMPARE(p.map.value("B").at(0)->pixX, 0);
        QCOMPARE(p.map.value("B").at(1)->produceName, QString("P"));
    }

    // A second load into the same map must leave 4 products for this vendor, where appending would
    // give 8.
    void reloadReplacesTheVendorLists()
    {
        Products p;
        LedProductTable::loadProductTable(p.map);
        LedProductTable::loadProductTable(p.map);
        QCOMPARE(p.map.size(), 3);
        QCOMPARE(p.map.value("德彩").size(), 4);
    }

    void newVendorIsAddedInSortedPlace()
    {
        // init() has removed the table, so it is created first to have vendors to compare with
        // afterwards.
        QVERIFY(LedProductTable::ensureWritableTable());
        const QJsonObject before = parseObject(LedTestFiles::read(table));
        DecodeLedData d;
        d.produceName = "Q1";
        d.pixDistance = double(3.91f);
        d.pixDensity = 65536;
        QVERIFY(LedProductTable::addProduct("艾比", LedProductTable::productToJson(d)));

        const QByteArray text = LedTestFiles::read(table);
        const QJsonObject after = parseObject(text);
        QCOMPARE(after.keys(), QStringList({"光祥", "德彩", "艾比", "雷凌"}));
        for (const QString &vendor : before.keys())
            QCOMPARE(after.value(vendor), before.value(vendor));
        const QJsonArray added = after.value("艾比").toArray();
        QCOMPARE(added.size(), 1);
        // The object holds 17 keys although only three fields were set above.
        QCOMPARE(added.at(0).toObject().size(), 17);
        // The number must be written with enough digits to give back the widened float exactly.
        QCOMPARE(added.at(0).toObject().value("像素点间距").toDouble(), 3.9100000858306885);

        // Indented form, keys sorted in the text itself.
        QVERIFY(text.startsWith("{\n    \"光祥\": [\n        {\n            \"Led灯管\": "));
        // The order is looked up in the raw text because QJsonObject sorts its keys itself, so the
        // parsed object would look sorted in any case.
        QVERIFY(text.indexOf("\"德彩\"") < text.indexOf("\"艾比\""));
        QVERIFY(text.indexOf("\"艾比\"") < text.indexOf("\"雷凌\""));
        QVERIFY(text.contains("\"像素密度\": 65536,\n"));

        Products p;
        LedProductTable::loadProductTable(p.map);
        QCOMPARE(p.map.value("艾比").at(0)->produceName, QString("Q1"));
        QCOMPARE(p.map.value("光祥").size() + p.map.value("德彩").size() +
                     p.map.value("雷凌").size(),
                 8);
    }

    // Adding to a table that cannot be read must fail and leave the file alone, or the user's
    // remaining data would be overwritten. The second half covers text that is valid JSON but has
    // an array at the top.
    void unparsableTableStaysByteIdentical()
    {
        const QByteArray broken = "{\"光祥\": [ {\"产品名称\": \"W3.91\" ";
        QVERIFY(LedTestFiles::write(table, broken));
        QVERIFY(!LedProductTable::addProduct("光祥", QJsonObject{{"产品名称", "X"}}));
        QCOMPARE(LedTestFiles::read(table), broken);
        QVERIFY(LedTestFiles::write(table, "[]"));
        QVERIFY(!LedProductTable::addProduct("光祥", QJsonObject{{"产品名称", "X"}}));
        QCOMPARE(LedTestFiles::read(table), QByteArray("[]"));
    }

    void failedWriteKeepsTheOldTable()
    {
        QVERIFY(LedProductTable::ensureWritableTable());
        const QByteArray before = LedTestFiles::read(table);
        // Keeps the test meaningful: a table below the 1024 limit could be written in full, and
        // the failure would not occur.
        QVERIFY(before.size() > 2048);
        // Starts as true so that the check below passes only if addProduct() itself reported the
        // failure.
        bool stored = true;
        {
            // The inner block ties the limit object's lifetime to the one call that is meant to
            // fail.
            FileSizeLimit limit(1024);
            QVERIFY(limit.ok());
            stored = LedProductTable::addProduct("德彩", QJsonObject{{"产品名称", "X"}});
        }
        QVERIFY(!stored);
        QCOMPARE(LedTestFiles::read(table), before);
        // The table must be the only visible file left, so a partial or temporary copy beside it
        // would fail the test.
        QCOMPARE(QDir(QFileInfo(table).absolutePath()).entryList(QDir::Files),
                 QStringList({"ProduceData.bk"}));
    }
};

QTEST_MAIN(TestDecodeLedData)
#include "test_DecodeLedData.moc"

/*
 * Writes small .cube files, loads them through CProperty and checks the return code, the error
 * text and the parsed table. Most cases are rows of files_data(), which files() runs one at a time
 * with a new object and a new environment; the other tests look at table layout, paths and
 * reloading. A successful load gives KOVRA_OK, no error text and a table. A failed one gives an
 * error code, a message and an object that holds no table, whatever it held before.
 */
#include "CProperty.h"
#include "kovra/KovraApi.h"

#include "TestEnv.h"

#include <QtTest>

using namespace kovra;

namespace {

// The eight corners of an identity cube, red varying fastest.
const char kIdentityRows[] = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

// The default rows complete a table of size 2, so a case that changes just the header has no
// second reason to fail.
QByteArray cube(const QByteArray &header, const QByteArray &rows = kIdentityRows)
{
    return header + rows;
}

} // namespace

class TestCProperty : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before files() and then runs files() once for each row added here.
    void files_data();
    void files();
    void validTable();
    void wideUtf8Path();
    void missingFile();
    void reloadClearsOldTable();
};

void TestCProperty::files_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    // A part of the expected message, empty for rows that should load. The title is compared for
    // successful rows alone.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("title");

    // Mixes CRLF and LF line ends, a comment, a blank line and a domain given ahead of the size,
    // all of which a valid file may contain.
    QTest::newRow("valid with domain") << cube("# comment\r\nTITLE \"corners\"\r\nDOMAIN_MIN 0 0 "
                                               "0\nDOMAIN_MAX 1 1 1\n\nLUT_3D_SIZE 2\n")
                                       << int(KOVRA_OK) << QString() << "corners";
    QTest::newRow("quoted title with spaces")
        << cube("TITLE \"Stage look 2 (warm)\"\nLUT_3D_SIZE 2\n") << int(KOVRA_OK) << QString()
        << "Stage look 2 (warm)";
    QTest::newRow("title without quotes")
        << cube("TITLE corners\nLUT_3D_SIZE 2\n") << int(KOVRA_E_FORMAT) << "TITLE" << QString();
    QTest::newRow("size not a number")
        << cube("LUT_3D_SIZE abc\n") << int(KOVRA_E_FORMAT) << "not a number" << QString();
    // The whole word must be a number: reading 2 and ignoring the "x" would wrongly accept this
    // file.
    QTest::newRow("size with trailing text")
        << cube("LUT_3D_SIZE 2x\n") << int(KOVRA_E_FORMAT) << "not a number" << QString();
    // The value is above the int maximum of 2147483647 and must be reported, not wrapped into some
    // other size.
    QTest::newRow("size beyond int")
        << cube("LUT_3D_SIZE 99999999999\n") << int(KOVRA_E_FORMAT) << "out of range" << QString();
    // One above the upper limit. The file has just 8 rows, so the message also shows that the size
    // is judged before the rows are counted.
    QTest::newRow("size 257") << cube("LUT_3D_SIZE 257\n") << int(KOVRA_E_FORMAT) << "2..256"
                              << QString();
    // One below the lower limit. A single row is the right number for size 1 (1 * 1 * 1), which
    // leaves the size as the sole error.
    QTest::newRow("size 1") << cube("LUT_3D_SIZE 1\n", "0 0 0\n") << int(KOVRA_E_FORMAT) << "2..256"
                            << QString();
    // mid(6) cuts off the first row, "0 0 0\n", which is 6 bytes, so the replaced table still has
    // 8 rows. 1e40 fits a double but exceeds the float maximum of about 3.4e38.
    QTest::newRow("entry beyond float")
        << cube("LUT_3D_SIZE 2\n", "1e40 0 0\n" + QByteArray(kIdentityRows).mid(6))
        << int(KOVRA_E_FORMAT) << "out of range" << QString();
    // "nan" is read as a number and then refused as out of range, unlike "red" below, which is no
    // number at all.
    QTest::newRow("entry nan") << cube("LUT_3D_SIZE 2\n",
                                       "nan 0 0\n" + QByteArray(kIdentityRows).mid(6))
                               << int(KOVRA_E_FORMAT) << "out of range" << QString();
    QTest::newRow("entry text") << cube("LUT_3D_SIZE 2\n",
                                        "red 0 0\n" + QByteArray(kIdentityRows).mid(6))
                                << int(KOVRA_E_FORMAT) << "not a number" << QString();
    // Size 2 needs 2 * 2 * 2 = 8 rows. This case has 2, and the next one has 9.
    QTest::newRow("short table") << cube("LUT_3D_SIZE 2\n", "0 0 0\n1 0 0\n") << int(KOVRA_E_FORMAT)
                                 << "fewer table rows" << QString();
    QTest::newRow("long table") << cube("LUT_3D_SIZE 2\n", kIdentityRows + QByteArray("0 0 0\n"))
                                << int(KOVRA_E_FORMAT) << "more table rows" << QString();
    QTest::newRow("row of two") << cube("LUT_3D_SIZE 2\n",
                                        "0 0\n" + QByteArray(kIdentityRows).mid(6))
                                << int(KOVRA_E_FORMAT) << "three numbers" << QString();
    QTest::newRow("no size") << QByteArray("TITLE \"x\"\n") << int(KOVRA_E_FORMAT) << "no LUT size"
                             << QString();
    QTest::newRow("rows before size") << QByteArray("0 0 0\nLUT_3D_SIZE 2\n") << int(KOVRA_E_FORMAT)
                                      << "before the LUT size" << QString();
    // A file may hold one table, so a 1D size followed by a 3D size is refused.
    QTest::newRow("two sizes") << cube("LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n") << int(KOVRA_E_FORMAT)
                               << "more than one" << QString();
    // Only red is reversed, with 1 as minimum and 0 as maximum, so each channel has to be checked
    // and not just the last.
    QTest::newRow("domain reversed") << cube("DOMAIN_MIN 1 0 0\nDOMAIN_MAX 0 1 1\nLUT_3D_SIZE 2\n")
                                     << int(KOVRA_E_FORMAT) << "DOMAIN_MIN" << QString();
    // A 1D table needs as many rows as its size, here 3, and not the cube of it. With no TITLE
    // line the title stays empty.
    QTest::newRow("1D table") << QByteArray("LUT_1D_SIZE 3\n0 0 0\n0.5 0.5 0.5\n1 1 1\n")
                              << int(KOVRA_OK) << QString() << QString();
    QTest::newRow("empty file") << QByteArray() << int(KOVRA_E_FORMAT) << "no LUT size"
                                << QString();
}

void TestCProperty::files()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(QString, error);
    QFETCH(QString, title);

    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("work/look.cube"), content);
    CProperty lut;
    int got = 0;
    // Load has to answer bad input with a code, so an exception that gets out fails the row.
    try
    {
        got = lut.Load(path.toStdWString());
    }
    catch (...)
    {
        QFAIL("an exception escaped CProperty::Load");
    }
    QCOMPARE(got, result);
    if (result == KOVRA_OK)
    {
        QVERIFY(lut.ErrorText().empty());
        QCOMPARE(QString::fromStdString(lut.Title()), title);
        QVERIFY(lut.Table());
    }
    else
    {
        QVERIFY2(QString::fromStdString(lut.ErrorText()).contains(error), lut.ErrorText().c_str());
        QCOMPARE(lut.Size(), 0);
        QVERIFY(!lut.Table());
    }
}

void TestCProperty::validTable()
{
    TestEnv env;
    // Red steps by 0.25, green by 0.5 and blue by 0.75. The different steps make swapped axes or
    // channels visible in the checks below.
    const QString path = env.writeFile(
        QStringLiteral("work/grade.cube"),
        "DOMAIN_MIN 0.1 0 0\nDOMAIN_MAX 0.9 1 2\nLUT_3D_SIZE 2\n"
        "0 0 0\n0.25 0 0\n0 0.5 0\n0.25 0.5 0\n0 0 0.75\n0.25 0 0.75\n0 0.5 0.75\n0.25 0.5 0.75\n");
    CProperty lut;
    QCOMPARE(lut.Load(path.toStdWString()), int(KOVRA_OK));
    QCOMPARE(lut.Size(), 2);
    QCOMPARE(lut.Size1D(), 0);
    // Counts entries, not floats: 8 entries of three floats make 24 values in the table.
    QCOMPARE(lut.EntryCount(), size_t(8));
    QCOMPARE(lut.DomainMin()[0], 0.1f);
    QCOMPARE(lut.DomainMax()[2], 2.f);
    // Component c of entry i is t[3 * i + c]. Entry 7 is 1 + 2 + 4, the corner where all three
    // channels are at their highest.
    const float *t = lut.Table();
    // Entry (r, g, b) sits at r + 2 g + 4 b: red fastest.
    QCOMPARE(t[3 * 1 + 0], 0.25f);
    QCOMPARE(t[3 * 2 + 1], 0.5f);
    QCOMPARE(t[3 * 4 + 2], 0.75f);
    QCOMPARE(t[3 * 7 + 0], 0.25f);
    QCOMPARE(t[3 * 7 + 1], 0.5f);
    QCOMPARE(t[3 * 7 + 2], 0.75f);
}

void TestCProperty::wideUtf8Path()
{
    TestEnv env;
    // Characters outside ASCII and a space must survive the way from the wide path to the opened
    // file.
    const QString path =
        env.writeFile(QStringLiteral("work/舞台 调色.cube"), cube("LUT_3D_SIZE 2\n"));
    CProperty lut;
    QCOMPARE(lut.Load(path.toStdWString()), int(KOVRA_OK));
    QCOMPARE(lut.Size(), 2);
}

void TestCProperty::missingFile()
{
    TestEnv env;
    CProperty lut;
    QCOMPARE(lut.Load(env.path(QStringLiteral("work/none.cube")).toStdWString()),
             int(KOVRA_E_FILE));
    QVERIFY(QString::fromStdString(lut.ErrorText()).contains(QStringLiteral("cannot open")));
    // A folder is a file error too, not a format error from reading nothing.
    QCOMPARE(lut.Load(env.workDir().toStdWString()), int(KOVRA_E_FILE));
}

void TestCProperty::reloadClearsOldTable()
{
    TestEnv env;
    CProperty lut;
    QCOMPARE(
        lut.Load(env.writeFile(QStringLiteral("work/a.cube"), cube("TITLE \"a\"\nLUT_3D_SIZE 2\n"))
                     .toStdWString()),
        int(KOVRA_OK));
    // The same object now meets a bad file. The failed load must also drop the title "a" and the
    // table of the first one, or a caller would go on using an outdated look.
    QCOMPARE(
        lut.Load(
            env.writeFile(QStringLiteral("work/b.cube"), cube("LUT_3D_SIZE 257\n")).toStdWString()),
        int(KOVRA_E_FORMAT));
    QCOMPARE(lut.Size(), 0);
    QVERIFY(lut.Title().empty());
    QVERIFY(!lut.Table());
}

QTEST_APPLESS_MAIN(TestCProperty)
#include "test_CProperty.moc"

/*
 * Checks the building blocks of the folder virus scan one at a time, without running a scan:
 * checksum, program image test, icon header arithmetic, icon signature and log file. Tests that
 * touch files build their own ScanFixture, which maps a drive letter, creates the files and
 * supplies their icons. Limits are covered by tables whose rows lie just on either side. The
 * signature test computes its expected value with Crc32, so its result means something only while
 * the checksum test passes.
 */
#include "FolderVirusScan.h"
#include "ScanFixture.h"

#include <QtEndian>
#include <QtTest>

#include <zlib.h>

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void crc32MatchesTheStandard();
    void isPeImage_data();
    void isPeImage();
    void dibHeaderRule_data();
    void dibHeaderRule();
    void iconSignatureIsTheCrcOfTheColourBitmap();
    void logFolderIsCreatedAndLinesAppended();
    void logIsEmptiedAboveOneMebibyte_data();
    void logIsEmptiedAboveOneMebibyte();
};

void TestHelpers::crc32MatchesTheStandard()
{
    const QByteArray check("123456789");
    // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
    QCOMPARE(Crc32(reinterpret_cast<const unsigned char *>(check.constData()), 9), 0xCBF43926u);
    // A null pointer gives 0 even with a length of 10, so the pointer has to be tested before any
    // byte is read.
    QCOMPARE(Crc32(nullptr, 10), 0u);
    QCOMPARE(Crc32(reinterpret_cast<const unsigned char *>(check.constData()), 0), 0u);
    // 4099 is three more than 4096, so code that works in blocks of four or eight also has a
    // remainder to handle.
    QByteArray noise(4099, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131) ^ (i >> 3));
    // zlib serves as an independent reference for data longer than the check string.
    const uLong expected =
        crc32(0, reinterpret_cast<const Bytef *>(noise.constData()), uInt(noise.size()));
    QCOMPARE(
        Crc32(reinterpret_cast<const unsigned char *>(noise.constData()), size_t(noise.size())),
        uint32_t(expected));
}

void TestHelpers::isPeImage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("expected");

    const QByteArray valid = ScanFixture::peImage();
    QTest::newRow("valid") << valid << true;

    // 88 bytes: the image header starts at 64 and needs 24, four for the mark and 20 for the file
    // header. One byte less is refused.
    QByteArray exact = valid.left(64 + 24);
    QTest::newRow("24 bytes after the offset") << exact << true;
    QTest::newRow("23 bytes after the offset") << valid.left(64 + 23) << false;

    QByteArray past = valid;
    // Byte 60 holds the offset of the PE mark. It must be checked against the file's size before
    // it is followed.
    qToLittleEndian<quint32>(100000, past.data() + 60);
    QTest::newRow("offset past the end") << past << false;

    QByteArray zm = valid;
    zm[0] = 'Z';
    zm[1] = 'M';
    QTest::newRow("ZM") << zm << false;

    QByteArray noPe = valid;
    noPe[64] = 'N';
    QTest::newRow("no PE at the offset") << noPe << false;
    // The offset field fills bytes 60 to 63, so a file of 63 bytes ends inside it.
    QTest::newRow("shorter than the header") << valid.left(63) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestHelpers::isPeImage()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, expected);
    ScanFixture fixture;
    fixture.mapDrive('E');
    fixture.file("E:\\program.exe", content);
    QCOMPARE(IsPeImage("E:\\program.exe"), expected);
    // Folders and missing files are no images.
    fixture.folder("E:\\folder.exe");
    // The name ends in .exe, but a folder has no content to judge. Q: below is a drive that was
    // never mapped.
    QVERIFY(!IsPeImage("E:\\folder.exe"));
    QVERIFY(!IsPeImage("E:\\missing.exe"));
    QVERIFY(!IsPeImage("Q:\\program.exe"));
}

void TestHelpers::dibHeaderRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("planes");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("depth");
    QTest::addColumn<uint>("sizeImage");
    QTest::addColumn<uint>("clrUsed");
    QTest::addColumn<int>("colourTable");

    // Rows are padded to 32 bits: 32 pixels of 1 bit take 4 bytes, times 32 rows is 128. Two
    // colours of 4 bytes make a table of 8.
    QTest::newRow("1 bit") << 32 << 32 << 1 << 1 << 1 << 128u << 2u << 8;
    QTest::newRow("2 bits round to 4") << 32 << 32 << 1 << 2 << 4 << 512u << 16u << 64;
    // 5 pixels of 4 bits are 20 bits, padded to 4 bytes; three rows give 12.
    QTest::newRow("4 bits, odd width") << 5 << 3 << 1 << 4 << 4 << 12u << 16u << 64;
    QTest::newRow("8 bits") << 32 << 32 << 1 << 8 << 8 << 1024u << 256u << 1024;
    // Planes multiply the bits: 2 times 4 is depth 8, so 16 pixels take 16 bytes and 16 rows 256.
    QTest::newRow("2 planes of 4 bits are 8") << 16 << 16 << 2 << 4 << 8 << 256u << 256u << 1024;
    QTest::newRow("15 bits round to 16") << 32 << 32 << 1 << 15 << 16 << 2048u << 65536u << 262144;
    // 72 bits a row are padded to 12 bytes, and two rows give 24. From this depth on there is no
    // colour table.
    QTest::newRow("24 bits, no colour table") << 3 << 2 << 1 << 24 << 24 << 24u << 0u << 0;
    QTest::newRow("32 bits") << 32 << 32 << 1 << 32 << 32 << 4096u << 0u << 0;
    QTest::newRow("0 bits round to 1") << 1 << 1 << 1 << 0 << 1 << 4u << 2u << 8;
}

void TestHelpers::dibHeaderRule()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, planes);
    QFETCH(int, bits);
    QFETCH(int, depth);
    QFETCH(uint, sizeImage);
    QFETCH(uint, clrUsed);
    QFETCH(int, colourTable);
    const IconDibHeader header = BuildIconDibHeader(width, height, planes, bits);
    QCOMPARE(header.size, 40u);
    QCOMPARE(header.width, width);
    QCOMPARE(header.height, height);
    QCOMPARE(int(header.planes), planes);
    // The header keeps the planes and bits as given; only depth is rounded, so the 15-bit row has
    // bitCount 15 and depth 16.
    QCOMPARE(int(header.bitCount), bits);
    QCOMPARE(header.compression, 0u);
    QCOMPARE(header.clrImportant, 0u);
    QCOMPARE(header.depth, depth);
    QCOMPARE(header.sizeImage, sizeImage);
    QCOMPARE(header.clrUsed, clrUsed);
    QCOMPARE(header.colourTableBytes, colourTable);
}

void TestHelpers::iconSignatureIsTheCrcOfTheColourBitmap()
{
    ScanFixture fixture;
    fixture.mapDrive('E');
    FakeShellIcons::Entry entry = FakeShellIcons::icon(0x11223344);
    // Bytes beyond the image size are not part of the signature.
    entry.bitmap.pixels += QByteArray(16, 'z');
    fixture.icons.set(fixture.file("E:\\a.exe", ScanFixture::peImage()), entry);
    // Cuts off the 16 added bytes again, leaving the 32 x 32 pixels of 4 bytes each.
    const QByteArray pixels = entry.bitmap.pixels.left(4096);
    QCOMPARE(IconSignature("E:\\a.exe"),
             Crc32(reinterpret_cast<const unsigned char *>(pixels.constData()), 4096));

    FakeShellIcons::Entry shortBitmap = FakeShellIcons::icon(1);
    // One byte short of the image size must give 0, not a checksum over what is there.
    shortBitmap.bitmap.pixels.chop(1);
    fixture.icons.set(fixture.file("E:\\short.exe", ScanFixture::peImage()), shortBitmap);
    QCOMPARE(IconSignature("E:\\short.exe"), 0u);

    fixture.file("E:\\noicon.exe", ScanFixture::peImage());
    QCOMPARE(IconSignature("E:\\noicon.exe"), 0u);
    fixture.folder("E:\\Folder");
    QCOMPARE(IconSignature("E:\\Folder"), 0u);
}

void TestHelpers::logFolderIsCreatedAndLinesAppended()
{
    ScanFixture fixture;
    QVERIFY(!QFileInfo::exists(fixture.logPath()));
    QVERIFY(AppendLogLine("E:\\Photos.exe"));
    // A second call has to append, and the Chinese folder name shows that the log is written as
    // UTF-8.
    QVERIFY(AppendLogLine("E:\\照片\\Photos.exe"));
    QFile log(fixture.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QString("E:\\Photos.exe\r\nE:\\照片\\Photos.exe\r\n").toUtf8());
    // Only the folders above the last part are made; z.log counts as a file name and is not
    // created.
    QVERIFY(CreatePathDirectories(fixture.env.root() + "/x/y/z.log"));
    QVERIFY(QFileInfo(fixture.env.root() + "/x/y").isDir());
    QVERIFY(!QFileInfo::exists(fixture.env.root() + "/x/y/z.log"));
}

void TestHelpers::logIsEmptiedAboveOneMebibyte_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("expected");
    // The line is 10 bytes with its CR LF. At 1,048,576 bytes the log grows to 1,048,586; one byte
    // more and it is emptied first, leaving just the 10.
    const qint64 line = QByteArray("E:\\x.exe\r\n").size();
    QTest::newRow("1,048,577 bytes: emptied") << qint64(1048577) << line;
    QTest::newRow("1,048,576 bytes: grows") << qint64(1048576) << 1048576 + line;
    QTest::newRow("small: grows") << qint64(10) << 10 + line;
}

void TestHelpers::logIsEmptiedAboveOneMebibyte()
{
    QFETCH(qint64, size);
    QFETCH(qint64, expected);
    ScanFixture fixture;
    // Has to be the same file that fixture.logPath() names, or AppendLogLine would start a new
    // log.
    fixture.env.writeFile("common/PellmorTools/Trakwash.log", QByteArray(int(size), 'a'));
    QVERIFY(AppendLogLine("E:\\x.exe"));
    QFile log(fixture.logPath());
    QCOMPARE(log.size(), expected);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().endsWith("E:\\x.exe\r\n"));
}

// Creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"

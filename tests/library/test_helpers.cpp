#include "ICommon.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("mixed") << "D:\\\\Shows//clip.mp4"
                               << "D:/Shows/clip.mp4";
        QTest::newRow("slashes doubled") << "C:/Media//clip.mp4"
                                         << "C:/Media/clip.mp4";
        QTest::newRow("network path") << "\\\\host\\share\\a.mp4"
                                      << "/host/share/a.mp4";
        QTest::newRow("three separators leave two") << "a///b"
                                                    << "a//b";
        QTest::newRow("plain") << "/srv/media/a.mp4"
                               << "/srv/media/a.mp4";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, normalised);
        QCOMPARE(ICommon::normalizePath(path), normalised);
    }

    void featureCode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("code");
        QTest::newRow("eight bytes") << QByteArray::fromHex("414243444546C80A") << "8_676869705610";
        QTest::newRow("three bytes") << QByteArray("abc") << "3";
        QTest::newRow("four bytes") << QByteArray("abcd") << "4";
        // Offsets 1, 2, 2, 3, 3, 4 of a five-byte file.
        QTest::newRow("five bytes") << QByteArray::fromHex("0A0B0CFF10") << "5_1112121116";
    }
    void featureCode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, code);
        TestEnv env;
        const QString path = env.writeFile(QStringLiteral("f.bin"), content);
        QString out = QStringLiteral("unset");
        QVERIFY(!ICommon::getFileFeatureCode(path, out));
        QCOMPARE(out, code);
    }

    void featureCodeOfMissingAndEmptyFiles()
    {
        TestEnv env;
        QString out = QStringLiteral("unset");
        QVERIFY(!ICommon::getFileFeatureCode(env.path(QStringLiteral("missing.bin")), out));
        QVERIFY(out.isEmpty());
        const QString empty = env.writeFile(QStringLiteral("empty.bin"), QByteArray());
        out = QStringLiteral("unset");
        QVERIFY(!ICommon::getFileFeatureCode(empty, out));
        QCOMPARE(out, QStringLiteral("unset"));
    }

    void escapeLikePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("wildcards and brackets") << "50%_off[1]"
                                                << "50/%/_off/[1/]";
        QTest::newRow("slash") << "a/b"
                               << "a//b";
        QTest::newRow("ampersand and parentheses") << "x&(y)"
                                                   << "x/&/(y/)";
        QTest::newRow("apostrophe untouched") << "it's"
                                              << "it's";
        QTest::newRow("slash before percent") << "/%"
                                              << "///%";
    }
    void escapeLikePattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(ICommon::escapeLikePattern(text), escaped);
    }

    void listingOrderIsDepthFirstByName()
    {
        TestEnv env;
        const QString root = env.path(QStringLiteral("media"));
        QDir().mkpath(root);
        env.writeFile(QStringLiteral("media/b.mp4"), "b");
        env.writeFile(QStringLiteral("media/c.mp3"), "c");
        env.writeFile(QStringLiteral("media/A/x.png"), "x");
        env.writeFile(QStringLiteral("media/a0.txt"), "a");
        env.writeFile(QStringLiteral("media/.hidden.mp4"), "h");
        QDir().mkpath(root + QStringLiteral("/empty"));
        const QStringList files = ICommon::collectFilesRecursively(root);
        QCOMPARE(files, (QStringList{root + "/A/x.png", root + "/a0.txt", root + "/b.mp4",
                                     root + "/c.mp3"}));
        QVERIFY(ICommon::collectFilesRecursively(env.path(QStringLiteral("nothing"))).isEmpty());
    }

    void listingEndsOnSymlinkLoop()
    {
        TestEnv env;
        const QString root = env.path(QStringLiteral("show"));
        env.writeFile(QStringLiteral("show/a.mp4"), "a");
        env.writeFile(QStringLiteral("show/sub/b.mp4"), "b");
        QVERIFY(QFile::link(root, root + QStringLiteral("/sub/back")));
        QVERIFY(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/sub/self")));
        // A link to a folder outside the loop is still walked.
        env.writeFile(QStringLiteral("other/c.mp4"), "c");
        QVERIFY(QFile::link(env.path(QStringLiteral("other")), root + QStringLiteral("/zlink")));
        const QStringList files = ICommon::collectFilesRecursively(root);
        QCOMPARE(files, (QStringList{root + "/a.mp4", root + "/sub/b.mp4", root + "/zlink/c.mp4"}));
    }

    void unusedHelpers()
    {
        TestEnv env;
        const QString path = env.writeFile(QStringLiteral("abc.txt"), "abc");
        QString digest = QStringLiteral("old");
        QVERIFY(ICommon::getFileMd5(path, digest));
        QCOMPARE(digest, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QVERIFY(!ICommon::getFileMd5(env.path(QStringLiteral("missing")), digest));
        QCOMPARE(ICommon::getBackupFilePath(QStringLiteral("/a/b.db")),
                 QStringLiteral("/a/b.db.MRMBK"));
        QCOMPARE(ICommon::getAncestorPaths(QStringLiteral("D:/a//b.txt")),
                 (QStringList{"D:", "D:/a", "D:/a/b.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"

#include "IChineseStringHelper.h"
#include "PinyinLevel1Table.h"
#include "PinyinLevel2Table.h"

#include <QTextCodec>
#include <QtTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private:
    static int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
    static IChineseStringHelper *helper() { return IChineseStringHelper::instance(); }
    static QByteArray syllable(const QString &character)
    {
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(character);
        return helper()->syllableOf(uchar(gbk[0]), uchar(gbk[1]));
    }

private Q_SLOTS:
    void edgeCases_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("order");
        QTest::newRow("two empty") << ""
                                   << "" << 0;
        QTest::newRow("empty first") << ""
                                     << "a" << -1;
        QTest::newRow("equal") << "clip 7.mp4"
                               << "clip 7.mp4" << 0;
        QTest::newRow("numbers by value") << "file2"
                                          << "file10" << -1;
        QTest::newRow("leading zero") << "01"
                                      << "1" << -1;
        QTest::newRow("two leading zeros") << "001"
                                           << "01" << -1;
        QTest::newRow("longer run first") << "abc"
                                          << "ab" << -1;
        QTest::newRow("longer run first before digit") << "abc1"
                                                       << "ab1" << -1;
        QTest::newRow("more runs last") << "abc"
                                        << "abc1" << -1;
        QTest::newRow("symbol before digit") << "-x"
                                             << "1x" << -1;
        QTest::newRow("space before digit") << " x"
                                            << "1x" << -1;
        QTest::newRow("digit before letter") << "9"
                                             << "a" << -1;
        QTest::newRow("letter before chinese") << "z"
                                               << "啊" << -1;
        QTest::newRow("letter run after other run") << "1a"
                                                    << "1中" << 1;
        QTest::newRow("same syllable") << "啊"
                                       << "阿" << 0;
        QTest::newRow("same syllable in names") << "x啊y"
                                                << "x阿y" << 0;
        QTest::newRow("pinyin order") << "大"
                                      << "剑" << -1;
        QTest::newRow("pinyin not gbk order") << "澳"
                                              << "八" << -1;
        QTest::newRow("two-byte after one-byte") << "a中"
                                                 << "ab" << 1;
        QTest::newRow("level 2 by reading") << "亍"
                                            << "丐" << -1;
        QTest::newRow("level 1 before level 2 same reading") << "初"
                                                             << "亍" << 0;
        QTest::newRow("ascii code order") << "B"
                                          << "a" << -1;
        QTest::newRow("case sensitive") << "a"
                                        << "A" << 1;
    }
    void edgeCases()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, order);
        QCOMPARE(sign(helper()->compare(first, second)), order);
        QCOMPARE(sign(helper()->compare(second, first)), -order);
    }

    void level1ListStrictlyIncreases()
    {
        QCOMPARE(kPinyinLevel1Count, 395);
        QCOMPARE(QByteArray(kPinyinLevel1[0].syllable), QByteArray("a"));
        QCOMPARE(kPinyinLevel1[0].firstCode, 1601);
        QCOMPARE(QByteArray(kPinyinLevel1[394].syllable), QByteArray("zuo"));
        QCOMPARE(kPinyinLevel1[394].firstCode, 5582);
        for (int i = 1; i < kPinyinLevel1Count; ++i)
        {
            QVERIFY2(kPinyinLevel1[i].firstCode > kPinyinLevel1[i - 1].firstCode,
                     kPinyinLevel1[i].syllable);
            QVERIFY(qstrcmp(kPinyinLevel1[i].syllable, kPinyinLevel1[i - 1].syllable) > 0);
        }
    }

    void syllables_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("reading");
        QTest::newRow("5601") << "亍" << QByteArray("chu");
        QTest::newRow("5603") << "兀" << QByteArray("wu");
        QTest::newRow("5604") << "丐" << QByteArray("gai");
        QTest::newRow("6328") << "呒" << QByteArray("m");
        QTest::newRow("6437") << "嗯" << QByteArray("n");
        QTest::newRow("6744") << "闾" << QByteArray("lv");
        QTest::newRow("7847") << "钕" << QByteArray("nv");
        QTest::newRow("8794") << "齄" << QByteArray("zha");
        QTest::newRow("1601") << "啊" << QByteArray("a");
        QTest::newRow("1602") << "阿" << QByteArray("a");
        QTest::newRow("lu in level 1") << "吕" << QByteArray("lu");
        QTest::newRow("last of level 1") << "座" << QByteArray("zuo");
        QTest::newRow("full-width bracket") << "（" << QByteArray();
    }
    void syllables()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, reading);
        QCOMPARE(syllable(character), reading);
    }

    void level2TableIsComplete()
    {
        int filled = 0;
        for (int zone = 56; zone <= 87; ++zone)
        {
            for (int pos = 1; pos <= 94; ++pos)
            {
                const QByteArray s(pinyinLevel2(zone * 100 + pos));
                QVERIFY(s.size() <= 6);
                for (char c : s)
                    QVERIFY(c >= 'a' && c <= 'z');
                filled += s.isEmpty() ? 0 : 1;
            }
        }
        QCOMPARE(filled, 3008);
        QCOMPARE(QByteArray(pinyinLevel2(5595)), QByteArray());
        QCOMPARE(QByteArray(pinyinLevel2(8801)), QByteArray());
    }

    void dictionaryNamesSort()
    {
        QStringList names{"麦克", "牛津", "朗文", "柯林", "韦氏", "剑桥", "美国", "英汉", "大英"};
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return helper()->compare(a, b) < 0;
        });
        QCOMPARE(names, (QStringList{"大英", "剑桥", "柯林", "朗文", "麦克", "美国", "牛津", "韦氏",
                                     "英汉"}));
    }

    void runs()
    {
        QCOMPARE(helper()->splitRuns(QStringLiteral("clip12b007")),
                 (QStringList{"clip", "12", "b", "007"}));
        QCOMPARE(helper()->splitRuns(QStringLiteral("42")), QStringList{"42"});
        QVERIFY(helper()->splitRuns(QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "test_pinyin.moc"

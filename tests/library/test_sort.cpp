/*
 * Checks the order produced by the sort strategies for size, date and file name, and that the byte
 * keys from ResourceNameKey order names as the Chinese string comparator does. Resources are built
 * directly from row maps, with real files written where a size matters, so no table is set up. The
 * key test draws many names from a fixed seed and compares both orderings on neighbours and on
 * random pairs. Ties, empty lists and single entries are covered at the end.
 */
#include "Resource.h"
#include "ResourceManager.h"
#include "ResourceSortProcess.h"
#include "ResourceSortProcessCreateDateBigToSmall.h"
#include "ResourceSortProcessCreateDateSmallToBig.h"
#include "ResourceSortProcessFileNameBigToSmall.h"
#include "ResourceSortProcessFileNameSmallToBig.h"
#include "ResourceSortProcessFileSizeBigToSmall.h"
#include "ResourceSortProcessFileSizeSmallToBig.h"
#include "IChineseStringHelper.h"
#include "ResourceNameKey.h"
#include "TestEnv.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

class TestSort : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    // Shared by directory names and ids and never reset, so neither repeats within a run. A
    // resource with a file uses two numbers: the first one gets directory m1 and id {2}.
    int m_no = 0;

    // A size of 0 or more writes a file of that many bytes in a directory of its own, so names
    // that differ only in case cannot collide on disk. A negative size writes nothing and gives a
    // path to a missing file. The size is not part of the row; sorters have to get it from the
    // file.
    IResourcePtr resource(const QString &name, int size, const QDateTime &date)
    {
        const QString path = size >= 0
                                 ? m_env.writeFile(QStringLiteral("m%1/%2").arg(++m_no).arg(name),
                                                   QByteArray(size, 'x'))
                                 : m_env.path(QStringLiteral("missing/%1").arg(name));
        return ResourceManager::fromRow(
            {{QStringLiteral("resourceId"), QStringLiteral("{%1}").arg(++m_no)},
             {QStringLiteral("resourcePath"), path},
             {QStringLiteral("resourceName"), name},
             {QStringLiteral("resourceAddDate"), date}});
    }
    // The list order is kept, since it is what the tests compare.
    static QStringList names(const IResourcePtrList &list)
    {
        QStringList out;
        for (const IResourcePtr &r : list)
            out << r->name();
        return out;
    }

private Q_SLOTS:
    void sizeAndDate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("size big to small") << 1 << QStringList{"c", "a", "b"};
        QTest::newRow("size small to big") << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("date big to small") << 5 << QStringList{"b", "c", "a"};
        QTest::newRow("date small to big") << 6 << QStringList{"a", "c", "b"};
    }
    void sizeAndDate()
    {
        QFETCH(int, type);
        QFETCH(QStringList, order);
        // Sizes are a 20, b 5, c 300 and dates are a, then c one millisecond later, then b after a
        // minute. The size and date orders therefore differ, and a comparison by whole seconds
        // would tie a with c.
        const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0));
        const IResourcePtrList list{resource("a", 20, t0), resource("b", 5, t0.addSecs(60)),
                                    resource("c", 300, t0.addMSecs(1))};
        std::unique_ptr<ResourceSortProcess> sorter;
        switch (type)
        {
        case 1:
            sorter = std::make_unique<ResourceSortProcessFileSizeBigToSmall>();
            break;
        case 2:
            sorter = std::make_unique<ResourceSortProcessFileSizeSmallToBig>();
            break;
        case 5:
            sorter = std::make_unique<ResourceSortProcessCreateDateBigToSmall>();
            break;
        // Stands for type 6, the remaining row.
        default:
            sorter = std::make_unique<ResourceSortProcessCreateDateSmallToBig>();
            break;
        }
        QCOMPARE(names(sorter->sortResources(list)), order);
        // Sorting returns a new list and must leave the input in its order.
        QCOMPARE(names(list), (QStringList{"a", "b", "c"}));
    }

    void sizeReadsTheFileNow()
    {
        const QDateTime t;
        const IResourcePtr grows = resource("grows", 1, t);
        const IResourcePtr fixed = resource("fixed", 10, t);
        ResourceSortProcessFileSizeBigToSmall sorter;
        // The file holds 1 byte against 10 at this point.
        QCOMPARE(names(sorter.sortResources({grows, fixed})), (QStringList{"fixed", "grows"}));
        QFile f(grows->path());
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'y'));
        // Closing flushes the 100 bytes, so the next sort sees 101 against 10. The resource
        // objects are the same as before, which means a size cached at the first sort would fail
        // the next check.
        f.close();
        QCOMPARE(names(sorter.sortResources({grows, fixed})), (QStringList{"grows", "fixed"}));
        // Missing files count as 0.
        const IResourcePtr gone = resource("gone", -1, t);
        QCOMPARE(names(sorter.sortResources({gone, fixed})), (QStringList{"fixed", "gone"}));
    }

    void names_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("ascending");
        // Digit runs compare by value, so 2 comes before 10, and the capital F does not matter.
        QTest::newRow("digit runs")
            << QStringList{"file10", "File2", "file1"} << QStringList{"file1", "File2", "file10"};
        // Chinese names follow their pinyin: da, jian, ke, lang, mai, mei, niu, wei, ying.
        QTest::newRow("dictionaries")
            << QStringList{"麦克", "牛津", "朗文", "柯林", "韦氏", "剑桥", "美国", "英汉", "大英"}
            << QStringList{"大英", "剑桥", "柯林", "朗文", "麦克", "美国", "牛津", "韦氏", "英汉"};
        // The kinds rank punctuation, digits, Latin letters, then Chinese.
        QTest::newRow("mixed kinds") << QStringList{"中文.mp4", "b.mp4", "3.mp4", "_a.mp4"}
                                     << QStringList{"_a.mp4", "3.mp4", "b.mp4", "中文.mp4"};
        // Full-width digits are digits: a run of their own after the letters.
        QTest::newRow("full-width digits")
            << QStringList{"x１", "x", "x2"} << QStringList{"x", "x2", "x１"};
    }
    void names()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, ascending);
        IResourcePtrList list;
        for (const QString &n : input)
            list << resource(n, 1, QDateTime());
        QCOMPARE(names(ResourceSortProcessFileNameSmallToBig().sortResources(list)), ascending);
        QStringList descending = ascending;
        // Reversing gives the right expectation only because no two names in a row are equal to
        // the sorter. Tied names would keep their input order in both directions, as
        // unchangedLists shows.
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(names(ResourceSortProcessFileNameBigToSmall().sortResources(list)), descending);
    }

    // The stored key orders names exactly as the comparator does on the lower-cased
    // names: Chinese (one character per syllable), ASCII and full-width digits, mixed
    // case, punctuation, several runs.
    void keyOrderEqualsComparator()
    {
        const QStringList pieces{"clip", "Clip", "CLIP", "a",  "ab", "abc", "Show", "led",
                                 "z",    "_",    "-",    " ",  ".",  "(",   "（",   "）",
                                 "【",   "大",   "剑",   "柯", "朗", "麦",  "美",   "牛",
                                 "韦",   "英",   "中",   "文", "灯", "光",  "舞",   "台",
                                 "背",   "景",   "屏",   "亍", "齄", "１",  "２",   "０９"};
        // A fixed seed draws the same names on every run, so a failure can be repeated.
        QRandomGenerator random(4112);
        QStringList names;
        while (names.size() < 10000)
        {
            QString name;
            // One to five parts. Neighbouring digit parts merge into one longer run, for example
            // "12" and "07" into "1207".
            const int parts = 1 + int(random.bounded(5));
            for (int p = 0; p < parts; ++p)
            {
                switch (random.bounded(3))
                {
                case 0:
                    name += QString::number(random.bounded(2000));
                    break;
                case 1:
                    // Leading zeros give runs of equal value but different length, such as "07"
                    // beside "7".
                    name += QStringLiteral("0") + QString::number(random.bounded(30));
                    break;
                default:
                    name += pieces[int(random.bounded(pieces.size()))];
                }
            }
            names << name;
        }
        QVector<QByteArray> keys;
        // The key is made from the name as drawn, while the comparator below gets lower-cased
        // text. The key therefore has to fold case itself.
        for (const QString &n : names)
            keys << ResourceNameKey::of(n);
        // Both comparisons may return any magnitude, so only their signs can be compared.
        auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
        auto keyCompare = [&](int a, int b) {
            const QByteArray &ka = keys[a];
            const QByteArray &kb = keys[b];
            // memcmp compares unsigned bytes over the common length. If that part is equal the
            // shorter key comes first: lengths 3 and 5 give -2, which becomes -1.
            const int r =
                std::memcmp(ka.constData(), kb.constData(), size_t(std::min(ka.size(), kb.size())));
            return sign(r != 0 ? r : ka.size() - kb.size());
        };
        const IChineseStringHelper *helper = IChineseStringHelper::instance();
        auto nameCompare = [&](int a, int b) {
            return sign(helper->compare(names[a].toLower(), names[b].toLower()));
        };
        // Neighbours in key order, and pairs drawn at random.
        QVector<int> order(names.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorting by key puts the most similar names side by side, where a disagreement is most
        // likely to show. Equal keys become neighbours too, and the comparator must then return 0
        // for them.
        std::sort(order.begin(), order.end(), [&](int a, int b) { return keyCompare(a, b) < 0; });
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(nameCompare(order[i - 1], order[i]) == keyCompare(order[i - 1], order[i]),
                     qPrintable(names[order[i - 1]] + QStringLiteral(" | ") + names[order[i]]));
        // Neighbours alone would prove the whole order only if the comparator were transitive, so
        // distant pairs are checked too. Drawing the same index twice is harmless, as both sides
        // give 0.
        for (int i = 0; i < 100000; ++i)
        {
            const int a = int(random.bounded(names.size()));
            const int b = int(random.bounded(names.size()));
            QVERIFY2(nameCompare(a, b) == keyCompare(a, b),
                     qPrintable(names[a] + QStringLiteral(" | ") + names[b]));
        }
    }

    void unchangedLists()
    {
        const IResourcePtrList list{resource("b", 1, QDateTime()), resource("a", 2, QDateTime())};
        // The base class returns the list in its given order, here neither sorted by name nor
        // changed.
        QCOMPARE(names(ResourceSortProcess().sortResources(list)), (QStringList{"b", "a"}));
        QVERIFY(ResourceSortProcessFileNameSmallToBig().sortResources({}).isEmpty());
        QCOMPARE(ResourceSortProcessFileSizeSmallToBig().sortResources({list[0]}).size(), 1);
        // Names that differ only in letter case keep their order.
        const IResourcePtrList same{resource("Clip", 1, QDateTime()),
                                    resource("clip", 1, QDateTime())};
        QCOMPARE(names(ResourceSortProcessFileNameSmallToBig().sortResources(same)),
                 (QStringList{"Clip", "clip"}));
        // Descending order is not the ascending result reversed; that would put "clip" first.
        // Equal names stay in input order here too.
        QCOMPARE(names(ResourceSortProcessFileNameBigToSmall().sortResources(same)),
                 (QStringList{"Clip", "clip"}));
    }
};

// Runs with a QCoreApplication, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSort)
#include "test_sort.moc"

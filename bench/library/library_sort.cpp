// Times sorting mixed resource names (ASCII, digit runs, Chinese) by name.
#include "ResourceManager.h"
#include "ResourceSortProcessFileNameSmallToBig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstdio>

// Everything but the sort is kept off the clock: the list is complete before it starts, and the
// JSON line is built after it is read.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    // The fixed seed gives the same names in the same order for a given count, so runs can be
    // compared.
    QRandomGenerator random(20240501);
    const QStringList stems{"clip", "Show", "舞台", "灯光", "背景", "intro_", "大屏", "LED"};
    IResourcePtrList list;
    for (int i = 0; i < count; ++i)
    {
        QString name = stems[int(random.bounded(stems.size()))];
        // Numbers go in without zero padding, so digit runs differ in length, as in clip7, clip42
        // and clip815.
        name += QString::number(random.bounded(1000));
        // About one name in three gets a Chinese character after the digits.
        if (random.bounded(3) == 0)
            name += QChar(0x4e00 + int(random.bounded(0x9fa5 - 0x4e00)));
        name += QStringLiteral(".mp4");
        // Names can repeat, but the loop index keeps each id distinct.
        list << ResourceManager::fromRow({{QStringLiteral("resourceId"), QString::number(i)},
                                          {QStringLiteral("resourceName"), name}});
    }
    ResourceSortProcessFileNameSmallToBig sorter;
    QElapsedTimer timer;
    timer.start();
    const IResourcePtrList sorted = sorter.sortResources(list);
    const qint64 ms = timer.elapsed();
    QJsonObject out{{"benchmark", "library_sort"},
                    {"names", count},
                    {"sortMs", double(ms)},
                    {"first", sorted.first()->name()},
                    {"last", sorted.last()->name()}};
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}

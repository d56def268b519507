// Library scale figures: adding cheap files, a one-letter search across all resources,
// sorting by name and size, and emptying a dustbin of resources spread over N/10
// folders, at several library sizes. Prints JSON; runs offscreen in a temporary folder.
#include "Explorer.h"
#include "Setting.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>

namespace {
int gStatements = 0;

int countStatement(unsigned, void *, void *, void *)
{
    ++gStatements;
    return 0;
}

void traceOpenDatabase()
{
    const QVariant v = QSqlDatabase::database().driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") == 0)
        sqlite3_trace_v2(*static_cast<sqlite3 *const *>(v.constData()), SQLITE_TRACE_STMT,
                         &countStatement, nullptr);
}

QByteArray pngBytes()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Timed
{
    double ms = 0;
    int statements = 0;
};

template <typename F> Timed measure(F work)
{
    gStatements = 0;
    QElapsedTimer timer;
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, gStatements};
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.path() + "/config");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {200, 400, 800};

    const QByteArray png = pngBytes();
    const QByteArray mp3(2048, char(0xff));
    IExplorer *explorer = Explorer::instance();
    QJsonArray runs;
    QList<Timed> dustbinSteps;
    for (int n : sizes)
    {
        const QString libs = root.path() + QStringLiteral("/libs");
        QDir().mkpath(libs);
        Setting::instance()->setResourceDb(libs, QStringLiteral("Bench%1").arg(n));
        QString error;
        if (!explorer->createLibrary(Setting::instance()->resourceDbPath(), error))
        {
            std::fprintf(stderr, "cannot create the library: %s\n", qPrintable(error));
            return 1;
        }
        traceOpenDatabase();

        const QString media = root.path() + QStringLiteral("/media%1").arg(n);
        QDir().mkpath(media);
        QStringList paths;
        for (int i = 0; i < n; ++i)
        {
            const QString path = i % 2 ? media + QStringLiteral("/image_%1.png").arg(i)
                                       : media + QStringLiteral("/track_%1.mp3").arg(i);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(i % 2 ? png : mp3 + QByteArray(i % 97, 'x'));
            paths << path;
        }

        IResourcePtrList added;
        const Timed add = measure([&] { added = explorer->addResources(paths, error); });
        const IFolderPtr all = explorer->makeFolder(QStringLiteral("所有"), 1);
        IResourcePtrList found;
        const Timed search = measure(
            [&] { found = explorer->queryResources(all, QList<int>{0}, QStringLiteral("a"), 0); });
        const Timed byName =
            measure([&] { explorer->queryResources(all, QList<int>{5}, QString(), 4); });
        const Timed bySize =
            measure([&] { explorer->queryResources(all, QList<int>{5}, QString(), 2); });

        // N/10 folders, each resource in one of them, all moved to the dustbin.
        const int folderCount = qMax(1, n / 10);
        QList<QStringList> members;
        for (int f = 0; f < folderCount; ++f)
            members << QStringList();
        for (int i = 0; i < paths.size(); ++i)
            members[i % folderCount] << paths[i];
        for (int f = 0; f < folderCount; ++f)
        {
            const IFolderPtr folder =
                explorer->createFolder(QStringLiteral("F%1").arg(f), 0, error);
            explorer->addResourcesToFolder(members[f], folder->id(), error);
        }
        explorer->moveResourcesToDustbin(paths, error);
        const IFolderPtr bin = explorer->makeFolder(QStringLiteral("垃圾箱"), 3);
        int emptied = 0;
        const Timed dustbin = measure([&] {
            QStringList binned;
            for (const IResourcePtr &r : explorer->queryResources(bin, 5, QString(), 0))
                binned << r->path();
            emptied = binned.size();
            explorer->removeResources(binned, error);
        });
        dustbinSteps << dustbin;

        runs.append(QJsonObject{{"n", n},
                                {"added", added.size()},
                                {"addMs", add.ms},
                                {"addStatements", add.statements},
                                {"searchMs", search.ms},
                                {"searchFound", found.size()},
                                {"sortByNameMs", byName.ms},
                                {"sortBySizeMs", bySize.ms},
                                {"dustbinEmptied", emptied},
                                {"dustbinMs", dustbin.ms},
                                {"dustbinStatements", dustbin.statements},
                                {"resourcesLeft", explorer->allResources().size()}});
    }
    QJsonObject out{{"benchmark", "library_bench"}, {"runs", runs}};
    if (sizes.size() >= 2 && dustbinSteps.first().ms > 0)
    {
        const double ratio = double(sizes.last()) / sizes.first();
        out.insert("dustbinSlope",
                   std::log(dustbinSteps.last().ms / dustbinSteps.first().ms) / std::log(ratio));
        out.insert("dustbinStatementSlope", std::log(double(dustbinSteps.last().statements) /
                                                     dustbinSteps.first().statements) /
                                                std::log(ratio));
    }
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Indented).constData());
    return 0;
}

/*
 * Stores the application's settings in one per-user QSettings object. setResourceDb() creates the
 * folders of a library and records its paths, going through setResourceDbPath(), which also
 * updates the recent list. Search types are kept as text and recent paths as a byte stream, so the
 * reader and writer of each have to change together.
 */
#include "Setting.h"

#include "ICommon.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>

namespace {
const QString kDbPath = QStringLiteral("resourceDbPath");
const QString kDbFolder = QStringLiteral("resourceDbFolder");
const QString kThumbnailFolder = QStringLiteral("resourceThumbnailFolder");
const QString kRecent = QStringLiteral("recentlyDbPathList");
const QString kSearchTypes = QStringLiteral("searchTypeList");
const QString kSortType = QStringLiteral("sortType");
const QString kBusyTimeout = QStringLiteral("databaseBusyTimeout");
const int kDefaultBusyTimeoutMs = 5000;

// mkdir() makes a single level, so the parent must exist already; setResourceDb() therefore makes
// the library folder before the thumbnail folder inside it.
void makeFolder(const QString &path)
{
    if (!QDir(path).exists())
        QDir().mkdir(path);
}
} // namespace

ISettings *Setting::instance()
{
    static Setting *setting = new Setting;
    return setting;
}

// The organization and application names are read once, here, so they must be set before the first
// call of instance().
Setting::Setting()
    : mSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName())
{}

QVariant Setting::value(const QString &key)
{
    return mSettings.value(key);
}

void Setting::setValue(const QString &key, const QVariant &value)
{
    mSettings.setValue(key, value);
}

void Setting::setResourceDb(const QString &folder, const QString &name)
{
    // An empty folder or name would put the library at the file-system root.
    if (folder.trimmed().isEmpty() || name.trimmed().isEmpty())
        return;
    const QString sep = QDir::separator();
    // Folder "/data" and name "work" lead to "/data/work.zidazadiz", with the database at
    // "work.db" and the folder "thumbnail" inside it.
    const QString libraryFolder =
        ICommon::normalizePath(folder + sep + name + QStringLiteral(".zidazadiz"));
    makeFolder(libraryFolder);
    const QString thumbnailFolder =
        ICommon::normalizePath(libraryFolder + sep + QStringLiteral("thumbnail"));
    makeFolder(thumbnailFolder);
    const QString dbPath =
        ICommon::normalizePath(libraryFolder + sep + name + QStringLiteral(".db"));
    setResourceDbPath(dbPath);
    mSettings.setValue(kDbFolder, libraryFolder);
    mSettings.setValue(kThumbnailFolder, thumbnailFolder);
}

void Setting::setResourceDbPath(const QString &path)
{
    mSettings.setValue(kDbPath, path);
    QStringList recent = recentlyDbPathList();
    // Removing the path before prepending it keeps it in the list once, now at the front.
    recent.removeAll(path);
    recent.prepend(path);
    setRecentlyDbPathList(recent);
}

QString Setting::resourceDbPath()
{
    return mSettings.value(kDbPath).toString();
}

QString Setting::resourceDbFolder()
{
    return mSettings.value(kDbFolder).toString();
}

QString Setting::resourceThumbnailFolder()
{
    return mSettings.value(kThumbnailFolder).toString();
}

QList<int> Setting::searchTypeList(const QList<int> &defaultTypes)
{
    // A missing key means the user's choice was never stored and gives the defaults; a stored
    // empty list stays empty.
    if (!mSettings.allKeys().contains(kSearchTypes, Qt::CaseSensitive))
        return defaultTypes;
    const QString text = mSettings.value(kSearchTypes).toString();
    QList<int> types;
    // Splitting an empty text would give one empty part, which toInt() would turn into type 0.
    if (text.isEmpty())
        return types;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::KeepEmptyParts))
        types << part.toInt();
    return types;
}

void Setting::setSearchTypeList(const QList<int> &types)
{
    QStringList parts;
    for (int type : types)
        parts << QString::number(type);
    // The types 1 and 3 are stored as "1;3".
    mSettings.setValue(kSearchTypes, parts.join(QLatin1Char(';')));
}

int Setting::sortType(int defaultType)
{
    if (!mSettings.allKeys().contains(kSortType, Qt::CaseSensitive))
        return defaultType;
    return mSettings.value(kSortType).toInt();
}

void Setting::setSortType(int type)
{
    if (type == sortType(0))
        return;
    // The value is stored before the signal goes out, so a listener that calls sortType() gets the
    // new one.
    mSettings.setValue(kSortType, type);
    Q_EMIT sortTypeChanged(type);
}

QStringList Setting::recentlyDbPathList()
{
    const QByteArray bytes = mSettings.value(kRecent).toByteArray();
    QStringList paths;
    if (bytes.isEmpty())
        return paths;
    QDataStream in(bytes);
    // The same fixed stream version is set for writing, so the byte layout does not depend on the
    // Qt in use.
    in.setVersion(QDataStream::Qt_5_9);
    qint32 count = 0;
    in >> count;
    // A damaged count must not read past the data.
    for (qint32 i = 0; i < count && !in.atEnd() && in.status() == QDataStream::Ok; ++i)
    {
        QString path;
        in >> path;
        // A path that could not be read in full is dropped, while those read before it are kept.
        if (in.status() != QDataStream::Ok)
            break;
        paths << path;
    }
    return paths;
}

void Setting::setRecentlyDbPathList(const QStringList &paths)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_9);
    // The count goes first because recentlyDbPathList() reads it to know how many strings follow.
    out << qint32(paths.size());
    for (const QString &path : paths)
        out << path;
    mSettings.setValue(kRecent, bytes);
}

int Setting::databaseBusyTimeout()
{
    bool ok = false;
    const int ms = mSettings.value(kBusyTimeout, kDefaultBusyTimeoutMs).toInt(&ok);
    // Text that is no number and negative values fall back to 5000 ms; a stored 0 is kept.
    return ok && ms >= 0 ? ms : kDefaultBusyTimeoutMs;
}

#include "OutputRecord.h"

#include "SavedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace {
const char kRecordName[] = ".VantrelOutputs.json";
const char kPartialTag[] = ".partial";

// A size stored as a JSON number; -1 when it is missing or not a number.
qint64 jsonSize(const QJsonValue &value)
{
    return value.isDouble() ? value.toVariant().toLongLong() : -1;
}

QMutex &recordLock()
{
    static QMutex lock;
    return lock;
}

// Parsed records by file, kept while the file's time and size stay the same: a status
// refresh asks about every output of every row. Guarded by recordLock.
struct CachedRecord
{
    QDateTime modified;
    qint64 size = -1;
    QJsonObject record;
};

QHash<QString, CachedRecord> &recordCache()
{
    static QHash<QString, CachedRecord> cache;
    return cache;
}

QJsonObject readRecord(const QString &folder)
{
    const QString path = OutputRecord::recordPath(folder);
    const QFileInfo info(path);
    if (!info.exists())
        return QJsonObject();
    const auto cached = recordCache().constFind(path);
    if (cached != recordCache().constEnd() && cached->size == info.size() &&
        cached->modified == info.lastModified())
        return cached->record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    CachedRecord entry{info.lastModified(), info.size(),
                       QJsonDocument::fromJson(file.readAll()).object()};
    recordCache().insert(path, entry);
    return entry.record;
}
} // namespace

QString OutputRecord::recordPath(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(kRecordName);
}

bool OutputRecord::isMadeFrom(const QString &output, const QString &source)
{
    const QFileInfo out(output);
    const QFileInfo src(source);
    if (!out.exists() || out.size() == 0 || !src.exists())
        return false;
    QJsonObject entry;
    {
        QMutexLocker locker(&recordLock());
        entry = readRecord(out.absolutePath()).value(out.fileName()).toObject();
    }
    return entry.value(QStringLiteral("source")).toString() == src.absoluteFilePath() &&
           jsonSize(entry.value(QStringLiteral("sourceSize"))) == src.size() &&
           jsonSize(entry.value(QStringLiteral("size"))) == out.size();
}

bool OutputRecord::add(const QStringList &outputs, const QString &source,
                       const QStringList &written)
{
    if (outputs.isEmpty())
        return true;
    const QFileInfo src(source);
    QMutexLocker locker(&recordLock());
    const QString folder = QFileInfo(outputs.first()).absolutePath();
    QJsonObject record = readRecord(folder);
    for (int i = 0; i < outputs.size(); ++i)
    {
        const QFileInfo out(outputs.at(i));
        QJsonObject entry;
        entry.insert(QStringLiteral("source"), src.absoluteFilePath());
        entry.insert(QStringLiteral("sourceSize"), double(src.size()));
        entry.insert(QStringLiteral("size"),
                     double(QFileInfo(written.value(i, outputs.at(i))).size()));
        record.insert(out.fileName(), entry);
    }
    if (!SavedFile::write(recordPath(folder), QJsonDocument(record).toJson(QJsonDocument::Compact)))
        return false;
    recordCache().remove(recordPath(folder));
    return true;
}

QStringList OutputRecord::withCounter(const QStringList &names, int n)
{
    if (n <= 1)
        return names;
    QStringList counted;
    for (const QString &name : names)
    {
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const int at = dot > slash ? dot : name.size();
        counted << name.left(at) + QStringLiteral(" (%1)").arg(n) + name.mid(at);
    }
    return counted;
}

QStringList OutputRecord::uniqueNames(const QStringList &names, const QString &source,
                                      const QSet<QString> &claimed)
{
    for (int n = 1;; ++n)
    {
        const QStringList candidate = withCounter(names, n);
        bool usable = true;
        for (const QString &name : candidate)
            if (claimed.contains(name) || (QFileInfo::exists(name) && !isMadeFrom(name, source)))
            {
                usable = false;
                break;
            }
        if (usable || n >= 10000)
            return candidate;
    }
}

QString OutputRecord::partialName(const QString &output)
{
    const QFileInfo info(output);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.path() + QLatin1String("/.") + base + QLatin1String(kPartialTag) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool OutputRecord::isPartialName(const QString &fileName)
{
    if (!fileName.startsWith(QLatin1Char('.')))
        return false;
    const QFileInfo info(fileName);
    const QString base = info.suffix().isEmpty() ? fileName : info.completeBaseName();
    return base.endsWith(QLatin1String(kPartialTag)) ||
           fileName.endsWith(QLatin1String(kPartialTag));
}

int OutputRecord::removePartials(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList({QStringLiteral(".*") + QLatin1String(kPartialTag) + QLatin1Char('*')},
                      QDir::Files | QDir::Hidden);
    for (const QString &name : entries)
        if (isPartialName(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    // A record being saved when the process died.
    for (const QString &name : dir.entryList({QLatin1String(kRecordName) + QStringLiteral(".*")},
                                             QDir::Files | QDir::Hidden))
        if (QFile::remove(dir.filePath(name)))
            ++removed;
    return removed;
}

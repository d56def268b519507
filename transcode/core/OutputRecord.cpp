#include "OutputRecord.h"

#include "LockFile.h"
#include "MediaFileMetaProbe.h"
#include "ProcessTable.h"
#include "SavedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kRecordName[] = ".VantrelOutputs.json";
const char kLockSuffix[] = ".lock";
const char kPartialPrefix[] = ".vtpart-";

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool lexists(const QString &path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A size stored as a JSON number; -1 when it is missing or not a number.
qint64 jsonSize(const QJsonValue &value)
{
    return value.isDouble() ? value.toVariant().toLongLong() : -1;
}

QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

// Parsed records by file, kept while the file stays the same: a status refresh asks
// about every output of every row. Guarded by cacheLock.
struct CachedRecord
{
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 changedNs = -1;
    QJsonObject record;
};

QHash<QString, CachedRecord> &recordCache()
{
    static QHash<QString, CachedRecord> cache;
    return cache;
}

// The record of folder; fresh reads it from disk whatever the cache holds (inside
// the folder's lock, before a change).
QJsonObject readRecord(const QString &folder, bool fresh = false)
{
    const QString path = OutputRecord::recordPath(folder);
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0)
        return QJsonObject();
    CachedRecord entry;
    entry.inode = qint64(st.st_ino);
    entry.size = qint64(st.st_size);
    entry.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    entry.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    QMutexLocker locker(&cacheLock());
    const auto cached = recordCache().constFind(path);
    if (!fresh && cached != recordCache().constEnd() && cached->inode == entry.inode &&
        cached->size == entry.size && cached->modifiedNs == entry.modifiedNs &&
        cached->changedNs == entry.changedNs)
        return cached->record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    entry.record = QJsonDocument::fromJson(file.readAll()).object();
    recordCache().insert(path, entry);
    return entry.record;
}

bool writeRecord(const QString &folder, const QJsonObject &record, QString *error)
{
    const QString path = OutputRecord::recordPath(folder);
    const bool ok =
        SavedFile::write(path, QJsonDocument(record).toJson(QJsonDocument::Compact), error);
    QMutexLocker locker(&cacheLock());
    recordCache().remove(path);
    return ok;
}

// The record's lock, held across processes: a lock file beside the record.
QString lockPath(const QString &folder)
{
    return OutputRecord::recordPath(folder) + kLockSuffix;
}

// True when the recorded source is this path.
bool sameSourcePath(const QJsonObject &entry, const OutputRecord::Source &source)
{
    const QString recorded = entry.value(QStringLiteral("source")).toString();
    if (recorded.isEmpty())
        return false;
    // Records of earlier versions hold the absolute path, links unresolved.
    return recorded == source.path || OutputRecord::resolvedPath(recorded) == source.path;
}

// True when entry notes output as made from source as it is now, and output is whole.
bool completeFrom(const QJsonObject &entry, const QString &output,
                  const OutputRecord::Source &source)
{
    if (!source.exists || entry.isEmpty())
        return false;
    const QFileInfo out(output);
    if (!out.exists() || out.size() == 0 ||
        jsonSize(entry.value(QStringLiteral("size"))) != out.size())
        return false;
    if (!sameSourcePath(entry, source) ||
        jsonSize(entry.value(QStringLiteral("sourceSize"))) != source.size)
        return false;
    // Records of earlier versions have no time.
    const QJsonValue time = entry.value(QStringLiteral("sourceTime"));
    return time.isUndefined() || time.toString().toLongLong() == source.modifiedNs;
}

// True when an output of source may be written under name: it is free, or holds the
// program's output of the same source path (an older version of it), as recorded.
bool mayTake(const QJsonObject &record, const QString &name, const OutputRecord::Source &source)
{
    if (!lexists(name))
        return true;
    const QJsonObject entry = record.value(fileName(name)).toObject();
    return sameSourcePath(entry, source) &&
           jsonSize(entry.value(QStringLiteral("size"))) == QFileInfo(name).size();
}

QJsonObject makeEntry(const OutputRecord::Source &source, qint64 size)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("source"), source.path);
    entry.insert(QStringLiteral("sourceSize"), double(source.size));
    entry.insert(QStringLiteral("sourceTime"), QString::number(source.modifiedNs));
    entry.insert(QStringLiteral("size"), double(size));
    return entry;
}

// The counter of name within the names counted from plain ("clip.mov", "clip (3).mov"
// give 1 and 3); 0 when name is not one of them.
int counterOf(const QString &name, const QString &plain)
{
    if (name == plain)
        return 1;
    const int dot = plain.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? plain.left(dot) : plain;
    const QString suffix = dot > 0 ? plain.mid(dot) : QString();
    if (!name.startsWith(stem + QLatin1String(" (")) || !name.endsWith(QLatin1Char(')') + suffix))
        return 0;
    bool ok = false;
    const int n =
        name.mid(stem.size() + 2, name.size() - stem.size() - 3 - suffix.size()).toInt(&ok);
    return ok && n >= 2 ? n : 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool anyClaimed(const QStringList &names, const QSet<QString> &claimed)
{
    for (const QString &name : names)
        if (claimed.contains(name))
            return true;
    return false;
}

// Durations agree within what remuxing and re-encoding change.
bool sameDuration(qint64 a, qint64 b)
{
    return a > 0 && b > 0 && qAbs(a - b) <= qMax<qint64>(200, b / 50);
}

// Moves from to to, never replacing a file at to: EEXIST when one is there.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without the flag: a hard link fails on an existing name too.
    if (::link(from.constData(), to.constData()) == 0)
    {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Owner of this process's temporary files.
struct Owner
{
    QString host;
    qint64 pid = 0;
    qint64 start = 0;
};

const Owner &self()
{
    static const Owner owner = [] {
        Owner o;
        o.host = QString::fromLatin1(
            QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(8));
        o.pid = qint64(::getpid());
        o.start = ProcessTable::startTime(pid_t(o.pid));
        return o;
    }();
    return owner;
}

QMutex &batchLock()
{
    static QMutex lock;
    return lock;
}

// Live batches of this process and the names they hold. Guarded by batchLock.
QHash<quint64, QStringList> &liveBatches()
{
    static QHash<quint64, QStringList> batches;
    return batches;
}

std::atomic<quint64> g_nextBatch{1};
std::atomic<quint64> g_nextPartial{1};

const QRegularExpression &partialPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.vtpart-([0-9a-f]{8})-(\\d+)-(\\d+)-(\\d+)-(\\d+)(\\.[^/]*)?$"));
    return pattern;
}
} // namespace

OutputRecord::Source OutputRecord::sourceState(const QString &source)
{
    Source s;
    s.path = resolvedPath(source);
    struct stat st;
    if (::stat(encoded(s.path).constData(), &st) == 0 && S_ISREG(st.st_mode))
    {
        s.exists = true;
        s.size = qint64(st.st_size);
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

QString OutputRecord::resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString OutputRecord::recordPath(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(kRecordName);
}

bool OutputRecord::isMadeFrom(const QString &output, const Source &source)
{
    const QJsonObject entry = readRecord(folderOf(output)).value(fileName(output)).toObject();
    return completeFrom(entry, output, source);
}

bool OutputRecord::add(const QStringList &outputs, const Source &source, const QStringList &written)
{
    if (outputs.isEmpty())
        return true;
    const QString folder = folderOf(outputs.first());
    LockFile lock(lockPath(folder));
    if (!lock.lock())
        return false;
    QJsonObject record = readRecord(folder, true);
    for (int i = 0; i < outputs.size(); ++i)
        record.insert(fileName(outputs.at(i)),
                      makeEntry(source, QFileInfo(written.value(i, outputs.at(i))).size()));
    return writeRecord(folder, record, nullptr);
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

OutputRecord::Choice OutputRecord::choose(const QStringList &names, const Source &source,
                                          const QSet<QString> &claimed)
{
    if (names.isEmpty())
        return {names, true};
    const QString folder = folderOf(names.first());
    const QJsonObject record = readRecord(folder);
    // Counters the record holds outputs of this source path under, in order.
    QList<int> counters;
    const QString plain = fileName(names.first());
    for (auto it = record.constBegin(); it != record.constEnd(); ++it)
    {
        const int n = counterOf(it.key(), plain);
        if (n > 0 && !counters.contains(n) && sameSourcePath(it.value().toObject(), source))
            counters << n;
    }
    std::sort(counters.begin(), counters.end());
    auto entry = [&record](const QString &name) { return record.value(fileName(name)).toObject(); };
    // The names of the first of those counters whose names all pass, and nothing else
    // of the batch holds.
    auto firstCounter = [&](const std::function<bool(const QString &)> &passes) {
        for (int n : qAsConst(counters))
        {
            const QStringList candidate = withCounter(names, n);
            if (!anyClaimed(candidate, claimed) &&
                std::all_of(candidate.begin(), candidate.end(), passes))
                return candidate;
        }
        return QStringList();
    };

    // Done under whatever name.
    QStringList found =
        firstCounter([&](const QString &name) { return completeFrom(entry(name), name, source); });
    if (!found.isEmpty())
        return {found, true};

    // Outputs made before the record existed: files under the plain names that nothing
    // else claims and that last as long as the source.
    if (source.exists && !anyClaimed(names, claimed))
    {
        bool adoptable = true;
        for (const QString &name : names)
            adoptable = adoptable && !record.contains(fileName(name)) && QFileInfo(name).isFile() &&
                        QFileInfo(name).size() > 0;
        if (adoptable)
        {
            MediaFileMetaProbe *probe = MediaFileMetaProbe::instance();
            const qint64 sourceMs = probe->duration(source.path);
            for (const QString &name : names)
                adoptable = adoptable && sameDuration(probe->duration(name), sourceMs);
            if (adoptable && add(names, source))
                return {names, true};
        }
    }

    // An older version of the same source: its outputs are replaced in place.
    found = firstCounter([&](const QString &name) { return mayTake(record, name, source); });
    if (!found.isEmpty())
        return {found, false};

    // Else the first names that are all free.
    for (int n = 1;; ++n)
    {
        const QStringList candidate = withCounter(names, n);
        bool usable = !anyClaimed(candidate, claimed);
        for (const QString &name : candidate)
            usable = usable && !lexists(name);
        if (usable || n >= 100000)
            return {candidate, false};
    }
}

bool OutputRecord::commit(const QStringList &partials, const QStringList &names,
                          const Source &source, QStringList *finals, QString *error)
{
    finals->clear();
    if (partials.isEmpty())
        return true;
    const QString folder = folderOf(names.value(0));
    LockFile lock(lockPath(folder));
    if (!lock.lock(error))
        return false;
    QJsonObject record = readRecord(folder, true);
    const QSet<QString> reserved = reservedNames();
    auto replaceable = [&](const QString &name) { return mayTake(record, name, source); };
    QStringList targets = names.mid(0, partials.size());
    bool usable = targets.size() == partials.size();
    for (const QString &name : qAsConst(targets))
        usable = usable && replaceable(name);
    if (!usable)
    {
        // Taken meanwhile: the next free names, counted from the plain ones.
        QStringList plain;
        for (const QString &name : names.mid(0, partials.size()))
        {
            QString p = name;
            const int dot = p.lastIndexOf(QLatin1Char('.'));
            const int slash = p.lastIndexOf(QLatin1Char('/'));
            const int at = dot > slash ? dot : p.size();
            const QString stem = p.left(at);
            static const QRegularExpression counter(QStringLiteral(" \\((\\d+)\\)$"));
            p = stem.left(counter.match(stem).hasMatch() ? counter.match(stem).capturedStart()
                                                         : stem.size()) +
                p.mid(at);
            plain << p;
        }
        for (int n = 1; n < 100000; ++n)
        {
            const QStringList candidate = withCounter(plain, n);
            bool free = !anyClaimed(candidate, reserved) || candidate == targets;
            for (const QString &name : candidate)
                free = free && !lexists(name);
            if (free)
            {
                targets = candidate;
                break;
            }
        }
    }
    // Which names hold an older output of this source, decided before the note changes.
    QList<bool> replace;
    for (const QString &name : qAsConst(targets))
        replace << (lexists(name) && replaceable(name));
    // The note comes first: a process killed before the renames leaves a note for a
    // file that does not exist, never a file without its note.
    auto note = [&]() {
        for (int i = 0; i < targets.size(); ++i)
            record.insert(fileName(targets.at(i)),
                          makeEntry(source, QFileInfo(partials.at(i)).size()));
        return writeRecord(folder, record, error);
    };
    if (!note())
        return false;
    bool renamedElsewhere = false;
    for (int i = 0; i < targets.size(); ++i)
    {
        const QByteArray from = encoded(partials.at(i));
        for (int n = 1;; ++n)
        {
            const QByteArray to = encoded(targets.at(i));
            int rc;
            if (replace.at(i))
                rc = ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
            else
                rc = renameNoReplace(from, to);
            if (rc == 0)
                break;
            if (rc != EEXIST || n > 1000)
            {
                if (error)
                    *error = QString::fromLocal8Bit(strerror(rc));
                return false;
            }
            // A file appeared under the name after the check: this output takes the next.
            record.remove(fileName(targets.at(i)));
            QString next;
            for (int k = 2; k < 100000; ++k)
            {
                next = withCounter({targets.at(i)}, k).first();
                if (!lexists(next) && !reserved.contains(next))
                    break;
            }
            targets[i] = next;
            replace[i] = false;
            record.insert(fileName(next), makeEntry(source, QFileInfo(partials.at(i)).size()));
            renamedElsewhere = true;
        }
    }
    if (renamedElsewhere && !writeRecord(folder, record, error))
        return false;
    *finals = targets;
    return true;
}

quint64 OutputRecord::beginBatch()
{
    const quint64 batch = g_nextBatch.fetch_add(1);
    QMutexLocker locker(&batchLock());
    liveBatches().insert(batch, QStringList());
    return batch;
}

void OutputRecord::endBatch(quint64 batch)
{
    QMutexLocker locker(&batchLock());
    liveBatches().remove(batch);
}

void OutputRecord::reserve(quint64 batch, const QStringList &names)
{
    QMutexLocker locker(&batchLock());
    const auto it = liveBatches().find(batch);
    if (it != liveBatches().end())
        *it << names;
}

QSet<QString> OutputRecord::reservedNames()
{
    QSet<QString> names;
    QMutexLocker locker(&batchLock());
    for (const QStringList &held : qAsConst(liveBatches()))
        for (const QString &name : held)
            names << name;
    return names;
}

QString OutputRecord::createPartial(const QString &output, quint64 batch, QString *error)
{
    const QFileInfo info(output);
    const QString suffix = info.suffix();
    const Owner &owner = self();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const QString path = info.path() + QLatin1Char('/') + QLatin1String(kPartialPrefix) +
                             QStringLiteral("%1-%2-%3-%4-%5")
                                 .arg(owner.host)
                                 .arg(owner.pid)
                                 .arg(owner.start)
                                 .arg(batch)
                                 .arg(g_nextPartial.fetch_add(1)) +
                             (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const int fd =
            ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
        {
            if (error)
                *error = QString::fromLocal8Bit(strerror(errno));
            return QString();
        }
    }
    if (error)
        *error = QString::fromLocal8Bit(strerror(EEXIST));
    return QString();
}

bool OutputRecord::isPartialName(const QString &fileName)
{
    return partialPattern().match(fileName).hasMatch();
}

int OutputRecord::removePartials(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const Owner &owner = self();
    const QStringList entries = dir.entryList({QLatin1String(kPartialPrefix) + QLatin1Char('*')},
                                              QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries)
    {
        const QRegularExpressionMatch m = partialPattern().match(name);
        // Files of another machine sharing the folder: their owner cannot be asked.
        if (!m.hasMatch() || m.captured(1) != owner.host)
            continue;
        const qint64 pid = m.captured(2).toLongLong();
        const qint64 start = m.captured(3).toLongLong();
        bool ownerGone;
        if (pid == owner.pid && start == owner.start)
        {
            QMutexLocker locker(&batchLock());
            ownerGone = !liveBatches().contains(m.captured(4).toULongLong());
        }
        else
        {
            // A process of that number that started at another time is not the owner.
            ownerGone = ProcessTable::startTime(pid_t(pid)) != start;
        }
        if (ownerGone && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

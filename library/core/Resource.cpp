#include "Resource.h"

#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "ISqlCommand.h"
#include "LibraryTransaction.h"
#include "ResourceNameKeyTable.h"
#include "Setting.h"

#include <QCryptographicHash>
#include <QSqlField>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

namespace {
const QString kTable = QStringLiteral("resourceMananger");
}

Resource::Resource() = default;

Resource::Resource(const QString &path)
    : mId(QUuid::createUuid().toString()), mPath(path), mName(QFileInfo(path).fileName())
{
    ICommon::getFileFeatureCode(mPath, mFeatureCode);
    refresh();
}

void Resource::refresh()
{
    // The feature-code routine never reports success, so a resource is never
    // available: the flag keeps its initial value and there is nothing to read or
    // announce.
    mAvailable = false;
    mMediaType = mediaTypeOfPath(mPath);
}

void Resource::setName(const QString &sName)
{
    if (sName == mName)
        return;
    QString error;
    // The name and its sort key change together.
    if (!LibraryTransaction::run(
            [&](QString &e) {
                return ISqlCommand::instance()->updateValue(kTable, QStringLiteral("resourceId"),
                                                            mId, QStringLiteral("resourceName"),
                                                            sName, e) &&
                       ResourceNameKeyTable::store(mId, sName, e);
            },
            error))
        return;
    mName = sName;
    Q_EMIT GlobalSignalManager::instance()->resourceNameChanged(clone(), sName);
}

void Resource::setDeleted(bool b)
{
    QString error;
    storeDeleted(b, error);
}

bool Resource::storeDeleted(bool b, QString &error)
{
    if (b == mDeleted)
        return true;
    if (!ISqlCommand::instance()->updateValue(kTable, QStringLiteral("resourceId"), mId,
                                              QStringLiteral("isDelete"), QVariant(b), error))
        return false;
    mDeleted = b;
    Q_EMIT GlobalSignalManager::instance()->resourceDeleteStateChanged(clone(), b);
    return true;
}

QPixmap Resource::thumbnail() const
{
    const QString file = existingThumbnailFor(thumbnailPath(), mPath);
    if (file.isEmpty())
        return QPixmap();
    return QPixmap(file);
}

QString Resource::thumbnailPath() const
{
    return thumbnailPathFor(Setting::instance()->resourceThumbnailFolder(), mPath);
}

QString Resource::thumbnailPathFor(const QString &thumbnailFolder, const QString &filePath)
{
    // Without a thumbnail folder there is no place for thumbnails (never the root).
    if (thumbnailFolder.isEmpty() || filePath.isEmpty())
        return QString();
    // A digest of the full path names the file: fixed length whatever the path, and
    // different files never share one (clip.mp4 and clip.png, a_b/c and a/b_c).
    const QString full = ICommon::storedPath(QFileInfo(filePath).absoluteFilePath());
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha1).toHex());
    return ICommon::normalizePath(thumbnailFolder + QDir::separator() + digest +
                                  QStringLiteral("thumbnail.png"));
}

QString Resource::previousThumbnailPathFor(const QString &thumbnailFolder, const QString &filePath)
{
    if (thumbnailFolder.isEmpty() || filePath.isEmpty())
        return QString();
    const QString sep = QDir::separator();
    const QFileInfo info(filePath);
    const QString full = ICommon::normalizePath(info.absoluteFilePath());
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    QString s = ICommon::normalizePath(info.absolutePath() + sep + info.fileName());
    s.remove(QLatin1Char(':'));
    s.replace(sep, QStringLiteral("_"));
    s += QLatin1Char('_') + digest + QStringLiteral("thumbnail.png");
    return ICommon::normalizePath(thumbnailFolder + sep + s);
}

QString Resource::existingThumbnailFor(const QString &thumbnailPath, const QString &filePath)
{
    if (thumbnailPath.isEmpty())
        return QString();
    if (QFileInfo::exists(thumbnailPath))
        return thumbnailPath;
    const QString previous =
        previousThumbnailPathFor(QFileInfo(thumbnailPath).absolutePath(), filePath);
    const QFileInfo old(previous);
    if (previous.isEmpty() || !old.isFile() || old.isSymLink())
        return QString();
    return QFile::rename(previous, thumbnailPath) ? thumbnailPath : previous;
}

qint64 Resource::fileSize() const
{
    return QFileInfo(mPath).size();
}

QString Resource::suffix() const
{
    return QFileInfo(mPath).suffix();
}

SqlValueMap Resource::toRecord() const
{
    SqlValueMap record;
    record.insert(QStringLiteral("resourceId"), mId);
    record.insert(QStringLiteral("resourcePath"), mPath);
    record.insert(QStringLiteral("resourceName"), mName);
    record.insert(QStringLiteral("resouceFeatureCode"), mFeatureCode);
    record.insert(QStringLiteral("resourceAddDate"), addDate());
    record.insert(QStringLiteral("resourceSize"), quint64(fileSize()));
    record.insert(QStringLiteral("resourceResolutionWidth"), mResolution.width());
    record.insert(QStringLiteral("resourceResolutionHeight"), mResolution.height());
    record.insert(QStringLiteral("isDelete"), mDeleted);
    return record;
}

void Resource::fromRecord(const SqlValueMap &record)
{
    if (!record.contains(QStringLiteral("resourceId")))
        return;
    mId = record.value(QStringLiteral("resourceId")).toString();
    mPath = record.value(QStringLiteral("resourcePath")).toString();
    mName = record.value(QStringLiteral("resourceName")).toString();
    mFeatureCode = record.value(QStringLiteral("resouceFeatureCode")).toString();
    const QVariant date = record.value(QStringLiteral("resourceAddDate"));
    mAddDate = date.type() == QVariant::DateTime
                   ? date.toDateTime()
                   : QDateTime::fromString(date.toString(), Qt::ISODateWithMs);
    mResolution = QSize(record.value(QStringLiteral("resourceResolutionWidth")).toInt(),
                        record.value(QStringLiteral("resourceResolutionHeight")).toInt());
    const QVariant deleted = record.value(QStringLiteral("isDelete"));
    mDeleted = deleted.toBool();
    mStoredSize = record.value(QStringLiteral("resourceSize")).toLongLong();
    mAddDateText.clear();
    mAvailable = false;
    mMediaType = mediaTypeOfSuffix(mPath);
}

Resource::Columns Resource::columnsOf(const QSqlRecord &record)
{
    Columns c;
    c.id = record.indexOf(QStringLiteral("resourceId"));
    c.path = record.indexOf(QStringLiteral("resourcePath"));
    c.name = record.indexOf(QStringLiteral("resourceName"));
    c.featureCode = record.indexOf(QStringLiteral("resouceFeatureCode"));
    c.addDate = record.indexOf(QStringLiteral("resourceAddDate"));
    c.width = record.indexOf(QStringLiteral("resourceResolutionWidth"));
    c.height = record.indexOf(QStringLiteral("resourceResolutionHeight"));
    c.deleted = record.indexOf(QStringLiteral("isDelete"));
    c.size = record.indexOf(QStringLiteral("resourceSize"));
    return c;
}

void Resource::fromQuery(const QSqlQuery &query, const Columns &c)
{
    fill([&](int i) { return query.value(i).toString(); },
         [&](int i) { return query.value(i).toLongLong(); }, c);
}

void Resource::fill(const std::function<QString(int)> &text,
                    const std::function<qint64(int)> &number, const Columns &c)
{
    auto textAt = [&](int i) { return i < 0 ? QString() : text(i); };
    auto numberAt = [&](int i) { return i < 0 ? qint64(0) : number(i); };
    mId = textAt(c.id);
    mPath = textAt(c.path);
    mName = textAt(c.name);
    mFeatureCode = textAt(c.featureCode);
    mAddDate = QDateTime();
    mAddDateText = textAt(c.addDate);
    mResolution = QSize(int(numberAt(c.width)), int(numberAt(c.height)));
    // Stored as text: "1" or "true", "0", "false" or nothing.
    const QString deleted = textAt(c.deleted);
    mDeleted = !deleted.isEmpty() && deleted != QLatin1String("0") &&
               deleted.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    mStoredSize = numberAt(c.size);
    mAvailable = false;
    mMediaType = mediaTypeOfSuffix(mPath);
}

Resource::Columns Resource::columnsOf(sqlite3_stmt *statement)
{
    QSqlRecord record;
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
        record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(statement, i))));
    return columnsOf(record);
}

void Resource::fromStatement(sqlite3_stmt *statement, const Columns &c)
{
    fill(
        [statement](int i) {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, i));
        },
        [statement](int i) { return qint64(sqlite3_column_int64(statement, i)); }, c);
}

QDateTime Resource::addDate() const
{
    if (!mAddDateText.isEmpty())
    {
        mAddDate = QDateTime::fromString(mAddDateText, Qt::ISODateWithMs);
        mAddDateText.clear();
    }
    return mAddDate;
}

IResourcePtr Resource::clone() const
{
    auto *copy = new Resource;
    copy->fromRecord(toRecord());
    return IResourcePtr(copy);
}

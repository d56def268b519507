#include "DownloadRecord.h"

#include "SavedFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace {
// A size stored as a JSON number; -1 when it is missing or not a number.
qint64 jsonSize(const QJsonValue &value)
{
    return value.isDouble() ? value.toVariant().toLongLong() : -1;
}
} // namespace

DownloadRecord::DownloadRecord(const QString &downloadFolder)
    : m_folder(QDir::cleanPath(downloadFolder)), m_path(m_folder + QStringLiteral(".json"))
{}

bool DownloadRecord::write(const QString &version, const QList<File> &files, QString *error) const
{
    QJsonArray array;
    for (const File &file : files)
        array.append(QJsonObject{{QStringLiteral("Path"), file.path},
                                 {QStringLiteral("Size"), double(file.size)}});
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("Version"), version},
                                                      {QStringLiteral("Files"), array}})
                                .toJson();
    return SavedFile::write(m_path, json, error);
}

bool DownloadRecord::matches(QString *version) const
{
    QFile in(m_path);
    if (!in.open(QIODevice::ReadOnly) || in.size() > (16 << 20))
        return false;
    const QJsonObject record = QJsonDocument::fromJson(in.readAll()).object();
    QMap<QString, qint64> expected;
    for (const QJsonValue &value : record.value(QStringLiteral("Files")).toArray())
    {
        const QJsonObject file = value.toObject();
        expected.insert(QDir::cleanPath(file.value(QStringLiteral("Path")).toString()),
                        jsonSize(file.value(QStringLiteral("Size"))));
    }

    QMap<QString, qint64> found;
    QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString file = it.next();
        found.insert(QDir(m_folder).relativeFilePath(file), it.fileInfo().size());
    }
    if (found.isEmpty() || found != expected)
        return false;
    if (version)
        *version = record.value(QStringLiteral("Version")).toString();
    return true;
}

void DownloadRecord::remove() const
{
    QFile::remove(m_path);
}

#include "DownloadRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>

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
    QSaveFile out(m_path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit())
    {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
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
                        qint64(file.value(QStringLiteral("Size")).toDouble(-1)));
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

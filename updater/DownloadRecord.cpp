/*
 * Keeps a JSON list of a folder's files beside that folder and later compares the two. write()
 * stores the paths, sizes and hashes it is given without looking at the files; matches() reads the
 * list back, walks the folder and stops at the first difference. Nothing read is kept between
 * calls, so each comparison starts afresh from the disk.
 */
#include "DownloadRecord.h"

#include "SavedFile.h"

#include <QCryptographicHash>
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
    // No file has size -1, so an entry without a proper size fails the comparison.
    return value.isDouble() ? value.toVariant().toLongLong() : -1;
}
} // namespace

// cleanPath drops a trailing slash: "/a/dl/" gives "/a/dl.json". With the slash kept, the record
// would lie inside the folder and count as an unrecorded file.
DownloadRecord::DownloadRecord(const QString &downloadFolder)
    : m_folder(QDir::cleanPath(downloadFolder)), m_path(m_folder + QStringLiteral(".json"))
{}

bool DownloadRecord::write(const QString &version, const QList<File> &files, QString *error) const
{
    QJsonArray array;
    for (const File &file : files)
        array.append(QJsonObject{{QStringLiteral("Path"), file.path},
                                 {QStringLiteral("Size"), double(file.size)},
                                 {QStringLiteral("Sha256"), QString::fromLatin1(file.sha256)}});
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("Version"), version},
                                                      {QStringLiteral("Files"), array}})
                                .toJson();
    return SavedFile::write(m_path, json, error);
}

bool DownloadRecord::matches(QString *version, QString *reason) const
{
    const auto differs = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QFile in(m_path);
    if (!in.open(QIODevice::ReadOnly))
        return differs(QStringLiteral("no record"));
    // Checked before readAll, so that at most 16 MiB are loaded and parsed.
    if (in.size() > (16 << 20))
        return differs(QStringLiteral("record too large"));
    const QJsonObject record = QJsonDocument::fromJson(in.readAll()).object();
    if (version)
        *version = record.value(QStringLiteral("Version")).toString();
    // Keyed by cleaned relative path, the form the folder walk yields; of duplicate paths the last
    // counts. Unparsable JSON leaves this empty, and the first file found is then reported as not
    // recorded.
    QMap<QString, QPair<qint64, QByteArray>> expected;
    for (const QJsonValue &value : record.value(QStringLiteral("Files")).toArray())
    {
        const QJsonObject file = value.toObject();
        expected.insert(QDir::cleanPath(file.value(QStringLiteral("Path")).toString()),
                        {jsonSize(file.value(QStringLiteral("Size"))),
                         file.value(QStringLiteral("Sha256")).toString().toLatin1()});
    }

    QMap<QString, QString> found;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString file = it.next();
        found.insert(QDir(m_folder).relativeFilePath(file), file);
    }
    if (found.isEmpty())
        return differs(QStringLiteral("no files"));
    // This loop finds recorded files that are gone, the next one files that were not recorded;
    // only both together prove the two sets equal.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
    {
        if (!found.contains(it.key()))
            return differs(QStringLiteral("missing ") + it.key());
    }
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
    {
        const auto want = expected.constFind(it.key());
        if (want == expected.constEnd())
            return differs(QStringLiteral("not recorded ") + it.key());
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly))
            return differs(QStringLiteral("unreadable ") + it.key());
        // The cheap size test comes first and spares hashing a file that already differs.
        if (file.size() != want->first)
            return differs(QStringLiteral("size of ") + it.key());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // toHex gives lower-case digits, so a hash recorded in upper case does not match.
        if (!hash.addData(&file) || want->second.isEmpty() || hash.result().toHex() != want->second)
            return differs(QStringLiteral("sha256 of ") + it.key());
    }
    return true;
}

void DownloadRecord::remove() const
{
    QFile::remove(m_path);
}

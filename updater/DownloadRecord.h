#pragma once

#include <QList>
#include <QString>

// The record of a complete download: the published version and every file with
// its size, written beside the download folder after the last file arrived.
// An install starts only from a download folder that matches its record.
class DownloadRecord
{
public:
    struct File
    {
        QString path; // relative to the download folder
        qint64 size = 0;
    };

    explicit DownloadRecord(const QString &downloadFolder);

    QString path() const { return m_path; }
    // Writes the record under a temporary name and renames it when complete.
    bool write(const QString &version, const QList<File> &files, QString *error) const;
    // True when the record exists and names exactly the visible files below the
    // download folder, each with its recorded size; *version is the recorded one.
    bool matches(QString *version) const;
    void remove() const;

private:
    QString m_folder;
    QString m_path;
};

#pragma once

#include <QList>
#include <QString>

// The record of a complete download: the published version and every file with
// its size and sha256, written beside the download folder after the last file
// arrived. An install starts only from a download folder that matches its
// record byte for byte.
class DownloadRecord
{
public:
    struct File
    {
        QString path; // relative to the download folder
        qint64 size = 0;
        QByteArray sha256; // lower-case hex
    };

    explicit DownloadRecord(const QString &downloadFolder);

    QString path() const { return m_path; }
    // Writes the record under a temporary name and renames it when complete.
    bool write(const QString &version, const QList<File> &files, QString *error) const;
    // True when the record exists and names exactly the files below the download
    // folder (hidden ones too), each with its recorded size and sha256. *version
    // is the recorded one (also when the files differ); *reason says what differs.
    bool matches(QString *version, QString *reason = nullptr) const;
    void remove() const;

private:
    QString m_folder;
    QString m_path;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The write-ahead journal of an install: one record per step, appended and
// synced before the step is taken. Each record carries a checksum and ends in a
// newline, so a record cut short by a full disk or a kill is recognised and
// ignored, never replayed.
class InstallJournal
{
public:
    // A replaced file saved in the backup folder; the updater's own file saved
    // beside it as ".bak"; an added file; an added folder; the install complete
    // (the value is the installed version).
    enum Action : char
    {
        Backup = 'B',
        KeptSelf = 'M',
        Added = 'A',
        Folder = 'D',
        Complete = 'C',
    };

    struct Record
    {
        char action = 0;
        QString value;
    };

    explicit InstallJournal(const QString &path);
    ~InstallJournal();
    InstallJournal(const InstallJournal &) = delete;
    InstallJournal &operator=(const InstallJournal &) = delete;

    QString path() const { return m_path; }
    // Appends one whole record and syncs it; the first record creates the file.
    bool append(char action, const QString &value, QString *error);
    void close();

    // The whole records of a journal in order. Reading stops at the first record
    // that is cut short or damaged. A journal of the previous format (lines
    // without checksum) is read up to its last complete line.
    static QList<Record> read(const QString &path);
    static QByteArray encode(char action, const QString &value);

private:
    QString m_path;
    int m_fd = -1;
};

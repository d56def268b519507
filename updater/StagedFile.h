#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A file written beside its final name under a temporary one. Every write is
// checked and a failure carries the system's reason; commit gives the file its
// mode, syncs it, renames it over the final name in one step and syncs the
// folder. The final name therefore always holds the previous file or the new
// one whole. A file that is not committed is removed.
class StagedFile
{
public:
    StagedFile(const QString &finalPath, const QString &tempPath);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Creates the temporary file exclusively; one left by a killed run is removed first.
    bool open(QString *error);
    bool write(const char *data, qint64 size, QString *error);
    bool write(const QByteArray &bytes, QString *error)
    {
        return write(bytes.constData(), bytes.size(), error);
    }
    bool commit(mode_t mode, QString *error);
    void cancel();
    qint64 size() const { return m_size; }
    QString tempPath() const { return m_tempPath; }

    // Copies a file through a staged temporary file.
    static bool copy(const QString &source, const QString &target, const QString &tempPath,
                     mode_t mode, QString *error);
    static bool syncFolder(const QString &folder, QString *error = nullptr);
    // The text of a system error number.
    static QString reason(int error);

private:
    QString m_finalPath;
    QString m_tempPath;
    int m_fd = -1;
    qint64 m_size = 0;
};

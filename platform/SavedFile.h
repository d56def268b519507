#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole or not at all: the bytes go to a temporary file beside
// the target, every write and the flush are checked (a full disk can cut a
// write short without an error, and QSaveFile::commit() alone lets that and a
// failed last flush through), and only a complete temporary file is renamed
// over the target. A failed write leaves the previous file as it was.
class SavedFile
{
public:
    // False, with the system's reason in error, when the file could not be written.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
};

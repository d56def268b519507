#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole or not at all: the bytes go to a temporary file beside
// the target, every write and the flush are checked (a full disk can cut a
// write short without an error, which QSaveFile alone lets through), and only
// a complete temporary file is renamed over the target.
class SafeFileWriter
{
public:
    // False with the system's reason in error when the file could not be written;
    // the previous file, if any, is then unchanged.
    static bool write(const QString &path, const QByteArray &data, QString *error = nullptr);
};

#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file under a temporary name in its folder and renames it over the old one
// only when every byte is on disk, so that a full disk or a killed process never leaves a cut
// file under the final name.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = delete;

    // False with the system's reason in error; the old file is then untouched.
    static bool write(const QString &path, const QByteArray &data, QString *error);
};

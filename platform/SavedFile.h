#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: written under a temporary name in the same
// folder and renamed when complete, so a failed write keeps the previous file.
class SavedFile
{
public:
    static bool write(const QString &path, const QByteArray &bytes);
};

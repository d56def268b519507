#pragma once

#include <QString>
#include <QStringList>

// Small file and text routines shared by the library. No state.
class ICommon
{
public:
    // Backslashes and slashes become the native separator, a doubled one single.
    static QString normalizePath(const QString &path);
    // The form a path is stored in: normalised, except that where a backslash is a
    // file name character (not Windows) a path naming an existing file keeps it.
    static QString storedPath(const QString &path);
    // Size plus six sampled bytes; the result is always false, the code comes out.
    static bool getFileFeatureCode(const QString &path, QString &code);
    // Makes text match literally in a LIKE pattern whose escape character is "/".
    static QString escapeLikePattern(const QString &text);
    // Every file below the folder, depth first, in the listing's name order. Names that
    // cannot be decoded go to undecodable (shown with their bytes as far as they decode).
    static QStringList collectFilesRecursively(const QString &folder,
                                               QStringList *undecodable = nullptr);
    static bool getFileMd5(const QString &path, QString &digest);
    static QString getBackupFilePath(const QString &path);
    static QStringList getAncestorPaths(const QString &path);
};

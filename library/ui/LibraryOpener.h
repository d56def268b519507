#pragma once

#include <QString>

// Makes a library file current and opens it: the settings get the folder above
// the file's folder and the file's base name.
class LibraryOpener
{
public:
    enum Result
    {
        Opened,
        NoParentFolder, // the file's folder has no parent; nothing changed
        OpenFailed
    };
    static Result open(const QString &dbPath);
};

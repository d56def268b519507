#pragma once

#include <QList>
#include <QString>

class VtMacro;

// Writes macros as one console macro XML document ("MA", schema 3.2.2).
class VtMacroFileWriter
{
public:
    // The macros are written in the given order, counted from 1, under a temporary name that
    // replaces the file only when complete. False (with the system's reason in error) when
    // the file could not be written; a file that was there stays as it was.
    static bool write(const QString &filePath, const QList<VtMacro *> &macros,
                      QString *error = nullptr);

    // Writes data to path under a temporary name and renames it over path only when all of it
    // is on disk. False with the system's reason in error; the old file is then untouched.
    static bool saveWhole(const QString &path, const QByteArray &data, QString *error);

    // Host of the namespace and schema URIs, from the setting "MacroSchemaHost".
    static QString schemaHost();
    static QString namespaceUri();
    static QString schemaUri();
};

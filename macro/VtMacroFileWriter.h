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

    // Host of the namespace and schema URIs, from the setting "MacroSchemaHost".
    static QString schemaHost();
    static QString namespaceUri();
    static QString schemaUri();
};

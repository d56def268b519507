#pragma once

#include <QList>
#include <QString>

class VtMacro;

// Writes macros as one console macro XML document ("MA", schema 3.2.2).
class VtMacroFileWriter
{
public:
    // The macros are written in the given order, counted from 1. False when the file
    // cannot be opened for writing.
    static bool write(const QString &filePath, const QList<VtMacro *> &macros);

    // Host of the namespace and schema URIs, from the setting "MacroSchemaHost".
    static QString schemaHost();
    static QString namespaceUri();
    static QString schemaUri();
};

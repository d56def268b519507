#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class VtMacro;

// The text form of a macro used by the script editor: one entry per line, a line's remark
// as a "//" comment line before it, entries separated by CR LF.
class VtMacroScript
{
public:
    using Entry = QPair<QString, QString>; // command, remark

    static QString toScript(const VtMacro *macro);
    // Commands and their remarks of the given text lines (line ends may be included).
    static QList<Entry> parse(const QStringList &lines);
    // Merges the entries into the macro by position: existing lines keep delay and skip flag,
    // further entries are appended, surplus lines removed from the end.
    static void apply(VtMacro *macro, const QList<Entry> &entries);
};

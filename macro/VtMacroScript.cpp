/*
 * Converts a macro to editable text and back. toScript writes the lines out, parse turns edited
 * text into command and remark pairs, and apply puts these into the macro's existing line objects.
 */
#include "VtMacroScript.h"

#include "VtMacro.h"
#include "VtMacroline.h"

namespace {
const QString kComment = QStringLiteral("//");
const QString kLineEnd = QStringLiteral("\r\n");
} // namespace

QString VtMacroScript::toScript(const VtMacro *macro)
{
    QString script;
    if (!macro)
        return script;
    const QList<VtMacroline *> lines = macro->macrolines();
    for (int i = 0; i < lines.size(); ++i)
    {
        // The separator goes before every entry but the first, so the text has no trailing line
        // end. Remark "a" with command "Go" gives "//a", CR LF, "Go".
        if (i > 0)
            script += kLineEnd;
        if (!lines.at(i)->info().isEmpty())
            script += kComment + lines.at(i)->info() + kLineEnd;
        script += lines.at(i)->text();
    }
    return script;
}

QList<VtMacroScript::Entry> VtMacroScript::parse(const QStringList &lines)
{
    QList<Entry> entries;
    QString command;
    QString remark;
    for (const QString &raw : lines)
    {
        // Also strips the line ends and collapses runs of blanks.
        const QString line = raw.simplified();
        if (line.isEmpty())
            continue;
        if (line.startsWith(kComment))
        {
            // Remarks pile up until a command takes them, joined without a separator: "//a"
            // followed by "Go//b" gives command "Go" with remark "ab".
            remark += line.mid(kComment.size());
        }
        else
        {
            const int slashes = line.indexOf(kComment);
            if (slashes >= 0)
            {
                command = line.left(slashes);
                remark += line.mid(slashes + kComment.size());
            }
            else
            {
                command = line;
            }
        }
        if (!command.isEmpty())
        {
            entries.append({command, remark});
            command.clear();
            remark.clear();
        }
    }
    return entries;
}

void VtMacroScript::apply(VtMacro *macro, const QList<Entry> &entries)
{
    if (!macro)
        return;
    for (int i = 0; i < entries.size(); ++i)
    {
        if (VtMacroline *line = macro->macroline(i))
        {
            line->setText(entries.at(i).first);
            line->setInfo(entries.at(i).second);
        }
        else
        {
            // Added lines start with delay 0 and not disabled.
            macro->addMacroline(entries.at(i).first, entries.at(i).second, 0, false);
        }
    }
    while (macro->macrolines().size() > entries.size())
        macro->removeMacroline(macro->macrolines().last());
}

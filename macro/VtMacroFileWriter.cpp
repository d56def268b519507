/*
 * Builds the whole XML document in memory and passes it to SavedFile::write in one piece, so the
 * target is not touched while the document is still growing. Element and attribute names are the
 * ones VtMacroFileParseThread looks for, so a renaming has to be made on both sides. The namespace
 * and schema URIs derive from one host setting.
 */
#include "VtMacroFileWriter.h"

#include "SavedFile.h"
#include "DecodeOperator.h"
#include "VtMacro.h"
#include "VtMacroline.h"

#include <QDateTime>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {
const QString kSchemaHostSetting = QStringLiteral("MacroSchemaHost");
const QString kSchemaHostDefault = QStringLiteral("schema.example.com");
// A fixed identifier of the XML Schema standard, compared as text, so it does not follow the host
// setting.
const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
} // namespace

// Read at every call, so a changed setting takes effect with the next file.
QString VtMacroFileWriter::schemaHost()
{
    return DecodeOperator::instance()
        ->settings()
        ->value(kSchemaHostSetting, kSchemaHostDefault)
        .toString();
}

QString VtMacroFileWriter::namespaceUri()
{
    return QStringLiteral("http://") + schemaHost() + QStringLiteral("/grandma2/xml/MA");
}

QString VtMacroFileWriter::schemaUri()
{
    return QStringLiteral("http://") + schemaHost() + QStringLiteral("/grandma2/xml/3.2.2/MA.xsd");
}

bool VtMacroFileWriter::write(const QString &filePath, const QList<VtMacro *> &macros,
                              QString *error)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));

    const QString ns = namespaceUri();
    writer.writeStartElement(QStringLiteral("MA"));
    // Declared as plain attributes, which keeps the prefix literally "xsi" for the schemaLocation
    // attribute below.
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), kXsiNamespace);
    writer.writeAttribute(QStringLiteral("xmlns"), ns);
    // The standard wants pairs here: the namespace, a space, then the place of its schema.
    writer.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                          ns + QLatin1Char(' ') + schemaUri());
    writer.writeAttribute(QStringLiteral("major_vers"), QStringLiteral("3"));
    writer.writeAttribute(QStringLiteral("minor_vers"), QStringLiteral("2"));
    writer.writeAttribute(QStringLiteral("stream_vers"), QStringLiteral("2"));

    writer.writeStartElement(QStringLiteral("Info"));
    writer.writeAttribute(QStringLiteral("datetime"), QDateTime::currentDateTime().toString(
                                                          QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    // baseName stops at the first dot: "show.v2.xml" is recorded as "show".
    writer.writeAttribute(QStringLiteral("showfile"), QFileInfo(filePath).baseName());
    writer.writeEndElement();

    int macroIndex = 1;
    for (const VtMacro *macro : macros)
    {
        writer.writeStartElement(QStringLiteral("Macro"));
        writer.writeAttribute(QStringLiteral("index"), QString::number(macroIndex++));
        writer.writeAttribute(QStringLiteral("name"), macro->name());
        // Both options are written only when off; without the attribute the parser keeps the
        // default of its sMacro.
        if (!macro->cli())
            writer.writeAttribute(QStringLiteral("cli"), QStringLiteral("false"));
        if (!macro->timing())
            writer.writeAttribute(QStringLiteral("timing"), QStringLiteral("false"));

        const QList<VtMacroline *> lines = macro->macrolines();
        for (int lineIndex = 0; lineIndex < lines.size(); ++lineIndex)
        {
            const VtMacroline *line = lines.at(lineIndex);
            writer.writeStartElement(QStringLiteral("Macroline"));
            // Lines count from 0 although macros count from 1, so the line shown as number 3 in
            // the table is written with index 2.
            writer.writeAttribute(QStringLiteral("index"), QString::number(lineIndex));
            // Six significant digits with a point as decimal sign, whatever the locale: 12.3456789
            // becomes "12.3457". Negative delays keep their sign.
            writer.writeAttribute(QStringLiteral("delay"), QString::number(line->delay(), 'g', 6));
            if (line->disabled())
                writer.writeAttribute(QStringLiteral("disabled"), QStringLiteral("true"));
            // Both elements are written even when empty, and the stream writer escapes characters
            // such as & and <.
            writer.writeTextElement(QStringLiteral("text"), line->text());
            writer.writeTextElement(QStringLiteral("info"), line->info());
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }

    writer.writeEndElement();
    writer.writeEndDocument();
    return SavedFile::write(filePath, document, error);
}

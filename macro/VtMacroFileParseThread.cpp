/*
 * Pulls macros out of an XML file on a worker thread. Emitting requestStartParse from outside
 * queues onStartParse there; it checks the root element, emits parseMacro for each macro read and
 * ends with one parseComplete, which also schedules the object's deletion. The reading methods
 * share one reader and each relies on the position the previous one left it at.
 */
#include "VtMacroFileParseThread.h"

#include <QFile>
#include <QThread>
#include <QXmlStreamReader>

#include <cmath>

namespace {
// A missing attribute gives the fallback; a present one counts as true only when it is exactly
// "true", so "True" and "1" are false.
bool isTrue(const QXmlStreamAttributes &attributes, QLatin1String name, bool fallback)
{
    if (!attributes.hasAttribute(name))
        return fallback;
    return attributes.value(name) == QLatin1String("true");
}
} // namespace

VtMacroFileParseThread::VtMacroFileParseThread(QString filePath)
    : QObject(nullptr), mThread(new QThread()), mFilePath(std::move(filePath))
{
    // parseMacro carries an sMacro across threads, and a queued signal needs its argument types
    // known to the meta-type system.
    sMacro::registerMetaType();
    // The connection type is chosen at each emit: coming from another thread, the request is
    // queued and the slot runs in mThread.
    connect(this, &VtMacroFileParseThread::requestStartParse, this,
            &VtMacroFileParseThread::onStartParse);
    connect(this, &VtMacroFileParseThread::requestStopParse, this,
            &VtMacroFileParseThread::onStopParse);
    // The deletion happens in the worker's event loop; the destructor then ends that loop, and the
    // finished signal disposes of the thread object.
    connect(this, &VtMacroFileParseThread::parseComplete, this, &QObject::deleteLater);
    connect(mThread, &QThread::finished, mThread, &QObject::deleteLater);
    moveToThread(mThread);
    mThread->start(QThread::InheritPriority);
}

VtMacroFileParseThread::~VtMacroFileParseThread()
{
    // Only asks the loop to end. Waiting here would block, since the destructor normally runs in
    // that very thread.
    mThread->quit();
}

void VtMacroFileParseThread::onStopParse()
{
    mStop = true;
}

void VtMacroFileParseThread::readNextToken(QXmlStreamReader &reader)
{
    // raiseError puts the reader at its end, so the loops testing atEnd stop by themselves.
    if (reader.readNext() == QXmlStreamReader::DTD)
        reader.raiseError(QStringLiteral("document type declarations are not accepted"));
}

void VtMacroFileParseThread::onStartParse()
{
    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        emit parseComplete(OpenFailed);
        return;
    }

    QXmlStreamReader reader(&file);
    // ParseEnded says only that the loop ran out, which also happens after a read error; macros
    // already emitted stand.
    int result = ParseEnded;
    bool firstElement = true;
    while (!reader.atEnd() && !mStop)
    {
        if (reader.isStartElement())
        {
            if (firstElement)
            {
                firstElement = false;
                // Only the first element is tested, by its local name, so a namespace on the root
                // does not matter.
                if (reader.name() != QLatin1String("MA"))
                {
                    result = NotMacroDocument;
                    break;
                }
            }
            if (reader.name() == QLatin1String("Macro"))
                emit parseMacro(readMacro(reader));
        }
        // A read error puts the reader at its end as well.
        readNextToken(reader);
    }
    emit parseComplete(result);
}

sMacro VtMacroFileParseThread::readMacro(QXmlStreamReader &reader)
{
    sMacro macro;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(QLatin1String("name")))
        macro.name = attributes.value(QLatin1String("name")).toString();
    // The value already in the sMacro serves as the fallback.
    macro.cli = isTrue(attributes, QLatin1String("cli"), macro.cli);
    macro.timing = isTrue(attributes, QLatin1String("timing"), macro.timing);

    readNextToken(reader);
    if (reader.isCharacters())
        readNextToken(reader);
    readMacrolines(reader, macro);
    // A macro cut short by the end of the document keeps the lines completed before it.
    return macro;
}

void VtMacroFileParseThread::readMacrolines(QXmlStreamReader &reader, sMacro &macro)
{
    while (!reader.atEnd())
    {
        // Leaves the reader on the macro's end tag; the loop in onStartParse steps past it.
        if (reader.isEndElement() && reader.name() == QLatin1String("Macro"))
            return;
        if (!reader.isStartElement() || reader.name() != QLatin1String("Macroline"))
        {
            readNextToken(reader);
            continue;
        }

        sMacroline line;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QLatin1String("delay")))
        {
            bool ok = false;
            const double delay = attributes.value(QLatin1String("delay")).toDouble(&ok);
            line.delay = ok && std::isfinite(delay) ? delay : 0.0;
        }
        line.disabled = isTrue(attributes, QLatin1String("disabled"), false);

        // Up to the end of this line; a line cut short is dropped.
        while (!reader.atEnd())
        {
            // Steps first, to leave the Macroline start tag, and later the end tag at which
            // readElementText stops.
            readNextToken(reader);
            if (reader.isEndElement() && reader.name() == QLatin1String("Macroline"))
            {
                macro.lines.append(line);
                break;
            }
            if (reader.isStartElement() && reader.name() == QLatin1String("text"))
                line.text = reader.readElementText();
            else if (reader.isStartElement() && reader.name() == QLatin1String("info"))
                line.info = reader.readElementText();
        }
    }
}

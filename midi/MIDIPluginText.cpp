/*
 * Builds the HTML info page for both plugins; it reads the list by reference, so the caller holds
 * the list lock during the call.
 */
#include "MIDIPluginText.h"

#include "MIDIDevice.h"

namespace MIDIPluginText {

QString infoPage(const QString &pluginName, const QString &description,
                 const QList<MIDIDevice *> &devices, uint input)
{
    QString s = QStringLiteral("<HTML>") + QStringLiteral("<HEAD>") +
                QStringLiteral("<TITLE>%1</TITLE>").arg(pluginName) + QStringLiteral("</HEAD>") +
                QStringLiteral("<BODY>");
    // This value is uint(-1), tested apart from the real positions.
    if (input == 4294967295u)
        s += QStringLiteral("<H3>%1</H3>").arg(pluginName) + QStringLiteral("<P>") + description +
             QStringLiteral("</P>");
    else if (input < uint(devices.size()))
        s += devices.at(int(input))->infoText();
    s += QStringLiteral("</BODY>") + QStringLiteral("</HTML>");
    return s;
}

} // namespace MIDIPluginText

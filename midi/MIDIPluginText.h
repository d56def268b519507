#pragma once

#include <QList>
#include <QString>

class MIDIDevice;

// Texts shared by the MIDI input and output plugins.
namespace MIDIPluginText {
// The HTML info page: the plugin's description for input 4294967295, a device's info text for
// a device position, an empty body otherwise.
QString infoPage(const QString &pluginName, const QString &description,
                 const QList<MIDIDevice *> &devices, uint input);
} // namespace MIDIPluginText

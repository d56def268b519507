#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// The clipboard form of copied macro lines: format "json/Macrolines", a JSON array of line
// objects in Qt's binary JSON representation.
class VtMacrolineClipboard
{
public:
    static QString format() { return QStringLiteral("json/Macrolines"); }
    static QByteArray encode(const QJsonArray &lines);
    // Data that is no valid binary JSON document gives an empty array.
    static QJsonArray decode(const QByteArray &data);
};

// Binary JSON is deprecated since Qt 5.15 but is the format other copies of the program
// put on the clipboard; keep it available in this file only.
#undef QT_DISABLE_DEPRECATED_BEFORE
#define QT_DISABLE_DEPRECATED_BEFORE 0x050E00

#include "VtMacrolineClipboard.h"

#include <QJsonDocument>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

QByteArray VtMacrolineClipboard::encode(const QJsonArray &lines)
{
    return QJsonDocument(lines).toBinaryData();
}

QJsonArray VtMacrolineClipboard::decode(const QByteArray &data)
{
    return QJsonDocument::fromBinaryData(data, QJsonDocument::Validate).array();
}

QT_WARNING_POP

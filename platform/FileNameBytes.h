#pragma once

#include <QByteArray>
#include <QString>

// File names as the bytes the file system holds, carried in a QString without
// loss: valid UTF-8 is decoded as usual, every byte that is not part of valid
// UTF-8 becomes the lone surrogate U+DC00 + byte, and so does a backslash in a
// name (a drive path uses it as the separator). Encoding turns them back.
class FileNameBytes
{
public:
    // A name, or a whole local path ('/' is kept as it is).
    static QString decode(const QByteArray &bytes);
    // The bytes of a name or path; false when the text holds a character that
    // no name can have (NUL, or a lone surrogate that is no escaped byte).
    static bool encode(const QString &text, QByteArray *bytes);
    // Empty when the text cannot be encoded.
    static QByteArray encoded(const QString &text);
};

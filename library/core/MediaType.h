#pragma once

#include <QString>

enum MediaType
{
    Unknown = 0,
    Directory = 1,
    Video = 2,
    Audio = 3,
    Picture = 4,
    Ppt = 5,
    Pdf = 6,
    Word = 7,
    Excel = 8,
};

// The media type of a path: an existing folder, else by suffix (any letter case).
MediaType mediaTypeOfPath(const QString &path);
// The media type by suffix alone, without looking at the file system: for stored rows,
// which are never folders.
MediaType mediaTypeOfSuffix(const QString &path);
// The resource icon of a document or audio type, empty for the others.
QString mediaTypeIcon(int type);

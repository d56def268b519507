#pragma once

#include <QString>

// Kind of a path, by folder status and suffix. The codes are fixed numbers.
enum FileType
{
    FileTypeUnknown = 0,
    FileTypeFolder = 1,
    FileTypeVideo = 2,
    FileTypeImage = 10,
    FileTypeHtml = 11,
    FileTypeAudio = 14,
    FileTypeDmx = 16
};

// Reads only the folder status and the suffix; safe from any thread.
FileType getFileType(const QString &path);

/*
 * Sorts a path into a type by checking for an existing directory first, then by the text after the
 * last dot; file contents are not read. The suffix sets are built on first use and hold lower-case
 * entries, so the suffix is lowered before the lookups.
 */
#include "FileType.h"

#include <QFileInfo>
#include <QSet>

namespace {
const QSet<QString> &videoSuffixes()
{
    static const QSet<QString> s{"avi", "wmv", "rmvb", "rm",  "mp4", "mid",  "3gp", "mpg",
                                 "mkv", "mov", "mpeg", "m2v", "ts",  "mts",  "m2t", "m2ts",
                                 "flv", "f4v", "m4v",  "dat", "vob", "webm", "hvc"};
    return s;
}
const QSet<QString> &imageSuffixes()
{
    static const QSet<QString> s{"bmp", "gif", "jpg",  "jpeg", "png",
                                 "ico", "cur", "tiff", "tif",  "tga"};
    return s;
}
const QSet<QString> &audioSuffixes()
{
    static const QSet<QString> s{"mp3", "wav", "wma", "ape", "aac", "amr", "ogg", "m4a"};
    return s;
}
} // namespace

FileType getFileType(const QString &path)
{
    const QFileInfo info(path);
    // Tested before the suffix, so an existing folder named "clips.mp4" counts as a folder, not a
    // video.
    if (info.isDir())
        return FileTypeFolder;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return FileTypeUnknown;
    // "a.b.MP4" gives "mp4"; a trailing dot gives an empty suffix, which ends as unknown.
    const QString suffix = path.mid(dot + 1).toLower();
    if (videoSuffixes().contains(suffix))
        return FileTypeVideo;
    if (imageSuffixes().contains(suffix))
        return FileTypeImage;
    if (suffix == QLatin1String("html"))
        return FileTypeHtml;
    if (audioSuffixes().contains(suffix))
        return FileTypeAudio;
    if (suffix == QLatin1String("dmx"))
        return FileTypeDmx;
    return FileTypeUnknown;
}

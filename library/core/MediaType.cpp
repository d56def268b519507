/*
 * Sorts paths into media types and gives document and audio types their icon. mediaTypeOfPath asks
 * the file system first and then hands over to mediaTypeOfSuffix, which works on the text alone.
 * No state is kept apart from the constant suffix lists, built on the first call.
 */
#include "MediaType.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

MediaType mediaTypeOfPath(const QString &path)
{
    // Tested before the suffix, so a folder named "trip.mp4" is a Directory and not a Video.
    if (QFileInfo(path).isDir())
        return Directory;
    return mediaTypeOfSuffix(path);
}

MediaType mediaTypeOfSuffix(const QString &path)
{
    static const QStringList video{"avi", "wmv", "rmvb", "rm",  "mp4", "mid", "3gp", "mpg",
                                   "mkv", "mov", "mpeg", "m2v", "ts",  "mts", "m2t", "m2ts",
                                   "flv", "f4v", "m4v",  "dat", "vob", "webm"};
    static const QStringList picture{"bmp", "jpg",  "jpeg", "png", "ico",
                                     "cur", "tiff", "tif",  "tga"};
    static const QStringList audio{"mp3", "wav", "wma", "ape", "aac", "amr", "ogg", "m4a", "flac"};
    static const QStringList ppt{"pptx", "ppt"};
    static const QStringList pdf{"pdf"};
    static const QStringList excel{"xlsx", "xls", "csv"};
    static const QStringList word{"doc", "docx"};
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // A dot before the last separator belongs to a folder: in "/a.b/readme" the dot is at 2 and
    // the slash at 4, so the type is Unknown.
    if (dot < 0 || dot < slash)
        return Unknown;
    const QString suffix = path.mid(dot + 1).toLower();
    // A name that ends in a dot, such as "clip.", has nothing to look up.
    if (suffix.isEmpty())
        return Unknown;
    const std::pair<const QStringList *, MediaType> lists[] = {
        {&video, Video}, {&picture, Picture}, {&audio, Audio}, {&ppt, Ppt},
        {&pdf, Pdf},     {&excel, Excel},     {&word, Word}};
    for (const auto &list : lists)
    {
        if (list.first->contains(suffix))
            return list.second;
    }
    return Unknown;
}

QString mediaTypeIcon(int type)
{
    switch (type)
    {
    case Audio:
        return QStringLiteral(":/Icons/Tolva/audioRes.png");
    case Ppt:
        return QStringLiteral(":/Icons/Tolva/pptRes.png");
    case Pdf:
        return QStringLiteral(":/Icons/Tolva/pdfRes.png");
    case Word:
        return QStringLiteral(":/Icons/Tolva/wordRes.png");
    case Excel:
        return QStringLiteral(":/Icons/Tolva/excelRes.png");
    default:
        return QString();
    }
}

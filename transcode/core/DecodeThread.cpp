#include "DecodeThread.h"

#include "FileType.h"
#include "MediaFileMetaProbe.h"
#include "TranscodeModes.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

DecodeThread::DecodeThread(QObject *parent) : QThread(parent)
{}

DecodeThread::~DecodeThread()
{
    wait();
}

bool DecodeThread::imageHasAlpha(QString path)
{
    switch (QImageReader(path).imageFormat())
    {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

QString DecodeThread::audioFileSuffix(QString srcFilePath, int audioMode)
{
    switch (AudioTranscodeMode(audioMode))
    {
    case AudioTranscodeMode::Mp3:
        return QStringLiteral("mp3");
    case AudioTranscodeMode::Pcm:
        return QStringLiteral("wav");
    case AudioTranscodeMode::Copy: {
        QString name;
        MediaFileMetaProbe::instance()->audioCodecName(srcFilePath, name);
        name = name.toLower();
        if (name == QLatin1String("aac"))
            return QStringLiteral("m4a");
        for (const char *same : {"mp3", "ac3", "ape", "alac", "flac"})
            if (name == QLatin1String(same))
                return name;
        if (name.startsWith(QLatin1String("pcm")))
            return QStringLiteral("wav");
        if (name.startsWith(QLatin1String("wma")))
            return QStringLiteral("wma");
        return QStringLiteral("mov");
    }
    default:
        return QStringLiteral("m4a");
    }
}

QStringList DecodeThread::outputFileNames(QString srcFilePath, QString outputDir,
                                          QString relativeDir, int videoMode, int videoQuality,
                                          int customQuality, int audioMode, int columns, int rows)
{
    const QString base = QFileInfo(srcFilePath).completeBaseName();
    QString tag = tr("Vantrel优化");
    QString suffix;
    switch (getFileType(srcFilePath))
    {
    case FileTypeVideo: {
        suffix = QStringLiteral("mov");
        auto qualityTag = [&](const QString &high) {
            if (videoQuality == 1)
                tag += high;
            else if (videoQuality == 2)
                tag += QStringLiteral("_Q%1").arg(customQuality);
        };
        switch (VideoTranscodeMode(videoMode))
        {
        case VideoTranscodeMode::Hvc:
            tag += QStringLiteral("_HVC");
            qualityTag(tr("_高质量"));
            suffix = QStringLiteral("avi");
            break;
        case VideoTranscodeMode::H265:
            tag += QStringLiteral("_H265");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::H265Gpu:
            tag += QStringLiteral("_H265GPU");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::H264:
            tag += QStringLiteral("_H264");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::Hap:
            tag += QStringLiteral("_HAP");
            if (videoQuality == 1)
                tag += tr("_透明");
            else if (videoQuality == 2)
                tag += tr("Q");
            break;
        case VideoTranscodeMode::Copy:
            tag += QStringLiteral("_复制");
            break;
        case VideoTranscodeMode::NoVideo:
            switch (AudioTranscodeMode(audioMode))
            {
            case AudioTranscodeMode::Aac:
                suffix = QStringLiteral("m4a");
                break;
            case AudioTranscodeMode::Mp3:
                suffix = QStringLiteral("mp3");
                break;
            case AudioTranscodeMode::Pcm:
                suffix = QStringLiteral("wav");
                break;
            case AudioTranscodeMode::Copy:
                suffix = audioFileSuffix(srcFilePath, audioMode);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        break;
    }
    case FileTypeImage:
        suffix = imageHasAlpha(srcFilePath) ? QStringLiteral("png") : QStringLiteral("jpg");
        break;
    case FileTypeAudio:
        suffix = audioFileSuffix(srcFilePath, audioMode);
        break;
    default:
        break;
    }

    QString prefix = outputDir + QLatin1Char('/');
    if (!relativeDir.isEmpty())
        prefix += relativeDir + QLatin1Char('/');

    QStringList names;
    if (columns <= 1 && rows <= 1)
    {
        names << prefix + base + QLatin1Char('_') + tag + QLatin1Char('.') + suffix;
        return names;
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            names << prefix + base + QLatin1Char('_') + tag +
                         QStringLiteral("_%1_%2").arg(r).arg(c) + QLatin1Char('.') + suffix;
    return names;
}

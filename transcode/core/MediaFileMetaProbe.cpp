/*
 * Reads codec names, picture sizes and durations through FFmpeg, and makes thumbnails for still
 * images and videos. The FFmpeg queries go through OpenedFile, which closes the container when the
 * method returns. Images are read by Qt, with VipsPicture stepping in when Qt cannot tell the
 * size. For videos, probeMediaEx() decodes up to three pictures, moving between them with seekTo()
 * and scoring them with imageEntropy().
 */
#include "MediaFileMetaProbe.h"

#include "FileType.h"
#include "VipsPicture.h"

#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>
#include <memory>

namespace {
// An opened file that is closed on every path.
struct OpenedFile
{
    AVFormatContext *ctx = nullptr;

    explicit OpenedFile(const QString &path)
    {
        if (avformat_open_input(&ctx, path.toStdString().c_str(), nullptr, nullptr) < 0)
            ctx = nullptr;
        else
            avformat_find_stream_info(ctx, nullptr);
    }
    ~OpenedFile()
    {
        if (ctx)
            avformat_close_input(&ctx);
    }
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    // Returns -1 for an unopened file too, so callers need no null check before asking for a
    // stream.
    int firstStream(AVMediaType type) const
    {
        for (unsigned i = 0; ctx && i < ctx->nb_streams; ++i)
            if (ctx->streams[i]->codecpar->codec_type == type)
                return int(i);
        return -1;
    }
};

QString codecName(const AVStream *stream)
{
    return QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)).toUpper();
}
} // namespace

MediaFileMetaProbe *MediaFileMetaProbe::instance()
{
    static MediaFileMetaProbe *self = new MediaFileMetaProbe();
    return self;
}

MediaFileMetaProbe::MediaFileMetaProbe() : QObject(nullptr)
{}

int MediaFileMetaProbe::fileKind(QString path)
{
    // The same table as the job page's, without the program's own "hvc" files.
    const FileType type = getFileType(path);
    if (type == FileTypeVideo && path.endsWith(QLatin1String(".hvc"), Qt::CaseInsensitive))
        return FileTypeUnknown;
    return type;
}

void MediaFileMetaProbe::audioCodecName(QString path, QString &name)
{
    // Cleared first, so an empty name means that the file did not open or has no audio.
    name.clear();
    OpenedFile file(path);
    const int audio = file.firstStream(AVMEDIA_TYPE_AUDIO);
    if (audio >= 0)
        name = codecName(file.ctx->streams[audio]);
}

QSize MediaFileMetaProbe::videoSize(QString path)
{
    OpenedFile file(path);
    const int video = file.firstStream(AVMEDIA_TYPE_VIDEO);
    if (video < 0)
        return QSize(0, 0);
    const AVCodecParameters *par = file.ctx->streams[video]->codecpar;
    return QSize(par->width, par->height);
}

// Milliseconds, with the fraction cut off: 1999999 microseconds give 1999. 0 means the file did
// not open and -1 that its length is unknown; OutputRecord takes neither as a match.
qint64 MediaFileMetaProbe::duration(QString path)
{
    OpenedFile file(path);
    if (!file.ctx)
        return 0;
    if (file.ctx->duration == AV_NOPTS_VALUE)
        return -1;
    return file.ctx->duration / 1000;
}

void MediaFileMetaProbe::probeImage(QString path, QSize &size, QString &info, QPixmap &thumbnail)
{
    Q_UNUSED(info)
    QImageReader reader(path);
    reader.setAutoDetectImageFormat(true);
    size = reader.size();
    const QImage image = reader.read();
    thumbnail = QPixmap::fromImage(image);
    if (size.isValid() && size.width() >= 1 && size.height() >= 1)
        return;
    // Qt could not tell the size, so VipsPicture supplies it. If its read fails or the band count
    // differs, the thumbnail stays what Qt gave.
    int bands = 0;
    size = VipsPicture::size(path, &bands);
    if (bands == 3 || bands == 4)
    {
        const QImage picture = VipsPicture::read(path);
        if (!picture.isNull())
            thumbnail = QPixmap::fromImage(picture);
    }
}

int MediaFileMetaProbe::probeMedia(QString path, QSize &size, QString &info, QPixmap &thumbnail)
{
    QTime unused;
    return probeMediaEx(path, size, info, thumbnail, unused);
}

// The longer side becomes 400; the shorter is scaled alike and rounded up to a multiple of 16: for
// 1920x1080, 1080 * 400 / 1920 = 225 becomes 240, so 400x240.
QSize MediaFileMetaProbe::thumbnailSize(const QSize &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize();
    auto shorter = [](int s, int l) { return (s * 400 / l + 15) / 16 * 16; };
    if (w > h)
        return QSize(400, shorter(h, w));
    return QSize(shorter(w, h), 400);
}

QTime MediaFileMetaProbe::roundedDuration(qint64 microseconds)
{
    if (microseconds == AV_NOPTS_VALUE || microseconds < 0)
        return QTime();
    // Counted in whole sixtieths of a second: 1010000 microseconds are 60.6, rounded to 61, which
    // the divisions below turn into 1016666 microseconds and 1016 ms.
    const double sixtieths = std::round(double(microseconds) * 60.0 / 1000000.0);
    if (sixtieths > double(std::numeric_limits<int>::max()))
        return QTime();
    const qint64 us = qint64(int(sixtieths)) * 1000000 / 60;
    const qint64 ms = us / 1000;
    if (ms >= qint64(24) * 3600 * 1000)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

// Returns 1 with a thumbnail, else -1. The outputs are filled along the way, so after -1 some may
// be set: a file with only audio still gets its duration, and one without a decoder also its size
// and info.
int MediaFileMetaProbe::probeMediaEx(QString path, QSize &size, QString &info, QPixmap &thumbnail,
                                     QTime &duration)
{
    thumbnail = QPixmap();
    OpenedFile file(path);
    if (!file.ctx)
        return -1;
    AVFormatContext *fmt = file.ctx;

    const AVDictionaryEntry *tag = nullptr;
    while ((tag = av_dict_get(fmt->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
        qDebug("%s=%s\n", tag->key, tag->value);
    av_dump_format(fmt, 0, path.toStdString().c_str(), 0);

    duration = roundedDuration(fmt->duration);

    const int video = file.firstStream(AVMEDIA_TYPE_VIDEO);
    if (video < 0)
        return -1;
    AVStream *stream = fmt->streams[video];
    size = QSize(stream->codecpar->width, stream->codecpar->height);
    const int audio = file.firstStream(AVMEDIA_TYPE_AUDIO);
    info = codecName(stream) + QLatin1Char('/') +
           (audio >= 0 ? codecName(fmt->streams[audio]) : tr("无音频"));

    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return -1;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext *c) { avcodec_free_context(&c); });
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0 || decoder->pix_fmt == AV_PIX_FMT_NONE)
        return -1;

    const QSize thumb = thumbnailSize(QSize(decoder->width, decoder->height));
    if (!thumb.isValid())
        return -1;
    SwsContext *sws =
        sws_getContext(decoder->width, decoder->height, decoder->pix_fmt, thumb.width(),
                       thumb.height(), AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws)
        return -1;
    // Do not return early between here and the end: the scaler, packet and frame are freed by hand
    // there, unlike the decoder and the file.
    QImage rgb(thumb, QImage::Format_RGB888);
    QImage best(thumb, QImage::Format_RGB888);
    best.fill(Qt::black);

    // A quarter of the duration in whole seconds: 1 min 40 s gives 25, so the second picture is
    // sought at 25 s and the third at 50 s.
    const double q =
        duration.isValid()
            ? (duration.hour() * 3600 + duration.minute() * 60 + duration.second()) * 0.25
            : (-3600 - 60 - 1) * 0.25;
    seekTo(0, fmt, decoder.get(), video, AVSEEK_FLAG_BACKWARD);

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int pictures = 0;
    int taken = 0;
    // Below the score of a first picture, which is twice its entropy, so even a plain black one is
    // taken.
    double bestScore = -1;
    double previousEntropy = 0;
    bool done = false;
    // Looks at the next decoded picture, if any; true when one was examined.
    auto examine = [&]() {
        // Often fails only because the decoder needs more packets; the loop below then sends the
        // next one.
        if (avcodec_receive_frame(decoder.get(), frame) < 0)
            return false;
        uint8_t *dst[4] = {rgb.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, decoder->height, dst, dstStride);
        av_frame_unref(frame);
        const double entropy = imageEntropy(&rgb);
        // Favours a picture richer than the one before: entropies 1 and 2 score 2 and 3, so the
        // second wins. A first picture above 2.5 bits scores over 5 and ends the search.
        const double score = 2 * entropy - previousEntropy;
        previousEntropy = entropy;
        if (score > bestScore)
        {
            best = rgb.copy();
            bestScore = score;
            ++taken;
        }
        ++pictures;
        if (pictures >= 3 || score > 5.0)
            done = true;
        else
            seekTo(float(pictures * q), fmt, decoder.get(), video, AVSEEK_FLAG_BACKWARD);
        return true;
    };
    bool atEnd = false;
    while (!done && !atEnd)
    {
        if (av_read_frame(fmt, packet) < 0)
        {
            atEnd = true;
            // The decoder may still hold pictures of the last packets.
            avcodec_send_packet(decoder.get(), nullptr);
            examine();
            break;
        }
        if (packet->stream_index != video)
        {
            av_packet_unref(packet);
            continue;
        }
        avcodec_send_packet(decoder.get(), packet);
        av_packet_unref(packet);
        examine();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(sws);
    thumbnail = QPixmap::fromImage(best);
    return taken > 0 ? 1 : -1;
}

// Shannon entropy of the grey levels in bits: 0 for one flat shade, 1 for two equally common
// shades, 8 when all 256 are equally common. A null or empty image gives -1.
double MediaFileMetaProbe::imageEntropy(QImage *image)
{
    if (!image || image->isNull())
        return -1;
    const QImage grey = image->convertToFormat(QImage::Format_Grayscale8);
    const qint64 count = qint64(grey.width()) * grey.height();
    if (count == 0)
        return -1;
    qint64 histogram[256] = {};
    for (int y = 0; y < grey.height(); ++y)
    {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[line[x]];
    }
    double entropy = 0;
    for (qint64 n : histogram)
    {
        // log2(0) is minus infinity, and 0 times that would turn the sum into NaN.
        if (n == 0)
            continue;
        const double p = double(n) / double(count);
        entropy -= p * std::log2(p);
    }
    return entropy;
}

void MediaFileMetaProbe::seekTo(float seconds, AVFormatContext *format, AVCodecContext *decoder,
                                int stream, int flags)
{
    if (!format || stream < 0 || stream >= int(format->nb_streams))
        return;
    if (decoder)
        decoder->skip_loop_filter = AVDISCARD_NONREF;
    const AVRational tb = format->streams[stream]->time_base;
    // The seek takes its time in the stream's own units: at a time base of 1/1000, 25 s become
    // about 25000.
    const int64_t ts = tb.num > 0 ? int64_t(double(seconds) / av_q2d(tb)) : 0;
    avformat_seek_file(format, stream, std::numeric_limits<int64_t>::min(), ts,
                       std::numeric_limits<int64_t>::max(), flags);
    // Drops pictures and references from the old position, which would otherwise mix with those
    // decoded after the jump.
    if (decoder)
        avcodec_flush_buffers(decoder);
}

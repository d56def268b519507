/*
 * Opens a media file with libavformat and reports either what its container and streams declare or
 * what its pictures look like once decoded. The declared facts are copied into plain Qt values, so
 * nothing returned refers to libav memory after the input is closed. Picture queries share one
 * decode loop that hands each frame to a callback, whose return value decides whether decoding
 * goes on. Each query by path opens and closes the file itself, so no state is kept between calls.
 */
#include "MediaInspector.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>

namespace {
QString avError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

QMap<QString, QString> toMap(const AVDictionary *dict)
{
    QMap<QString, QString> map;
    const AVDictionaryEntry *e = nullptr;
    // Passing the previous entry back in continues the walk after it, and null ends it. If a key
    // occurs twice, insert replaces the value, so the last one wins.
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
        map.insert(QString::fromUtf8(e->key), QString::fromUtf8(e->value));
    return map;
}

QString typeName(AVMediaType type)
{
    const char *name = av_get_media_type_string(type);
    // libavutil returns null for a type it has no name for, which QString must not turn into an
    // empty type.
    return name ? QString::fromLatin1(name) : QStringLiteral("unknown");
}

QImage toImage(const AVFrame *frame)
{
    // Source and target have the same size, so this converts only the pixel format and scales
    // nothing.
    SwsContext *sws =
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
        return QImage();
    // The converter writes whole blocks of pixels past the end of a row: it gets rows padded
    // to 64 pixels and a spare row, and the picture is cut out afterwards.
    QImage padded(FFALIGN(frame->width, 64), frame->height + 1, QImage::Format_RGBA8888);
    uint8_t *dst[4] = {padded.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(padded.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    sws_freeContext(sws);
    // copy() makes a deep copy of just the picture area, so the padding and the spare row never
    // reach the caller.
    return padded.copy(0, 0, frame->width, frame->height);
}

// Decodes the first video stream; calls sink for each picture until it returns false.
template <typename Sink> bool decodeVideo(const QString &path, QString *error, Sink sink)
{
    AVFormatContext *fmt = nullptr;
    int r = avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (r < 0)
    {
        if (error)
            *error = avError(r);
        return false;
    }
    // Becomes true once a decoder is open, so it does not tell whether any picture came out.
    bool ok = false;
    AVCodecContext *ctx = nullptr;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Runs once; the loop form lets a break at any step jump to the shared cleanup below.
    do
    {
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            break;
        const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0)
        {
            if (error)
                *error = QStringLiteral("no video stream");
            break;
        }
        const AVCodec *codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
        ctx = avcodec_alloc_context3(codec);
        // The context is allocated before codec is tested, which is fine because a null codec is
        // accepted there and the cleanup frees the context either way.
        if (!codec || avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) < 0 ||
            avcodec_open2(ctx, codec, nullptr) < 0)
        {
            if (error)
                *error = QStringLiteral("no decoder");
            break;
        }
        ok = true;
        bool more = true;
        bool flushing = false;
        while (more)
        {
            if (!flushing)
            {
                r = av_read_frame(fmt, pkt);
                if (r < 0)
                {
                    // A null packet puts the decoder into draining mode, so it gives out the
                    // pictures it still holds back, for instance for reordering. Without it the
                    // last pictures of a file could be lost.
                    flushing = true;
                    avcodec_send_packet(ctx, nullptr);
                }
                else if (pkt->stream_index != index)
                {
                    // av_read_frame hands over a reference each time, so packets of other streams
                    // have to be released before the next read.
                    av_packet_unref(pkt);
                    continue;
                }
                else
                {
                    avcodec_send_packet(ctx, pkt);
                    av_packet_unref(pkt);
                }
            }
            // One packet can yield no picture or several, so everything ready is taken before the
            // next packet is read.
            while ((r = avcodec_receive_frame(ctx, frame)) >= 0)
            {
                more = sink(frame);
                // The frame is reused, so a sink has to copy what it wants to keep, as toImage
                // does.
                av_frame_unref(frame);
                if (!more)
                    break;
            }
            // While draining, end of file from the decoder is the normal way out. Before that, a
            // negative result such as EAGAIN just leads to reading the next packet.
            if (flushing && r == AVERROR_EOF)
                break;
            if (flushing && r < 0 && r != AVERROR(EAGAIN))
                break;
        }
    } while (false);
    // These calls accept pointers that are still null, as ctx is when no video stream was found.
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return ok;
}
} // namespace

int MediaInspector::Info::count(const QString &type) const
{
    int n = 0;
    for (const Stream &s : streams)
        n += s.type == type ? 1 : 0;
    return n;
}

MediaInspector::Stream MediaInspector::Info::first(const QString &type) const
{
    for (const Stream &s : streams)
    {
        if (s.type == type)
            return s;
    }
    return Stream();
}

MediaInspector::Info MediaInspector::inspect(const QString &path)
{
    Info info;
    AVFormatContext *fmt = nullptr;
    int r = avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (r < 0)
    {
        // A failed avformat_open_input frees the context itself, so there is nothing to close
        // here, unlike after a failed probe below.
        info.error = avError(r);
        return info;
    }
    r = avformat_find_stream_info(fmt, nullptr);
    if (r < 0)
    {
        info.error = avError(r);
        avformat_close_input(&fmt);
        return info;
    }
    info.ok = true;
    info.format = QString::fromLatin1(fmt->iformat->name);
    // The container duration counts in units of AV_TIME_BASE, i.e. microseconds: 1500000 becomes
    // 1.5 seconds.
    info.duration = fmt->duration == AV_NOPTS_VALUE ? -1 : double(fmt->duration) / AV_TIME_BASE;
    info.bitRate = fmt->bit_rate;
    info.metadata = toMap(fmt->metadata);
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
    {
        const AVStream *st = fmt->streams[i];
        const AVCodecParameters *par = st->codecpar;
        Stream s;
        s.index = int(i);
        s.type = typeName(par->codec_type);
        s.codec = QString::fromLatin1(avcodec_get_name(par->codec_id));
        s.width = par->width;
        s.height = par->height;
        // The format field holds a sample format for audio, hence the type check; it is negative
        // when unknown.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->format >= 0)
            s.pixelFormat = QString::fromLatin1(av_get_pix_fmt_name(AVPixelFormat(par->format)));
        s.sampleRate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        s.frameCount = st->nb_frames;
        // Stream durations count in the stream's own time base: 7680 ticks of 1/12800 make 0.6
        // seconds.
        s.duration = st->duration == AV_NOPTS_VALUE ? -1 : st->duration * av_q2d(st->time_base);
        s.metadata = toMap(st->metadata);
        const uint8_t *matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
        if (matrix)
        {
            const double rotation =
                av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
            // libavutil answers NaN for a matrix from which no angle can be derived; that is
            // reported as no rotation.
            s.rotation = std::isnan(rotation) ? 0 : rotation;
        }
        info.streams << s;
    }
    avformat_close_input(&fmt);
    return info;
}

QImage MediaInspector::decodeFrame(const QString &path, int frameIndex, QString *error)
{
    QImage result;
    int n = 0;
    decodeVideo(path, error, [&](const AVFrame *frame) {
        // For frameIndex 2 the pictures with n 0 and 1 are skipped and the third is converted,
        // then false stops the decoding. A negative index gives the first picture.
        if (n++ < frameIndex)
            return true;
        result = toImage(frame);
        return false;
    });
    // Fills in a message only if the string is still empty, so a more exact one from decodeVideo
    // is kept.
    if (result.isNull() && error && error->isEmpty())
        *error = QStringLiteral("no picture %1").arg(frameIndex);
    return result;
}

QColor MediaInspector::pixelAt(const QString &path, int x, int y, int frameIndex)
{
    const QImage image = decodeFrame(path, frameIndex);
    // An invalid colour stands for a missing picture or a point outside it, and near() never
    // matches it.
    if (image.isNull() || !image.rect().contains(x, y))
        return QColor();
    return image.pixelColor(x, y);
}

int MediaInspector::decodedFrameCount(const QString &path)
{
    int n = 0;
    decodeVideo(path, nullptr, [&](const AVFrame *) {
        ++n;
        return true;
    });
    return n;
}

bool MediaInspector::near(const QColor &a, const QColor &b, int tolerance)
{
    // With tolerance 24, a red of 231 still matches 255 but 230 does not. Alpha counts like the
    // other channels.
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

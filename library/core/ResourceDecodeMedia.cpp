#include "ResourceDecodeMedia.h"

#include <QDebug>
#include <QMutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace {
int roundUp16(int v)
{
    return qMax(16, (v + 15) / 16 * 16);
}

// Everything one probe run holds; released in one place.
struct Decoding
{
    AVFormatContext *fmt = nullptr;
    AVCodecContext *ctx = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *pkt = nullptr;
    SwsContext *sws = nullptr;
    uint8_t *rgb = nullptr;
    int stream = -1;

    ~Decoding()
    {
        av_freep(&rgb);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
    }

    void seekTo(double seconds)
    {
        ctx->skip_loop_filter = AVDISCARD_NONREF;
        const AVRational tb = fmt->streams[stream]->time_base;
        const int64_t target = int64_t(seconds * tb.den / tb.num);
        avformat_seek_file(fmt, stream, INT64_MIN, target, INT64_MAX, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(ctx);
    }
};
} // namespace

ResourceDecodeMedia *ResourceDecodeMedia::instance()
{
    static QMutex mutex;
    static ResourceDecodeMedia *probe = nullptr;
    QMutexLocker lock(&mutex);
    if (!probe)
        probe = new ResourceDecodeMedia;
    return probe;
}

QSize ResourceDecodeMedia::thumbnailSize(const QSize &size)
{
    const int width = size.width();
    const int height = size.height();
    if (width <= 0 || height <= 0)
        return QSize();
    if (width > height)
        return QSize(400, roundUp16(height * 400 / width));
    return QSize(roundUp16(width * 400 / height), 400);
}

double ResourceDecodeMedia::frameEntropy(const QImage &image)
{
    if (image.isNull())
        return -1;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    if (width <= 0 || height <= 0)
        return -1;
    double histogram[256] = {};
    for (int y = 0; y < height; ++y)
    {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            histogram[row[x]] += 1;
    }
    const double total = double(width) * height;
    double entropy = 0;
    for (double count : histogram)
    {
        if (count > 0)
        {
            const double p = count / total;
            entropy -= p * std::log2(p);
        }
    }
    return entropy;
}

void ResourceDecodeMedia::setInvalidPicture()
{
    mThumbnail = QPixmap(QStringLiteral(":/image/image/invalid.png"))
                     .scaledToWidth(400, Qt::SmoothTransformation);
}

int ResourceDecodeMedia::DecodeVideoInfo(const char *path)
{
    mResolution = QSize(0, 0);
    mThumbnail = QPixmap();
    int decoded = 0;
    [&] {
        Decoding d;
        if (avformat_open_input(&d.fmt, path, nullptr, nullptr) < 0)
            return;
        const AVDictionaryEntry *e = nullptr;
        while ((e = av_dict_get(d.fmt->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
            qDebug("%s=%s\n", e->key, e->value);
        avformat_find_stream_info(d.fmt, nullptr);
        av_dump_format(d.fmt, 0, path, 0);

        // Whole seconds of the duration, rounded to the nearest sixtieth of a second.
        double durationSeconds = 0;
        if (d.fmt->duration != AV_NOPTS_VALUE && d.fmt->duration > 0)
        {
            const int64_t sixtieths = (d.fmt->duration * 60 + AV_TIME_BASE / 2) / AV_TIME_BASE;
            durationSeconds = double(sixtieths / 60);
        }

        for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
        {
            if (d.fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            {
                d.stream = int(i);
                break;
            }
        }
        if (d.stream < 0)
            return;
        const AVCodecParameters *par = d.fmt->streams[d.stream]->codecpar;
        mResolution = QSize(par->width, par->height);

        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            return;
        d.ctx = avcodec_alloc_context3(codec);
        if (!d.ctx || avcodec_parameters_to_context(d.ctx, par) < 0 ||
            avcodec_open2(d.ctx, codec, nullptr) < 0 || d.ctx->pix_fmt == AV_PIX_FMT_NONE)
            return;
        // A stream without a size cannot be scaled.
        const QSize thumb = thumbnailSize(QSize(d.ctx->width, d.ctx->height));
        if (thumb.isEmpty())
            return;
        const int w = thumb.width();
        const int h = thumb.height();
        d.frame = av_frame_alloc();
        d.pkt = av_packet_alloc();
        const int bufferSize = av_image_get_buffer_size(AV_PIX_FMT_RGB24, w, h, 1);
        d.rgb = static_cast<uint8_t *>(av_malloc(size_t(bufferSize)));
        d.sws = sws_getContext(d.ctx->width, d.ctx->height, d.ctx->pix_fmt, w, h, AV_PIX_FMT_RGB24,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!d.frame || !d.pkt || !d.rgb || !d.sws)
            return;
        QPixmap black(w, h);
        black.fill(Qt::black);
        mThumbnail = black;

        d.seekTo(0);
        double best = -1;
        double previous = 0;
        bool done = false;
        bool draining = false;
        while (!done)
        {
            if (!draining)
            {
                if (av_read_frame(d.fmt, d.pkt) < 0)
                {
                    // Pictures still inside the decoder count too.
                    draining = true;
                    avcodec_send_packet(d.ctx, nullptr);
                }
                else
                {
                    const bool ours = d.pkt->stream_index == d.stream;
                    if (ours)
                        avcodec_send_packet(d.ctx, d.pkt);
                    av_packet_unref(d.pkt);
                    if (!ours)
                        continue;
                }
            }
            int r;
            while (!done && (r = avcodec_receive_frame(d.ctx, d.frame)) >= 0)
            {
                if (d.frame->width != d.ctx->width || d.frame->height != d.ctx->height ||
                    d.frame->format != d.ctx->pix_fmt)
                {
                    d.sws = sws_getCachedContext(
                        d.sws, d.frame->width, d.frame->height, AVPixelFormat(d.frame->format), w,
                        h, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                }
                uint8_t *dst[4] = {d.rgb, nullptr, nullptr, nullptr};
                int dstStride[4] = {w * 3, 0, 0, 0};
                if (d.sws)
                    sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, d.frame->height, dst,
                              dstStride);
                av_frame_unref(d.frame);
                const QImage image(d.rgb, w, h, w * 3, QImage::Format_RGB888);
                const double e = frameEntropy(image);
                const double score = 2 * e - previous;
                previous = e;
                if (score > best)
                {
                    mThumbnail = QPixmap::fromImage(image.copy());
                    best = score;
                }
                ++decoded;
                if (decoded >= 3 || score > 5)
                {
                    done = true;
                    break;
                }
                d.seekTo(decoded * durationSeconds * 0.25);
                draining = false;
            }
            if (draining && !done)
                break;
        }
    }();
    if (decoded == 0)
    {
        setInvalidPicture();
        return -1;
    }
    return 1;
}

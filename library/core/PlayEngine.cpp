/*
 * Decodes the first video stream of a file and emits each picture as a QImage, on a thread of its
 * own. The public calls only emit signals; since the object lives in mThread, the connected slots
 * run there. The path is the one state shared between threads, kept under mPathMutex and read once
 * when a play begins, so it has to be set before play() is called.
 */
#include "PlayEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

namespace {
// Flushed at once, so the lines printed around av_dump_format, which writes through FFmpeg's own
// log, don't wait in the buffer of stdout.
void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Everything one play holds; released in one place.
struct Play
{
    AVFormatContext *fmt = nullptr;
    AVCodecContext *ctx = nullptr;
    AVFrame *frame = nullptr;
    AVFrame *out = nullptr;
    AVPacket *pkt = nullptr;
    uint8_t *buffer = nullptr;
    SwsContext *sws = nullptr;

    // Each of these calls accepts a null member, so onPlay may return at any stage. The pixels
    // need their own av_freep: out only points into buffer and doesn't own it.
    ~Play()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&out);
        av_freep(&buffer);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
    }
};
} // namespace

// The static is initialised once even when several threads make the first call together, and that
// call also starts the thread.
IPlayEngine *PlayEngine::instance()
{
    static PlayEngine *engine = new PlayEngine;
    return engine;
}

PlayEngine::PlayEngine()
{
    mThread = new QThread;
    mThread->setObjectName(QStringLiteral("PlayEngine"));
    connect(this, &PlayEngine::playSignal, this, &PlayEngine::onPlay);
    connect(this, &PlayEngine::pauseSignal, this, &PlayEngine::onPause);
    connect(this, &PlayEngine::stopSignal, this, &PlayEngine::onStop);
    // The connections choose between a direct and a queued call when a signal is emitted, not when
    // they are made. After this move, a signal from another thread is queued to the event loop of
    // mThread.
    moveToThread(mThread);
    mThread->start();
}

// Takes any path unchecked and leaves the error text alone; a bad one shows only when onPlay tries
// to open it. A play already running keeps the path it began with.
bool PlayEngine::setFilePath(const QString &path, QString &)
{
    QMutexLocker lock(&mPathMutex);
    mFilePath = path;
    return true;
}

QString PlayEngine::filePath() const
{
    QMutexLocker lock(&mPathMutex);
    return mFilePath;
}

void PlayEngine::play()
{
    Q_EMIT playSignal();
}

void PlayEngine::pause()
{
    Q_EMIT pauseSignal();
}

void PlayEngine::stop()
{
    Q_EMIT stopSignal();
}

void PlayEngine::onPause()
{}

void PlayEngine::onStop()
{}

// Sets up demuxer, decoder and converter in turn, then reads to the end of the file. A failure
// prints a line and ends the play; the caller of play() isn't told.
void PlayEngine::onPlay()
{
    const QByteArray path = filePath().toUtf8();
    Play p;
    p.fmt = avformat_alloc_context();
    // On failure this frees the context and sets p.fmt to null, so the destructor doesn't free it
    // again.
    if (avformat_open_input(&p.fmt, path.constData(), nullptr, nullptr) != 0)
    {
        say("Couldn't open input stream.\n");
        return;
    }
    if (avformat_find_stream_info(p.fmt, nullptr) < 0)
    {
        say("Couldn't find stream information.\n");
        return;
    }
    int video = -1;
    for (unsigned i = 0; i < p.fmt->nb_streams; ++i)
    {
        if (p.fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            video = int(i);
            break;
        }
    }
    if (video < 0)
    {
        say("Didn't find a video stream.\n");
        return;
    }
    const AVCodecParameters *par = p.fmt->streams[video]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
    {
        say("Codec not found.\n");
        return;
    }
    p.ctx = avcodec_alloc_context3(codec);
    // The stream's parameters, such as its size and extradata, must be in the context before the
    // decoder is opened.
    if (!p.ctx || avcodec_parameters_to_context(p.ctx, par) < 0 ||
        avcodec_open2(p.ctx, codec, nullptr) < 0)
    {
        say("Could not open codec.\n");
        return;
    }
    const int width = p.ctx->width;
    const int height = p.ctx->height;
    p.frame = av_frame_alloc();
    p.out = av_frame_alloc();
    // Alignment 1 means rows without padding, which the QImage below relies on with its width * 4
    // bytes per line. At 1920 x 1080 a row takes 7680 bytes and the buffer 8294400.
    const int size = av_image_get_buffer_size(AV_PIX_FMT_BGRA, width, height, 1);
    if (size <= 0)
    {
        say("Could not open codec.\n");
        return;
    }
    p.buffer = static_cast<uint8_t *>(av_malloc(size_t(size)));
    av_image_fill_arrays(p.out->data, p.out->linesize, p.buffer, AV_PIX_FMT_BGRA, width, height, 1);
    p.pkt = av_packet_alloc();

    say("--------------- File Information ----------------\n");
    av_dump_format(p.fmt, 0, path.constData(), 0);
    say("-------------------------------------------------\n");
    // Input and output have the same size, so only the pixel format changes.
    p.sws = sws_getContext(width, height, p.ctx->pix_fmt, width, height, AV_PIX_FMT_BGRA,
                           SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!p.sws)
    {
        say("Could not open codec.\n");
        return;
    }

    // One packet may yield no picture or several, so this takes them until the decoder answers
    // with a negative value: it wants more input, or it has ended.
    auto showPictures = [&]() {
        while (avcodec_receive_frame(p.ctx, p.frame) >= 0)
        {
            sws_scale(p.sws, p.frame->data, p.frame->linesize, 0, p.ctx->height, p.out->data,
                      p.out->linesize);
            av_frame_unref(p.frame);
            // Each picture gets its own pixels: the buffer is reused for the next one.
            const QImage picture =
                QImage(p.buffer, width, height, width * 4, QImage::Format_RGB32).copy();
            Q_EMIT playPictureChanged(picture);
            QElapsedTimer pause;
            pause.start();
            // Holds each picture for at least 10 ms, so no more than 100 are shown in a second.
            // Events queued to this thread, another play signal among them, are delivered inside
            // this loop.
            while (pause.elapsed() < 10)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
    };

    while (av_read_frame(p.fmt, p.pkt) >= 0)
    {
        if (p.pkt->stream_index == video)
        {
            const int r = avcodec_send_packet(p.ctx, p.pkt);
            if (r < 0 && r != AVERROR(EAGAIN))
            {
                av_packet_unref(p.pkt);
                say("Decode Error.\n");
                return;
            }
            showPictures();
        }
        // Packets of other streams hold data too, so each one is released before the next read.
        av_packet_unref(p.pkt);
    }
    // Pictures the decoder still holds at the end of the file.
    avcodec_send_packet(p.ctx, nullptr);
    showPictures();
}

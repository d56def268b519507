/*
 * Generates small video, audio and picture files with FFmpeg, plus damaged and empty ones, so that
 * their content is known exactly. Pictures show four coloured quadrants and sound is a sine tone.
 * Writer carries one container file through a fixed order: open(), the add calls, start(), the
 * write calls, finish(); tracks cannot be added once start() has written the header. A step that
 * fails returns false and leaves its text in Writer::error, which the public functions hand to the
 * caller through fail(). Still pictures bypass Writer and take the encoder's bytes as the file.
 */
#include "MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace {
QString avError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// Returns false so that callers can report and leave in one statement; a null error just drops the
// text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Fills an RGBA picture with the four quadrants.
void paintQuadrants(uint8_t *rgba, int linesize, int width, int height, bool alpha, int shift)
{
    for (int y = 0; y < height; ++y)
    {
        // Rows are linesize bytes apart, which can be more than 4 * width because of padding.
        uint8_t *row = rgba + y * linesize;
        for (int x = 0; x < width; ++x)
        {
            // Quadrants count 0 top left, 1 top right, 2 bottom left, 3 bottom right. At 64x48 the
            // pixel x=40, y=10 is in 1. With an odd size the middle row or column goes to the
            // lower or right half.
            const int q = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            const QColor c = MediaFixtures::quadrantColor((q + shift) % 4);
            row[4 * x + 0] = uint8_t(c.red());
            row[4 * x + 1] = uint8_t(c.green());
            row[4 * x + 2] = uint8_t(c.blue());
            // Alpha follows the place, not the shifted colour, so it stays put when the colours
            // move round.
            row[4 * x + 3] = uint8_t(alpha ? MediaFixtures::quadrantAlpha(q) : 255);
        }
    }
}

// Converts the painted RGBA picture into the encoder's pixel format.
AVFrame *quadrantFrame(AVPixelFormat format, int width, int height, bool alpha, int shift = 0)
{
    // The caller owns the returned frame and frees it; null means that a buffer or the converter
    // could not be had.
    AVFrame *rgba = av_frame_alloc();
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->width = width;
    rgba->height = height;
    AVFrame *out = av_frame_alloc();
    out->format = format;
    out->width = width;
    out->height = height;
    if (av_frame_get_buffer(rgba, 0) < 0 || av_frame_get_buffer(out, 0) < 0)
    {
        av_frame_free(&rgba);
        av_frame_free(&out);
        return nullptr;
    }
    paintQuadrants(rgba->data[0], rgba->linesize[0], width, height, alpha, shift);
    // Both sides have the same size, so only the pixel format changes.
    SwsContext *sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
    {
        av_frame_free(&rgba);
        av_frame_free(&out);
        return nullptr;
    }
    sws_scale(sws, rgba->data, rgba->linesize, 0, height, out->data, out->linesize);
    sws_freeContext(sws);
    av_frame_free(&rgba);
    return out;
}

AVPixelFormat firstFormat(const AVCodec *codec, AVPixelFormat wanted)
{
    // A codec without a list does not say what it takes, so the wish is passed on and
    // avcodec_open2() decides.
    if (!codec->pix_fmts)
        return wanted;
    for (const AVPixelFormat *p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
    {
        if (*p == wanted)
            return wanted;
    }
    return codec->pix_fmts[0];
}

// Takes the encoder's first choice, which may be planar or packed; writeTone() handles both
// layouts.
AVSampleFormat firstSampleFormat(const AVCodec *codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    return codec->sample_fmts[0];
}

void setMetadata(AVDictionary **dict, const QMap<QString, QString> &metadata)
{
    // With flags 0 av_dict_set() copies key and value, so the temporary UTF-8 arrays may die right
    // after the call.
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        av_dict_set(dict, it.key().toUtf8().constData(), it.value().toUtf8().constData(), 0);
}

// One output file with its encoders; everything is released in the destructor.
struct Writer
{
    AVFormatContext *fmt = nullptr;
    struct Track
    {
        AVCodecContext *ctx = nullptr;
        AVStream *stream = nullptr;
        // Timestamp of the next frame in the encoder's time base: it counts pictures for video and
        // samples for audio.
        int64_t next = 0;
    };
    Track video;
    Track audio;
    bool headerWritten = false;
    QString error;

    // Also cleans up after a step that failed halfway: freeing a null codec context does nothing,
    // and a file still open is closed here. The streams belong to fmt and go with it.
    ~Writer()
    {
        avcodec_free_context(&video.ctx);
        avcodec_free_context(&audio.ctx);
        if (fmt)
        {
            if (fmt->pb && !(fmt->oformat->flags & AVFMT_NOFILE))
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }

    bool open(const QString &path)
    {
        const QByteArray file = QFile::encodeName(path);
        // The container is guessed from the file name, so the suffix decides the format. Nothing
        // is created on disk before start().
        const int r = avformat_alloc_output_context2(&fmt, nullptr, nullptr, file.constData());
        if (r < 0 || !fmt)
        {
            error = QStringLiteral("no container for %1: %2").arg(path, avError(r));
            return false;
        }
        return true;
    }

    bool addVideo(const MediaFixtures::Video &params)
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(params.codec.toUtf8().constData());
        if (!codec)
        {
            error = QStringLiteral("no encoder %1").arg(params.codec);
            return false;
        }
        video.stream = avformat_new_stream(fmt, nullptr);
        video.ctx = avcodec_alloc_context3(codec);
        video.ctx->width = params.width;
        video.ctx->height = params.height;
        // One tick per picture, which lets writeVideoFrames() use the picture number as pts.
        video.ctx->time_base = AVRational{1, params.fps};
        video.ctx->framerate = AVRational{params.fps, 1};
        // A key frame at least every third picture: 10 pictures have them at 0, 3, 6 and 9, if the
        // encoder adds none of its own.
        video.ctx->gop_size = 3;
        // Without B-frames the packets leave the encoder in display order.
        video.ctx->max_b_frames = 0;
        video.ctx->pix_fmt = firstFormat(codec, AV_PIX_FMT_YUV420P);
        // MJPEG gets the full-range variant whatever firstFormat() chose.
        if (codec->id == AV_CODEC_ID_MJPEG)
            video.ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
        video.ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        if (codec->id == AV_CODEC_ID_H264)
            av_opt_set(video.ctx->priv_data, "preset", "ultrafast", 0);
        // Such containers keep the codec's setup data in their own header instead of in the
        // packets. The flag must be set before avcodec_open2(), which produces that data.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            video.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = avcodec_open2(video.ctx, codec, nullptr);
        if (r < 0)
        {
            error = QStringLiteral("cannot open %1: %2").arg(params.codec, avError(r));
            return false;
        }
        // Only after opening, since the encoder fills in its setup data and final values there.
        avcodec_parameters_from_context(video.stream->codecpar, video.ctx);
        // Just a proposal: the muxer may choose another time base when the header is written,
        // which is why encode() rescales.
        video.stream->time_base = video.ctx->time_base;
        if (params.rotation != 0)
        {
            // The pixels stay as painted; the rotation is only a 3x3 matrix stored with the
            // stream, for players to apply. The stream owns the memory.
            auto *matrix = reinterpret_cast<int32_t *>(av_stream_new_side_data(
                video.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix)
            {
                error = QStringLiteral("no display matrix");
                return false;
            }
            av_display_rotation_set(matrix, params.rotation);
        }
        return true;
    }

    bool addAudio(const MediaFixtures::Audio &params, const QString &codecName)
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(codecName.toUtf8().constData());
        if (!codec)
        {
            error = QStringLiteral("no encoder %1").arg(codecName);
            return false;
        }
        audio.stream = avformat_new_stream(fmt, nullptr);
        audio.ctx = avcodec_alloc_context3(codec);
        audio.ctx->sample_rate = params.sampleRate;
        audio.ctx->sample_fmt = firstSampleFormat(codec);
        // Picks the usual layout for the count, such as mono for 1 and stereo for 2.
        av_channel_layout_default(&audio.ctx->ch_layout, params.channels);
        audio.ctx->bit_rate = 96000;
        // One tick per sample, so a pts is the number of samples before the frame.
        audio.ctx->time_base = AVRational{1, params.sampleRate};
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            audio.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int r = avcodec_open2(audio.ctx, codec, nullptr);
        if (r < 0)
        {
            error = QStringLiteral("cannot open %1: %2").arg(codecName, avError(r));
            return false;
        }
        avcodec_parameters_from_context(audio.stream->codecpar, audio.ctx);
        audio.stream->time_base = audio.ctx->time_base;
        return true;
    }

    bool start(const QString &path, const QMap<QString, QString> &metadata)
    {
        // Metadata goes in before avformat_write_header(), since many containers store it in the
        // header.
        setMetadata(&fmt->metadata, metadata);
        int r = 0;
        // Formats flagged AVFMT_NOFILE do their own output and must not be given a file handle.
        if (!(fmt->oformat->flags & AVFMT_NOFILE))
        {
            r = avio_open(&fmt->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE);
            if (r < 0)
            {
                error = QStringLiteral("cannot write %1: %2").arg(path, avError(r));
                return false;
            }
        }
        r = avformat_write_header(fmt, nullptr);
        if (r < 0)
        {
            error = QStringLiteral("header: %1").arg(avError(r));
            return false;
        }
        headerWritten = true;
        return true;
    }

    // Sends one frame (or the flush when null) and writes what comes out.
    bool encode(Track &track, AVFrame *frame)
    {
        // A null frame puts the encoder into draining mode; after that it takes no more frames, so
        // each track is flushed once, at its end.
        int r = avcodec_send_frame(track.ctx, frame);
        if (r < 0)
        {
            error = QStringLiteral("encode: %1").arg(avError(r));
            return false;
        }
        AVPacket *pkt = av_packet_alloc();
        // A frame may yield no packet, one or several. The loop ends with EAGAIN when the encoder
        // wants more input and with EOF when a flush is complete; both count as success below.
        while ((r = avcodec_receive_packet(track.ctx, pkt)) >= 0)
        {
            // Without durations the mp4 muxer's edit list cuts the last picture.
            if (pkt->duration <= 0 && track.ctx->codec_type == AVMEDIA_TYPE_VIDEO)
                pkt->duration = 1;
            // Picture 3 at 10 fps has pts 3 in 1/10 s; in a stream running at 1/10240 s it becomes
            // 3072.
            av_packet_rescale_ts(pkt, track.ctx->time_base, track.stream->time_base);
            pkt->stream_index = track.stream->index;
            // Takes over the packet's data and leaves pkt blank, ready for the next round.
            r = av_interleaved_write_frame(fmt, pkt);
            if (r < 0)
            {
                av_packet_free(&pkt);
                error = QStringLiteral("write: %1").arg(avError(r));
                return false;
            }
        }
        av_packet_free(&pkt);
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        {
            error = QStringLiteral("encode: %1").arg(avError(r));
            return false;
        }
        return true;
    }

    bool writeVideoFrames(int count, bool cycle)
    {
        bool ok = true;
        AVFrame *frame = nullptr;
        for (int i = 0; i < count && ok; ++i)
        {
            // Without cycle one picture is painted and sent again with a new pts. With cycle each
            // is painted anew, and after four the colours are back where they began.
            if (!frame || cycle)
            {
                av_frame_free(&frame);
                frame = quadrantFrame(video.ctx->pix_fmt, video.ctx->width, video.ctx->height,
                                      false, cycle ? i % 4 : 0);
            }
            if (!frame)
            {
                error = QStringLiteral("cannot make a picture");
                return false;
            }
            frame->pts = video.next++;
            ok = encode(video, frame);
        }
        av_frame_free(&frame);
        // The flush brings out pictures the encoder still holds; without it the end of the clip
        // could be missing.
        return ok && encode(video, nullptr);
    }

    bool writeTone(double seconds, double frequency)
    {
        const int rate = audio.ctx->sample_rate;
        const int channels = audio.ctx->ch_layout.nb_channels;
        // Encoders without a fixed frame size, such as PCM, report 0; 1024 is then just a handy
        // portion.
        const int frameSize = audio.ctx->frame_size > 0 ? audio.ctx->frame_size : 1024;
        // 2.5 s at 44100 Hz are 110250 samples: 107 full frames of 1024 and a last one with 682.
        const int64_t total = int64_t(seconds * rate);
        AVFrame *frame = av_frame_alloc();
        frame->format = audio.ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &audio.ctx->ch_layout);
        frame->sample_rate = rate;
        frame->nb_samples = frameSize;
        if (av_frame_get_buffer(frame, 0) < 0)
        {
            av_frame_free(&frame);
            error = QStringLiteral("no audio buffer");
            return false;
        }
        const AVSampleFormat format = audio.ctx->sample_fmt;
        const bool planar = av_sample_fmt_is_planar(format);
        const AVSampleFormat packed = av_get_packed_sample_fmt(format);
        bool ok = true;
        while (ok && audio.next < total)
        {
            // The encoder may still hold a reference to the previous buffer; this gives the frame
            // its own copy before it is overwritten.
            av_frame_make_writable(frame);
            const int n = int(qMin<int64_t>(frameSize, total - audio.next));
            // The last frame shrinks to n if the encoder allows it. Otherwise it keeps its full
            // size and the rest is silence: 682 samples of tone and 342 zeros in the case above.
            frame->nb_samples =
                (audio.ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                        audio.ctx->frame_size == 0
                    ? n
                    : frameSize;
            for (int s = 0; s < frame->nb_samples; ++s)
            {
                // Time runs on from audio.next, so the sine continues without a jump from frame to
                // frame.
                const double t = double(audio.next + s) / rate;
                const double v = s < n ? 0.5 * std::sin(2.0 * M_PI * frequency * t) : 0.0;
                for (int c = 0; c < channels; ++c)
                {
                    // Planar formats have one array per channel, packed ones interleave them.
                    // Sample 3 of the second stereo channel is index 3 in plane 1, or index 7 in
                    // plane 0.
                    const int plane = planar ? c : 0;
                    const int index = planar ? s : s * channels + c;
                    uint8_t *data = frame->data[plane];
                    // Switching on the packed twin lets one case serve both layouts, for example
                    // S16 and S16P.
                    switch (packed)
                    {
                    case AV_SAMPLE_FMT_S16:
                        // The amplitude of 0.5 peaks at 16383, half of full scale, so nothing
                        // clips.
                        reinterpret_cast<int16_t *>(data)[index] = int16_t(v * 32767);
                        break;
                    case AV_SAMPLE_FMT_S32:
                        reinterpret_cast<int32_t *>(data)[index] = int32_t(v * 2147483647.0);
                        break;
                    case AV_SAMPLE_FMT_FLT:
                        reinterpret_cast<float *>(data)[index] = float(v);
                        break;
                    case AV_SAMPLE_FMT_DBL:
                        reinterpret_cast<double *>(data)[index] = v;
                        break;
                    default:
                        // Unsigned 8-bit samples are centred on 128; the tone runs from 64 to 191.
                        reinterpret_cast<uint8_t *>(data)[index] = uint8_t(128 + v * 127);
                        break;
                    }
                }
            }
            frame->pts = audio.next;
            audio.next += frame->nb_samples;
            ok = encode(audio, frame);
        }
        av_frame_free(&frame);
        return ok && encode(audio, nullptr);
    }

    // Comes after every track is flushed. The trailer completes the file, and in formats like mp4
    // it carries the index without which the file cannot be played.
    bool finish()
    {
        const int r = av_write_trailer(fmt);
        if (r < 0)
        {
            error = QStringLiteral("trailer: %1").arg(avError(r));
            return false;
        }
        return true;
    }
};

// An explicit codec name wins; otherwise the suffix chooses, in any letter case. Unlisted
// suffixes, m4a among them, get aac.
QString audioCodecFor(const QString &path, const QString &wanted)
{
    if (!wanted.isEmpty())
        return wanted;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        return QStringLiteral("pcm_s16le");
    if (suffix == QLatin1String("mp3"))
        return QStringLiteral("libmp3lame");
    if (suffix == QLatin1String("flac"))
        return QStringLiteral("flac");
    if (suffix == QLatin1String("ogg"))
        return QStringLiteral("libvorbis");
    return QStringLiteral("aac");
}
} // namespace

// The reference colours for checks on decoded pictures: red, green, blue, white. Every number
// other than 0 to 2 gives white.
QColor MediaFixtures::quadrantColor(int quadrant)
{
    switch (quadrant)
    {
    case 0:
        return QColor(255, 0, 0);
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(0, 0, 255);
    default:
        return QColor(255, 255, 255);
    }
}

// The upper half is opaque, the lower left half transparent and the lower right fully transparent.
// Numbers out of range are clamped to 0 or 3.
int MediaFixtures::quadrantAlpha(int quadrant)
{
    static const int alpha[4] = {255, 255, 128, 0};
    return alpha[qBound(0, quadrant, 3)];
}

bool MediaFixtures::writeVideo(const QString &path, const Video &params, QString *error)
{
    Writer w;
    if (!w.open(path) || !w.addVideo(params))
        return fail(error, w.error);
    Audio tone;
    // Both tracks are added before start(), because the header lists the streams.
    if (params.withAudio && !w.addAudio(tone, QStringLiteral("aac")))
        return fail(error, w.error);
    if (!w.start(path, params.metadata) || !w.writeVideoFrames(params.frames, params.cycleColours))
        return fail(error, w.error);
    // The tone lasts as long as the pictures: 10 frames at 25 fps make 0.4 s. The cast keeps the
    // division from being cut to whole seconds.
    if (params.withAudio && !w.writeTone(double(params.frames) / params.fps, tone.frequency))
        return fail(error, w.error);
    if (!w.finish())
        return fail(error, w.error);
    return true;
}

bool MediaFixtures::writeAudio(const QString &path, const Audio &params, QString *error)
{
    Writer w;
    // The chain stops at the first step that fails, so w.error tells about that one. The
    // destructor then closes the file, and a partial one may stay on disk.
    if (!w.open(path) || !w.addAudio(params, audioCodecFor(path, params.codec)) ||
        !w.start(path, params.metadata) || !w.writeTone(params.seconds, params.frequency) ||
        !w.finish())
        return fail(error, w.error);
    return true;
}

QByteArray MediaFixtures::pngBytes(int width, int height, const QColor &color)
{
    // RGB32 has no alpha channel, so a transparent colour comes out opaque.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool MediaFixtures::writeImage(const QString &path, int width, int height, bool alpha,
                               QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix, or none, gives PNG data.
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    const AVCodec *codec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_PNG);
    if (!codec)
        return fail(error, QStringLiteral("no picture encoder"));
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = width;
    ctx->height = height;
    // A still has no timing, but avcodec_open2() refuses a video encoder without a time base.
    ctx->time_base = AVRational{1, 25};
    // 4:4:4 keeps colour at full resolution, so the borders between quadrants are not smeared by
    // chroma subsampling.
    ctx->pix_fmt = jpeg ? AV_PIX_FMT_YUVJ444P : (alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24);
    ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (jpeg)
    {
        // Asks for a fixed quantiser of 2, near the fine end of the scale, so the decoded colours
        // stay close to the painted ones.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = FF_QP2LAMBDA * 2;
    }
    int r = avcodec_open2(ctx, codec, nullptr);
    if (r < 0)
    {
        avcodec_free_context(&ctx);
        return fail(error, QStringLiteral("cannot open picture encoder: %1").arg(avError(r)));
    }
    // JPEG cannot store alpha, so it is painted opaque whatever the caller asked for.
    AVFrame *frame = quadrantFrame(ctx->pix_fmt, width, height, alpha && !jpeg);
    if (!frame)
    {
        avcodec_free_context(&ctx);
        return fail(error, QStringLiteral("cannot make a picture"));
    }
    frame->pts = 0;
    QByteArray bytes;
    AVPacket *pkt = av_packet_alloc();
    r = avcodec_send_frame(ctx, frame);
    // Draining right away makes the encoder hand over its only picture. That packet is already a
    // complete PNG or JPEG file and needs no container.
    if (r >= 0)
        avcodec_send_frame(ctx, nullptr);
    while (r >= 0 && avcodec_receive_packet(ctx, pkt) >= 0)
    {
        bytes.append(reinterpret_cast<const char *>(pkt->data), pkt->size);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("picture encoder gave nothing: %1").arg(avError(r)));
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool MediaFixtures::writeDamaged(const QString &path, Damage damage, QString *error)
{
    QByteArray bytes;
    if (damage == Damage::Garbage)
    {
        // A fixed start value makes the noise the same in every run, so a failing test can be
        // repeated.
        quint32 x = 0x12345678;
        for (int i = 0; i < 4096; ++i)
        {
            x = x * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after a short
            // period.
            bytes.append(char(x >> 24));
        }
    }
    else
    {
        // Keeps the suffix at the end, since Writer::open() takes the container from it:
        // "clip.mp4" becomes "clip.mp4.whole.mp4".
        const QString whole = path + QStringLiteral(".whole.") + QFileInfo(path).suffix();
        Video params;
        params.frames = 10;
        if (!writeVideo(whole, params, error))
            return false;
        QFile in(whole);
        if (!in.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read %1").arg(whole));
        // Keeps the first fifth, but at least 64 bytes: 10000 of 50000, or 64 of 200. Whatever the
        // trailer wrote at the end is lost.
        bytes = in.read(qMax<qint64>(64, in.size() / 5));
        in.close();
        QFile::remove(whole);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool MediaFixtures::writeEmptyVideoStream(const QString &path, int width, int height,
                                          QString *error)
{
    // Muxers refuse a video stream without a size: a zero size is written as 16 and
    // patched into the AVI headers afterwards.
    const bool patch = width <= 0 || height <= 0;
    // The offsets patched below exist only in AVI, so other containers are refused before anything
    // is written.
    if (patch && QFileInfo(path).suffix().toLower() != QLatin1String("avi"))
        return fail(error, QStringLiteral("a zero size needs an .avi file"));
    Writer w;
    if (!w.open(path))
        return fail(error, w.error);
    // The stream is described by hand and no encoder is opened; header and trailer then follow
    // each other without a packet between.
    AVStream *st = avformat_new_stream(w.fmt, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_MPEG4;
    st->codecpar->codec_tag = MKTAG('F', 'M', 'P', '4');
    st->codecpar->width = patch ? 16 : width;
    st->codecpar->height = patch ? 16 : height;
    st->codecpar->format = AV_PIX_FMT_YUV420P;
    st->time_base = AVRational{1, 10};
    if (!w.start(path, {}) || !w.finish())
        return fail(error, w.error);
    if (!patch)
        return true;
    // Flushes and closes the muxer's handle before the file is opened again. It also sets pb to
    // null, so the destructor does not close it twice.
    avio_closep(&w.fmt->pb);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(error, QStringLiteral("cannot patch %1").arg(path));
    QByteArray bytes = file.readAll();
    // Overwrites four bytes in little-endian order, as AVI stores numbers: 16 becomes 10 00 00 00
    // in hex. The length of the file does not change.
    auto put32 = [&bytes](int at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xff);
    };
    const int avih = bytes.indexOf("avih");
    // Searching from "vids" on finds the format chunk that belongs to the video stream.
    const int strf = bytes.indexOf("strf", bytes.indexOf("vids"));
    if (avih < 0 || strf < 0)
        return fail(error, QStringLiteral("no AVI headers in %1").arg(path));
    // The 8 skips the chunk's name and length; width and height are at 32 and 36 in the main
    // header, and at 4 and 8 in the stream format. Both are rewritten even if one alone was zero:
    // 320x0 is first written as 16x16 and then becomes 320 and 0. Negative sizes become 0.
    put32(avih + 8 + 32, qMax(width, 0));
    put32(avih + 8 + 36, qMax(height, 0));
    put32(strf + 8 + 4, qMax(width, 0));
    put32(strf + 8 + 8, qMax(height, 0));
    // readAll() left the position at the end; without the seek the patched copy would be appended.
    file.seek(0);
    file.write(bytes);
    return true;
}

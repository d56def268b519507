/*
 * Transcodes the best video stream of a file in one loop: the frames a packet yields are scaled
 * into one reused frame, encoded and muxed before the next packet is read. decoded() empties the
 * decoder and hands each scaled frame to drain(), which empties the encoder into the muxer. At the
 * end of the input the decoder is flushed first, then the encoder, and the trailer comes last.
 */
#include "DirectLoop.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

int directLoop(const std::string &in, const std::string &out, const char *encoder, bool hap,
               const char *threads)
{
    AVFormatContext *ic = nullptr, *oc = nullptr;
    if (avformat_open_input(&ic, in.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(ic, nullptr) < 0)
        return 1;
    const int vi = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream *ist = ic->streams[vi];
    const AVCodec *dec = avcodec_find_decoder(ist->codecpar->codec_id);
    AVCodecContext *dc = avcodec_alloc_context3(dec);
    avcodec_parameters_to_context(dc, ist->codecpar);
    av_opt_set(dc, "threads", threads, 0);
    if (avcodec_open2(dc, dec, nullptr) < 0)
        return 1;
    const AVCodec *enc = avcodec_find_encoder_by_name(encoder);
    AVCodecContext *ec = avcodec_alloc_context3(enc);
    ec->width = dc->width;
    ec->height = dc->height;
    ec->pix_fmt = hap ? AV_PIX_FMT_RGBA : AV_PIX_FMT_YUV420P;
    // One tick lasts one frame, so a plain frame counter serves as pts: at 25 fps the base is 1/25
    // and frame 50 stands at 2 s.
    ec->time_base = av_inv_q(ist->avg_frame_rate);
    ec->framerate = ist->avg_frame_rate;
    AVDictionary *eo = nullptr;
    av_dict_set(&eo, "threads", threads, 0);
    if (hap)
    {
        av_dict_set(&eo, "format", "hap", 0);
        av_dict_set(&eo, "chunks", "8", 0);
    }
    else
        av_dict_set(&eo, "preset", "ultrafast", 0);
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    // Has to be set before the encoder is opened; the codec headers then go to its extradata,
    // which the stream parameters copy for the container.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ec, enc, &eo) < 0)
        return 1;
    av_dict_free(&eo);
    AVStream *ost = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(ost->codecpar, ec);
    ost->time_base = ec->time_base;
    if (avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(oc, nullptr) < 0)
        return 1;
    SwsContext *sws = sws_getContext(dc->width, dc->height, dc->pix_fmt, ec->width, ec->height,
                                     ec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVPacket *pkt = av_packet_alloc(), *opkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc(), *sframe = av_frame_alloc();
    sframe->format = ec->pix_fmt;
    sframe->width = ec->width;
    sframe->height = ec->height;
    av_frame_get_buffer(sframe, 0);
    int64_t n = 0;
    auto drain = [&](AVFrame *f) {
        avcodec_send_frame(ec, f);
        while (avcodec_receive_packet(ec, opkt) == 0)
        {
            // avformat_write_header may replace the time base asked for, so packets are converted
            // from encoder ticks to the one the stream really has.
            av_packet_rescale_ts(opkt, ec->time_base, ost->time_base);
            opkt->stream_index = 0;
            av_interleaved_write_frame(oc, opkt);
        }
    };
    auto decoded = [&]() {
        while (avcodec_receive_frame(dc, frame) == 0)
        {
            // The encoder may still hold a reference to the previous picture; without this call,
            // scaling would overwrite pixels it has yet to read.
            av_frame_make_writable(sframe);
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, sframe->data,
                      sframe->linesize);
            sframe->pts = n++;
            drain(sframe);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ic, pkt) >= 0)
    {
        if (pkt->stream_index == vi)
        {
            avcodec_send_packet(dc, pkt);
            decoded();
        }
        av_packet_unref(pkt);
    }
    // A null packet makes the decoder give out the frames it held back for reordering or
    // threading; drain(nullptr) then does the same for the encoder.
    avcodec_send_packet(dc, nullptr);
    decoded();
    drain(nullptr);
    av_write_trailer(oc);
    avio_closep(&oc->pb);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_frame_free(&sframe);
    av_packet_free(&pkt);
    av_packet_free(&opkt);
    avcodec_free_context(&dc);
    avcodec_free_context(&ec);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return 0;
}

// Frames out of the filter graphs, frame-rate fitting, encoding, time-stamp
// repair, stream copy and muxing.

#include "EngineInternal.h"

#include <cerrno>
#include <cmath>
#include <cstring>

// Takes finished frames from the filter graphs, encodes them, and hands the packets to the muxer
// with usable timestamps. reap_filters() feeds do_video_out() and do_audio_out(); their packets,
// like those of do_subtitle_out(), flush_encoders() and do_streamcopy(), go through
// output_packet() for bitstream filtering and then to write_packet(). The OutputStream carries the
// shared state: sync_opts is the next timestamp in encoder ticks, finished holds the stop bits,
// and pkt is one packet reused by these paths. Packets must be in mux_timebase before
// output_packet(). flush_encoders() belongs after the last frame, because it puts the encoders
// into draining mode.
void close_all_output_streams(TranscodeContext *ctx, OutputStream *ost, int this_stream, int others)
{
    for (int i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost2 = ctx->output_streams[i];
        // OR keeps bits that were set earlier. After a write error the failing stream gets both
        // bits and the others get ENCODER_FINISHED alone, so flush_encoders() can still pass their
        // delayed packets to the muxer.
        ost2->finished |= ost == ost2 ? this_stream : others;
    }
}

// Returns the new total capacity, 0 if a slot is still free, or -1 if the limit forbids another
// packet. The capacity doubles but stops at the limit: 8 queued in 8 slots with limit 10 gives 10,
// and an empty queue without slots gives 1.
long muxing_queue_grow(size_t queued, size_t allocated, int limit)
{
    // The sign is tested first because a negative limit cast to size_t would become a huge number
    // and allow endless growth.
    if (limit < 0 || queued >= size_t(limit))
        return -1;
    if (queued < allocated)
        return 0;
    // queued is below the limit here, so the result exceeds queued and the caller gains at least
    // one slot.
    return long(FFMIN(FFMAX(2 * queued, size_t(1)), size_t(limit)));
}

// Repairs a timestamp pair in place, first against itself and then against the previous DTS.
// Returns the lowest DTS allowed, or AV_NOPTS_VALUE when there was nothing to compare. strict_ts
// is 1 if the DTS must grow with every packet and 0 if equal values are allowed.
int64_t fix_mux_dts(int64_t *pts, int64_t *dts, int64_t last_mux_dts, int strict_ts,
                    int64_t *checked_dts)
{
    // A DTS after its PTS is impossible, so both become the median of PTS, DTS and last_mux_dts +
    // 1, computed as the sum minus the smallest and the largest. PTS 10, DTS 15 and last 11 give
    // 37 - 10 - 15 = 12. With no last DTS, AV_NOPTS_VALUE + 1 is the smallest of the three and the
    // PTS wins.
    if (*dts != AV_NOPTS_VALUE && *pts != AV_NOPTS_VALUE && *dts > *pts)
    {
        *pts = *dts = *pts + *dts + last_mux_dts + 1 - FFMIN3(*pts, *dts, last_mux_dts + 1) -
                      FFMAX3(*pts, *dts, last_mux_dts + 1);
    }
    // Taken after the median repair but before the DTS is raised below, so the caller can compare
    // it with the returned minimum and tell whether the raise happened.
    if (checked_dts)
        *checked_dts = *dts;
    if (*dts != AV_NOPTS_VALUE && last_mux_dts != AV_NOPTS_VALUE)
    {
        int64_t max = last_mux_dts + strict_ts;
        // With last 100 and strict_ts 1 the minimum is 101, so DTS 98 and PTS 99 both become 101.
        if (*dts < max)
        {
            // An unset PTS is the smallest int64_t, fails this test and therefore stays unset.
            if (*pts >= *dts)
                *pts = FFMAX(*pts, max);
            *dts = max;
        }
        return max;
    }
    return AV_NOPTS_VALUE;
}

// Sends one packet, timed in mux_timebase, to the muxer, or queues it while the file header is not
// yet written. The packet's content is taken over on each path that returns, so the caller gets a
// blank packet back.
void write_packet(TranscodeContext *ctx, OutputFile *of, AVPacket *pkt, OutputStream *ost,
                  int unqueue)
{
    VT_ERRBUF;
    AVFormatContext *s = of->ctx;
    AVStream *st = ost->st;
    int ret;

    // Audio encoders may split the packets -- #frames in != #packets out. But there is no
    // reordering, so we can limit the number of output packets by simply dropping them here.
    // Counting encoded video frames needs to be done separately because of reordering, see
    // do_video_out(). Do not count the packet when unqueued because it has been counted when
    // queued.
    if (!(st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ost->encoding_needed) && !unqueue)
    {
        // Once max_frames is reached, further packets are discarded without an error.
        // do_streamcopy() also relies on this counter: zero tells it that nothing has been passed
        // on yet.
        if (ost->frame_number >= ost->max_frames)
        {
            av_packet_unref(pkt);
            return;
        }
        ost->frame_number++;
    }

    if (!of->header_written)
    {
        AVPacket *tmp_pkt;
        // the muxer is not initialized yet, buffer the packet
        const size_t queued = av_fifo_can_read(ost->muxing_queue);
        // Capacity is the number of used entries plus the number of free ones.
        const size_t allocated = queued + av_fifo_can_write(ost->muxing_queue);
        const long grow = muxing_queue_grow(queued, allocated, ost->max_muxing_queue_size);
        if (grow < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Too many packets buffered for output stream %d:%d.\n",
                   ost->file_index, ost->st->index);
            end_run(ctx, 1);
        }
        // av_fifo_grow2() expects the number of entries to add, while muxing_queue_grow() returns
        // a total, hence the subtraction.
        if (grow > 0 && av_fifo_grow2(ost->muxing_queue, size_t(grow) - allocated) < 0)
            end_run(ctx, 1);
        // The packet may point at borrowed memory, as those from do_subtitle_out() do with
        // ctx->subtitle_out. Without its own reference-counted copy, a queued subtitle would be
        // overwritten by the next one.
        ret = av_packet_make_refcounted(pkt);
        if (ret < 0)
            end_run(ctx, 1);
        tmp_pkt = av_packet_alloc();
        if (!tmp_pkt)
            end_run(ctx, 1);
        av_packet_move_ref(tmp_pkt, pkt);
        // The queue stores the pointer, so tmp_pkt belongs to the queue from here on and must be
        // freed by whoever takes it out.
        av_fifo_write(ost->muxing_queue, &tmp_pkt, 1);
        return;
    }

    // With both timestamps unset, fix_mux_dts() below has nothing to compare, and last_mux_dts
    // becomes unset as well.
    if ((st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
         ctx->opt.video_sync_method == VSYNC_DROP) ||
        (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ctx->opt.audio_sync_method < 0))
        pkt->pts = pkt->dts = AV_NOPTS_VALUE;

    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
    {
        int i;
        size_t sd_size = 0;
        // The encoder may attach quality data: a 32-bit quality value, the picture type in byte 4,
        // the number of error values in byte 5, and 64-bit error values from byte 8 on.
        // do_video_stats() prints what is stored here.
        uint8_t *sd = av_packet_get_side_data(pkt, AV_PKT_DATA_QUALITY_STATS, &sd_size);
        ost->quality = sd ? AV_RL32(sd) : -1;
        ost->pict_type = sd ? sd[4] : AV_PICTURE_TYPE_NONE;

        // Entries that the encoder did not supply become -1, which do_video_stats() recognises as
        // no value.
        for (i = 0; i < (int)FF_ARRAY_ELEMS(ost->error); i++)
        {
            if (sd && i < sd[5])
                ost->error[i] = AV_RL64(sd + 8 + 8 * i);
            else
                ost->error[i] = -1;
        }

        // At a constant rate a packet lasts exactly one frame period: 25 fps in a 1/50
        // mux_timebase gives 2. is_cfr is set by do_video_out().
        if (ost->frame_rate.num && ost->is_cfr)
        {
            if (pkt->duration > 0)
                av_log(nullptr, AV_LOG_WARNING,
                       "Overriding packet duration by frame rate, this should not happen\n");
            pkt->duration = av_rescale_q(1, av_inv_q(ost->frame_rate), ost->mux_timebase);
        }
    }

    // From here on the times are in the stream's own time base, and so is last_mux_dts. The
    // duration set above is in mux_timebase and must therefore come before this call.
    av_packet_rescale_ts(pkt, ost->mux_timebase, ost->st->time_base);

    if (!(s->oformat->flags & AVFMT_NOTIMESTAMPS))
    {
        // This block just reports the problem with the original values; fix_mux_dts() changes
        // them.
        if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts)
        {
            av_log(s, AV_LOG_WARNING,
                   "Invalid DTS: %" PRId64 " PTS: %" PRId64 " in output stream %d:%d, replacing by "
                   "guess\n",
                   pkt->dts, pkt->pts, ost->file_index, ost->st->index);
        }
        // Streams left out here are passed with an unset last DTS. They still get the
        // DTS-after-PTS repair, but no check against the previous packet.
        const int check = (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ||
                           st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ||
                           st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) &&
                          !(st->codecpar->codec_id == AV_CODEC_ID_VP9 && ost->stream_copy);
        int64_t pts = pkt->pts, dts = pkt->dts, checked = AV_NOPTS_VALUE;
        // Formats flagged AVFMT_TS_NONSTRICT accept equal DTS values, others need a step of at
        // least one tick. The work is done on copies so that the messages below can still show the
        // value before the raise.
        const int64_t max = fix_mux_dts(&pts, &dts, check ? ost->last_mux_dts : AV_NOPTS_VALUE,
                                        !(s->oformat->flags & AVFMT_TS_NONSTRICT), &checked);
        if (max != AV_NOPTS_VALUE && checked < max)
        {
            // Small slips in audio and subtitles stay at debug level. With a minimum of 101, DTS
            // 99 is off by 2 and logs as debug, while 98 is off by 3 and logs as a warning; video
            // warns at any slip.
            int loglevel = max - checked > 2 || st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                               ? AV_LOG_WARNING
                               : AV_LOG_DEBUG;
            if (ctx->opt.exit_on_error)
                loglevel = AV_LOG_ERROR;
            av_log(s, loglevel,
                   "Non-monotonous DTS in output stream %d:%d; previous: %" PRId64
                   ", current: %" PRId64 "; ",
                   ost->file_index, ost->st->index, ost->last_mux_dts, checked);
            if (ctx->opt.exit_on_error)
            {
                av_log(nullptr, AV_LOG_FATAL, "aborting.\n");
                end_run(ctx, 1);
            }
            av_log(s, loglevel,
                   "changing to %" PRId64 ". This may result in incorrect timestamps in the "
                   "output file.\n",
                   max);
        }
        pkt->pts = pts;
        pkt->dts = dts;
    }
    // Stored even for formats without timestamps. The next packet of this stream is measured
    // against this value.
    ost->last_mux_dts = pkt->dts;

    // The size and the log line below must be read before the write, because
    // av_interleaved_write_frame() takes over the reference and leaves pkt blank.
    ost->data_size += pkt->size;
    ost->packets_written++;

    pkt->stream_index = ost->index;

    if (ctx->opt.debug_ts)
    {
        av_log(nullptr, AV_LOG_INFO,
               "muxer <- type:%s pkt_pts:%" PRId64 " pkt_dts:%" PRId64 " size:%d\n",
               av_get_media_type_string(ost->enc_ctx->codec_type), pkt->pts, pkt->dts, pkt->size);
    }

    ret = av_interleaved_write_frame(s, pkt);
    // A write error does not end the run at once. It sets the exit code to 1, shuts this stream
    // completely and stops further encoding on the others in all output files.
    if (ret < 0)
    {
        print_error("av_interleaved_write_frame()", ret);
        ctx->main_return_code = 1;
        close_all_output_streams(ctx, ost, MUXER_FINISHED | ENCODER_FINISHED, ENCODER_FINISHED);
    }
    av_packet_unref(pkt);
}

// Stops a stream at its current position. With shortest set, the file's recording time is cut to
// this stream's length, so check_recording_time() then stops the file's other streams at the same
// point. With sync_opts 250, first_pts 0 and a 1/25 time base the new limit is 10 seconds, stored
// as 10000000.
void close_output_stream(TranscodeContext *ctx, OutputStream *ost)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    ost->finished |= ENCODER_FINISHED;
    if (of->shortest)
    {
        int64_t end =
            av_rescale_q(ost->sync_opts - ost->first_pts, ost->enc_ctx->time_base, AV_TIME_BASE_Q);
        // The minimum lets the limit shrink but not grow, so a longer stream that closes later
        // cannot extend the file again.
        of->recording_time = FFMIN(of->recording_time, end);
    }
}

// Send a single packet to the output, applying any bitstream filters associated with the output
// stream. This may result in any number of packets actually being written, depending on what
// bitstream filters are applied. The supplied packet is consumed and will be blank
// (as if newly-allocated) when this function returns.
//
// If eof is set, instead indicate EOF to all bitstream filters and therefore flush any delayed
// packets to the output. A blank packet must be supplied in this case.
void output_packet(TranscodeContext *ctx, OutputFile *of, AVPacket *pkt, OutputStream *ost, int eof)
{
    int ret = 0;

    // apply the output bitstream filters, if any
    if (ost->nb_bitstream_filters)
    {
        int idx;
        // A null packet is how a bitstream filter is told that its input has ended.
        ret = av_bsf_send_packet(ost->bsf_ctx[0], eof ? nullptr : pkt);
        if (ret < 0)
            goto finish;

        // From here on eof no longer holds the caller's request; it says whether the filter just
        // read has reported its end.
        eof = 0;
        idx = 1;
        // idx - 1 is the filter being read and idx the one to feed, so idx 0 means the whole chain
        // is empty. With two filters, a packet goes from filter 0 to filter 1 (idx 2) and then to
        // the muxer; when filter 1 runs dry idx falls to 1, and when filter 0 does too it falls to
        // 0.
        while (idx)
        {
            // get a packet from the previous filter up the chain
            ret = av_bsf_receive_packet(ost->bsf_ctx[idx - 1], pkt);
            if (ret == AVERROR(EAGAIN))
            {
                // An empty filter is normal, so the code is cleared; left negative, it would be
                // logged as an error after the loop.
                ret = 0;
                idx--;
                continue;
            }
            else if (ret == AVERROR_EOF)
            {
                // The end is passed down the chain, so the next filter also gives up the packets
                // it holds back.
                eof = 1;
            }
            else if (ret < 0)
            {
                goto finish;
            }

            // send it to the next filter down the chain or to the muxer
            if (idx < ost->nb_bitstream_filters)
            {
                ret = av_bsf_send_packet(ost->bsf_ctx[idx], eof ? nullptr : pkt);
                if (ret < 0)
                    goto finish;
                idx++;
                // Cleared because the next filter may still return packets after receiving the end
                // mark. With eof left set, the last filter's packets would be discarded instead of
                // written.
                eof = 0;
            }
            else if (eof)
            {
                // The last filter has ended. ret is AVERROR_EOF here, which the check below does
                // not treat as a failure.
                goto finish;
            }
            else
            {
                write_packet(ctx, of, pkt, ost, 0);
            }
        }
    }
    else if (!eof)
    {
        // Without filters nothing is held back, so an end mark needs no action.
        write_packet(ctx, of, pkt, ost, 0);
    }

finish:
    if (ret < 0 && ret != AVERROR_EOF)
    {
        av_log(nullptr, AV_LOG_ERROR,
               "Error applying bitstream filters to an output packet for stream #%d:%d.\n",
               ost->file_index, ost->index);
        if (ctx->opt.exit_on_error)
            end_run(ctx, 1);
    }
}

// Returns 1 while the stream may go on, or closes it and returns 0. The test reads sync_opts, so
// the caller's position must be stored there first. With a limit of 2 seconds, a 1/25 time base
// and first_pts 0, tick 49 passes and tick 50 closes the stream. INT64_MAX means no limit.
int check_recording_time(TranscodeContext *ctx, OutputStream *ost)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    if (of->recording_time != INT64_MAX &&
        av_compare_ts(ost->sync_opts - ost->first_pts, ost->enc_ctx->time_base, of->recording_time,
                      AV_TIME_BASE_Q) >= 0)
    {
        close_output_stream(ctx, ost);
        return 0;
    }
    return 1;
}

// Encodes one audio frame and passes on the packets that the encoder has ready. Any encoder error
// ends in fatal().
static void do_audio_out(TranscodeContext *ctx, OutputFile *of, OutputStream *ost, AVFrame *frame)
{
    AVCodecContext *enc = ost->enc_ctx;
    AVPacket *pkt = ost->pkt;
    int ret;

    // sync_opts still holds the end of the previous frame here, so a frame that starts before the
    // limit and runs past it is encoded whole.
    if (!check_recording_time(ctx, ost))
        return;

    // A frame without a timestamp continues where the last one ended. A negative audio_sync_method
    // does this for all frames, so timestamps then simply count samples.
    if (frame->pts == AV_NOPTS_VALUE || ctx->opt.audio_sync_method < 0)
        frame->pts = ost->sync_opts;
    // Adding nb_samples directly works because the encoder time base counts in samples: PTS 2048
    // with 1024 samples makes 3072 the next position.
    ost->sync_opts = frame->pts + frame->nb_samples;
    ost->samples_encoded += frame->nb_samples;
    ost->frames_encoded++;

    update_benchmark(ctx, nullptr);
    if (ctx->opt.debug_ts)
    {
        av_log(nullptr, AV_LOG_INFO,
               "encoder <- type:audio frame_pts:%" PRId64 " time_base:%d/%d\n", frame->pts,
               enc->time_base.num, enc->time_base.den);
    }

    ret = avcodec_send_frame(enc, frame);
    if (ret < 0)
        goto error;

    // One frame may yield no packet or several. AVERROR(EAGAIN) means that the encoder wants more
    // input, which ends the loop normally.
    while (1)
    {
        av_packet_unref(pkt);
        ret = avcodec_receive_packet(enc, pkt);
        if (ret == AVERROR(EAGAIN))
            break;
        if (ret < 0)
            goto error;

        update_benchmark(ctx, "encode_audio %d.%d", ost->file_index, ost->index);
        av_packet_rescale_ts(pkt, enc->time_base, ost->mux_timebase);
        if (ctx->opt.debug_ts)
            av_log(nullptr, AV_LOG_INFO,
                   "encoder -> type:audio pkt_pts:%" PRId64 " pkt_dts:%" PRId64 "\n", pkt->pts,
                   pkt->dts);
        output_packet(ctx, of, pkt, ost, 0);
    }
    return;
error:
    fatal(ctx, "Audio encoding failed\n");
}

// Encodes one subtitle, and for DVB a second, empty one that clears the screen. The caller's sub
// is modified: its PTS is shifted by the file's start time and its display window is rebased to
// start at 0.
void do_subtitle_out(TranscodeContext *ctx, OutputFile *of, OutputStream *ost, AVSubtitle *sub)
{
    int subtitle_out_max_size = 1024 * 1024;
    int subtitle_out_size, nb, i;
    AVCodecContext *enc;
    AVPacket *pkt = ost->pkt;
    int64_t pts;

    if (sub->pts == AV_NOPTS_VALUE)
    {
        av_log(nullptr, AV_LOG_ERROR, "Subtitle packets must have a pts\n");
        if (ctx->opt.exit_on_error)
            end_run(ctx, 1);
        return;
    }

    enc = ost->enc_ctx;

    // The buffer is allocated once, kept in ctx and shared by the subtitle streams, so its content
    // lasts until the next subtitle is encoded.
    if (!ctx->subtitle_out)
    {
        ctx->subtitle_out = (uint8_t *)av_malloc(subtitle_out_max_size);
        if (!ctx->subtitle_out)
            fatal(ctx, "Failed to allocate subtitle_out\n");
    }

    // Note: DVB subtitle need one packet to draw them and one other packet to clear them
    // XXX: signal it in the codec context ?
    if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE)
        nb = 2;
    else
        nb = 1;

    // shift timestamp to honor -ss and make check_recording_time() work with -t
    pts = sub->pts;
    if (of->start_time != AV_NOPTS_VALUE)
        pts -= of->start_time;
    for (i = 0; i < nb; i++)
    {
        // The count is put back after the empty DVB pass. avsubtitle_free() walks num_rects
        // entries, so a count left at zero would leak the rectangles.
        unsigned save_num_rects = sub->num_rects;

        // Must be set before check_recording_time(), which reads the position from sync_opts.
        ost->sync_opts = av_rescale_q(pts, AV_TIME_BASE_Q, enc->time_base);
        if (!check_recording_time(ctx, ost))
            return;

        sub->pts = pts;
        // start_display_time is required to be 0
        sub->pts += av_rescale_q(sub->start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
        // The window is in milliseconds and the PTS in AV_TIME_BASE units. On the first pass a
        // window of 500 to 3000 adds 500000 to the PTS and becomes 0 to 2500.
        sub->end_display_time -= sub->start_display_time;
        sub->start_display_time = 0;
        if (i == 1)
            sub->num_rects = 0;

        ost->frames_encoded++;

        subtitle_out_size =
            avcodec_encode_subtitle(enc, ctx->subtitle_out, subtitle_out_max_size, sub);
        if (i == 1)
            sub->num_rects = save_num_rects;
        if (subtitle_out_size < 0)
            fatal(ctx, "Subtitle encoding failed\n");

        av_packet_unref(pkt);
        // The packet borrows the shared buffer without owning it, so unreferencing the packet does
        // not free the buffer.
        pkt->data = ctx->subtitle_out;
        pkt->size = subtitle_out_size;
        pkt->pts = av_rescale_q(sub->pts, AV_TIME_BASE_Q, ost->mux_timebase);
        pkt->duration = av_rescale_q(sub->end_display_time, AVRational{1, 1000}, ost->mux_timebase);
        if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE)
        {
            // XXX: the pts correction is handled here. Maybe handling it in the codec would be
            // better
            if (i == 0)
                pkt->pts +=
                    av_rescale_q(sub->start_display_time, AVRational{1, 90}, ost->mux_timebase);
            else
                pkt->pts +=
                    av_rescale_q(sub->end_display_time, AVRational{1, 90}, ost->mux_timebase);
        }
        // Subtitles are not reordered, so decoding and presentation times are equal.
        pkt->dts = pkt->pts;
        output_packet(ctx, of, pkt, ost, 0);
    }
}

// d is the mean squared error as a fraction of the squared peak value: 0.001 gives 30 dB, and
// smaller errors give higher results.
static double psnr(double d)
{
    return -10.0 * log10(d);
}

// Appends one line about the packet just output; the first call opens the file. quality, error and
// pict_type come from write_packet(), so output_packet() must run before this.
static void do_video_stats(TranscodeContext *ctx, OutputStream *ost, int frame_size)
{
    AVCodecContext *enc;
    int frame_number;
    double ti1, bitrate, avg_bitrate;

    // this is executed just the first time do_video_stats is called
    if (!ctx->vstats_file)
    {
        ctx->vstats_file = fopen(ctx->opt.vstats_filename, "w");
        if (!ctx->vstats_file)
        {
            perror("fopen");
            end_run(ctx, 1);
        }
    }

    enc = ost->enc_ctx;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO)
    {
        frame_number = ost->st->nb_frames;
        if (ctx->opt.vstats_version <= 1)
        {
            // The encoder reports quality in lambda units; dividing by FF_QP2LAMBDA turns it into
            // a quantiser value.
            fprintf(ctx->vstats_file, "frame= %5d q= %2.1f ", frame_number,
                    ost->quality / (float)FF_QP2LAMBDA);
        }
        else
        {
            fprintf(ctx->vstats_file, "out= %2d st= %2d frame= %5d q= %2.1f ", ost->file_index,
                    ost->index, frame_number, ost->quality / (float)FF_QP2LAMBDA);
        }

        // error[0] is a sum of squared errors, so it is divided by the pixel count and by 255
        // squared to get the fraction that psnr() expects. It is -1 if the encoder sent no
        // figures.
        if (ost->error[0] >= 0 && (enc->flags & AV_CODEC_FLAG_PSNR))
            fprintf(ctx->vstats_file, "PSNR= %6.2f ",
                    psnr(ost->error[0] / (enc->width * enc->height * 255.0 * 255.0)));

        fprintf(ctx->vstats_file, "f_size= %6d ", frame_size);
        // compute pts value
        ti1 = av_stream_get_end_pts(ost->st) * av_q2d(ost->st->time_base);
        // Keeps the average bit rate below from being divided by zero or by a tiny time at the
        // start.
        if (ti1 < 0.01)
            ti1 = 0.01;

        // Bits divided by the length of one encoder tick, in kbit/s: 5000 bytes at a 1/25 time
        // base are 40000 bits in 0.04 s, or 1000 kbit/s.
        bitrate = (frame_size * 8) / av_q2d(enc->time_base) / 1000.0;
        avg_bitrate = (double)(ost->data_size * 8) / ti1 / 1000.0;
        fprintf(ctx->vstats_file,
                "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
                (double)ost->data_size / 1024, ti1, bitrate, avg_bitrate);
        fprintf(ctx->vstats_file, "type= %c\n",
                av_get_picture_type_char((enum AVPictureType)ost->pict_type));
    }
}

// Unlike close_output_stream(), this also sets MUXER_FINISHED, so flush_encoders() throws away
// what the encoder still delivers. With shortest set, the whole file ends this way.
void finish_output_stream(TranscodeContext *ctx, OutputStream *ost)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    ost->finished = ENCODER_FINISHED | MUXER_FINISHED;
    if (of->shortest)
    {
        // The streams of one file lie next to each other in ctx->output_streams, starting at
        // ost_index.
        for (int i = 0; i < (int)of->ctx->nb_streams; i++)
            ctx->output_streams[of->ost_index + i]->finished = ENCODER_FINISHED | MUXER_FINISHED;
    }
}

// Decides how often a frame is emitted to fit the output rate. nb is the total and nb0 how many of
// those repeat the previous frame. sync_ipts is the frame's exact time and sync_opts the next free
// output slot, both in encoder ticks. Results go to d alone, so the caller has to store the new
// sync_opts itself.
void video_sync_decide(int format_video_sync, double sync_ipts, double duration, int64_t sync_opts,
                       int64_t frame_number, float frame_drop_threshold, int have_frame,
                       int nb0_prev_median, VideoSyncDecision *d)
{
    d->nb = 1;
    d->nb0 = 0;
    d->sync_opts = sync_opts;
    d->duration = duration;
    d->sync_ipts = sync_ipts;
    // At the end of the stream there is no new frame. The last one is repeated as often as was
    // typical lately, so nb equals nb0.
    if (!have_frame)
    {
        d->nb = d->nb0 = nb0_prev_median;
        d->delta0 = d->delta = 0;
        return;
    }
    double delta0 = sync_ipts - sync_opts; // drift between input and output
    double delta = delta0 + duration;

    // The frame starts before the free slot but ends after it, so its early part is cut off. With
    // slot 10, time 9.7 and duration 1, the time becomes 10, the duration 0.7 and delta0 0. delta
    // stays at 0.7 because the end of the frame has not moved.
    if (delta0 < 0 && delta > 0 && format_video_sync != VSYNC_PASSTHROUGH &&
        format_video_sync != VSYNC_DROP)
    {
        if (delta0 < -0.6)
            av_log(nullptr, AV_LOG_VERBOSE, "Past duration %f too large\n", -delta0);
        else
            av_log(nullptr, AV_LOG_DEBUG, "Clipping frame in rate conversion by %f\n", -delta0);
        d->sync_ipts = sync_opts;
        d->duration += delta0;
        delta0 = 0;
    }

    switch (format_video_sync)
    {
    case VSYNC_VSCFR:
        // A late first frame moves the output start to its own time instead of filling the gap
        // with copies: a first frame at tick 5 sets sync_opts to 5 and is emitted without the gap
        // counting as drift.
        if (frame_number == 0 && delta0 >= 0.5)
        {
            av_log(nullptr, AV_LOG_DEBUG, "Not duplicating %d initial frames\n",
                   (int)lrintf(delta0));
            delta = d->duration;
            delta0 = 0;
            d->sync_opts = llrint(d->sync_ipts);
        }
        // fall through
    case VSYNC_CFR:
        // FIXME set to 0.5 after we fix some dts/pts bugs like in avidec.c
        if (frame_drop_threshold && delta < frame_drop_threshold && frame_number)
        {
            // A threshold of 0 switches this rule off, and the frame_number test keeps it from
            // dropping the first frame.
            d->nb = 0;
        }
        else if (delta < -1.1)
        {
            // The frame ends more than a tick before the free slot, so it comes too late. Drift
            // between -1.1 and 1.1 leaves nb at 1, which absorbs timestamp jitter.
            d->nb = 0;
        }
        else if (delta > 1.1)
        {
            // Slot 10, time 12 and duration 1 give delta0 2 and delta 3, so nb is 3 and nb0 is
            // round(1.4) = 1: the previous frame fills one slot and the new frame the next two.
            d->nb = (int)llrintf(delta);
            if (delta0 > 1.1)
                d->nb0 = (int)llrintf(delta0 - 0.6);
        }
        break;
    case VSYNC_VFR:
        // A variable rate leaves gaps instead of filling them. A frame that ends 0.6 ticks or more
        // before the slot is dropped; one ending more than 0.6 after it gets its own rounded time,
        // so time 14.2 at slot 10 moves sync_opts to 14.
        if (delta <= -0.6)
            d->nb = 0;
        else if (delta > 0.6)
            d->sync_opts = llrint(d->sync_ipts);
        break;
    case VSYNC_DROP:
    case VSYNC_PASSTHROUGH:
        // Each frame is emitted once at its own rounded time, whatever the drift.
        d->sync_opts = llrint(d->sync_ipts);
        break;
    default:
        av_assert0(0);
    }
    d->delta0 = delta0;
    d->delta = delta;
}

// Turns the decision into statistics. With nb 3 and nb0 1 and no earlier drop, one frame is
// expected and 2 count as duplicates; if the previous frame had been held back, its first showing
// is no duplicate either and 1 remains.
void video_sync_count(int nb, int nb0, int last_dropped, int have_frame, float dts_error_threshold,
                      VideoSyncCounts *c)
{
    // a repeat of a dropped previous frame and the one new frame are no duplicates
    const int kept = (nb0 && last_dropped) + (nb > nb0);
    // A frame that was not emitted counts as lost only now, because until this call it could still
    // have been used as the repeat.
    c->drop_previous = nb0 == 0 && last_dropped;
    // With a threshold of 10, more than 300 copies are refused.
    c->too_many = nb > kept && nb > dts_error_threshold * 30;
    c->dups = nb > kept && !c->too_many ? nb - kept : 0;
    // nb equal to nb0 means that the new frame itself was not emitted. It may still appear as a
    // repeat next time, hence the flag instead of an immediate count.
    c->last_dropped = nb == nb0 && have_frame;
}

// Returns the limit just passed, or 0, and raises it tenfold so that the warning stays rare: 1001
// duplicates at a limit of 1000 return 1000, and the next warning comes above 10000.
unsigned dup_warning_step(int nb_frames_dup, unsigned *dup_warning)
{
    if (nb_frames_dup <= (int)*dup_warning)
        return 0;
    const unsigned passed = *dup_warning;
    *dup_warning *= 10;
    return passed;
}

// Fits one filtered frame to the output rate, encodes it as often as needed and keeps it for later
// repeats. A null next_picture means the end of the stream, when just the stored frame can be
// emitted.
static void do_video_out(TranscodeContext *ctx, OutputFile *of, OutputStream *ost,
                         AVFrame *next_picture, double sync_ipts)
{
    int ret, format_video_sync;
    AVPacket *pkt = ost->pkt;
    AVCodecContext *enc = ost->enc_ctx;
    AVRational frame_rate;
    int nb_frames, nb0_frames, i;
    double delta, delta0;
    double duration = 0;
    int frame_size = 0;
    InputStream *ist = nullptr;
    AVFilterContext *filter = ost->filter->filter;

    if (ost->source_index >= 0)
        ist = ctx->input_streams[ost->source_index];

    frame_rate = av_buffersink_get_frame_rate(filter);
    // The duration is in encoder ticks: 25 fps with a 1/50 time base gives 2. It stays 0 if the
    // filter does not know its rate.
    if (frame_rate.num > 0 && frame_rate.den > 0)
        duration = 1 / (av_q2d(frame_rate) * av_q2d(enc->time_base));

    if (ist && ist->st->start_time != AV_NOPTS_VALUE && ost->frame_rate.num)
        duration = FFMIN(duration, 1 / (av_q2d(ost->frame_rate) * av_q2d(enc->time_base)));

    // Filters can change the timing, so the input frame's own duration replaces the estimate only
    // where no filters were given and it rounds to at least one tick.
    if (!ost->filters_script && !ost->filters &&
        (ctx->nb_filtergraphs == 0 || !ctx->filtergraphs[0]->graph_desc) && next_picture && ist &&
        lrintf(next_picture->pkt_duration * av_q2d(ist->st->time_base) / av_q2d(enc->time_base)) >
            0)
    {
        duration = lrintf(next_picture->pkt_duration * av_q2d(ist->st->time_base) /
                          av_q2d(enc->time_base));
    }

    int median = 0;
    if (!next_picture)
    {
        // end, flushing
        int a = ost->last_nb0_frames[0], b = ost->last_nb0_frames[1], c = ost->last_nb0_frames[2];
        // Median of the last three repeat counts: 0, 2 and 1 give max(0, min(2, 1)) = 1. A single
        // outlier therefore does not stretch the end of the stream.
        median = FFMAX(FFMIN(a, b), FFMIN(FFMAX(a, b), c));
    }

    format_video_sync = ctx->opt.video_sync_method;
    // Automatic choice: AVI gets a variable rate by name, other formats go by their flags, and
    // those without variable-rate support get a constant rate.
    if (format_video_sync == VSYNC_AUTO)
    {
        if (!strcmp(of->ctx->oformat->name, "avi"))
        {
            format_video_sync = VSYNC_VFR;
        }
        else
        {
            format_video_sync =
                (of->ctx->oformat->flags & AVFMT_VARIABLE_FPS)
                    ? ((of->ctx->oformat->flags & AVFMT_NOTIMESTAMPS) ? VSYNC_PASSTHROUGH
                                                                      : VSYNC_VFR)
                    : VSYNC_CFR;
        }
        // With a single input stream and no offset there is no other stream in that file to stay
        // in step with, so a gap before the first frame need not be filled with copies.
        if (ist && format_video_sync == VSYNC_CFR &&
            ctx->input_files[ist->file_index]->ctx->nb_streams == 1 &&
            ctx->input_files[ist->file_index]->input_ts_offset == 0)
        {
            format_video_sync = VSYNC_VSCFR;
        }
        // Copied timestamps may start far from zero, and plain constant rate would fill that whole
        // distance with duplicates.
        if (format_video_sync == VSYNC_CFR && ctx->opt.copy_ts)
            format_video_sync = VSYNC_VSCFR;
    }
    // write_packet() reads this to decide whether to set the packet duration from the frame rate.
    ost->is_cfr = (format_video_sync == VSYNC_CFR || format_video_sync == VSYNC_VSCFR);

    VideoSyncDecision d;
    video_sync_decide(format_video_sync, sync_ipts, duration, ost->sync_opts, ost->frame_number,
                      ctx->opt.frame_drop_threshold, next_picture != nullptr, median, &d);
    ost->sync_opts = d.sync_opts;
    nb_frames = d.nb;
    nb0_frames = d.nb0;
    delta = d.delta;
    delta0 = d.delta0;
    (void)delta;
    (void)delta0;

    // Cuts the count to what max_frames still allows: with 8 of 10 frames done, 5 become 2. nb0 is
    // then cut as well, since it is a part of nb.
    nb_frames = (int)FFMIN((int64_t)nb_frames, ost->max_frames - ost->frame_number);
    nb0_frames = FFMIN(nb0_frames, nb_frames);

    // Moves the history down one place so that the newest count sits at index 0; the median above
    // reads it at the end of the stream.
    memmove(ost->last_nb0_frames + 1, ost->last_nb0_frames,
            sizeof(ost->last_nb0_frames[0]) * (FF_ARRAY_ELEMS(ost->last_nb0_frames) - 1));
    ost->last_nb0_frames[0] = nb0_frames;

    VideoSyncCounts counts;
    video_sync_count(nb_frames, nb0_frames, ost->last_dropped, next_picture != nullptr,
                     ctx->opt.dts_error_threshold, &counts);
    if (counts.drop_previous)
    {
        ctx->nb_frames_drop++;
        av_log(nullptr, AV_LOG_VERBOSE, "*** dropping frame %d from stream %d at ts %" PRId64 "\n",
               ost->frame_number, ost->st->index, ost->last_frame ? ost->last_frame->pts : 0);
    }
    // Returning here leaves last_frame and last_dropped as they were, and the new picture is not
    // encoded. The sync_opts chosen above is already stored.
    if (counts.too_many)
    {
        av_log(nullptr, AV_LOG_ERROR, "%d frame duplication too large, skipping\n", nb_frames - 1);
        ctx->nb_frames_drop++;
        return;
    }
    if (counts.dups)
    {
        ctx->nb_frames_dup += counts.dups;
        av_log(nullptr, AV_LOG_VERBOSE, "*** %d dup!\n", nb_frames - 1);
        const unsigned passed = dup_warning_step(ctx->nb_frames_dup, &ctx->dup_warning);
        if (passed)
            av_log(nullptr, AV_LOG_WARNING, "More than %d frames duplicated\n", (int)passed);
    }
    // Must follow video_sync_count(), which needs the flag from the previous call.
    ost->last_dropped = counts.last_dropped;

    // duplicates frame if needed
    for (i = 0; i < nb_frames; i++)
    {
        AVFrame *in_picture;
        int forced_keyframe = 0;
        double pts_time;

        // The first nb0 rounds repeat the previous picture. If none is stored, the new one takes
        // its place.
        if (i < nb0_frames && ost->last_frame && ost->last_frame->buf[0])
            in_picture = ost->last_frame;
        else
            in_picture = next_picture;

        // Reached at the end of the stream when no earlier picture exists to repeat.
        if (!in_picture)
            return;

        // Copies of one picture get consecutive timestamps, since sync_opts advances at the end of
        // each round.
        in_picture->pts = ost->sync_opts;

        if (!check_recording_time(ctx, ost))
            return;

        if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME) &&
            ost->top_field_first >= 0)
            in_picture->top_field_first = !!ost->top_field_first;

        if (in_picture->interlaced_frame)
        {
            if (enc->codec->id == AV_CODEC_ID_MJPEG)
                enc->field_order = in_picture->top_field_first ? AV_FIELD_TT : AV_FIELD_BB;
            else
                enc->field_order = in_picture->top_field_first ? AV_FIELD_TB : AV_FIELD_BT;
        }
        else
        {
            enc->field_order = AV_FIELD_PROGRESSIVE;
        }

        in_picture->quality = enc->global_quality;
        // The picture may still carry the type it had in the input, which some encoders would
        // follow. Clearing it leaves the choice to the encoder unless a key frame is forced below.
        in_picture->pict_type = AV_PICTURE_TYPE_NONE;

        // The first encoded picture sets the zero point for pts_time, which the key frame
        // expression uses.
        if (ost->forced_kf_ref_pts == AV_NOPTS_VALUE && in_picture->pts != AV_NOPTS_VALUE)
            ost->forced_kf_ref_pts = in_picture->pts;

        pts_time = in_picture->pts != AV_NOPTS_VALUE
                       ? (in_picture->pts - ost->forced_kf_ref_pts) * av_q2d(enc->time_base)
                       : NAN;
        // The times must be in ascending order and in encoder ticks, because only the current
        // entry is looked at. With entries 50 and 100, a picture at 51 is forced and the index
        // moves on to 100.
        if (ost->forced_kf_index < ost->forced_kf_count &&
            in_picture->pts >= ost->forced_kf_pts[ost->forced_kf_index])
        {
            ost->forced_kf_index++;
            forced_keyframe = 1;
        }
        else if (ost->forced_keyframes_pexpr)
        {
            double res;
            // Slots used by the expression: 0 counts pictures, 1 counts forced ones, 2 and 3 hold
            // the number and time of the last forced one, and 4 is the current time.
            ost->forced_keyframes_expr_const_values[4] = pts_time;
            res = av_expr_eval(ost->forced_keyframes_pexpr, ost->forced_keyframes_expr_const_values,
                               nullptr);
            if (res)
            {
                forced_keyframe = 1;
                // Copied before slot 0 is incremented below, so it holds the number of this
                // picture.
                ost->forced_keyframes_expr_const_values[2] =
                    ost->forced_keyframes_expr_const_values[0];
                ost->forced_keyframes_expr_const_values[3] =
                    ost->forced_keyframes_expr_const_values[4];
                ost->forced_keyframes_expr_const_values[1] += 1;
            }
            ost->forced_keyframes_expr_const_values[0] += 1;
        }
        else if (ost->forced_keyframes && !strncmp(ost->forced_keyframes, "source", 6) &&
                 in_picture->key_frame == 1)
        {
            // In this mode key frames of the input stay key frames in the output.
            forced_keyframe = 1;
        }

        if (forced_keyframe)
        {
            in_picture->pict_type = AV_PICTURE_TYPE_I;
            av_log(nullptr, AV_LOG_DEBUG, "Forced keyframe at time %f\n", pts_time);
        }

        update_benchmark(ctx, nullptr);
        if (ctx->opt.debug_ts)
            av_log(nullptr, AV_LOG_INFO,
                   "encoder <- type:video frame_pts:%" PRId64 " time_base:%d/%d\n", in_picture->pts,
                   enc->time_base.num, enc->time_base.den);

        ost->frames_encoded++;

        ret = avcodec_send_frame(enc, in_picture);
        if (ret < 0)
            goto error;
        // Make sure Closed Captions will not be duplicated
        av_frame_remove_side_data(in_picture, AV_FRAME_DATA_A53_CC);

        // An encoder that reorders may return nothing for this picture and several packets later,
        // so running dry here is normal.
        while (1)
        {
            av_packet_unref(pkt);
            ret = avcodec_receive_packet(enc, pkt);
            update_benchmark(ctx, "encode_video %d.%d", ost->file_index, ost->index);
            if (ret == AVERROR(EAGAIN))
                break;
            if (ret < 0)
                goto error;

            // An encoder without delay returns the packet of the picture just sent, so sync_opts
            // is its timestamp. This must happen before sync_opts is incremented.
            if (pkt->pts == AV_NOPTS_VALUE && !(enc->codec->capabilities & AV_CODEC_CAP_DELAY))
                pkt->pts = ost->sync_opts;

            av_packet_rescale_ts(pkt, enc->time_base, ost->mux_timebase);

            // Saved first because output_packet() leaves the packet blank.
            frame_size = pkt->size;
            output_packet(ctx, of, pkt, ost, 0);

            // if two pass, output log
            if (ost->logfile && enc->stats_out)
                fprintf(ost->logfile, "%s", enc->stats_out);
        }
        ost->sync_opts++;
        // For video, number of frames in == number of packets out. But there may be
        // reordering, so we can't throw away frames on encoder flush, we need to limit them
        // here, before they go into encoder.
        ost->frame_number++;

        if (ctx->opt.vstats_filename && frame_size)
            do_video_stats(ctx, ost, frame_size);
    }

    // Keeps a reference to the newest picture, including one that was not emitted, so that the
    // next call can repeat it. At the end of the stream there is no new picture and the stored one
    // is freed.
    if (!ost->last_frame)
        ost->last_frame = av_frame_alloc();
    av_frame_unref(ost->last_frame);
    if (next_picture && ost->last_frame)
        av_frame_ref(ost->last_frame, next_picture);
    else
        av_frame_free(&ost->last_frame);
    return;
error:
    fatal(ctx, "Video encoding failed\n");
}

// Get and encode new output from any of the filtergraphs, without causing activity.
int reap_filters(TranscodeContext *ctx, int flush)
{
    VT_ERRBUF;
    AVFrame *filtered_frame = nullptr;

    // Reap all buffers present in the buffer sinks
    for (int i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        OutputFile *of = ctx->output_files[ost->file_index];
        AVFilterContext *filter;
        AVCodecContext *enc = ost->enc_ctx;
        int ret = 0;

        // Streams without a filter, or whose graph is not configured yet, have no frames to
        // collect.
        if (!ost->filter || !ost->filter->graph->graph)
            continue;
        filter = ost->filter->filter;

        // Unlike video, with audio the audio frame size matters. Currently we are fully
        // reliant on the lavfi filter chain to do the buffering deed for us, and thus the frame
        // size parameter needs to be set accordingly. Thus for audio we need to initialize the
        // encoder before any frames are pulled from the chain.
        init_output_stream_wrapper(ctx, ost, nullptr, 1);

        // One frame object is allocated per stream and reused for each picture taken from the
        // sink.
        if (!ost->filtered_frame && !(ost->filtered_frame = av_frame_alloc()))
            return AVERROR(ENOMEM);
        filtered_frame = ost->filtered_frame;

        // Empties the sink. AV_BUFFERSINK_FLAG_NO_REQUEST returns frames that are already buffered
        // and does not ask the graph to produce more.
        while (1)
        {
            double float_pts = AV_NOPTS_VALUE; // this is identical to filtered_frame.pts but with
                                               // higher precision
            ret = av_buffersink_get_frame_flags(filter, filtered_frame,
                                                AV_BUFFERSINK_FLAG_NO_REQUEST);
            if (ret < 0)
            {
                if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
                {
                    av_log(nullptr, AV_LOG_WARNING,
                           "Error in av_buffersink_get_frame_flags(): %s\n", av_err2str(ret));
                }
                else if (flush && ret == AVERROR_EOF)
                {
                    // Video may still owe repeats of its last frame, so it gets one final call
                    // without a picture. Audio has nothing comparable.
                    if (av_buffersink_get_type(filter) == AVMEDIA_TYPE_VIDEO)
                        do_video_out(ctx, of, ost, nullptr, AV_NOPTS_VALUE);
                }
                break;
            }
            // A finished stream is still emptied, otherwise its frames would pile up in the sink.
            if (ost->finished)
            {
                av_frame_unref(filtered_frame);
                continue;
            }
            if (filtered_frame->pts != AV_NOPTS_VALUE)
            {
                int64_t start_time = (of->start_time == AV_NOPTS_VALUE) ? 0 : of->start_time;
                AVRational filter_tb = av_buffersink_get_time_base(filter);
                AVRational tb = enc->time_base;
                // Adds fraction bits to the time base while its denominator still fits an int. A
                // denominator of 25 gets the full 16 bits, and 90000 gets 29 - 16 = 13.
                int extra_bits = av_clip(29 - av_log2(tb.den), 0, 16);

                tb.den <<= extra_bits;
                float_pts = av_rescale_q(filtered_frame->pts, filter_tb, tb) -
                            av_rescale_q(start_time, AV_TIME_BASE_Q, tb);
                // Dividing the finer result keeps the fraction that video_sync_decide() needs: PTS
                // 1001 in 1/30000 is about 0.834 ticks of 1/25, where the integer PTS below would
                // say 1.
                float_pts /= 1 << extra_bits;
                // avoid exact midoints to reduce the chance of rounding differences, this can be
                // removed in case the fps code is changed to work with integers
                float_pts += FFSIGN(float_pts) * 1.0 / (1 << 17);

                filtered_frame->pts = av_rescale_q(filtered_frame->pts, filter_tb, enc->time_base) -
                                      av_rescale_q(start_time, AV_TIME_BASE_Q, enc->time_base);
            }

            switch (av_buffersink_get_type(filter))
            {
            case AVMEDIA_TYPE_VIDEO:
                // The filter's aspect ratio is used unless one was set for the output stream.
                if (!ost->frame_aspect_ratio.num)
                    enc->sample_aspect_ratio = filtered_frame->sample_aspect_ratio;
                if (ctx->opt.debug_ts)
                    av_log(nullptr, AV_LOG_INFO,
                           "filter -> pts:%" PRId64 " exact:%f time_base:%d/%d\n",
                           filtered_frame->pts, float_pts, enc->time_base.num, enc->time_base.den);
                do_video_out(ctx, of, ost, filtered_frame, float_pts);
                break;
            case AVMEDIA_TYPE_AUDIO:
                // An encoder that cannot change parameters midway must not receive another channel
                // count. The break leaves just the switch, so this frame is skipped and the loop
                // goes on.
                if (!(enc->codec->capabilities & AV_CODEC_CAP_PARAM_CHANGE) &&
                    enc->ch_layout.nb_channels != filtered_frame->ch_layout.nb_channels)
                {
                    av_log(nullptr, AV_LOG_ERROR,
                           "Audio filter graph output is not normalized and encoder does not "
                           "support parameter changes\n");
                    break;
                }
                do_audio_out(ctx, of, ost, filtered_frame);
                break;
            default:
                // TODO support subtitle filters
                av_assert0(0);
            }
            av_frame_unref(filtered_frame);
        }
    }
    return 0;
}

// Drains the encoders at the end of the run, and after each one its bitstream filters. Streams
// that never received a frame are initialised first. The encoders accept no more frames
// afterwards.
void flush_encoders(TranscodeContext *ctx)
{
    VT_ERRBUF;
    int i, ret;

    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        AVCodecContext *enc = ost->enc_ctx;
        OutputFile *of = ctx->output_files[ost->file_index];

        if (!ost->encoding_needed)
            continue;

        // Try to enable encoding with no input frames. Maybe we should just let encoding fail
        // instead.
        if (!ost->initialized)
        {
            FilterGraph *fg = ost->filter ? ost->filter->graph : nullptr;

            av_log(nullptr, AV_LOG_WARNING,
                   "Finishing stream %d:%d without any data written to it.\n", ost->file_index,
                   ost->st->index);

            if (ost->filter && !fg->graph)
            {
                int x;
                for (x = 0; x < fg->nb_inputs; x++)
                {
                    InputFilter *ifilter = fg->inputs[x];
                    // A negative format means that no frame ever arrived at this input. The codec
                    // parameters serve as a substitute so that the graph can still be configured.
                    if (ifilter->format < 0)
                    {
                        ifilter_parameters_from_codecpar(ifilter);
                    }
                }

                // Without a format for every input the graph cannot be built, so this stream is
                // left unopened.
                if (!ifilter_has_all_input_formats(fg))
                    continue;

                ret = configure_filtergraph(ctx, fg);
                if (ret < 0)
                    fatal_at(ctx, nullptr, AV_LOG_ERROR, "Error configuring filter graph\n");

                // No frame went in, so both stop bits are set and packets from the drain loop
                // below are discarded.
                finish_output_stream(ctx, ost);
            }

            init_output_stream_wrapper(ctx, ost, nullptr, 1);
        }

        // do_subtitle_out() gets its result straight from the encode call, so such encoders have
        // nothing left to drain.
        if (enc->codec_type != AVMEDIA_TYPE_VIDEO && enc->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        // Audio encoders without a fixed frame size and without delay, such as PCM, return each
        // frame's data at once and hold nothing back.
        if (enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->frame_size <= 1 &&
            !(enc->codec->capabilities & AV_CODEC_CAP_DELAY))
            continue;

        for (;;)
        {
            const char *desc = nullptr;
            AVPacket *pkt = ost->pkt;
            int pkt_size;

            switch (enc->codec_type)
            {
            case AVMEDIA_TYPE_AUDIO:
                desc = "audio";
                break;
            case AVMEDIA_TYPE_VIDEO:
                desc = "video";
                break;
            default:
                av_assert0(0);
            }

            update_benchmark(ctx, nullptr);

            av_packet_unref(pkt);
            // The first AVERROR(EAGAIN) leads to a null frame, which switches the encoder to
            // draining. After that it returns its remaining packets and then AVERROR_EOF.
            while ((ret = avcodec_receive_packet(enc, pkt)) == AVERROR(EAGAIN))
            {
                ret = avcodec_send_frame(enc, nullptr);
                if (ret < 0)
                {
                    av_log(nullptr, AV_LOG_FATAL, "%s encoding failed: %s\n", desc,
                           av_err2str(ret));
                    end_run(ctx, 1);
                }
            }

            update_benchmark(ctx, "flush_%s %d.%d", desc, ost->file_index, ost->index);
            if (ret < 0 && ret != AVERROR_EOF)
            {
                av_log(nullptr, AV_LOG_FATAL, "%s encoding failed: %s\n", desc, av_err2str(ret));
                end_run(ctx, 1);
            }
            // Placed before the end check so that statistics the encoder produces at the very end
            // are logged too.
            if (ost->logfile && enc->stats_out)
                fprintf(ost->logfile, "%s", enc->stats_out);
            if (ret == AVERROR_EOF)
            {
                // The packet is blank here, as output_packet() requires for an end mark, which
                // releases what the bitstream filters still hold.
                output_packet(ctx, of, pkt, ost, 1);
                break;
            }
            // The encoder is still drained up to its end, but the packets go nowhere because the
            // muxer side is closed.
            if (ost->finished & MUXER_FINISHED)
            {
                av_packet_unref(pkt);
                continue;
            }
            av_packet_rescale_ts(pkt, enc->time_base, ost->mux_timebase);
            pkt_size = pkt->size;
            output_packet(ctx, of, pkt, ost, 0);
            if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO && ctx->opt.vstats_filename)
                do_video_stats(ctx, ost, pkt_size);
        }
    }
}

// Passes an input packet to the output without decoding it: drops what lies before the start,
// closes the stream at the time limits and shifts the timestamps. A null pkt marks the end of the
// input. ist->pts and ist->dts are in AV_TIME_BASE units, the packet's own times in the input
// stream's time base.
void do_streamcopy(TranscodeContext *ctx, InputStream *ist, OutputStream *ost, const AVPacket *pkt)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    InputFile *f = ctx->input_files[ist->file_index];
    int64_t start_time = (of->start_time == AV_NOPTS_VALUE) ? 0 : of->start_time;
    int64_t ost_tb_start_time = av_rescale_q(start_time, AV_TIME_BASE_Q, ost->mux_timebase);
    AVPacket *opkt = ost->pkt;

    av_packet_unref(opkt);
    // EOF: flush output bitstream filters.
    if (!pkt)
    {
        output_packet(ctx, of, opkt, ost, 1);
        return;
    }

    // A copy that starts on a non-key frame could not be decoded at first, so packets are skipped
    // until a key frame arrives, unless copy_initial_nonkeyframes is set.
    if ((!ost->frame_number && !(pkt->flags & AV_PKT_FLAG_KEY)) && !ost->copy_initial_nonkeyframes)
        return;

    if (!ost->frame_number && !ost->copy_prior_start)
    {
        int64_t comp_start = start_time;
        if (ctx->opt.copy_ts && f->start_time != AV_NOPTS_VALUE)
            comp_start = FFMAX(start_time, f->start_time + f->ts_offset);
        // A packet without a PTS is judged by the input stream's running position. The two sides
        // of each comparison are kept in the same unit.
        if (pkt->pts == AV_NOPTS_VALUE
                ? ist->pts < comp_start
                : pkt->pts < av_rescale_q(comp_start, AV_TIME_BASE_Q, ist->st->time_base))
            return;
    }

    // The limit counts from the start time: a start at 5 seconds and a length of 10 close the
    // stream at 15.
    if (of->recording_time != INT64_MAX && ist->pts >= of->recording_time + start_time)
    {
        close_output_stream(ctx, ost);
        return;
    }

    if (f->recording_time != INT64_MAX)
    {
        // start_time is reused as the base of the input's own limit. Positions start at zero
        // unless copy_ts keeps the original ones, in which case the input's start has to be added.
        // The output offset is already held in ost_tb_start_time and is not affected.
        start_time = 0;
        if (ctx->opt.copy_ts)
        {
            start_time += f->start_time != AV_NOPTS_VALUE ? f->start_time : 0;
            start_time += ctx->opt.start_at_zero ? 0 : f->ctx->start_time;
        }
        if (ist->pts >= f->recording_time + start_time)
        {
            close_output_stream(ctx, ost);
            return;
        }
    }

    // force the input stream PTS
    if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
        ost->sync_opts++;

    // Takes a new reference and leaves pkt unchanged, so the timestamps can be edited without
    // affecting the caller's packet.
    if (av_packet_ref(opkt, pkt) < 0)
        end_run(ctx, 1);

    if (pkt->pts != AV_NOPTS_VALUE)
        opkt->pts =
            av_rescale_q(pkt->pts, ist->st->time_base, ost->mux_timebase) - ost_tb_start_time;

    if (pkt->dts == AV_NOPTS_VALUE)
    {
        // The input stream's running DTS stands in for the missing one.
        opkt->dts = av_rescale_q(ist->dts, AV_TIME_BASE_Q, ost->mux_timebase);
    }
    else if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        int duration = av_get_audio_frame_duration(ist->dec_ctx, pkt->size);
        // If the duration cannot be derived from the packet size, the codec's fixed frame size is
        // used.
        if (!duration)
            duration = ist->dec_ctx->frame_size;
        // Counts in samples and carries the position over in filter_in_rescale_delta_last, so
        // rounding errors do not add up. 1024 samples at 48 kHz last 21.33 ms, which a 1/1000 time
        // base can store only as 21 or 22.
        opkt->dts =
            av_rescale_delta(ist->st->time_base, pkt->dts, AVRational{1, ist->dec_ctx->sample_rate},
                             duration, &ist->filter_in_rescale_delta_last, ost->mux_timebase);
        // dts will be set immediately afterwards to what pts is now
        opkt->pts = opkt->dts - ost_tb_start_time;
    }
    else
    {
        opkt->dts = av_rescale_q(pkt->dts, ist->st->time_base, ost->mux_timebase);
    }
    // Applies to all three branches above. The audio branch has already subtracted the offset from
    // its PTS, and there the two end up equal.
    opkt->dts -= ost_tb_start_time;

    opkt->duration = av_rescale_q(pkt->duration, ist->st->time_base, ost->mux_timebase);

    output_packet(ctx, of, opkt, ost, 0);
}

// Decoding of input packets, frames into filter graphs, subtitles and
// subtitle-to-video.

#include "EngineInternal.h"

#include <cstring>

// ---- sub2video -------------------------------------------------------------------
static int sub2video_get_blank_frame(InputStream *ist)
{
    int ret;
    AVFrame *frame = ist->sub2video.frame;

    // Drops the old buffer instead of clearing it, because filters may still hold references to
    // the last picture. It also resets the frame's fields, so size and format have to be set again
    // before av_frame_get_buffer.
    av_frame_unref(frame);
    ist->sub2video.frame->width = ist->dec_ctx->width ? ist->dec_ctx->width : ist->sub2video.w;
    ist->sub2video.frame->height = ist->dec_ctx->height ? ist->dec_ctx->height : ist->sub2video.h;
    ist->sub2video.frame->format = AV_PIX_FMT_RGB32;
    if ((ret = av_frame_get_buffer(frame, 32)) < 0)
        return ret;
    // Zero in RGB32 is fully transparent. The size uses linesize and not width * 4, since rows may
    // be padded for alignment.
    memset(frame->data[0], 0, frame->height * frame->linesize[0]);
    return 0;
}

// Draws one palette-based rectangle on the canvas by turning each index byte into a 32-bit pixel.
// Rectangles that don't fit are skipped whole, not clipped.
static void sub2video_copy_rect(uint8_t *dst, int dst_linesize, int w, int h, AVSubtitleRect *r)
{
    uint32_t *pal, *dst2;
    uint8_t *src, *src2;
    int x, y;

    if (r->type != SUBTITLE_BITMAP)
    {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: non-bitmap subtitle\n");
        return;
    }
    // For example, on a canvas 720 wide a rectangle with x 100 and w 640 ends at 740, so it is
    // dropped with a warning. Without this test the loops below would write outside the buffer.
    if (r->x < 0 || r->x + r->w > w || r->y < 0 || r->y + r->h > h)
    {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: rectangle (%d %d %d %d) overflowing %d %d\n",
               r->x, r->y, r->w, r->h, w, h);
        return;
    }

    // Four bytes per pixel: with a linesize of 2880, x 10 and y 2 the first pixel lies at byte 2 *
    // 2880 + 40 = 5800.
    dst += r->y * dst_linesize + r->x * 4;
    src = r->data[0];
    pal = (uint32_t *)r->data[1];
    for (y = 0; y < r->h; y++)
    {
        dst2 = (uint32_t *)dst;
        src2 = src;
        for (x = 0; x < r->w; x++)
            *(dst2++) = pal[*(src2++)];
        dst += dst_linesize;
        src += r->linesize[0];
    }
}

// Sends the current canvas to each filter fed by this stream, stamped with pts in the stream's
// time base. KEEP_REF leaves the frame with the stream, so the next filter and later heartbeats
// can send it again.
static void sub2video_push_ref(InputStream *ist, int64_t pts)
{
    AVFrame *frame = ist->sub2video.frame;
    int i, ret;

    av_assert1(frame->data[0]);
    // sub2video_heartbeat compares against last_pts to avoid sending a picture that would go back
    // in time.
    ist->sub2video.last_pts = frame->pts = pts;
    for (i = 0; i < ist->nb_filters; i++)
    {
        ret = av_buffersrc_add_frame_flags(ist->filters[i]->filter, frame,
                                           AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
        // AVERROR_EOF means that this input has ended, which is no reason to warn. Other errors
        // are logged and the remaining filters still get the frame.
        if (ret != AVERROR_EOF && ret < 0)
            av_log(nullptr, AV_LOG_WARNING, "Error while add the frame to buffer source(%s).\n",
                   [&] {
                       static thread_local char b[AV_ERROR_MAX_STRING_SIZE];
                       return av_make_error_string(b, sizeof(b), ret);
                   }());
    }
}

// Renders a subtitle, or a blank picture when sub is null, and pushes it to the filters. Streams
// without a sub2video frame are left alone.
void sub2video_update(InputStream *ist, int64_t heartbeat_pts, AVSubtitle *sub)
{
    AVFrame *frame = ist->sub2video.frame;
    int8_t *dst;
    int dst_linesize;
    int num_rects, i;
    int64_t pts, end_pts;

    if (!frame)
        return;
    if (sub)
    {
        // sub->pts is in microseconds and the display times are in milliseconds, hence the factor
        // 1000. With pts 5000000, start_display_time 500 and a time base of 1/1000, the picture
        // starts at 5500.
        pts = av_rescale_q(sub->pts + sub->start_display_time * 1000LL, AV_TIME_BASE_Q,
                           ist->st->time_base);
        end_pts = av_rescale_q(sub->pts + sub->end_display_time * 1000LL, AV_TIME_BASE_Q,
                               ist->st->time_base);
        num_rects = sub->num_rects;
    }
    else
    {
        // If we are initializing the system, utilize current heartbeat PTS as the start time,
        // and show until the following subpicture is received. Otherwise, utilize the previous
        // subpicture's end time as the fall-back value.
        pts = ist->sub2video.end_pts;
        // An open end keeps the blank picture current until a real subtitle replaces it. It also
        // tells sub2video_flush that nothing visible is left to clear.
        end_pts = INT64_MAX;
        num_rects = 0;
        (void)heartbeat_pts;
    }
    if (sub2video_get_blank_frame(ist) < 0)
    {
        av_log(ist->dec_ctx, AV_LOG_ERROR, "Impossible to get a blank canvas.\n");
        return;
    }
    dst = (int8_t *)frame->data[0];
    dst_linesize = frame->linesize[0];
    for (i = 0; i < num_rects; i++)
        sub2video_copy_rect((uint8_t *)dst, dst_linesize, frame->width, frame->height,
                            sub->rects[i]);
    sub2video_push_ref(ist, pts);
    // Stored after the push, since a later blank picture takes this value as its start time.
    ist->sub2video.end_pts = end_pts;
}

// Called with the pts of a frame from ist, in that stream's time base. It keeps subtitle pictures
// moving along with the other streams of the same input file.
void sub2video_heartbeat(TranscodeContext *ctx, InputStream *ist, int64_t pts)
{
    InputFile *infile = ctx->input_files[ist->file_index];
    int i, j, nb_reqs;
    int64_t pts2;

    // When a frame is read from a file, examine all sub2video streams in the same file and
    // send the sub2video frame again. Otherwise, decoded video frames could be accumulating in
    // the filter graph while a filter (possibly overlay) is desperately waiting for a subtitle
    // frame.
    for (i = 0; i < infile->nb_streams; i++)
    {
        // The streams of a file lie next to each other in the global array, starting at ist_index.
        InputStream *ist2 = ctx->input_streams[infile->ist_index + i];
        if (!ist2->sub2video.frame)
            continue;
        // subtitles seem to be usually muxed ahead of other streams; if not, subtracting a
        // larger time here is necessary
        pts2 = av_rescale_q(pts, ist->st->time_base, ist2->st->time_base) - 1;
        // do not send the heartbeat frame if the subtitle is already ahead
        if (pts2 <= ist2->sub2video.last_pts)
            continue;
        // Covers two cases: the shown subtitle has run out, or no canvas was allocated yet.
        // sub2video_push_ref needs a canvas, so this has to come before the repeat below.
        if (pts2 >= ist2->sub2video.end_pts || !ist2->sub2video.frame->data[0])
            // if we have hit the end of the current displayed subpicture, or if we need to
            // initialize the system, update the overlayed subpicture and its start/end times
            sub2video_update(ist2, pts2 + 1, nullptr);
        for (j = 0, nb_reqs = 0; j < ist2->nb_filters; j++)
            nb_reqs += av_buffersrc_get_nb_failed_requests(ist2->filters[j]->filter);
        // The picture is repeated only if a filter asked for a frame and got none. Sending it on
        // each heartbeat would fill the graph with copies nobody wants.
        if (nb_reqs)
            sub2video_push_ref(ist2, pts2);
    }
}

static void sub2video_flush(InputStream *ist)
{
    int i, ret;

    // A finite end means a subtitle may still be on screen, so a blank picture is pushed at its
    // end time before the inputs are closed.
    if (ist->sub2video.end_pts < INT64_MAX)
        sub2video_update(ist, INT64_MAX, nullptr);
    for (i = 0; i < ist->nb_filters; i++)
    {
        // A null frame marks the end of this buffer source.
        ret = av_buffersrc_add_frame(ist->filters[i]->filter, nullptr);
        if (ret != AVERROR_EOF && ret < 0)
            av_log(nullptr, AV_LOG_WARNING, "Flush the frame error.\n");
    }
}

// ---- filters ---------------------------------------------------------------------
static int ifilter_has_changed(InputFilter *ifilter, AVFrame *frame)
{
    // Tells whether the frame differs from what the filter input was set up for. Hardware frame
    // contexts are not looked at here; ifilter_send_frame compares those itself.
    int need_reinit = ifilter->format != frame->format;
    switch (ifilter->ist->st->codecpar->codec_type)
    {
    case AVMEDIA_TYPE_AUDIO:
        // av_channel_layout_compare returns 0 for equal layouts, so a difference and a comparison
        // error both count as a change.
        need_reinit |= ifilter->sample_rate != frame->sample_rate ||
                       av_channel_layout_compare(&ifilter->ch_layout, &frame->ch_layout);
        break;
    case AVMEDIA_TYPE_VIDEO:
        need_reinit |= ifilter->width != frame->width || ifilter->height != frame->height;
        break;
    default:
        break;
    }
    return need_reinit;
}

int ifilter_send_frame(TranscodeContext *ctx, InputFilter *ifilter, AVFrame *frame,
                       int keep_reference)
{
    VT_ERRBUF;
    // Hands one frame to a filter input and builds or rebuilds the graph first where needed.
    // Without keep_reference a successful push takes over the frame's references; on failure the
    // caller still has to unref it.
    FilterGraph *fg = ifilter->graph;
    int need_reinit, ret;
    int buffersrc_flags = AV_BUFFERSRC_FLAG_PUSH;

    if (keep_reference)
        buffersrc_flags |= AV_BUFFERSRC_FLAG_KEEP_REF;

    // determine if the parameters for this input changed
    need_reinit = ifilter_has_changed(ifilter, frame);

    // With reinit_filters off, a change of size, format or rate is ignored once a graph exists.
    // The hardware check comes after this line on purpose: a new hw_frames_ctx forces a rebuild
    // even then.
    if (!ifilter->ist->reinit_filters && fg->graph)
        need_reinit = 0;

    // The first half catches the case where just one side has a context. So when the second half
    // runs with a filter context set, the frame has one as well and can be dereferenced.
    if (!!ifilter->hw_frames_ctx != !!frame->hw_frames_ctx ||
        (ifilter->hw_frames_ctx && ifilter->hw_frames_ctx->data != frame->hw_frames_ctx->data))
        need_reinit = 1;

    if (need_reinit)
    {
        ret = ifilter_parameters_from_frame(ifilter, frame);
        if (ret < 0)
            return ret;
    }

    // (re)init the graph if possible, otherwise buffer the frame and return
    if (need_reinit || !fg->graph)
    {
        // One graph may join several streams, and it cannot be configured until each input knows
        // its format. Until then a clone waits in frame_queue, and the caller sees 0 as if the
        // frame had been sent.
        if (!ifilter_has_all_input_formats(fg))
        {
            AVFrame *tmp = av_frame_clone(frame);
            if (!tmp)
                return AVERROR(ENOMEM);
            ret = av_fifo_write(ifilter->frame_queue, &tmp, 1);
            // The queue did not take the clone, so it still belongs to this function.
            if (ret < 0)
                av_frame_free(&tmp);
            return ret;
        }

        // Runs before configure_filtergraph, while the existing graph is still in place.
        // AVERROR_EOF from it is accepted, as finished outputs do not prevent a rebuild.
        ret = reap_filters(ctx, 1);
        if (ret < 0 && ret != AVERROR_EOF)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error while filtering: %s\n", av_err2str(ret));
            return ret;
        }

        ret = configure_filtergraph(ctx, fg);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error reinitializing filters!\n");
            return ret;
        }
    }

    ret = av_buffersrc_add_frame_flags(ifilter->filter, frame, buffersrc_flags);
    if (ret < 0)
    {
        if (ret != AVERROR_EOF)
            av_log(nullptr, AV_LOG_ERROR, "Error while filtering: %s\n", av_err2str(ret));
        return ret;
    }
    return 0;
}

int ifilter_send_eof(TranscodeContext *ctx, InputFilter *ifilter, int64_t pts)
{
    // Closes one filter input at pts, given in the stream's time base. If the graph was not built
    // because no frame came, it tries to learn the format from the container instead.
    int ret;
    (void)ctx;

    ifilter->eof = 1;

    if (ifilter->filter)
    {
        ret = av_buffersrc_close(ifilter->filter, pts, AV_BUFFERSRC_FLAG_PUSH);
        if (ret < 0)
            return ret;
    }
    else
    {
        // the filtergraph was never configured
        if (ifilter->format < 0)
        {
            // A negative format means no frame has set it yet. The codec parameters fill the gap,
            // so that a stream without a decoded frame need not hold up the other inputs of its
            // graph.
            ifilter_parameters_from_codecpar(ifilter);
        }
        if (ifilter->format < 0 &&
            (ifilter->type == AVMEDIA_TYPE_AUDIO || ifilter->type == AVMEDIA_TYPE_VIDEO))
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Cannot determine format of input stream %d:%d after EOF\n",
                   ifilter->ist->file_index, ifilter->ist->st->index);
            return AVERROR_INVALIDDATA;
        }
    }
    return 0;
}

// This does not quite work like avcodec_decode_audio4/avcodec_decode_video2. There is the
// following difference: if you got a frame, you must call it again with pkt=NULL. pkt==NULL is
// treated differently from pkt->size==0 (pkt==NULL means get more output, pkt->size==0 is a
// flush/drain packet)
static int decode(AVCodecContext *avctx, AVFrame *frame, int *got_frame, AVPacket *pkt)
{
    int ret;
    *got_frame = 0;
    if (pkt)
    {
        // AVERROR_EOF is let through here: once draining has begun, each further empty packet
        // gives it, yet frames may still be waiting to be received.
        ret = avcodec_send_packet(avctx, pkt);
        // In particular, we don't expect AVERROR(EAGAIN), because we read all decoded frames
        // with avcodec_receive_frame() until done.
        if (ret < 0 && ret != AVERROR_EOF)
            return ret;
    }
    ret = avcodec_receive_frame(avctx, frame);
    // EAGAIN becomes 0 with *got_frame left at 0, meaning that more input is needed. AVERROR_EOF
    // is passed on and tells the callers that the decoder is fully drained.
    if (ret < 0 && ret != AVERROR(EAGAIN))
        return ret;
    if (ret >= 0)
        *got_frame = 1;
    return 0;
}

static int send_frame_to_filters(TranscodeContext *ctx, InputStream *ist, AVFrame *decoded_frame)
{
    VT_ERRBUF;
    int i, ret = 0;
    av_assert1(ist->nb_filters > 0); // ensure ret is initialized
    for (i = 0; i < ist->nb_filters; i++)
    {
        // With three filters keep_reference is 1, 1, 0: the last one may take the frame over,
        // which saves a reference. Passing 0 earlier would leave the later filters an empty frame.
        ret = ifilter_send_frame(ctx, ist->filters[i], decoded_frame, i < ist->nb_filters - 1);
        // One closed filter input must not stop the frame from reaching the others.
        if (ret == AVERROR_EOF)
            ret = 0; // ignore
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Failed to inject frame into filter network: %s\n",
                   av_err2str(ret));
            break;
        }
    }
    return ret;
}

static void check_decode_result(TranscodeContext *ctx, InputStream *ist, int *got_output, int ret)
{
    // The index is the comparison result: slot 0 counts decoded output, slot 1 counts errors. A
    // call that gives neither, because the decoder wants more data, is not counted.
    if (*got_output || ret < 0)
        ctx->decode_error_stat[ret < 0]++;

    if (ret < 0 && ctx->opt.exit_on_error)
        end_run(ctx, 1);

    // Subtitles pass a null ist, as they have no decoded_frame to inspect.
    if (*got_output && ist)
    {
        if (ist->decoded_frame->decode_error_flags ||
            (ist->decoded_frame->flags & AV_FRAME_FLAG_CORRUPT))
        {
            av_log(nullptr, ctx->opt.exit_on_error ? AV_LOG_FATAL : AV_LOG_WARNING,
                   "%s: corrupt decoded frame in stream %d\n",
                   ctx->input_files[ist->file_index]->ctx->url, ist->st->index);
            if (ctx->opt.exit_on_error)
                end_run(ctx, 1);
        }
    }
}

static int decode_audio(TranscodeContext *ctx, InputStream *ist, AVPacket *pkt, int *got_output,
                        int *decode_failed)
{
    AVFrame *decoded_frame;
    AVCodecContext *avctx = ist->dec_ctx;
    int ret, err = 0;
    AVRational decoded_frame_tb;

    // Frames are allocated on first use, kept for the life of the stream and just unreferenced
    // between calls.
    if (!ist->decoded_frame && !(ist->decoded_frame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    if (!ist->filter_frame && !(ist->filter_frame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    decoded_frame = ist->decoded_frame;

    update_benchmark(ctx, nullptr);
    ret = decode(avctx, decoded_frame, got_output, pkt);
    update_benchmark(ctx, "decode_audio %d.%d", ist->file_index, ist->st->index);
    // Set for decoder errors only. process_input_packet uses it to tell a bad packet, which it can
    // skip, from a later failure that ends the run.
    if (ret < 0)
        *decode_failed = 1;

    // The rate is a divisor further down, so zero must not get past here. decode_failed stays 0
    // for this error, which makes process_input_packet end the run.
    if (ret >= 0 && avctx->sample_rate <= 0)
    {
        av_log(avctx, AV_LOG_ERROR, "Sample rate %d invalid\n", avctx->sample_rate);
        ret = AVERROR_INVALIDDATA;
    }

    // AVERROR_EOF is the normal end of draining and must not be counted as a decode error.
    if (ret != AVERROR_EOF)
        check_decode_result(ctx, ist, got_output, ret);

    if (!*got_output || ret < 0)
        return ret;

    ist->samples_decoded += decoded_frame->nb_samples;
    ist->frames_decoded++;

    // increment next_dts to use for the case where the input stream does not have timestamps or
    // there are multiple frames in the packet
    ist->next_pts += ((int64_t)AV_TIME_BASE * decoded_frame->nb_samples) / avctx->sample_rate;
    // Predicts the next time in microseconds: 1024 samples at 48000 Hz advance both clocks by
    // 21333.
    ist->next_dts += ((int64_t)AV_TIME_BASE * decoded_frame->nb_samples) / avctx->sample_rate;

    // The timestamp comes from the frame, else from the packet, else from the predicted ist->dts.
    // That last one is in microseconds, so the matching time base is chosen along with it.
    if (decoded_frame->pts != AV_NOPTS_VALUE)
    {
        decoded_frame_tb = ist->st->time_base;
    }
    else if (pkt && pkt->pts != AV_NOPTS_VALUE)
    {
        decoded_frame->pts = pkt->pts;
        decoded_frame_tb = ist->st->time_base;
    }
    else
    {
        decoded_frame->pts = ist->dts;
        decoded_frame_tb = AV_TIME_BASE_Q;
    }
    // Converts to units of one sample. The carried state in filter_in_rescale_delta_last smooths
    // out rounding, so a coarse container time base does not cause small gaps or overlaps between
    // frames.
    if (decoded_frame->pts != AV_NOPTS_VALUE)
        decoded_frame->pts =
            av_rescale_delta(decoded_frame_tb, decoded_frame->pts,
                             AVRational{1, avctx->sample_rate}, decoded_frame->nb_samples,
                             &ist->filter_in_rescale_delta_last, AVRational{1, avctx->sample_rate});
    ist->nb_samples = decoded_frame->nb_samples;
    err = send_frame_to_filters(ctx, ist, decoded_frame);

    av_frame_unref(ist->filter_frame);
    av_frame_unref(decoded_frame);
    return err < 0 ? err : ret;
}

static int decode_video(TranscodeContext *ctx, InputStream *ist, AVPacket *pkt, int *got_output,
                        int64_t *duration_pts, int eof, int *decode_failed)
{
    AVFrame *decoded_frame;
    int i, ret = 0, err = 0;
    int64_t best_effort_timestamp;
    int64_t dts = AV_NOPTS_VALUE;

    // With fate-indeo3-2, we're getting 0-sized packets before EOF for some reason. This seems
    // like a semi-critical bug. Don't trigger EOF, and skip the packet.
    if (!eof && pkt && pkt->size == 0)
        return 0;

    if (!ist->decoded_frame && !(ist->decoded_frame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    if (!ist->filter_frame && !(ist->filter_frame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    decoded_frame = ist->decoded_frame;
    // ist->dts is kept in microseconds, while the decoder expects the stream's time base.
    if (ist->dts != AV_NOPTS_VALUE)
        dts = av_rescale_q(ist->dts, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt)
    {
        pkt->dts = dts; // ffmpeg.c probably shouldn't do this
    }

    // The old code used to set dts on the drain packet, which does not work with the new API
    // anymore.
    if (eof)
    {
        // The result goes to a temporary, so the old buffer stays reachable if the reallocation
        // fails. One dts is stored per drain call, for frames that come out without a timestamp of
        // their own.
        void *new_buf =
            av_realloc_array(ist->dts_buffer, ist->nb_dts_buffer + 1, sizeof(ist->dts_buffer[0]));
        if (!new_buf)
            return AVERROR(ENOMEM);
        ist->dts_buffer = (int64_t *)new_buf;
        ist->dts_buffer[ist->nb_dts_buffer++] = dts;
    }

    update_benchmark(ctx, nullptr);
    ret = decode(ist->dec_ctx, decoded_frame, got_output, pkt);
    update_benchmark(ctx, "decode_video %d.%d", ist->file_index, ist->st->index);
    if (ret < 0)
        *decode_failed = 1;

    // The following line may be required in some cases where there is no parser or the parser
    // does not has_b_frames correctly
    if (ist->st->codecpar->video_delay < ist->dec_ctx->has_b_frames)
    {
        if (ist->dec_ctx->codec_id == AV_CODEC_ID_H264)
        {
            ist->st->codecpar->video_delay = ist->dec_ctx->has_b_frames;
        }
        else
        {
            av_log(ist->dec_ctx, AV_LOG_WARNING,
                   "video_delay is larger in decoder than demuxer %d > %d.\n"
                   "If you want to help, upload a sample of this file to the developers of the "
                   "decoding library and contact them.\n",
                   ist->dec_ctx->has_b_frames, ist->st->codecpar->video_delay);
        }
    }

    if (ret != AVERROR_EOF)
        check_decode_result(ctx, ist, got_output, ret);

    if (*got_output && ret >= 0)
    {
        if (ist->dec_ctx->width != decoded_frame->width ||
            ist->dec_ctx->height != decoded_frame->height ||
            ist->dec_ctx->pix_fmt != decoded_frame->format)
        {
            av_log(nullptr, AV_LOG_DEBUG,
                   "Frame parameters mismatch context %d,%d,%d != %d,%d,%d\n", decoded_frame->width,
                   decoded_frame->height, decoded_frame->format, ist->dec_ctx->width,
                   ist->dec_ctx->height, ist->dec_ctx->pix_fmt);
        }
    }

    if (!*got_output || ret < 0)
        return ret;

    // A negative value means no override, so the decoder's own field order stands.
    if (ist->top_field_first >= 0)
        decoded_frame->top_field_first = ist->top_field_first;

    ist->frames_decoded++;

    // The frame still sits in hardware format, and the hook replaces its contents before
    // filtering. The format is recorded after this step because the hook may change it.
    if (ist->hwaccel_retrieve_data && decoded_frame->format == ist->hwaccel_pix_fmt)
    {
        err = ist->hwaccel_retrieve_data(ist->dec_ctx, decoded_frame);
        if (err < 0)
            goto fail;
    }
    ist->hwaccel_retrieved_pix_fmt = (enum AVPixelFormat)decoded_frame->format;

    best_effort_timestamp = decoded_frame->best_effort_timestamp;
    *duration_pts = decoded_frame->pkt_duration;

    // A forced frame rate ignores the decoded timestamps and numbers the frames in a row, in units
    // of the stream's time base.
    if (ist->framerate.num)
        best_effort_timestamp = ist->cfr_next_pts++;

    // Stored times are used in arrival order: from 10, 20, 30 this frame gets 10, and 20, 30
    // remain for the next ones.
    if (eof && best_effort_timestamp == AV_NOPTS_VALUE && ist->nb_dts_buffer > 0)
    {
        best_effort_timestamp = ist->dts_buffer[0];
        for (i = 0; i < ist->nb_dts_buffer - 1; i++)
            ist->dts_buffer[i] = ist->dts_buffer[i + 1];
        ist->nb_dts_buffer--;
    }

    if (best_effort_timestamp != AV_NOPTS_VALUE)
    {
        int64_t ts = av_rescale_q(decoded_frame->pts = best_effort_timestamp, ist->st->time_base,
                                  AV_TIME_BASE_Q);
        // Re-anchors the prediction on a real timestamp; process_input_packet then adds the
        // frame's duration to next_pts.
        if (ts != AV_NOPTS_VALUE)
            ist->next_pts = ist->pts = ts;
    }

    if (ctx->opt.debug_ts)
    {
        av_log(nullptr, AV_LOG_INFO,
               "decoder -> ist_index:%d type:video frame_pts:%" PRId64 " best_effort_ts:%" PRId64
               " keyframe:%d frame_type:%d time_base:%d/%d\n",
               ist->st->index, decoded_frame->pts, best_effort_timestamp, decoded_frame->key_frame,
               decoded_frame->pict_type, ist->st->time_base.num, ist->st->time_base.den);
    }

    // An aspect ratio given by the container overrides the decoder's.
    if (ist->st->sample_aspect_ratio.num)
        decoded_frame->sample_aspect_ratio = ist->st->sample_aspect_ratio;

    err = send_frame_to_filters(ctx, ist, decoded_frame);

fail:
    // Reached on success too. Both frames are reused by the next call, so nothing may stay
    // referenced; an error from the hook or the filters takes priority over the decoder's result.
    av_frame_unref(ist->filter_frame);
    av_frame_unref(decoded_frame);
    return err < 0 ? err : ret;
}

static int check_output_constraints(TranscodeContext *ctx, InputStream *ist, OutputStream *ost)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    // source_index counts across all inputs, so the index within the file needs the file's offset:
    // offset 2 plus stream 1 gives 3.
    int ist_index = ctx->input_files[ist->file_index]->ist_index + ist->st->index;

    if (ost->source_index != ist_index)
        return 0;
    if (ost->finished)
        return 0;
    // Both times are in microseconds. Anything before the output's start time is held back from
    // it.
    if (of->start_time != AV_NOPTS_VALUE && ist->pts < of->start_time)
        return 0;
    return 1;
}

static int transcode_subtitles(TranscodeContext *ctx, InputStream *ist, AVPacket *pkt,
                               int *got_output, int *decode_failed)
{
    AVSubtitle subtitle;
    // Cleared once sub_queue owns the subtitle's rectangles.
    int free_sub = 1;
    int i, ret = avcodec_decode_subtitle2(ist->dec_ctx, &subtitle, got_output, pkt);

    check_decode_result(ctx, nullptr, got_output, ret);

    if (ret < 0 || !*got_output)
    {
        *decode_failed = 1;
        // An empty packet is the drain request, so the sub2video inputs are closed at this point.
        if (!pkt->size)
            sub2video_flush(ist);
        return ret;
    }

    if (ist->fix_sub_duration)
    {
        int end = 1;
        if (ist->prev_sub.got_output)
        {
            // The gap between the two start times, in milliseconds. If the held subtitle starts at
            // 1000000 with an end time of 5000 and the new one starts at 3000000, end is 2000 and
            // the held one is cut to that.
            end = (int)av_rescale(subtitle.pts - ist->prev_sub.subtitle.pts, 1, 1000);
            if (end < (int)ist->prev_sub.subtitle.end_display_time)
            {
                av_log(ist->dec_ctx, AV_LOG_DEBUG,
                       "Subtitle duration reduced from %" PRId32 " to %d%s\n",
                       ist->prev_sub.subtitle.end_display_time, end,
                       end <= 0 ? ", dropping it" : "");
                ist->prev_sub.subtitle.end_display_time = end;
            }
        }
        // The swaps hand out the held subtitle and keep the new one, so output lags by one. On the
        // first subtitle got_output becomes 0 and nothing goes out yet.
        FFSWAP(int, *got_output, ist->prev_sub.got_output);
        FFSWAP(int, ret, ist->prev_sub.ret);
        FFSWAP(AVSubtitle, subtitle, ist->prev_sub.subtitle);
        // Two subtitles with the same start time give 0: the held one would have no duration, so
        // it is freed and not sent.
        if (end <= 0)
            goto out;
    }

    if (!*got_output)
        return ret;

    if (ist->sub2video.frame)
    {
        sub2video_update(ist, INT64_MIN, &subtitle);
    }
    else if (ist->nb_filters)
    {
        if (!ist->sub2video.sub_queue)
            ist->sub2video.sub_queue =
                av_fifo_alloc2(8, sizeof(AVSubtitle), AV_FIFO_FLAG_AUTO_GROW);
        if (!ist->sub2video.sub_queue)
            end_run(ctx, 1);
        // No canvas exists yet, so the subtitle waits. The write copies the struct, not the
        // rectangles it points to; freeing them here would leave the queue with dangling pointers.
        ret = av_fifo_write(ist->sub2video.sub_queue, &subtitle, 1);
        if (ret < 0)
            end_run(ctx, 1);
        free_sub = 0;
    }

    // A subtitle without rectangles clears the screen. sub2video has had it by now, but it is not
    // passed to the subtitle encoders.
    if (!subtitle.num_rects)
        goto out;

    ist->frames_decoded++;

    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        if (!check_output_constraints(ctx, ist, ost) || !ost->encoding_needed ||
            ost->enc->type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        do_subtitle_out(ctx, ctx->output_files[ost->file_index], ost, &subtitle);
    }

out:
    if (free_sub)
        avsubtitle_free(&subtitle);
    return ret;
}

static int send_filter_eof(TranscodeContext *ctx, InputStream *ist)
{
    int i, ret;
    // TODO keep pts also in stream time base to avoid converting back
    int64_t pts = av_rescale_q_rnd(ist->pts, AV_TIME_BASE_Q, ist->st->time_base,
                                   (enum AVRounding)(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // AV_ROUND_PASS_MINMAX keeps an unset pts unset instead of scaling it into a number that looks
    // valid.
    for (i = 0; i < ist->nb_filters; i++)
    {
        ret = ifilter_send_eof(ctx, ist->filters[i], pts);
        if (ret < 0)
            return ret;
    }
    return 0;
}

// pkt = NULL means EOF (needed to flush decoder buffers)
int process_input_packet(TranscodeContext *ctx, InputStream *ist, const AVPacket *pkt, int no_eof)
{
    VT_ERRBUF;
    // Returns 0 once the decoder is fully drained, a negative value for some errors, and 1
    // otherwise. At end of input a decoded stream is therefore passed in again with a null pkt
    // until 0 comes back.
    int ret = 0, i;
    // Set after a frame came out of the current packet, so that the decoder is asked for more
    // output without getting the same packet twice.
    int repeating = 0;
    int eof_reached = 0;
    AVPacket *avpkt = ist->pkt;

    if (!avpkt)
    {
        avpkt = ist->pkt = av_packet_alloc();
        if (!avpkt)
            end_run(ctx, 1);
    }

    if (!ist->saw_first_ts)
    {
        // Starts dts early enough for frame reordering: with 2 reordered frames at 25 fps it is
        // -80000 microseconds. An unknown rate gives 0.
        ist->dts = ist->st->avg_frame_rate.num ? -ist->dec_ctx->has_b_frames * AV_TIME_BASE /
                                                     av_q2d(ist->st->avg_frame_rate)
                                               : 0;
        ist->pts = 0;
        // Stream copy has no decoder to supply times, so the first packet's pts is added to both
        // clocks.
        if (pkt && pkt->pts != AV_NOPTS_VALUE && !ist->decoding_needed)
        {
            ist->dts += av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
            ist->pts = ist->dts; // unused but better to set it to a value thats not totally wrong
        }
        ist->saw_first_ts = 1;
    }

    if (ist->next_dts == AV_NOPTS_VALUE)
        ist->next_dts = ist->dts;
    if (ist->next_pts == AV_NOPTS_VALUE)
        ist->next_pts = ist->pts;

    if (pkt)
    {
        // Works on its own reference, since pkt is const and decode_video overwrites dts. With a
        // null pkt nothing is copied and avpkt stays empty, which the decoders take as the drain
        // request.
        av_packet_unref(avpkt);
        ret = av_packet_ref(avpkt, pkt);
        if (ret < 0)
            return ret;
    }

    if (pkt && pkt->dts != AV_NOPTS_VALUE)
    {
        ist->next_dts = ist->dts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
        // For decoded video, packets arrive in decode order, so their dts says nothing firm about
        // display time. Its pts then comes from the decoded frames.
        if (ist->dec_ctx->codec_type != AVMEDIA_TYPE_VIDEO || !ist->decoding_needed)
            ist->next_pts = ist->pts = ist->dts;
    }

    // while we have more to decode or while the decoder did output something on EOF
    while (ist->decoding_needed)
    {
        int64_t duration_dts = 0;
        int64_t duration_pts = 0;
        int got_output = 0;
        int decode_failed = 0;

        ist->pts = ist->next_pts;
        ist->dts = ist->next_dts;

        switch (ist->dec_ctx->codec_type)
        {
        case AVMEDIA_TYPE_AUDIO:
            ret = decode_audio(ctx, ist, repeating ? nullptr : avpkt, &got_output, &decode_failed);
            av_packet_unref(avpkt);
            break;
        case AVMEDIA_TYPE_VIDEO:
            ret = decode_video(ctx, ist, repeating ? nullptr : avpkt, &got_output, &duration_pts,
                               !pkt, &decode_failed);
            // A repeated call that gives no frame must not move dts again, as the packet was
            // already counted on the first pass.
            if (!repeating || !pkt || got_output)
            {
                if (pkt && pkt->duration)
                {
                    duration_dts = av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
                }
                else if (ist->dec_ctx->framerate.num != 0 && ist->dec_ctx->framerate.den != 0)
                {
                    // repeat_pict stretches a frame: at 25/1 with ticks_per_frame 2, a value of 1
                    // gives 2 ticks and 40000 microseconds, while 2 gives 3 ticks and 60000.
                    int ticks = av_stream_get_parser(ist->st)
                                    ? av_stream_get_parser(ist->st)->repeat_pict + 1
                                    : ist->dec_ctx->ticks_per_frame;
                    duration_dts = ((int64_t)AV_TIME_BASE * ist->dec_ctx->framerate.den * ticks) /
                                   ist->dec_ctx->framerate.num / ist->dec_ctx->ticks_per_frame;
                }
                if (ist->dts != AV_NOPTS_VALUE && duration_dts)
                    ist->next_dts += duration_dts;
                else
                    ist->next_dts = AV_NOPTS_VALUE;
            }
            if (got_output)
            {
                // The frame's own duration is more exact than the packet's, so the latter is just
                // the fallback.
                if (duration_pts > 0)
                    ist->next_pts += av_rescale_q(duration_pts, ist->st->time_base, AV_TIME_BASE_Q);
                else
                    ist->next_pts += duration_dts;
            }
            av_packet_unref(avpkt);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            // Subtitles are decoded in one call per packet. Leaving here with got_output at 0 ends
            // the loop.
            if (repeating)
                break;
            {
                AVPacket *sp = avpkt;
                ret = transcode_subtitles(ctx, ist, sp, &got_output, &decode_failed);
            }
            // One empty packet is enough to finish a subtitle stream, so success is turned into
            // end of file; otherwise draining would go on without end.
            if (!pkt && ret >= 0)
                ret = AVERROR_EOF;
            av_packet_unref(avpkt);
            break;
        default:
            return -1;
        }

        if (ret == AVERROR_EOF)
        {
            eof_reached = 1;
            break;
        }

        if (ret < 0)
        {
            if (decode_failed)
            {
                av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #%d:%d: %s\n",
                       ist->file_index, ist->st->index, av_err2str(ret));
            }
            else
            {
                av_log(nullptr, AV_LOG_FATAL,
                       "Error while processing the decoded data for stream #%d:%d\n",
                       ist->file_index, ist->st->index);
            }
            // A damaged packet is logged and given up, unless exit_on_error is set. A failure
            // after decoding, such as in the filters, ends the run in either case.
            if (!decode_failed || ctx->opt.exit_on_error)
                end_run(ctx, 1);
            break;
        }

        if (got_output)
            ist->got_output = 1;

        if (!got_output)
            break;

        // During draining, we might get multiple output frames in this loop. ffmpeg.c does not
        // drain the filter chain on such EOFs in the middle of decoding; one frame per call here.
        if (!pkt)
            break;

        repeating = 1;
    }

    // after flushing, send an EOF on all the filter inputs attached to the stream; except when
    // looping we need to flush but not to send an EOF
    if (!pkt && ist->decoding_needed && eof_reached && !no_eof)
    {
        int r = send_filter_eof(ctx, ist);
        if (r < 0)
            fatal(ctx, "Error marking filters as finished\n");
    }

    // handle stream copy
    if (!ist->decoding_needed && pkt)
    {
        ist->dts = ist->next_dts;
        switch (ist->dec_ctx->codec_type)
        {
        case AVMEDIA_TYPE_AUDIO:
            av_assert1(pkt->duration >= 0);
            if (ist->dec_ctx->sample_rate)
            {
                // An audio packet lasts one codec frame: 1024 samples at 44100 Hz add 23219
                // microseconds.
                ist->next_dts +=
                    ((int64_t)AV_TIME_BASE * ist->dec_ctx->frame_size) / ist->dec_ctx->sample_rate;
            }
            else
            {
                ist->next_dts += av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
            }
            break;
        case AVMEDIA_TYPE_VIDEO:
            if (ist->framerate.num)
            {
                // TODO: Remove work-around for c99-to-c89 issue 7
                AVRational time_base_q = AV_TIME_BASE_Q;
                // Counts in whole frames so that rounding cannot build up. At 25 fps, 80000
                // becomes frame 2, and frame 3 gives 120000.
                int64_t next_dts =
                    av_rescale_q(ist->next_dts, time_base_q, av_inv_q(ist->framerate));
                ist->next_dts = av_rescale_q(next_dts + 1, av_inv_q(ist->framerate), time_base_q);
            }
            else if (pkt->duration)
            {
                ist->next_dts += av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
            }
            else if (ist->dec_ctx->framerate.num != 0)
            {
                int ticks = av_stream_get_parser(ist->st)
                                ? av_stream_get_parser(ist->st)->repeat_pict + 1
                                : ist->dec_ctx->ticks_per_frame;
                ist->next_dts += ((int64_t)AV_TIME_BASE * ist->dec_ctx->framerate.den * ticks) /
                                 ist->dec_ctx->framerate.num / ist->dec_ctx->ticks_per_frame;
            }
            break;
        default:
            break;
        }
        // Copied packets use dts for both clocks. check_output_constraints reads pts, so it has to
        // be set before the loop below.
        ist->pts = ist->dts;
        ist->next_pts = ist->next_dts;
    }
    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[i];
        // Encoded outputs get their data from the filters or do_subtitle_out, so only copy outputs
        // are served here.
        if (!check_output_constraints(ctx, ist, ost) || ost->encoding_needed)
            continue;
        do_streamcopy(ctx, ist, ost, pkt);
    }

    return !eof_reached;
}

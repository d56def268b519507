// Run context, hooks, the end_run rule and run clean-up.

#include "EngineInternal.h"

#include <cerrno>
#include <cstring>

// Prepares a run's context, reports its progress, takes stop requests and releases everything when
// the run ends. initTranscodeContext has to come first, because ffmpeg_cleanup walks the same
// pointers and counts and needs them null or zero where nothing was created. Errors go through
// fatal or fatal_at, which log and then call end_run; that cleans up and throws EngineExit, so
// control leaves by exception and not by return. progress_seconds and received_sigterm are relaxed
// atomics: another thread may read or set them, but they order no other data.
int transcodeProgressSeconds(const TranscodeContext *ctx)
{
    if (!ctx)
        return 0;
    return ctx->progress_seconds.load(std::memory_order_relaxed);
}

// Just raises a flag and returns at once; the run ends later, when the engine looks at it. A null
// context is ignored.
void transcodeRequestStop(TranscodeContext *ctx)
{
    if (ctx)
        ctx->received_sigterm.store(1, std::memory_order_relaxed);
}

// Overwrites each field without releasing what it held, so calling it on a context that still owns
// streams or files would leak them.
void initTranscodeContext(TranscodeContext *ctx)
{
    ctx->vstats_file = nullptr;
    ctx->run_as_daemon = 0;
    ctx->nb_frames_dup = 0;
    ctx->dup_warning = 1000;
    ctx->nb_frames_drop = 0;
    ctx->decode_error_stat[0] = ctx->decode_error_stat[1] = 0;
    ctx->want_sdp = 1;
    ctx->progress_avio = nullptr;
    ctx->subtitle_out = nullptr;
    ctx->input_streams = nullptr;
    ctx->nb_input_streams = 0;
    ctx->input_files = nullptr;
    ctx->nb_input_files = 0;
    ctx->output_streams = nullptr;
    ctx->nb_output_streams = 0;
    ctx->output_files = nullptr;
    ctx->nb_output_files = 0;
    ctx->filtergraphs = nullptr;
    ctx->nb_filtergraphs = 0;
    ctx->progress_seconds.store(0, std::memory_order_relaxed);
    ctx->received_sigterm.store(0, std::memory_order_relaxed);
    ctx->received_nb_signals = 0;
    // While this is 0, ffmpeg_cleanup does not print "Conversion failed!", even for a non-zero
    // code.
    ctx->transcode_init_done = 0;
    ctx->ffmpeg_exited = 0;
    ctx->main_return_code = 0;

    ctx->sws_dict = nullptr;
    ctx->swr_opts = nullptr;
    ctx->format_opts = nullptr;
    ctx->codec_opts = nullptr;
    ctx->resample_opts = nullptr;
    ctx->report_file = nullptr;
    ctx->report_file_level = AV_LOG_DEBUG;
    ctx->hide_banner = 0;
    ctx->warned_cfg = 0;

    init_run_options(&ctx->opt);
    ctx->last_report_time = -1;
    memset(ctx->qp_histogram, 0, sizeof(ctx->qp_histogram));
    ctx->last_key_check_time = 0;
    ctx->hw_devices = nullptr;
    ctx->nb_hw_devices = 0;
    ctx->filter_hw_device = nullptr;
    ctx->hw_device_ctx = nullptr;
    ctx->parse_state = nullptr;
}

// Does not return. Clean-up runs before the throw, so whoever catches EngineExit gets the code but
// must not use streams, files or graphs of this context any more.
void end_run(TranscodeContext *ctx, int code)
{
    ffmpeg_cleanup(ctx, code);
    throw EngineExit{code};
}

void fatal(TranscodeContext *ctx, const char *fmt, ...)
{
    va_list vl;
    va_start(vl, fmt);
    av_vlog(nullptr, AV_LOG_FATAL, fmt, vl);
    // The argument list has to be closed here, since end_run throws and nothing after it runs.
    va_end(vl);
    end_run(ctx, 1);
}

// Works like fatal, but the caller picks the log context and level. The level affects the message
// alone: the run ends with code 1 even for a mild one.
void fatal_at(TranscodeContext *ctx, void *avcl, int level, const char *fmt, ...)
{
    va_list vl;
    va_start(vl, fmt);
    av_vlog(avcl, level, fmt, vl);
    va_end(vl);
    end_run(ctx, 1);
}

static void free_input_filter(InputFilter *ifilter)
{
    if (ifilter->frame_queue)
    {
        AVFrame *frame;
        // The queue holds owned frame pointers, the clones written by ifilter_send_frame, so each
        // one is freed before the queue itself.
        while (av_fifo_read(ifilter->frame_queue, &frame, 1) >= 0)
            av_frame_free(&frame);
        av_fifo_freep2(&ifilter->frame_queue);
    }
    // This queue belongs to the input stream, so the stream must still exist here. av_fifo_freep2
    // nulls the pointer, which lets free_input_stream skip it later.
    if (ifilter->ist && ifilter->ist->sub2video.sub_queue)
    {
        AVSubtitle sub;
        while (av_fifo_read(ifilter->ist->sub2video.sub_queue, &sub, 1) >= 0)
            avsubtitle_free(&sub);
        av_fifo_freep2(&ifilter->ist->sub2video.sub_queue);
    }
    av_buffer_unref(&ifilter->hw_frames_ctx);
    av_channel_layout_uninit(&ifilter->ch_layout);
    av_freep(&ifilter->name);
    av_free(ifilter);
}

// Takes ownership of fg and frees it too; the caller's pointer dangles afterwards. The graph goes
// first, then the inputs and outputs that describe its ends.
void free_filtergraph(FilterGraph *fg)
{
    avfilter_graph_free(&fg->graph);
    for (int j = 0; j < fg->nb_inputs; j++)
        free_input_filter(fg->inputs[j]);
    av_freep(&fg->inputs);
    fg->nb_inputs = 0;
    for (int j = 0; j < fg->nb_outputs; j++)
    {
        OutputFilter *ofilter = fg->outputs[j];
        avfilter_inout_free(&ofilter->out_tmp);
        av_freep(&ofilter->name);
        av_freep(&ofilter->formats);
        if (ofilter->ch_layouts)
        {
            // The layout array has no count; an entry with nb_channels 0 ends it.
            for (AVChannelLayout *l = ofilter->ch_layouts; l->nb_channels; l++)
                av_channel_layout_uninit(l);
        }
        av_freep(&ofilter->ch_layouts);
        av_freep(&ofilter->sample_rates);
        av_channel_layout_uninit(&ofilter->ch_layout);
        av_free(ofilter);
    }
    av_freep(&fg->outputs);
    fg->nb_outputs = 0;
    av_freep(&fg->graph_desc);
    av_free(fg);
}

static void free_output_stream(OutputStream *ost)
{
    for (int j = 0; j < ost->nb_bitstream_filters; j++)
        av_bsf_free(&ost->bsf_ctx[j]);
    av_freep(&ost->bsf_ctx);
    ost->nb_bitstream_filters = 0;
    av_frame_free(&ost->filtered_frame);
    av_frame_free(&ost->last_frame);
    av_packet_free(&ost->pkt);
    av_dict_free(&ost->encoder_opts);
    av_freep(&ost->forced_keyframes);
    av_expr_free(ost->forced_keyframes_pexpr);
    // av_expr_free takes the pointer by value and cannot clear it.
    ost->forced_keyframes_pexpr = nullptr;
    av_freep(&ost->forced_kf_pts);
    av_freep(&ost->avfilter);
    av_freep(&ost->filters);
    av_freep(&ost->filters_script);
    av_freep(&ost->logfile_prefix);
    if (ost->logfile)
    {
        fclose(ost->logfile);
        ost->logfile = nullptr;
    }
    av_freep(&ost->audio_channels_map);
    ost->audio_channels_mapped = 0;
    av_freep(&ost->apad);
    av_freep(&ost->disposition);
    av_dict_free(&ost->sws_dict);
    av_dict_free(&ost->swr_opts);
    av_dict_free(&ost->resample_opts);
    avcodec_free_context(&ost->enc_ctx);
    avcodec_parameters_free(&ost->ref_par);
    if (ost->muxing_queue)
    {
        AVPacket *pkt;
        // Packets still waiting in the muxing queue are owned by it and would leak if just the
        // queue were freed.
        while (av_fifo_read(ost->muxing_queue, &pkt, 1) >= 0)
            av_packet_free(&pkt);
        av_fifo_freep2(&ost->muxing_queue);
    }
    av_free(ost);
}

static void free_input_stream(InputStream *ist)
{
    av_frame_free(&ist->decoded_frame);
    av_frame_free(&ist->filter_frame);
    av_packet_free(&ist->pkt);
    av_dict_free(&ist->decoder_opts);
    // With fix_sub_duration, transcode_subtitles holds one subtitle back here, so the last one may
    // still be present.
    avsubtitle_free(&ist->prev_sub.subtitle);
    av_frame_free(&ist->sub2video.frame);
    if (ist->sub2video.sub_queue)
    {
        AVSubtitle sub;
        while (av_fifo_read(ist->sub2video.sub_queue, &sub, 1) >= 0)
            avsubtitle_free(&sub);
        av_fifo_freep2(&ist->sub2video.sub_queue);
    }
    av_freep(&ist->filters);
    ist->nb_filters = 0;
    av_freep(&ist->hwaccel_device);
    av_freep(&ist->dts_buffer);
    // The hook is handed dec_ctx, so it must run before the codec context is freed below.
    if (ist->hwaccel_uninit && ist->dec_ctx)
        ist->hwaccel_uninit(ist->dec_ctx);
    av_buffer_unref(&ist->hw_frames_ctx);
    avcodec_free_context(&ist->dec_ctx);
    av_free(ist);
}

void ffmpeg_cleanup(TranscodeContext *ctx, int ret)
{
    // Makes a second call harmless, for instance when a run is cleaned up after end_run already
    // did so.
    if (ctx->ffmpeg_exited)
        return;

    if (ctx->opt.do_benchmark)
    {
        int64_t maxrss = getmaxrss() / 1024;
        av_log(nullptr, AV_LOG_INFO, "bench: maxrss=%ikB\n", (int)maxrss);
    }

    // an option step that was ended early
    if (ctx->parse_state)
    {
        OptionParseContext *octx = (OptionParseContext *)ctx->parse_state;
        // Cleared before the release, so another pass over this block would find nothing to free.
        ctx->parse_state = nullptr;
        uninit_parse_context(ctx, octx);
        av_free(octx);
    }

    // Graphs go before input streams, because free_input_filter reaches through ifilter->ist.
    for (int i = 0; i < ctx->nb_filtergraphs; i++)
        free_filtergraph(ctx->filtergraphs[i]);
    av_freep(&ctx->filtergraphs);
    ctx->nb_filtergraphs = 0;

    av_freep(&ctx->subtitle_out);

    for (int i = 0; i < ctx->nb_output_files; i++)
    {
        OutputFile *of = ctx->output_files[i];
        if (!of)
            continue;
        AVFormatContext *s = of->ctx;
        // Formats flagged AVFMT_NOFILE do no file I/O through pb. For the others pb is closed now,
        // as avformat_free_context does not close it.
        if (s && s->oformat && !(s->oformat->flags & AVFMT_NOFILE))
            avio_closep(&s->pb);
        avformat_free_context(s);
        av_dict_free(&of->opts);
        av_free(of);
    }
    for (int i = 0; i < ctx->nb_output_streams; i++)
        if (ctx->output_streams[i])
            free_output_stream(ctx->output_streams[i]);

    for (int i = 0; i < ctx->nb_input_files; i++)
    {
        InputFile *f = ctx->input_files[i];
        if (!f)
            continue;
        avformat_close_input(&f->ctx);
        av_packet_free(&f->pkt);
        av_free(f);
    }
    for (int i = 0; i < ctx->nb_input_streams; i++)
        if (ctx->input_streams[i])
            free_input_stream(ctx->input_streams[i]);

    if (ctx->vstats_file)
    {
        // fclose writes out buffered data, so a full disk may show up here for the first time; it
        // is logged and clean-up goes on.
        if (fclose(ctx->vstats_file))
            av_log(nullptr, AV_LOG_ERROR,
                   "Error closing vstats file, loss of information possible: %s\n",
                   strerror(errno));
        ctx->vstats_file = nullptr;
    }
    av_freep(&ctx->opt.vstats_filename);
    av_freep(&ctx->opt.sdp_filename);

    av_freep(&ctx->input_streams);
    ctx->nb_input_streams = 0;
    av_freep(&ctx->input_files);
    ctx->nb_input_files = 0;
    av_freep(&ctx->output_streams);
    ctx->nb_output_streams = 0;
    av_freep(&ctx->output_files);
    ctx->nb_output_files = 0;

    uninit_opts(ctx);

    if (ctx->progress_avio)
        avio_closep(&ctx->progress_avio);
    hw_device_free_all(ctx);
    av_buffer_unref(&ctx->hw_device_ctx);

    avformat_network_deinit();

    if (ctx->received_sigterm.load(std::memory_order_relaxed))
    {
        // A stop made by transcodeRequestStop shows up as signal 1, the value it stores. This
        // branch wins over the failure message, whatever ret is.
        av_log(nullptr, AV_LOG_INFO, "Exiting normally, received signal %d.\n",
               ctx->received_sigterm.load(std::memory_order_relaxed));
    }
    else if (ret && ctx->transcode_init_done)
    {
        av_log(nullptr, AV_LOG_INFO, "Conversion failed!\n");
    }
    av_log(nullptr, AV_LOG_QUIET, "%s", "");
    ctx->ffmpeg_exited = 1;
}

// Filter graphs: simple and complex graphs, their input and output chains,
// configuration and format negotiation with the encoders.

#include "EngineInternal.h"

#include <cmath>
#include <cstring>

// Builds the libavfilter graphs that sit between decoders and encoders. A graph starts as a
// FilterGraph with InputFilter and OutputFilter records, made either for one stream pair or by
// parsing a description. Once the input formats are filled in from codec parameters or a frame,
// configure_filtergraph parses the description into a real graph, puts buffer sources and sinks on
// its open ends and adds scale, format, trim and similar helper filters. It then stores the
// negotiated output formats and drains the frames queued per input. Reconfiguring discards the
// libavfilter graph but keeps the records, so those stored formats shape the next graph.
static const enum AVPixelFormat *
get_compliance_unofficial_pix_fmts(enum AVCodecID codec_id,
                                   const enum AVPixelFormat default_formats[])
{
    // These lists are static because the caller receives a bare pointer and walks it after this
    // function has returned. AV_PIX_FMT_NONE must stay the last entry, since the callers' loops
    // stop on nothing else.
    static const enum AVPixelFormat mjpeg_formats[] = {
        AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV420P,
        AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,  AV_PIX_FMT_NONE};
    static const enum AVPixelFormat ljpeg_formats[] = {
        AV_PIX_FMT_BGR24,    AV_PIX_FMT_BGRA,     AV_PIX_FMT_BGR0,    AV_PIX_FMT_YUVJ420P,
        AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV444P,
        AV_PIX_FMT_YUV422P,  AV_PIX_FMT_NONE};
    // Codecs other than these two get their own list back, so calling this for an arbitrary
    // encoder changes nothing.
    if (codec_id == AV_CODEC_ID_MJPEG)
        return mjpeg_formats;
    else if (codec_id == AV_CODEC_ID_LJPEG)
        return ljpeg_formats;
    return default_formats;
}

// Returns target when the encoder lists it or when the encoder publishes no list. Otherwise it
// returns the listed format that loses least in conversion from target. A target of
// AV_PIX_FMT_NONE also ends in the best candidate, but without the warning.
enum AVPixelFormat choose_pixel_fmt(AVStream *, AVCodecContext *enc_ctx, const AVCodec *codec,
                                    enum AVPixelFormat target)
{
    if (codec && codec->pix_fmts)
    {
        const enum AVPixelFormat *p = codec->pix_fmts;
        // The descriptor is null for AV_PIX_FMT_NONE, which is why has_alpha falls back to 0. An
        // even component count is taken as a sign of alpha: YUV420P has 3 components and gives 0,
        // BGRA has 4 and gives 1.
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(target);
        // FIXME: This should check for AV_PIX_FMT_FLAG_ALPHA after PAL8 pixel format without
        // alpha is implemented
        int has_alpha = desc ? desc->nb_components % 2 == 0 : 0;
        enum AVPixelFormat best = AV_PIX_FMT_NONE;

        // Compliance below normal, such as "unofficial", swaps in the wider MJPEG or LJPEG list
        // before the search begins.
        if (enc_ctx->strict_std_compliance < FF_COMPLIANCE_NORMAL)
            p = get_compliance_unofficial_pix_fmts(enc_ctx->codec_id, p);
        for (; *p != AV_PIX_FMT_NONE; p++)
        {
            // Keeps a running winner: the best so far is compared with the next entry, and the
            // initial AV_PIX_FMT_NONE loses to the first real format.
            best = av_find_best_pix_fmt_of_2(best, *p, target, has_alpha, nullptr);
            if (*p == target)
                break;
        }
        // The loop stops on the terminator only when target was not found. After a match p still
        // points at target, so this block is skipped and target itself is returned.
        if (*p == AV_PIX_FMT_NONE)
        {
            if (target != AV_PIX_FMT_NONE)
                av_log(
                    nullptr, AV_LOG_WARNING,
                    "Incompatible pixel format '%s' for codec '%s', auto-selecting format '%s'\n",
                    av_get_pix_fmt_name(target), codec->name, av_get_pix_fmt_name(best));
            return best;
        }
    }
    return target;
}

// Builds the argument for the "format" filter placed before a video sink: one name, a list
// separated by '|', or null when the output needs no restriction. The string is allocated and the
// caller frees it with av_freep. The "strict" option is copied to the encoder context first
// because the compliance tests below read it from there, before the encoder has been opened.
static char *choose_pix_fmts(TranscodeContext *ctx, OutputFilter *ofilter)
{
    OutputStream *ost = ofilter->ost;
    const AVDictionaryEntry *strict_dict = av_dict_get(ost->encoder_opts, "strict", nullptr, 0);
    if (strict_dict)
        // used by choose_pixel_fmt() and below
        av_opt_set(ost->enc_ctx, "strict", strict_dict->value, 0);

    if (ost->keep_pix_fmt)
    {
        // With automatic conversion off, libavfilter inserts no scaler of its own to bridge a
        // format mismatch, so configuring the graph fails instead of silently converting the
        // pixels.
        avfilter_graph_set_auto_convert(ofilter->graph->graph, AVFILTER_AUTO_CONVERT_NONE);
        if (ost->enc_ctx->pix_fmt == AV_PIX_FMT_NONE)
            return nullptr;
        return av_strdup(av_get_pix_fmt_name(ost->enc_ctx->pix_fmt));
    }
    // A format already set on the encoder context is still checked against the encoder's list, so
    // the filter may be given a different, supported format.
    if (ost->enc_ctx->pix_fmt != AV_PIX_FMT_NONE)
    {
        return av_strdup(av_get_pix_fmt_name(
            choose_pixel_fmt(ost->st, ost->enc_ctx, ost->enc, ost->enc_ctx->pix_fmt)));
    }
    else if (ost->enc && ost->enc->pix_fmts)
    {
        const enum AVPixelFormat *p = ost->enc->pix_fmts;
        AVIOContext *s = nullptr;
        uint8_t *ret;
        int len;
        if (avio_open_dyn_buf(&s) < 0)
            end_run(ctx, 1);
        if (ost->enc_ctx->strict_std_compliance < FF_COMPLIANCE_NORMAL)
            p = get_compliance_unofficial_pix_fmts(ost->enc_ctx->codec_id, p);
        // Writes every accepted format followed by a separator, for example "yuv420p|yuv422p|",
        // and leaves the choice among them to format negotiation in the graph.
        for (; *p != AV_PIX_FMT_NONE; p++)
        {
            const char *name = av_get_pix_fmt_name(*p);
            avio_printf(s, "%s|", name);
        }
        len = avio_close_dyn_buf(s, &ret);
        // The last byte written is the trailing '|'. Overwriting it with zero both removes it and
        // terminates the string, which the dynamic buffer has not been given otherwise.
        ret[len - 1] = 0;
        return (char *)ret;
    }
    return nullptr;
}

// Returns an allocated sample format list for "aformat", or null for no restriction. A single
// format already fixed on the output wins over the encoder's list; configure_filtergraph sets it
// after the first configuration, so a later graph asks for the same format again.
static char *choose_sample_fmts(OutputFilter *ofilter)
{
    if (ofilter->format != AV_SAMPLE_FMT_NONE && ofilter->format >= 0)
        return av_strdup(av_get_sample_fmt_name((enum AVSampleFormat)ofilter->format));
    if (!ofilter->formats)
        return nullptr;
    AVBPrint bp;
    av_bprint_init(&bp, 0, AV_BPRINT_SIZE_UNLIMITED);
    // The list ends at -1, which is AV_SAMPLE_FMT_NONE. The separator goes before each entry but
    // the first, giving for example "s16|fltp" with nothing to trim at the end.
    for (const int *p = ofilter->formats; *p != -1; p++)
        av_bprintf(&bp, "%s%s", p == ofilter->formats ? "" : "|",
                   av_get_sample_fmt_name((enum AVSampleFormat) * p));
    char *ret;
    av_bprint_finalize(&bp, &ret);
    return ret;
}

// Works like choose_sample_fmts, but 0 plays both special parts here: as sample_rate it means not
// fixed yet, and in sample_rates it ends the list. Rates of 44100 and 48000 give "44100|48000".
static char *choose_sample_rates(OutputFilter *ofilter)
{
    if (ofilter->sample_rate)
        return av_asprintf("%d", ofilter->sample_rate);
    if (!ofilter->sample_rates)
        return nullptr;
    AVBPrint bp;
    av_bprint_init(&bp, 0, AV_BPRINT_SIZE_UNLIMITED);
    for (const int *p = ofilter->sample_rates; *p; p++)
        av_bprintf(&bp, "%s%d", p == ofilter->sample_rates ? "" : "|", *p);
    char *ret;
    av_bprint_finalize(&bp, &ret);
    return ret;
}

// Works like the two functions above for channel layouts. A valid ch_layout counts as already
// chosen; otherwise the list is walked up to an entry with zero channels.
static char *choose_channel_layouts(OutputFilter *ofilter)
{
    char buf[128];
    if (av_channel_layout_check(&ofilter->ch_layout))
    {
        av_channel_layout_describe(&ofilter->ch_layout, buf, sizeof(buf));
        return av_strdup(buf);
    }
    if (!ofilter->ch_layouts)
        return nullptr;
    AVBPrint bp;
    av_bprint_init(&bp, 0, AV_BPRINT_SIZE_UNLIMITED);
    for (const AVChannelLayout *p = ofilter->ch_layouts; p->nb_channels; p++)
    {
        av_channel_layout_describe(p, buf, sizeof(buf));
        av_bprintf(&bp, "%s%s", p == ofilter->ch_layouts ? "" : "|", buf);
    }
    char *ret;
    av_bprint_finalize(&bp, &ret);
    return ret;
}

// Creates the records for a graph with one input and one output and links them both ways with the
// streams. No libavfilter graph exists yet; configure_filtergraph builds it later. graph_desc
// stays null from av_mallocz, and that is what filtergraph_is_simple tests.
int init_simple_filtergraph(TranscodeContext *ctx, InputStream *ist, OutputStream *ost)
{
    FilterGraph *fg = (FilterGraph *)av_mallocz(sizeof(*fg));
    if (!fg)
        end_run(ctx, 1);
    // GROW_ARRAY raises the count as it enlarges the array, so the new slot is at count minus one.
    // The same slot number becomes the graph's index, which later appears in filter names.
    GROW_ARRAY(ctx, ctx->filtergraphs, ctx->nb_filtergraphs);
    ctx->filtergraphs[ctx->nb_filtergraphs - 1] = fg;
    fg->index = ctx->nb_filtergraphs - 1;

    GROW_ARRAY(ctx, fg->outputs, fg->nb_outputs);
    OutputFilter *ofilter = (OutputFilter *)av_mallocz(sizeof(*ofilter));
    if (!ofilter)
        end_run(ctx, 1);
    fg->outputs[0] = ofilter;
    ofilter->ost = ost;
    ofilter->graph = fg;
    // Zero is a valid pixel and sample format number, so the zeroed memory cannot stand for
    // "unknown"; -1 does.
    ofilter->format = -1;
    ost->filter = ofilter;

    GROW_ARRAY(ctx, fg->inputs, fg->nb_inputs);
    InputFilter *ifilter = (InputFilter *)av_mallocz(sizeof(*ifilter));
    if (!ifilter)
        end_run(ctx, 1);
    fg->inputs[0] = ifilter;
    ifilter->ist = ist;
    ifilter->graph = fg;
    ifilter->format = -1;
    ifilter->type = ist->st->codecpar->codec_type;
    // Holds pointers to frames that arrive before the graph can be configured;
    // configure_filtergraph empties it. Eight is just the starting capacity, as the queue grows on
    // demand.
    ifilter->frame_queue = av_fifo_alloc2(8, sizeof(AVFrame *), AV_FIFO_FLAG_AUTO_GROW);
    if (!ifilter->frame_queue)
        end_run(ctx, 1);

    // One decoded stream may feed several graphs, so the stream keeps a list of its input filters
    // and this one is appended.
    GROW_ARRAY(ctx, ist->filters, ist->nb_filters);
    ist->filters[ist->nb_filters - 1] = ifilter;
    return 0;
}

// Names an open graph end by its filter, adding the pad name only when the filter has several pads
// on that side: "scale", but "overlay:main". A nonzero in selects the input side. The result is
// allocated and owned by the caller, and is null if the buffer could not be opened.
char *describe_filter_link(FilterGraph *, AVFilterInOut *inout, int in)
{
    AVFilterContext *ctx = inout->filter_ctx;
    AVFilterPad *pads = in ? ctx->input_pads : ctx->output_pads;
    int nb_pads = in ? ctx->nb_inputs : ctx->nb_outputs;
    AVIOContext *pb;
    uint8_t *res = nullptr;

    if (avio_open_dyn_buf(&pb) < 0)
        return nullptr;
    avio_printf(pb, "%s", ctx->filter->name);
    if (nb_pads > 1)
        avio_printf(pb, ":%s", avfilter_pad_get_name(pads, inout->pad_idx));
    // The dynamic buffer counts raw bytes, so the terminating zero has to be written explicitly to
    // make the result a C string.
    avio_w8(pb, 0);
    avio_close_dyn_buf(pb, &res);
    return (char *)res;
}

// Binds one open input of a complex graph to an input stream and creates its InputFilter. A
// labelled input picks its stream by file index and stream specifier; an unlabelled one takes the
// first free stream of the pad's type. Problems with the description end the run rather than
// return an error. Inputs are appended in parse order, which configure_filtergraph relies on when
// it pairs them by index.
static void init_input_filter(TranscodeContext *ctx, FilterGraph *fg, AVFilterInOut *in)
{
    InputStream *ist = nullptr;
    enum AVMediaType type = avfilter_pad_get_type(in->filter_ctx->input_pads, in->pad_idx);
    int i;

    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
        fatal(ctx, "Only video and audio filters supported currently.\n");

    if (in->name)
    {
        AVFormatContext *s;
        AVStream *st = nullptr;
        char *p;
        // strtol leaves p at the first character after the number. For the label "1:a:0" the file
        // index is 1 and p points at ":a:0"; the colon is skipped below, leaving the specifier
        // "a:0". A label with no leading number gives index 0 and is used whole as the specifier.
        int file_idx = (int)strtol(in->name, &p, 0);

        if (file_idx < 0 || file_idx >= ctx->nb_input_files)
            fatal(ctx, "Invalid file index %d in filtergraph description %s.\n", file_idx,
                  fg->graph_desc);
        s = ctx->input_files[file_idx]->ctx;

        for (i = 0; i < (int)s->nb_streams; i++)
        {
            enum AVMediaType stream_type = s->streams[i]->codecpar->codec_type;
            // Subtitle streams may also match a video pad, since they are drawn onto video frames
            // before entering the graph.
            if (stream_type != type &&
                !(stream_type == AVMEDIA_TYPE_SUBTITLE && type == AVMEDIA_TYPE_VIDEO))
                continue;
            if (check_stream_specifier(s, s->streams[i], *p == ':' ? p + 1 : p) == 1)
            {
                st = s->streams[i];
                break;
            }
        }
        if (!st)
            fatal(ctx, "Stream specifier '%s' in filtergraph description %s matches no streams.\n",
                  p, fg->graph_desc);
        // Streams of all input files share one array. ist_index is where this file's streams
        // begin: with ist_index 3 and st->index 1, the entry is number 4.
        ist = ctx->input_streams[ctx->input_files[file_idx]->ist_index + st->index];
        if (ist->user_set_discard == AVDISCARD_ALL)
            fatal(ctx,
                  "Stream specifier '%s' in filtergraph description %s matches a disabled input "
                  "stream.\n",
                  p, fg->graph_desc);
    }
    else
    {
        // find the first unused stream of corresponding type
        for (i = 0; i < ctx->nb_input_streams; i++)
        {
            ist = ctx->input_streams[i];
            if (ist->user_set_discard == AVDISCARD_ALL)
                continue;
            // A stream still marked discard has not been claimed. The flag is cleared once a
            // stream is bound, so two unlabelled inputs of the same type get two different
            // streams. The labelled branch does not test the flag, which lets several inputs name
            // the same stream.
            if (ist->dec_ctx->codec_type == type && ist->discard)
                break;
        }
        // The loop leaves ist at the last stream it looked at even when nothing matched, so the
        // counter rather than the pointer tells whether the search succeeded.
        if (i == ctx->nb_input_streams)
            fatal(ctx, "Cannot find a matching stream for unlabeled input pad %d on filter %s\n",
                  in->pad_idx, in->filter_ctx->name);
    }
    av_assert0(ist);

    // Claims the stream. It must now be read by the demuxer and decoded, and the OR keeps any
    // reasons for decoding that were already recorded.
    ist->discard = 0;
    ist->decoding_needed |= 2;
    ist->st->discard = AVDISCARD_NONE;

    GROW_ARRAY(ctx, fg->inputs, fg->nb_inputs);
    InputFilter *ifilter = (InputFilter *)av_mallocz(sizeof(*ifilter));
    if (!ifilter)
        end_run(ctx, 1);
    fg->inputs[fg->nb_inputs - 1] = ifilter;
    ifilter->ist = ist;
    ifilter->graph = fg;
    ifilter->format = -1;
    ifilter->type = ist->st->codecpar->codec_type;
    ifilter->name = (uint8_t *)describe_filter_link(fg, in, 1);
    if (!ifilter->name)
        end_run(ctx, 1);
    ifilter->frame_queue = av_fifo_alloc2(8, sizeof(AVFrame *), AV_FIFO_FLAG_AUTO_GROW);
    if (!ifilter->frame_queue)
        end_run(ctx, 1);

    GROW_ARRAY(ctx, ist->filters, ist->nb_filters);
    ist->filters[ist->nb_filters - 1] = ifilter;
}

// Parses the description once to learn how many inputs and outputs it has and of what type, so
// that streams can be bound before any format is known. Returns a negative error if the
// description does not parse. configure_filtergraph parses the same text again for the working
// graph and therefore meets the open ends in the same order.
int init_complex_filtergraph(TranscodeContext *ctx, FilterGraph *fg)
{
    AVFilterInOut *inputs, *outputs, *cur;
    AVFilterGraph *graph;
    int ret = 0;

    // this graph is only used for determining the kinds of inputs and outputs we have, and is
    // discarded on exit from this function
    graph = avfilter_graph_alloc();
    if (!graph)
        return AVERROR(ENOMEM);
    // The probing graph never processes a frame, so one thread is enough.
    graph->nb_threads = 1;

    ret = avfilter_graph_parse2(graph, fg->graph_desc, &inputs, &outputs);
    if (ret < 0)
        goto fail;

    // The inout lists and the graph are plain C allocations that unwinding does not release, so
    // they are freed by hand before the exception continues.
    try
    {
        for (cur = inputs; cur; cur = cur->next)
            init_input_filter(ctx, fg, cur);
    }
    catch (const EngineExit &)
    {
        // a bad input label ends the run: the probing graph goes with it
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        avfilter_graph_free(&graph);
        throw;
    }

    for (cur = outputs; cur;)
    {
        GROW_ARRAY(ctx, fg->outputs, fg->nb_outputs);
        OutputFilter *ofilter = (OutputFilter *)av_mallocz(sizeof(*ofilter));
        if (!ofilter)
            end_run(ctx, 1);
        fg->outputs[fg->nb_outputs - 1] = ofilter;
        ofilter->graph = fg;
        // The output record takes over this list node. Its next pointer is cut below, but only
        // after cur has moved on, so that each record holds a list of exactly one node and freeing
        // one does not touch the others.
        ofilter->out_tmp = cur;
        ofilter->type = avfilter_pad_get_type(cur->filter_ctx->output_pads, cur->pad_idx);
        ofilter->name = (uint8_t *)describe_filter_link(fg, cur, 0);
        ofilter->format = -1;
        if (!ofilter->name)
            end_run(ctx, 1);
        cur = cur->next;
        ofilter->out_tmp->next = nullptr;
    }

// Success also passes through here with ret at zero or above. The outputs list is not freed,
// because its nodes now belong to the output records.
fail:
    avfilter_inout_free(&inputs);
    avfilter_graph_free(&graph);
    return ret;
}

// Appends a "trim" or "atrim" filter that limits the stream to a start time and duration, then
// moves *last_filter and *pad_idx to it so that the caller keeps building from the new end.
// INT64_MAX means no duration limit and AV_NOPTS_VALUE no start limit; with both, the chain is
// left as it was. On failure the two positions are unchanged.
static int insert_trim(TranscodeContext *, int64_t start_time, int64_t duration,
                       AVFilterContext **last_filter, int *pad_idx, const char *filter_name)
{
    AVFilterGraph *graph = (*last_filter)->graph;
    AVFilterContext *ctx;
    const AVFilter *trim;
    enum AVMediaType type = avfilter_pad_get_type((*last_filter)->output_pads, *pad_idx);
    const char *name = (type == AVMEDIA_TYPE_VIDEO) ? "trim" : "atrim";
    int ret = 0;

    if (duration == INT64_MAX && start_time == AV_NOPTS_VALUE)
        return 0;

    trim = avfilter_get_by_name(name);
    if (!trim)
    {
        av_log(nullptr, AV_LOG_ERROR, "%s filter not present, cannot limit recording time.\n",
               name);
        return AVERROR_FILTER_NOT_FOUND;
    }
    // The filter is allocated but not initialised, because the options set below must be in place
    // before avfilter_init_str. AV_OPT_SEARCH_CHILDREN is needed as they belong to the filter's
    // private context, not to the generic one.
    ctx = avfilter_graph_alloc_filter(graph, trim, filter_name);
    if (!ctx)
        return AVERROR(ENOMEM);

    if (duration != INT64_MAX)
        ret = av_opt_set_int(ctx, "durationi", duration, AV_OPT_SEARCH_CHILDREN);
    if (ret >= 0 && start_time != AV_NOPTS_VALUE)
        ret = av_opt_set_int(ctx, "starti", start_time, AV_OPT_SEARCH_CHILDREN);
    if (ret < 0)
    {
        av_log(ctx, AV_LOG_ERROR, "Error configuring the %s filter", name);
        return ret;
    }
    ret = avfilter_init_str(ctx, nullptr);
    if (ret < 0)
        return ret;
    ret = avfilter_link(*last_filter, *pad_idx, ctx, 0);
    if (ret < 0)
        return ret;
    *last_filter = ctx;
    *pad_idx = 0;
    return 0;
}

// Creates a filter, links it after *last_filter and advances the position to its output pad 0. The
// filter name doubles as the instance name. The graph owns the new filter from its creation, so
// nothing is freed here on a failed link.
static int insert_filter(AVFilterContext **last_filter, int *pad_idx, const char *filter_name,
                         const char *args)
{
    AVFilterGraph *graph = (*last_filter)->graph;
    AVFilterContext *ctx;
    int ret = avfilter_graph_create_filter(&ctx, avfilter_get_by_name(filter_name), filter_name,
                                           args, nullptr, graph);
    if (ret < 0)
        return ret;
    ret = avfilter_link(*last_filter, *pad_idx, ctx, 0);
    if (ret < 0)
        return ret;
    *last_filter = ctx;
    *pad_idx = 0;
    return 0;
}

// Builds the tail of a video output: scale if a size is set, format if the pixel format is
// restricted, trim if time is limited, then the buffersink. last_filter and pad_idx always mark
// the current open end, and each step links onto it. The sink is created first but linked last.
static int configure_output_video_filter(TranscodeContext *ctx, FilterGraph *fg,
                                         OutputFilter *ofilter, AVFilterInOut *out)
{
    char *pix_fmts;
    OutputStream *ost = ofilter->ost;
    OutputFile *of = ctx->output_files[ost->file_index];
    AVFilterContext *last_filter = out->filter_ctx;
    int pad_idx = out->pad_idx;
    int ret;
    char name[255];

    snprintf(name, sizeof(name), "out_%d_%d", ost->file_index, ost->index);
    ret = avfilter_graph_create_filter(&ofilter->filter, avfilter_get_by_name("buffersink"), name,
                                       nullptr, nullptr, fg->graph);
    if (ret < 0)
        return ret;

    // A size comes from the output settings or from the previous configuration, so a reconfigured
    // graph keeps the resolution the encoder was set up with.
    if ((ofilter->width || ofilter->height))
    {
        char args[255];
        AVFilterContext *filter;
        const AVDictionaryEntry *e = nullptr;

        snprintf(args, sizeof(args), "%d:%d", ofilter->width, ofilter->height);
        // Appends each scaler option to the size: 1280 by 720 with flags set to bicubic gives
        // "1280:720:flags=bicubic". An empty key with AV_DICT_IGNORE_SUFFIX matches every entry,
        // and passing e back continues after the previous one.
        while ((e = av_dict_get(ost->sws_dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            av_strlcatf(args, sizeof(args), ":%s=%s", e->key, e->value);

        snprintf(name, sizeof(name), "scaler_out_%d_%d", ost->file_index, ost->index);
        if ((ret = avfilter_graph_create_filter(&filter, avfilter_get_by_name("scale"), name, args,
                                                nullptr, fg->graph)) < 0)
            return ret;
        if ((ret = avfilter_link(last_filter, pad_idx, filter, 0)) < 0)
            return ret;
        last_filter = filter;
        pad_idx = 0;
    }

    if ((pix_fmts = choose_pix_fmts(ctx, ofilter)))
    {
        AVFilterContext *filter;
        ret = avfilter_graph_create_filter(&filter, avfilter_get_by_name("format"), "format",
                                           pix_fmts, nullptr, fg->graph);
        // Released before ret is tested, so that the error return does not leak the string; the
        // filter has already parsed it.
        av_freep(&pix_fmts);
        if (ret < 0)
            return ret;
        if ((ret = avfilter_link(last_filter, pad_idx, filter, 0)) < 0)
            return ret;
        last_filter = filter;
        pad_idx = 0;
    }

    snprintf(name, sizeof(name), "trim_out_%d_%d", ost->file_index, ost->index);
    ret = insert_trim(ctx, of->start_time, of->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        return ret;

    if ((ret = avfilter_link(last_filter, pad_idx, ofilter->filter, 0)) < 0)
        return ret;
    return 0;
}

// Adds after *last (at its pad *pad_idx) a filter that does the work of an engine option.
static int insert_forwarded_filter(FilterGraph *fg, const char *opt_name, const char *filter_name,
                                   const char *instance, const char *arg, AVFilterContext **last,
                                   int *pad_idx)
{
    // Logs the equivalent filter option, so a user of the old option can see what to write in a
    // filter description instead.
    av_log(nullptr, AV_LOG_INFO, "%s is forwarded to lavfi similarly to -af %s=%s.\n", opt_name,
           filter_name, arg);
    AVFilterContext *filt_ctx;
    int ret = avfilter_graph_create_filter(&filt_ctx, avfilter_get_by_name(filter_name), instance,
                                           arg, nullptr, fg->graph);
    if (ret < 0)
        return ret;
    ret = avfilter_link(*last, *pad_idx, filt_ctx, 0);
    if (ret < 0)
        return ret;
    *last = filt_ctx;
    *pad_idx = 0;
    return 0;
}

// Builds the tail of an audio output: optional channel remapping, aformat when the encoder limits
// formats, optional silence padding, trim, then the abuffersink. args is shared by the steps and
// may use heap memory, so once it is initialised all exits go through the fail label, success
// included.
static int configure_output_audio_filter(TranscodeContext *ctx, FilterGraph *fg,
                                         OutputFilter *ofilter, AVFilterInOut *out)
{
    OutputStream *ost = ofilter->ost;
    OutputFile *of = ctx->output_files[ost->file_index];
    AVCodecContext *codec = ost->enc_ctx;
    AVFilterContext *last_filter = out->filter_ctx;
    int pad_idx = out->pad_idx;
    AVBPrint args;
    char name[255];
    int ret;

    snprintf(name, sizeof(name), "out_%d_%d", ost->file_index, ost->index);
    ret = avfilter_graph_create_filter(&ofilter->filter, avfilter_get_by_name("abuffersink"), name,
                                       nullptr, nullptr, fg->graph);
    if (ret < 0)
        return ret;
    // Lets the sink accept channel counts that have no known layout; without it, negotiation would
    // refuse such streams.
    if ((ret = av_opt_set_int(ofilter->filter, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN)) <
        0)
        return ret;

    av_bprint_init(&args, 0, AV_BPRINT_SIZE_UNLIMITED);
    if (ost->audio_channels_mapped)
    {
        AVChannelLayout mapped_layout = {};
        char layout[64];
        av_channel_layout_default(&mapped_layout, ost->audio_channels_mapped);
        // The pan filter's argument starts with the output layout, then says which input channel
        // feeds each output channel. Two channels swapped give "0x3|c0=c1|c1=c0". Layouts with a
        // native order are written as a mask, others by their description.
        if (mapped_layout.order == AV_CHANNEL_ORDER_NATIVE)
            av_bprintf(&args, "0x%" PRIx64, mapped_layout.u.mask);
        else
        {
            av_channel_layout_describe(&mapped_layout, layout, sizeof(layout));
            av_bprintf(&args, "%s", layout);
        }
        av_channel_layout_uninit(&mapped_layout);
        for (int i = 0; i < ost->audio_channels_mapped; i++)
            if (ost->audio_channels_map[i] != -1)
                av_bprintf(&args, "|c%d=c%d", i, ost->audio_channels_map[i]);
        ret = insert_forwarded_filter(fg, "-map_channel", "pan", "pan", args.str, &last_filter,
                                      &pad_idx);
        if (ret < 0)
            goto fail;
        // Empties the buffer for the aformat arguments, which would otherwise be appended to the
        // pan expression.
        av_bprint_clear(&args);
    }

    // An encoder context that knows only a channel count gets the default layout for it, for
    // example stereo for 2. The count is saved first because av_channel_layout_uninit resets the
    // structure.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && codec->ch_layout.nb_channels)
    {
        int nb = codec->ch_layout.nb_channels;
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_default(&codec->ch_layout, nb);
    }

    {
        char *sample_fmts = choose_sample_fmts(ofilter);
        char *sample_rates = choose_sample_rates(ofilter);
        char *channel_layouts = choose_channel_layouts(ofilter);
        // Each string that exists adds one key, such as "sample_fmts=fltp:sample_rates=48000:". If
        // all three are null the encoder has no restrictions and no aformat filter is added.
        if (sample_fmts || sample_rates || channel_layouts)
        {
            AVFilterContext *format;
            if (sample_fmts)
                av_bprintf(&args, "sample_fmts=%s:", sample_fmts);
            if (sample_rates)
                av_bprintf(&args, "sample_rates=%s:", sample_rates);
            if (channel_layouts)
                av_bprintf(&args, "channel_layouts=%s:", channel_layouts);
            snprintf(name, sizeof(name), "format_out_%d_%d", ost->file_index, ost->index);
            ret = avfilter_graph_create_filter(&format, avfilter_get_by_name("aformat"), name,
                                               args.str, nullptr, fg->graph);
            av_freep(&sample_fmts);
            av_freep(&sample_rates);
            av_freep(&channel_layouts);
            if (ret < 0)
                goto fail;
            ret = avfilter_link(last_filter, pad_idx, format, 0);
            if (ret < 0)
                goto fail;
            last_filter = format;
            pad_idx = 0;
        }
    }

    // Padding adds silence without an end of its own, so it is used only when the output stops at
    // its shortest stream and a video stream is there to set that end. It comes before trim, so a
    // recording time still cuts the padded audio.
    if (ost->apad && of->shortest)
    {
        int i;
        for (i = 0; i < of->ctx->nb_streams; i++)
            if (of->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                break;
        if (i < (int)of->ctx->nb_streams)
        {
            ret = insert_forwarded_filter(fg, "-apad", "apad", "apad", ost->apad, &last_filter,
                                          &pad_idx);
            if (ret < 0)
                goto fail;
        }
    }

    snprintf(name, sizeof(name), "trim for output stream %d:%d", ost->file_index, ost->index);
    ret = insert_trim(ctx, of->start_time, of->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        goto fail;

    if ((ret = avfilter_link(last_filter, pad_idx, ofilter->filter, 0)) < 0)
        goto fail;
// Reached on success too, with ret at zero from the last link. Finalizing with a null target just
// releases the buffer.
fail:
    av_bprint_finalize(&args, nullptr);
    return ret;
}

// Picks the video or audio tail by the type of the open output pad, not by the encoder. An output
// that was never bound to a stream ends the run, since every tail needs the stream's settings.
int configure_output_filter(TranscodeContext *ctx, FilterGraph *fg, OutputFilter *ofilter,
                            AVFilterInOut *out)
{
    if (!ofilter->ost)
        fatal(ctx, "Filter %s has an unconnected output\n", ofilter->name);
    switch (avfilter_pad_get_type(out->filter_ctx->output_pads, out->pad_idx))
    {
    case AVMEDIA_TYPE_VIDEO:
        return configure_output_video_filter(ctx, fg, ofilter, out);
    case AVMEDIA_TYPE_AUDIO:
        return configure_output_audio_filter(ctx, fg, ofilter, out);
    default:
        av_assert0(0);
        return 0;
    }
}

// Goes through all graphs and ends the run at the first output that no output stream has taken.
// Outputs of simple graphs are bound when they are created, so this concerns complex graphs.
void check_filter_outputs(TranscodeContext *ctx)
{
    for (int i = 0; i < ctx->nb_filtergraphs; i++)
    {
        for (int n = 0; n < ctx->filtergraphs[i]->nb_outputs; n++)
        {
            OutputFilter *output = ctx->filtergraphs[i]->outputs[n];
            if (!output->ost)
                fatal(ctx, "Filter %s has an unconnected output\n", output->name);
        }
    }
}

// Prepares a subtitle stream to act as a video source: picks the canvas size, sets the frame
// format the buffer source will announce and allocates the frame to draw on. It must run before
// the source arguments are written, because they use the width, height and format set here.
static int sub2video_prepare(TranscodeContext *ctx, InputStream *ist, InputFilter *ifilter)
{
    AVFormatContext *avf = ctx->input_files[ist->file_index]->ctx;
    int i, w, h;

    // Compute the size of the canvas for the subtitles stream. If the subtitles codecpar has
    // set a size, use it. Otherwise use the maximum dimensions of the video streams in the same
    // file.
    w = ifilter->width;
    h = ifilter->height;
    if (!(w && h))
    {
        for (i = 0; i < (int)avf->nb_streams; i++)
        {
            if (avf->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            {
                // Width and height are maximised separately, so streams of 1280x720 and 640x800
                // give a canvas of 1280x800. With no video stream in the file the canvas falls
                // back to 720x576.
                w = FFMAX(w, avf->streams[i]->codecpar->width);
                h = FFMAX(h, avf->streams[i]->codecpar->height);
            }
        }
        if (!(w && h))
        {
            w = FFMAX(w, 720);
            h = FFMAX(h, 576);
        }
        av_log(avf, AV_LOG_INFO, "sub2video: using %dx%d canvas\n", w, h);
    }
    ist->sub2video.w = w;
    ist->sub2video.h = h;

    // The source announces the decoder's own size when it has one and the canvas size otherwise,
    // each dimension on its own.
    ifilter->width = ist->dec_ctx->width ? ist->dec_ctx->width : ist->sub2video.w;
    ifilter->height = ist->dec_ctx->height ? ist->dec_ctx->height : ist->sub2video.h;

    // rectangles are AV_PIX_FMT_PAL8, but we have no guarantee that the palettes for all
    // rectangles are identical or compatible
    ifilter->format = AV_PIX_FMT_RGB32;

    ist->sub2video.frame = av_frame_alloc();
    if (!ist->sub2video.frame)
        return AVERROR(ENOMEM);
    // INT64_MIN marks that nothing has been drawn yet, as it lies before any real timestamp.
    ist->sub2video.last_pts = INT64_MIN;
    ist->sub2video.end_pts = INT64_MIN;
    return 0;
}

// Builds the head of a video input: a buffer source described by the InputFilter's current
// parameters, then optional rotation, deinterlacing and trimming, linked at last to the open pad
// of the parsed graph. Subtitle streams are accepted here too, while audio is rejected. A failure
// leaves the filters in the graph for the caller to free with it.
static int configure_input_video_filter(TranscodeContext *ctx, FilterGraph *fg,
                                        InputFilter *ifilter, AVFilterInOut *in)
{
    AVFilterContext *last_filter;
    const AVFilter *buffer_filt = avfilter_get_by_name("buffer");
    InputStream *ist = ifilter->ist;
    InputFile *f = ctx->input_files[ist->file_index];
    // A forced frame rate also defines the time base: 25/1 gives ticks of 1/25 second. Otherwise
    // the stream's own time base is used.
    AVRational tb = ist->framerate.num ? av_inv_q(ist->framerate) : ist->st->time_base;
    AVRational fr = ist->framerate;
    AVRational sar;
    AVBPrint args;
    char name[255];
    int ret, pad_idx = 0;
    int64_t tsoffset = 0;
    AVBufferSrcParameters *par = av_buffersrc_parameters_alloc();

    if (!par)
        return AVERROR(ENOMEM);

    if (ist->dec_ctx->codec_type == AVMEDIA_TYPE_AUDIO)
    {
        av_log(nullptr, AV_LOG_ERROR, "Cannot connect video filter to audio input\n");
        ret = AVERROR(EINVAL);
        goto fail;
    }

    if (!fr.num)
        fr = av_guess_frame_rate(f->ctx, ist->st, nullptr);

    if (ist->dec_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE)
    {
        ret = sub2video_prepare(ctx, ist, ifilter);
        if (ret < 0)
            goto fail;
    }

    sar = ifilter->sample_aspect_ratio;
    // A zero denominator is not a usable ratio; 0/1 is the form that means unknown.
    if (!sar.den)
        sar = AVRational{0, 1};
    // This size mode keeps the text inside the structure and never allocates, so the returns below
    // need no finalize call. A typical result is
    // "video_size=1920x1080:pix_fmt=0:time_base=1/25:pixel_aspect=1/1:frame_rate=25/1".
    av_bprint_init(&args, 0, AV_BPRINT_SIZE_AUTOMATIC);
    // the scaler flags travel in the graph's own scaler options
    av_bprintf(&args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
               ifilter->width, ifilter->height, ifilter->format, tb.num, tb.den, sar.num, sar.den);
    if (fr.num && fr.den)
        av_bprintf(&args, ":frame_rate=%d/%d", fr.num, fr.den);
    snprintf(name, sizeof(name), "graph %d input from stream %d:%d", fg->index, ist->file_index,
             ist->st->index);

    if ((ret = avfilter_graph_create_filter(&ifilter->filter, buffer_filt, name, args.str, nullptr,
                                            fg->graph)) < 0)
        goto fail;
    // A hardware frames context cannot be written in the argument string, so it is passed as a
    // parameter after creation. AV_PIX_FMT_NONE leaves the format already given in the arguments
    // as it is.
    par->hw_frames_ctx = ifilter->hw_frames_ctx;
    par->format = AV_PIX_FMT_NONE;
    ret = av_buffersrc_parameters_set(ifilter->filter, par);
    if (ret < 0)
        goto fail;
    // The parameters are no longer needed. From here on errors can return directly instead of
    // going through the fail label.
    av_freep(&par);
    last_filter = ifilter->filter;

    if (ist->autorotate)
    {
        // Angles within one degree of a quarter turn use exact pixel moves: transpose for 90 and
        // 270, both flips for 180. Other angles above one degree go through the rotate filter,
        // which takes radians, so 45 becomes "45.000000*PI/180". Smaller ones are ignored. This
        // comes first, so that later filters see the upright picture.
        double theta = get_rotation(ist->st);

        if (fabs(theta - 90) < 1.0)
        {
            ret = insert_filter(&last_filter, &pad_idx, "transpose", "clock");
        }
        else if (fabs(theta - 180) < 1.0)
        {
            ret = insert_filter(&last_filter, &pad_idx, "hflip", nullptr);
            if (ret < 0)
                return ret;
            ret = insert_filter(&last_filter, &pad_idx, "vflip", nullptr);
        }
        else if (fabs(theta - 270) < 1.0)
        {
            ret = insert_filter(&last_filter, &pad_idx, "transpose", "cclock");
        }
        else if (fabs(theta) > 1.0)
        {
            char rotate_buf[64];
            snprintf(rotate_buf, sizeof(rotate_buf), "%f*PI/180", theta);
            ret = insert_filter(&last_filter, &pad_idx, "rotate", rotate_buf);
        }
        if (ret < 0)
            return ret;
    }

    if (ctx->opt.do_deinterlace)
    {
        AVFilterContext *yadif;
        snprintf(name, sizeof(name), "deinterlace_in_%d_%d", ist->file_index, ist->st->index);
        if ((ret = avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), name, "",
                                                nullptr, fg->graph)) < 0)
            return ret;
        if ((ret = avfilter_link(last_filter, 0, yadif, 0)) < 0)
            return ret;
        last_filter = yadif;
    }

    snprintf(name, sizeof(name), "trim_in_%d_%d", ist->file_index, ist->st->index);
    // With copied timestamps the frames keep their original times, so the trim start must be moved
    // to match. A seek to 10 s in a file that begins at 1.4 s gives 11.4 s, or 10 s when
    // start_at_zero is set. Without copy_ts the offset stays 0.
    if (ctx->opt.copy_ts)
    {
        tsoffset = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time;
        if (!ctx->opt.start_at_zero && f->ctx->start_time != AV_NOPTS_VALUE)
            tsoffset += f->ctx->start_time;
    }
    // The start is trimmed only when a start time was asked for and accurate seeking is on;
    // otherwise AV_NOPTS_VALUE leaves just the duration limit to apply.
    ret = insert_trim(
        ctx, ((f->start_time == AV_NOPTS_VALUE) || !f->accurate_seek) ? AV_NOPTS_VALUE : tsoffset,
        f->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        return ret;

    if ((ret = avfilter_link(last_filter, 0, in->filter_ctx, in->pad_idx)) < 0)
        return ret;
    return 0;
fail:
    av_freep(&par);
    return ret;
}

// Audio counterpart of the function above: an abuffer source, then optional resampling for sync,
// volume and trim, linked to the parsed graph's pad. The source needs a known format and sample
// rate, which come from the InputFilter fields.
static int configure_input_audio_filter(TranscodeContext *ctx, FilterGraph *fg,
                                        InputFilter *ifilter, AVFilterInOut *in)
{
    AVFilterContext *last_filter;
    const AVFilter *abuffer_filt = avfilter_get_by_name("abuffer");
    InputStream *ist = ifilter->ist;
    InputFile *f = ctx->input_files[ist->file_index];
    AVBPrint args;
    char name[255];
    int ret, pad_idx = 0;
    int64_t tsoffset = 0;

    if (ist->dec_ctx->codec_type != AVMEDIA_TYPE_AUDIO)
    {
        av_log(nullptr, AV_LOG_ERROR, "Cannot connect audio filter to non audio input\n");
        return AVERROR(EINVAL);
    }

    av_bprint_init(&args, 0, AV_BPRINT_SIZE_AUTOMATIC);
    // The time base is one tick per sample, so 48000 Hz gives "time_base=1/48000".
    av_bprintf(&args, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s", 1, ifilter->sample_rate,
               ifilter->sample_rate, av_get_sample_fmt_name((enum AVSampleFormat)ifilter->format));
    // A known layout is passed by name, as in "channel_layout=stereo". An unspecified one has no
    // name to give, so only its channel count is passed.
    if (av_channel_layout_check(&ifilter->ch_layout) &&
        ifilter->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
    {
        av_bprintf(&args, ":channel_layout=");
        av_channel_layout_describe_bprint(&ifilter->ch_layout, &args);
    }
    else
    {
        av_bprintf(&args, ":channels=%d", ifilter->ch_layout.nb_channels);
    }
    snprintf(name, sizeof(name), "graph_%d_in_%d_%d", fg->index, ist->file_index, ist->st->index);

    if ((ret = avfilter_graph_create_filter(&ifilter->filter, abuffer_filt, name, args.str, nullptr,
                                            fg->graph)) < 0)
        return ret;
    last_filter = ifilter->filter;

    // The sync value goes to aresample as async, for example "async=1:first_pts=0". The drift
    // threshold is added only when it differs from the 0.1 default.
    if (ctx->opt.audio_sync_method > 0)
    {
        char args2[256] = {0};
        av_strlcatf(args2, sizeof(args2), "async=%d", ctx->opt.audio_sync_method);
        if (ctx->opt.audio_drift_threshold != 0.1f)
            av_strlcatf(args2, sizeof(args2), ":min_hard_comp=%f", ctx->opt.audio_drift_threshold);
        // first_pts=0 fills or cuts the audio so that it starts at time zero. A graph rebuilt in
        // mid-stream must not do that, as its first frame arrives well after zero.
        if (!fg->reconfiguration)
            av_strlcatf(args2, sizeof(args2), ":first_pts=0");
        snprintf(name, sizeof(name), "graph_%d_aresample_in_%d_%d", fg->index, ist->file_index,
                 ist->st->index);
        ret =
            insert_forwarded_filter(fg, "-async", "aresample", name, args2, &last_filter, &pad_idx);
        if (ret < 0)
            return ret;
    }

    // Volume is an integer with 256 as unchanged gain: 128 becomes "0.500000" and 512 becomes
    // "2.000000".
    if (ctx->opt.audio_volume != 256)
    {
        char args2[256];
        av_log(nullptr, AV_LOG_WARNING,
               "-vol has been deprecated. Use the volume audio filter instead.\n");
        snprintf(args2, sizeof(args2), "%f", ctx->opt.audio_volume / 256.);
        snprintf(name, sizeof(name), "graph_%d_volume_in_%d_%d", fg->index, ist->file_index,
                 ist->st->index);
        ret = insert_forwarded_filter(fg, "-vol", "volume", name, args2, &last_filter, &pad_idx);
        if (ret < 0)
            return ret;
    }

    snprintf(name, sizeof(name), "trim for input stream %d:%d", ist->file_index, ist->st->index);
    if (ctx->opt.copy_ts)
    {
        tsoffset = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time;
        if (!ctx->opt.start_at_zero && f->ctx->start_time != AV_NOPTS_VALUE)
            tsoffset += f->ctx->start_time;
    }
    ret = insert_trim(
        ctx, ((f->start_time == AV_NOPTS_VALUE) || !f->accurate_seek) ? AV_NOPTS_VALUE : tsoffset,
        f->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        return ret;

    if ((ret = avfilter_link(last_filter, 0, in->filter_ctx, in->pad_idx)) < 0)
        return ret;
    return 0;
}

// Picks the video or audio head by the type of the graph's pad, so a subtitle stream bound to a
// video pad takes the video path. A stream without a decoder is refused first, since it could not
// deliver frames.
static int configure_input_filter(TranscodeContext *ctx, FilterGraph *fg, InputFilter *ifilter,
                                  AVFilterInOut *in)
{
    if (!ifilter->ist->dec)
    {
        av_log(nullptr, AV_LOG_ERROR, "No decoder for stream #%d:%d, filtering impossible\n",
               ifilter->ist->file_index, ifilter->ist->st->index);
        return AVERROR_DECODER_NOT_FOUND;
    }
    switch (avfilter_pad_get_type(in->filter_ctx->input_pads, in->pad_idx))
    {
    case AVMEDIA_TYPE_VIDEO:
        return configure_input_video_filter(ctx, fg, ifilter, in);
    case AVMEDIA_TYPE_AUDIO:
        return configure_input_audio_filter(ctx, fg, ifilter, in);
    default:
        av_assert0(0);
        return 0;
    }
}

// Frees the libavfilter graph and forgets the pointers into it. The source and sink contexts
// belong to the graph, so keeping them would leave them dangling. The records, their stored
// formats and the frame queues survive for the next configuration.
static void cleanup_filtergraph(FilterGraph *fg)
{
    for (int i = 0; i < fg->nb_outputs; i++)
        fg->outputs[i]->filter = nullptr;
    for (int i = 0; i < fg->nb_inputs; i++)
        fg->inputs[i]->filter = nullptr;
    avfilter_graph_free(&fg->graph);
}

int filtergraph_is_simple(FilterGraph *fg)
{
    return !fg->graph_desc;
}

// Builds or rebuilds the working graph from the current input parameters and makes it ready for
// frames. Any earlier graph is dropped first. The order matters: parse, attach sources and sinks,
// configure, record the chosen formats, and then feed queued data. Returns a negative error after
// cleanup, which leaves no graph behind.
int configure_filtergraph(TranscodeContext *ctx, FilterGraph *fg)
{
    AVFilterInOut *inputs, *outputs, *cur;
    int ret, i, simple = filtergraph_is_simple(fg);
    const char *graph_desc = simple ? fg->outputs[0]->ost->avfilter : fg->graph_desc;

    cleanup_filtergraph(fg);
    if (!(fg->graph = avfilter_graph_alloc()))
        return AVERROR(ENOMEM);

    if (simple)
    {
        OutputStream *ost = fg->outputs[0]->ost;
        char args[512];
        const AVDictionaryEntry *e = nullptr;

        fg->graph->nb_threads = automatic_filter_threads(ctx->opt.filter_nbthreads);

        args[0] = 0;
        // Collects the options as "key=value:" pairs. The last colon is removed below, so
        // "flags=bicubic:" becomes "flags=bicubic". The graph keeps its own copy, which it applies
        // to the scalers it inserts itself.
        while ((e = av_dict_get(ost->sws_dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            av_strlcatf(args, sizeof(args), "%s=%s:", e->key, e->value);
        if (strlen(args))
        {
            args[strlen(args) - 1] = 0;
            fg->graph->scale_sws_opts = av_strdup(args);
        }

        args[0] = 0;
        while ((e = av_dict_get(ost->swr_opts, "", e, AV_DICT_IGNORE_SUFFIX)))
            av_strlcatf(args, sizeof(args), "%s=%s:", e->key, e->value);
        if (strlen(args))
            args[strlen(args) - 1] = 0;
        av_opt_set(fg->graph, "aresample_swr_opts", args, 0);

        // A "threads" option given for the encoder also sets the thread count of its simple graph,
        // replacing the automatic value from above.
        e = av_dict_get(ost->encoder_opts, "threads", nullptr, 0);
        if (e)
            av_opt_set(fg->graph, "threads", e->value, 0);
    }
    else
    {
        fg->graph->nb_threads = automatic_filter_threads(ctx->opt.filter_complex_nbthreads);
    }

    if ((ret = avfilter_graph_parse2(fg->graph, graph_desc, &inputs, &outputs)) < 0)
        goto fail;

    {
        // An explicitly chosen filter device comes before the general one. Each filter gets its
        // own reference, which is released together with the filter. The sources, sinks and helper
        // filters are created later and are not covered by this loop.
        AVBufferRef *hw_device = nullptr;
        if (ctx->filter_hw_device)
            hw_device = ctx->filter_hw_device->device_ref;
        else if (ctx->hw_device_ctx)
            hw_device = ctx->hw_device_ctx;
        if (hw_device)
        {
            for (i = 0; i < (int)fg->graph->nb_filters; i++)
            {
                fg->graph->filters[i]->hw_device_ctx = av_buffer_ref(hw_device);
                if (!fg->graph->filters[i]->hw_device_ctx)
                {
                    ret = AVERROR(ENOMEM);
                    avfilter_inout_free(&inputs);
                    avfilter_inout_free(&outputs);
                    goto fail;
                }
            }
        }
    }

    // A simple graph has one input and one output record, so a description with any other number
    // of open ends cannot be paired with them. The text is built case by case to tell the user
    // which side is wrong.
    if (simple && (!inputs || inputs->next || !outputs || outputs->next))
    {
        const char *num_inputs;
        const char *num_outputs;
        if (!outputs)
            num_outputs = "0";
        else if (outputs->next)
            num_outputs = ">1";
        else
            num_outputs = "1";
        if (!inputs)
            num_inputs = "0";
        else if (inputs->next)
            num_inputs = ">1";
        else
            num_inputs = "1";
        av_log(
            nullptr, AV_LOG_ERROR,
            "Simple filtergraph '%s' was expected to have exactly 1 input and 1 output. However, "
            "it had %s input(s) and %s output(s). Please adjust, or use a complex filtergraph "
            "(-filter_complex) instead.\n",
            graph_desc, num_inputs, num_outputs);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        ret = AVERROR(EINVAL);
        goto fail;
    }

    // Open ends are paired with records by position. For a complex graph this holds because
    // init_complex_filtergraph created the records from the same description in the same order.
    for (cur = inputs, i = 0; cur; cur = cur->next, i++)
    {
        if ((ret = configure_input_filter(ctx, fg, fg->inputs[i], cur)) < 0)
        {
            avfilter_inout_free(&inputs);
            avfilter_inout_free(&outputs);
            goto fail;
        }
    }
    avfilter_inout_free(&inputs);

    for (cur = outputs, i = 0; cur; cur = cur->next, i++)
        configure_output_filter(ctx, fg, fg->outputs[i], cur);
    avfilter_inout_free(&outputs);

    // Checks the links and negotiates formats along the whole graph. The sinks report final values
    // only after this call.
    if ((ret = avfilter_graph_config(fg->graph, nullptr)) < 0)
        goto fail;

    // limit the lists of allowed formats to the ones selected, to make sure they stay the same
    // if the filtergraph is reconfigured later
    for (i = 0; i < fg->nb_outputs; i++)
    {
        OutputFilter *ofilter = fg->outputs[i];
        AVFilterContext *sink = ofilter->filter;

        ofilter->format = av_buffersink_get_format(sink);
        ofilter->width = av_buffersink_get_w(sink);
        ofilter->height = av_buffersink_get_h(sink);
        ofilter->sample_rate = av_buffersink_get_sample_rate(sink);
        av_channel_layout_uninit(&ofilter->ch_layout);
        // Stores a fresh copy of the sink's layout, so the previous one is released first to avoid
        // leaking it.
        ret = av_buffersink_get_ch_layout(sink, &ofilter->ch_layout);
        if (ret < 0)
            goto fail;
    }

    // From now on a rebuilt graph counts as a continuation, which stops the audio source from
    // asking for a start at time zero again.
    fg->reconfiguration = 1;

    for (i = 0; i < fg->nb_outputs; i++)
    {
        OutputStream *ost = fg->outputs[i]->ost;
        if (!ost->enc)
        {
            // identical to the same check in ffmpeg.c, needed because complex filter graphs are
            // initialized earlier
            av_log(nullptr, AV_LOG_ERROR, "Encoder (codec %s) not found for output stream #%d:%d\n",
                   avcodec_get_name(ost->st->codecpar->codec_id), ost->file_index, ost->index);
            ret = AVERROR(EINVAL);
            goto fail;
        }
        // Encoders with a fixed frame size need exactly that many samples per frame, for example
        // 1024 for common AAC. The sink then does the regrouping, and only the last frame may be
        // shorter.
        if (ost->enc->type == AVMEDIA_TYPE_AUDIO &&
            !(ost->enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            av_buffersink_set_frame_size(ost->filter->filter, ost->enc_ctx->frame_size);
    }

    for (i = 0; i < fg->nb_inputs; i++)
    {
        AVFrame *tmp;
        // Sends the frames that waited for the graph, oldest first. The source takes over the
        // frame's data references, but the AVFrame structure remains ours and is freed whether or
        // not the call succeeded.
        while (av_fifo_read(fg->inputs[i]->frame_queue, &tmp, 1) >= 0)
        {
            ret = av_buffersrc_add_frame(fg->inputs[i]->filter, tmp);
            av_frame_free(&tmp);
            if (ret < 0)
                goto fail;
        }
    }

    // send the EOFs for the finished inputs
    for (i = 0; i < fg->nb_inputs; i++)
    {
        // A null frame signals end of stream. It has to follow the queued frames, because the
        // source accepts no more data after it.
        if (fg->inputs[i]->eof)
        {
            ret = av_buffersrc_add_frame(fg->inputs[i]->filter, nullptr);
            if (ret < 0)
                goto fail;
        }
    }

    // process queued up subtitle packets
    for (i = 0; i < fg->nb_inputs; i++)
    {
        InputStream *ist = fg->inputs[i]->ist;
        // The frame is allocated by sub2video_prepare while the input is configured, so waiting
        // subtitles can be drawn only from this point on. Each one is released after drawing, as
        // the queue handed over its contents.
        if (ist->sub2video.sub_queue && ist->sub2video.frame)
        {
            AVSubtitle tmp;
            while (av_fifo_read(ist->sub2video.sub_queue, &tmp, 1) >= 0)
            {
                sub2video_update(ist, INT64_MIN, &tmp);
                avsubtitle_free(&tmp);
            }
        }
    }
    return 0;

fail:
    cleanup_filtergraph(fg);
    return ret;
}

// Fills the input parameters from the stream header, for use when no decoded frame is available to
// supply them. The hardware frames context is left alone, as codec parameters carry none.
void ifilter_parameters_from_codecpar(InputFilter *ifilter)
{
    const AVCodecParameters *par = ifilter->ist->st->codecpar;
    ifilter->format = par->format;
    ifilter->sample_rate = par->sample_rate;
    av_channel_layout_uninit(&ifilter->ch_layout);
    av_channel_layout_copy(&ifilter->ch_layout, &par->ch_layout);
    ifilter->width = par->width;
    ifilter->height = par->height;
    ifilter->sample_aspect_ratio = par->sample_aspect_ratio;
}

// Takes the input parameters from a decoded frame, which describe the data more reliably than the
// header. The old hardware reference is dropped first, so a change from hardware to software
// frames leaves it null. Returns a negative error if a copy fails, with the fields set so far
// already changed.
int ifilter_parameters_from_frame(InputFilter *ifilter, const AVFrame *frame)
{
    av_buffer_unref(&ifilter->hw_frames_ctx);
    ifilter->format = frame->format;
    ifilter->width = frame->width;
    ifilter->height = frame->height;
    ifilter->sample_aspect_ratio = frame->sample_aspect_ratio;
    ifilter->sample_rate = frame->sample_rate;
    av_channel_layout_uninit(&ifilter->ch_layout);
    int ret = av_channel_layout_copy(&ifilter->ch_layout, &frame->ch_layout);
    if (ret < 0)
        return ret;
    if (frame->hw_frames_ctx)
    {
        ifilter->hw_frames_ctx = av_buffer_ref(frame->hw_frames_ctx);
        if (!ifilter->hw_frames_ctx)
            return AVERROR(ENOMEM);
    }
    return 0;
}

int ist_in_filtergraph(FilterGraph *fg, InputStream *ist)
{
    for (int i = 0; i < fg->nb_inputs; i++)
        if (fg->inputs[i]->ist == ist)
            return 1;
    return 0;
}

// Tells whether the graph can be configured. A format of -1 on an audio or video input means that
// its parameters have not arrived. Subtitle inputs do not hold the graph back, since their format
// is set during configuration by sub2video_prepare.
int ifilter_has_all_input_formats(FilterGraph *fg)
{
    for (int i = 0; i < fg->nb_inputs; i++)
    {
        if (fg->inputs[i]->format < 0 && (fg->inputs[i]->type == AVMEDIA_TYPE_AUDIO ||
                                          fg->inputs[i]->type == AVMEDIA_TYPE_VIDEO))
            return 0;
    }
    return 1;
}

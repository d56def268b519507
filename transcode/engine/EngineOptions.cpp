// The option table, per-file options, run-wide values, the option handlers and
// the argument parsing driver.

#include "EngineInternal.h"
#include "HvcEncoder.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

// Turns the command line into run-wide values, stream maps, filtergraphs and opened files. A row
// of engine_options ties an option name either to a field offset or to a handler; OFFSET rows land
// in the FileOptions of one file, ROFF rows in the RunOptions of the whole run.
// ffmpeg_parse_options drives the work: split the arguments, apply global options, open inputs,
// set up complex graphs, open outputs. That order matters, because handlers such as opt_map and
// opt_target look into inputs that are already open. Many handlers merely rewrite an old option
// name and hand it back to parse_option.
#define OFFSET(x) offsetof(FileOptions, x)
// The table does not record which struct an offset belongs to. Rows flagged OPT_SPEC or OPT_OFFSET
// must use OFFSET, because uninit_options adds the offset of exactly those rows to a FileOptions
// and frees what it finds there.
#define ROFF(x) offsetof(RunOptions, x)
#define HAS_ARG OPT_NEEDS_ARG

// ---- FileOptions ----------------------------------------------------------------
void init_options(FileOptions *o)
{
    // Zero is the unset state of the fields not listed below, which also gives uninit_options null
    // pointers and zero counts if no option is given. Start and stop times need other markers,
    // since 0 is a valid time, and INT_MAX for chapters_input_file cannot be mistaken for input 0.
    // The group pointer g is wiped too, so it has to be set after this call, as open_files does.
    memset(o, 0, sizeof(*o));
    o->stop_time = INT64_MAX;
    o->mux_max_delay = 0.7f;
    o->start_time = AV_NOPTS_VALUE;
    o->start_time_eof = AV_NOPTS_VALUE;
    o->recording_time = INT64_MAX;
    o->limit_filesize = UINT64_MAX;
    o->chapters_input_file = INT_MAX;
    o->accurate_seek = 1;
}

void uninit_options(FileOptions *o)
{
    // Walking the option table instead of the struct means that a new string or per-stream option
    // is released as soon as it has a row. Several rows may share a field, as "c" and "codec"
    // share codec_names; the second visit finds a null pointer and a zero count and does nothing,
    // which is why both are reset here.
    for (const OptionDef *po = engine_options; po->name; po++)
    {
        void *dst = (uint8_t *)o + po->off;
        if (po->flags & OPT_SPEC)
        {
            SpecifiedValue **so = (SpecifiedValue **)dst;
            // A per-stream option is stored as an array pointer directly followed by its int
            // count, and so + 1 is the address just after the pointer. A field placed between the
            // two in FileOptions would make the loop below run on a foreign value.
            int *count = (int *)(so + 1);
            for (int i = 0; i < *count; i++)
            {
                av_freep(&(*so)[i].specifier);
                // Entries of int, double or similar options keep a number in u, so it may be freed
                // as a pointer only when the row says OPT_STRING.
                if (po->flags & OPT_STRING)
                    av_freep(&(*so)[i].u.str);
            }
            av_freep(so);
            *count = 0;
        }
        else if (po->flags & OPT_OFFSET && po->flags & OPT_STRING)
        {
            // For a plain string field, such as format, dst is the address of the char pointer
            // itself, which is what av_freep expects.
            av_freep(dst);
        }
    }
    // These arrays have no offset in the table, because opt_map, opt_map_channel, opt_streamid and
    // opt_attach fill them by hand; a new handler with its own array needs a matching release
    // here. The attachment strings are not freed, since opt_attach stores the argument pointer it
    // was given and not a copy.
    for (int i = 0; i < o->nb_stream_maps; i++)
        av_freep(&o->stream_maps[i].linklabel);
    av_freep(&o->stream_maps);
    o->nb_stream_maps = 0;
    av_freep(&o->audio_channel_maps);
    o->nb_audio_channel_maps = 0;
    av_freep(&o->streamid_map);
    o->nb_streamid_map = 0;
    av_freep(&o->attachments);
    o->nb_attachments = 0;
}

void init_run_options(RunOptions *r)
{
    // Fields not set below start at zero, meaning off or not given. print_stats and copy_tb start
    // at -1, so a later 0 can be told apart from no option at all. With max_error_rate at 2/3, 30
    // decoded frames and 60 errors still pass, because run_main compares 90 * 2/3 = 60 with 60 and
    // fails only when the errors are above the product.
    memset(r, 0, sizeof(*r));
    r->stdin_interaction = 1;
    r->video_sync_method = VSYNC_AUTO;
    r->audio_drift_threshold = 0.1f;
    r->copy_tb = -1;
    r->dts_delta_threshold = 10;
    r->dts_error_threshold = 3600 * 30;
    r->print_stats = -1;
    r->max_error_rate = 2.0f / 3;
    r->find_stream_info = 1;
    r->vstats_version = 2;
    r->audio_volume = 256;
}

// ---- handlers -----------------------------------------------------------------
static int opt_abort_on(TranscodeContext *ctx, void *, const char *opt, const char *arg)
{
    static const FlagName names[] = {{"empty_output", ABORT_ON_FLAG_EMPTY_OUTPUT}};
    return eval_flag_names("abort_on", names, FF_ARRAY_ELEMS(names), arg, &ctx->opt.abort_on_flags);
}

static int opt_sameq(TranscodeContext *, void *, const char *opt, const char *)
{
    // Reached from -sameq and -same_quant. Both rows are global, so the error return stops the run
    // before an input or output file is opened.
    av_log(nullptr, AV_LOG_ERROR,
           "Option '%s' was removed. If you are looking for an option to preserve the quality "
           "(which is not what -%s was for), use -qscale 0 or an equivalent quality factor "
           "option.\n",
           opt, opt);
    return AVERROR(EINVAL);
}

static int opt_video_channel(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    av_log(nullptr, AV_LOG_WARNING, "This option is deprecated, use -channel.\n");
    return opt_default(ctx, nullptr, "channel", arg);
}

static int opt_video_standard(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    av_log(nullptr, AV_LOG_WARNING, "This option is deprecated, use -standard.\n");
    return opt_default(ctx, nullptr, "standard", arg);
}

static int opt_audio_codec(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    // The alias handlers down to opt_audio_qscale work alike: "-acodec mp2" becomes "codec:a" with
    // "mp2", which resolves to the "codec" row with "a" as stream specifier. They ignore the
    // option name they are called with, so opt_target and opt_preset can call them directly with
    // whatever name is at hand.
    return parse_option(ctx, o, "codec:a", arg, engine_options);
}
static int opt_video_codec(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "codec:v", arg, engine_options);
}
static int opt_subtitle_codec(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "codec:s", arg, engine_options);
}
static int opt_data_codec(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "codec:d", arg, engine_options);
}
static int opt_video_frames(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "frames:v", arg, engine_options);
}
static int opt_audio_frames(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "frames:a", arg, engine_options);
}
static int opt_data_frames(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "frames:d", arg, engine_options);
}
static int opt_video_filters(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "filter:v", arg, engine_options);
}
static int opt_audio_filters(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "filter:a", arg, engine_options);
}
static int opt_audio_qscale(TranscodeContext *ctx, void *o, const char *, const char *arg)
{
    return parse_option(ctx, o, "q:a", arg, engine_options);
}

static int opt_old2new(TranscodeContext *ctx, void *o, const char *opt, const char *arg)
{
    // Moves the leading type letter behind the name as a specifier: "vtag" becomes "tag:v", "absf"
    // becomes "bsf:a" and "stag" becomes "tag:s". A row that uses this handler therefore needs a
    // name made of one type letter followed by an existing option name.
    char *s = av_asprintf("%s:%c", opt + 1, *opt);
    if (!s)
        return AVERROR(ENOMEM);
    int ret = parse_option(ctx, o, s, arg, engine_options);
    av_free(s);
    return ret;
}

static int opt_qscale(TranscodeContext *ctx, void *o, const char *opt, const char *arg)
{
    // Without a specifier the value is taken for video, after a warning.
    if (!strcmp(opt, "qscale"))
    {
        av_log(nullptr, AV_LOG_WARNING, "Please use -q:a or -q:v, -qscale is ambiguous\n");
        return parse_option(ctx, o, "q:v", arg, engine_options);
    }
    // Skipping the six letters of "qscale" keeps the specifier with its colon, so "qscale:a"
    // becomes "q:a".
    char *s = av_asprintf("q%s", opt + 6);
    if (!s)
        return AVERROR(ENOMEM);
    int ret = parse_option(ctx, o, s, arg, engine_options);
    av_free(s);
    return ret;
}

// Library option into this file's own codec/format dictionaries only.
static int opt_default_file(TranscodeContext *ctx, FileOptions *o, const char *opt, const char *arg)
{
    // opt_default writes to the dictionaries in ctx, so the group's dictionaries are put in their
    // place for the length of the call. Both pointers have to be read back afterwards, because
    // adding the first entry to an empty dictionary allocates it and changes the pointer. The
    // run-wide pointers are restored on failure as well, otherwise later options would end up in
    // this file's group.
    AVDictionary *cbak = ctx->codec_opts, *fbak = ctx->format_opts;
    ctx->codec_opts = o->g->codec_opts;
    ctx->format_opts = o->g->format_opts;
    int ret = opt_default(ctx, nullptr, opt, arg);
    o->g->codec_opts = ctx->codec_opts;
    o->g->format_opts = ctx->format_opts;
    ctx->codec_opts = cbak;
    ctx->format_opts = fbak;
    return ret;
}

static int opt_bitrate(TranscodeContext *, void *optctx, const char *opt, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    // The value goes straight into the codec dictionary of this file's group, so optctx has to be
    // a FileOptions with g set; the rows that lead here are therefore marked OPT_PERFILE. The old
    // name "ab" is translated to "b:a", and a bare "b" counts as video.
    if (!strcmp(opt, "ab"))
    {
        av_dict_set(&o->g->codec_opts, "b:a", arg, 0);
        return 0;
    }
    else if (!strcmp(opt, "b"))
    {
        av_log(nullptr, AV_LOG_WARNING, "Please use -b:a or -b:v, -b is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "b:v", arg, 0);
        return 0;
    }
    // A name that already has a specifier, such as "b:a" or "b:v:1", is used as the dictionary key
    // unchanged.
    av_dict_set(&o->g->codec_opts, opt, arg, 0);
    return 0;
}

static int opt_profile(TranscodeContext *, void *optctx, const char *opt, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    // Same scheme as opt_bitrate: a bare "profile" is stored for video with a warning, while
    // "profile:a" keeps its own specifier.
    if (!strcmp(opt, "profile"))
    {
        av_log(nullptr, AV_LOG_WARNING,
               "Please use -profile:a or -profile:v, -profile is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "profile:v", arg, 0);
        return 0;
    }
    av_dict_set(&o->g->codec_opts, opt, arg, 0);
    return 0;
}

static int opt_attach(TranscodeContext *ctx, void *optctx, const char *, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    // GROW_ARRAY raises the count as well, so the new slot is at count - 1. The slot borrows arg
    // instead of copying it; the argument text has to stay alive until the output file has been
    // opened, and uninit_options must not free it.
    GROW_ARRAY(ctx, o->attachments, o->nb_attachments);
    o->attachments[o->nb_attachments - 1] = arg;
    return 0;
}

static int opt_recording_timestamp(TranscodeContext *ctx, void *optctx, const char *opt,
                                   const char *arg)
{
    char buf[128];
    // The parsed time is in microseconds. The division goes through double and the assignment cuts
    // it to whole seconds, so 1500000 becomes 1.
    int64_t recording_timestamp = parse_time_or_die(ctx, opt, arg, 0) / 1E6;
    time_t t = (time_t)recording_timestamp;
    struct tm tmbuf;
    struct tm *time = gmtime_r(&t, &tmbuf);
    if (!time)
        return -1;
    // gmtime_r gives UTC, so %z prints a zero offset: 86400 seconds become
    // "creation_time=1970-01-02T00:00:00+0000". The text is then handled like a -metadata option
    // of the same file.
    strftime(buf, sizeof(buf), "creation_time=%Y-%m-%dT%H:%M:%S%z", time);
    int ret = parse_option(ctx, optctx, "metadata", buf, engine_options);
    if (ret < 0)
        return ret;
    av_log(nullptr, AV_LOG_WARNING,
           "%s is deprecated, set the 'creation_time' metadata tag instead.\n", opt);
    return 0;
}

static int opt_timecode(TranscodeContext *ctx, void *optctx, const char *, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    // The time code is stored twice: as the global metadata tag "timecode=..." of the output and
    // as the encoder option gop_timecode. The second step is skipped if the first fails, and the
    // temporary string is freed in both cases.
    char *tcr = av_asprintf("timecode=%s", arg);
    if (!tcr)
        return AVERROR(ENOMEM);
    int ret = parse_option(ctx, o, "metadata:g", tcr, engine_options);
    if (ret >= 0)
        ret = av_dict_set(&o->g->codec_opts, "gop_timecode", arg, 0);
    av_free(tcr);
    return ret;
}

static int opt_channel_layout(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    char layout_str[32];
    AVChannelLayout layout = {};
    // The layout is applied in two forms, as the library option ch_layout and as the channel count
    // option -ac, and both keep the stream specifier of the original option. "channel_layout:a:1"
    // with "stereo" gives "ch_layout:a:1" = "stereo" and "ac:a:1" = "2".
    int ret = av_channel_layout_from_string(&layout, arg);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown channel layout: %s\n", arg);
        return AVERROR(EINVAL);
    }
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        snprintf(layout_str, sizeof(layout_str), "%" PRIu64, layout.u.mask);
    else
        av_channel_layout_describe(&layout, layout_str, sizeof(layout_str));
    // the 5.1 libraries take the layout as "ch_layout"
    const char *sep = strchr(opt, ':');
    char *name = av_asprintf("ch_layout%s", sep ? sep : "");
    char desc[64];
    // The layout is written back in the library's own spelling, so that spelling is what reaches
    // ch_layout, not the text the user typed.
    av_channel_layout_describe(&layout, desc, sizeof(desc));
    // A failed allocation of the name is folded into ret, so that one error path below releases
    // the layout for both kinds of failure.
    ret = name ? opt_default_file(ctx, o, name, desc) : AVERROR(ENOMEM);
    av_free(name);
    if (ret < 0)
    {
        av_channel_layout_uninit(&layout);
        return ret;
    }
    // The channel count has to be taken before av_channel_layout_uninit, which resets the struct.
    // layout_str is reused for the decimal number, for example "6" for 5.1.
    snprintf(layout_str, sizeof(layout_str), "%d", layout.nb_channels);
    av_channel_layout_uninit(&layout);
    char *stream_str = (char *)strchr(opt, ':');
    char *ac_str = av_asprintf("ac%s", stream_str ? stream_str : "");
    if (!ac_str)
        return AVERROR(ENOMEM);
    ret = parse_option(ctx, o, ac_str, layout_str, engine_options);
    av_free(ac_str);
    return ret;
}

static int opt_streamid(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    char idx_str[16];
    // The copy is cut at the colon below, so the caller's argument stays whole for the messages.
    // Fifteen characters fit, which is exactly the longest plain decimal form, "1023:2147483647".
    av_strlcpy(idx_str, arg, sizeof(idx_str));
    char *p = strchr(idx_str, ':');
    if (!p)
    {
        av_log(nullptr, AV_LOG_FATAL,
               "Invalid value '%s' for option '%s', required syntax is 'index:value'\n", arg, opt);
        end_run(ctx, 1);
    }
    *p++ = '\0';
    // The index doubles as the position in streamid_map, and the limit of 1023 keeps one option
    // from growing the array without bound. "3:257" makes the array at least 4 long and stores 257
    // at position 3; a smaller index given later does not shrink it.
    int idx = (int)parse_number_or_die(ctx, opt, idx_str, OPT_INT, 0, 1023);
    int n = idx + 1;
    if (o->nb_streamid_map < n)
        o->streamid_map = (int *)grow_array_impl(ctx, o->streamid_map, sizeof(*o->streamid_map),
                                                 &o->nb_streamid_map, n);
    o->streamid_map[idx] = (int)parse_number_or_die(ctx, opt, p, OPT_INT, 0, INT_MAX);
    return 0;
}

static int opt_vsync(TranscodeContext *ctx, void *, const char *opt, const char *arg)
{
    if (!av_strcasecmp(arg, "cfr"))
        ctx->opt.video_sync_method = VSYNC_CFR;
    else if (!av_strcasecmp(arg, "vfr"))
        ctx->opt.video_sync_method = VSYNC_VFR;
    else if (!av_strcasecmp(arg, "passthrough"))
        ctx->opt.video_sync_method = VSYNC_PASSTHROUGH;
    else if (!av_strcasecmp(arg, "drop"))
        ctx->opt.video_sync_method = VSYNC_DROP;

    if (ctx->opt.video_sync_method == VSYNC_AUTO)
        ctx->opt.video_sync_method =
            (int)parse_number_or_die(ctx, "vsync", arg, OPT_INT, VSYNC_AUTO, VSYNC_VFR);
    (void)opt;
    return 0;
}

static int opt_progress(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    VT_ERRBUF;
    AVIOContext *avio = nullptr;
    if (!strcmp(arg, "-"))
        arg = "pipe:";
    // The new target is opened before the old one is closed, so a failing open leaves
    // ctx->progress_avio as it was. With several -progress options the last one that opens is
    // kept. "-" has been turned into "pipe:", which writes to standard output.
    int ret = avio_open2(&avio, arg, AVIO_FLAG_WRITE, nullptr, nullptr);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_ERROR, "Failed to open progress URL \"%s\": %s\n", arg,
               av_err2str(ret));
        return ret;
    }
    if (ctx->progress_avio)
        avio_closep(&ctx->progress_avio);
    ctx->progress_avio = avio;
    return 0;
}

static int add_complex_graph(TranscodeContext *ctx, char *desc)
{
    // Takes ownership of desc, which must come from the av_malloc family: on success the graph
    // keeps it, on failure it is freed here. The slot is reserved before the graph is allocated,
    // so a failed allocation has to lower the count again, or the array would end in a slot
    // without a graph.
    GROW_ARRAY(ctx, ctx->filtergraphs, ctx->nb_filtergraphs);
    FilterGraph *fg = (FilterGraph *)av_mallocz(sizeof(*fg));
    if (!fg)
    {
        av_free(desc);
        ctx->nb_filtergraphs--;
        return AVERROR(ENOMEM);
    }
    ctx->filtergraphs[ctx->nb_filtergraphs - 1] = fg;
    // index equals the position in ctx->filtergraphs, so the array must not be reordered
    // afterwards.
    fg->index = ctx->nb_filtergraphs - 1;
    fg->graph_desc = desc;
    ctx->opt.input_stream_potentially_available = 1;
    return 0;
}

static int opt_filter_complex(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    char *desc = av_strdup(arg);
    if (!desc)
        return AVERROR(ENOMEM);
    return add_complex_graph(ctx, desc);
}

static int opt_filter_complex_script(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    // read_file hands over a buffer that add_complex_graph takes over, so it is not freed here. A
    // script that cannot be read is reported as EINVAL, whatever the cause.
    uint8_t *graph_desc = read_file(arg);
    if (!graph_desc)
        return AVERROR(EINVAL);
    return add_complex_graph(ctx, (char *)graph_desc);
}

static int opt_vstats_file(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    // When the option is given twice the last name wins. The field is either null from
    // init_run_options or a copy made here, so freeing it first is valid in both cases.
    av_free(ctx->opt.vstats_filename);
    ctx->opt.vstats_filename = av_strdup(arg);
    return 0;
}

static int opt_vstats(TranscodeContext *ctx, void *optctx, const char *opt, const char *)
{
    char filename[40];
    time_t today2 = time(nullptr);
    struct tm tmbuf;
    struct tm *today = localtime_r(&today2, &tmbuf);
    if (!today)
    {
        VT_ERRBUF;
        av_log(nullptr, AV_LOG_FATAL, "Unable to get current time: %s\n",
               av_err2str(AVERROR(errno)));
        end_run(ctx, 1);
    }
    // The name comes from the local time of day, so a run started at 14:05:09 writes to
    // vstats_140509.log. opt_vstats_file makes its own copy, which is why a local buffer is
    // enough.
    snprintf(filename, sizeof(filename), "vstats_%02d%02d%02d.log", today->tm_hour, today->tm_min,
             today->tm_sec);
    return opt_vstats_file(ctx, optctx, opt, filename);
}

static int opt_sdp_file(TranscodeContext *ctx, void *, const char *, const char *arg)
{
    // Ownership is as in opt_vstats_file: the field holds a private copy and the last option given
    // wins.
    av_free(ctx->opt.sdp_filename);
    ctx->opt.sdp_filename = av_strdup(arg);
    return 0;
}

int show_hwaccels(TranscodeContext *, void *, const char *, const char *)
{
    // AV_HWDEVICE_TYPE_NONE both starts and ends the iteration over the device types known to the
    // library. The engine's own hwaccels table follows, up to its entry with a null name.
    enum AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    printf("Hardware acceleration methods:\n");
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
        printf("%s\n", av_hwdevice_get_type_name(type));
    for (int i = 0; hwaccels[i].name; i++)
        printf("%s\n", hwaccels[i].name);
    printf("\n");
    return 0;
}

// ---- map and map_channel --------------------------------------------------------
int opt_map(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg)
{
    // One argument can add several entries to o->stream_maps. "0:a" adds one for each enabled
    // audio stream of input 0, "[out]" adds a single one for a filtergraph output, and "-0:s" adds
    // none but disables matching entries from earlier -map options. The inputs have to be open,
    // since specifiers are checked against their streams.
    FileOptions *o = (FileOptions *)optctx;
    StreamMapEntry *m = nullptr;
    int i, negative = 0, file_idx, disabled = 0;
    int sync_file_idx = -1, sync_stream_idx = 0;
    char *p, *sync;
    char *map;
    char *allow_unused;

    // The sign is removed before the copy is made, so file index parsing starts at the digit. The
    // messages below print arg without the sign.
    if (*arg == '-')
    {
        negative = 1;
        arg++;
    }
    map = av_strdup(arg);
    if (!map)
        return AVERROR(ENOMEM);

    // parse sync stream first, just pick first matching stream
    if ((sync = strchr(map, ',')))
    {
        *sync = 0;
        // For "0:1,1:0" the comma has been replaced by a terminator, leaving "0:1" in map. strtol
        // reads the 1 after it as the file index and moves sync to ":0", and the step over the
        // colon leaves "0" as the specifier. Base 0 means that hexadecimal and octal forms are
        // accepted as well.
        sync_file_idx = (int)strtol(sync + 1, &sync, 0);
        if (sync_file_idx >= ctx->nb_input_files || sync_file_idx < 0)
        {
            av_free(map);
            fatal(ctx, "Invalid sync file index: %d.\n", sync_file_idx);
        }
        if (*sync)
            sync++;
        // The loop breaks at the first match, so i reaching nb_streams afterwards means that
        // nothing matched. An input without streams takes the same error path.
        for (i = 0; i < ctx->input_files[sync_file_idx]->nb_streams; i++)
            if (check_stream_specifier(ctx->input_files[sync_file_idx]->ctx,
                                       ctx->input_files[sync_file_idx]->ctx->streams[i], sync) == 1)
            {
                sync_stream_idx = i;
                break;
            }
        if (i == ctx->input_files[sync_file_idx]->nb_streams)
        {
            av_log(nullptr, AV_LOG_FATAL,
                   "Sync stream specifier in map %s does not match any streams.\n", arg);
            av_free(map);
            end_run(ctx, 1);
        }
        // ctx->input_streams is one flat array over all inputs; ist_index is where the streams of
        // this file begin. With ist_index 2 and stream 1 the entry is number 3. A discarded stream
        // is refused as a sync source.
        if (ctx->input_streams[ctx->input_files[sync_file_idx]->ist_index + sync_stream_idx]
                ->user_set_discard == AVDISCARD_ALL)
        {
            av_log(nullptr, AV_LOG_FATAL,
                   "Sync stream specifier in map %s matches a disabled input stream.\n", arg);
            av_free(map);
            end_run(ctx, 1);
        }
    }

    if (map[0] == '[')
    {
        // this mapping refers to lavfi output
        const char *c = map + 1;
        GROW_ARRAY(ctx, o->stream_maps, o->nb_stream_maps);
        m = &o->stream_maps[o->nb_stream_maps - 1];
        // av_get_token reads up to the closing bracket and returns a new string, "out" for
        // "[out]". The entry owns it and uninit_options frees it. Whether a graph has such an
        // output is not checked here.
        m->linklabel = av_get_token(&c, "]");
        if (!m->linklabel)
        {
            av_log(nullptr, AV_LOG_ERROR, "Invalid output link label: %s.\n", map);
            av_free(map);
            end_run(ctx, 1);
        }
    }
    else
    {
        // The question mark has to be cut off before the specifier is used: "0:a?" becomes "0:a",
        // and the pointer is kept as a flag for the check at the end.
        if ((allow_unused = strchr(map, '?')))
            *allow_unused = 0;
        // strtol leaves p behind the number. For "0:a:1" that is ":a:1" and the colon is skipped
        // further down; for a plain "0" the specifier is the empty string, which matches every
        // stream of the file.
        file_idx = (int)strtol(map, &p, 0);
        if (file_idx >= ctx->nb_input_files || file_idx < 0)
        {
            av_log(nullptr, AV_LOG_FATAL, "Invalid input file index: %d.\n", file_idx);
            av_free(map);
            end_run(ctx, 1);
        }
        if (negative)
        {
            // disable some already defined maps
            for (i = 0; i < o->nb_stream_maps; i++)
            {
                // Entries are marked and not removed, so the positions of the others stay the
                // same. Only maps given earlier for this output are affected: "-map 0 -map -0:s"
                // drops the subtitles, while a -map 0:s after that adds them again as new entries.
                m = &o->stream_maps[i];
                if (file_idx == m->file_index &&
                    check_stream_specifier(
                        ctx->input_files[m->file_index]->ctx,
                        ctx->input_files[m->file_index]->ctx->streams[m->stream_index],
                        *p == ':' ? p + 1 : p) > 0)
                    m->disabled = 1;
            }
        }
        else
        {
            for (i = 0; i < ctx->input_files[file_idx]->nb_streams; i++)
            {
                if (check_stream_specifier(ctx->input_files[file_idx]->ctx,
                                           ctx->input_files[file_idx]->ctx->streams[i],
                                           *p == ':' ? p + 1 : p) <= 0)
                    continue;
                if (ctx->input_streams[ctx->input_files[file_idx]->ist_index + i]
                        ->user_set_discard == AVDISCARD_ALL)
                {
                    // A match on a discarded stream is remembered only to choose the better
                    // message below. Other matching streams are still added, so a partly disabled
                    // selection is not an error.
                    disabled = 1;
                    continue;
                }
                // Growing the array may move it, so m is taken again after each GROW_ARRAY and
                // must not be kept across one.
                GROW_ARRAY(ctx, o->stream_maps, o->nb_stream_maps);
                m = &o->stream_maps[o->nb_stream_maps - 1];
                m->file_index = file_idx;
                m->stream_index = i;
                if (sync_file_idx >= 0)
                {
                    m->sync_file_index = sync_file_idx;
                    m->sync_stream_index = sync_stream_idx;
                }
                else
                {
                    // Without a sync part the stream is its own sync reference. "0:1" sets file 0
                    // and stream 1 in both pairs, while "0:1,1:0" sets the sync pair to file 1 and
                    // stream 0.
                    m->sync_file_index = file_idx;
                    m->sync_stream_index = i;
                }
            }
        }
    }

    // m is still null if no entry was added or looked at. The link label branch sets it before it
    // can get here, so allow_unused is read only after the other branch has assigned it. A
    // trailing "?" turns the failure into a verbose message and takes precedence over the message
    // for disabled streams.
    if (!m)
    {
        if (allow_unused)
        {
            av_log(nullptr, AV_LOG_VERBOSE, "Stream map '%s' matches no streams; ignoring.\n", arg);
        }
        else if (disabled)
        {
            av_log(nullptr, AV_LOG_FATAL,
                   "Stream map '%s' matches disabled streams.\n"
                   "To ignore this, add a trailing '?' to the map.\n",
                   arg);
            av_free(map);
            end_run(ctx, 1);
        }
        else
        {
            av_log(nullptr, AV_LOG_FATAL,
                   "Stream map '%s' matches no streams.\n"
                   "To ignore this, add a trailing '?' to the map.\n",
                   arg);
            av_free(map);
            end_run(ctx, 1);
        }
    }
    av_free(map);
    (void)opt;
    return 0;
}

int opt_map_channel(TranscodeContext *ctx, void *optctx, const char *, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    int n;
    AVStream *st;
    ChannelMapEntry *m;
    char *allow_unused;
    char *mapchan = av_strdup(arg);
    if (!mapchan)
        return AVERROR(ENOMEM);

    GROW_ARRAY(ctx, o->audio_channel_maps, o->nb_audio_channel_maps);
    // m points into the array and is valid only until the next GROW_ARRAY. The entry is added
    // before the argument is checked; this is acceptable because a syntax or index error ends the
    // run instead of returning to the caller.
    m = &o->audio_channel_maps[o->nb_audio_channel_maps - 1];

    // muted channel syntax
    n = sscanf(arg, "%d:%d.%d", &m->channel_idx, &m->ofile_idx, &m->ostream_idx);
    // "-1" gives one field and "-1:0.1" gives three, the latter naming output file 0 and stream 1.
    // An ordinary "0.1.2" also yields one field here, but with channel_idx 0, so it falls through
    // and the next sscanf overwrites the fields.
    if ((n == 1 || n == 3) && m->channel_idx == -1)
    {
        // An input file and stream of -1 mark a muted channel. This return has to come before the
        // index checks below, which would refuse the negative values.
        m->file_idx = m->stream_idx = -1;
        if (n == 1)
            m->ofile_idx = m->ostream_idx = -1;
        av_free(mapchan);
        return 0;
    }

    // normal syntax
    n = sscanf(arg, "%d.%d.%d:%d.%d", &m->file_idx, &m->stream_idx, &m->channel_idx, &m->ofile_idx,
               &m->ostream_idx);
    // Three fields name only the source, five add the target: "0.1.0" or "0.1.0:0.2". Four fields
    // mean that the target has no stream number and count as a syntax error. A trailing "?" does
    // no harm, since sscanf stops in front of it.
    if (n != 3 && n != 5)
    {
        av_free(mapchan);
        fatal(ctx, "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n");
    }
    // -1 in both target fields stands for no target given.
    if (n != 5) // only file.stream.channel specified
        m->ofile_idx = m->ostream_idx = -1;

    // The file index has to be checked before the stream index, and both before the stream is
    // fetched, because each check uses the previous value to index an array.
    if (m->file_idx < 0 || m->file_idx >= ctx->nb_input_files)
    {
        av_free(mapchan);
        fatal(ctx, "mapchan: invalid input file index: %d\n", m->file_idx);
    }
    if (m->stream_idx < 0 || m->stream_idx >= ctx->input_files[m->file_idx]->nb_streams)
    {
        av_free(mapchan);
        fatal(ctx, "mapchan: invalid input file stream index #%d.%d\n", m->file_idx, m->stream_idx);
    }
    st = ctx->input_files[m->file_idx]->ctx->streams[m->stream_idx];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
    {
        av_free(mapchan);
        fatal(ctx, "mapchan: stream #%d.%d is not an audio stream.\n", m->file_idx, m->stream_idx);
    }
    // allow trailing ? to map_channel
    if ((allow_unused = strchr(mapchan, '?')))
        *allow_unused = 0;
    // Channels count from 0, so a stereo stream accepts 0 and 1. A discarded input stream is
    // treated like a channel that does not exist.
    if (m->channel_idx < 0 || m->channel_idx >= st->codecpar->ch_layout.nb_channels ||
        ctx->input_streams[ctx->input_files[m->file_idx]->ist_index + m->stream_idx]
                ->user_set_discard == AVDISCARD_ALL)
    {
        // With "?" the entry stays in the array with the indexes as given, and only a verbose line
        // tells of it. Code that reads the map has to be ready for a channel the stream does not
        // have.
        if (allow_unused)
        {
            av_log(nullptr, AV_LOG_VERBOSE, "mapchan: invalid audio channel #%d.%d.%d\n",
                   m->file_idx, m->stream_idx, m->channel_idx);
        }
        else
        {
            av_free(mapchan);
            fatal(ctx,
                  "mapchan: invalid audio channel #%d.%d.%d\n"
                  "To ignore this, add a trailing '?' to the map_channel.\n",
                  m->file_idx, m->stream_idx, m->channel_idx);
        }
    }
    av_free(mapchan);
    return 0;
}

// ---- codec lookup and overwrite check ---------------------------------------------
const AVCodec *find_codec_or_die(TranscodeContext *ctx, const char *name, enum AVMediaType type,
                                 int encoder, int *hvc_stand_in)
{
    const AVCodecDescriptor *desc;
    const char *codec_string = encoder ? "encoder" : "decoder";
    const AVCodec *codec = nullptr;

    // Cleared first, so the caller finds a defined value whichever way a codec is found. The
    // pointer may be null when the caller does not need to know.
    if (hvc_stand_in)
        *hvc_stand_in = 0;
    if (encoder && (codec = hvcFindEncoder(name)))
    {
        // The encoder from hvcFindEncoder takes precedence over a library encoder of the same
        // name, and the flag tells the caller which kind it holds. If that lookup finds nothing,
        // codec is null and the search goes on in the library.
        if (hvc_stand_in)
            *hvc_stand_in = 1;
        return codec;
    }
    codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name);
    if (!codec && (desc = avcodec_descriptor_get_by_name(name)))
    {
        // The name was not that of an implementation, so it is tried as the name of a codec. An
        // encoder request for "h264" can be met by libx264 in this way, if the libraries were
        // built with it.
        codec = encoder ? avcodec_find_encoder(desc->id) : avcodec_find_decoder(desc->id);
        if (codec)
            av_log(nullptr, AV_LOG_VERBOSE, "Matched %s '%s' for codec '%s'.\n", codec_string,
                   codec->name, desc->name);
    }
    if (!codec)
        fatal(ctx, "Unknown %s '%s'\n", codec_string, name);
    // Catches a library codec of the wrong kind, such as "aac" given for a video stream.
    if (codec->type != type)
        fatal(ctx, "Invalid %s type '%s'\n", codec_string, name);
    return codec;
}

// The local path a name opens, through any nesting of the protocols that pass their
// rest on ("async:", "cache:") and "file:", which takes its rest literally; null when
// the name opens something other than a local file.
static const char *plain_path(const char *name)
{
    for (;;)
    {
        // Each round removes one wrapper, so "cache:async:file:/a/b" ends as "/a/b". "file:"
        // returns at once because what follows is taken literally: "file:async:x" means a file
        // that is really called "async:x". The result points into name and lives no longer than it
        // does.
        if (!strncmp(name, "async:", 6))
            name += 6;
        else if (!strncmp(name, "cache:", 6))
            name += 6;
        else if (!strncmp(name, "file:", 5))
            return name + 5;
        else
            break;
    }
    // A name without a protocol prefix is reported as "file", so ordinary relative and absolute
    // paths are returned unchanged. An address such as "pipe:" gives null.
    const char *proto = avio_find_protocol_name(name);
    return proto && !strcmp(proto, "file") ? name : nullptr;
}

// The real path of an existing folder, or an empty string.
static std::string real_path(const char *path)
{
    // With a null buffer realpath allocates the result with malloc, so it goes back through free
    // and not av_free. An empty result cannot be confused with a path, since a resolved path
    // starts with "/".
    char *resolved = realpath(path, nullptr);
    if (!resolved)
        return std::string();
    std::string result(resolved);
    free(resolved);
    return result;
}

// True when the output names the input file, however spelled: the same device and
// inode after resolving links, or, for an output that does not exist yet, a folder
// and name that resolve to the input.
static bool same_file(const char *output, const char *input)
{
    // Equal names are the same target even for protocols that are not local files, so this test
    // comes before the paths are extracted.
    if (!strcmp(output, input))
        return true;
    const char *out = plain_path(output);
    const char *in = plain_path(input);
    if (!out || !in)
        return false;
    struct stat in_st, out_st;
    // If the input cannot be examined there is no inode to compare, and the bare paths decide. The
    // prefixes are gone by now, so "file:a.mp4" and "a.mp4" still count as equal.
    if (stat(in, &in_st) != 0)
        return !strcmp(out, in);
    // stat follows symbolic links, and hard links share an inode, so both kinds of alias are
    // recognised. The device has to match too, because inode numbers are unique only within one
    // file system.
    if (stat(out, &out_st) == 0)
        return in_st.st_dev == out_st.st_dev && in_st.st_ino == out_st.st_ino;
    // The output cannot be examined, so its folder is resolved and the last name part is added
    // again. "out.mp4" gives "." and "out.mp4", "/out.mp4" gives "/" and "out.mp4", and "a/b.mp4"
    // gives "a" and "b.mp4". The slash at position 0 needs its own case, as the text before it is
    // empty.
    std::string name(out);
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string real_dir = real_path(dir.c_str());
    const std::string real_in = real_path(in);
    // A folder or input that cannot be resolved counts as different. The root already ends in a
    // slash; joining it like other folders would give "//out.mp4" and miss the match.
    return !real_dir.empty() && !real_in.empty() &&
           (real_dir == "/" ? "/" + base : real_dir + "/" + base) == real_in;
}

void assert_file_overwrite(TranscodeContext *ctx, const char *filename)
{
    const char *proto_name = avio_find_protocol_name(filename);

    // -y and -n exclude each other, and this is found out only here, when an output is about to be
    // opened, not while the options are parsed.
    if (ctx->opt.file_overwrite && ctx->opt.no_file_overwrite)
    {
        fprintf(stderr, "Error, both -y and -n supplied. Exiting.\n");
        end_run(ctx, 1);
    }

    if (!ctx->opt.file_overwrite)
    {
        // avio_check returns 0 when the file exists. The question is asked only if standard input
        // may be used and -n was not given; otherwise an existing file ends the run at once, so an
        // unattended job does not hang waiting for an answer.
        if (proto_name && !strcmp(proto_name, "file") && avio_check(filename, 0) == 0)
        {
            if (ctx->opt.stdin_interaction && !ctx->opt.no_file_overwrite)
            {
                fprintf(stderr, "File '%s' already exists. Overwrite ? [y/N] ", filename);
                fflush(stderr);
                if (!read_yesno())
                {
                    av_log(nullptr, AV_LOG_FATAL, "Not overwriting - exiting\n");
                    end_run(ctx, 1);
                }
            }
            else
            {
                av_log(nullptr, AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", filename);
                end_run(ctx, 1);
            }
        }
    }

    // This check runs even with -y, because writing to a file that is still being read would
    // destroy the input. Outputs that are not local files are skipped.
    if (plain_path(filename))
    {
        for (int i = 0; i < ctx->nb_input_files; i++)
        {
            InputFile *file = ctx->input_files[i];
            // Formats with AVFMT_NOFILE, such as capture devices, do not open their url as a file,
            // so a comparison of paths would mean nothing.
            if (file->ctx->iformat->flags & AVFMT_NOFILE)
                continue;
            if (same_file(filename, file->ctx->url))
            {
                av_log(nullptr, AV_LOG_FATAL, "Output %s same as Input #%d - exiting\n", filename,
                       i);
                av_log(nullptr, AV_LOG_WARNING, "FFmpeg cannot edit existing files in-place.\n");
                end_run(ctx, 1);
            }
        }
    }
}

// ---- targets and presets ------------------------------------------------------
int opt_target(TranscodeContext *ctx, void *optctx, const char *, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    // The first three values index frame_rates, so the order of both lists has to agree. UNKNOWN
    // has no entry there, and the run is ended further down before it could be used as an index.
    enum
    {
        PAL,
        NTSC,
        FILM,
        UNKNOWN
    } norm = UNKNOWN;
    static const char *const frame_rates[] = {"25", "30000/1001", "24000/1001"};

    // The prefix is cut off, so "pal-dvd" continues as "dvd" with norm PAL. A given prefix also
    // skips the look into the input files.
    if (!strncmp(arg, "pal-", 4))
    {
        norm = PAL;
        arg += 4;
    }
    else if (!strncmp(arg, "ntsc-", 5))
    {
        norm = NTSC;
        arg += 5;
    }
    else if (!strncmp(arg, "film-", 5))
    {
        norm = FILM;
        arg += 5;
    }
    else
    {
        // try to determine PAL/NTSC by peeking in the input files
        if (ctx->nb_input_files)
        {
            for (int j = 0; j < ctx->nb_input_files; j++)
            {
                for (unsigned i = 0; i < ctx->input_files[j]->nb_streams; i++)
                {
                    AVStream *st = ctx->input_files[j]->ctx->streams[i];
                    int64_t fr;
                    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                        continue;
                    // Rates are compared as whole thousandths. A time base of 1/25 gives 25000,
                    // 1001/30000 gives 29970 and 1001/24000 gives 23976, each rounded down. A
                    // finer clock such as 1/90000 gives 90000000 and decides nothing, so the
                    // search goes on to the next stream.
                    fr = st->time_base.den * 1000LL / st->time_base.num;
                    if (fr == 25000)
                    {
                        norm = PAL;
                        break;
                    }
                    else if ((fr == 29970) || (fr == 23976))
                    {
                        // Film rate counts as NTSC here, so the output gets 30000/1001. FILM is
                        // chosen only by the "film-" prefix.
                        norm = NTSC;
                        break;
                    }
                }
                // The inner break leaves only the stream loop; this one ends the search at the
                // first input that settled the norm.
                if (norm != UNKNOWN)
                    break;
            }
        }
        if (norm != UNKNOWN)
            av_log(nullptr, AV_LOG_INFO, "Assuming %s for target.\n", norm == PAL ? "PAL" : "NTSC");
    }

    if (norm == UNKNOWN)
    {
        av_log(nullptr, AV_LOG_FATAL,
               "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n");
        av_log(nullptr, AV_LOG_FATAL,
               "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n");
        av_log(nullptr, AV_LOG_FATAL, "or set a framerate with \"-r xxx\".\n");
        end_run(ctx, 1);
    }

    if (!strcmp(arg, "vcd"))
    {
        // Two kinds of settings are mixed in each target. parse_option and the alias handlers
        // write to this file's options, whereas opt_default writes to the dictionaries in ctx,
        // which are copied to the file's group at the end. The preload of this target comes to
        // (36000 + 3600) / 90000 = 0.44 seconds.
        opt_video_codec(ctx, o, "vcodec", "mpeg1video");
        opt_audio_codec(ctx, o, "vcodec", "mp2");
        parse_option(ctx, o, "f", "vcd", engine_options);
        parse_option(ctx, o, "s", norm == PAL ? "352x288" : "352x240", engine_options);
        parse_option(ctx, o, "r", frame_rates[norm], engine_options);
        opt_default(ctx, nullptr, "g", norm == PAL ? "15" : "18");
        opt_default(ctx, nullptr, "b:v", "1150000");
        opt_default(ctx, nullptr, "maxrate:v", "1150000");
        opt_default(ctx, nullptr, "minrate:v", "1150000");
        opt_default(ctx, nullptr, "bufsize:v", "327680");
        opt_default(ctx, nullptr, "b:a", "224000");
        parse_option(ctx, o, "ar", "44100", engine_options);
        parse_option(ctx, o, "ac", "2", engine_options);
        opt_default(ctx, nullptr, "packetsize", "2324");
        opt_default(ctx, nullptr, "muxrate", "1411200");
        // clock ticks of 90 kHz: 36000 plus three packets of 1200
        o->mux_preload = (36000 + 3 * 1200) / 90000.0f;
    }
    else if (!strcmp(arg, "svcd"))
    {
        opt_video_codec(ctx, o, "vcodec", "mpeg2video");
        opt_audio_codec(ctx, o, "acodec", "mp2");
        parse_option(ctx, o, "f", "svcd", engine_options);
        parse_option(ctx, o, "s", norm == PAL ? "480x576" : "480x480", engine_options);
        parse_option(ctx, o, "r", frame_rates[norm], engine_options);
        parse_option(ctx, o, "pix_fmt", "yuv420p", engine_options);
        opt_default(ctx, nullptr, "g", norm == PAL ? "15" : "18");
        opt_default(ctx, nullptr, "b:v", "2040000");
        opt_default(ctx, nullptr, "maxrate:v", "2516000");
        opt_default(ctx, nullptr, "minrate:v", "0");
        opt_default(ctx, nullptr, "bufsize:v", "1835008");
        opt_default(ctx, nullptr, "scan_offset", "1");
        opt_default(ctx, nullptr, "b:a", "224000");
        parse_option(ctx, o, "ar", "44100", engine_options);
        opt_default(ctx, nullptr, "packetsize", "2324");
    }
    else if (!strcmp(arg, "dvd"))
    {
        opt_video_codec(ctx, o, "vcodec", "mpeg2video");
        opt_audio_codec(ctx, o, "vcodec", "ac3");
        parse_option(ctx, o, "f", "dvd", engine_options);
        parse_option(ctx, o, "s", norm == PAL ? "720x576" : "720x480", engine_options);
        parse_option(ctx, o, "r", frame_rates[norm], engine_options);
        parse_option(ctx, o, "pix_fmt", "yuv420p", engine_options);
        opt_default(ctx, nullptr, "g", norm == PAL ? "15" : "18");
        opt_default(ctx, nullptr, "b:v", "6000000");
        opt_default(ctx, nullptr, "maxrate:v", "9000000");
        opt_default(ctx, nullptr, "minrate:v", "0");
        opt_default(ctx, nullptr, "bufsize:v", "1835008");
        opt_default(ctx, nullptr, "packetsize", "2048");
        opt_default(ctx, nullptr, "muxrate", "10080000");
        opt_default(ctx, nullptr, "b:a", "448000");
        parse_option(ctx, o, "ar", "48000", engine_options);
    }
    else if (!strncmp(arg, "dv", 2))
    {
        // Matches on the first two letters, so "dv50" arrives here as well. The exact test for
        // "dvd" has to stay in front of it, because that name begins with "dv" too.
        parse_option(ctx, o, "f", "dv", engine_options);
        parse_option(ctx, o, "s", norm == PAL ? "720x576" : "720x480", engine_options);
        // "dv50" gets yuv422p under each norm, while plain "dv" gets yuv420p for PAL and yuv411p
        // otherwise.
        parse_option(ctx, o, "pix_fmt",
                     !strncmp(arg, "dv50", 4) ? "yuv422p"
                     : norm == PAL            ? "yuv420p"
                                              : "yuv411p",
                     engine_options);
        parse_option(ctx, o, "r", frame_rates[norm], engine_options);
        parse_option(ctx, o, "ar", "48000", engine_options);
        parse_option(ctx, o, "ac", "2", engine_options);
    }
    else
    {
        av_log(nullptr, AV_LOG_ERROR, "Unknown target: %s\n", arg);
        return AVERROR(EINVAL);
    }

    // The values set through opt_default reach this file only by this copy. AV_DICT_DONT_OVERWRITE
    // keeps keys the group already has, so "-b:v 4M" ahead of "-target dvd" stays at 4M and is not
    // replaced by 6000000.
    av_dict_copy(&o->g->codec_opts, ctx->codec_opts, AV_DICT_DONT_OVERWRITE);
    av_dict_copy(&o->g->format_opts, ctx->format_opts, AV_DICT_DONT_OVERWRITE);
    return 0;
}

int opt_preset(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg)
{
    FileOptions *o = (FileOptions *)optctx;
    FILE *f = nullptr;
    char filename[1000], line[1000], tmp_line[1000];
    const char *codec_name = nullptr;

    // The first letter of the option becomes a one-letter stream specifier: -vpre looks for a
    // codec given for "v", -apre for "a". The codec name found narrows the search for the preset
    // file and stays null if none was given, so -vcodec should come before -vpre on the command
    // line.
    tmp_line[0] = *opt;
    tmp_line[1] = 0;
    MATCH_PER_TYPE_OPT(codec_names, str, codec_name, tmp_line);

    // For -fpre, where the first letter is "f", the argument is passed on as a file name and not
    // as a preset name to be searched for.
    if (!(f = get_preset_file(filename, sizeof(filename), arg, *opt == 'f', codec_name)))
    {
        if (!strncmp(arg, "libx264-lossless", strlen("libx264-lossless")))
            av_log(nullptr, AV_LOG_FATAL, "Please use -preset <speed> -qp 0\n");
        else
            av_log(nullptr, AV_LOG_FATAL, "File for preset '%s' not found\n", arg);
        end_run(ctx, 1);
    }

    while (fgets(line, sizeof(line), f))
    {
        char *key = tmp_line, *value, *endptr;
        // A length of 0 up to one of these characters means that the line is empty or starts with
        // "#". A "#" further along is part of the value.
        if (strcspn(line, "#\n\r") == 0)
            continue;
        // The line is split in a copy, since av_strtok writes terminators into its text; line
        // itself stays whole for the error messages. "b=100k" gives the key "b" and the value
        // "100k", and only the first "=" separates, so a value may contain others.
        av_strlcpy(tmp_line, line, sizeof(tmp_line));
        if (!av_strtok(key, "=", &value) || !av_strtok(value, "\r\n", &endptr))
        {
            av_log(nullptr, AV_LOG_FATAL, "%s: Invalid syntax: '%s'\n", filename, line);
            fclose(f);
            end_run(ctx, 1);
        }
        av_log(nullptr, AV_LOG_DEBUG, "ffpreset[%s]: set '%s' = '%s'\n", filename, key, value);

        // The codec keys are engine options that the library dictionaries do not know, so they go
        // through the alias handlers. Other keys are handed to the libraries by opt_default_file,
        // which keeps a preset from affecting other files of the same run.
        if (!strcmp(key, "acodec"))
            opt_audio_codec(ctx, o, key, value);
        else if (!strcmp(key, "vcodec"))
            opt_video_codec(ctx, o, key, value);
        else if (!strcmp(key, "scodec"))
            opt_subtitle_codec(ctx, o, key, value);
        else if (!strcmp(key, "dcodec"))
            opt_data_codec(ctx, o, key, value);
        else if (opt_default_file(ctx, o, key, value) < 0)
        {
            av_log(nullptr, AV_LOG_FATAL,
                   "%s: Invalid option or argument: '%s', parsed as '%s' = '%s'\n", filename, line,
                   key, value);
            // end_run does not come back, so the file has to be closed before it; the fclose at
            // the end is not reached on this path.
            fclose(f);
            end_run(ctx, 1);
        }
    }
    fclose(f);
    return 0;
}

char *get_line(TranscodeContext *ctx, AVIOContext *s)
{
    AVIOContext *line;
    uint8_t *buf;
    char c;
    if (avio_open_dyn_buf(&line) < 0)
        fatal(ctx, "Could not alloc buffer for reading preset.\n");
    // avio_r8 returns 0 at the end of the data, so the loop ends at a newline, a zero byte or the
    // end of the stream. The caller gets an empty string both for an empty line and at the end,
    // and has to ask the stream itself which it was.
    while ((c = avio_r8(s)) && c != '\n')
        avio_w8(line, c);
    // The dynamic buffer does not end in a terminator by itself. The finished buffer belongs to
    // the caller, who releases it with av_free.
    avio_w8(line, 0);
    avio_close_dyn_buf(line, &buf);
    return (char *)buf;
}

int get_preset_file_2(const char *preset_name, const char *codec_name, AVIOContext **s)
{
    int i, ret = -1;
    char filename[1000];
    // The order is the priority: the environment folder, then the home folder, then the built-in
    // data folder. An unset variable gives a null entry, which the loop passes over.
    const char *base[3] = {getenv("AVCONV_DATADIR"), getenv("HOME"), VT_ENGINE_DATADIR};

    for (i = 0; i < (int)FF_ARRAY_ELEMS(base) && ret < 0; i++)
    {
        if (!base[i])
            continue;
        if (codec_name)
        {
            // Only the home folder, at index 1, gets the "/.avconv" part. With HOME=/home/u, codec
            // "libx264" and preset "fast" the first try is /home/u/.avconv/libx264-fast.avpreset
            // and the second /home/u/.avconv/fast.avpreset.
            snprintf(filename, sizeof(filename), "%s%s/%s-%s.avpreset", base[i],
                     i != 1 ? "" : "/.avconv", codec_name, preset_name);
            ret = avio_open2(s, filename, AVIO_FLAG_READ, nullptr, nullptr);
        }
        // ret is negative on entry to each round, so the general name is tried both when the
        // codec's own file is absent and when no codec name was given. A codec's own file
        // therefore wins only within one folder: a general one in an earlier folder is found
        // first.
        if (ret < 0)
        {
            snprintf(filename, sizeof(filename), "%s%s/%s.avpreset", base[i],
                     i != 1 ? "" : "/.avconv", preset_name);
            ret = avio_open2(s, filename, AVIO_FLAG_READ, nullptr, nullptr);
        }
    }
    // The stream behind s is open, and the caller's to close, only if this is not negative. After
    // a failed search it is the error of the last attempt, or -1 if there was none.
    return ret;
}

// ---- the option table ---------------------------------------------------------
// clang-format off
const OptionDef engine_options[] = {
    // information options
    { "L",           OPT_EXIT, 0, show_license,     "show license" },
    { "h",           OPT_EXIT, 0, show_help,        "show help", "topic" },
    { "?",           OPT_EXIT, 0, show_help,        "show help", "topic" },
    { "help",        OPT_EXIT, 0, show_help,        "show help", "topic" },
    { "-help",       OPT_EXIT, 0, show_help,        "show help", "topic" },
    { "version",     OPT_EXIT, 0, show_version,     "show version" },
    { "buildconf",   OPT_EXIT, 0, show_buildconf,   "show build configuration" },
    { "formats",     OPT_EXIT, 0, show_formats,     "show available formats" },
    { "muxers",      OPT_EXIT, 0, show_muxers,      "show available muxers" },
    { "demuxers",    OPT_EXIT, 0, show_demuxers,    "show available demuxers" },
    { "devices",     OPT_EXIT, 0, show_devices,     "show available devices" },
    { "codecs",      OPT_EXIT, 0, show_codecs,      "show available codecs" },
    { "decoders",    OPT_EXIT, 0, show_decoders,    "show available decoders" },
    { "encoders",    OPT_EXIT, 0, show_encoders,    "show available encoders" },
    { "bsfs",        OPT_EXIT, 0, show_bsfs,        "show available bit stream filters" },
    { "protocols",   OPT_EXIT, 0, show_protocols,   "show available protocols" },
    { "filters",     OPT_EXIT, 0, show_filters,     "show available filters" },
    { "pix_fmts",    OPT_EXIT, 0, show_pix_fmts,    "show available pixel formats" },
    { "layouts",     OPT_EXIT, 0, show_layouts,     "show standard channel layouts" },
    { "sample_fmts", OPT_EXIT, 0, show_sample_fmts, "show available audio sample formats" },
    { "colors",      OPT_EXIT, 0, show_colors,      "show available color names" },
    { "loglevel",    HAS_ARG,  0, opt_loglevel,     "set logging level", "loglevel" },
    { "v",           HAS_ARG,  0, opt_loglevel,     "set logging level", "loglevel" },
    { "report",      0,        0, opt_report,       "generate a report" },
    { "max_alloc",   HAS_ARG,  0, opt_max_alloc,    "set maximum size of a single allocated block", "bytes" },
    { "cpuflags",    HAS_ARG | OPT_EXPERT, 0, opt_cpuflags, "force specific cpu flags", "flags" },
    { "sources",     OPT_EXIT | HAS_ARG, 0, show_sources, "list sources of the input device", "device" },
    { "sinks",       OPT_EXIT | HAS_ARG, 0, show_sinks,   "list sinks of the output device", "device" },

    // per-file and global options
    { "f",              HAS_ARG | OPT_STRING | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(format), nullptr,
        "force format", "fmt" },
    { "y",              OPT_BOOL, ROFF(file_overwrite), nullptr, "overwrite output files" },
    { "n",              OPT_BOOL, ROFF(no_file_overwrite), nullptr, "never overwrite output files" },
    { "ignore_unknown", OPT_BOOL, ROFF(ignore_unknown_streams), nullptr,
        "Ignore unknown stream types" },
    { "copy_unknown",   OPT_BOOL | OPT_EXPERT, ROFF(copy_unknown_streams), nullptr,
        "Copy unknown stream types" },
    { "c",              HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(codec_names), nullptr,
        "codec name", "codec" },
    { "codec",          HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(codec_names), nullptr,
        "codec name", "codec" },
    { "pre",            HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(presets), nullptr,
        "preset name", "preset" },
    { "map",            HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_map,
        "set input stream mapping", "[-]input_file_id[:stream_specifier][,sync_file_id[:stream_specifier]]" },
    { "map_channel",    HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_map_channel,
        "map an audio channel from one stream to another", "file.stream.channel[:syncfile.syncstream]" },
    { "map_metadata",   HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(metadata_map), nullptr,
        "set metadata information of outfile from infile", "outfile[,metadata]:infile[,metadata]" },
    { "map_chapters",   HAS_ARG | OPT_INT | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, OFFSET(chapters_input_file), nullptr,
        "set chapters mapping", "input_file_index" },
    { "t",              HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(recording_time), nullptr,
        "record or transcode \"duration\" seconds of audio/video", "duration" },
    { "to",             HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(stop_time), nullptr,
        "record or transcode stop time", "time_stop" },
    { "fs",             HAS_ARG | OPT_INT64 | OPT_OFFSET | OPT_OUTPUT, OFFSET(limit_filesize), nullptr,
        "set the limit file size in bytes", "limit_size" },
    { "ss",             HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(start_time), nullptr,
        "set the start time offset", "time_off" },
    { "sseof",          HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT, OFFSET(start_time_eof), nullptr,
        "set the start time offset relative to EOF", "time_off" },
    { "seek_timestamp", HAS_ARG | OPT_INT | OPT_OFFSET | OPT_INPUT, OFFSET(seek_timestamp), nullptr,
        "enable/disable seeking by timestamp with -ss" },
    { "accurate_seek",  OPT_BOOL | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, OFFSET(accurate_seek), nullptr,
        "enable/disable accurate seeking with -ss" },
    { "itsoffset",      HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, OFFSET(input_ts_offset), nullptr,
        "set the input ts offset", "time_off" },
    { "itsscale",       HAS_ARG | OPT_DOUBLE | OPT_SPEC | OPT_EXPERT | OPT_INPUT, OFFSET(ts_scale), nullptr,
        "set the input ts scale", "scale" },
    { "timestamp",      HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_recording_timestamp,
        "set the recording timestamp ('now' to set the current time)", "time" },
    { "metadata",       HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(metadata), nullptr,
        "add metadata", "string=string" },
    { "program",        HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(program), nullptr,
        "add program with specified streams", "title=string:st=number..." },
    { "dframes",        HAS_ARG | OPT_PERFILE | OPT_EXPERT | OPT_OUTPUT, 0, opt_data_frames,
        "set the number of data frames to output", "number" },
    { "benchmark",      OPT_BOOL | OPT_EXPERT, ROFF(do_benchmark), nullptr,
        "add timings for benchmarking" },
    { "benchmark_all",  OPT_BOOL | OPT_EXPERT, ROFF(do_benchmark_all), nullptr,
        "add timings for each task" },
    { "progress",       HAS_ARG | OPT_EXPERT, 0, opt_progress,
        "write program-readable progress information", "url" },
    { "stdin",          OPT_BOOL | OPT_EXPERT, ROFF(stdin_interaction), nullptr,
        "enable or disable interaction on standard input" },
    { "timelimit",      HAS_ARG | OPT_EXPERT, 0, opt_timelimit,
        "set max runtime in seconds in CPU user time", "limit" },
    { "dump",           OPT_BOOL | OPT_EXPERT, ROFF(do_pkt_dump), nullptr,
        "dump each input packet" },
    { "hex",            OPT_BOOL | OPT_EXPERT, ROFF(do_hex_dump), nullptr,
        "when dumping packets, also dump the payload" },
    { "re",             OPT_BOOL | OPT_EXPERT | OPT_OFFSET | OPT_INPUT, OFFSET(rate_emu), nullptr,
        "read input at native frame rate" },
    { "target",         HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_target,
        "specify target file type (\"vcd\", \"svcd\", \"dvd\", \"dv\" or \"dv50\" "
        "with optional prefixes \"pal-\", \"ntsc-\" or \"film-\")", "type" },
    { "vsync",          HAS_ARG | OPT_EXPERT, 0, opt_vsync, "video sync method", "" },
    { "frame_drop_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, ROFF(frame_drop_threshold), nullptr,
        "frame drop threshold", "" },
    { "async",          HAS_ARG | OPT_INT | OPT_EXPERT, ROFF(audio_sync_method), nullptr,
        "audio sync method", "" },
    { "adrift_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, ROFF(audio_drift_threshold), nullptr,
        "audio drift threshold", "threshold" },
    { "copyts",         OPT_BOOL | OPT_EXPERT, ROFF(copy_ts), nullptr, "copy timestamps" },
    { "start_at_zero",  OPT_BOOL | OPT_EXPERT, ROFF(start_at_zero), nullptr,
        "shift input timestamps to start at 0 when using copyts" },
    { "copytb",         HAS_ARG | OPT_INT | OPT_EXPERT, ROFF(copy_tb), nullptr,
        "copy input stream time base when stream copying", "mode" },
    { "shortest",       OPT_BOOL | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, OFFSET(shortest), nullptr,
        "finish encoding within shortest input" },
    { "bitexact",       OPT_BOOL | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT | OPT_INPUT, OFFSET(bitexact), nullptr,
        "bitexact mode" },
    { "apad",           OPT_STRING | HAS_ARG | OPT_SPEC | OPT_OUTPUT, OFFSET(apad), nullptr,
        "audio pad", "" },
    { "dts_delta_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, ROFF(dts_delta_threshold), nullptr,
        "timestamp discontinuity delta threshold", "threshold" },
    { "dts_error_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, ROFF(dts_error_threshold), nullptr,
        "timestamp error delta threshold", "threshold" },
    { "xerror",         OPT_BOOL | OPT_EXPERT, ROFF(exit_on_error), nullptr, "exit on error" },
    { "abort_on",       HAS_ARG | OPT_EXPERT, 0, opt_abort_on, "abort on the specified condition flags", "flags" },
    { "copyinkf",       OPT_BOOL | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(copy_initial_nonkeyframes), nullptr,
        "copy initial non-keyframes" },
    { "copypriorss",    OPT_INT | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(copy_prior_start), nullptr,
        "copy or discard frames before start time" },
    { "frames",         OPT_INT64 | HAS_ARG | OPT_SPEC | OPT_OUTPUT, OFFSET(max_frames), nullptr,
        "set the number of frames to output", "number" },
    { "tag",            OPT_STRING | HAS_ARG | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT | OPT_INPUT, OFFSET(codec_tags), nullptr,
        "force codec tag/fourcc", "fourcc/tag" },
    { "q",              HAS_ARG | OPT_EXPERT | OPT_DOUBLE | OPT_SPEC | OPT_OUTPUT, OFFSET(qscale), nullptr,
        "use fixed quality scale (VBR)", "q" },
    { "qscale",         HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_qscale,
        "use fixed quality scale (VBR)", "q" },
    { "profile",        HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_profile,
        "set profile", "profile" },
    { "filter",         HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(filters), nullptr,
        "set stream filtergraph", "filter_graph" },
    { "filter_threads", HAS_ARG | OPT_INT, ROFF(filter_nbthreads), nullptr,
        "number of non-complex filter threads" },
    { "filter_script",  HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(filter_scripts), nullptr,
        "read stream filtergraph description from a file", "filename" },
    { "reinit_filter",  HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT, OFFSET(reinit_filters), nullptr,
        "reinit filtergraph on input parameter changes", "" },
    { "filter_complex", HAS_ARG | OPT_EXPERT, 0, opt_filter_complex,
        "create a complex filtergraph", "graph_description" },
    { "filter_complex_threads", HAS_ARG | OPT_INT, ROFF(filter_complex_nbthreads), nullptr,
        "number of threads for -filter_complex" },
    { "lavfi",          HAS_ARG | OPT_EXPERT, 0, opt_filter_complex,
        "create a complex filtergraph", "graph_description" },
    { "filter_complex_script", HAS_ARG | OPT_EXPERT, 0, opt_filter_complex_script,
        "read complex filtergraph description from a file", "filename" },
    { "stats",          OPT_BOOL, ROFF(print_stats), nullptr, "print progress report during encoding", },
    { "attach",         HAS_ARG | OPT_PERFILE | OPT_EXPERT | OPT_OUTPUT, 0, opt_attach,
        "add an attachment to the output file", "filename" },
    { "dump_attachment", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_EXPERT | OPT_INPUT, OFFSET(dump_attachment), nullptr,
        "extract an attachment into a file", "filename" },
    { "stream_loop",    OPT_INT | HAS_ARG | OPT_EXPERT | OPT_INPUT | OPT_OFFSET, OFFSET(loop), nullptr,
        "set number of times input stream shall be looped", "loop count" },
    { "debug_ts",       OPT_BOOL | OPT_EXPERT, ROFF(debug_ts), nullptr, "print timestamp debugging info" },
    { "max_error_rate", HAS_ARG | OPT_FLOAT, ROFF(max_error_rate), nullptr,
        "ratio of errors (0.0: no errors, 1.0: 100% errors) above which ffmpeg returns an error instead of success.",
        "maximum error rate" },
    { "discard",        OPT_STRING | HAS_ARG | OPT_SPEC | OPT_INPUT, OFFSET(discard), nullptr, "discard", "" },
    { "disposition",    OPT_STRING | HAS_ARG | OPT_SPEC | OPT_OUTPUT, OFFSET(disposition), nullptr,
        "disposition", "" },
    { "thread_queue_size", HAS_ARG | OPT_INT | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, OFFSET(thread_queue_size), nullptr,
        "set the maximum number of queued packets from the demuxer" },
    { "find_stream_info", OPT_BOOL | OPT_PERFILE | OPT_INPUT | OPT_EXPERT, ROFF(find_stream_info), nullptr,
        "read and decode the streams to fill missing information with heuristics" },

    // video options
    { "vframes",        OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_video_frames,
        "set the number of video frames to output", "number" },
    { "r",              OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(frame_rates), nullptr,
        "set frame rate (Hz value, fraction or abbreviation)", "rate" },
    { "s",              OPT_VIDEO | OPT_SUBTITLE | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(frame_sizes), nullptr,
        "set frame size (WxH or abbreviation)", "size" },
    { "aspect",         OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(frame_aspect_ratios), nullptr,
        "set aspect ratio (4:3, 16:9 or 1.3333, 1.7777)", "aspect" },
    { "pix_fmt",        OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(frame_pix_fmts), nullptr,
        "set pixel format", "format" },
    { "bits_per_raw_sample", OPT_VIDEO | OPT_INT | HAS_ARG, ROFF(frame_bits_per_raw_sample), nullptr,
        "set the number of bits per raw sample", "number" },
    { "intra",          OPT_VIDEO | OPT_BOOL | OPT_EXPERT, ROFF(intra_only), nullptr,
        "deprecated use -g 1" },
    { "vn",             OPT_VIDEO | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(video_disable), nullptr,
        "disable video" },
    { "rc_override",    OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(rc_overrides), nullptr,
        "rate control override for specific intervals", "override" },
    { "vcodec",         OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, 0, opt_video_codec,
        "force video codec ('copy' to copy stream)", "codec" },
    { "sameq",          OPT_VIDEO | OPT_EXPERT, 0, opt_sameq, "Removed" },
    { "same_quant",     OPT_VIDEO | OPT_EXPERT, 0, opt_sameq, "Removed" },
    { "timecode",       OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_timecode,
        "set initial TimeCode value.", "hh:mm:ss[:;.]ff" },
    { "pass",           OPT_VIDEO | HAS_ARG | OPT_SPEC | OPT_INT | OPT_OUTPUT, OFFSET(passes), nullptr,
        "select the pass number (1 to 3)", "n" },
    { "passlogfile",    OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(passlogfiles), nullptr,
        "select two pass log file name prefix", "prefix" },
    { "deinterlace",    OPT_VIDEO | OPT_BOOL | OPT_EXPERT, ROFF(do_deinterlace), nullptr,
        "this option is deprecated, use the yadif filter instead" },
    { "psnr",           OPT_VIDEO | OPT_BOOL | OPT_EXPERT, ROFF(do_psnr), nullptr,
        "calculate PSNR of compressed frames" },
    { "vstats",         OPT_VIDEO | OPT_EXPERT, 0, opt_vstats, "dump video coding statistics to file" },
    { "vstats_file",    OPT_VIDEO | HAS_ARG | OPT_EXPERT, 0, opt_vstats_file,
        "dump video coding statistics to file", "file" },
    { "vstats_version", OPT_VIDEO | OPT_INT | HAS_ARG | OPT_EXPERT, ROFF(vstats_version), nullptr,
        "Version of the vstats format to use." },
    { "vf",             OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_video_filters,
        "set video filters", "filter_graph" },
    { "intra_matrix",   OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(intra_matrices), nullptr,
        "specify intra matrix coeffs", "matrix" },
    { "inter_matrix",   OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(inter_matrices), nullptr,
        "specify inter matrix coeffs", "matrix" },
    { "chroma_intra_matrix", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, OFFSET(chroma_intra_matrices), nullptr,
        "specify intra matrix coeffs", "matrix" },
    { "top",            OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(top_field_first), nullptr,
        "top=1/bottom=0/auto=-1 field first", "" },
    { "vtag",           OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, 0, opt_old2new,
        "force video tag/fourcc", "fourcc/tag" },
    { "qphist",         OPT_VIDEO | OPT_BOOL | OPT_EXPERT, ROFF(qp_hist), nullptr, "show QP histogram" },
    { "force_fps",      OPT_VIDEO | OPT_BOOL | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(force_fps), nullptr,
        "force the selected framerate, disable the best supported framerate selection" },
    { "streamid",       OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_streamid,
        "set the value of an outfile streamid", "streamIndex:value" },
    { "force_key_frames", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(forced_key_frames), nullptr,
        "force key frames at specified timestamps", "timestamps" },
    { "ab",             OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_bitrate,
        "audio bitrate (please use -b:a)", "bitrate" },
    { "b",              OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_bitrate,
        "video bitrate (please use -b:v)", "bitrate" },
    { "hwaccel",        OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_INPUT, OFFSET(hwaccels), nullptr,
        "use HW accelerated decoding", "hwaccel name" },
    { "hwaccel_device", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_INPUT, OFFSET(hwaccel_devices), nullptr,
        "select a device for HW acceleration", "devicename" },
    { "hwaccel_output_format", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_INPUT, OFFSET(hwaccel_output_formats), nullptr,
        "select output format used with HW accelerated decoding", "format" },
    { "hwaccels",       OPT_EXIT, 0, show_hwaccels, "show available HW acceleration methods" },
    { "autorotate",     HAS_ARG | OPT_BOOL | OPT_SPEC | OPT_EXPERT | OPT_INPUT, OFFSET(autorotate), nullptr,
        "automatically insert correct rotate filters" },

    // audio options
    { "aframes",        OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_audio_frames,
        "set the number of audio frames to output", "number" },
    { "aq",             OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_audio_qscale,
        "set audio quality (codec-specific)", "quality", },
    { "ar",             OPT_AUDIO | HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(audio_sample_rate), nullptr,
        "set audio sampling rate (in Hz)", "rate" },
    { "ac",             OPT_AUDIO | HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, OFFSET(audio_channels), nullptr,
        "set number of audio channels", "channels" },
    { "an",             OPT_AUDIO | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(audio_disable), nullptr,
        "disable audio" },
    { "acodec",         OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, 0, opt_audio_codec,
        "force audio codec ('copy' to copy stream)", "codec" },
    { "atag",           OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_old2new,
        "force audio tag/fourcc", "fourcc/tag" },
    { "vol",            OPT_AUDIO | HAS_ARG | OPT_INT, ROFF(audio_volume), nullptr,
        "change audio volume (256=normal)" , "volume" },
    { "sample_fmt",     OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_STRING | OPT_INPUT | OPT_OUTPUT, OFFSET(sample_fmts), nullptr,
        "set sample format", "format" },
    { "channel_layout", OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, 0, opt_channel_layout,
        "set channel layout", "layout" },
    { "af",             OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, 0, opt_audio_filters,
        "set audio filters", "filter_graph" },
    { "guess_layout_max", OPT_AUDIO | HAS_ARG | OPT_INT | OPT_SPEC | OPT_EXPERT | OPT_INPUT, OFFSET(guess_layout_max), nullptr,
        "set the maximum number of channels to try to guess the channel layout" },

    // subtitle options
    { "sn",             OPT_SUBTITLE | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(subtitle_disable), nullptr,
        "disable subtitle" },
    { "scodec",         OPT_SUBTITLE | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, 0, opt_subtitle_codec,
        "force subtitle codec ('copy' to copy stream)", "codec" },
    { "stag",           OPT_SUBTITLE | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_old2new,
        "force subtitle tag/fourcc", "fourcc/tag" },
    { "fix_sub_duration", OPT_BOOL | OPT_EXPERT | OPT_SUBTITLE | OPT_SPEC | OPT_INPUT, OFFSET(fix_sub_duration), nullptr,
        "fix subtitles duration" },
    { "canvas_size",    OPT_SUBTITLE | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT, OFFSET(canvas_sizes), nullptr,
        "set canvas size (WxH or abbreviation)", "size" },

    // grab options
    { "vc",             HAS_ARG | OPT_EXPERT | OPT_VIDEO, 0, opt_video_channel,
        "deprecated, use -channel", "channel" },
    { "tvstd",          HAS_ARG | OPT_EXPERT | OPT_VIDEO, 0, opt_video_standard,
        "deprecated, use -standard", "standard" },
    { "isync",          OPT_BOOL | OPT_EXPERT, ROFF(input_sync), nullptr, "this option is deprecated and does nothing", "" },

    // muxer options
    { "muxdelay",       OPT_FLOAT | HAS_ARG | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, OFFSET(mux_max_delay), nullptr,
        "set the maximum demux-decode delay", "seconds" },
    { "muxpreload",     OPT_FLOAT | HAS_ARG | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, OFFSET(mux_preload), nullptr,
        "set the initial demux-decode delay", "seconds" },
    { "sdp_file",       HAS_ARG | OPT_EXPERT | OPT_OUTPUT, 0, opt_sdp_file,
        "specify a file in which to print sdp information", "file" },
    { "time_base",      HAS_ARG | OPT_STRING | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(time_bases), nullptr,
        "set the desired time base hint for output stream (1:24, 1:48000 or 0.04166, 2.0833e-5)", "ratio" },
    { "enc_time_base",  HAS_ARG | OPT_STRING | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, OFFSET(enc_time_bases), nullptr,
        "set the desired time base for the encoder (1:24, 1:48000 or 0.04166, 2.0833e-5). "
        "two special values are defined - "
        "0 = use frame rate (video) or sample rate (audio),"
        "-1 = match source time base", "ratio" },
    { "bsf",            HAS_ARG | OPT_STRING | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT, OFFSET(bitstream_filters), nullptr,
        "A comma-separated list of bitstream filters", "bitstream_filters" },
    { "absf",           HAS_ARG | OPT_AUDIO | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_old2new,
        "deprecated", "audio bitstream_filters" },
    { "vbsf",           OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_old2new,
        "deprecated", "video bitstream_filters" },
    { "apre",           HAS_ARG | OPT_AUDIO | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_preset,
        "set the audio options to the indicated preset", "preset" },
    { "vpre",           OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_preset,
        "set the video options to the indicated preset", "preset" },
    { "spre",           HAS_ARG | OPT_SUBTITLE | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_preset,
        "set the subtitle options to the indicated preset", "preset" },
    { "fpre",           HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, 0, opt_preset,
        "set options from indicated preset file", "filename" },
    { "max_muxing_queue_size", HAS_ARG | OPT_INT | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT, OFFSET(max_muxing_queue_size), nullptr,
        "maximum number of packets that can be buffered while waiting for all streams to initialize", "packets" },

    // data codec support
    { "dcodec",         HAS_ARG | OPT_DATA | OPT_PERFILE | OPT_EXPERT | OPT_INPUT | OPT_OUTPUT, 0, opt_data_codec,
        "force data codec ('copy' to copy stream)", "codec" },
    { "dn",             OPT_BOOL | OPT_VIDEO | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, OFFSET(data_disable), nullptr,
        "disable data" },

    { "init_hw_device", HAS_ARG | OPT_EXPERT, 0, opt_init_hw_device,
        "initialise hardware device", "args" },
    { "filter_hw_device", HAS_ARG | OPT_EXPERT, 0, opt_filter_hw_device,
        "set hardware device used when filtering", "device" },

    { nullptr, },
};
// clang-format on

int engine_option_count()
{
    // Counts up to the closing row with the null name. uninit_options relies on the same end mark,
    // so new rows have to go in front of it.
    int n = 0;
    while (engine_options[n].name)
        n++;
    return n;
}

// ---- parsing driver --------------------------------------------------------------
enum OptGroup
{
    GROUP_OUTFILE,
    GROUP_INFILE,
};

// The order has to follow OptGroup, since ffmpeg_parse_options picks the lists by those values.
// Inputs are introduced by "-i"; an output has no separator, so a bare argument closes its group.
// The flag in each row says which side its options must be allowed on.
static const OptionGroupDef groups[] = {
    {"output url", nullptr, OPT_OUTPUT},
    {"input url", "i", OPT_INPUT},
};

void show_usage(void)
{
    av_log(nullptr, AV_LOG_INFO, "Hyper fast Audio and Video encoder\n");
    av_log(nullptr, AV_LOG_INFO,
           "usage: %s [options] [[infile options] -i infile]... {[outfile options] outfile}...\n",
           "ffmpeg");
    av_log(nullptr, AV_LOG_INFO, "\n");
}

// FileOptions of a file being opened; released by the destructor on every path.
struct FileOptionsScope
{
    FileOptions o;
    // The fields are in their unset state before parsing starts, so the destructor can run even if
    // the first option already fails. The object owns raw arrays and must not be copied, or both
    // copies would free them.
    FileOptionsScope() { init_options(&o); }
    ~FileOptionsScope() { uninit_options(&o); }
};

static int open_files(TranscodeContext *ctx, OptionGroupList *l, const char *inout,
                      int (*open_file)(TranscodeContext *, FileOptions *, const char *))
{
    for (int i = 0; i < l->nb_groups; i++)
    {
        OptionGroup *g = &l->groups[i];
        // A new scope for each group keeps options apart: what was given for one file does not
        // carry over to the next. It is destroyed at the end of each round, on an early return and
        // while end_run unwinds, after open_file is done with it.
        FileOptionsScope scope;
        FileOptions *o = &scope.o;
        // Has to come before parse_optgroup, because handlers such as opt_bitrate write through
        // o->g. The group is only borrowed and belongs to the parse context.
        o->g = g;

        int ret = parse_optgroup(ctx, o, g);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing options for %s file %s.\n", inout, g->arg);
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Opening an %s file: %s.\n", inout, g->arg);
        // Serves inputs and outputs alike through the callback. Files are opened in command line
        // order, so the first input given becomes input 0, the number that -map refers to. The
        // first failure stops the loop, and files opened before it stay in ctx.
        ret = open_file(ctx, o, g->arg);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error opening %s file %s.\n", inout, g->arg);
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Successfully opened the file.\n");
    }
    return 0;
}

int ffmpeg_parse_options(TranscodeContext *ctx, int argc, char **argv)
{
    OptionParseContext *octx = (OptionParseContext *)av_mallocz(sizeof(*octx));
    char error[128];
    int ret;
    if (!octx)
        return AVERROR(ENOMEM);
    // While parsing runs, ctx knows the parse context. If end_run unwinds out of a handler, the
    // code after the fail label is not reached, and this pointer is then the remaining way to find
    // the memory.
    ctx->parse_state = octx;

    // split the commandline into an internal representation
    ret = split_commandline(ctx, octx, argc, argv, engine_options, groups, FF_ARRAY_ELEMS(groups));
    if (ret < 0)
    {
        // The message ends without a newline because the code after fail completes it with the
        // text of the error code.
        av_log(nullptr, AV_LOG_FATAL, "Error splitting the argument list: ");
        goto fail;
    }

    // apply global options
    ret = parse_optgroup(ctx, nullptr, &octx->global_opts);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Error parsing global options: ");
        goto fail;
    }

    // open input files
    ret = open_files(ctx, &octx->groups[GROUP_INFILE], "input", open_input_file);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Error opening input files: ");
        goto fail;
    }

    // create the complex filtergraphs
    for (int i = 0; i < ctx->nb_filtergraphs; i++)
    {
        // Runs between inputs and outputs. Graph descriptions can name input streams, which exist
        // by now, and the graph's outputs have to be known before an output file can ask for one
        // by link label.
        ret = init_complex_filtergraph(ctx, ctx->filtergraphs[i]);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_FATAL, "Error initializing complex filters.\n");
            goto fail;
        }
    }

    // open output files
    ret = open_files(ctx, &octx->groups[GROUP_OUTFILE], "output", open_output_file);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Error opening output files: ");
        goto fail;
    }

    // Can be done only after the last output is open, as any of them may still take a graph
    // output.
    check_filter_outputs(ctx);

fail:
    // Success and failure both pass here. The pointer in ctx is cleared before the memory is
    // freed, so a later clean-up does not meet a stale one. The option groups, with the
    // dictionaries that FileOptions borrowed, go away now, which is fine because the file scopes
    // have already ended.
    ctx->parse_state = nullptr;
    uninit_parse_context(ctx, octx);
    av_free(octx);
    if (ret < 0)
    {
        av_strerror(ret, error, sizeof(error));
        av_log(nullptr, AV_LOG_FATAL, "%s\n", error);
    }
    return ret;
}

void show_help_default(TranscodeContext *, const char *opt, const char *)
{
    // per-file options have at least one of those set
    const int per_file = OPT_SPEC | OPT_OFFSET | OPT_PERFILE;
    // "full" includes what "long" shows. An unknown word is reported, but the basic help is still
    // printed, and null or an empty string means the basic help without a message.
    int show_advanced = 0, show_avoptions = 0;

    if (opt && *opt)
    {
        if (!strcmp(opt, "long"))
            show_advanced = 1;
        else if (!strcmp(opt, "full"))
            show_advanced = show_avoptions = 1;
        else
            av_log(nullptr, AV_LOG_ERROR, "Unknown help option '%s'.\n", opt);
    }

    show_usage();

    printf("Getting help:\n"
           "    -h      -- print basic options\n"
           "    -h long -- print more options\n"
           "    -h full -- print all options (including all format and codec specific options, "
           "very long)\n"
           "    -h type=name -- print all options for the named "
           "decoder/encoder/demuxer/muxer/filter/bsf\n"
           "    See man %s for detailed description of the options.\n"
           "\n",
           "ffmpeg");

    // The three numbers are the flags a row must have, the flags it must not have, and a set of
    // which it needs at least one; 0 makes no demand. Here that selects the rows that print
    // something and exit.
    show_help_options(engine_options, "Print help / information / capabilities:", OPT_EXIT, 0, 0);
    show_help_options(engine_options,
                      "Global options (affect whole program instead of just one file:", 0,
                      per_file | OPT_EXIT | OPT_EXPERT, 0);
    // OPT_EXPERT moves from the refused flags to the required ones, so a row appears in either the
    // basic or the advanced list, not in both. The pairs below follow the same scheme.
    if (show_advanced)
        show_help_options(engine_options, "Advanced global options:", OPT_EXPERT,
                          per_file | OPT_EXIT, 0);

    // per_file is given as the last argument because a row has only one or two of those flags; as
    // required flags they would all have to be set and nothing would match. Media-specific rows
    // are left out, as they get their own sections.
    show_help_options(engine_options, "Per-file main options:", 0,
                      OPT_EXPERT | OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE | OPT_EXIT, per_file);
    if (show_advanced)
        show_help_options(engine_options, "Advanced per-file options:", OPT_EXPERT,
                          OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE, per_file);

    // No per-file demand here, so global video options such as -vstats are listed together with
    // per-stream ones such as -r.
    show_help_options(engine_options, "Video options:", OPT_VIDEO, OPT_EXPERT | OPT_AUDIO, 0);
    if (show_advanced)
        show_help_options(engine_options, "Advanced Video options:", OPT_EXPERT | OPT_VIDEO,
                          OPT_AUDIO, 0);

    show_help_options(engine_options, "Audio options:", OPT_AUDIO, OPT_EXPERT | OPT_VIDEO, 0);
    if (show_advanced)
        show_help_options(engine_options, "Advanced Audio options:", OPT_EXPERT | OPT_AUDIO,
                          OPT_VIDEO, 0);
    // Subtitle options are not split, so expert rows such as -stag already show in the basic help.
    show_help_options(engine_options, "Subtitle options:", OPT_SUBTITLE, 0, 0);
    printf("\n");

    if (show_avoptions)
    {
        // Codecs, formats and the scaler are filtered by encoding or decoding use. The resampler,
        // the filters and the bitstream filters describe their options by media type or purpose,
        // so they are given other flags.
        int flags = AV_OPT_FLAG_DECODING_PARAM | AV_OPT_FLAG_ENCODING_PARAM;
        show_help_children(avcodec_get_class(), flags);
        show_help_children(avformat_get_class(), flags);
        show_help_children(sws_get_class(), flags);
        show_help_children(swr_get_class(), AV_OPT_FLAG_AUDIO_PARAM);
        show_help_children(avfilter_get_class(), AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM |
                                                     AV_OPT_FLAG_FILTERING_PARAM);
        show_help_children(av_bsf_get_class(), AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM |
                                                   AV_OPT_FLAG_BSF_PARAM);
    }
}

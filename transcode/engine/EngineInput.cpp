// Opening input files: probing, seeking, time-stamp offsets, input streams and
// their decoders.

#include "EngineInternal.h"

#include <cerrno>
#include <cstring>

// Turns one input name plus its options into a registered input file with one decoder-ready record
// per stream. open_input_file drives the work: it opens the demuxer, applies forced decoders,
// probes the streams, seeks, and then has add_input_streams build the stream records before it
// computes the time-stamp offset and writes out requested attachments. Everything hangs off the
// shared TranscodeContext, whose file and stream arrays grow as records are added. The file must
// be registered before its streams, because the stream records and log messages take their file
// number from the current file count. Forced codec ids are written into the stream parameters
// themselves, so later steps see them without asking for the decoder again.
static const AVCodec *choose_decoder(TranscodeContext *ctx, FileOptions *o, AVFormatContext *s,
                                     AVStream *st)
{
    char *codec_name = nullptr;
    // Without a matching option codec_name stays null and the decoder is looked up by the id the
    // demuxer found, which gives null when no decoder exists for it.
    MATCH_PER_STREAM_OPT(ctx, codec_names, str, codec_name, s, st);
    if (codec_name)
    {
        const AVCodec *codec =
            find_codec_or_die(ctx, codec_name, st->codecpar->codec_type, 0, nullptr);
        // Overwriting the id is a side effect callers depend on: open_input_file calls this before
        // probing and throws the returned decoder away, just to get the id in place.
        st->codecpar->codec_id = codec->id;
        return codec;
    }
    return avcodec_find_decoder(st->codecpar->codec_id);
}

// Fills in a standard layout when only the channel count is known, and returns 1 if the layout is
// known afterwards, 0 if it stays unspecified. With 6 channels and guess_layout_max at 2 it
// returns 0 and leaves the context untouched; with the limit at 6 or more the default layout for
// six channels is set and logged.
static int guess_input_channel_layout(InputStream *ist)
{
    AVCodecContext *dec = ist->dec_ctx;
    if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    {
        char layout_name[256];
        if (dec->ch_layout.nb_channels > ist->guess_layout_max)
            return 0;
        av_channel_layout_default(&dec->ch_layout, dec->ch_layout.nb_channels);
        // A count without a standard layout leaves the order unspecified even after asking for the
        // default.
        if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            return 0;
        av_channel_layout_describe(&dec->ch_layout, layout_name, sizeof(layout_name));
        av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #%d.%d : %s\n",
               ist->file_index, ist->st->index, layout_name);
    }
    return 1;
}

// Appends one InputStream per demuxer stream, in demuxer order and without gaps, which is what
// lets open_input_file work out the index of the file's first stream afterwards. Each default is
// assigned before its option is matched, so it survives when no option applies to the stream.
static void add_input_streams(TranscodeContext *ctx, FileOptions *o, AVFormatContext *ic)
{
    for (unsigned i = 0; i < ic->nb_streams; i++)
    {
        AVStream *st = ic->streams[i];
        AVCodecParameters *par = st->codecpar;
        InputStream *ist;
        char *framerate = nullptr, *hwaccel_device = nullptr;
        const char *hwaccel = nullptr;
        char *hwaccel_output_format = nullptr;
        char *codec_tag = nullptr;
        char *next;
        char *discard_str = nullptr;
        const AVClass *cc = avcodec_get_class();
        // The class pointer acts as a fake object, so the skip_frame names can be parsed below
        // without a real codec context.
        const AVOption *discard_opt =
            av_opt_find(&cc, "skip_frame", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
        int ret;

        ist = alloc_record<InputStream>(ctx);
        GROW_ARRAY(ctx, ctx->input_streams, ctx->nb_input_streams);
        ctx->input_streams[ctx->nb_input_streams - 1] = ist;

        ist->run = ctx;
        ist->st = st;
        // The file has already been added to input_files, so its index is the count minus one.
        ist->file_index = ctx->nb_input_files - 1;
        ist->discard = 1;
        // The demuxer drops the packets of a stream marked this way, so a stream delivers nothing
        // until this value is changed.
        st->discard = AVDISCARD_ALL;
        ist->nb_samples = 0;
        // The range starts inverted, so the first real time stamp compared with it replaces both
        // ends.
        ist->min_pts = INT64_MAX;
        ist->max_pts = INT64_MIN;

        ist->ts_scale = 1.0;
        MATCH_PER_STREAM_OPT(ctx, ts_scale, dbl, ist->ts_scale, ic, st);

        ist->autorotate = 1;
        MATCH_PER_STREAM_OPT(ctx, autorotate, i, ist->autorotate, ic, st);

        MATCH_PER_STREAM_OPT(ctx, codec_tags, str, codec_tag, ic, st);
        if (codec_tag)
        {
            uint32_t tag = (uint32_t)strtol(codec_tag, &next, 0);
            // Leftover characters mean the text was not a plain number, so its first four bytes
            // become the tag, lowest byte first. For example "0x31637661" parses completely, while
            // "avc1" stops at the letter a and is read as bytes, giving the same 0x31637661.
            if (*next)
                tag = AV_RL32(codec_tag);
            st->codecpar->codec_tag = tag;
        }

        // Must come before the options are filtered, since filter_codec_opts receives the codec id
        // that a forced decoder may just have replaced.
        ist->dec = choose_decoder(ctx, o, ic, st);
        ist->decoder_opts =
            filter_codec_opts(ctx, o->g->codec_opts, ist->st->codecpar->codec_id, ic, st, ist->dec);

        ist->reinit_filters = -1;
        MATCH_PER_STREAM_OPT(ctx, reinit_filters, i, ist->reinit_filters, ic, st);

        MATCH_PER_STREAM_OPT(ctx, discard, str, discard_str, ic, st);
        ist->user_set_discard = AVDISCARD_NONE;

        if ((o->video_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) ||
            (o->audio_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ||
            (o->subtitle_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) ||
            (o->data_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_DATA))
            ist->user_set_discard = AVDISCARD_ALL;

        // Evaluated after the disable flags, so an explicit discard value replaces the
        // AVDISCARD_ALL they set. The string is tested first because most streams need not have
        // such an option.
        if (discard_str &&
            av_opt_eval_int(&cc, discard_opt, discard_str, &ist->user_set_discard) < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing discard %s.\n", discard_str);
            end_run(ctx, 1);
        }

        ist->filter_in_rescale_delta_last = AV_NOPTS_VALUE;

        // The decoder may be null here; the context is then allocated with generic defaults, and
        // streams without a decoder can still be described.
        ist->dec_ctx = avcodec_alloc_context3(ist->dec);
        if (!ist->dec_ctx)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error allocating the decoder context.\n");
            end_run(ctx, 1);
        }
        // par is the same object as st->codecpar, so the forced codec id and tag set above reach
        // the context through this copy. Changes made to the context from here on are carried back
        // by the opposite copy at the end of the loop.
        ret = avcodec_parameters_to_context(ist->dec_ctx, par);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing the decoder context.\n");
            end_run(ctx, 1);
        }
        if (o->bitexact)
            ist->dec_ctx->flags |= AV_CODEC_FLAG_BITEXACT;

        switch (par->codec_type)
        {
        case AVMEDIA_TYPE_VIDEO:
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            // the demuxer's low-resolution factor reaches the decoder
            if (st->codecpar->video_delay >= 0 && ist->dec_ctx->lowres)
            {
                ist->dec_ctx->width = par->width;
                ist->dec_ctx->height = par->height;
                ist->dec_ctx->coded_width = par->width;
                ist->dec_ctx->coded_height = par->height;
            }
            ist->dec_ctx->framerate = st->avg_frame_rate;

            MATCH_PER_STREAM_OPT(ctx, frame_rates, str, framerate, ic, st);
            if (framerate && av_parse_video_rate(&ist->framerate, framerate) < 0)
            {
                av_log(nullptr, AV_LOG_ERROR, "Error parsing framerate %s.\n", framerate);
                end_run(ctx, 1);
            }

            // -1 stands apart from the explicit choices 0 and 1, so an unset field order can be
            // told from a chosen one.
            ist->top_field_first = -1;
            MATCH_PER_STREAM_OPT(ctx, top_field_first, i, ist->top_field_first, ic, st);

            MATCH_PER_STREAM_OPT(ctx, hwaccels, str, hwaccel, ic, st);
            if (hwaccel)
            {
                // The NVDEC hwaccels use a CUDA device, so remap the name here.
                if (!strcmp(hwaccel, "nvdec"))
                    hwaccel = "cuda";

                if (!strcmp(hwaccel, "none"))
                {
                    ist->hwaccel_id = HWACCEL_NONE;
                }
                else if (!strcmp(hwaccel, "auto"))
                {
                    ist->hwaccel_id = HWACCEL_AUTO;
                }
                else
                {
                    enum AVHWDeviceType type;
                    int j;
                    // Names in the hwaccels table take precedence; the list ends at the entry with
                    // a null name.
                    for (j = 0; hwaccels[j].name; j++)
                    {
                        if (!strcmp(hwaccels[j].name, hwaccel))
                        {
                            ist->hwaccel_id = hwaccels[j].id;
                            break;
                        }
                    }
                    // A zero hwaccel_id means nothing has matched so far, so the field has to be
                    // zero before the table search. Only then is the name tried as a libavutil
                    // device type, in which case the type is stored along with the generic id.
                    if (!ist->hwaccel_id)
                    {
                        type = av_hwdevice_find_type_by_name(hwaccel);
                        if (type != AV_HWDEVICE_TYPE_NONE)
                        {
                            ist->hwaccel_id = HWACCEL_GENERIC;
                            ist->hwaccel_device_type = type;
                        }
                    }
                    if (!ist->hwaccel_id)
                    {
                        av_log(nullptr, AV_LOG_FATAL, "Unrecognized hwaccel: %s.\n", hwaccel);
                        av_log(nullptr, AV_LOG_FATAL, "Supported hwaccels: ");
                        // Iteration starts from AV_HWDEVICE_TYPE_NONE and returns that same value
                        // when the types run out.
                        type = AV_HWDEVICE_TYPE_NONE;
                        while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
                            av_log(nullptr, AV_LOG_FATAL, "%s ", av_hwdevice_get_type_name(type));
                        for (j = 0; hwaccels[j].name; j++)
                            av_log(nullptr, AV_LOG_FATAL, "%s ", hwaccels[j].name);
                        av_log(nullptr, AV_LOG_FATAL, "\n");
                        end_run(ctx, 1);
                    }
                }
            }

            MATCH_PER_STREAM_OPT(ctx, hwaccel_devices, str, hwaccel_device, ic, st);
            if (hwaccel_device)
            {
                // The record gets its own copy, so it does not depend on how long the option
                // string lives.
                ist->hwaccel_device = av_strdup(hwaccel_device);
                if (!ist->hwaccel_device)
                    end_run(ctx, 1);
            }

            MATCH_PER_STREAM_OPT(ctx, hwaccel_output_formats, str, hwaccel_output_format, ic, st);
            if (hwaccel_output_format)
            {
                ist->hwaccel_output_format = av_get_pix_fmt(hwaccel_output_format);
                if (ist->hwaccel_output_format == AV_PIX_FMT_NONE)
                {
                    av_log(nullptr, AV_LOG_FATAL, "Unrecognised hwaccel output format: %s",
                           hwaccel_output_format);
                }
            }
            else
            {
                ist->hwaccel_output_format = AV_PIX_FMT_NONE;
            }
            ist->hwaccel_pix_fmt = AV_PIX_FMT_NONE;
            break;
        case AVMEDIA_TYPE_AUDIO:
            // With no option given, any channel count may be guessed. The limit has to be in place
            // before guess_input_channel_layout reads it.
            ist->guess_layout_max = INT_MAX;
            MATCH_PER_STREAM_OPT(ctx, guess_layout_max, i, ist->guess_layout_max, ic, st);
            guess_input_channel_layout(ist);
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_SUBTITLE: {
            char *canvas_size = nullptr;
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            MATCH_PER_STREAM_OPT(ctx, fix_sub_duration, i, ist->fix_sub_duration, ic, st);
            MATCH_PER_STREAM_OPT(ctx, canvas_sizes, str, canvas_size, ic, st);
            // The parsed size goes straight into the decoder context, since subtitle streams often
            // carry no picture size of their own.
            if (canvas_size &&
                av_parse_video_size(&ist->dec_ctx->width, &ist->dec_ctx->height, canvas_size) < 0)
                fatal(ctx, "Invalid canvas size: %s.\n", canvas_size);
            break;
        }
        case AVMEDIA_TYPE_ATTACHMENT:
        case AVMEDIA_TYPE_UNKNOWN:
            break;
        default:
            abort();
        }

        // Copies the adjusted context back into the stream parameters, so that a guessed channel
        // layout or a canvas size is also visible to code that reads codecpar, such as the dump of
        // the file's format that follows.
        ret = avcodec_parameters_from_context(par, ist->dec_ctx);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing the decoder context.\n");
            end_run(ctx, 1);
        }
    }
}

// Whether a name taken from the input file's own tag stays in the current folder.
static int attachment_name_is_local(const char *name)
{
    // An empty name, an absolute path and any backslash are refused at once; the backslash matters
    // because Windows treats it as a path separator.
    if (!name[0] || name[0] == '/' || strchr(name, '\\'))
        return 0;
    const char *p = name;
    while (*p)
    {
        const char *seg = p;
        size_t len = strcspn(p, "/");
        // Only whole segments of one or two dots are refused. In "a/../b" the first segment passes
        // and the second, of length 2, is rejected, while "..a" has length 3 and is accepted, as
        // is "fonts/a.ttf".
        if ((len == 1 && seg[0] == '.') || (len == 2 && seg[0] == '.' && seg[1] == '.'))
            return 0;
        p += len;
        if (*p == '/')
            p++;
    }
    // A colon could introduce a drive letter, or a protocol prefix that avio_open2 would act on
    // instead of treating the name as a plain file.
    return strchr(name, ':') == nullptr;
}

// Writes the stream's extradata, which is where demuxers keep the content of an attachment, to a
// file. An empty filename asks for the name in the stream's metadata; a name given by the user is
// taken as it stands and does not go through attachment_name_is_local.
static void dump_attachment(TranscodeContext *ctx, AVStream *st, const char *filename)
{
    int ret;
    AVIOContext *out = nullptr;
    const AVDictionaryEntry *e;

    // An empty stream is only worth a warning, so a specifier that matches several streams still
    // dumps the others.
    if (!st->codecpar->extradata_size)
    {
        av_log(nullptr, AV_LOG_WARNING, "No extradata to dump in stream #%d:%d.\n",
               ctx->nb_input_files - 1, st->index);
        return;
    }
    if (!*filename && (e = av_dict_get(st->metadata, "filename", nullptr, 0)))
    {
        filename = e->value;
        // a name from the file itself must stay inside the current folder
        if (!attachment_name_is_local(filename))
            fatal(ctx, "Attachment name '%s' of stream #%d:%d leaves the current folder.\n",
                  filename, ctx->nb_input_files - 1, st->index);
    }
    if (!*filename)
        fatal(ctx,
              "No filename specified and no 'filename' tag"
              "in stream #%d:%d.\n",
              ctx->nb_input_files - 1, st->index);

    // Has to come before the open, because opening a local file for writing truncates it.
    assert_file_overwrite(ctx, filename);

    if ((ret = avio_open2(&out, filename, AVIO_FLAG_WRITE, nullptr, nullptr)) < 0)
        fatal(ctx, "Could not open file %s for writing.\n", filename);

    avio_write(out, st->codecpar->extradata, st->codecpar->extradata_size);
    avio_flush(out);
    avio_close(out);
}

// Opens one input and registers it with its streams. The only return value is 0, as errors that
// cannot be tolerated go through fatal or end_run instead. The options are modified along the way:
// format options are added and consumed, and the start times may be rewritten.
int open_input_file(TranscodeContext *ctx, FileOptions *o, const char *filename)
{
    VT_ERRBUF;
    InputFile *f;
    AVFormatContext *ic;
    const AVInputFormat *file_iformat = nullptr;
    int err, ret;
    unsigned i;
    int64_t timestamp;
    const AVDictionaryEntry *e = nullptr;
    char *video_codec_name = nullptr;
    char *audio_codec_name = nullptr;
    char *subtitle_codec_name = nullptr;
    char *data_codec_name = nullptr;
    int scan_all_pmts_set = 0;

    resolve_recording_time(ctx, o);

    if (o->format)
    {
        if (!(file_iformat = av_find_input_format(o->format)))
            fatal(ctx, "Unknown input format: '%s'\n", o->format);
    }

    // Done before the standard input test below, which then recognises "-" by its "pipe:" prefix.
    if (!strcmp(filename, "-"))
        filename = "pipe:";

    // Keyboard interaction is turned off when the input itself comes from a pipe or standard
    // input, since both would compete for the same bytes. The and-assignment makes this stick: a
    // later ordinary file yields 1 but cannot switch a cleared flag back on.
    ctx->opt.stdin_interaction &= strncmp(filename, "pipe:", 5) && strcmp(filename, "/dev/stdin");

    // Forced decoders are looked up before anything is allocated: an unknown name ends
    // the run right here.
    MATCH_PER_TYPE_OPT(codec_names, str, video_codec_name, "v");
    MATCH_PER_TYPE_OPT(codec_names, str, audio_codec_name, "a");
    MATCH_PER_TYPE_OPT(codec_names, str, subtitle_codec_name, "s");
    MATCH_PER_TYPE_OPT(codec_names, str, data_codec_name, "d");
    const AVCodec *video_codec =
        video_codec_name ? find_codec_or_die(ctx, video_codec_name, AVMEDIA_TYPE_VIDEO, 0, nullptr)
                         : nullptr;
    const AVCodec *audio_codec =
        audio_codec_name ? find_codec_or_die(ctx, audio_codec_name, AVMEDIA_TYPE_AUDIO, 0, nullptr)
                         : nullptr;
    const AVCodec *subtitle_codec =
        subtitle_codec_name
            ? find_codec_or_die(ctx, subtitle_codec_name, AVMEDIA_TYPE_SUBTITLE, 0, nullptr)
            : nullptr;
    const AVCodec *data_codec =
        data_codec_name ? find_codec_or_die(ctx, data_codec_name, AVMEDIA_TYPE_DATA, 0, nullptr)
                        : nullptr;

    // get default parameters from command line
    ic = avformat_alloc_context();
    if (!ic)
    {
        print_error(filename, AVERROR(ENOMEM));
        end_run(ctx, 1);
    }
    if (o->nb_audio_sample_rate)
    {
        // When an option was given several times, the last one counts, here and for the other
        // demuxer settings below.
        av_dict_set_int(&o->g->format_opts, "sample_rate",
                        o->audio_sample_rate[o->nb_audio_sample_rate - 1].u.i, 0);
    }
    if (o->nb_audio_channels)
    {
        const AVClass *priv_class;
        // Set only if a format was forced and its private options know this name; otherwise the
        // entry would be left over in the dictionary after opening.
        if (file_iformat && (priv_class = file_iformat->priv_class) &&
            av_opt_find(&priv_class, "ch_layout", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        {
            char buf[32];
            // The capital C form names a number of channels without an order, so 2 becomes "2C"
            // and no particular speaker layout is claimed.
            snprintf(buf, sizeof(buf), "%dC", o->audio_channels[o->nb_audio_channels - 1].u.i);
            av_dict_set(&o->g->format_opts, "ch_layout", buf, 0);
        }
    }
    if (o->nb_frame_rates)
    {
        const AVClass *priv_class;
        // set the format-level framerate option; this is important for video grabbers
        if (file_iformat && (priv_class = file_iformat->priv_class) &&
            av_opt_find(&priv_class, "framerate", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        {
            av_dict_set(&o->g->format_opts, "framerate",
                        (char *)o->frame_rates[o->nb_frame_rates - 1].u.str, 0);
        }
    }
    if (o->nb_frame_sizes)
        av_dict_set(&o->g->format_opts, "video_size",
                    (char *)o->frame_sizes[o->nb_frame_sizes - 1].u.str, 0);
    if (o->nb_frame_pix_fmts)
        av_dict_set(&o->g->format_opts, "pixel_format",
                    (char *)o->frame_pix_fmts[o->nb_frame_pix_fmts - 1].u.str, 0);

    ic->video_codec = video_codec;
    ic->audio_codec = audio_codec;
    ic->subtitle_codec = subtitle_codec;
    ic->data_codec = data_codec;

    // AV_CODEC_ID_NONE leaves the choice to the demuxer and probing; a forced decoder fixes the id
    // for that media type.
    ic->video_codec_id = video_codec_name ? ic->video_codec->id : AV_CODEC_ID_NONE;
    ic->audio_codec_id = audio_codec_name ? ic->audio_codec->id : AV_CODEC_ID_NONE;
    ic->subtitle_codec_id = subtitle_codec_name ? ic->subtitle_codec->id : AV_CODEC_ID_NONE;
    ic->data_codec_id = data_codec_name ? ic->data_codec->id : AV_CODEC_ID_NONE;

    ic->flags |= AVFMT_FLAG_NONBLOCK;
    if (o->bitexact)
        ic->flags |= AVFMT_FLAG_BITEXACT;

    // A value supplied by the user is kept. The flag remembers that the entry was added here, so
    // that only our own entry is removed again after opening.
    if (!av_dict_get(o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE))
    {
        av_dict_set(&o->g->format_opts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
        scan_all_pmts_set = 1;
    }
    // open the input file with generic avformat function
    err = avformat_open_input(&ic, filename, file_iformat, &o->g->format_opts);
    // On failure avformat_open_input has already freed the context and set ic to null, so there is
    // nothing to release here.
    if (err < 0)
    {
        print_error(filename, err);
        if (err == AVERROR_PROTOCOL_NOT_FOUND)
            av_log(nullptr, AV_LOG_ERROR, "Did you mean file:%s?\n", filename);
        end_run(ctx, 1);
    }
    // Setting a null value deletes the entry. Demuxers that do not know the option leave it in the
    // dictionary, where the leftover check further down would find it although the user never gave
    // it.
    if (scan_all_pmts_set)
        av_dict_set(&o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE);
    remove_avoptions(&o->g->format_opts, o->g->codec_opts);

    // the record owns the demuxer from here, so every fatal path below releases it
    f = alloc_record<InputFile>(ctx);
    f->ctx = ic;
    GROW_ARRAY(ctx, ctx->input_files, ctx->nb_input_files);
    ctx->input_files[ctx->nb_input_files - 1] = f;
    assert_avoptions(ctx, o->g->format_opts);
    // apply forced codec ids
    for (i = 0; i < ic->nb_streams; i++)
        choose_decoder(ctx, o, ic, ic->streams[i]);

    if (ctx->opt.find_stream_info)
    {
        AVDictionary **opts = setup_find_stream_info_opts(ctx, ic, o->g->codec_opts);
        // Probing can discover new streams and raise nb_streams, while the options array was built
        // for the streams known now; freeing by the new count would run past its end.
        int orig_nb_streams = ic->nb_streams;

        // If not enough info to get the stream parameters, we decode the first frames to get it.
        ret = avformat_find_stream_info(ic, opts);

        for (int k = 0; k < orig_nb_streams; k++)
            av_dict_free(&opts[k]);
        av_freep(&opts);

        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_FATAL, "%s: could not find codec parameters\n", filename);
            // A failed probe ends the run only if there is no stream at all; otherwise work
            // continues with whatever parameters are known.
            if (ic->nb_streams == 0)
                end_run(ctx, 1);
        }
    }

    if (o->start_time != AV_NOPTS_VALUE && o->start_time_eof != AV_NOPTS_VALUE)
    {
        av_log(nullptr, AV_LOG_WARNING, "Cannot use -ss and -sseof both, using -ss for %s\n",
               filename);
        o->start_time_eof = AV_NOPTS_VALUE;
    }

    if (o->start_time_eof != AV_NOPTS_VALUE)
    {
        if (o->start_time_eof >= 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "-sseof value must be negative; aborting\n");
            end_run(ctx, 1);
        }
        if (ic->duration > 0)
        {
            // The value is negative and counts back from the end: with a duration of 60 seconds,
            // -10 gives a start time of 50 seconds. With -70 the result would be -10, so it is
            // reset and no seek takes place.
            o->start_time = o->start_time_eof + ic->duration;
            if (o->start_time < 0)
            {
                av_log(nullptr, AV_LOG_WARNING,
                       "-sseof value seeks to before start of file %s; ignored\n", filename);
                o->start_time = AV_NOPTS_VALUE;
            }
        }
        else
        {
            av_log(nullptr, AV_LOG_WARNING, "Cannot use -sseof, duration of %s not known\n",
                   filename);
        }
    }
    // Without a start time the position is 0 plus the file's own start, so the offset computed
    // later still moves the file's first time stamp to about zero.
    timestamp = (o->start_time == AV_NOPTS_VALUE) ? 0 : o->start_time;
    // add the stream start time
    if (!o->seek_timestamp && ic->start_time != AV_NOPTS_VALUE)
        timestamp += ic->start_time;

    // if seeking requested, we execute it
    if (o->start_time != AV_NOPTS_VALUE)
    {
        // A separate copy is adjusted for the seek, so that the offset and the warning below keep
        // using the requested position.
        int64_t seek_timestamp = timestamp;

        if (!(ic->iformat->flags & AVFMT_SEEK_TO_PTS))
        {
            int dts_heuristic = 0;
            for (i = 0; i < ic->nb_streams; i++)
            {
                const AVCodecParameters *par = ic->streams[i]->codecpar;
                // Delayed video means reordered frames, whose decoding times run ahead of their
                // presentation times. A demuxer that does not seek by presentation time could then
                // land too late.
                if (par->video_delay)
                {
                    dts_heuristic = 1;
                    break;
                }
            }
            if (dts_heuristic)
                seek_timestamp -= 3 * AV_TIME_BASE / 23;
        }
        // Stream -1 makes the values count in AV_TIME_BASE units. The target is also the upper
        // bound and there is no lower bound, so the seek may land earlier than asked but not
        // later. A failure is only reported, and the input stays open.
        ret = avformat_seek_file(ic, -1, INT64_MIN, seek_timestamp, seek_timestamp, 0);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_WARNING, "%s: could not seek to position %0.3f\n", filename,
                   (double)timestamp / AV_TIME_BASE);
        }
    }

    // update the current parameters so that they match the one of the input stream
    add_input_streams(ctx, o, ic);

    // dump the file content
    av_dump_format(ic, ctx->nb_input_files - 1, filename, 0);

    // Valid only after add_input_streams has run. With 3 streams from earlier files and 2 in this
    // one the total is 5, so the first index is 3.
    f->ist_index = ctx->nb_input_streams - ic->nb_streams;
    f->start_time = o->start_time;
    f->recording_time = o->recording_time;
    f->input_ts_offset = o->input_ts_offset;
    // The amount to add to the file's time stamps. With a position of 11.5 seconds and no user
    // offset it is -11.5, so that point becomes zero. With copy_ts the stamps keep their values,
    // except that start_at_zero still subtracts the file's own start time: a start of 1.5 gives
    // -1.5.
    f->ts_offset =
        o->input_ts_offset -
        (ctx->opt.copy_ts
             ? (ctx->opt.start_at_zero && ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0)
             : timestamp);
    f->nb_streams = ic->nb_streams;
    f->rate_emu = o->rate_emu;
    f->accurate_seek = o->accurate_seek;
    f->loop = o->loop;
    f->duration = 0;
    f->time_base = AVRational{1, 1};
    f->pkt = av_packet_alloc();
    if (!f->pkt)
        end_run(ctx, 1);

    // check if all codec options have been used
    check_unused_codec_options(ctx, o->g->codec_opts, 0, (int)f->ist_index, filename);

    for (int k = 0; k < o->nb_dump_attachment; k++)
    {
        for (unsigned j = 0; j < ic->nb_streams; j++)
        {
            AVStream *st = ic->streams[j];
            // Only an exact 1 counts as a match, so a negative result is treated like a stream
            // that does not match.
            if (check_stream_specifier(ic, st, o->dump_attachment[k].specifier) == 1)
                dump_attachment(ctx, st, (const char *)o->dump_attachment[k].u.str);
        }
    }

    ctx->opt.input_stream_potentially_available = 1;
    return 0;
}

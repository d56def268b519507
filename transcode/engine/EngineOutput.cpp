// Opening output files: stream selection and mapping, encoder choice,
// per-stream settings, metadata, chapters and programs.

#include "EngineInternal.h"
#include "HvcEncoder.h"

#include <cerrno>
#include <cstring>
#include <string>

// Hands the line buffer to the caller, who owns it. The preset loop in new_output_stream releases
// it with av_free on each path, whether the line is skipped, rejected or stored.
static uint8_t *get_line_dup(TranscodeContext *ctx, AVIOContext *s)
{
    return (uint8_t *)get_line(ctx, s);
}

// Settles how the stream is produced and records it in enc, stream_copy and encoding_needed.
// Video, audio and subtitle streams either get an encoder or become a copy; other types are forced
// to copy. new_output_stream must call it before allocating the codec context, because that
// allocation takes ost->enc. It reads ost->st, file_index and index, so those have to be filled in
// first.
static void choose_encoder(TranscodeContext *ctx, FileOptions *o, AVFormatContext *s,
                           OutputStream *ost)
{
    enum AVMediaType type = ost->st->codecpar->codec_type;
    char *codec_name = nullptr;

    if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE)
    {
        MATCH_PER_STREAM_OPT(ctx, codec_names, str, codec_name, s, ost->st);
        if (!codec_name)
        {
            // No codec was named, so the container format picks one. The output URL is passed as
            // well because for image formats the file extension can decide the codec. The id is
            // stored before the lookup, so the error message can name the codec even when no
            // encoder for it is available.
            ost->st->codecpar->codec_id =
                av_guess_codec(s->oformat, nullptr, s->url, nullptr, ost->st->codecpar->codec_type);
            ost->enc = avcodec_find_encoder(ost->st->codecpar->codec_id);
            if (!ost->enc)
            {
                VT_ERRBUF;
                av_log(nullptr, AV_LOG_FATAL,
                       "Automatic encoder selection failed for output stream #%d:%d. Default "
                       "encoder for format %s (codec %s) is probably disabled. Please choose an "
                       "encoder manually.\n",
                       ost->file_index, ost->index, s->oformat->name,
                       avcodec_get_name(ost->st->codecpar->codec_id));
                av_log(nullptr, AV_LOG_FATAL, "%s\n", av_err2str(AVERROR_ENCODER_NOT_FOUND));
                fatal(ctx, "Error selecting an encoder for stream %d:%d\n", ost->file_index,
                      ost->index);
            }
        }
        else if (!strcmp(codec_name, "copy"))
        {
            // For a copied stream enc stays null. Later code relies on that and tests ost->enc
            // before using encoder names, ids or format lists.
            ost->stream_copy = 1;
        }
        else
        {
            // The lookup also fills hvc_stand_in. new_output_stream uses that flag three times:
            // when filtering the codec options, as the name "hvc" for the preset search, and for
            // the default codec tag.
            ost->enc = find_codec_or_die(ctx, codec_name, ost->st->codecpar->codec_type, 1,
                                         &ost->hvc_stand_in);
            ost->st->codecpar->codec_id = ost->enc->id;
        }
        ost->encoding_needed = !ost->stream_copy;
    }
    else
    {
        // no encoding supported for other media types
        ost->stream_copy = 1;
        ost->encoding_needed = 0;
    }
}

// Returns 0 and an open handle in *s on success. The caller closes that handle, and treats any
// other result as a preset that could not be opened.
static int get_preset_file_3(const char *preset_name, const char *codec_name, AVIOContext **s)
{
    return get_preset_file_2(preset_name, codec_name, s);
}

// Shared first step of all the new_*_stream functions. It adds an AVStream to oc, appends an
// OutputStream record to the context, picks the encoder and applies the options common to every
// media type. source_index is a position in ctx->input_streams, or -1 when no input stream feeds
// the output, as with complex filter graphs and attached files. Allocation failures and bad option
// values end the run, so callers get a usable stream back and don't check for null.
static OutputStream *new_output_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                       enum AVMediaType type, int source_index)
{
    OutputStream *ost;
    AVStream *st = avformat_new_stream(oc, nullptr);
    int idx = oc->nb_streams - 1, ret = 0;
    const char *bsfs = nullptr, *time_base = nullptr;
    char *next, *codec_tag = nullptr;
    double qscale = -1;

    if (!st)
        fatal(ctx, "Could not alloc stream.\n");

    // User-given stream ids are matched by position in this file. With two ids in the map, the
    // first two streams get them and the third keeps the id it was created with.
    if (oc->nb_streams - 1 < (unsigned)o->nb_streamid_map)
        st->id = o->streamid_map[oc->nb_streams - 1];

    ost = alloc_record<OutputStream>(ctx);
    // The record goes at the end of the list shared by all output files, while ost->index counts
    // within this file. If earlier files hold 3 streams, the first stream here has index 0 but
    // sits at position 3. open_output_file relies on this file's streams being the last ones in
    // the list.
    GROW_ARRAY(ctx, ctx->output_streams, ctx->nb_output_streams);
    ctx->output_streams[ctx->nb_output_streams - 1] = ost;

    // Assumes that open_output_file has already added the file's own record, so the newest output
    // file is the one this stream belongs to.
    ost->file_index = ctx->nb_output_files - 1;
    ost->index = idx;
    ost->st = st;
    ost->forced_kf_ref_pts = AV_NOPTS_VALUE;
    st->codecpar->codec_type = type;

    choose_encoder(ctx, o, oc, ost);

    // A context is allocated even for copied streams, where enc is null. Flags, tag and quality
    // can then be set below without a check for each case.
    ost->enc_ctx = avcodec_alloc_context3(ost->enc);
    if (!ost->enc_ctx)
        fatal_at(ctx, nullptr, AV_LOG_ERROR, "Error allocating the encoding context.\n");
    ost->enc_ctx->codec_type = type;

    ost->ref_par = avcodec_parameters_alloc();
    if (!ost->ref_par)
        fatal_at(ctx, nullptr, AV_LOG_ERROR, "Error allocating the encoding parameters.\n");

    ost->pkt = av_packet_alloc();
    if (!ost->pkt)
        end_run(ctx, 1);

    if (ost->enc)
    {
        AVIOContext *s = nullptr;
        char *buf = nullptr, *arg = nullptr, *preset = nullptr;

        ost->encoder_opts = filter_codec_opts(ctx, o->g->codec_opts, ost->enc->id, oc, st, ost->enc,
                                              ost->hvc_stand_in);

        MATCH_PER_STREAM_OPT(ctx, presets, str, preset, oc, st);
        // ret can become nonzero here just when a preset was requested and its lookup failed,
        // which is what the check after this block tests. With no preset the lookup is skipped and
        // ret is still 0.
        if (preset &&
            (!(ret = get_preset_file_3(preset, ost->hvc_stand_in ? "hvc" : ost->enc->name, &s))))
        {
            do
            {
                buf = (char *)get_line_dup(ctx, s);
                // Blank lines and lines starting with '#' are skipped. In a do-while loop,
                // continue jumps to the condition, so end of file is still tested after a skipped
                // line and a trailing blank line ends the loop normally.
                if (!buf[0] || buf[0] == '#')
                {
                    av_free(buf);
                    continue;
                }
                // The first '=' splits the line, so the value may contain more of them:
                // "x264-params=keyint=60" gives the key "x264-params" and the value "keyint=60". A
                // line without '=' ends the run, after the buffer and the file have been released.
                if (!(arg = strchr(buf, '=')))
                {
                    av_free(buf);
                    avio_closep(&s);
                    fatal(ctx, "Invalid line found in the preset file.\n");
                }
                *arg++ = 0;
                // Without overwriting, options already collected from the command line win over
                // the preset. For the same reason the first of two equal keys in a preset file is
                // the one that counts.
                av_dict_set(&ost->encoder_opts, buf, arg, AV_DICT_DONT_OVERWRITE);
                av_free(buf);
            } while (!s->eof_reached);
            avio_closep(&s);
        }
        if (ret)
        {
            fatal(ctx, "Preset %s specified for stream %d:%d, but could not be opened.\n", preset,
                  ost->file_index, ost->index);
        }
    }
    else
    {
        // There is no encoder to match options against, so the filter gets no codec id. The
        // resulting dictionary still belongs to the stream, as in the encoder case.
        ost->encoder_opts =
            filter_codec_opts(ctx, o->g->codec_opts, AV_CODEC_ID_NONE, oc, st, nullptr);
    }

    if (o->bitexact)
        ost->enc_ctx->flags |= AV_CODEC_FLAG_BITEXACT;

    MATCH_PER_STREAM_OPT(ctx, time_bases, str, time_base, oc, st);
    if (time_base)
    {
        AVRational q;
        // Numerator and denominator must both be positive, since this value becomes the time base
        // of the stream itself.
        if (av_parse_ratio(&q, time_base, INT_MAX, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0)
            fatal(ctx, "Invalid time base: %s\n", time_base);
        st->time_base = q;
    }

    MATCH_PER_STREAM_OPT(ctx, enc_time_bases, str, time_base, oc, st);
    if (time_base)
    {
        AVRational q;
        // Looser than the check for the stream time base: only the denominator must be positive. A
        // zero or negative numerator is accepted and stored as given.
        if (av_parse_ratio(&q, time_base, INT_MAX, 0, nullptr) < 0 || q.den <= 0)
            fatal(ctx, "Invalid time base: %s\n", time_base);
        ost->enc_timebase = q;
    }

    // INT64_MAX stands for no limit. It is set before the options are matched, so it remains when
    // no entry applies to this stream.
    ost->max_frames = INT64_MAX;
    MATCH_PER_STREAM_OPT(ctx, max_frames, i64, ost->max_frames, oc, st);
    for (int i = 0; i < o->nb_max_frames; i++)
    {
        char *p = o->max_frames[i].specifier;
        // An entry with an empty specifier is not tied to a media type, so it reaches audio and
        // subtitle streams too. The user is warned, but the limit stays in force. The break keeps
        // it to one warning per stream, however many such entries exist.
        if (!*p && type != AVMEDIA_TYPE_VIDEO)
        {
            av_log(
                nullptr, AV_LOG_WARNING,
                "Applying unspecific -frames to non video streams, maybe you meant -vframes ?\n");
            break;
        }
    }

    // -1 marks the setting as not given, which keeps it distinct from an explicit 0.
    ost->copy_prior_start = -1;
    MATCH_PER_STREAM_OPT(ctx, copy_prior_start, i, ost->copy_prior_start, oc, st);

    MATCH_PER_STREAM_OPT(ctx, bitstream_filters, str, bsfs, oc, st);
    // Parses a comma-separated chain of "name" or "name=options" and builds one context per entry,
    // in the order given. For "h264_mp4toannexb,dump_extra=freq=all" the first pass gets a name
    // without options, the second the name "dump_extra" with the options "freq=all". A null or
    // empty string builds no contexts.
    while (bsfs && *bsfs)
    {
        const AVBitStreamFilter *filter;
        char *bsf, *bsf_options_str, *bsf_name;

        bsf = av_get_token(&bsfs, ",");
        if (!bsf)
            end_run(ctx, 1);
        // Only the first '=' is cut here, so the option text keeps its own '=' signs. bsf_name
        // points into bsf, which is why bsf must stay allocated until the error messages below
        // have used the name. If there is no '=', bsf_options_str becomes null.
        bsf_name = av_strtok(bsf, "=", &bsf_options_str);
        if (!bsf_name)
        {
            av_free(bsf);
            end_run(ctx, 1);
        }
        filter = av_bsf_get_by_name(bsf_name);
        if (!filter)
        {
            av_log(nullptr, AV_LOG_FATAL, "Unknown bitstream filter %s\n", bsf_name);
            av_free(bsf);
            end_run(ctx, 1);
        }
        ost->bsf_ctx = (AVBSFContext **)av_realloc_array(
            ost->bsf_ctx, ost->nb_bitstream_filters + 1, sizeof(*ost->bsf_ctx));
        if (!ost->bsf_ctx)
        {
            av_free(bsf);
            end_run(ctx, 1);
        }
        ret = av_bsf_alloc(filter, &ost->bsf_ctx[ost->nb_bitstream_filters]);
        if (ret < 0)
        {
            av_free(bsf);
            fatal(ctx, "Error allocating a bitstream filter context\n");
        }
        // Counted only after the allocation has succeeded, so nb_bitstream_filters covers just the
        // slots that hold a real context. The option code below therefore addresses the new one as
        // count - 1.
        ost->nb_bitstream_filters++;
        if (bsf_options_str && filter->priv_class)
        {
            const AVOption *opt =
                av_opt_next(ost->bsf_ctx[ost->nb_bitstream_filters - 1]->priv_data, nullptr);
            // The first option's name serves as shorthand, so a bare value without a key is
            // assigned to that option. The second array entry stays null because the parser
            // expects a null-terminated list.
            const char *shorthand[2] = {nullptr};
            if (opt)
                shorthand[0] = opt->name;
            ret = av_opt_set_from_string(ost->bsf_ctx[ost->nb_bitstream_filters - 1]->priv_data,
                                         bsf_options_str, shorthand, "=", ":");
            if (ret < 0)
            {
                av_log(nullptr, AV_LOG_FATAL, "Error parsing options for bitstream filter %s\n",
                       bsf_name);
                av_free(bsf);
                end_run(ctx, 1);
            }
        }
        av_freep(&bsf);
        // av_get_token stops at the comma without consuming it. It has to be stepped over, or the
        // next pass would read an empty name.
        if (*bsfs)
            bsfs++;
    }

    MATCH_PER_STREAM_OPT(ctx, codec_tags, str, codec_tag, oc, st);
    if (codec_tag)
    {
        // The tag may be a number in any base strtol detects, or literal characters. If text is
        // left over after the number, the first four characters are packed in little-endian order:
        // "avc1" stops at 'a' and becomes 0x31637661. The context and the stream parameters get
        // the same tag.
        uint32_t tag = (uint32_t)strtol(codec_tag, &next, 0);
        if (*next)
            tag = AV_RL32(codec_tag);
        ost->st->codecpar->codec_tag = ost->enc_ctx->codec_tag = tag;
    }
    else if (ost->hvc_stand_in)
    {
        ost->st->codecpar->codec_tag = ost->enc_ctx->codec_tag = hvcCodecTag();
    }

    MATCH_PER_STREAM_OPT(ctx, qscale, dbl, qscale, oc, st);
    // qscale starts at -1, so a negative value means that no fixed quality was asked for, while 0
    // is a valid request. The scale is converted to lambda units by FF_QP2LAMBDA, which is 118: a
    // qscale of 5 gives a global_quality of 590.
    if (qscale >= 0)
    {
        ost->enc_ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ost->enc_ctx->global_quality = (int)(FF_QP2LAMBDA * qscale);
    }

    MATCH_PER_STREAM_OPT(ctx, disposition, str, ost->disposition, oc, st);
    // Takes a copy owned by the stream in place of the matched string. With no match the pointer
    // is null, and av_strdup returns null for null.
    ost->disposition = av_strdup(ost->disposition);

    // The default is 128 packets and must be set before the options are matched, or it would
    // replace the user's value.
    ost->max_muxing_queue_size = 128;
    MATCH_PER_STREAM_OPT(ctx, max_muxing_queue_size, i, ost->max_muxing_queue_size, oc, st);

    // Formats with this flag keep codec headers in the file header instead of in the packets. The
    // encoder must know this before it is opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ost->enc_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // Scaler and resampler options are copied for each stream, so a change to one stream, like the
    // sample width set just below, doesn't leak into the shared option group or into other
    // streams.
    av_dict_copy(&ost->sws_dict, o->g->sws_dict, 0);
    av_dict_copy(&ost->swr_opts, o->g->swr_opts, 0);
    // 24-bit codecs such as pcm_s24le are fed through a 32-bit sample format. The resampler is
    // told that 24 bits count, so it can round to the precision that is really stored.
    if (ost->enc && av_get_exact_bits_per_sample(ost->enc->id) == 24)
        av_dict_set(&ost->swr_opts, "output_sample_bits", "24", 0);
    av_dict_copy(&ost->resample_opts, o->g->resample_opts, 0);

    ost->source_index = source_index;
    if (source_index >= 0)
    {
        // By default the stream takes its timing from its own source. open_output_file may replace
        // sync_ist afterwards when a stream map names another stream for this.
        ost->sync_ist = ctx->input_streams[source_index];
        // The input stream now has a user, so its packets are wanted. The demuxer-level discard
        // goes back to the value the user chose, not to a plain "keep everything".
        ctx->input_streams[source_index]->discard = 0;
        ctx->input_streams[source_index]->st->discard =
            (enum AVDiscard)ctx->input_streams[source_index]->user_set_discard;
    }
    ost->last_mux_dts = AV_NOPTS_VALUE;

    // the queue is limited by a packet count
    ost->muxing_queue = av_fifo_alloc2(8, sizeof(AVPacket *), 0);
    // The queue starts with room for 8 packet pointers and has no automatic growth flag. Code that
    // writes more than that has to enlarge it first.
    if (!ost->muxing_queue)
        end_run(ctx, 1);
    return ost;
}

// Reads 64 comma-separated coefficients into dest, which must have room for 64 values. Text after
// the 64th number is ignored, and a field that isn't a number counts as 0. A list that is too
// short ends the run and reports the last coefficient read: "8,9" stores two values, finds no
// comma after the second and reports coeff 1. The p++ relies on fatal not returning.
static void parse_matrix_coeffs(TranscodeContext *ctx, uint16_t *dest, const char *str)
{
    const char *p = str;
    for (int i = 0;; i++)
    {
        dest[i] = (uint16_t)atoi(p);
        if (i == 63)
            break;
        p = strchr(p, ',');
        if (!p)
            fatal(ctx, "Syntax error in matrix \"%s\" at coeff %d\n", str, i);
        p++;
    }
}

// read file contents into a string
static char *get_ost_filters(TranscodeContext *ctx, FileOptions *, AVFormatContext *oc,
                             OutputStream *ost)
{
    // Picks the filter description for an encoded stream and returns a string the caller owns. The
    // choice is the script file's content, the inline description, or a pass-through filter. A
    // null result means that reading or copying failed, and both callers end the run on it.
    AVStream *st = ost->st;

    // A script and an inline description exclude each other, so there is no precedence to remember
    // between the two branches below.
    if (ost->filters_script && ost->filters)
        fatal_at(ctx, nullptr, AV_LOG_ERROR,
                 "Both -filter and -filter_script set for output stream #%d:%d.\n",
                 ctx->nb_output_files, st->index);

    if (ost->filters_script)
        return (char *)read_file(ost->filters_script);
    else if (ost->filters)
        return av_strdup(ost->filters);

    // "null" and "anull" hand frames on unchanged. An encoded stream therefore gets a filter
    // description even when the user asked for no filtering.
    return av_strdup(st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "null" : "anull");
    (void)oc;
}

// Copied packets are not decoded, so there are no frames to filter. Filter options on a copied
// stream end the run here instead of being dropped silently.
static void check_streamcopy_filters(TranscodeContext *ctx, FileOptions *, AVFormatContext *,
                                     const OutputStream *ost, enum AVMediaType type)
{
    if (ost->filters_script || ost->filters)
    {
        fatal_at(ctx, nullptr, AV_LOG_ERROR,
                 "%s '%s' was defined for %s output stream %d:%d but codec copy was selected.\n"
                 "Filtering and streamcopy cannot be used together.\n",
                 ost->filters ? "Filtergraph" : "Filtergraph script",
                 ost->filters ? ost->filters : ost->filters_script, av_get_media_type_string(type),
                 ost->file_index, ost->index);
    }
}

// Builds a video stream on top of new_output_stream. Frame rate, aspect ratio and filter strings
// are read for both modes; size, pixel format, matrices, rate control and two-pass setup apply to
// encoded streams only. Filters combined with copy are rejected at the end.
static OutputStream *new_video_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                      int source_index)
{
    AVStream *st;
    OutputStream *ost;
    AVCodecContext *video_enc;
    char *frame_rate = nullptr, *frame_aspect_ratio = nullptr;

    ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_VIDEO, source_index);
    st = ost->st;
    video_enc = ost->enc_ctx;

    MATCH_PER_STREAM_OPT(ctx, frame_rates, str, frame_rate, oc, st);
    if (frame_rate && av_parse_video_rate(&ost->frame_rate, frame_rate) < 0)
        fatal(ctx, "Invalid framerate value: %s\n", frame_rate);
    // Logged as a warning to the user only; the stream is still created with the requested rate.
    if (frame_rate && ctx->opt.video_sync_method == VSYNC_PASSTHROUGH)
        av_log(nullptr, AV_LOG_ERROR, "Using -vsync 0 and -r can produce invalid output files\n");

    MATCH_PER_STREAM_OPT(ctx, frame_aspect_ratios, str, frame_aspect_ratio, oc, st);
    if (frame_aspect_ratio)
    {
        AVRational q;
        // Accepts forms such as "16:9", stored as 16/9. The terms of the fraction are limited to
        // 255, and zero or negative terms are rejected.
        if (av_parse_ratio(&q, frame_aspect_ratio, 255, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0)
            fatal(ctx, "Invalid aspect ratio: %s\n", frame_aspect_ratio);
        ost->frame_aspect_ratio = q;
    }

    MATCH_PER_STREAM_OPT(ctx, filter_scripts, str, ost->filters_script, oc, st);
    MATCH_PER_STREAM_OPT(ctx, filters, str, ost->filters, oc, st);
    // The stream gets its own copies of both strings. Either may be null, and av_strdup passes
    // null through, so null still means "not given" in the later checks.
    ost->filters_script = av_strdup(ost->filters_script);
    ost->filters = av_strdup(ost->filters);
    if (o->nb_filters > 1)
        av_log(nullptr, AV_LOG_ERROR,
               "Only '-vf %s' read, ignoring remaining -vf options: Use ',' to separate filters\n",
               ost->filters);

    if (!ost->stream_copy)
    {
        const char *p = nullptr;
        char *frame_size = nullptr;
        char *frame_pix_fmt = nullptr;
        char *intra_matrix = nullptr, *inter_matrix = nullptr;
        char *chroma_intra_matrix = nullptr;
        int do_pass = 0;
        int i;

        MATCH_PER_STREAM_OPT(ctx, frame_sizes, str, frame_size, oc, st);
        if (frame_size &&
            av_parse_video_size(&video_enc->width, &video_enc->height, frame_size) < 0)
            fatal(ctx, "Invalid frame size: %s.\n", frame_size);

        video_enc->bits_per_raw_sample = ctx->opt.frame_bits_per_raw_sample;
        MATCH_PER_STREAM_OPT(ctx, frame_pix_fmts, str, frame_pix_fmt, oc, st);
        // A leading '+' sets keep_pix_fmt and is then skipped. "+yuv420p" sets the flag and
        // requests yuv420p, while "+" alone sets the flag and leaves the encoder's format unset.
        if (frame_pix_fmt && *frame_pix_fmt == '+')
        {
            ost->keep_pix_fmt = 1;
            if (!*++frame_pix_fmt)
                frame_pix_fmt = nullptr;
        }
        if (frame_pix_fmt &&
            (video_enc->pix_fmt = av_get_pix_fmt(frame_pix_fmt)) == AV_PIX_FMT_NONE)
            fatal(ctx, "Unknown pixel format requested: %s.\n", frame_pix_fmt);
        st->sample_aspect_ratio = video_enc->sample_aspect_ratio;

        if (ctx->opt.intra_only)
            video_enc->gop_size = 0;
        MATCH_PER_STREAM_OPT(ctx, intra_matrices, str, intra_matrix, oc, st);
        if (intra_matrix)
        {
            // The buffer must come from the av_ allocators because avcodec_free_context frees the
            // matrix along with the context. The same holds for the chroma and inter matrices
            // below. 64 entries is exactly what parse_matrix_coeffs fills.
            if (!(video_enc->intra_matrix =
                      (uint16_t *)av_mallocz(sizeof(*video_enc->intra_matrix) * 64)))
                fatal(ctx, "Could not allocate memory for intra matrix.\n");
            parse_matrix_coeffs(ctx, video_enc->intra_matrix, intra_matrix);
        }
        MATCH_PER_STREAM_OPT(ctx, chroma_intra_matrices, str, chroma_intra_matrix, oc, st);
        if (chroma_intra_matrix)
        {
            uint16_t *p2 = (uint16_t *)av_mallocz(sizeof(*video_enc->chroma_intra_matrix) * 64);
            if (!p2)
                fatal(ctx, "Could not allocate memory for intra matrix.\n");
            video_enc->chroma_intra_matrix = p2;
            parse_matrix_coeffs(ctx, p2, chroma_intra_matrix);
        }
        MATCH_PER_STREAM_OPT(ctx, inter_matrices, str, inter_matrix, oc, st);
        if (inter_matrix)
        {
            if (!(video_enc->inter_matrix =
                      (uint16_t *)av_mallocz(sizeof(*video_enc->inter_matrix) * 64)))
                fatal(ctx, "Could not allocate memory for inter matrix.\n");
            parse_matrix_coeffs(ctx, video_enc->inter_matrix, inter_matrix);
        }

        MATCH_PER_STREAM_OPT(ctx, rc_overrides, str, p, oc, st);
        // Each '/'-separated part has the form "start,end,q" and adds one entry to the array.
        // "0,100,20/101,200,-50" gives two entries, so i ends at 2. With no option p is null, the
        // loop body is skipped and the count is 0.
        for (i = 0; p; i++)
        {
            int start, end, q;
            int e = sscanf(p, "%d,%d,%d", &start, &end, &q);
            if (e != 3)
                fatal(ctx, "error parsing rc_override\n");
            video_enc->rc_override =
                (RcOverride *)av_realloc_array(video_enc->rc_override, i + 1, sizeof(RcOverride));
            if (!video_enc->rc_override)
                fatal(ctx, "Could not (re)allocate memory for rc_override.\n");
            video_enc->rc_override[i].start_frame = start;
            video_enc->rc_override[i].end_frame = end;
            // The sign of q selects its meaning. A positive value is a fixed quantiser, so 20
            // gives qscale 20 with factor 1.0. Zero or a negative value is a percentage for the
            // quality factor, so -50 gives qscale 0 with factor 0.5.
            if (q > 0)
            {
                video_enc->rc_override[i].qscale = q;
                video_enc->rc_override[i].quality_factor = 1.0;
            }
            else
            {
                video_enc->rc_override[i].qscale = 0;
                video_enc->rc_override[i].quality_factor = -q / 100.0;
            }
            p = strchr(p, '/');
            if (p)
                p++;
        }
        video_enc->rc_override_count = i;

        if (ctx->opt.do_psnr)
            video_enc->flags |= AV_CODEC_FLAG_PSNR;

        // two pass mode
        MATCH_PER_STREAM_OPT(ctx, passes, i, do_pass, oc, st);
        // do_pass is a bit mask: 1 writes statistics, 2 uses them, and 3 does both in one run. The
        // flag goes into the context and is also appended to the "flags" option, because a "flags"
        // entry from the user would otherwise be applied later without the pass bit.
        if (do_pass)
        {
            if (do_pass & 1)
            {
                video_enc->flags |= AV_CODEC_FLAG_PASS1;
                av_dict_set(&ost->encoder_opts, "flags", "+pass1", AV_DICT_APPEND);
            }
            if (do_pass & 2)
            {
                video_enc->flags |= AV_CODEC_FLAG_PASS2;
                av_dict_set(&ost->encoder_opts, "flags", "+pass2", AV_DICT_APPEND);
            }
        }

        MATCH_PER_STREAM_OPT(ctx, passlogfiles, str, ost->logfile_prefix, oc, st);
        // A null prefix is normal and means the default name. Only a failed copy of a real prefix
        // ends the run.
        if (ost->logfile_prefix && !(ost->logfile_prefix = av_strdup(ost->logfile_prefix)))
            end_run(ctx, 1);

        if (do_pass)
        {
            char logfilename[1024];
            FILE *f;
            snprintf(logfilename, sizeof(logfilename), "%s-%d.log",
                     ost->logfile_prefix ? ost->logfile_prefix : "ffmpeg2pass",
                     video_enc->rc_override_count);
            // libx264 manages its statistics file itself and just needs the name, which doesn't
            // replace a "stats" option from the user. For other encoders the engine reads and
            // writes the file, as the else branch shows. enc can't be null here, since an encoded
            // video stream has been through an encoder lookup.
            if (!strcmp(ost->enc->name, "libx264"))
            {
                av_dict_set(&ost->encoder_opts, "stats", logfilename, AV_DICT_DONT_OVERWRITE);
            }
            else
            {
                // Reading must come before the write branch. With both passes active the same file
                // is used for both, and opening it with "wb" empties it. The whole file is loaded
                // and handed to the encoder through stats_in.
                if (video_enc->flags & AV_CODEC_FLAG_PASS2)
                {
                    char *logbuffer = (char *)read_file(logfilename);
                    if (!logbuffer)
                        fatal(ctx, "Error reading log file '%s' for pass-2 encoding\n",
                              logfilename);
                    video_enc->stats_in = logbuffer;
                }
                if (video_enc->flags & AV_CODEC_FLAG_PASS1)
                {
                    f = fopen(logfilename, "wb");
                    if (!f)
                        fatal(ctx, "Cannot write log file '%s' for pass-1 encoding: %s\n",
                              logfilename, strerror(errno));
                    // The handle stays open and is kept in the stream, ready for statistics to be
                    // written as encoding goes on.
                    ost->logfile = f;
                }
            }
        }

        MATCH_PER_STREAM_OPT(ctx, forced_key_frames, str, ost->forced_keyframes, oc, st);
        if (ost->forced_keyframes)
            ost->forced_keyframes = av_strdup(ost->forced_keyframes);

        MATCH_PER_STREAM_OPT(ctx, force_fps, i, ost->force_fps, oc, st);

        // -1 means that no field order was requested. It has to be set first, because 0 is a valid
        // choice.
        ost->top_field_first = -1;
        MATCH_PER_STREAM_OPT(ctx, top_field_first, i, ost->top_field_first, oc, st);

        ost->avfilter = get_ost_filters(ctx, o, oc, ost);
        if (!ost->avfilter)
            end_run(ctx, 1);
    }
    else
    {
        // Matters only for copying, where output could otherwise begin with packets that depend on
        // a missing key frame. An encoder produces its own key frames.
        MATCH_PER_STREAM_OPT(ctx, copy_initial_nonkeyframes, i, ost->copy_initial_nonkeyframes, oc,
                             st);
    }

    if (ost->stream_copy)
        check_streamcopy_filters(ctx, o, oc, ost, AVMEDIA_TYPE_VIDEO);
    return ost;
}

// Audio counterpart of new_video_stream: common setup, filter strings, then the encoder settings
// and the channel map if the stream is encoded. Filters combined with copy are rejected at the end
// here as well.
static OutputStream *new_audio_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                      int source_index)
{
    AVStream *st;
    OutputStream *ost;
    AVCodecContext *audio_enc;

    ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_AUDIO, source_index);
    st = ost->st;
    audio_enc = ost->enc_ctx;
    audio_enc->codec_type = AVMEDIA_TYPE_AUDIO;

    MATCH_PER_STREAM_OPT(ctx, filter_scripts, str, ost->filters_script, oc, st);
    MATCH_PER_STREAM_OPT(ctx, filters, str, ost->filters, oc, st);
    ost->filters_script = av_strdup(ost->filters_script);
    ost->filters = av_strdup(ost->filters);
    if (o->nb_filters > 1)
        av_log(nullptr, AV_LOG_ERROR,
               "Only '-af %s' read, ignoring remaining -af options: Use ',' to separate filters\n",
               ost->filters);

    if (!ost->stream_copy)
    {
        char *sample_fmt = nullptr;
        int channels = 0;

        MATCH_PER_STREAM_OPT(ctx, audio_channels, i, channels, oc, st);
        // 0 means that no channel count was given. Otherwise only the count is stored, with an
        // unspecified order. open_output_file later turns the count into a default layout for the
        // filter output, so a count of 2 becomes stereo there.
        if (channels)
        {
            av_channel_layout_uninit(&audio_enc->ch_layout);
            audio_enc->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
            audio_enc->ch_layout.nb_channels = channels;
        }

        MATCH_PER_STREAM_OPT(ctx, sample_fmts, str, sample_fmt, oc, st);
        if (sample_fmt &&
            (audio_enc->sample_fmt = av_get_sample_fmt(sample_fmt)) == AV_SAMPLE_FMT_NONE)
            fatal(ctx, "Invalid sample format '%s'\n", sample_fmt);

        MATCH_PER_STREAM_OPT(ctx, audio_sample_rate, i, audio_enc->sample_rate, oc, st);

        MATCH_PER_STREAM_OPT(ctx, apad, str, ost->apad, oc, st);
        ost->apad = av_strdup(ost->apad);

        ost->avfilter = get_ost_filters(ctx, o, oc, ost);
        if (!ost->avfilter)
            end_run(ctx, 1);

        // check for channel mapping for this audio stream
        for (int n = 0; n < o->nb_audio_channel_maps; n++)
        {
            // An index of -1 for the output file or output stream matches any. Matching entries
            // are added in option order, so for one stereo source the entries for channel 1 and
            // then channel 0 leave the array holding 1, 0.
            ChannelMapEntry *map = &o->audio_channel_maps[n];
            if ((map->ofile_idx == -1 || ctx->nb_output_files - 1 == map->ofile_idx) &&
                (map->ostream_idx == -1 || ost->st->index == map->ostream_idx))
            {
                InputStream *ist;
                // Channel -1 refers to no input channel at all. ist is set to null so that the
                // entry passes the source check below whatever stream feeds this output.
                if (map->channel_idx == -1)
                {
                    ist = nullptr;
                }
                else if (ost->source_index < 0)
                {
                    // A stream fed by a complex filter graph has source_index -1, so there is no
                    // input stream to compare with the entry. The entry is skipped.
                    av_log(nullptr, AV_LOG_FATAL,
                           "Cannot determine input stream for channel mapping %d.%d\n",
                           ost->file_index, ost->st->index);
                    continue;
                }
                else
                {
                    ist = ctx->input_streams[ost->source_index];
                }
                // An entry counts only if the stream it names is the one feeding this output.
                // Entries for other input streams are passed over without a message.
                if (!ist || (ist->file_index == map->file_idx && ist->st->index == map->stream_idx))
                {
                    ost->audio_channels_map = (int *)grow_array_impl(
                        ctx, ost->audio_channels_map, sizeof(*ost->audio_channels_map),
                        &ost->audio_channels_mapped, ost->audio_channels_mapped + 1);
                    ost->audio_channels_map[ost->audio_channels_mapped - 1] = map->channel_idx;
                }
            }
        }
    }

    if (ost->stream_copy)
        check_streamcopy_filters(ctx, o, oc, ost, AVMEDIA_TYPE_AUDIO);
    return ost;
}

// choose_encoder turns each type other than video, audio and subtitle into a copy, so the check
// holds as long as that rule does. It stops the run if a data stream ever arrives here without
// stream_copy set.
static OutputStream *new_data_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                     int source_index)
{
    OutputStream *ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_DATA, source_index);
    if (!ost->stream_copy)
        fatal(ctx, "Data stream encoding not supported yet (only streamcopy)\n");
    return ost;
}

static OutputStream *new_unknown_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                        int source_index)
{
    OutputStream *ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_UNKNOWN, source_index);
    if (!ost->stream_copy)
        fatal(ctx, "Unknown stream encoding not supported yet (only streamcopy)\n");
    return ost;
}

// Attachments carry no packets, so the stream is marked finished from the start. For files
// attached by the user, open_output_file then clears stream_copy and puts the file content into
// the stream's extradata.
static OutputStream *new_attachment_stream(TranscodeContext *ctx, FileOptions *o,
                                           AVFormatContext *oc, int source_index)
{
    OutputStream *ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_ATTACHMENT, source_index);
    ost->stream_copy = 1;
    ost->finished = 1;
    return ost;
}

// Subtitle streams have no filter step: init_simple_filtergraph is called for video and audio
// alone. An encoded subtitle stream can take a frame size, which gives its encoder the canvas
// dimensions.
static OutputStream *new_subtitle_stream(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc,
                                         int source_index)
{
    AVStream *st;
    OutputStream *ost;
    AVCodecContext *subtitle_enc;

    ost = new_output_stream(ctx, o, oc, AVMEDIA_TYPE_SUBTITLE, source_index);
    st = ost->st;
    subtitle_enc = ost->enc_ctx;
    subtitle_enc->codec_type = AVMEDIA_TYPE_SUBTITLE;

    MATCH_PER_STREAM_OPT(ctx, copy_initial_nonkeyframes, i, ost->copy_initial_nonkeyframes, oc, st);

    if (!ost->stream_copy)
    {
        char *frame_size = nullptr;
        MATCH_PER_STREAM_OPT(ctx, frame_sizes, str, frame_size, oc, st);
        if (frame_size &&
            av_parse_video_size(&subtitle_enc->width, &subtitle_enc->height, frame_size) < 0)
            fatal(ctx, "Invalid frame size: %s.\n", frame_size);
    }
    return ost;
}

// Creates the output stream for one pad of a complex filter graph and links the two in both
// directions. The pad, not an input stream, is the source, hence the -1. Copy mode and per-stream
// filters are refused, because the graph already delivers processed frames.
static void init_output_filter(TranscodeContext *ctx, OutputFilter *ofilter, FileOptions *o,
                               AVFormatContext *oc)
{
    OutputStream *ost;

    switch (ofilter->type)
    {
    case AVMEDIA_TYPE_VIDEO:
        ost = new_video_stream(ctx, o, oc, -1);
        break;
    case AVMEDIA_TYPE_AUDIO:
        ost = new_audio_stream(ctx, o, oc, -1);
        break;
    default:
        // ost has no value on this path, so the code below depends on fatal not returning.
        fatal(ctx, "Only video and audio filters are supported currently.\n");
    }

    ost->filter = ofilter;
    ofilter->ost = ost;
    // -1 equals both AV_PIX_FMT_NONE and AV_SAMPLE_FMT_NONE, so it means "no format chosen" for
    // either type. open_output_file fills in the real constraint once all streams exist.
    ofilter->format = -1;

    if (ost->stream_copy)
        fatal(ctx,
              "Streamcopy requested for output stream %d:%d, which is fed from a complex "
              "filtergraph. Filtering and streamcopy cannot be used together.\n",
              ost->file_index, ost->index);

    // avfilter alone proves nothing, since get_ost_filters supplies a pass-through description
    // when the user gave none. The conflict exists only if one of the user's own filter strings is
    // set as well.
    if (ost->avfilter && (ost->filters || ost->filters_script))
    {
        const char *opt = ost->filters ? "-vf/-af/-filter" : "-filter_script";
        fatal_at(ctx, nullptr, AV_LOG_ERROR,
                 "%s '%s' was specified through the %s option for output stream %d:%d, which is "
                 "fed from a complex filtergraph.\n%s and -filter_complex cannot be used together "
                 "for the same stream.\n",
                 ost->filters ? "Filtergraph" : "Filtergraph script",
                 ost->filters ? ost->filters : ost->filters_script, opt, ost->file_index,
                 ost->index, opt);
    }

    // Frees the pad's entry and resets the pointer to null. That marks the pad as used: the loops
    // in open_output_file skip pads without out_tmp, so no pad ends up in two streams or two
    // files.
    avfilter_inout_free(&ofilter->out_tmp);
}

// Copies the chapters that overlap the output's time range, shifted so that the output starts at 0
// and clipped to its length. With a 1/1000 time base, a start of 10 s, a duration of 20 s and no
// input offset, a chapter 5000-15000 becomes 0-5000 and a chapter 25000-40000 becomes 15000-20000.
// Returns 0 or AVERROR(ENOMEM); chapters added before a failure stay in os.
static int copy_chapters(InputFile *ifile, OutputFile *ofile, AVFormatContext *os,
                         int copy_metadata)
{
    AVFormatContext *is = ifile->ctx;
    for (unsigned i = 0; i < is->nb_chapters; i++)
    {
        AVChapter *in_ch = is->chapters[i], *out_ch;
        int64_t start_time = (ofile->start_time == AV_NOPTS_VALUE) ? 0 : ofile->start_time;
        // The shift is worked out anew for each chapter because every chapter has its own time
        // base. An unset start time counts as 0, and INT64_MAX as the duration is kept as "no
        // limit" rather than rescaled.
        int64_t ts_off =
            av_rescale_q(start_time - ifile->ts_offset, AV_TIME_BASE_Q, in_ch->time_base);
        int64_t rt = (ofile->recording_time == INT64_MAX)
                         ? INT64_MAX
                         : av_rescale_q(ofile->recording_time, AV_TIME_BASE_Q, in_ch->time_base);

        // Chapters that end before the cut are dropped; one that ends exactly on it is kept. The
        // break below ends the copy at the first chapter starting after the range, which relies on
        // the input listing chapters by rising start time.
        if (in_ch->end < ts_off)
            continue;
        if (rt != INT64_MAX && in_ch->start > rt + ts_off)
            break;

        out_ch = (AVChapter *)av_mallocz(sizeof(AVChapter));
        if (!out_ch)
            return AVERROR(ENOMEM);
        out_ch->id = in_ch->id;
        out_ch->time_base = in_ch->time_base;
        out_ch->start = FFMAX(0, in_ch->start - ts_off);
        out_ch->end = FFMIN(rt, in_ch->end - ts_off);
        if (copy_metadata)
            av_dict_copy(&out_ch->metadata, in_ch->metadata, 0);

        // The result goes into a temporary first. If the reallocation fails, the existing array
        // stays valid and owned by os, and just the new chapter has to be freed.
        AVChapter **tmp = (AVChapter **)av_realloc_array(os->chapters, os->nb_chapters + 1,
                                                         sizeof(*os->chapters));
        if (!tmp)
        {
            av_dict_free(&out_ch->metadata);
            av_free(out_ch);
            return AVERROR(ENOMEM);
        }
        os->chapters = tmp;
        os->chapters[os->nb_chapters++] = out_ch;
    }
    return 0;
}

// Splits a metadata specifier into a type letter and its target. "" and "g" are global, "s:a:0"
// gives type 's' with the stream specifier "a:0", and "c:2" gives type 'c' with index 2. *index
// and *stream_spec are written only for the types that use them, so callers must preset the index
// and read the specifier for type 's' alone.
static void parse_meta_type(TranscodeContext *ctx, char *arg, char *type, int *index,
                            const char **stream_spec)
{
    if (*arg)
    {
        *type = *arg;
        switch (*arg)
        {
        case 'g':
            break;
        case 's':
            // After 's' there may be nothing or a ':'. A plain "s" gives an empty stream
            // specifier, which matches every stream, while something like "sx" ends the run.
            if (*(++arg) && *arg != ':')
                fatal(ctx, "Invalid metadata specifier %s.\n", arg);
            *stream_spec = *arg == ':' ? arg + 1 : "";
            break;
        case 'c':
        case 'p':
            // Without a ':' the index keeps the caller's preset value, which is 0 in both callers,
            // so "c" means the first chapter.
            if (*(++arg) == ':')
                *index = (int)strtol(++arg, nullptr, 0);
            break;
        default:
            fatal(ctx, "Invalid metadata type %c.\n", *arg);
        }
    }
    else
    {
        *type = 'g';
    }
}

// Copies tags from one place in an input to one or more places in the output. It also records in o
// which kinds were mapped by hand, and open_output_file reads those flags to decide on its default
// copies. It must therefore run before them.
static int copy_metadata(TranscodeContext *ctx, char *outspec, char *inspec, AVFormatContext *oc,
                         AVFormatContext *ic, FileOptions *o)
{
    AVDictionary **meta_in = nullptr;
    AVDictionary **meta_out = nullptr;
    int i, ret = 0;
    char type_in, type_out;
    const char *istream_spec = nullptr, *ostream_spec = nullptr;
    int idx_in = 0, idx_out = 0;

    parse_meta_type(ctx, inspec, &type_in, &idx_in, &istream_spec);
    parse_meta_type(ctx, outspec, &type_out, &idx_out, &ostream_spec);

    // A map with no input file copies nothing and just switches the default copying off for the
    // named kind. An empty output specifier switches it off for global, stream and chapter tags
    // together.
    if (!ic)
    {
        if (type_out == 'g' || !*outspec)
            o->metadata_global_manual = 1;
        if (type_out == 's' || !*outspec)
            o->metadata_streams_manual = 1;
        if (type_out == 'c' || !*outspec)
            o->metadata_chapters_manual = 1;
        return 0;
    }

    // Either side of the map counts. Mapping stream tags to the global level, for example, turns
    // off the default copy for both global and stream tags.
    if (type_in == 'g' || type_out == 'g')
        o->metadata_global_manual = 1;
    if (type_in == 's' || type_out == 's')
        o->metadata_streams_manual = 1;
    if (type_in == 'c' || type_out == 'c')
        o->metadata_chapters_manual = 1;

#define METADATA_CHECK_INDEX(index, nb_elems, desc)                                                \
    if ((index) < 0 || (index) >= (nb_elems))                                                      \
        fatal(ctx, "Invalid %s index %d while processing metadata maps.\n", (desc), (index));

#define SET_DICT(type, meta, context, index)                                                       \
    switch (type)                                                                                  \
    {                                                                                              \
    case 'g':                                                                                      \
        meta = &context->metadata;                                                                 \
        break;                                                                                     \
    case 'c':                                                                                      \
        METADATA_CHECK_INDEX(index, (int)context->nb_chapters, "chapter")                          \
        meta = &context->chapters[index]->metadata;                                                \
        break;                                                                                     \
    case 'p':                                                                                      \
        METADATA_CHECK_INDEX(index, (int)context->nb_programs, "program")                          \
        meta = &context->programs[index]->metadata;                                                \
        break;                                                                                     \
    case 's':                                                                                      \
        break; /* handled separately below */                                                      \
    default:                                                                                       \
        av_assert0(0);                                                                             \
    }

    // Resolves the global, chapter and program cases to a dictionary, with a range check on the
    // index. For streams the pointer stays null, because a specifier has to be matched against the
    // stream list first.
    SET_DICT(type_in, meta_in, ic, idx_in);
    SET_DICT(type_out, meta_out, oc, idx_out);

    // for input streams choose first matching stream
    if (type_in == 's')
    {
        for (i = 0; i < (int)ic->nb_streams; i++)
        {
            // A positive result is a match, 0 is no match, and a negative one means the specifier
            // can't be parsed, which ends the run.
            if ((ret = check_stream_specifier(ic, ic->streams[i], istream_spec)) > 0)
            {
                meta_in = &ic->streams[i]->metadata;
                break;
            }
            else if (ret < 0)
            {
                end_run(ctx, 1);
            }
        }
        if (!meta_in)
            fatal(ctx, "Stream specifier %s does not match  any streams.\n", istream_spec);
    }

    if (type_out == 's')
    {
        for (i = 0; i < (int)oc->nb_streams; i++)
        {
            if ((ret = check_stream_specifier(oc, oc->streams[i], ostream_spec)) > 0)
            {
                meta_out = &oc->streams[i]->metadata;
                // Unlike the input side, every matching output stream receives the tags. Tags that
                // are already present are kept.
                av_dict_copy(meta_out, *meta_in, AV_DICT_DONT_OVERWRITE);
            }
            else if (ret < 0)
            {
                end_run(ctx, 1);
            }
        }
    }
    else
    {
        av_dict_copy(meta_out, *meta_in, AV_DICT_DONT_OVERWRITE);
    }
    return 0;
}

// Picks one input video stream by score and maps it. If no stream qualifies, idx stays -1 and the
// file simply gets no video from here.
static void map_auto_video(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc)
{
    int best_score = 0, idx = -1;
    // Some audio formats, such as mp3, answer this query with the tag 'APIC': they accept pictures
    // as cover art but not as real video. The two checks in the loop depend on this answer.
    int qcr = avformat_query_codec(oc->oformat, oc->oformat->video_codec, 0);
    // the highest score over all streams, earlier streams win ties
    for (int i = 0; i < ctx->nb_input_streams; i++)
    {
        InputStream *ist = ctx->input_streams[i];
        if (ist->user_set_discard == AVDISCARD_ALL ||
            ist->st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // 5.1 no longer exposes the probed frame count: a stream whose size the probe found
        // counts as probed
        int probed = ist->st->codecpar->width > 0 && ist->st->codecpar->height > 0;
        // A known frame size dominates, then the default flag, then the pixel count. A default
        // 1280x720 stream scores 105921600 and beats a plain 1920x1080 one with 102073600, but a
        // plain 3840x2160 stream with 108294400 beats both, because its pixels outweigh the
        // 5000000 bonus.
        int score = ist->st->codecpar->width * ist->st->codecpar->height + 100000000 * probed +
                    5000000 * !!(ist->st->disposition & AV_DISPOSITION_DEFAULT);
        // In a format that takes real video, cover art drops to score 1. It loses to any stream
        // with a known size but, being above the initial 0, is still chosen if it is the only
        // candidate. In a cover-art format the test is reversed and streams that aren't attached
        // pictures are skipped.
        if (qcr != MKTAG('A', 'P', 'I', 'C') &&
            (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            score = 1;
        if (qcr == MKTAG('A', 'P', 'I', 'C') &&
            !(ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (score > best_score)
        {
            best_score = score;
            idx = i;
        }
    }
    if (idx >= 0)
        new_video_stream(ctx, o, oc, idx);
}

static void map_auto_audio(TranscodeContext *ctx, FileOptions *o, AVFormatContext *oc)
{
    int best_score = 0, idx = -1;
    for (int i = 0; i < ctx->nb_input_streams; i++)
    {
        InputStream *ist = ctx->input_streams[i];
        if (ist->user_set_discard == AVDISCARD_ALL ||
            ist->st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        int probed = ist->st->codecpar->sample_rate > 0;
        // Same weighting as for video, with the channel count in place of pixels. The count can't
        // make up for the default flag: a default stereo stream scores 105000002 and wins against
        // a plain 6-channel one with 100000006.
        int score = ist->st->codecpar->ch_layout.nb_channels + 100000000 * probed +
                    5000000 * !!(ist->st->disposition & AV_DISPOSITION_DEFAULT);
        if (score > best_score)
        {
            best_score = score;
            idx = i;
        }
    }
    if (idx >= 0)
        new_audio_stream(ctx, o, oc, idx);
}

// Calls item(key, value) for every ':'-separated "key=value" item of a program definition,
// value nullptr for an item without '=', until item returns false.
template <typename Item>
static void for_each_program_item(TranscodeContext *ctx, const char *def, Item item)
{
    // "title=News:st=0:st=1" produces the calls (title, News), (st, 0) and (st, 1). av_get_token
    // honours quotes and backslashes, so a ':' inside a quoted title doesn't split the item. An
    // empty definition makes no calls.
    const char *p = def;
    while (*p)
    {
        char *token = av_get_token(&p, ":");
        if (!token)
            break;
        // The token ends in front of the ':', which must be skipped so that the next pass starts
        // at the following item.
        if (*p)
            p++;
        const char *rest = token;
        char *key = av_get_token(&rest, "=");
        if (!key)
        {
            const std::string text = token;
            av_freep(&token);
            fatal(ctx, "No '=' character in program string %s.\n", text.c_str());
        }
        // Keeps "key=" and "key" apart: the first passes an empty string to item, the second
        // nullptr. rest points into token, so the value has to be copied before the tokens are
        // freed.
        const bool has_value = *rest == '=';
        // copies, so that the item may end the run without leaking the tokens
        const std::string k = key, v = has_value ? rest + 1 : "";
        av_freep(&key);
        av_freep(&token);
        if (!item(k.c_str(), has_value ? v.c_str() : nullptr))
            break;
    }
}

// Builds one complete output file from the parsed options. Streams are created first, from filter
// pads, then from automatic selection or explicit maps, then from attachments. After that come the
// filter constraints, the opening of the file, and finally chapters, programs and tags. Later
// steps depend on earlier ones: stream specifiers need all streams in place, and manual tags go
// last so that they override copied ones. Returns 0; errors end the run instead of returning a
// code.
int open_output_file(TranscodeContext *ctx, FileOptions *o, const char *filename)
{
    VT_ERRBUF;
    AVFormatContext *oc;
    int i, j, err;
    OutputFile *of;
    OutputStream *ost;
    InputStream *ist;
    const AVDictionaryEntry *e = nullptr;
    int format_flags = 0;

    // Has to come first, because the recording time in o is read several times below, for the file
    // record, the duration and the metadata.
    resolve_recording_time(ctx, o);

    of = alloc_record<OutputFile>(ctx);
    GROW_ARRAY(ctx, ctx->output_files, ctx->nb_output_files);
    ctx->output_files[ctx->nb_output_files - 1] = of;

    // Remembers where this file's streams begin in the shared list. It must be taken before any
    // stream is created; the loops below run from here to the end of the list.
    of->ost_index = ctx->nb_output_streams;
    of->recording_time = o->recording_time;
    of->start_time = o->start_time;
    of->limit_filesize = o->limit_filesize;
    of->shortest = o->shortest;
    av_dict_copy(&of->opts, o->g->format_opts, 0);

    // "-" is the usual shorthand for standard output, and "pipe:" is the form the I/O layer
    // understands.
    if (!strcmp(filename, "-"))
        filename = "pipe:";

    err = avformat_alloc_output_context2(&oc, nullptr, o->format, filename);
    if (!oc)
    {
        print_error(filename, err);
        end_run(ctx, 1);
    }
    of->ctx = oc;
    if (o->recording_time != INT64_MAX)
        oc->duration = o->recording_time;

    e = av_dict_get(o->g->format_opts, "fflags", nullptr, 0);
    if (e)
    {
        const AVClass *fc = avformat_get_class();
        const AVOption *opt = av_opt_find(&fc, "fflags", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
        if (opt)
            av_opt_eval_flags(oc, opt, e->value, &format_flags);
    }
    if (o->bitexact)
    {
        format_flags |= AVFMT_FLAG_BITEXACT;
        oc->flags |= AVFMT_FLAG_BITEXACT;
    }

    // create streams for all unlabeled output pads
    for (i = 0; i < ctx->nb_filtergraphs; i++)
    {
        FilterGraph *fg = ctx->filtergraphs[i];
        for (j = 0; j < fg->nb_outputs; j++)
        {
            OutputFilter *ofilter = fg->outputs[j];
            // A pad without out_tmp already belongs to a stream, and a pad with a name waits for
            // an explicit map. The remaining unnamed pads go to the file being opened, so with
            // several outputs the first one takes them.
            if (!ofilter->out_tmp || ofilter->out_tmp->name)
                continue;
            switch (ofilter->type)
            {
            case AVMEDIA_TYPE_VIDEO:
                // The pad supplies this media type, so automatic selection must not add a second
                // stream of it. The same switch also makes the map loop below skip mapped input
                // streams of this type.
                o->video_disable = 1;
                break;
            case AVMEDIA_TYPE_AUDIO:
                o->audio_disable = 1;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                o->subtitle_disable = 1;
                break;
            default:
                break;
            }
            init_output_filter(ctx, ofilter, o, oc);
        }
    }

    // Automatic selection runs only when the user gave no stream maps at all. A single map, even a
    // disabled one, turns it off.
    if (!o->nb_stream_maps)
    {
        char *subtitle_codec_name = nullptr;
        // pick the "best" stream of each type

        // video: highest resolution
        if (!o->video_disable && av_guess_codec(oc->oformat, nullptr, filename, nullptr,
                                                AVMEDIA_TYPE_VIDEO) != AV_CODEC_ID_NONE)
            map_auto_video(ctx, o, oc);

        // audio: most channels
        if (!o->audio_disable && av_guess_codec(oc->oformat, nullptr, filename, nullptr,
                                                AVMEDIA_TYPE_AUDIO) != AV_CODEC_ID_NONE)
            map_auto_audio(ctx, o, oc);

        // subtitles: pick first
        MATCH_PER_TYPE_OPT(codec_names, str, subtitle_codec_name, "s");
        // Subtitles need a target codec, either the format's default encoder or one named by the
        // user.
        if (!o->subtitle_disable &&
            (avcodec_find_encoder(oc->oformat->subtitle_codec) || subtitle_codec_name))
        {
            for (i = 0; i < ctx->nb_input_streams; i++)
                if (ctx->input_streams[i]->st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                {
                    const AVCodecDescriptor *input_descriptor =
                        avcodec_descriptor_get(ctx->input_streams[i]->st->codecpar->codec_id);
                    const AVCodecDescriptor *output_descriptor = nullptr;
                    const AVCodec *output_codec = avcodec_find_encoder(oc->oformat->subtitle_codec);
                    int input_props = 0, output_props = 0;
                    if (ctx->input_streams[i]->user_set_discard == AVDISCARD_ALL)
                        continue;
                    if (output_codec)
                        output_descriptor = avcodec_descriptor_get(output_codec->id);
                    if (input_descriptor)
                        input_props = input_descriptor->props &
                                      (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
                    if (output_descriptor)
                        output_props = output_descriptor->props &
                                       (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
                    // Text and bitmap subtitles can't be converted into each other, so both sides
                    // must share a property. With ASS as the default codec, a SubRip stream fits
                    // because both are text, while a bitmap stream is passed over and the search
                    // goes on. A codec named by the user skips this test.
                    if (subtitle_codec_name || input_props & output_props ||
                        // Map dvb teletext which has neither property to any output subtitle
                        // encoder
                        (input_descriptor && output_descriptor &&
                         (!input_descriptor->props || !output_descriptor->props)))
                    {
                        new_subtitle_stream(ctx, o, oc, i);
                        break;
                    }
                }
        }
        // Data only if codec id match
        if (!o->data_disable)
        {
            enum AVCodecID codec_id =
                av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_DATA);
            // Data can only be copied, so the codec must be exactly what the format expects. There
            // is no break here: every matching data stream is mapped, unlike the single pick for
            // the other types.
            for (i = 0; codec_id != AV_CODEC_ID_NONE && i < ctx->nb_input_streams; i++)
            {
                if (ctx->input_streams[i]->user_set_discard == AVDISCARD_ALL)
                    continue;
                if (ctx->input_streams[i]->st->codecpar->codec_type == AVMEDIA_TYPE_DATA &&
                    ctx->input_streams[i]->st->codecpar->codec_id == codec_id)
                    new_data_stream(ctx, o, oc, i);
            }
        }
    }
    else
    {
        for (i = 0; i < o->nb_stream_maps; i++)
        {
            StreamMapEntry *map = &o->stream_maps[i];
            if (map->disabled)
                continue;

            if (map->linklabel)
            {
                FilterGraph *fg;
                OutputFilter *ofilter = nullptr;
                int k;
                for (j = 0; j < ctx->nb_filtergraphs; j++)
                {
                    fg = ctx->filtergraphs[j];
                    for (k = 0; k < fg->nb_outputs; k++)
                    {
                        AVFilterInOut *out = fg->outputs[k]->out_tmp;
                        // Unnamed pads were consumed by the loop above and have no out_tmp left,
                        // so the pads compared here carry a label. A label that was already mapped
                        // is gone for the same reason, which is why the error text mentions use
                        // elsewhere. The goto leaves both loops at once.
                        if (out && !strcmp(out->name, map->linklabel))
                        {
                            ofilter = fg->outputs[k];
                            goto loop_end;
                        }
                    }
                }
            loop_end:
                if (!ofilter)
                    fatal(ctx,
                          "Output with label '%s' does not exist in any defined filter graph, or "
                          "was already used elsewhere.\n",
                          map->linklabel);
                init_output_filter(ctx, ofilter, o, oc);
            }
            else
            {
                // Turns a file number and a stream number within that file into a position in the
                // shared input list. If the file's streams start at 3, its stream 2 is at position
                // 5.
                int src_idx = ctx->input_files[map->file_index]->ist_index + map->stream_index;
                ist = ctx->input_streams[src_idx];
                if (ist->user_set_discard == AVDISCARD_ALL)
                    fatal(ctx, "Stream #%d:%d is disabled and cannot be mapped.\n", map->file_index,
                          map->stream_index);
                // Disabled media types win over explicit maps: the mapped stream is skipped
                // without a message.
                if (o->subtitle_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                    continue;
                if (o->audio_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                    continue;
                if (o->video_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                    continue;
                if (o->data_disable && ist->st->codecpar->codec_type == AVMEDIA_TYPE_DATA)
                    continue;

                // Stays null when an unsupported stream is ignored, so the timing assignment after
                // the switch is skipped for it.
                ost = nullptr;
                switch (ist->st->codecpar->codec_type)
                {
                case AVMEDIA_TYPE_VIDEO:
                    ost = new_video_stream(ctx, o, oc, src_idx);
                    break;
                case AVMEDIA_TYPE_AUDIO:
                    ost = new_audio_stream(ctx, o, oc, src_idx);
                    break;
                case AVMEDIA_TYPE_SUBTITLE:
                    ost = new_subtitle_stream(ctx, o, oc, src_idx);
                    break;
                case AVMEDIA_TYPE_DATA:
                    ost = new_data_stream(ctx, o, oc, src_idx);
                    break;
                case AVMEDIA_TYPE_ATTACHMENT:
                    ost = new_attachment_stream(ctx, o, oc, src_idx);
                    break;
                case AVMEDIA_TYPE_UNKNOWN:
                    if (ctx->opt.copy_unknown_streams)
                    {
                        ost = new_unknown_stream(ctx, o, oc, src_idx);
                        break;
                    }
                    // fall through
                default:
                    av_log(nullptr, ctx->opt.ignore_unknown_streams ? AV_LOG_WARNING : AV_LOG_FATAL,
                           "Cannot map stream #%d:%d - unsupported type.\n", map->file_index,
                           map->stream_index);
                    if (!ctx->opt.ignore_unknown_streams)
                    {
                        av_log(nullptr, AV_LOG_FATAL,
                               "If you want unsupported types ignored instead of failing, please "
                               "use the -ignore_unknown option\n"
                               "If you want them copied, please use -copy_unknown\n");
                        end_run(ctx, 1);
                    }
                }
                // Replaces the timing source that new_output_stream set to the stream itself with
                // the one named in the map.
                if (ost)
                    ost->sync_ist =
                        ctx->input_streams[ctx->input_files[map->sync_file_index]->ist_index +
                                           map->sync_stream_index];
            }
        }
    }

    // handle attached files
    for (i = 0; i < o->nb_attachments; i++)
    {
        AVIOContext *pb;
        uint8_t *attachment;
        const char *p;
        int64_t len;

        if ((err = avio_open2(&pb, o->attachments[i], AVIO_FLAG_READ, nullptr, nullptr)) < 0)
            fatal(ctx, "Could not open attachment file %s.\n", o->attachments[i]);
        // The whole file goes into one buffer, so its size must be known in advance. Sources that
        // can't report a size and empty files are both refused.
        if ((len = avio_size(pb)) <= 0)
        {
            avio_closep(&pb);
            fatal(ctx, "Could not get size of the attachment %s.\n", o->attachments[i]);
        }
        // extradata_size is an int, and libavcodec requires zeroed padding after the data.
        // Checking the length against INT_MAX minus the padding keeps the sum and the later casts
        // in range.
        if (len > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE ||
            !(attachment = (uint8_t *)av_malloc(len + AV_INPUT_BUFFER_PADDING_SIZE)))
        {
            avio_closep(&pb);
            fatal(ctx, "Attachment %s too large to fit into memory.\n", o->attachments[i]);
        }
        avio_read(pb, attachment, (int)len);
        memset(attachment + len, 0, AV_INPUT_BUFFER_PADDING_SIZE);

        ost = new_attachment_stream(ctx, o, oc, -1);
        // new_attachment_stream marks the stream as a copy, but there is no input stream to copy
        // from here. encoding_needed is still 0, so the stream isn't sent to an encoder either.
        ost->stream_copy = 0;
        ost->attachment_filename = o->attachments[i];
        // Ownership of the buffer passes to the stream parameters, which free it with the stream.
        // It must not be freed here.
        ost->st->codecpar->extradata = attachment;
        ost->st->codecpar->extradata_size = (int)len;

        p = strrchr(o->attachments[i], '/');
        // Stores just the last path part, so "fonts/a.ttf" is listed as "a.ttf". A name without
        // '/' is used whole.
        av_dict_set(&ost->st->metadata, "filename", (p && *p) ? p + 1 : o->attachments[i],
                    AV_DICT_DONT_OVERWRITE);
        avio_closep(&pb);
    }

    for (i = ctx->nb_output_streams - oc->nb_streams; i < ctx->nb_output_streams; i++)
    {
        // for all streams of this output file
        const AVDictionaryEntry *e2;
        ost = ctx->output_streams[i];
        if ((ost->stream_copy || ost->attachment_filename) &&
            (e2 = av_dict_get(o->g->codec_opts, "flags", nullptr, AV_DICT_IGNORE_SUFFIX)) &&
            (!e2->key[5] || check_stream_specifier(oc, ost->st, e2->key + 6)))
            if (av_opt_set(ost->st->codecpar, "flags", e2->value, 0) < 0)
                end_run(ctx, 1);
    }

    // Formats flagged AVFMT_NOSTREAMS may be written with no streams at all. For the others an
    // empty file is an error, and the dump shows the user what was set up.
    if (!oc->nb_streams && !(oc->oformat->flags & AVFMT_NOSTREAMS))
    {
        av_dump_format(oc, ctx->nb_output_files - 1, oc->url, 1);
        av_log(nullptr, AV_LOG_ERROR, "Output file #%d does not contain any stream\n",
               ctx->nb_output_files - 1);
        end_run(ctx, 1);
    }

    // check if all codec options have been used
    check_unused_codec_options(ctx, o->g->codec_opts, 1, of->ost_index, filename);

    // set the decoding_needed flags and create simple filtergraphs
    for (i = of->ost_index; i < ctx->nb_output_streams; i++)
    {
        ost = ctx->output_streams[i];

        // Only encoded streams with an input source need decoding here. Streams from a complex
        // graph have source_index -1 and got their filter in init_output_filter, and copied
        // streams pass packets through undecoded.
        if (ost->encoding_needed && ost->source_index >= 0)
        {
            InputStream *ist2 = ctx->input_streams[ost->source_index];
            ist2->decoding_needed |= 1;

            if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ||
                ost->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            {
                err = init_simple_filtergraph(ctx, ist2, ost);
                if (err < 0)
                    fatal_at(
                        ctx, nullptr, AV_LOG_ERROR,
                        "Error initializing a simple filtergraph between streams %d:%d->%d:%d\n",
                        ist2->file_index, ost->source_index, ctx->nb_output_files - 1,
                        ost->st->index);
            }
        }

        // set the filter output constraints
        if (ost->filter)
        {
            OutputFilter *f = ost->filter;
            switch (ost->enc_ctx->codec_type)
            {
            case AVMEDIA_TYPE_VIDEO:
                f->frame_rate = ost->frame_rate;
                f->format = ost->enc_ctx->pix_fmt;
                f->width = ost->enc_ctx->width;
                f->height = ost->enc_ctx->height;
                // No pixel format was fixed, so the filter output may use any the encoder
                // supports. The loop copies up to and including the AV_PIX_FMT_NONE entry, because
                // the list is read by its terminator and not by a count.
                if (ost->enc_ctx->pix_fmt == AV_PIX_FMT_NONE && ost->enc && ost->enc->pix_fmts)
                {
                    int count = 0;
                    while (ost->enc->pix_fmts[count] != AV_PIX_FMT_NONE)
                        count++;
                    f->formats = (int *)av_calloc(count + 1, sizeof(*f->formats));
                    if (!f->formats)
                        end_run(ctx, 1);
                    for (int k = 0; k <= count; k++)
                        f->formats[k] = ost->enc->pix_fmts[k];
                }
                break;
            case AVMEDIA_TYPE_AUDIO:
                f->format = ost->enc_ctx->sample_fmt;
                // Same rule as for pixel formats: a chosen sample format is a fixed value, and
                // otherwise the encoder's list is copied together with its terminator.
                if (ost->enc_ctx->sample_fmt == AV_SAMPLE_FMT_NONE && ost->enc &&
                    ost->enc->sample_fmts)
                {
                    int count = 0;
                    while (ost->enc->sample_fmts[count] != AV_SAMPLE_FMT_NONE)
                        count++;
                    f->formats = (int *)av_calloc(count + 1, sizeof(*f->formats));
                    if (!f->formats)
                        end_run(ctx, 1);
                    for (int k = 0; k <= count; k++)
                        f->formats[k] = ost->enc->sample_fmts[k];
                }
                if (ost->enc_ctx->sample_rate)
                {
                    f->sample_rate = ost->enc_ctx->sample_rate;
                }
                else if (ost->enc && ost->enc->supported_samplerates)
                {
                    // This list ends with 0. The extra element in the allocation and in the memcpy
                    // carries that terminator along.
                    int count = 0;
                    while (ost->enc->supported_samplerates[count])
                        count++;
                    f->sample_rates = (int *)av_calloc(count + 1, sizeof(*f->sample_rates));
                    if (!f->sample_rates)
                        end_run(ctx, 1);
                    memcpy(f->sample_rates, ost->enc->supported_samplerates,
                           (count + 1) * sizeof(*f->sample_rates));
                }
                if (ost->enc_ctx->ch_layout.nb_channels)
                {
                    // The encoder context holds only a channel count if the user set one, so the
                    // standard layout for that count is used here, for example stereo for 2.
                    av_channel_layout_default(&f->ch_layout, ost->enc_ctx->ch_layout.nb_channels);
                }
                else if (ost->enc && ost->enc->ch_layouts)
                {
                    int count = 0;
                    while (ost->enc->ch_layouts[count].nb_channels)
                        count++;
                    f->ch_layouts = (AVChannelLayout *)av_calloc(count + 1, sizeof(*f->ch_layouts));
                    if (!f->ch_layouts)
                        end_run(ctx, 1);
                    // Layouts are copied one by one because they can own memory. The terminator
                    // isn't copied: av_calloc has zeroed the last element, and a layout with 0
                    // channels ends the list.
                    for (int k = 0; k < count; k++)
                        av_channel_layout_copy(&f->ch_layouts[k], &ost->enc->ch_layouts[k]);
                }
                break;
            default:
                break;
            }
        }
    }

    // check filename in case of an image number is expected
    if (oc->oformat->flags & AVFMT_NEEDNUMBER)
    {
        // Formats that write numbered files need a pattern such as "img%03d.png" in the name.
        if (!av_filename_number_test(oc->url))
        {
            print_error(oc->url, AVERROR(EINVAL));
            end_run(ctx, 1);
        }
    }

    if (!(oc->oformat->flags & AVFMT_NOSTREAMS) && !ctx->opt.input_stream_potentially_available)
    {
        av_log(nullptr, AV_LOG_ERROR, "No input streams but output needs an input stream\n");
        end_run(ctx, 1);
    }

    // The file is opened only after all streams and options have passed their checks, so a mistake
    // in those doesn't overwrite an existing file.
    if (!(oc->oformat->flags & AVFMT_NOFILE))
    {
        // test if it already exists to avoid losing precious files
        assert_file_overwrite(ctx, filename);

        // open the file
        if ((err = avio_open2(&oc->pb, filename, AVIO_FLAG_WRITE, &oc->interrupt_callback,
                              &of->opts)) < 0)
        {
            print_error(filename, err);
            end_run(ctx, 1);
        }
    }
    else if (strcmp(oc->oformat->name, "image2") == 0 && !av_filename_number_test(filename))
    {
        // The image format opens its files itself. A name without a number pattern means one
        // single file, so the overwrite question has to be asked here.
        assert_file_overwrite(ctx, filename);
    }

    // Both mux times are given in seconds and converted to microseconds, so 0.5 becomes 500000. A
    // preload of 0 isn't passed on to the muxer.
    if (o->mux_preload)
        av_dict_set_int(&of->opts, "preload", (int64_t)(o->mux_preload * AV_TIME_BASE), 0);
    oc->max_delay = (int)(o->mux_max_delay * AV_TIME_BASE);

    // copy metadata
    for (i = 0; i < o->nb_metadata_map; i++)
    {
        char *p;
        // The text begins with the input file number and may be followed by a specifier. "1:s:0"
        // gives file 1 and "s:0", and a plain "0" leaves an empty specifier, meaning global tags.
        // A negative number passes a null input to copy_metadata, which then just disables the
        // default copy.
        int in_file_index = (int)strtol((char *)o->metadata_map[i].u.str, &p, 0);

        if (in_file_index >= ctx->nb_input_files)
            fatal(ctx, "Invalid input file index %d while processing metadata maps\n",
                  in_file_index);
        copy_metadata(ctx, o->metadata_map[i].specifier, *p ? p + 1 : p, oc,
                      in_file_index >= 0 ? ctx->input_files[in_file_index]->ctx : nullptr, o);
    }

    // copy chapters
    if (o->chapters_input_file >= ctx->nb_input_files)
    {
        // INT_MAX stands for "not specified" and lands in this branch because it exceeds any file
        // count. If no input has chapters the index stays -1 and none are copied. Any other value
        // that is too large is a user error.
        if (o->chapters_input_file == INT_MAX)
        {
            // copy chapters from the first input file that has them
            o->chapters_input_file = -1;
            for (i = 0; i < ctx->nb_input_files; i++)
                if (ctx->input_files[i]->ctx->nb_chapters)
                {
                    o->chapters_input_file = i;
                    break;
                }
        }
        else
        {
            fatal(ctx, "Invalid input file index %d in chapter mapping.\n", o->chapters_input_file);
        }
    }
    if (o->chapters_input_file >= 0)
        copy_chapters(ctx->input_files[o->chapters_input_file], of, oc,
                      !o->metadata_chapters_manual);

    // copy global metadata by default
    if (!o->metadata_global_manual && ctx->nb_input_files)
    {
        // Only the first input supplies default global tags, and tags already set by a metadata
        // map are kept.
        av_dict_copy(&oc->metadata, ctx->input_files[0]->ctx->metadata, AV_DICT_DONT_OVERWRITE);
        // Setting a tag to null removes it. With a limited recording time the input's duration tag
        // would no longer be true for the output, and the input's creation time is dropped in
        // every case.
        if (o->recording_time != INT64_MAX)
            av_dict_set(&oc->metadata, "duration", nullptr, 0);
        av_dict_set(&oc->metadata, "creation_time", nullptr, 0);
    }
    if (!o->metadata_streams_manual)
        for (i = of->ost_index; i < ctx->nb_output_streams; i++)
        {
            InputStream *ist2;
            if (ctx->output_streams[i]->source_index < 0) // this is true e.g. for attached files
                continue;
            ist2 = ctx->input_streams[ctx->output_streams[i]->source_index];
            av_dict_copy(&ctx->output_streams[i]->st->metadata, ist2->st->metadata,
                         AV_DICT_DONT_OVERWRITE);
            // The copied "encoder" tag names what produced the input stream, which is no longer
            // right once the stream has been encoded again. Copied streams keep it.
            if (!ctx->output_streams[i]->stream_copy)
                av_dict_set(&ctx->output_streams[i]->st->metadata, "encoder", nullptr, 0);
        }

    // process manually set programs: the program number first, then its other items
    for (i = 0; i < o->nb_program; i++)
    {
        const char *def = (const char *)o->program[i].u.str;
        // The default number is the position of the definition, starting at 1. The first pass
        // looks only for program_num, so "title=News:st=0:program_num=7" creates program 7
        // although the number comes last.
        int progid = i + 1;
        for_each_program_item(ctx, def, [&](const char *key, const char *value) {
            // An item without a value just stops this search. The second pass meets the same item
            // and ends the run for it.
            if (!value)
                return false;
            if (!strcmp(key, "program_num"))
                progid = (int)strtol(value, nullptr, 0);
            return true;
        });

        AVProgram *program = av_new_program(oc, progid);
        if (!program)
            end_run(ctx, 1);

        for_each_program_item(ctx, def, [&](const char *key, const char *value) {
            if (!value)
                end_run(ctx, 1);
            if (!strcmp(key, "title"))
            {
                av_dict_set(&program->metadata, "title", value, 0);
            }
            else if (!strcmp(key, "st"))
            {
                // The value is a stream index within this output file, so all streams must exist
                // before programs are handled.
                av_program_add_stream_index(oc, progid, (int)strtol(value, nullptr, 0));
            }
            else if (strcmp(key, "program_num"))
            {
                av_log(nullptr, AV_LOG_FATAL, "Unknown program key %s.\n", key);
                end_run(ctx, 1);
            }
            return true;
        });
    }

    // process manually set metadata
    for (i = 0; i < o->nb_metadata; i++)
    {
        AVDictionary **m;
        char type, *val;
        const char *stream_spec;
        int index = 0, ret = 0;

        // Splits the option text in place: "title=My film" becomes the key "title" with val
        // pointing at "My film". Later '=' signs stay in the value. From here on, u.str holds just
        // the key.
        val = strchr((char *)o->metadata[i].u.str, '=');
        if (!val)
            fatal(ctx, "No '=' character in metadata string %s.\n", o->metadata[i].u.str);
        *val++ = 0;

        parse_meta_type(ctx, o->metadata[i].specifier, &type, &index, &stream_spec);
        if (type == 's')
        {
            for (j = 0; j < (int)oc->nb_streams; j++)
            {
                // This file's streams are the last ones in the shared list. With 5 streams in
                // total and 2 in this file, j = 0 maps to position 3.
                ost = ctx->output_streams[ctx->nb_output_streams - oc->nb_streams + j];
                if ((ret = check_stream_specifier(oc, oc->streams[j], stream_spec)) > 0)
                {
                    if (!strcmp((char *)o->metadata[i].u.str, "rotate"))
                    {
                        char *tail;
                        double theta = av_strtod(val, &tail);
                        // A value that is entirely numeric, such as "90", is kept as a rotation
                        // override on the stream and not written as a tag. Anything with text left
                        // over is stored as an ordinary "rotate" tag.
                        if (!*tail)
                        {
                            ost->rotate_overridden = 1;
                            ost->rotate_override_value = theta;
                        }
                        else
                        {
                            av_dict_set(&oc->streams[j]->metadata, "rotate", val, 0);
                        }
                    }
                    else
                    {
                        // An empty value deletes the tag: "title=" passes null, which removes a
                        // title copied from the input.
                        av_dict_set(&oc->streams[j]->metadata, (char *)o->metadata[i].u.str,
                                    *val ? val : nullptr, 0);
                    }
                }
                else if (ret < 0)
                {
                    end_run(ctx, 1);
                }
            }
        }
        else
        {
            switch (type)
            {
            case 'g':
                m = &oc->metadata;
                break;
            case 'c':
                // Chapters and programs must already be in place when these indexes are checked,
                // so this step comes after both have been created.
                if (index < 0 || index >= (int)oc->nb_chapters)
                    fatal(ctx, "Invalid chapter index %d in metadata specifier.\n", index);
                m = &oc->chapters[index]->metadata;
                break;
            case 'p':
                if (index < 0 || index >= (int)oc->nb_programs)
                    fatal(ctx, "Invalid program index %d in metadata specifier.\n", index);
                m = &oc->programs[index]->metadata;
                break;
            default:
                fatal(ctx, "Invalid metadata specifier %s.\n", o->metadata[i].specifier);
            }
            av_dict_set(m, (char *)o->metadata[i].u.str, *val ? val : nullptr, 0);
        }
    }
    (void)format_flags;
    return 0;
}

// Stream initialisation: decoders, encoders, stream copy, bitstream filters,
// headers and the stream mapping print-out.

#include "EngineInternal.h"
#include "HvcEncoder.h"

#include <cstring>

// Brings the streams of a transcode to the point where packets can flow, and writes a container
// header once all streams of that file are ready. transcode_init opens the decoders first, then
// the outputs without a filter; filtered outputs are left for a later call that can supply a
// frame, such as init_output_stream_wrapper. Both routes meet in init_output_stream, which
// prepares encoding or copying, runs the bitstream filter setup, marks the stream initialized and
// calls check_init_output_file. get_format and get_buffer are decoder callbacks that share state
// through the InputStream in opaque.
static enum AVPixelFormat get_format(AVCodecContext *s, const enum AVPixelFormat *pix_fmts)
{
    InputStream *ist = (InputStream *)s->opaque;
    const enum AVPixelFormat *p;
    int ret;

    // Takes the first usable entry of the decoder's list. Reaching the terminator makes the return
    // below yield AV_PIX_FMT_NONE.
    for (p = pix_fmts; *p != AV_PIX_FMT_NONE; p++)
    {
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(*p);
        const AVCodecHWConfig *config = nullptr;
        int i;

        // A format without the hwaccel flag ends the search and is returned as it is, so software
        // decoding is the result when the hardware entries before it were passed over.
        if (!(desc->flags & AV_PIX_FMT_FLAG_HWACCEL))
            break;

        if (ist->hwaccel_id == HWACCEL_GENERIC || ist->hwaccel_id == HWACCEL_AUTO)
        {
            // Looks for a codec configuration that works with a device context and yields this
            // very format. Running off the end leaves config null, which sends the format to the
            // hwaccels table instead.
            for (i = 0;; i++)
            {
                config = avcodec_get_hw_config(s->codec, i);
                if (!config)
                    break;
                if (!(config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX))
                    continue;
                if (config->pix_fmt == *p)
                    break;
            }
        }
        if (config)
        {
            if (config->device_type != ist->hwaccel_device_type)
            {
                // Different hwaccel offered, ignore.
                continue;
            }
            ret = hwaccel_decode_init(s);
            if (ret < 0)
            {
                // An explicitly requested generic hwaccel fails hard here. In automatic mode the
                // loop moves on, so a later hardware or software format can still be chosen.
                if (ist->hwaccel_id == HWACCEL_GENERIC)
                {
                    av_log(nullptr, AV_LOG_FATAL,
                           "%s hwaccel requested for input stream #%d:%d, but cannot be "
                           "initialized.\n",
                           av_hwdevice_get_type_name(config->device_type), ist->file_index,
                           ist->st->index);
                    return AV_PIX_FMT_NONE;
                }
                continue;
            }
        }
        else
        {
            const HWAccel *hwaccel = nullptr;
            // The table ends with an entry whose name is null.
            for (i = 0; hwaccels[i].name; i++)
            {
                if (hwaccels[i].pix_fmt == *p)
                {
                    hwaccel = &hwaccels[i];
                    break;
                }
            }
            if (!hwaccel)
            {
                // No hwaccel supporting this pixfmt.
                continue;
            }
            if (hwaccel->id != ist->hwaccel_id)
            {
                // Does not match requested hwaccel.
                continue;
            }
            // Reached only when the table entry is the hwaccel chosen for this stream, so a
            // failure is reported and ends the negotiation rather than falling back.
            ret = hwaccel->init(s);
            if (ret < 0)
            {
                av_log(nullptr, AV_LOG_FATAL,
                       "%s hwaccel requested for input stream #%d:%d, but cannot be initialized.\n",
                       hwaccel->name, ist->file_index, ist->st->index);
                return AV_PIX_FMT_NONE;
            }
        }

        // The decoder context gets a reference of its own, and the stream keeps the one it holds.
        if (ist->hw_frames_ctx)
        {
            s->hw_frames_ctx = av_buffer_ref(ist->hw_frames_ctx);
            if (!s->hw_frames_ctx)
                return AV_PIX_FMT_NONE;
        }
        // Remembered so that get_buffer can tell hardware frames from software ones.
        ist->hwaccel_pix_fmt = *p;
        break;
    }
    return *p;
}

// Sends a frame to the hwaccel's allocator only if one is installed and the frame has the
// negotiated hardware format. Everything else, including software fallback frames, gets FFmpeg's
// default buffers.
static int get_buffer(AVCodecContext *s, AVFrame *frame, int flags)
{
    InputStream *ist = (InputStream *)s->opaque;
    if (ist->hwaccel_get_buffer && frame->format == ist->hwaccel_pix_fmt)
        return ist->hwaccel_get_buffer(s, frame, flags);
    return avcodec_default_get_buffer2(s, frame, flags);
}

// Opens the decoder if the stream needs one and resets its timestamp prediction. Returns 0 or a
// negative AVERROR code; the failures detected here also leave a message in error for the caller
// to print.
static int init_input_stream(TranscodeContext *ctx, int ist_index, char *error, int error_len)
{
    VT_ERRBUF;
    int ret;
    InputStream *ist = ctx->input_streams[ist_index];

    if (ist->decoding_needed)
    {
        const AVCodec *codec = ist->dec;
        if (!codec)
        {
            snprintf(error, error_len, "Decoder (codec %s) not found for input stream #%d:%d",
                     avcodec_get_name(ist->dec_ctx->codec_id), ist->file_index, ist->st->index);
            return AVERROR(EINVAL);
        }

        // Must be in place before avcodec_open2, because both callbacks cast opaque back to the
        // InputStream.
        ist->dec_ctx->opaque = ist;
        ist->dec_ctx->get_format = get_format;
        ist->dec_ctx->get_buffer2 = get_buffer;
        ist->dec_ctx->thread_safe_callbacks = 1;
        // "refcounted_frames" is gone in 5.1: decoded frames are always reference counted
        ist->dec_ctx->pkt_timebase = ist->st->time_base;

        // decoding_needed is a bit mask, and the warning below applies when bits 1 and 2 are both
        // set. DONT_OVERWRITE lets a compute_edt value given by the user win.
        if (ist->dec_ctx->codec_id == AV_CODEC_ID_DVB_SUBTITLE && (ist->decoding_needed & 1))
        {
            av_dict_set(&ist->decoder_opts, "compute_edt", "1", AV_DICT_DONT_OVERWRITE);
            if (ist->decoding_needed & 2)
                av_log(nullptr, AV_LOG_WARNING,
                       "Warning using DVB subtitles for filtering and output at the same time is "
                       "not fully supported, also see -compute_edt [0|1]\n");
        }
        // ASS is the only subtitle text format of 5.1, so "sub_text_format" is not set
        set_automatic_threads(&ist->decoder_opts);
        // Attached pics are sparse, therefore we would not want to delay their decoding till
        // EOF.
        if (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC)
            av_dict_set(&ist->decoder_opts, "threads", "1", 0);

        // Comes before the decoder is opened, so that a device is already attached when the codec
        // starts.
        ret = hw_device_setup_for_decode(ctx, ist);
        if (ret < 0)
        {
            snprintf(error, error_len,
                     "Device setup failed for decoder on input stream #%d:%d : %s", ist->file_index,
                     ist->st->index, av_err2str(ret));
            return ret;
        }

        // avcodec_open2 removes the options it recognises from the dictionary. What is left was
        // not understood by the decoder, and assert_avoptions examines that remainder.
        if ((ret = avcodec_open2(ist->dec_ctx, codec, &ist->decoder_opts)) < 0)
        {
            if (ret == AVERROR_EXPERIMENTAL)
                abort_codec_experimental(ctx, codec, 0);
            snprintf(error, error_len, "Error while opening decoder for input stream #%d:%d : %s",
                     ist->file_index, ist->st->index, av_err2str(ret));
            return ret;
        }
        assert_avoptions(ctx, ist->decoder_opts);
    }

    // Runs for streams that are not decoded as well, so both predictions start out as unknown.
    ist->next_pts = AV_NOPTS_VALUE;
    ist->next_dts = AV_NOPTS_VALUE;
    return 0;
}

// Returns null for an output that has no single source stream, which is marked by a negative
// source_index. Callers have to handle that case.
static InputStream *get_input_stream(TranscodeContext *ctx, OutputStream *ost)
{
    if (ost->source_index >= 0)
        return ctx->input_streams[ost->source_index];
    return nullptr;
}

// Writes the "encoder" metadata tag of the output stream. The library version is left out when
// bitexact output is requested, so that the tag does not vary between library versions.
static void set_encoder_id(TranscodeContext *ctx, OutputFile *of, OutputStream *ost)
{
    const AVDictionaryEntry *e;
    uint8_t *encoder_string;
    int encoder_string_len;
    int format_flags = 0;
    int codec_flags = ost->enc_ctx->flags;

    // A tag that is already present is kept.
    if (av_dict_get(ost->st->metadata, "encoder", nullptr, 0))
        return;

    // The muxer options still sit in the dictionary and are not applied to the context until the
    // header is written, so the flags are evaluated here into a local variable.
    e = av_dict_get(of->opts, "fflags", nullptr, 0);
    if (e)
    {
        const AVOption *o = av_opt_find(of->ctx, "fflags", nullptr, 0, 0);
        if (!o)
            return;
        av_opt_eval_flags(of->ctx, o, e->value, &format_flags);
    }
    // Same approach for the encoder flags, except that evaluation starts from the flags already
    // set on the context.
    e = av_dict_get(ost->encoder_opts, "flags", nullptr, 0);
    if (e)
    {
        const AVOption *o = av_opt_find(ost->enc_ctx, "flags", nullptr, 0, 0);
        if (!o)
            return;
        av_opt_eval_flags(ost->enc_ctx, o, e->value, &codec_flags);
    }

    const char *enc_name = ost->hvc_stand_in ? "hvc" : ost->enc->name;
    // sizeof already counts the terminating zero, so the 2 extra bytes cover the separating space
    // with one to spare.
    encoder_string_len = sizeof(LIBAVCODEC_IDENT) + strlen(enc_name) + 2;
    encoder_string = (uint8_t *)av_mallocz(encoder_string_len);
    if (!encoder_string)
        end_run(ctx, 1);

    // the ident of the linked library
    if (!(format_flags & AVFMT_FLAG_BITEXACT) && !(codec_flags & AV_CODEC_FLAG_BITEXACT))
        av_strlcpy((char *)encoder_string, LIBAVCODEC_IDENT " ", encoder_string_len);
    else
        av_strlcpy((char *)encoder_string, "Lavc ", encoder_string_len);
    av_strlcat((char *)encoder_string, enc_name, encoder_string_len);
    // DONT_STRDUP_VAL hands the allocated string over to the dictionary, so it must not be freed
    // here.
    av_dict_set(&ost->st->metadata, "encoder", (char *)encoder_string,
                AV_DICT_DONT_STRDUP_VAL | AV_DICT_DONT_OVERWRITE);
    (void)ctx;
}

// Ascending order for qsort. FFDIFFSIGN compares instead of subtracting, since a 64-bit difference
// cut down to int could have the wrong sign.
static int compare_int64(const void *a, const void *b)
{
    return FFDIFFSIGN(*(const int64_t *)a, *(const int64_t *)b);
}

// Converts a comma-separated list of times into a sorted array of timestamps in the encoder's time
// base, which therefore has to be set beforehand. An item starting with "chapters" expands to the
// start of each chapter in the output file. kf is modified during parsing.
static void parse_forced_key_frames(TranscodeContext *ctx, char *kf, OutputStream *ost,
                                    AVCodecContext *avctx)
{
    char *p;
    int n = 1, i, size, index = 0;
    int64_t t, *pts;

    // One more item than there are commas; this is also the array size as long as no chapters item
    // appears.
    for (p = kf; *p; p++)
        if (*p == ',')
            n++;
    size = n;
    pts = (int64_t *)av_malloc_array(size, sizeof(*pts));
    if (!pts)
        fatal(ctx, "Could not allocate forced key frames array.\n");

    p = kf;
    for (i = 0; i < n; i++)
    {
        char *next = strchr(p, ',');
        // Replaces the comma with a terminator, so the caller's string afterwards ends at its
        // first item.
        if (next)
            *next++ = 0;

        if (!memcmp(p, "chapters", 8))
        {
            AVFormatContext *avf = ctx->output_files[ost->file_index]->ctx;
            int j;
            // The chapters item already owns one slot, so the array grows by the chapter count
            // minus one. For "0,chapters,30" with 4 chapters, size goes from 3 to 6, which matches
            // 1 + 4 + 1 entries.
            if ((unsigned)avf->nb_chapters > INT_MAX - size ||
                !(pts = (int64_t *)av_realloc_f(pts, size += avf->nb_chapters - 1, sizeof(*pts))))
                fatal(ctx, "Could not allocate forced key frames array.\n");
            // Text after the word is an offset applied to all chapter starts. With "chapters-0.2"
            // and a 1/25 time base it is -5 ticks, so a chapter at 10 s gives 250 - 5 = 245.
            t = p[8] ? parse_time_or_die(ctx, "force_key_frames", p + 8, 1) : 0;
            t = av_rescale_q(t, AV_TIME_BASE_Q, avctx->time_base);
            for (j = 0; j < (int)avf->nb_chapters; j++)
            {
                AVChapter *c = avf->chapters[j];
                av_assert1(index < size);
                pts[index++] = av_rescale_q(c->start, c->time_base, avctx->time_base) + t;
            }
        }
        else
        {
            t = parse_time_or_die(ctx, "force_key_frames", p, 1);
            av_assert1(index < size);
            pts[index++] = av_rescale_q(t, AV_TIME_BASE_Q, avctx->time_base);
        }
        p = next;
    }

    // Confirms that the counting and the filling agree before the array is sorted and published.
    av_assert0(index == size);
    qsort(pts, size, sizeof(*pts), compare_int64);
    ost->forced_kf_count = size;
    // The stream takes over the array.
    ost->forced_kf_pts = pts;
}

// The sign of enc_timebase.num selects the source: positive is an explicit value, negative asks
// for the input stream's time base, and zero takes the default passed in. A negative value without
// an input stream warns and also ends at the default.
static void init_encoder_time_base(OutputStream *ost, AVRational default_time_base,
                                   InputStream *ist)
{
    AVCodecContext *enc_ctx = ost->enc_ctx;
    if (ost->enc_timebase.num > 0)
    {
        enc_ctx->time_base = ost->enc_timebase;
        return;
    }
    if (ost->enc_timebase.num < 0)
    {
        if (ist)
        {
            enc_ctx->time_base = ist->st->time_base;
            return;
        }
        av_log(ost->enc_ctx, AV_LOG_WARNING,
               "Input stream data not available, using default time base\n");
    }
    enc_ctx->time_base = default_time_base;
}

// Fills the encoder context from the filter output, the source stream and the options, but does
// not open it. Audio and video read their format from ost->filter, so the graph must be configured
// by then. frame may be null and serves only for colour properties.
static int init_output_stream_encode(TranscodeContext *ctx, OutputStream *ost, AVFrame *frame)
{
    InputStream *ist = get_input_stream(ctx, ost);
    AVCodecContext *enc_ctx = ost->enc_ctx;
    AVCodecContext *dec_ctx = nullptr;
    AVFormatContext *oc = ctx->output_files[ost->file_index]->ctx;
    int j, ret;

    set_encoder_id(ctx, ctx->output_files[ost->file_index], ost);

    // Muxers use AV_PKT_DATA_DISPLAYMATRIX to signal rotation. On the other hand, the metadata
    // tag is not applied to the encoded stream any more.
    av_dict_set(&ost->st->metadata, "rotate", nullptr, 0);

    if (ist)
    {
        ost->st->disposition = ist->st->disposition;
        dec_ctx = ist->dec_ctx;
        enc_ctx->chroma_sample_location = dec_ctx->chroma_sample_location;
    }
    else
    {
        // Without a source there is no disposition to inherit. The loop looks for another stream
        // of the same type and runs to the end if there is none; a lone audio or video stream is
        // then marked as default.
        for (j = 0; j < (int)oc->nb_streams; j++)
        {
            AVStream *st = oc->streams[j];
            if (st != ost->st && st->codecpar->codec_type == ost->st->codecpar->codec_type)
                break;
        }
        if (j == (int)oc->nb_streams)
            if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ||
                ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                ost->st->disposition = AV_DISPOSITION_DEFAULT;
    }

    if (enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
    {
        // Frame rate candidates are tried in falling priority: a value already set, the filter
        // output, the rate forced on the input, the rate probed from the input and finally 25. A
        // zero numerator means unknown.
        if (!ost->frame_rate.num)
            ost->frame_rate = av_buffersink_get_frame_rate(ost->filter->filter);
        if (ist && !ost->frame_rate.num)
            ost->frame_rate = ist->framerate;
        if (ist && !ost->frame_rate.num)
            ost->frame_rate = ist->st->r_frame_rate;
        if (ist && !ost->frame_rate.num)
        {
            ost->frame_rate = AVRational{25, 1};
            av_log(nullptr, AV_LOG_WARNING,
                   "No information about the input framerate is available. Falling back to a "
                   "default value of 25fps for output stream #%d:%d. Use the -r option if you want "
                   "a different framerate.\n",
                   ost->file_index, ost->index);
        }
        // Covers outputs without a source stream, which the tests on ist above pass over.
        if (!ost->frame_rate.num)
        {
            ost->frame_rate = AVRational{25, 1};
            av_log(nullptr, AV_LOG_WARNING,
                   "No information about the input framerate is available. Falling back to a "
                   "default value of 25fps for output stream #%d:%d. Use the -r option if you want "
                   "a different framerate.\n",
                   ost->file_index, ost->index);
        }
        // Encoders that accept a fixed set of rates get the nearest one, unless the user insisted
        // on the given rate.
        if (ost->enc->supported_framerates && !ost->force_fps)
        {
            int idx = av_find_nearest_q_idx(ost->frame_rate, ost->enc->supported_framerates);
            ost->frame_rate = ost->enc->supported_framerates[idx];
        }
        // reduce frame rate for mpeg4 to be within the MPEG-4 limits
        if (enc_ctx->codec_id == AV_CODEC_ID_MPEG4)
        {
            // Limits both terms of the fraction to 65535. A rate such as 30000/1001 already fits
            // and stays exact.
            av_reduce(&ost->frame_rate.num, &ost->frame_rate.den, ost->frame_rate.num,
                      ost->frame_rate.den, 65535);
        }
    }

    switch (enc_ctx->codec_type)
    {
    case AVMEDIA_TYPE_AUDIO:
        enc_ctx->sample_fmt = (enum AVSampleFormat)av_buffersink_get_format(ost->filter->filter);
        // The depth can't exceed what the sample format holds: a 24-bit source encoded as 16-bit
        // samples gives min(24, 2 << 3) = 16.
        if (dec_ctx)
            enc_ctx->bits_per_raw_sample = FFMIN(dec_ctx->bits_per_raw_sample,
                                                 av_get_bytes_per_sample(enc_ctx->sample_fmt) << 3);
        enc_ctx->sample_rate = av_buffersink_get_sample_rate(ost->filter->filter);
        // Releases the layout the context may already hold before a new one is copied in.
        av_channel_layout_uninit(&enc_ctx->ch_layout);
        ret = av_buffersink_get_ch_layout(ost->filter->filter, &enc_ctx->ch_layout);
        if (ret < 0)
            return ret;
        // One tick per sample by default, for example 1/48000.
        init_encoder_time_base(ost, av_make_q(1, enc_ctx->sample_rate), ist);
        break;

    case AVMEDIA_TYPE_VIDEO:
        // One tick per frame by default, so 25 fps gives 1/25.
        init_encoder_time_base(ost, av_inv_q(ost->frame_rate), ist);
        // A time base with a zero term is unusable, so the filter output's own is taken.
        if (!(enc_ctx->time_base.num && enc_ctx->time_base.den))
            enc_ctx->time_base = av_buffersink_get_time_base(ost->filter->filter);
        // Ticks shorter than a millisecond draw a warning when frames are to be emitted at a
        // constant rate. In automatic mode that depends on whether the muxer lacks support for
        // variable frame rates. Nothing is changed here.
        if (av_q2d(enc_ctx->time_base) < 0.001 && ctx->opt.video_sync_method != VSYNC_PASSTHROUGH &&
            (ctx->opt.video_sync_method == VSYNC_CFR || ctx->opt.video_sync_method == VSYNC_VSCFR ||
             (ctx->opt.video_sync_method == VSYNC_AUTO &&
              !(oc->oformat->flags & AVFMT_VARIABLE_FPS))))
        {
            av_log(oc, AV_LOG_WARNING,
                   "Frame rate very high for a muxer not efficiently supporting it.\n"
                   "Please consider specifying a lower framerate, a different muxer or -vsync 2\n");
        }
        for (j = 0; j < ost->forced_kf_count; j++)
            ost->forced_kf_pts[j] =
                av_rescale_q(ost->forced_kf_pts[j], AV_TIME_BASE_Q, enc_ctx->time_base);

        enc_ctx->width = av_buffersink_get_w(ost->filter->filter);
        enc_ctx->height = av_buffersink_get_h(ost->filter->filter);
        // A requested display aspect is converted to a pixel aspect by multiplying with
        // height/width: 16:9 at 720x576 gives 64:45. Without a request the filter's value is used.
        // The stream and the encoder receive the same result.
        enc_ctx->sample_aspect_ratio = ost->st->sample_aspect_ratio =
            ost->frame_aspect_ratio.num
                ? av_mul_q(ost->frame_aspect_ratio, AVRational{enc_ctx->height, enc_ctx->width})
                : av_buffersink_get_sample_aspect_ratio(ost->filter->filter);

        enc_ctx->pix_fmt = (enum AVPixelFormat)av_buffersink_get_format(ost->filter->filter);
        if (dec_ctx)
            enc_ctx->bits_per_raw_sample = FFMIN(
                dec_ctx->bits_per_raw_sample, av_pix_fmt_desc_get(enc_ctx->pix_fmt)->comp[0].depth);

        // The colour description comes from the frame that leaves the filters, since these may
        // have changed what the decoder reported.
        if (frame)
        {
            enc_ctx->color_range = frame->color_range;
            enc_ctx->color_primaries = frame->color_primaries;
            enc_ctx->color_trc = frame->color_trc;
            enc_ctx->colorspace = frame->colorspace;
            enc_ctx->chroma_sample_location = frame->chroma_location;
        }

        enc_ctx->framerate = ost->frame_rate;
        ost->st->avg_frame_rate = ost->frame_rate;

        // The decoder's bit depth describes the source picture. Once the size or the pixel format
        // differs, or there is no decoder, the configured value replaces it.
        if (!dec_ctx || enc_ctx->width != dec_ctx->width || enc_ctx->height != dec_ctx->height ||
            enc_ctx->pix_fmt != dec_ctx->pix_fmt)
        {
            enc_ctx->bits_per_raw_sample = ctx->opt.frame_bits_per_raw_sample;
        }

        // Other values of top_field_first leave the field order untouched.
        if (ost->top_field_first == 0)
            enc_ctx->field_order = AV_FIELD_BB;
        else if (ost->top_field_first == 1)
            enc_ctx->field_order = AV_FIELD_TT;

        // Three forms are possible: "expr:" followed by an expression, "source", which needs no
        // preparation here, or a list of times.
        if (ost->forced_keyframes)
        {
            if (!strncmp(ost->forced_keyframes, "expr:", 5))
            {
                // The order of the names fixes the indexes into
                // forced_keyframes_expr_const_values, so the two must be changed together.
                static const char *const forced_keyframes_const_names[] = {
                    "n", "n_forced", "prev_forced_n", "prev_forced_t", "t", nullptr};
                ret = av_expr_parse(&ost->forced_keyframes_pexpr, ost->forced_keyframes + 5,
                                    forced_keyframes_const_names, nullptr, nullptr, nullptr,
                                    nullptr, 0, nullptr);
                if (ret < 0)
                {
                    av_log(nullptr, AV_LOG_ERROR, "Invalid force_key_frames expression '%s'\n",
                           ost->forced_keyframes + 5);
                    return ret;
                }
                ost->forced_keyframes_expr_const_values[0] = 0;
                ost->forced_keyframes_expr_const_values[1] = 0;
                // No keyframe has been forced yet, so the previous frame number and time start as
                // NAN.
                ost->forced_keyframes_expr_const_values[2] = NAN;
                ost->forced_keyframes_expr_const_values[3] = NAN;
                // Don't parse the 'forced_keyframes' in case of 'keep-source-keyframes', parse it
                // only for static kf timings
            }
            else if (strncmp(ost->forced_keyframes, "source", 6))
            {
                // Placed after the time base was chosen, because the list is stored in encoder
                // ticks.
                parse_forced_key_frames(ctx, ost->forced_keyframes, ost, ost->enc_ctx);
            }
        }
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        // Subtitles are timed in microseconds whatever the input uses.
        enc_ctx->time_base = AV_TIME_BASE_Q;
        // A zero width means that no canvas size was given, so the source stream's size is taken
        // over.
        if (!enc_ctx->width)
        {
            enc_ctx->width = ctx->input_streams[ost->source_index]->st->codecpar->width;
            enc_ctx->height = ctx->input_streams[ost->source_index]->st->codecpar->height;
        }
        break;
    case AVMEDIA_TYPE_DATA:
        break;
    default:
        abort();
        break;
    }

    // Records the unit in which the encoder's timestamps reach the muxing stage.
    ost->mux_timebase = enc_ctx->time_base;
    return 0;
}

// Initialises the bitstream filters as a chain: the first takes the stream's parameters and time
// base, and each later one takes the output of its predecessor. The result of the last is written
// back to the stream, which must happen before the muxer header is written.
static int init_output_bsfs(OutputStream *ost)
{
    AVBSFContext *ctx;
    int i, ret;

    if (!ost->nb_bitstream_filters)
        return 0;

    for (i = 0; i < ost->nb_bitstream_filters; i++)
    {
        ctx = ost->bsf_ctx[i];
        // Filter i can read its predecessor's par_out because av_bsf_init has already run on that
        // one; the chain has to be set up in order.
        ret = avcodec_parameters_copy(ctx->par_in,
                                      i ? ost->bsf_ctx[i - 1]->par_out : ost->st->codecpar);
        if (ret < 0)
            return ret;
        ctx->time_base_in = i ? ost->bsf_ctx[i - 1]->time_base_out : ost->st->time_base;
        ret = av_bsf_init(ctx);
        if (ret < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing bitstream filter: %s\n",
                   ost->bsf_ctx[i]->filter->name);
            return ret;
        }
    }

    // If the last filter changes extradata or the time base, the muxer has to see the changed
    // values, not those of the encoder or the input.
    ctx = ost->bsf_ctx[ost->nb_bitstream_filters - 1];
    ret = avcodec_parameters_copy(ost->st->codecpar, ctx->par_out);
    if (ret < 0)
        return ret;
    ost->st->time_base = ctx->time_base_out;
    return 0;
}

// Prepares an output whose packets are passed through without decoding. Parameters travel from the
// input through enc_ctx, where the user's options are applied, into ref_par and from there to the
// muxer's codecpar.
static int init_output_stream_streamcopy(TranscodeContext *ctx, OutputStream *ost)
{
    OutputFile *of = ctx->output_files[ost->file_index];
    InputStream *ist = get_input_stream(ctx, ost);
    AVCodecParameters *par_dst = ost->st->codecpar;
    AVCodecParameters *par_src = ost->ref_par;
    AVRational sar;
    int i, ret;
    // Saved now because copying the parameters below overwrites it; a nonzero value is a tag that
    // was already chosen for the output.
    uint32_t codec_tag = par_dst->codec_tag;

    av_assert0(ist && !ost->filter);

    ret = avcodec_parameters_to_context(ost->enc_ctx, ist->st->codecpar);
    if (ret >= 0)
        ret = av_opt_set_dict(ost->enc_ctx, &ost->encoder_opts);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Error setting up codec context options.\n");
        return ret;
    }

    ret = avcodec_parameters_from_context(par_src, ost->enc_ctx);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_FATAL, "Error getting reference codec parameters.\n");
        return ret;
    }

    if (!codec_tag)
    {
        unsigned int codec_tag_tmp;
        // The source tag is kept if the muxer has no tag table, if the table maps that tag to the
        // same codec, or if the table has no tag for the codec. Otherwise the tag stays 0 and the
        // choice is left to the muxer.
        if (!of->ctx->oformat->codec_tag ||
            av_codec_get_id(of->ctx->oformat->codec_tag, par_src->codec_tag) == par_src->codec_id ||
            !av_codec_get_tag2(of->ctx->oformat->codec_tag, par_src->codec_id, &codec_tag_tmp))
            codec_tag = par_src->codec_tag;
    }

    ret = avcodec_parameters_copy(par_dst, par_src);
    if (ret < 0)
        return ret;

    // Puts back the tag chosen above, since the copy brought in the source's own.
    par_dst->codec_tag = codec_tag;

    if (!ost->frame_rate.num)
        ost->frame_rate = ist->framerate;
    ost->st->avg_frame_rate = ost->frame_rate;

    ret = avformat_transfer_internal_stream_timing_info(of->ctx->oformat, ost->st, ist->st,
                                                        (enum AVTimebaseSource)ctx->opt.copy_tb);
    if (ret < 0)
        return ret;

    // copy timebase while removing common factors
    if (ost->st->time_base.num <= 0 || ost->st->time_base.den <= 0)
        ost->st->time_base = av_add_q(av_stream_get_codec_timebase(ost->st), AVRational{0, 1});

    // copy estimated duration as a hint to the muxer
    if (ost->st->duration <= 0 && ist->st->duration > 0)
        ost->st->duration = av_rescale_q(ist->st->duration, ist->st->time_base, ost->st->time_base);

    // copy disposition
    ost->st->disposition = ist->st->disposition;

    if (ist->st->nb_side_data)
    {
        for (i = 0; i < ist->st->nb_side_data; i++)
        {
            const AVPacketSideData *sd_src = &ist->st->side_data[i];
            // The stream owns the new buffer, so the contents are copied and the input keeps its
            // own data.
            uint8_t *dst_data = av_stream_new_side_data(ost->st, sd_src->type, sd_src->size);
            if (!dst_data)
                return AVERROR(ENOMEM);
            memcpy(dst_data, sd_src->data, sd_src->size);
        }
    }

    // Has to follow the side data copy, so that the override takes the place of a display matrix
    // inherited from the input. The matrix is nine 32-bit integers.
    if (ost->rotate_overridden)
    {
        uint8_t *sd =
            av_stream_new_side_data(ost->st, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9);
        if (sd)
            av_display_rotation_set((int32_t *)sd, -ost->rotate_override_value);
    }

    switch (par_dst->codec_type)
    {
    case AVMEDIA_TYPE_AUDIO:
        // Volume can't be applied to compressed packets, so any setting other than 256 is refused.
        if (ctx->opt.audio_volume != 256)
            fatal(ctx, "-acodec copy and -vol are incompatible (frames are not decoded)\n");
        // For these MP3 values, and for AC-3 in general, the block size carried by the source is
        // cleared to 0 rather than passed on to the muxer.
        if ((par_dst->block_align == 1 || par_dst->block_align == 1152 ||
             par_dst->block_align == 576) &&
            par_dst->codec_id == AV_CODEC_ID_MP3)
            par_dst->block_align = 0;
        if (par_dst->codec_id == AV_CODEC_ID_AC3)
            par_dst->block_align = 0;
        break;
    case AVMEDIA_TYPE_VIDEO:
        // Pixel aspect by priority: the user's override, then the container's value, then that of
        // the codec parameters. The override is a display aspect and needs the same height/width
        // conversion as in encoding.
        if (ost->frame_aspect_ratio.num)
        {
            sar = av_mul_q(ost->frame_aspect_ratio, AVRational{par_dst->height, par_dst->width});
            av_log(nullptr, AV_LOG_WARNING,
                   "Overriding aspect ratio with stream copy may produce invalid files\n");
        }
        else if (ist->st->sample_aspect_ratio.num)
        {
            sar = ist->st->sample_aspect_ratio;
        }
        else
        {
            sar = par_src->sample_aspect_ratio;
        }
        ost->st->sample_aspect_ratio = par_dst->sample_aspect_ratio = sar;
        ost->st->avg_frame_rate = ist->st->avg_frame_rate;
        ost->st->r_frame_rate = ist->st->r_frame_rate;
        break;
    default:
        break;
    }

    // Copied packets still carry the input's timestamps, so their unit is the input stream's time
    // base.
    ost->mux_timebase = ist->st->time_base;
    return 0;
}

// Makes one output stream ready, by encoding or by copying, and may write the file's header as a
// result. Returns a negative code on failure. error is filled in for some failures only, so
// callers pass it in empty and fall back to the text of the code.
int init_output_stream(TranscodeContext *ctx, OutputStream *ost, AVFrame *frame, char *error,
                       int error_len)
{
    int ret = 0;

    if (ost->encoding_needed)
    {
        const AVCodec *codec = ost->enc;
        AVCodecContext *dec = nullptr;
        InputStream *ist;

        // Runs first because the steps below, and the opening of the encoder, rely on the format
        // and time base it sets.
        ret = init_output_stream_encode(ctx, ost, frame);
        if (ret < 0)
            return ret;

        if ((ist = get_input_stream(ctx, ost)))
            dec = ist->dec_ctx;
        if (dec && dec->subtitle_header)
        {
            // ASS code assumes this buffer is null terminated so add extra byte.
            ost->enc_ctx->subtitle_header = (uint8_t *)av_mallocz(dec->subtitle_header_size + 1);
            if (!ost->enc_ctx->subtitle_header)
                return AVERROR(ENOMEM);
            memcpy(ost->enc_ctx->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
            ost->enc_ctx->subtitle_header_size = dec->subtitle_header_size;
        }
        set_automatic_threads(&ost->encoder_opts);
        // Audio gets 128 kbit/s unless the user gave a bitrate under either spelling of the
        // option.
        if (ost->enc->type == AVMEDIA_TYPE_AUDIO &&
            !av_dict_get(ost->encoder_opts, "b", nullptr, 0) &&
            !av_dict_get(ost->encoder_opts, "ab", nullptr, 0))
            av_dict_set(&ost->encoder_opts, "b", "128000", 0);

        // When the filter already delivers hardware frames, the encoder shares their frames
        // context. The format test makes sure that the sink really outputs the hardware format;
        // otherwise a device is set up separately.
        if (ost->filter && av_buffersink_get_hw_frames_ctx(ost->filter->filter) &&
            ((AVHWFramesContext *)av_buffersink_get_hw_frames_ctx(ost->filter->filter)->data)
                    ->format == av_buffersink_get_format(ost->filter->filter))
        {
            ost->enc_ctx->hw_frames_ctx =
                av_buffer_ref(av_buffersink_get_hw_frames_ctx(ost->filter->filter));
            if (!ost->enc_ctx->hw_frames_ctx)
                return AVERROR(ENOMEM);
        }
        else
        {
            ret = hw_device_setup_for_encode(ctx, ost);
            if (ret < 0)
            {
                VT_ERRBUF;
                snprintf(error, error_len,
                         "Device setup failed for encoder on output stream #%d:%d : %s",
                         ost->file_index, ost->index, av_err2str(ret));
                return ret;
            }
        }
        if (ist && ist->dec->type == AVMEDIA_TYPE_SUBTITLE &&
            ost->enc->type == AVMEDIA_TYPE_SUBTITLE)
        {
            int input_props = 0, output_props = 0;
            const AVCodecDescriptor *input_descriptor = avcodec_descriptor_get(dec->codec_id);
            const AVCodecDescriptor *output_descriptor =
                avcodec_descriptor_get(ost->enc_ctx->codec_id);
            if (input_descriptor)
                input_props =
                    input_descriptor->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
            if (output_descriptor)
                output_props =
                    output_descriptor->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
            // Each side is reduced to its text and bitmap properties. Converting a text subtitle
            // to a bitmap format is refused, whereas a codec with neither property known passes
            // this test.
            if (input_props && output_props && input_props != output_props)
            {
                snprintf(error, error_len,
                         "Subtitle encoding currently only possible from text to text or bitmap to "
                         "bitmap");
                return AVERROR_INVALIDDATA;
            }
        }

        // Gets the option dictionary before avcodec_open2 and the check for leftover options see
        // it.
        if (ost->hvc_stand_in && (ret = hvcApplyOptions(ost->enc_ctx, &ost->encoder_opts)) < 0)
            return ret;

        if ((ret = avcodec_open2(ost->enc_ctx, codec, &ost->encoder_opts)) < 0)
        {
            if (ret == AVERROR_EXPERIMENTAL)
                abort_codec_experimental(ctx, codec, 1);
            snprintf(error, error_len,
                     "Error while opening encoder for output stream #%d:%d - maybe incorrect "
                     "parameters such as bit_rate, rate, width or height",
                     ost->file_index, ost->index);
            return ret;
        }
        // The frame size is known only once the encoder is open. An encoder without variable frame
        // size, for example AAC with 1024 samples, needs the sink to cut audio into exactly that
        // length.
        if (ost->enc->type == AVMEDIA_TYPE_AUDIO &&
            !(ost->enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            av_buffersink_set_frame_size(ost->filter->filter, ost->enc_ctx->frame_size);
        assert_avoptions(ctx, ost->encoder_opts);
        // A value such as 128 most likely means kbit/s was intended. This is only a warning, and
        // the value is used as given.
        if (ost->enc_ctx->bit_rate && ost->enc_ctx->bit_rate < 1000 &&
            ost->enc_ctx->codec_id != AV_CODEC_ID_CODEC2 /* don't complain about 700 bit/s modes */)
            av_log(nullptr, AV_LOG_WARNING,
                   "The bitrate parameter is set too low. It takes bits/s as argument, not "
                   "kbits/s\n");

        // Has to follow the opening, because the encoder may fill in extradata and adjust
        // parameters while it starts.
        ret = avcodec_parameters_from_context(ost->st->codecpar, ost->enc_ctx);
        if (ret < 0)
            fatal(ctx, "Error initializing the output stream codec context.\n");

        if (ost->enc_ctx->nb_coded_side_data)
        {
            for (int i = 0; i < ost->enc_ctx->nb_coded_side_data; i++)
            {
                const AVPacketSideData *sd_src = &ost->enc_ctx->coded_side_data[i];
                uint8_t *dst_data = av_stream_new_side_data(ost->st, sd_src->type, sd_src->size);
                if (!dst_data)
                    return AVERROR(ENOMEM);
                memcpy(dst_data, sd_src->data, sd_src->size);
            }
        }

        // Add global input side data. For now this is naive, and copies it from the input stream
        // as is. This is correct for the display matrix of an auto-rotated stream only after
        // resetting it.
        if (ist)
        {
            for (int i = 0; i < ist->st->nb_side_data; i++)
            {
                AVPacketSideData *sd = &ist->st->side_data[i];
                // Buffer properties describe the input's bitstream and would not fit the newly
                // encoded one.
                if (sd->type != AV_PKT_DATA_CPB_PROPERTIES)
                {
                    uint8_t *dst = av_stream_new_side_data(ost->st, sd->type, sd->size);
                    if (!dst)
                        return AVERROR(ENOMEM);
                    memcpy(dst, sd->data, sd->size);
                    if (ist->autorotate && sd->type == AV_PKT_DATA_DISPLAYMATRIX)
                        av_display_rotation_set((int32_t *)dst, 0);
                }
            }
        }

        // copy timebase while removing common factors
        if (ost->st->time_base.num <= 0 || ost->st->time_base.den <= 0)
            ost->st->time_base = av_add_q(ost->enc_ctx->time_base, AVRational{0, 1});

        // copy estimated duration as a hint to the muxer
        if (ost->st->duration <= 0 && ist && ist->st->duration > 0)
            ost->st->duration =
                av_rescale_q(ist->st->duration, ist->st->time_base, ost->st->time_base);
    }
    else if (ost->stream_copy)
    {
        ret = init_output_stream_streamcopy(ctx, ost);
        if (ret < 0)
            return ret;
    }

    // parse user provided disposition, and update stream values
    if (ost->disposition)
    {
        static const FlagName names[] = {
            {"default", AV_DISPOSITION_DEFAULT},
            {"dub", AV_DISPOSITION_DUB},
            {"original", AV_DISPOSITION_ORIGINAL},
            {"comment", AV_DISPOSITION_COMMENT},
            {"lyrics", AV_DISPOSITION_LYRICS},
            {"karaoke", AV_DISPOSITION_KARAOKE},
            {"forced", AV_DISPOSITION_FORCED},
            {"hearing_impaired", AV_DISPOSITION_HEARING_IMPAIRED},
            {"visual_impaired", AV_DISPOSITION_VISUAL_IMPAIRED},
            {"clean_effects", AV_DISPOSITION_CLEAN_EFFECTS},
            {"attached_pic", AV_DISPOSITION_ATTACHED_PIC},
            {"captions", AV_DISPOSITION_CAPTIONS},
            {"descriptions", AV_DISPOSITION_DESCRIPTIONS},
            {"dependent", AV_DISPOSITION_DEPENDENT},
            {"metadata", AV_DISPOSITION_METADATA},
        };
        // Evaluated after both the encode and the copy path, so the user's flags have the last
        // word over the disposition inherited from the input.
        ret = eval_flag_names("disposition", names, FF_ARRAY_ELEMS(names), ost->disposition,
                              &ost->st->disposition);
        if (ret < 0)
            return ret;
    }

    // initialize bitstream filters for the output stream; needs to be done here, because the
    // codec id for streamcopy is not known until now
    ret = init_output_bsfs(ost);
    if (ret < 0)
        return ret;

    // Must be set before the next call, which looks at this flag on all streams of the file, this
    // one included.
    ost->initialized = 1;

    ret = check_init_output_file(ctx, ctx->output_files[ost->file_index], ost->file_index);
    if (ret < 0)
        return ret;
    return ret;
}

// Entry point that can be called repeatedly: a stream that is already initialized returns 0 at
// once. On failure it logs the specific message if there is one, or else the text of the error
// code, and ends the run if fatal_on_error is set.
int init_output_stream_wrapper(TranscodeContext *ctx, OutputStream *ost, AVFrame *frame,
                               unsigned int fatal_on_error)
{
    char error[1024] = {0};
    if (ost->initialized)
        return 0;
    int ret = init_output_stream(ctx, ost, frame, error, sizeof(error));
    if (ret < 0)
    {
        VT_ERRBUF;
        av_log(nullptr, AV_LOG_ERROR, "Error initializing output stream %d:%d -- %s\n",
               ost->file_index, ost->index, error[0] ? error : av_err2str(ret));
        if (fatal_on_error)
            end_run(ctx, 1);
    }
    return ret;
}

// Produces one session description for all RTP outputs together, on stdout or in the requested
// file.
static void print_sdp(TranscodeContext *ctx)
{
    char sdp[16384];
    int i, j;
    AVIOContext *sdp_pb;
    AVFormatContext **avc;

    // Returns until all output files have their header, so the description is made when the last
    // file becomes ready.
    for (i = 0; i < ctx->nb_output_files; i++)
        if (!ctx->output_files[i]->header_written)
            return;

    avc = (AVFormatContext **)av_malloc_array(ctx->nb_output_files, sizeof(*avc));
    if (!avc)
        end_run(ctx, 1);
    // Packs the RTP contexts at the front of the array, with j counting them. With none found
    // there is nothing to describe.
    for (i = 0, j = 0; i < ctx->nb_output_files; i++)
    {
        if (!strcmp(ctx->output_files[i]->ctx->oformat->name, "rtp"))
            avc[j++] = ctx->output_files[i]->ctx;
    }
    if (!j)
        goto fail;

    av_sdp_create(avc, j, sdp, sizeof(sdp));

    if (!ctx->opt.sdp_filename)
    {
        printf("SDP:\n%s\n", sdp);
        fflush(stdout);
    }
    else
    {
        if (avio_open2(&sdp_pb, ctx->opt.sdp_filename, AVIO_FLAG_WRITE, nullptr, nullptr) < 0)
        {
            av_log(nullptr, AV_LOG_ERROR, "Failed to open sdp file '%s'\n", ctx->opt.sdp_filename);
        }
        else
        {
            // Five bytes are the label and its newline without the terminating zero.
            avio_write(sdp_pb, (const unsigned char *)"SDP:\n", 5);
            avio_write(sdp_pb, (const unsigned char *)sdp, (int)strlen(sdp));
            avio_closep(&sdp_pb);
            // Also sets the name to null, so the file is not written a second time. A failed open
            // leaves the name in place.
            av_freep(&ctx->opt.sdp_filename);
        }
    }
fail:
    av_freep(&avc);
}

// Called each time a stream becomes ready, and does its work when the last one of the file
// arrives. Returning 0 therefore does not mean that the header was written; header_written tells
// that. A file without streams passes the test immediately.
int check_init_output_file(TranscodeContext *ctx, OutputFile *of, int file_index)
{
    VT_ERRBUF;
    int ret, i;

    for (i = 0; i < (int)of->ctx->nb_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[of->ost_index + i];
        // With three streams, the first two calls leave here and the third goes on to the header.
        if (!ost->initialized)
            return 0;
    }

    of->ctx->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};

    // Codec parameters, time bases and side data must be final by now. The muxer may still change
    // a stream's time_base in this call.
    ret = avformat_write_header(of->ctx, &of->opts);
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_ERROR,
               "Could not write header for output file #%d (incorrect codec parameters ?): %s\n",
               file_index, av_err2str(ret));
        return ret;
    }
    of->header_written = 1;

    av_dump_format(of->ctx, file_index, of->ctx->url, 1);
    ctx->opt.nb_output_dumped++;

    if (ctx->opt.sdp_filename || ctx->want_sdp)
        print_sdp(ctx);

    // flush the muxing queues
    for (i = 0; i < (int)of->ctx->nb_streams; i++)
    {
        OutputStream *ost = ctx->output_streams[of->ost_index + i];
        AVPacket *pkt;

        // try to improve muxing time_base (only possible if nothing has been written yet)
        if (!av_fifo_can_read(ost->muxing_queue))
            ost->mux_timebase = ost->st->time_base;

        // Packets that arrived before the header were held back in the queue. They are written in
        // arrival order, and each one is freed after it has been handed on.
        while (av_fifo_read(ost->muxing_queue, &pkt, 1) >= 0)
        {
            write_packet(ctx, of, pkt, ost, 1);
            av_packet_free(&pkt);
        }
    }
    return 0;
}

// Warns about a stream that turned up in the input after the file was opened. nb_streams_warn is
// the lowest index not yet reported, so further packets of the same stream stay silent: after
// index 3 is reported it becomes 4.
void report_new_stream(TranscodeContext *ctx, int input_index, AVPacket *pkt)
{
    InputFile *file = ctx->input_files[input_index];
    AVStream *st = file->ctx->streams[pkt->stream_index];

    if (pkt->stream_index < file->nb_streams_warn)
        return;
    char tsbuf[AV_TS_MAX_STRING_SIZE];
    av_log(file->ctx, AV_LOG_WARNING, "New %s stream %d:%d at pos:%" PRId64 " and DTS:%ss\n",
           av_get_media_type_string(st->codecpar->codec_type), input_index, pkt->stream_index,
           pkt->pos, av_ts_make_time_string(tsbuf, pkt->dts, &st->time_base));
    file->nb_streams_warn = pkt->stream_index + 1;
}

// Opens everything that can be opened before the first frame, then prints the mapping. Returns 0
// or the first error met; transcode_init_done is set on success alone.
int transcode_init(TranscodeContext *ctx)
{
    int ret = 0, i, j, k;
    AVFormatContext *oc;
    OutputStream *ost;
    InputStream *ist;
    char error[1024] = {0};

    for (i = 0; i < ctx->nb_filtergraphs; i++)
    {
        FilterGraph *fg = ctx->filtergraphs[i];
        for (j = 0; j < fg->nb_outputs; j++)
        {
            OutputFilter *ofilter = fg->outputs[j];
            if (!ofilter->ost || ofilter->ost->source_index >= 0)
                continue;
            // A graph output has no source stream of its own. With exactly one input the origin is
            // unambiguous and is filled in; with several inputs source_index stays negative.
            if (fg->nb_inputs != 1)
                continue;
            // If nothing matches, the loop ends with k at -1, which again means no source.
            for (k = ctx->nb_input_streams - 1; k >= 0; k--)
                if (fg->inputs[0]->ist == ctx->input_streams[k])
                    break;
            ofilter->ost->source_index = k;
        }
    }

    // init framerate emulation
    for (i = 0; i < ctx->nb_input_files; i++)
    {
        InputFile *ifile = ctx->input_files[i];
        // Reading at native speed is paced against this wall-clock start.
        if (ifile->rate_emu)
            for (j = 0; j < ifile->nb_streams; j++)
                ctx->input_streams[j + ifile->ist_index]->start = av_gettime_relative();
    }

    // init input streams
    for (i = 0; i < ctx->nb_input_streams; i++)
        if ((ret = init_input_stream(ctx, i, error, sizeof(error))) < 0)
        {
            // Reusing i here does not disturb the outer loop, because the goto leaves it for good.
            for (i = 0; i < ctx->nb_output_streams; i++)
            {
                ost = ctx->output_streams[i];
                avcodec_close(ost->enc_ctx);
            }
            goto dump_format;
        }

    // open each encoder
    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        // skip streams fed from filtergraphs until we have a frame for them
        if (ctx->output_streams[i]->filter)
            continue;
        // No frame exists yet, so null is passed and the colour fields keep their values.
        ret = init_output_stream(ctx, ctx->output_streams[i], nullptr, error, sizeof(error));
        if (ret < 0)
            goto dump_format;
    }

    // discard unused programs
    for (i = 0; i < ctx->nb_input_files; i++)
    {
        InputFile *ifile = ctx->input_files[i];
        for (j = 0; j < (int)ifile->ctx->nb_programs; j++)
        {
            AVProgram *p = ifile->ctx->programs[j];
            // A program is dropped only if all of its streams are discarded; a single stream in
            // use keeps it.
            int discard = AVDISCARD_ALL;
            for (k = 0; k < (int)p->nb_stream_indexes; k++)
                if (!ctx->input_streams[ifile->ist_index + p->stream_index[k]]->discard)
                {
                    discard = AVDISCARD_DEFAULT;
                    break;
                }
            p->discard = (enum AVDiscard)discard;
        }
    }

    // write headers for files with no streams
    for (i = 0; i < ctx->nb_output_files; i++)
    {
        oc = ctx->output_files[i]->ctx;
        // Such files have no stream whose initialization would trigger the header, so it is
        // requested directly.
        if (oc->oformat->flags & AVFMT_NOSTREAMS && oc->nb_streams == 0)
        {
            ret = check_init_output_file(ctx, ctx->output_files[i], i);
            if (ret < 0)
                goto dump_format;
        }
    }

// Success and failure both end up here, so the mapping is printed either way, and ret still holds
// the outcome.
dump_format:
    // dump the stream mapping
    av_log(nullptr, AV_LOG_INFO, "Stream mapping:\n");
    for (i = 0; i < ctx->nb_input_streams; i++)
    {
        ist = ctx->input_streams[i];
        for (j = 0; j < ist->nb_filters; j++)
        {
            // Inputs of complex graphs are listed separately, because they have no one-to-one
            // output line. Simple graphs appear with their output stream below.
            if (!filtergraph_is_simple(ist->filters[j]->graph))
            {
                av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d (%s) -> %s", ist->file_index,
                       ist->st->index, ist->dec ? ist->dec->name : "?", ist->filters[j]->name);
                if (ctx->nb_filtergraphs > 1)
                    av_log(nullptr, AV_LOG_INFO, " (graph %d)", ist->filters[j]->graph->index);
                av_log(nullptr, AV_LOG_INFO, "\n");
            }
        }
    }

    for (i = 0; i < ctx->nb_output_streams; i++)
    {
        ost = ctx->output_streams[i];

        // Attachments come from a file and have no source stream, so they must be dealt with
        // before the lines that index input_streams.
        if (ost->attachment_filename)
        {
            // an attached file
            av_log(nullptr, AV_LOG_INFO, "  File %s -> Stream #%d:%d\n", ost->attachment_filename,
                   ost->file_index, ost->index);
            continue;
        }

        // Leaves early for the same reason: the source_index of such an output can be negative.
        if (ost->filter && !filtergraph_is_simple(ost->filter->graph))
        {
            // output from a complex graph
            av_log(nullptr, AV_LOG_INFO, "  %s", ost->filter->name);
            if (ctx->nb_filtergraphs > 1)
                av_log(nullptr, AV_LOG_INFO, " (graph %d)", ost->filter->graph->index);
            av_log(nullptr, AV_LOG_INFO, " -> Stream #%d:%d (%s)\n", ost->file_index, ost->index,
                   ost->enc ? (ost->hvc_stand_in ? "hvc" : ost->enc->name) : "?");
            continue;
        }

        av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d -> #%d:%d",
               ctx->input_streams[ost->source_index]->file_index,
               ctx->input_streams[ost->source_index]->st->index, ost->file_index, ost->index);
        // The sync stream is mentioned when timing follows a different input than the one being
        // mapped.
        if (ost->sync_ist != ctx->input_streams[ost->source_index])
            av_log(nullptr, AV_LOG_INFO, " [sync #%d:%d]", ost->sync_ist->file_index,
                   ost->sync_ist->st->index);
        if (ost->stream_copy)
        {
            av_log(nullptr, AV_LOG_INFO, " (copy)");
        }
        else
        {
            const AVCodec *in_codec = ctx->input_streams[ost->source_index]->dec;
            const AVCodec *out_codec = ost->enc;
            const char *decoder_name = "?";
            const char *in_codec_name = "?";
            const char *encoder_name = "?";
            const char *out_codec_name = "?";
            const AVCodecDescriptor *desc;

            if (in_codec)
            {
                decoder_name = in_codec->name;
                desc = avcodec_descriptor_get(in_codec->id);
                if (desc)
                    in_codec_name = desc->name;
                // A codec implementation named just like its format is shown as "native". Decoding
                // with "h264" and encoding with "libx265" prints "h264 (native) -> hevc
                // (libx265)".
                if (!strcmp(decoder_name, in_codec_name))
                    decoder_name = "native";
            }
            if (out_codec)
            {
                encoder_name = ost->hvc_stand_in ? "hvc" : out_codec->name;
                desc = avcodec_descriptor_get(out_codec->id);
                if (desc)
                    out_codec_name = desc->name;
                if (!strcmp(encoder_name, out_codec_name))
                    encoder_name = "native";
            }
            av_log(nullptr, AV_LOG_INFO, " (%s (%s) -> %s (%s))", in_codec_name, decoder_name,
                   out_codec_name, encoder_name);
        }
        av_log(nullptr, AV_LOG_INFO, "\n");
    }

    if (ret)
    {
        VT_ERRBUF;
        // Prefers the detailed message and falls back to the generic text when the failing step
        // left none.
        av_log(nullptr, AV_LOG_ERROR, "%s\n", error[0] ? error : av_err2str(ret));
        return ret;
    }

    ctx->transcode_init_done = 1;
    return 0;
}

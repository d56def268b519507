// Small services shared by the engine: arrays, stream specifiers, codec option
// filtering, presets, rotation, errors, and the Linux platform shim.

#include "EngineInternal.h"
#include "HvcEncoder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>
#include <vector>

// Writes into the caller's buffer and returns that same pointer, so buf needs at least
// AV_ERROR_MAX_STRING_SIZE bytes and the text lives only as long as it does.
const char *vt_err2str(int err, char *buf)
{
    return av_make_error_string(buf, AV_ERROR_MAX_STRING_SIZE, err);
}

// Grows an array to new_size elements and returns its address, which may have moved: the caller
// must store the result over its old pointer. *size counts elements, not bytes, and changes only
// after the allocation succeeded.
void *grow_array_impl(TranscodeContext *ctx, void *array, int elem_size, int *size, int new_size)
{
    // Keeps the byte count within an int: with 8-byte elements, 268435455 or more of them end the
    // run.
    if (new_size >= INT_MAX / elem_size)
    {
        av_log(nullptr, AV_LOG_ERROR, "Array too big.\n");
        end_run(ctx, 1);
    }
    if (*size < new_size)
    {
        uint8_t *tmp = (uint8_t *)av_realloc_array(array, new_size, elem_size);
        if (!tmp)
        {
            av_log(nullptr, AV_LOG_ERROR, "Could not alloc buffer.\n");
            end_run(ctx, 1);
        }
        // Clears just the added tail, so new pointer slots read as null until filled. Going from 2
        // to 3 elements of 8 bytes clears bytes 16 to 23.
        memset(tmp + *size * elem_size, 0, (new_size - *size) * elem_size);
        *size = new_size;
        return tmp;
    }
    // Large enough already: the array stays as it is, since a smaller new_size does not shrink it.
    return array;
}

void print_error(const char *filename, int err)
{
    char errbuf[128];
    const char *errbuf_ptr = errbuf;
    // av_strerror returns a negative value when it knows no text for the code; the system's text
    // for the positive errno then takes its place.
    if (av_strerror(err, errbuf, sizeof(errbuf)) < 0)
        errbuf_ptr = strerror(AVUNERROR(err));
    av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", filename, errbuf_ptr);
}

// Only the first character counts: "yes" gives 1, " y" gives 0, and so does end of input.
int read_yesno(void)
{
    int c = getchar();
    int yesno = (av_toupper(c) == 'Y');
    // Eats the rest of the line, or the next question would take the leftover characters as its
    // answer.
    while (c != '\n' && c != EOF)
        c = getchar();
    return yesno;
}

// Returns the stream's display rotation in degrees, or 0 when it carries no display matrix. The
// sign is turned because av_display_rotation_get measures counterclockwise.
double get_rotation(AVStream *st)
{
    uint8_t *displaymatrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    double theta = 0;
    if (displaymatrix)
        theta = -av_display_rotation_get((int32_t *)displaymatrix);
    // Brings the angle into the range from -0.9 up to, but not including, 359.1, so that a value
    // just off a full turn lands near 0: -90 becomes 270, and 359.5 becomes -0.5 rather than
    // staying near 360.
    theta -= 360 * floor(theta / 360 + 0.9 / 360);
    // More than 2 degrees away from a multiple of 90, such as 45, only warns; the angle is
    // returned all the same.
    if (fabs(theta - 90 * round(theta / 90)) > 2)
        av_log(nullptr, AV_LOG_WARNING,
               "Odd rotation angle.\n"
               "If you want to help, upload a sample of this file and report it to the "
               "developers of this program.\n");
    return theta;
}

// Positive when the stream matches, 0 when it does not, negative when the specifier is malformed.
// The last case is logged here, but ending the run is left to the caller.
int check_stream_specifier(AVFormatContext *s, AVStream *st, const char *spec)
{
    int ret = avformat_match_stream_specifier(s, st, spec);
    if (ret < 0)
        av_log(s, AV_LOG_ERROR, "Invalid stream specifier: %s.\n", spec);
    return ret;
}

const AVClass *hvc_private_class(const AVCodec *codec, int hvc_stand_in)
{
    if (hvc_stand_in)
        return hvcEncoderClass();
    return codec ? codec->priv_class : nullptr;
}

// Picks from opts those options that apply to one stream and returns them, without their
// specifiers, in a new dictionary the caller must free. For a video stream "b:v" arrives as "b",
// while "b:a" is left out. Keys in opts are edited in place during the walk, so no other thread
// may use opts meanwhile.
AVDictionary *filter_codec_opts(TranscodeContext *ctx, AVDictionary *opts, enum AVCodecID codec_id,
                                AVFormatContext *s, AVStream *st, const AVCodec *codec,
                                int hvc_stand_in)
{
    AVDictionary *ret = nullptr;
    const AVDictionaryEntry *t = nullptr;
    // A context with an output format is being written, so its streams need encoder options;
    // otherwise decoder options are meant.
    int flags = s->oformat ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    char prefix = 0;
    const AVClass *cc = avcodec_get_class();
    int hvc = hvc_stand_in;

    // May still be null when the library has no codec for this id; the test in the loop then lets
    // every option with a matching specifier through, as there is nothing to check it against.
    if (!codec)
        codec = s->oformat ? avcodec_find_encoder(codec_id) : avcodec_find_decoder(codec_id);

    switch (st->codecpar->codec_type)
    {
    case AVMEDIA_TYPE_VIDEO:
        prefix = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
        break;
    case AVMEDIA_TYPE_AUDIO:
        prefix = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        prefix = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
        break;
    default:
        break;
    }

    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, which makes this a walk over
    // the whole dictionary.
    while ((t = av_dict_get(opts, "", t, AV_DICT_IGNORE_SUFFIX)))
    {
        char *p = strchr(t->key, ':');
        if (p)
        {
            // The key is cut at the colon only on a match, so the skip for 0 leaves it whole.
            int r = check_stream_specifier(s, st, p + 1);
            if (r > 0)
                *p = 0;
            else if (!r)
                continue;
            else
                end_run(ctx, 1);
        }
        const AVClass *priv = hvc ? hvcEncoderClass() : (codec ? codec->priv_class : nullptr);
        // The full name is tried first, among the general codec options and then the private ones.
        // Only if both fail is a leading type letter dropped: "vb" on a video stream becomes "b".
        // The address of a class pointer serves as the object, which AV_OPT_SEARCH_FAKE_OBJ
        // permits.
        if (av_opt_find((void *)&cc, t->key, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) || !codec ||
            (priv && av_opt_find((void *)&priv, t->key, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ)))
            av_dict_set(&ret, t->key, t->value, 0);
        else if (t->key[0] == prefix &&
                 av_opt_find((void *)&cc, t->key + 1, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ))
            av_dict_set(&ret, t->key + 1, t->value, 0);
        // Puts the specifier back, as the same dictionary is filtered again for other streams.
        if (p)
            *p = ':';
    }
    return ret;
}

// Builds one dictionary per stream, in stream order, for probing the input. The array has as many
// entries as the context has streams now, so a caller that frees it must remember this count if
// probing may add streams. Null means no streams or no memory.
AVDictionary **setup_find_stream_info_opts(TranscodeContext *ctx, AVFormatContext *s,
                                           AVDictionary *codec_opts)
{
    if (!s->nb_streams)
        return nullptr;
    AVDictionary **opts = (AVDictionary **)av_calloc(s->nb_streams, sizeof(*opts));
    if (!opts)
    {
        av_log(nullptr, AV_LOG_ERROR, "Could not alloc memory for stream options.\n");
        return nullptr;
    }
    for (unsigned i = 0; i < s->nb_streams; i++)
        opts[i] = filter_codec_opts(ctx, codec_opts, s->streams[i]->codecpar->codec_id, s,
                                    s->streams[i], nullptr);
    return opts;
}

// Fills buf with the directory of the running program, without a trailing slash:
// "/opt/app/bin/tool" gives "/opt/app/bin". The result is empty when the link can't be read, and
// also for a program directly in the root.
void engine_exe_dir(char *buf, size_t size)
{
    // readlink adds no terminator; the byte held back leaves room for the one set below.
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    if (n <= 0)
    {
        buf[0] = 0;
        return;
    }
    buf[n] = 0;
    char *ls = strrchr(buf, '/');
    if (ls)
        *ls = 0;
}

// Opens a preset for reading and returns it for the caller to close, or null when no candidate
// opens. After a success, filename holds the name that worked. With is_path set, preset_name is
// used as given and no folder is searched.
FILE *get_preset_file(char *filename, size_t filename_size, const char *preset_name, int is_path,
                      const char *codec_name)
{
    FILE *f = nullptr;
    const char *base[3] = {getenv("FFMPEG_DATADIR"), getenv("HOME"), nullptr};
    char datadir[PATH_MAX];

    if (is_path)
    {
        av_strlcpy(filename, preset_name, filename_size);
        f = fopen(filename, "r");
    }
    else
    {
        // The 16 bytes kept free are enough for "/ffpresets" and its terminator, 11 in all.
        engine_exe_dir(datadir, sizeof(datadir) - 16);
        if (datadir[0])
        {
            av_strlcat(datadir, "/ffpresets", sizeof(datadir));
            base[2] = datadir;
        }
        // Folders are tried in the order of base, skipping unset ones, and the first file that
        // opens wins. Within a folder the plain name precedes the codec's: with HOME as /home/u,
        // "fast" and codec "libx264" try /home/u/.ffmpeg/fast.ffpreset, then
        // /home/u/.ffmpeg/libx264-fast.ffpreset.
        for (int i = 0; i < 3 && !f; i++)
        {
            if (!base[i])
                continue;
            snprintf(filename, filename_size, "%s%s/%s.ffpreset", base[i], i != 1 ? "" : "/.ffmpeg",
                     preset_name);
            f = fopen(filename, "r");
            if (!f && codec_name)
            {
                snprintf(filename, filename_size, "%s%s/%s-%s.ffpreset", base[i],
                         i != 1 ? "" : "/.ffmpeg", codec_name, preset_name);
                f = fopen(filename, "r");
            }
        }
    }
    return f;
}

// Deletes from *a each key that b holds, whatever the values, since setting a null value removes
// an entry. The two must be different dictionaries: deleting from the one being walked would upset
// the walk.
void remove_avoptions(AVDictionary **a, AVDictionary *b)
{
    const AVDictionaryEntry *t = nullptr;
    while ((t = av_dict_get(b, "", t, AV_DICT_IGNORE_SUFFIX)))
        av_dict_set(a, t->key, nullptr, AV_DICT_MATCH_CASE);
}

// Meant for a dictionary whose recognised options have been taken out already: any entry left is
// an error, and just the first is named.
void assert_avoptions(TranscodeContext *ctx, AVDictionary *m)
{
    const AVDictionaryEntry *t;
    if ((t = av_dict_get(m, "", nullptr, AV_DICT_IGNORE_SUFFIX)))
        fatal(ctx, "Option %s not found.\n", t->key);
}

void abort_codec_experimental(TranscodeContext *ctx, const AVCodec *, int)
{
    end_run(ctx, 1);
}

// Returns the whole content as a zero-terminated string to be released with av_free, or null on
// failure. No length is returned, so a zero byte inside the file looks like its end.
uint8_t *read_file(const char *filename)
{
    AVIOContext *pb = nullptr;
    int ret = avio_open(&pb, filename, AVIO_FLAG_READ);
    AVBPrint bprint;
    char *str;
    if (ret < 0)
    {
        av_log(nullptr, AV_LOG_ERROR, "Error opening file %s.\n", filename);
        return nullptr;
    }
    av_bprint_init(&bprint, 0, AV_BPRINT_SIZE_UNLIMITED);
    ret = avio_read_to_bprint(pb, &bprint, SIZE_MAX);
    avio_closep(&pb);
    if (ret < 0)
    {
        // Finalizing without a target string just frees what was read so far.
        av_bprint_finalize(&bprint, nullptr);
        return nullptr;
    }
    ret = av_bprint_finalize(&bprint, &str);
    if (ret < 0)
        return nullptr;
    return (uint8_t *)str;
}

// Wall time comes from a monotonic clock, so only differences between two stamps mean anything.
// CPU times cover the whole process, including other runs in it, and stay 0 if getrusage fails.
BenchmarkTimeStamps get_benchmark_time_stamps(void)
{
    BenchmarkTimeStamps t = {av_gettime_relative(), 0, 0};
    struct rusage ru;
    if (!getrusage(RUSAGE_SELF, &ru))
    {
        // Seconds and microseconds are joined into microseconds: 3 s and 250000 us give 3250000.
        t.user_usec = (ru.ru_utime.tv_sec * 1000000LL) + ru.ru_utime.tv_usec;
        t.sys_usec = (ru.ru_stime.tv_sec * 1000000LL) + ru.ru_stime.tv_usec;
    }
    return t;
}

// Peak memory of the whole process in bytes, not of one run; 0 when it can't be read.
int64_t getmaxrss(void)
{
    struct rusage ru;
    if (getrusage(RUSAGE_SELF, &ru))
        return 0;
    // Linux reports kilobytes: 2048 becomes 2097152.
    return (int64_t)ru.ru_maxrss * 1024;
}

// Whether fd 0 is a terminal is decided once per process.
static int stdin_is_tty()
{
    static std::once_flag once;
    static int tty = 0;
    std::call_once(once, [] { tty = isatty(0) == 1; });
    return tty;
}

// Returns a waiting byte from the terminal as 0 to 255, or -1 when there is none. Input from a
// pipe or file is left untouched.
int read_key(TranscodeContext *)
{
    if (!stdin_is_tty())
        return -1;
    struct pollfd p = {0, POLLIN, 0};
    // A timeout of 0 makes poll return at once, so the read below does not hold up the caller.
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
        return -1;
    // Unsigned, so that byte 255 is not mistaken for the -1 that means no key.
    unsigned char ch;
    int n = (int)read(0, &ch, 1);
    if (n == 1)
        return ch;
    return -1;
}

// CUDA output frames for "cuvid" decoding.
int cuvid_init(AVCodecContext *s)
{
    InputStream *ist = (InputStream *)s->opaque;
    TranscodeContext *ctx = ist->run;
    int ret;

    av_log(s, AV_LOG_VERBOSE, "Initializing cuvid hwaccel\n");
    // The device belongs to the run: the first stream to get here creates it from its own
    // hwaccel_device, and later ones share it.
    if (!ctx->hw_device_ctx)
    {
        ret = av_hwdevice_ctx_create(&ctx->hw_device_ctx, AV_HWDEVICE_TYPE_CUDA,
                                     ist->hwaccel_device, nullptr, 0);
        if (ret < 0)
        {
            av_log(s, AV_LOG_ERROR, "Error creating a CUDA device\n");
            return ret;
        }
    }
    // Drops the frames context of an earlier call for this stream, which would otherwise leak when
    // replaced.
    av_buffer_unref(&ist->hw_frames_ctx);
    ist->hw_frames_ctx = av_hwframe_ctx_alloc(ctx->hw_device_ctx);
    if (!ist->hw_frames_ctx)
    {
        av_log(s, AV_LOG_ERROR, "Error creating a CUDA frames context\n");
        return AVERROR(ENOMEM);
    }
    AVHWFramesContext *frames_ctx = (AVHWFramesContext *)ist->hw_frames_ctx->data;
    // Format and size must be set before av_hwframe_ctx_init, which builds the pool from them.
    // sw_format is the pixel layout inside the CUDA surfaces.
    frames_ctx->format = AV_PIX_FMT_CUDA;
    frames_ctx->sw_format = s->sw_pix_fmt;
    frames_ctx->width = s->width;
    frames_ctx->height = s->height;
    av_log(s, AV_LOG_DEBUG,
           "Initializing CUDA frames context: sw_format = %s, width = %d, height = %d\n",
           av_get_pix_fmt_name(frames_ctx->sw_format), frames_ctx->width, frames_ctx->height);
    ret = av_hwframe_ctx_init(ist->hw_frames_ctx);
    if (ret < 0)
    {
        av_log(s, AV_LOG_ERROR, "Error initializing a CUDA frame pool\n");
        return ret;
    }
    ist->hwaccel_uninit = cuvid_uninit;
    return 0;
}

// Gives up the stream's frames only; the run's device stays for other streams. A second call does
// no harm, as av_buffer_unref sets the pointer to null.
void cuvid_uninit(AVCodecContext *s)
{
    InputStream *ist = (InputStream *)s->opaque;
    av_buffer_unref(&ist->hw_frames_ctx);
}

// Copies dict with each key cut at its first colon; the caller frees the copy. Keys that become
// equal share one entry: of "b:v" and "b:a", the later value remains under "b". The source keys
// are restored as the walk goes on.
AVDictionary *strip_specifiers(AVDictionary *dict)
{
    const AVDictionaryEntry *e = nullptr;
    AVDictionary *ret = nullptr;
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
    {
        char *p = strchr(e->key, ':');
        if (p)
            *p = 0;
        av_dict_set(&ret, e->key, e->value, 0);
        if (p)
            *p = ':';
    }
    return ret;
}

// Reports options given for a file that none of its streams took. It must run right after that
// file and its streams were added, because it takes the last file as the one meant and all streams
// from first_stream on as belonging to it.
void check_unused_codec_options(TranscodeContext *ctx, AVDictionary *codec_opts, int output,
                                int first_stream, const char *filename)
{
    const char *side = output ? "output" : "input";
    const int file_index = (output ? ctx->nb_output_files : ctx->nb_input_files) - 1;
    const int nb_streams = output ? ctx->nb_output_streams : ctx->nb_input_streams;
    AVDictionary *unused_opts = strip_specifiers(codec_opts);
    const AVDictionaryEntry *e = nullptr;
    for (int i = first_stream; i < nb_streams; i++)
    {
        AVDictionary *taken =
            output ? ctx->output_streams[i]->encoder_opts : ctx->input_streams[i]->decoder_opts;
        e = nullptr;
        // A single stream taking an option is enough to strike it off.
        while ((e = av_dict_get(taken, "", e, AV_DICT_IGNORE_SUFFIX)))
            av_dict_set(&unused_opts, e->key, nullptr, 0);
    }
    e = nullptr;
    while ((e = av_dict_get(unused_opts, "", e, AV_DICT_IGNORE_SUFFIX)))
    {
        const AVClass *klass = avcodec_get_class();
        const AVOption *option = av_opt_find(&klass, e->key, nullptr, 0,
                                             AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        const AVClass *fclass = avformat_get_class();
        const AVOption *foption = av_opt_find(&fclass, e->key, nullptr, 0,
                                              AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        if (!option && output)
        {
            // the hvc stand-in is no registered codec: its options are looked up by hand
            const AVClass *hc = hvcEncoderClass();
            option = av_opt_find(&hc, e->key, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
        }
        // Names unknown to the codecs are not judged here, and a name that is also a format option
        // may have been meant for the container.
        if (!option || foption)
            continue;
        // An option for the wrong direction, such as an encoder-only one on an input, ends the
        // run; one merely left unused gets the warning below.
        if (!(option->flags & (output ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM)))
        {
            av_log(nullptr, AV_LOG_ERROR,
                   "Codec AVOption %s (%s) specified for %s file #%d (%s) is not %s option.\n",
                   e->key, option->help ? option->help : "", side, file_index, filename,
                   output ? "an encoding" : "a decoding");
            av_dict_free(&unused_opts);
            end_run(ctx, 1);
        }
        // gop_timecode is injected by generic code but not always used
        if (output && !strcmp(e->key, "gop_timecode"))
            continue;
        av_log(nullptr, AV_LOG_WARNING,
               "Codec AVOption %s (%s) specified for %s file #%d (%s) has not been used for any "
               "stream. The most likely reason is either wrong type (e.g. a video option with no "
               "video streams) or that it is a private option of some %s which was not actually "
               "used for any stream.\n",
               e->key, option->help ? option->help : "", side, file_index, filename,
               output ? "encoder" : "decoder");
    }
    av_dict_free(&unused_opts);
}

// Turns an end position into a duration, so that later code needs only recording_time. INT64_MAX
// stands for not given; if both are given, the duration wins.
void resolve_recording_time(TranscodeContext *ctx, FileOptions *o)
{
    if (o->stop_time != INT64_MAX && o->recording_time != INT64_MAX)
    {
        o->stop_time = INT64_MAX;
        av_log(nullptr, AV_LOG_WARNING, "-t and -to cannot be used together; using -t.\n");
    }

    if (o->stop_time != INT64_MAX && o->recording_time == INT64_MAX)
    {
        int64_t start_time = o->start_time == AV_NOPTS_VALUE ? 0 : o->start_time;
        // Equal times are refused too, so the computed duration is at least 1. A start of 10 and a
        // stop of 25 give 15.
        if (o->stop_time <= start_time)
        {
            av_log(nullptr, AV_LOG_ERROR, "-to value smaller than -ss; aborting.\n");
            end_run(ctx, 1);
        }
        o->recording_time = o->stop_time - start_time;
    }
}

// Lets FFmpeg's option parser read flag text against a table of names made up for this call.
// Returns its result, negative on an error. *flags must hold a value beforehand, because text that
// begins with + or - modifies the current one.
int eval_flag_names(const char *unit, const FlagName *names, int nb_names, const char *text,
                    int *flags)
{
    std::vector<AVOption> opts;
    AVOption flag = {};
    flag.name = unit;
    flag.type = AV_OPT_TYPE_FLAGS;
    flag.min = (double)INT64_MIN;
    flag.max = (double)INT64_MAX;
    // The shared unit name ties the constants below to this option; without it the parser would
    // not find them.
    flag.unit = "flags";
    opts.push_back(flag);
    for (int i = 0; i < nb_names; i++)
    {
        AVOption value = {};
        value.name = names[i].name;
        value.type = AV_OPT_TYPE_CONST;
        value.default_val.i64 = names[i].value;
        value.unit = "flags";
        opts.push_back(value);
    }
    // The zeroed entry ends the table, as the parser walks until it meets a null name.
    opts.push_back(AVOption{});
    // Takes the table's address only after the last push_back, since growing the vector can move
    // it.
    const AVClass cls = {"", av_default_item_name, opts.data(), LIBAVUTIL_VERSION_INT};
    const AVClass *pclass = &cls;
    return av_opt_eval_flags(&pclass, &opts[0], text, flags);
}

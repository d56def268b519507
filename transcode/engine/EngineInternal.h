/*
 * Declares the records and functions with which the transcoding engine turns a command line into
 * open files, streams and filter graphs and runs them to completion. The command line is split
 * into option groups, each file's group is parsed into a FileOptions, and the open functions take
 * that structure to set up the file. Packets and frames then pass through InputStream,
 * InputFilter, FilterGraph, OutputFilter and OutputStream records, which are linked by plain
 * pointers and by index. State of one run travels in the TranscodeContext that nearly all the
 * operations receive, while the count of runs in progress is shared by the whole process. The
 * sync, timestamp and queue helpers marked as pure work on their arguments alone, so their callers
 * must store the results.
 */
#pragma once

// Records and internal operations of the transcoding engine.

#include "TranscodeEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avassert.h>
#include <libavutil/avstring.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/fifo.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libavutil/timestamp.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>

// C++ replacements for the libav helper macros that use compound literals.
#undef av_err2str
#undef av_ts2str
#undef av_ts2timestr
#undef AV_TIME_BASE_Q
// One unit is a microsecond, so 1500000 stands for 1.5 seconds. The replacements must stay below
// the libav includes, because the #undef lines work only on macros that are already defined.
static constexpr AVRational AV_TIME_BASE_Q = {1, AV_TIME_BASE};
// The text goes into the caller's buffer, which needs room for AV_ERROR_MAX_STRING_SIZE
// characters.
const char *vt_err2str(int err, char *buf);
// Put this in a scope before av_err2str() is used there, since that macro names vt_errbuf_ and
// won't compile without it. Two uses in one argument list share the buffer and so can't show two
// different errors.
#define VT_ERRBUF [[maybe_unused]] char vt_errbuf_[AV_ERROR_MAX_STRING_SIZE]
#define av_err2str(e) vt_err2str((e), vt_errbuf_)

// ---- end_run: the one way a run ends early --------------------------------
struct EngineExit
{
    int code;
};
// Runs clean-up with the code and unwinds to transcodeMain. Never called from
// inside a library callback.
[[noreturn]] void end_run(TranscodeContext *ctx, int code);
// Logs at fatal level and ends the run with code 1.
[[noreturn]] void fatal(TranscodeContext *ctx, const char *fmt, ...) av_printf_format(2, 3);
// The two numbers of the format attribute count parameters from 1, with ctx as the first: fmt is
// the fourth and its values start at the fifth. They must move along when a parameter is added
// before fmt.
[[noreturn]] void fatal_at(TranscodeContext *ctx, void *avcl, int level, const char *fmt, ...)
    av_printf_format(4, 5);

// ---- runs sharing the process ------------------------------------------------
// Counts the runs in progress in the process.
void engine_run_started();
// Must pair with engine_run_started() however the run ends, because engine_thread_share() divides
// by the count. With 16 processors and 3 runs each gets 6 threads (5.33 rounded up); one run left
// over in the count would lower that to 4.
void engine_run_ended();
// The automatic thread count of one run: 0 (the libraries' own) while it runs alone,
// else the processors divided by the runs in progress (or planned), rounded up.
int engine_thread_share();
// Sets "threads" in a codec's options to the automatic count unless it was given.
void set_automatic_threads(AVDictionary **opts);
// A filter graph's thread count: given when not 0, else the automatic count, at most 4.
int automatic_filter_threads(int given);

// ---- option machinery ------------------------------------------------------
enum OptFlags
{
    // Each flag is a bit of its own, so a row can join a value kind, a media type and a direction
    // with "|". The bit 0x40 is not taken.
    OPT_NEEDS_ARG = 0x1,
    OPT_BOOL = 0x2,
    OPT_EXPERT = 0x4,
    OPT_STRING = 0x8,
    OPT_VIDEO = 0x10,
    OPT_AUDIO = 0x20,
    OPT_INT = 0x80,
    OPT_FLOAT = 0x100,
    OPT_SUBTITLE = 0x200,
    OPT_INT64 = 0x400,
    OPT_EXIT = 0x800,
    OPT_DATA = 0x1000,
    OPT_PERFILE = 0x2000,
    OPT_OFFSET = 0x4000,
    // Selects a list in FileOptions instead of a single field: off leads to a pointer declared by
    // SPEC_LIST, and its count is the member right after it.
    OPT_SPEC = 0x8000,
    OPT_TIME = 0x10000,
    OPT_DOUBLE = 0x20000,
    OPT_INPUT = 0x40000,
    OPT_OUTPUT = 0x80000,
};

// The opt_ and show_ functions below that have these four parameters can stand in an option row as
// they are. optctx is untyped, so a handler must be given the structure it expects.
typedef int (*OptHandler)(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);

// One row of the option table. The flags decide how the rest is read: OPT_OFFSET or OPT_SPEC makes
// off count from FileOptions, otherwise it counts from RunOptions. A byte offset carries no type,
// so the kind flag must agree with the field's type; OPT_INT64 on an int field would mean 8 bytes
// in a place of 4.
struct OptionDef
{
    const char *name;
    int flags;
    size_t off;          // offset into FileOptions (OPT_OFFSET/OPT_SPEC) or RunOptions
    OptHandler func_arg; // handler for options without a value kind
    const char *help;
    const char *argname;
};

// The array is declared without a size, so sizeof can't be used on it here; engine_option_count()
// serves in its place.
extern const OptionDef engine_options[];
int engine_option_count();

// One value given for a per-stream option, with the specifier that tells which streams it is for.
// Nothing in the record says which union member is set, so the reader must name the one that fits
// the option, as the type argument of the MATCH macros does.
struct SpecifiedValue
{
    char *specifier;
    union {
        char *str;
        int i;
        int64_t i64;
        uint64_t ui64;
        float f;
        double dbl;
    } u;
};

struct OptionGroupDef
{
    const char *name;
    const char *sep;
    int flags;
};

// An option noted while the command line is split, together with its table row and its texts.
// Keeping it lets parse_optgroup() apply the options later, once the structure they belong to
// exists.
struct GroupOption
{
    const OptionDef *opt;
    const char *key;
    const char *val;
};

// The options of one group, with separate dictionaries for those that go on to the libraries.
// FileOptions.g points to such a group, which is how the open functions reach these dictionaries
// although they receive only the FileOptions.
struct OptionGroup
{
    const OptionGroupDef *group_def;
    const char *arg;
    GroupOption *opts;
    int nb_opts;
    AVDictionary *codec_opts;
    AVDictionary *format_opts;
    AVDictionary *resample_opts;
    AVDictionary *sws_dict;
    AVDictionary *swr_opts;
};

struct OptionGroupList
{
    const OptionGroupDef *group_def;
    OptionGroup *groups;
    int nb_groups;
};

// Filled by split_commandline() and released by uninit_parse_context(). The release must come
// after the last use of the groups, including use through FileOptions.g.
struct OptionParseContext
{
    OptionGroup global_opts;
    OptionGroupList *groups;
    int nb_groups;
    OptionGroup cur_group;
};

struct StreamMapEntry
{
    int disabled;
    int file_index;
    int stream_index;
    int sync_file_index;
    int sync_stream_index;
    char *linklabel;
};

struct ChannelMapEntry
{
    int file_idx, stream_idx, channel_idx;
    int ofile_idx, ostream_idx;
};

// Declares a list and its count under matching names: SPEC_LIST(codec_names) gives "SpecifiedValue
// *codec_names; int nb_codec_names". The MATCH macros build the count's name in the same way, so a
// list declared by hand with another count name would not work with them. The last semicolon is
// left to the user of the macro.
#define SPEC_LIST(name)                                                                            \
    SpecifiedValue *name;                                                                          \
    int nb_##name

// Holds the options of one file, and the same structure serves inputs and outputs. Table rows
// reach the fields by byte offset, so a field's type can't change without its row. init_options()
// comes before parsing, uninit_options() after the file has been opened.
struct FileOptions
{
    OptionGroup *g;
    int64_t start_time;
    int64_t start_time_eof;
    int seek_timestamp;
    const char *format;
    SPEC_LIST(codec_names);
    SPEC_LIST(audio_channels);
    SPEC_LIST(audio_sample_rate);
    SPEC_LIST(frame_rates);
    SPEC_LIST(frame_sizes);
    SPEC_LIST(frame_pix_fmts);
    int64_t input_ts_offset;
    int loop;
    int rate_emu;
    int accurate_seek;
    int thread_queue_size;
    SPEC_LIST(ts_scale);
    SPEC_LIST(dump_attachment);
    SPEC_LIST(hwaccels);
    SPEC_LIST(hwaccel_devices);
    SPEC_LIST(hwaccel_output_formats);
    SPEC_LIST(autorotate);
    StreamMapEntry *stream_maps;
    int nb_stream_maps;
    ChannelMapEntry *audio_channel_maps;
    int nb_audio_channel_maps;
    int metadata_global_manual;
    int metadata_streams_manual;
    int metadata_chapters_manual;
    const char **attachments;
    int nb_attachments;
    int chapters_input_file;
    int64_t recording_time;
    // An end position, where recording_time is a length. resolve_recording_time() turns the first
    // into the second: a start at 10 s and a stop at 25 s give a recording time of 15 s.
    int64_t stop_time;
    uint64_t limit_filesize;
    float mux_preload;
    float mux_max_delay;
    int shortest;
    int bitexact;
    int video_disable;
    int audio_disable;
    int subtitle_disable;
    int data_disable;
    int *streamid_map;
    int nb_streamid_map;
    SPEC_LIST(metadata);
    SPEC_LIST(max_frames);
    SPEC_LIST(bitstream_filters);
    SPEC_LIST(codec_tags);
    SPEC_LIST(sample_fmts);
    SPEC_LIST(qscale);
    SPEC_LIST(forced_key_frames);
    SPEC_LIST(force_fps);
    SPEC_LIST(frame_aspect_ratios);
    SPEC_LIST(rc_overrides);
    SPEC_LIST(intra_matrices);
    SPEC_LIST(inter_matrices);
    SPEC_LIST(chroma_intra_matrices);
    SPEC_LIST(top_field_first);
    SPEC_LIST(metadata_map);
    SPEC_LIST(presets);
    SPEC_LIST(copy_initial_nonkeyframes);
    SPEC_LIST(copy_prior_start);
    SPEC_LIST(filters);
    SPEC_LIST(filter_scripts);
    SPEC_LIST(reinit_filters);
    SPEC_LIST(fix_sub_duration);
    SPEC_LIST(canvas_sizes);
    SPEC_LIST(passes);
    SPEC_LIST(passlogfiles);
    SPEC_LIST(max_muxing_queue_size);
    SPEC_LIST(guess_layout_max);
    SPEC_LIST(apad);
    SPEC_LIST(discard);
    SPEC_LIST(disposition);
    SPEC_LIST(program);
    SPEC_LIST(time_bases);
    SPEC_LIST(enc_time_bases);
};

// ---- records ---------------------------------------------------------------
enum HWAccelID
{
    // Zero, so a stream record fresh from alloc_record() starts without hardware acceleration.
    HWACCEL_NONE = 0,
    HWACCEL_AUTO = 1,
    HWACCEL_GENERIC = 2,
    HWACCEL_CUVID = 5,
};

struct HWAccel
{
    const char *name;
    // Receives just the codec context, the signature that hwaccel_decode_init() and cuvid_init()
    // have. Whatever else it needs from the run has to be reached through that context.
    int (*init)(AVCodecContext *s);
    enum HWAccelID id;
    enum AVPixelFormat pix_fmt;
};
extern const HWAccel hwaccels[];

struct HardwareDevice
{
    char *name;
    enum AVHWDeviceType type;
    // A counted reference. Code that keeps the device for longer takes its own with
    // av_buffer_ref(), so that hw_device_free_all() drops only the one held here.
    AVBufferRef *device_ref;
};

// Streams point to filters and filters point back to streams, so one side has to be named before
// it is defined. Pointers need no more than that.
struct InputFilter;
struct OutputFilter;

struct InputStream
{
    // The way back to the run for code that has only the stream in hand.
    TranscodeContext *run;
    int file_index;
    AVStream *st;
    int discard;
    int user_set_discard;
    int decoding_needed;
    AVCodecContext *dec_ctx;
    const AVCodec *dec;
    AVFrame *decoded_frame;
    AVFrame *filter_frame;
    AVPacket *pkt;
    int64_t start;
    int64_t next_dts;
    int64_t dts;
    int64_t next_pts;
    int64_t pts;
    int wrap_correction_done;
    int64_t filter_in_rescale_delta_last;
    int64_t min_pts;
    int64_t max_pts;
    int64_t cfr_next_pts;
    int64_t nb_samples;
    double ts_scale;
    int saw_first_ts;
    AVDictionary *decoder_opts;
    AVRational framerate;
    int top_field_first;
    int guess_layout_max;
    int autorotate;
    int fix_sub_duration;
    // Keeps the three results of one subtitle decode together: the return value, whether there was
    // output, and the subtitle itself. They belong to the same call and must be replaced together.
    struct
    {
        int got_output;
        int ret;
        AVSubtitle subtitle;
    } prev_sub;
    // State for feeding subtitles to a filter graph as video pictures of w by h. It lasts between
    // calls, as sub2video_update() and sub2video_heartbeat() both work on the stream and not on a
    // single subtitle.
    struct
    {
        int64_t last_pts;
        int64_t end_pts;
        AVFifo *sub_queue;
        AVFrame *frame;
        int w, h;
    } sub2video;
    int dr1;
    // One stream may feed several filter graphs, hence an array. Each entry leads back here
    // through its ist.
    InputFilter **filters;
    int nb_filters;
    int reinit_filters;
    enum HWAccelID hwaccel_id;
    enum AVHWDeviceType hwaccel_device_type;
    char *hwaccel_device;
    // Zero is a real format here, AV_PIX_FMT_YUV420P, while "none" is -1. A zeroed record
    // therefore does not mean "no format", and that has to be set explicitly; the other pixel
    // format fields are the same in this.
    enum AVPixelFormat hwaccel_output_format;
    void *hwaccel_ctx;
    // The hooks here are null in a zeroed record, so test them before a call. cuvid_uninit() has
    // the signature of this one.
    void (*hwaccel_uninit)(AVCodecContext *s);
    int (*hwaccel_get_buffer)(AVCodecContext *s, AVFrame *frame, int flags);
    int (*hwaccel_retrieve_data)(AVCodecContext *s, AVFrame *frame);
    enum AVPixelFormat hwaccel_pix_fmt;
    enum AVPixelFormat hwaccel_retrieved_pix_fmt;
    AVBufferRef *hw_frames_ctx;
    uint64_t data_size;
    uint64_t nb_packets;
    uint64_t frames_decoded;
    uint64_t samples_decoded;
    int64_t *dts_buffer;
    int nb_dts_buffer;
    int got_output;
};

struct InputFile
{
    AVFormatContext *ctx;
    int eof_reached;
    int eagain;
    // Place of the file's first stream in the run's list of input streams; stream n of the file is
    // entry ist_index + n. If the first file has 3 streams, the second starts at 3 and its stream
    // 1 is entry 4.
    int ist_index;
    int loop;
    int64_t duration;
    // Unit of duration above. The two must be set together, since the number means nothing alone.
    AVRational time_base;
    int64_t input_ts_offset;
    int64_t ts_offset;
    int64_t last_ts;
    int64_t start_time;
    int seek_timestamp;
    int64_t recording_time;
    // Counts the streams the engine has records for. libavformat can add streams to ctx while it
    // reads, so a packet's stream index has to be checked against this count before it is used;
    // report_new_stream() is there for such late ones.
    int nb_streams;
    int nb_streams_warn;
    int rate_emu;
    int accurate_seek;
    AVPacket *pkt;
};

enum OSTFinished
{
    // Bits of OutputStream.finished, where 3 means both. They are separate because an encoder can
    // be done while packets it made are still on their way to the muxer.
    ENCODER_FINISHED = 1,
    MUXER_FINISHED = 2,
};

struct OutputStream
{
    int file_index;
    int index;
    int source_index;
    AVStream *st;
    int encoding_needed;
    int frame_number;
    InputStream *sync_ist;
    // Output position used by video_sync_decide(). That function doesn't change the stream, so the
    // new position has to be copied back from its result.
    int64_t sync_opts;
    int64_t first_pts;
    // Previous decode time for fix_mux_dts(). With 100 here and strict 1 the lowest allowed time
    // is 101, so a packet at 95 is raised to 101; with strict 0 it becomes 100. With 92 here, a
    // presentation time of 90 and a decode time of 96 both become 93, the middle of 90, 96 and 93.
    int64_t last_mux_dts;
    AVRational mux_timebase;
    AVRational enc_timebase;
    int nb_bitstream_filters;
    AVBSFContext **bsf_ctx;
    AVCodecContext *enc_ctx;
    AVCodecParameters *ref_par;
    const AVCodec *enc;
    int hvc_stand_in; // encoder chosen by the name "hvc"
    int64_t max_frames;
    AVFrame *filtered_frame;
    // The previous picture, needed when a frame-rate decision asks for repeats of it.
    AVFrame *last_frame;
    AVPacket *pkt;
    int last_dropped;
    // The last three nb0 values, whose median goes to video_sync_decide(). A median ignores a
    // single outlier: 0, 1, 0 gives 0, while 1, 0, 1 gives 1.
    int last_nb0_frames[3];
    void *hwaccel_ctx;
    AVRational frame_rate;
    int is_cfr;
    int force_fps;
    int top_field_first;
    int rotate_overridden;
    double rotate_override_value;
    AVRational frame_aspect_ratio;
    int64_t forced_kf_ref_pts;
    int64_t *forced_kf_pts;
    int forced_kf_count;
    int forced_kf_index;
    char *forced_keyframes;
    AVExpr *forced_keyframes_pexpr;
    // Values of the expression's variables. The libavutil evaluator finds them by position, so
    // their order must be that of the names given when forced_keyframes_pexpr was parsed.
    double forced_keyframes_expr_const_values[5];
    int *audio_channels_map;
    int audio_channels_mapped;
    char *logfile_prefix;
    FILE *logfile;
    OutputFilter *filter;
    char *avfilter;
    char *filters;
    char *filters_script;
    AVDictionary *encoder_opts;
    AVDictionary *sws_dict;
    AVDictionary *swr_opts;
    AVDictionary *resample_opts;
    char *apad;
    int finished;
    int unavailable;
    int stream_copy;
    int initialized;
    int inputs_done;
    const char *attachment_filename;
    int copy_initial_nonkeyframes;
    int copy_prior_start;
    char *disposition;
    int keep_pix_fmt;
    uint64_t data_size;
    uint64_t packets_written;
    uint64_t frames_encoded;
    uint64_t samples_encoded;
    int quality;
    int max_muxing_queue_size;
    // Holds packets that come before the muxer can take them, as libavformat accepts none until
    // the header is written. Its size follows muxing_queue_grow(): with a limit of 128, 8 packets
    // in 8 places give 16, 100 in 100 give 128 instead of 200, and 128 queued give -1.
    AVFifo *muxing_queue;
    int pict_type;
    int64_t error[4];
};

struct OutputFile
{
    AVFormatContext *ctx;
    AVDictionary *opts;
    // Place of the file's first stream in the run's list of output streams, the counterpart of
    // InputFile.ist_index.
    int ost_index;
    int64_t recording_time;
    int64_t start_time;
    uint64_t limit_filesize;
    int shortest;
    // libavformat allows a trailer only after a header was written successfully, so this must be
    // known before the file is ended.
    int header_written;
};

struct FilterGraph
{
    int index;
    const char *graph_desc;
    // Can be built anew during a run, while this FilterGraph and its input and output records
    // stay. Filter contexts belong to the library's graph and are gone once it is freed.
    AVFilterGraph *graph;
    int reconfiguration;
    InputFilter **inputs;
    int nb_inputs;
    OutputFilter **outputs;
    int nb_outputs;
};

struct InputFilter
{
    // Owned by the library's graph and not by this record. After the graph is freed or rebuilt the
    // old pointer must not be used; the same holds for OutputFilter.filter.
    AVFilterContext *filter;
    InputStream *ist;
    FilterGraph *graph;
    uint8_t *name;
    enum AVMediaType type;
    // Frames that arrive before the graph can be configured wait here. Configuring needs the
    // parameters of all inputs, which is what ifilter_has_all_input_formats() checks, and one
    // stream may deliver well before another.
    AVFifo *frame_queue;
    // A pixel format or a sample format, depending on type, and therefore a plain int. Both enums
    // use -1 for "none".
    int format;
    int width, height;
    AVRational sample_aspect_ratio;
    int sample_rate;
    AVChannelLayout ch_layout;
    AVBufferRef *hw_frames_ctx;
    int eof;
};

struct OutputFilter
{
    AVFilterContext *filter;
    OutputStream *ost;
    FilterGraph *graph;
    uint8_t *name;
    AVFilterInOut *out_tmp;
    enum AVMediaType type;
    int width, height;
    AVRational frame_rate;
    int format;
    int sample_rate;
    AVChannelLayout ch_layout;
    // No counts are kept for these three lists, so readers depend on an end mark, as in
    // libavcodec's own lists: -1 for formats, a zeroed layout for layouts and 0 for sample rates.
    int *formats;
    AVChannelLayout *ch_layouts;
    int *sample_rates;
};

#define VSYNC_AUTO -1
#define VSYNC_PASSTHROUGH 0
#define VSYNC_CFR 1
#define VSYNC_VFR 2
#define VSYNC_VSCFR 0xfe
#define VSYNC_DROP 0xff

#define ABORT_ON_FLAG_EMPTY_OUTPUT (1 << 0)

// ---- shared helpers (EngineUtil.cpp) -----------------------------------------
void *grow_array_impl(TranscodeContext *ctx, void *array, int elem_size, int *size, int new_size);
// Makes room for one more element and stores the possibly moved array back, so pointers to
// elements taken earlier may no longer be valid. The arguments are used more than once and must
// have no side effects. array must be a plain variable or member: for an expression such as v[i],
// decltype gives a reference and the cast doesn't compile.
#define GROW_ARRAY(ctx, array, nb_elems)                                                           \
    (array = (decltype(array))grow_array_impl(ctx, array, sizeof(*array), &nb_elems, nb_elems + 1))
// Gives a zero-filled record and never null, because fatal() doesn't return. No constructor runs,
// so T must be usable with all bytes zero, and the memory goes back through av_free() or
// av_freep(), not delete.
template <typename T> T *alloc_record(TranscodeContext *ctx)
{
    T *p = (T *)av_mallocz(sizeof(T));
    if (!p)
        fatal(ctx, "Out of memory\n");
    return p;
}
void print_error(const char *filename, int err);
int read_yesno(void);
double get_rotation(AVStream *st);
// Returns above 0 when the stream matches, 0 when it doesn't, and below 0 for a specifier that
// can't be used; the last of these makes MATCH_PER_STREAM_OPT end the run.
int check_stream_specifier(AVFormatContext *s, AVStream *st, const char *spec);
// A null result is an empty dictionary, as is usual in libavutil, and not an error.
AVDictionary *filter_codec_opts(TranscodeContext *ctx, AVDictionary *opts, enum AVCodecID codec_id,
                                AVFormatContext *s, AVStream *st, const AVCodec *codec,
                                int hvc_stand_in = 0);
// Gives one dictionary per stream, the form avformat_find_stream_info() takes. That call may add
// streams to s, so remember the stream count from before it for freeing the array.
AVDictionary **setup_find_stream_info_opts(TranscodeContext *ctx, AVFormatContext *s,
                                           AVDictionary *codec_opts);
FILE *get_preset_file(char *filename, size_t filename_size, const char *preset_name, int is_path,
                      const char *codec_name);
// Takes the address of the first dictionary because removing entries can change the pointer
// itself; the second one is only the source of the keys.
void remove_avoptions(AVDictionary **a, AVDictionary *b);
AVDictionary *strip_specifiers(AVDictionary *dict);
// Evaluates a flags text ("a+b-c") over named values into flags.
struct FlagName
{
    const char *name;
    // With a = 1, b = 2 and c = 4, the text "a+b-c" gives 3 and "a+b-a" gives 2. The result is
    // stored in an int, so values must fit one.
    int64_t value;
};
int eval_flag_names(const char *unit, const FlagName *names, int nb_names, const char *text,
                    int *flags);
// "-to" of a file becomes its "-t" (from its "-ss"); both given: "-t" wins.
void resolve_recording_time(TranscodeContext *ctx, FileOptions *o);
// Codec options of the file just opened that none of its streams (from first_stream on) took:
// an option of the wrong direction ends the run with code 1, any other one is warned about.
void check_unused_codec_options(TranscodeContext *ctx, AVDictionary *codec_opts, int output,
                                int first_stream, const char *filename);
// Suits what is left after a libav open call: those calls take out the options they know, so a
// remaining entry is one that nobody used.
void assert_avoptions(TranscodeContext *ctx, AVDictionary *m);
[[noreturn]] void abort_codec_experimental(TranscodeContext *ctx, const AVCodec *c, int encoder);
uint8_t *read_file(const char *filename);
const AVClass *hvc_private_class(const AVCodec *codec, int hvc_stand_in);
int cuvid_init(AVCodecContext *s);
void cuvid_uninit(AVCodecContext *s);
// Executable folder, process times and peak memory (platform shim).
void engine_exe_dir(char *buf, size_t size);
BenchmarkTimeStamps get_benchmark_time_stamps(void);
int64_t getmaxrss(void);
int read_key(TranscodeContext *ctx);

// per-stream option lookup: the last matching entry wins
#define MATCH_PER_STREAM_OPT(ctx, name, type, outvar, fmtctx, st)                                  \
    do                                                                                             \
    {                                                                                              \
        for (int i_ = 0; i_ < o->nb_##name; i_++)                                                  \
        {                                                                                          \
            char *spec_ = o->name[i_].specifier;                                                   \
            int r_ = check_stream_specifier(fmtctx, st, spec_);                                    \
            if (r_ > 0)                                                                            \
                outvar = o->name[i_].u.type;                                                       \
            else if (r_ < 0)                                                                       \
                end_run(ctx, 1);                                                                   \
        }                                                                                          \
    } while (0)
// Compares the specifier with the media type as plain text, so "v" matches "v" but "v:0" does not,
// and no stream is needed. Like the macro above it expects a FileOptions pointer named o in the
// calling code and leaves outvar alone when nothing matches, so set a default first. A string
// value is taken as a pointer, not copied, and stays tied to the option list.
#define MATCH_PER_TYPE_OPT(name, type, outvar, mediatype)                                          \
    do                                                                                             \
    {                                                                                              \
        for (int i_ = 0; i_ < o->nb_##name; i_++)                                                  \
        {                                                                                          \
            if (!strcmp(o->name[i_].specifier, mediatype))                                         \
                outvar = o->name[i_].u.type;                                                       \
        }                                                                                          \
    } while (0)

// ---- command line (EngineCmdline.cpp) ----------------------------------------
int split_commandline(TranscodeContext *ctx, OptionParseContext *octx, int argc, char **argv,
                      const OptionDef *options, const OptionGroupDef *groups, int nb_groups);
int parse_optgroup(TranscodeContext *ctx, void *optctx, OptionGroup *g);
int parse_option(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg,
                 const OptionDef *options);
const OptionDef *find_option(const OptionDef *po, const char *name);
int locate_option(int argc, char **argv, const OptionDef *options, const char *optname);
// Works on the raw arguments, so the level can be in force before the ordinary parse writes its
// own messages.
void parse_loglevel(TranscodeContext *ctx, int argc, char **argv, const OptionDef *options);
int opt_default(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
// Returns a double whatever the kind, which is exact for whole numbers up to 2^53; a larger 64-bit
// value may be rounded, as 9007199254740993 becomes 9007199254740992.
double parse_number_or_die(TranscodeContext *ctx, const char *context, const char *numstr, int type,
                           double min, double max);
int64_t parse_time_or_die(TranscodeContext *ctx, const char *context, const char *timestr,
                          int is_duration);
void uninit_parse_context(TranscodeContext *ctx, OptionParseContext *octx);
void init_opts(TranscodeContext *ctx);
void uninit_opts(TranscodeContext *ctx);
int opt_loglevel(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_report(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
// Runs share one process, and so they share libavutil's allocation limit and forced CPU flags,
// which are process-wide settings.
int opt_max_alloc(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_cpuflags(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_timelimit(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int init_report(TranscodeContext *ctx, const char *env);
void close_report(TranscodeContext *ctx);
void dump_argument(FILE *f, const char *a);
// Fits av_log_set_callback(), which sets one callback for the whole process. Being called by the
// library, it must not end the run from inside.
void log_callback_help(void *ptr, int level, const char *fmt, va_list vl);
void log_callback_null(void *ptr, int level, const char *fmt, va_list vl);

// ---- options (EngineOptions.cpp) -----------------------------------------------
void init_options(FileOptions *o);
void uninit_options(FileOptions *o);
void init_run_options(RunOptions *r);
void free_run_options(RunOptions *r);
int ffmpeg_parse_options(TranscodeContext *ctx, int argc, char **argv);
void show_usage(void);
void show_help_default(TranscodeContext *ctx, const char *opt, const char *arg);
int opt_map(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_map_channel(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_target(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_preset(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
// On success the open file is handed over through s and is then the caller's to close.
int get_preset_file_2(const char *preset_name, const char *codec_name, AVIOContext **s);
char *get_line(TranscodeContext *ctx, AVIOContext *s);
void assert_file_overwrite(TranscodeContext *ctx, const char *filename);
// hvc_stand_in receives whether the encoder was picked by that special name. Keep the value with
// the stream: filter_codec_opts() and hvc_private_class() ask for it again and must be given the
// same one.
const AVCodec *find_codec_or_die(TranscodeContext *ctx, const char *name, enum AVMediaType type,
                                 int encoder, int *hvc_stand_in);

// ---- files (EngineInput.cpp / EngineOutput.cpp) ----------------------------------
int open_input_file(TranscodeContext *ctx, FileOptions *o, const char *filename);
// Belongs after the inputs are open, because the stream maps in o refer to input files and streams
// by index.
int open_output_file(TranscodeContext *ctx, FileOptions *o, const char *filename);

// ---- hardware (EngineHw.cpp) ---------------------------------------------------
int hw_device_init_from_string(TranscodeContext *ctx, const char *arg, HardwareDevice **dev);
HardwareDevice *hw_device_get_by_name(TranscodeContext *ctx, const char *name);
HardwareDevice *hw_device_get_by_type(TranscodeContext *ctx, enum AVHWDeviceType type);
char *hw_device_default_name(TranscodeContext *ctx, enum AVHWDeviceType type);
void hw_device_free_all(TranscodeContext *ctx);
int hw_device_setup_for_decode(TranscodeContext *ctx, InputStream *ist);
int hw_device_setup_for_encode(TranscodeContext *ctx, OutputStream *ost);
int hwaccel_decode_init(AVCodecContext *avctx);
int opt_init_hw_device(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);
int opt_filter_hw_device(TranscodeContext *ctx, void *optctx, const char *opt, const char *arg);

// ---- filters (EngineFilter.cpp) ---------------------------------------------------
int init_simple_filtergraph(TranscodeContext *ctx, InputStream *ist, OutputStream *ost);
int init_complex_filtergraph(TranscodeContext *ctx, FilterGraph *fg);
// May run more than once for the same graph, so it must not rely on filter contexts from an
// earlier build. Its inputs need known parameters first, from a frame or from the stream's own
// codec parameters.
int configure_filtergraph(TranscodeContext *ctx, FilterGraph *fg);
int configure_output_filter(TranscodeContext *ctx, FilterGraph *fg, OutputFilter *ofilter,
                            AVFilterInOut *out);
void check_filter_outputs(TranscodeContext *ctx);
int filtergraph_is_simple(FilterGraph *fg);
int ist_in_filtergraph(FilterGraph *fg, InputStream *ist);
int ifilter_parameters_from_frame(InputFilter *ifilter, const AVFrame *frame);
// The input stream's own parameters stand in for a first frame.
void ifilter_parameters_from_codecpar(InputFilter *ifilter);
int ifilter_has_all_input_formats(FilterGraph *fg);
char *describe_filter_link(FilterGraph *fg, AVFilterInOut *inout, int in);
void free_filtergraph(FilterGraph *fg);
void sub2video_update(InputStream *ist, int64_t heartbeat_pts, AVSubtitle *sub);

// ---- streams, decoding, encoding, report, loop -----------------------------------
int transcode_init(TranscodeContext *ctx);
// The message of a failure is written to error, a buffer of the caller with error_len bytes, so
// that the caller decides whether to end the run.
int init_output_stream(TranscodeContext *ctx, OutputStream *ost, AVFrame *frame, char *error,
                       int error_len);
// Inside the body the parameter hides the function of the same name; write ::fatal() there to
// reach the function.
int init_output_stream_wrapper(TranscodeContext *ctx, OutputStream *ost, AVFrame *frame,
                               unsigned int fatal);
int process_input_packet(TranscodeContext *ctx, InputStream *ist, const AVPacket *pkt, int no_eof);
// With keep_reference set the caller still holds its frame afterwards, otherwise the reference
// passes on to the filter. A stream that feeds several filters must therefore keep it for all but
// the last.
int ifilter_send_frame(TranscodeContext *ctx, InputFilter *ifilter, AVFrame *frame,
                       int keep_reference);
int ifilter_send_eof(TranscodeContext *ctx, InputFilter *ifilter, int64_t pts);
void sub2video_heartbeat(TranscodeContext *ctx, InputStream *ist, int64_t pts);
int reap_filters(TranscodeContext *ctx, int flush);
void flush_encoders(TranscodeContext *ctx);
void close_output_stream(TranscodeContext *ctx, OutputStream *ost);
void finish_output_stream(TranscodeContext *ctx, OutputStream *ost);
void close_all_output_streams(TranscodeContext *ctx, OutputStream *ost, int this_stream,
                              int others);
void do_streamcopy(TranscodeContext *ctx, InputStream *ist, OutputStream *ost, const AVPacket *pkt);
void do_subtitle_out(TranscodeContext *ctx, OutputFile *of, OutputStream *ost, AVSubtitle *sub);
// First stage on the way to the muxer, where the bitstream filters of the stream apply; eof lets
// them give out what they still hold.
void output_packet(TranscodeContext *ctx, OutputFile *of, AVPacket *pkt, OutputStream *ost,
                   int eof);
// unqueue tells a packet taken back from muxing_queue from a new one, so that the same packet
// isn't treated as new twice.
void write_packet(TranscodeContext *ctx, OutputFile *of, AVPacket *pkt, OutputStream *ost,
                  int unqueue);
int check_init_output_file(TranscodeContext *ctx, OutputFile *of, int file_index);
int check_recording_time(TranscodeContext *ctx, OutputStream *ost);
void report_new_stream(TranscodeContext *ctx, int input_index, AVPacket *pkt);
void update_benchmark(TranscodeContext *ctx, const char *fmt, ...) av_printf_format(2, 3);
void print_report(TranscodeContext *ctx, int is_last_report, int64_t timer_start, int64_t cur_time);
int run_transcode(TranscodeContext *ctx);
void write_trailers(TranscodeContext *ctx);
void ffmpeg_cleanup(TranscodeContext *ctx, int ret);

// Frame-rate fitting decision of one video frame (pure; used by do_video_out).
struct VideoSyncDecision
{
    // With nb 3 and nb0 1 the previous frame is emitted once more and the current one twice. When
    // nb equals nb0 nothing of the current frame is shown, the case last_dropped stands for in
    // VideoSyncCounts.
    int nb;  // frames to emit
    int nb0; // of which repeats of the previous frame
    double delta0;
    double delta;
    double sync_ipts;
    int64_t sync_opts;
    double duration;
};
void video_sync_decide(int format_video_sync, double sync_ipts, double duration, int64_t sync_opts,
                       int64_t frame_number, float frame_drop_threshold, int have_frame,
                       int nb0_prev_median, VideoSyncDecision *d);
// Drop and duplicate counts of one frame-rate decision of nb frames, nb0 of them repeats of the
// previous frame (pure).
struct VideoSyncCounts
{
    int drop_previous; // the previous frame was dropped and is not repeated
    // The running total is what dup_warning_step() compares. With a threshold of 1000, a total of
    // 1001 returns 1000 and raises the threshold to 10000, so warnings get rarer instead of coming
    // with each frame.
    int dups;          // frames counted as duplicated
    int too_many;      // duplication beyond 30 x the error threshold: the frame is skipped
    int last_dropped;  // this frame is dropped (shown no time)
};
// last_dropped is the result of the previous decision for the same stream, so it has to be kept in
// the OutputStream between calls.
void video_sync_count(int nb, int nb0, int last_dropped, int have_frame, float dts_error_threshold,
                      VideoSyncCounts *c);
// After the duplicate count passed the warning threshold: returns that threshold (to warn about)
// and raises it tenfold; 0 when it was not passed (pure).
unsigned dup_warning_step(int nb_frames_dup, unsigned *dup_warning);
// Repairs the times of one packet before muxing (pure): a decode time after the presentation
// time makes both the middle of the two and last + 1; a decode time below the lowest allowed one
// (last + strict) is raised to it. Returns that lowest allowed time, AV_NOPTS_VALUE when there is
// no previous time or no decode time; checked_dts receives the decode time that was compared.
int64_t fix_mux_dts(int64_t *pts, int64_t *dts, int64_t last_mux_dts, int strict_ts,
                    int64_t *checked_dts = nullptr);
// Room for one more packet in a muxing queue holding queued of allocated places (pure): 0 when
// it fits, the new allocation (twice the queued count, at most limit) when the queue must grow,
// -1 when limit packets are queued already.
long muxing_queue_grow(size_t queued, size_t allocated, int limit);

// ---- information output (EngineInfo.cpp) ---------------------------------------------
void show_banner(TranscodeContext *ctx, int argc, char **argv, const OptionDef *options);
// The three masks are compared with OptionDef.flags and pick which rows of the table are listed.
void show_help_options(const OptionDef *options, const char *msg, int req_flags, int rej_flags,
                       int alt_flags);
void show_help_children(const AVClass *avclass, int flags);
// This and the following functions share the parameters of OptHandler, even where they have no use
// for them, so that each can be the handler of a table row.
int show_version(TranscodeContext *, void *, const char *, const char *);
int show_buildconf(TranscodeContext *, void *, const char *, const char *);
int show_license(TranscodeContext *, void *, const char *, const char *);
int show_formats(TranscodeContext *, void *, const char *, const char *);
int show_muxers(TranscodeContext *, void *, const char *, const char *);
int show_demuxers(TranscodeContext *, void *, const char *, const char *);
int show_devices(TranscodeContext *, void *, const char *, const char *);
int show_codecs(TranscodeContext *, void *, const char *, const char *);
int show_decoders(TranscodeContext *, void *, const char *, const char *);
int show_encoders(TranscodeContext *, void *, const char *, const char *);
int show_bsfs(TranscodeContext *, void *, const char *, const char *);
int show_protocols(TranscodeContext *, void *, const char *, const char *);
int show_filters(TranscodeContext *, void *, const char *, const char *);
int show_pix_fmts(TranscodeContext *, void *, const char *, const char *);
int show_layouts(TranscodeContext *, void *, const char *, const char *);
int show_sample_fmts(TranscodeContext *, void *, const char *, const char *);
int show_colors(TranscodeContext *, void *, const char *, const char *);
int show_help(TranscodeContext *, void *, const char *, const char *);
int show_sources(TranscodeContext *, void *, const char *, const char *);
int show_sinks(TranscodeContext *, void *, const char *, const char *);
int show_hwaccels(TranscodeContext *, void *, const char *, const char *);

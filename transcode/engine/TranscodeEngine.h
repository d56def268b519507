#pragma once

// In-process media transcoder: one call of transcodeMain runs one whole
// transcode described by an argument vector, with all state in the caller's
// TranscodeContext. Several contexts may run at once on different threads.

#include <atomic>
#include <cstdint>
#include <cstdio>

struct AVDictionary;
struct AVIOContext;
struct AVBufferRef;

struct InputStream;
struct InputFile;
struct OutputStream;
struct OutputFile;
struct FilterGraph;
struct HardwareDevice;

struct BenchmarkTimeStamps
{
    int64_t real_usec;
    int64_t user_usec;
    int64_t sys_usec;
};

// Run-wide option values; every run starts from these defaults.
struct RunOptions
{
    int file_overwrite;    // -y
    int no_file_overwrite; // -n
    int ignore_unknown_streams;
    int copy_unknown_streams;
    int do_benchmark;
    int do_benchmark_all;
    int stdin_interaction; // 1
    int do_pkt_dump;
    int do_hex_dump;
    int video_sync_method; // -1 auto
    float frame_drop_threshold;
    int audio_sync_method;
    float audio_drift_threshold; // 0.1
    int copy_ts;
    int start_at_zero;
    int copy_tb;               // -1
    float dts_delta_threshold; // 10
    float dts_error_threshold; // 108000
    int exit_on_error;
    int abort_on_flags;
    int filter_nbthreads;
    int filter_complex_nbthreads;
    int print_stats; // -1
    int debug_ts;
    float max_error_rate; // 2/3
    int find_stream_info; // 1
    int frame_bits_per_raw_sample;
    int intra_only;
    int do_deinterlace;
    int do_psnr;
    int vstats_version; // 2
    int qp_hist;
    int audio_volume; // 256
    int input_sync;
    char *vstats_filename;
    char *sdp_filename;
    int input_stream_potentially_available;
    int nb_output_dumped;
};

struct TranscodeContext
{
    // driver state
    FILE *vstats_file;
    int run_as_daemon;
    int nb_frames_dup;
    unsigned int dup_warning;
    int nb_frames_drop;
    uint64_t decode_error_stat[2];
    int want_sdp;
    BenchmarkTimeStamps current_time;
    AVIOContext *progress_avio;
    uint8_t *subtitle_out;

    InputStream **input_streams;
    int nb_input_streams;
    InputFile **input_files;
    int nb_input_files;
    OutputStream **output_streams;
    int nb_output_streams;
    OutputFile **output_files;
    int nb_output_files;
    FilterGraph **filtergraphs;
    int nb_filtergraphs;

    std::atomic<int> progress_seconds;
    std::atomic<int> received_sigterm;
    int received_nb_signals;
    int transcode_init_done;
    int ffmpeg_exited;
    int main_return_code;

    // option-parser state
    AVDictionary *sws_dict;
    AVDictionary *swr_opts;
    AVDictionary *format_opts;
    AVDictionary *codec_opts;
    AVDictionary *resample_opts;
    FILE *report_file;
    int report_file_level;
    int hide_banner;
    int warned_cfg;

    // run-wide option values and per-run timers
    RunOptions opt;
    int64_t last_report_time; // -1: unset
    int qp_histogram[52];
    int64_t last_key_check_time;
    HardwareDevice **hw_devices;
    int nb_hw_devices;
    HardwareDevice *filter_hw_device;
    AVBufferRef *hw_device_ctx; // run's CUDA device for cuvid decoding
    void *parse_state;          // option parsing step in progress (released by clean-up)
};

// Progress hook: whole seconds of output reached; 0 for a null context.
int transcodeProgressSeconds(const TranscodeContext *ctx);
// Stop hook: the run ends at its next loop check with code 255.
void transcodeRequestStop(TranscodeContext *ctx);
// Resets every field to its start value (current_time excepted).
void initTranscodeContext(TranscodeContext *ctx);
// One whole run. Returns -1 (null context), 1, 69, 255 or the run's code. While
// several runs are in progress in the process, each run's automatic thread counts
// (decoders, encoders, filter graphs and their scalers) are its share of the processors;
// a filter graph's automatic count is at most 4.
int transcodeMain(int argc, char **argv, TranscodeContext *ctx);
// Runs in progress in the process.
int transcodeActiveRuns();
// Notes n runs a caller is about to start at once (a job pool's workers), so that the
// first of them already takes its share; the caller takes them back with -n.
void transcodePlanRuns(int n);
